#pragma once
// The dialog of the implicit curves F(x,y)=0: the general form (a formula), the
// line Ax+By+C=0 and the conic Ax²+Bxy+Cy²+Dx+Ey+F=0 (their coefficients).
// "Paramètres spécifiques" sets the program-wide root search of the solver.
#include "Colors.h"
#include "TsaisieY.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace relvista {
class GCI;
}

// "Paramétrage des dichotomies": the root search of the implicit curves.
class TDichotomies : public QDialog {
  Q_OBJECT
public:
  explicit TDichotomies(QWidget* parent = nullptr);
  QLineEdit* start() const { return start_; }
  QLineEdit* end() const { return end_; }
  QSpinBox* subIntervals() const { return count_; }
  QLineEdit* precisionX() const { return px_; }
  QLineEdit* precisionY() const { return py_; }
  void done(int r) override; // checks, then stores the settings
  std::function<void(const QString&)> showMessage;

private:
  QLineEdit* start_;
  QLineEdit* end_;
  QSpinBox* count_;
  QLineEdit* px_;
  QLineEdit* py_;
};

class TSaisieI : public QDialog {
  Q_OBJECT
public:
  TSaisieI(const relvista::GCI& curve, bool creation, QWidget* parent = nullptr);

  bool check();
  void takeValues(relvista::GCI& curve) const;
  FamilyChoice family() const;
  void done(int r) override;

  std::function<void(const QString&)> showMessage;
  // The window's y axis is logarithmic: the ordinates are stepped by decades.
  bool LogArgumentAxis = false;

  QLineEdit* label1() const { return label1_; }
  QLineEdit* coefficient(int i) const { return coef_[static_cast<std::size_t>(i)]; }
  QLineEdit* start() const { return start_; }
  QLineEdit* end() const { return end_; }
  QLineEdit* step() const { return step_; }
  QLineEdit* name() const { return name_; }
  QCheckBox* connected() const { return connected_; }
  QRadioButton* autoFamily() const { return auto_; }
  QRadioButton* manualFamily() const { return manual_; }
  QPushButton* specificButton() const { return specific_; }

private:
  void setColour(TColor c);

  const relvista::GCI& curve_;
  int coefficients_; // 0 for the general form, 3 for a line, 6 for a conic
  QLineEdit* label1_;
  std::array<QLineEdit*, 6> coef_{};
  QLineEdit* start_;
  QLineEdit* end_;
  QLineEdit* step_;
  QSpinBox* width_;
  QSpinBox* delay_;
  QComboBox* style_;
  QComboBox* pointMode_;
  QPushButton* colourButton_;
  QPushButton* specific_;
  QCheckBox* connected_;
  QCheckBox* bars_;
  QCheckBox* silent_;
  QRadioButton* none_;
  QRadioButton* manual_;
  QRadioButton* auto_;
  QLineEdit* name_;
  TColor colour_ = clBlack;
  int markerShape_ = 3, markerSize_ = 1, markerFilled_ = 0;
  TColor markerColour_ = clBlack;
};
