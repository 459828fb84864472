#pragma once
// The function information dialog "infos generales": the function and its
// derivative, both typeset, and where its curve meets the axes.
#include "Intervalle.h"

#include <QDialog>
#include <QString>
#include <functional>

#include <string>

class QLabel;
class QPushButton;
class TMathExpress;

// Where the function is looked at: its domain (Domain with its bounds A and
// B, as the plotted function keeps them: ]-inf, B] uses B, [A, +inf[ uses A)
// and the x range of the view it is drawn in.
struct FunctionView {
  TIntervalle Domain = IR;
  double A = -5;
  double B = 5;
  double Xmin = -10;
  double Xmax = 10;
};

class TInfosFonctionForm : public QDialog {
public:
  explicit TInfosFonctionForm(QWidget* parent = nullptr);

  // Fills the two formulas from a function's name and formula (as typed in
  // the function editor), the intersections with the axes (with (OY) when 0
  // is in the domain and f(0) is defined; with (OX) the roots in the domain
  // within the view), and shows the dialog modally. When the derivative
  // cannot be computed the failure is reported (through ErrorHook) and the
  // dialog is not shown; false is returned then.
  bool Execute(const std::string& name, const std::string& formula, const FunctionView& view);
  // Execute without showing: fills the dialog, or reports the failure.
  bool Fill(const std::string& name, const std::string& formula, const FunctionView& view);

  // At most this many intersections with (OX) are listed; a last line says
  // when there are more.
  static constexpr int MaxListedRoots = 12;

  TMathExpress* MathExpressfx = nullptr;
  TMathExpress* MathExpressdiff = nullptr;
  QLabel* LabelOX = nullptr;
  QLabel* LabelOY = nullptr;
  QLabel* LabelExtremums = nullptr;
  QPushButton* ButtonOk = nullptr;

  // How a failure reaches the user; by default an error box captioned with
  // the application's name.
  static std::function<void(QWidget* parent, const QString& message)> ErrorHook;
};
