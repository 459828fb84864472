#pragma once
// A spin box whose value is a whole number of units of 1/10000 and which
// shows and reads it as a decimal number ("2", "0.25") with "." as separator.
// The count is held in a double, not an int: a step of a million is ten
// thousand million units and must still be shown as it is.
#include <QDoubleSpinBox>

class TStepSpinBox : public QDoubleSpinBox {
  Q_OBJECT
public:
  static constexpr int Units = 10000;
  // Larger than any step of a range the plot accepts (bounds within +-1E100).
  static constexpr double MaxUnits = 1e105;

  explicit TStepSpinBox(QWidget* parent = nullptr);

  // The value for a real step: multiplied by 10000, rounded, and kept within
  // 0 and MaxUnits (0 for a step that is not positive or not a number).
  static double toUnits(double step);
  static double fromUnits(double units) { return units / Units; }

protected:
  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
};
