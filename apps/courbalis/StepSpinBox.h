#pragma once
// A spin box whose value is an integer in units of 1/10000 and which shows
// and reads it as a decimal number ("2", "0.25") with "." as separator.
#include <QSpinBox>

class TStepSpinBox : public QSpinBox {
  Q_OBJECT
public:
  static constexpr int Units = 10000;

  explicit TStepSpinBox(QWidget* parent = nullptr);

  // The value for a real step: multiplied by 10000, rounded and kept within
  // the box's range (a huge step must not overflow the integer).
  static int toUnits(double step);
  static double fromUnits(int units) { return static_cast<double>(units) / Units; }

protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
};
