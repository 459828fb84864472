#pragma once
// The view editor "Propriété de vue": the plot's frame settings edited on a
// live preview; the plot takes them only when "Ok" is pressed.
#include <QDialog>

class QCheckBox;
class QPushButton;
class TMyComboColor;
class TMyLabeledEdit;
class TStepSpinBox;
class TTraceurfx;

class TPlanEditeurForm : public QDialog {
public:
  explicit TPlanEditeurForm(QWidget* parent = nullptr);

  // Opens the editor on the plot; true (and the plot changed) on "Ok".
  bool EditAxes(TTraceurfx& plot);
  // The filling EditAxes does before showing, for callers that drive the
  // dialog themselves.
  void Load(const TTraceurfx& plot);
  // What "Ok" does to the plot.
  void Apply(TTraceurfx& plot) const;

  QCheckBox* CheckAxes = nullptr;
  QCheckBox* CheckGrille = nullptr;
  QCheckBox* CheckGrad = nullptr;
  QCheckBox* CheckGradSec = nullptr;
  TMyComboColor* AxesColor = nullptr;
  TMyComboColor* PlanColor = nullptr;
  TMyLabeledEdit* EditXmin = nullptr;
  TMyLabeledEdit* EditXmax = nullptr;
  TMyLabeledEdit* EditYmin = nullptr;
  TMyLabeledEdit* EditYmax = nullptr;
  TStepSpinBox* GradOx = nullptr;
  TStepSpinBox* GradOy = nullptr;
  TTraceurfx* Traceurfx1 = nullptr; // the preview
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonAnnuler = nullptr;

private:
  void showSteps();
  bool Syncing_ = false;
};

// Installs the editor as the one every plot's "Axes" command opens.
void InstallPlanEditeur();
