#include "MCalc.h"

#include "CalculatorInput.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTextCursor>

#include <cmath>

namespace {


// The syntax checker counts characters (code points); the edit counts UTF-16
// units. They differ only past the Basic Multilingual Plane.
int utf16Position(const QString& text, int codePoints) {
  int units = 0;
  for (int seen = 0; seen < codePoints && units < text.size(); ++seen)
    units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
  return units;
}

} // namespace

TMCalc::TMCalc(QWidget* parent) : QPlainTextEdit(parent), calc_(std::make_unique<TCalc>()) {
  // Every number the program writes or reads uses ".", whatever the user's
  // locale; the engine's own conversions already do.
  QLocale::setDefault(QLocale::c());
  calc_->AddVariable("ans", 0);
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { modified_ = true; });
}

TMCalc::~TMCalc() = default;

TAngleMode TMCalc::AngleMode() const {
  return calc_ ? calc_->AngleMode : radian;
}

void TMCalc::setAngleMode(TAngleMode mode) {
  if (!calc_ || calc_->AngleMode == mode) return;
  calc_->AngleMode = mode;
  modified_ = true;
}

void TMCalc::Evaluate() {
  const QString text = toPlainText();
  if (text.isEmpty()) return;
  modified_ = false;
  const QByteArray utf8 = text.toUtf8();
  const CalculatorAnswer answer = CalculateTyped(*calc_, std::string_view(utf8.constData(), utf8.size()));
  if (answer.Check.code != TErr_express::_ok) {
    if (OnErrExpress) OnErrExpress(answer.Check.code, answer.Check.position);
    QTextCursor cursor = textCursor();
    cursor.setPosition(utf16Position(text, answer.Check.position));
    setTextCursor(cursor);
    return;
  }
  if (calc_->ErrCode == _Nine) {
    calc_->SetVariable("ans", answer.Value);
    if (OnGetResult) OnGetResult(answer.Value);
    selectAll();
  } else {
    if (OnErrCalc) OnErrCalc(calc_->ErrCode);
  }
}

void TMCalc::CalcText(const QString& text) {
  clear();
  setPlainText(text);
  Evaluate();
}

bool TMCalc::wholeTextSelected() const {
  const QTextCursor cursor = textCursor();
  const int length = document()->characterCount() - 1; // without the closing paragraph mark
  return cursor.hasSelection() && cursor.selectionStart() == 0 && cursor.selectionEnd() == length;
}

void TMCalc::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // An expression is one line: Enter evaluates when there is something new
    // to evaluate (or when the text depends on the previous answer) and is
    // otherwise ignored, so that pressing it twice cannot replace the
    // selected expression by a line break.
    event->accept();
    if (modified_ || toPlainText().toLower().contains(QStringLiteral("ans"))) Evaluate();
    return;
  }
  const QString typed = event->text();
  if ((typed == QStringLiteral("*") || typed == QStringLiteral("/") || typed == QStringLiteral("^")) &&
      (toPlainText().isEmpty() || wholeTextSelected())) {
    // The next expression continues from the previous result.
    setPlainText(QStringLiteral("ans") + typed);
    moveCursor(QTextCursor::End);
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}
