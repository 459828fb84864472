#pragma once
// A flat edit with its label on the left; reading a number keeps the last
// value that converted while the text is being retyped.
#include "MyText.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

class TMyLabeledEdit : public QWidget {
public:
  explicit TMyLabeledEdit(QWidget* parent = nullptr);

  TTextStyle TextSTyle() const { return TextSTyle_; }
  void setTextSTyle(TTextStyle style) { TextSTyle_ = style; }
  // The text as a number ("." decimal separator); a text that does not
  // convert gives the last value that did (0 at first).
  double Value() const;
  // Only for _Numerique: the number in general format, 15 significant digits.
  void setValue(double value);
  QString Text() const;
  void setText(const QString& text);

  QLabel* EditLabel() const { return label_; }
  QString EditLabelCaption() const;
  void setEditLabelCaption(const QString& caption);

  std::function<void(QObject* Sender)> OnChange; // after every change of the text

  QLineEdit* edit() const { return edit_; }

private:
  void textChanged();

  TTextStyle TextSTyle_ = _Normal;
  double lastGood_ = 0;
  QLabel* label_;
  QLineEdit* edit_;
};
