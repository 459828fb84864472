/*
 * Rounds every value to whole units of 1/10000 within ±1e11, both when the box shows a value and
 * when it reads typed text, so the text and the value always agree. The validator lets partly
 * typed numbers through while rejecting stray characters.
 */
#include "BoundSpinBox.h"

#include "FloatText.h"

#include <algorithm>
#include <cmath>

namespace {
// Beyond this a bound no longer has four exact decimals in a double.
constexpr double Limit = 1e11;
} // namespace

TBoundSpinBox::TBoundSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
  setDecimals(4);
  setRange(-Limit, Limit);
  setSingleStep(0.5);
  setAccelerated(true);
  setAlignment(Qt::AlignRight);
}

// A non-finite bound gives 0. Clamping before scaling keeps the product within ±1e15, which int64
// holds exactly. For example, 2.25 gives 22500, and 1e12 is clamped to 1e11 and gives 1e15.
std::int64_t TBoundSpinBox::toUnits(double bound) {
  if (!std::isfinite(bound)) return 0;
  const double v = std::round(std::clamp(bound, -Limit, Limit) * UnitsPerOne);
  return static_cast<std::int64_t>(v);
}

// The value is first rounded to units, so a value of 1.23456 is shown from 1.2346.
QString TBoundSpinBox::textFromValue(double value) const {
  return QString::fromStdString(formatGeneral(fromUnits(toUnits(value)), 15));
}

double TBoundSpinBox::valueFromText(const QString& text) const {
  double v = 0;
  // Text that does not parse, or parses to infinity or NaN, keeps the current value instead of
  // becoming 0.
  if (!parseFloat(text.trimmed().toStdString(), v) || !std::isfinite(v)) return value();
  return fromUnits(toUnits(v));
}

// Empty text, a lone sign or a lone dot is Intermediate. A finite number beyond Limit is
// Intermediate rather than Invalid, so typing can go on. Any character outside digits, '.', 'E',
// 'e', '+' and '-' makes the text Invalid.
QValidator::State TBoundSpinBox::validate(QString& text, int&) const {
  const QString t = text.trimmed();
  if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(".") || t == QLatin1String("-."))
    return QValidator::Intermediate;
  double v = 0;
  if (parseFloat(t.toStdString(), v) && std::isfinite(v))
    return std::fabs(v) <= Limit ? QValidator::Acceptable : QValidator::Intermediate;
  // A number in the middle of being typed ("1E", "2.", "-").
  for (QChar c : t)
    if (!c.isDigit() && c != u'.' && c != u'E' && c != u'e' && c != u'-' && c != u'+')
      return QValidator::Invalid;
  return QValidator::Intermediate;
}
