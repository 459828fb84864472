#include "StepSpinBox.h"

#include "FloatText.h"

#include <climits>
#include <cmath>

TStepSpinBox::TStepSpinBox(QWidget* parent) : QSpinBox(parent) {
  setRange(0, INT_MAX);
  setSingleStep(Units / 10); // 0.1
  setKeyboardTracking(false);
  setAccelerated(true);
}

int TStepSpinBox::toUnits(double step) {
  const double v = std::round(step * Units);
  if (!(v > 0)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

QString TStepSpinBox::textFromValue(int value) const {
  return QString::fromStdString(formatGeneral(fromUnits(value), 15));
}

int TStepSpinBox::valueFromText(const QString& text) const {
  double v = 0;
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
