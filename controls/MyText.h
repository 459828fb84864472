#pragma once
// The captioned formula edit of the editors, and the typing filter it shares
// with the captioned numeric edit.
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

enum TTextStyle { _Normal, _Numerique, _Alphabetique, _Equation, _Fonction };

// Whether typing `c` into `text` (caret at `caret`, the whole text selected or
// not) is accepted in the given style. Backspace is "\b".
bool acceptsTypedChar(TTextStyle style, const QString& text, int caret, bool wholeTextSelected,
                      QChar c);

// The text as a number ("." decimal separator); 0, and *ok false, when it
// does not convert.
double textValue(const QString& text, bool* ok = nullptr);

// Applies acceptsTypedChar to the characters typed into an edit; editing
// keys and shortcuts pass untouched.
void installTypingFilter(QLineEdit* edit, std::function<TTextStyle()> style);

// A caption on the left and a one-line edit filling the rest, 22 pixels high.
class TMyText : public QWidget {
public:
  explicit TMyText(QWidget* parent = nullptr);

  TTextStyle TextSTyle() const { return TextSTyle_; }
  void setTextSTyle(TTextStyle style) { TextSTyle_ = style; }
  QString MyEditCaption() const;
  void setMyEditCaption(const QString& caption);
  QString MyEditText() const;
  void setMyEditText(const QString& text);
  // The text as a number ("." decimal separator), 0 when it does not convert.
  double Value() const;
  // Only for _Numerique: the number in general format, 15 significant digits.
  void setValue(double value);
  QFont LabelFont() const;
  void setLabelFont(const QFont& font);
  QFont EditFont() const;
  void setEditFont(const QFont& font);

  std::function<void(QObject* Sender)> OnTextChange; // after every change of the text

  QLineEdit* edit() const { return edit_; }
  QLabel* label() const { return label_; }

private:
  TTextStyle TextSTyle_ = _Normal;
  QLabel* label_;
  QLineEdit* edit_;
};
