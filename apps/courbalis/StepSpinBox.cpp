/*
 * Shows a step as a decimal number while the spin box stores it as a whole count of
 * ten-thousandths. textFromValue and valueFromText convert through fromUnits and toUnits, and
 * validate lets partly typed numbers through.
 */
#include "StepSpinBox.h"

#include "FloatText.h"

#include <cmath>

TStepSpinBox::TStepSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
  setDecimals(0); // whole units
  setRange(0, MaxUnits);
  setSingleStep(Units / 10); // 0.1
  // Without keyboard tracking, the value changes only on Enter or loss of focus, not on each
  // keystroke.
  setKeyboardTracking(false);
  setAccelerated(true);
}

double TStepSpinBox::toUnits(double step) {
  const double v = std::round(step * Units);
  // !(v > 0) is true for NaN as well as for zero and negatives: 0.25 gives 2500, while -1 and NaN
  // give 0.
  if (!(v > 0)) return 0;
  return std::min(v, MaxUnits);
}

QString TStepSpinBox::textFromValue(double value) const {
  return QString::fromStdString(formatGeneral(fromUnits(value), 15));
}

double TStepSpinBox::valueFromText(const QString& text) const {
  double v = 0;
  // Text that cannot be read keeps the current value.
  if (!parseFloat(text.toStdString(), v)) return value();
  return toUnits(v);
}

QValidator::State TStepSpinBox::validate(QString& text, int&) const {
  const QString t = text.trimmed();
  if (t.isEmpty() || t == QLatin1String(".")) return QValidator::Intermediate;
  double v = 0;
  if (!parseFloat(t.toStdString(), v)) {
    // Allow a number in the middle of being typed ("1E", "2.").
    for (QChar c : t)
      if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('E') && c != QLatin1Char('e') &&
          c != QLatin1Char('-') && c != QLatin1Char('+'))
        return QValidator::Invalid;
    return QValidator::Intermediate;
  }
  return QValidator::Acceptable;
}
