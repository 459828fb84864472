/*
 * Typing rules for each text style, an event filter that applies them to a QLineEdit's key
 * presses, and text-to-number conversion support TMyText, a captioned edit built on them. The
 * filter checks each key press against the edit's text, caret and selection as they are before the
 * key, and swallows the key when any typed character is refused. It reads the style through a
 * callback at every key, so a widget can change its style at any time.
 */
#include "MyText.h"

#include "FloatText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr QChar kBackspace(u'\b');

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
bool isLetter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// `dotAnywhere`: formulas hold several numbers, so their "." cannot be
// limited to one per text.
bool numericAccepts(const QString& text, int caret, bool whole, QChar c, bool dotAnywhere) {
  // Backspace reaches this check only from direct callers, because the filter lets control
  // characters through before asking.
  if (isDigit(c) || c == kBackspace) return true;
  // Typing over the whole text replaces it, so what it contains no longer counts.
  if (c == u'.') return dotAnywhere || whole || !text.contains(u'.');
  // A minus may only lead. With "5" and the caret at 0 it gives "-5"; at caret 1 it is refused,
  // and a second minus is refused wherever the caret is.
  if (c == u'-') return whole || (caret == 0 && !text.contains(u'-'));
  return false;
}

bool alphaAccepts(QChar c) {
  return isLetter(c) || c == kBackspace;
}

class TypingFilter : public QObject {
public:
  TypingFilter(QLineEdit* edit, std::function<TTextStyle()> style)
      : QObject(edit), edit_(edit), style_(std::move(style)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts (copy, paste, undo...) and editing keys are not typing.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = key->text();
    // Enter, Tab, Backspace and other control characters are not typing, so they pass.
    if (typed.isEmpty() || typed.at(0) < QChar(32)) return false;
    const TTextStyle style = style_();
    if (style == _Normal) return false;
    const QString text = edit_->text();
    // The selection replaces the text only when it covers all of it.
    const bool whole = edit_->hasSelectedText() && edit_->selectedText().size() == text.size();
    const int caret = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
    // Every character is judged against the text as it was before the key, and a single refusal
    // drops the whole key event.
    for (QChar c : typed)
      if (!acceptsTypedChar(style, text, caret, whole, c)) return true; // dropped
    return false;
  }

private:
  QLineEdit* edit_;
  std::function<TTextStyle()> style_;
};

} // namespace

bool acceptsTypedChar(TTextStyle style, const QString& text, int caret, bool wholeTextSelected,
                      QChar c) {
  switch (style) {
  case _Normal:
    return true;
  case _Numerique:
    return numericAccepts(text, caret, wholeTextSelected, c, false);
  case _Alphabetique:
    return alphaAccepts(c);
  case _Equation:
    // At most one "=" is allowed, unless it is typed over the whole text.
    if (c == u'=') return wholeTextSelected || !text.contains(u'=');
    return numericAccepts(text, caret, wholeTextSelected, c, true) || alphaAccepts(c) ||
           QStringLiteral(" ()*+-/^XYxy").contains(c);
  case _Fonction:
    return numericAccepts(text, caret, wholeTextSelected, c, true) || alphaAccepts(c) ||
           QStringLiteral(" ()*+-/^Xx").contains(c);
  }
  // This is reached only for a value outside the enumeration.
  return false;
}

void installTypingFilter(QLineEdit* edit, std::function<TTextStyle()> style) {
  // The filter is a child of the edit and is destroyed along with it.
  edit->installEventFilter(new TypingFilter(edit, std::move(style)));
}

double textValue(const QString& text, bool* ok) {
  double v = 0;
  const bool converted = parseFloat(text.toStdString(), v);
  if (ok) *ok = converted;
  // On failure the result is 0, not whatever parseFloat left in v.
  return converted ? v : 0;
}

// ---------------------------------------------------------------------------
// TMyText
// ---------------------------------------------------------------------------

TMyText::TMyText(QWidget* parent) : QWidget(parent) {
  setFixedHeight(22);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("MyLabel"));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("MyEdit"));
  edit_->setFixedHeight(22);
  layout->addWidget(label_);
  layout->addWidget(edit_, 1);
  label_->setBuddy(edit_);
  setFocusProxy(edit_);
  installTypingFilter(edit_, [this] { return TextSTyle_; });
  // This fires for programmatic changes too, since QLineEdit emits textChanged for setText.
  QObject::connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (OnTextChange) OnTextChange(this);
  });
}

QString TMyText::MyEditCaption() const {
  return label_->text();
}
void TMyText::setMyEditCaption(const QString& caption) {
  label_->setText(caption);
}
QString TMyText::MyEditText() const {
  return edit_->text();
}
void TMyText::setMyEditText(const QString& text) {
  edit_->setText(text);
}

double TMyText::Value() const {
  // Unlike TMyLabeledEdit, there is no last good value, so a text that does not convert reads as
  // 0.
  return textValue(edit_->text(), nullptr);
}

void TMyText::setValue(double value) {
  if (TextSTyle_ != _Numerique) return;
  edit_->setText(QString::fromStdString(formatGeneral(value, 15)));
}

QFont TMyText::LabelFont() const {
  return label_->font();
}
void TMyText::setLabelFont(const QFont& font) {
  label_->setFont(font);
}
QFont TMyText::EditFont() const {
  return edit_->font();
}
void TMyText::setEditFont(const QFont& font) {
  edit_->setFont(font);
}
