/*
 * The side panel's calculator: a TMCalc input with a selectable result label below it. The input's
 * three callbacks write to that label. A result is shown left to right in dark blue; either
 * failure shows one of two Arabic messages right to left in dark red. Both messages are kept
 * packed and decoded again on each call.
 */
#include "CalculatriceBox.h"

#include "FloatText.h"
#include "MCalc.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stored packed, last character first ("1" and a byte, or "2" and a UTF-16
// code unit, low byte first).
// خطأ في كتابة العملية
const char kExpressionError[] =
    "\062\051\006\062\112\006\062\104\006\062\105\006\062\071\006\062\104\006\062\047\006\061\040"
    "\062\051\006\062\050\006\062\047\006\062\052\006\062\103\006\061\040\062\112\006\062\101\006"
    "\061\040\062\043\006\062\067\006\062\056\006";
// تعذر حساب هذه العملية
const char kCalcError[] =
    "\062\051\006\062\112\006\062\104\006\062\105\006\062\071\006\062\104\006\062\047\006\061\040"
    "\062\107\006\062\060\006\062\107\006\061\040\062\050\006\062\047\006\062\063\006\062\055\006"
    "\061\040\062\061\006\062\060\006\062\071\006\062\052\006";

// DecodePacked gives UTF-16 code units, and QString takes them with an explicit length, so no
// terminator is needed.
QString decode(const char* packed) {
  const std::u16string text = DecodePacked(packed);
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString TCalculatriceBox::ExpressionErrorMessage() {
  return decode(kExpressionError);
}

QString TCalculatriceBox::CalcErrorMessage() {
  return decode(kCalcError);
}

TCalculatriceBox::TCalculatriceBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CalculatriceBox"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  MCalc1 = new TMCalc;
  MCalc1->setObjectName(QStringLiteral("MCalc1"));
  QFont f(QStringLiteral("Tahoma"), 10);
  f.setBold(true);
  MCalc1->setFont(f);
  // Three lines of the bold font plus 12 pixels.
  MCalc1->setFixedHeight(QFontMetrics(f).lineSpacing() * 3 + 12);
  MCalc1->setToolTip(QString::fromUtf8("Tapez une expression puis Entrée"));
  LabelResult = new QLabel;
  LabelResult->setObjectName(QStringLiteral("LabelResult"));
  LabelResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelResult->setFrameShape(QFrame::StyledPanel);
  LabelResult->setIndent(4);
  // One line plus 8 pixels, so the label keeps its height while it is empty.
  LabelResult->setMinimumHeight(QFontMetrics(f).height() + 8);
  LabelResult->setFont(f);
  layout->addWidget(MCalc1);
  layout->addWidget(LabelResult);
  layout->addStretch();

  // Each result resets direction, alignment and colour, because an earlier error message may have
  // switched them.
  MCalc1->OnGetResult = [this](long double value) {
    LabelResult->setLayoutDirection(Qt::LeftToRight);
    LabelResult->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    LabelResult->setStyleSheet(QStringLiteral("color: #000080;"));
    LabelResult->setText(QString::fromStdString(formatGeneral(value, 15)));
  };
  // The error kind and its position are ignored: every expression error shows the same message,
  // and so does every calculation error.
  MCalc1->OnErrExpress = [this](TErr_express, int) { showMessage(ExpressionErrorMessage()); };
  MCalc1->OnErrCalc = [this](TCalcErr) { showMessage(CalcErrorMessage()); };
}

void TCalculatriceBox::showMessage(const QString& text) {
  // AlignLeading follows the layout direction, so messages sit at the right edge while results,
  // set left to right, sit at the left.
  LabelResult->setLayoutDirection(Qt::RightToLeft);
  LabelResult->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  LabelResult->setStyleSheet(QStringLiteral("color: #7a1010;"));
  LabelResult->setText(text);
}
