#pragma once
// A spin box of a function's domain bound: the value is kept in units of
// 1/10000 and shown as a decimal number ("-5", "2.25") with "." as
// separator, stepping by 0.5. The units are 64-bit so that a bound read from a
// document, however large, comes back unchanged.
#include <QDoubleSpinBox>
#include <cstdint>

class TBoundSpinBox : public QDoubleSpinBox {
  Q_OBJECT
public:
  static constexpr int UnitsPerOne = 10000;

  explicit TBoundSpinBox(QWidget* parent = nullptr);

  // A bound multiplied by 10000 and rounded, kept within the box's range.
  static std::int64_t toUnits(double bound);
  static double fromUnits(std::int64_t units) { return static_cast<double>(units) / UnitsPerOne; }

  std::int64_t Units() const { return toUnits(value()); }
  void SetUnits(std::int64_t units) { setValue(fromUnits(units)); }

protected:
  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
};
