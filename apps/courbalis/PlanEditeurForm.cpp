/*
 * The view editor, built around a preview plot. Each check box, colour list, bound field and step
 * box writes straight into the preview, and Apply copies the preview's settings to the real plot.
 * Load fills the controls while Syncing_ is set, so their change handlers do not write back, then
 * copies the plot into the preview. EditAxes runs Load, exec and Apply in that order.
 * InstallPlanEditeur makes this the editor that the plot's axes hook opens.
 */
#include "PlanEditeurForm.h"

#include "FloatText.h"
#include "MyComboColorUnit.h"
#include "MyLabeledEdit.h"
#include "StepSpinBox.h"
#include "Traceurfx.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A numeric labelled field whose label is at least 40 pixels wide.
TMyLabeledEdit* boundEdit(const QString& caption) {
  auto* e = new TMyLabeledEdit;
  e->setTextSTyle(_Numerique);
  e->setEditLabelCaption(caption);
  e->EditLabel()->setMinimumWidth(40);
  return e;
}

TStepSpinBox* stepBox() {
  auto* s = new TStepSpinBox;
  s->setSingleStep(TStepSpinBox::Units / 10); // 0.1
  return s;
}

QGroupBox* axisGroup(const QString& caption, TMyLabeledEdit* low, TMyLabeledEdit* high,
                     TStepSpinBox* step) {
  auto* g = new QGroupBox(caption);
  auto* l = new QGridLayout(g);
  // The two bound fields span both columns on rows 0 and 1. The step caption and its box share row
  // 2.
  l->addWidget(low, 0, 0, 1, 2);
  l->addWidget(high, 1, 0, 1, 2);
  l->addWidget(new QLabel(QStringLiteral("Unité de graduation")), 2, 0);
  l->addWidget(step, 2, 1);
  return g;
}

QString boundText(double v) {
  // A bound is written with formatGeneral at 15 digits before it goes into its field.
  return QString::fromStdString(formatGeneral(v, 15));
}

} // namespace

TPlanEditeurForm::TPlanEditeurForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Propriété de vue"));

  CheckAxes = new QCheckBox(QStringLiteral("Afficher les axes"));
  CheckGrille = new QCheckBox(QStringLiteral("Afficher la grille"));
  CheckGrad = new QCheckBox(QStringLiteral("Auto graduation"));
  CheckGradSec = new QCheckBox(QStringLiteral("Graduation secondaire"));
  auto* checks = new QGroupBox;
  auto* cl = new QVBoxLayout(checks);
  for (QCheckBox* c : {CheckAxes, CheckGrille, CheckGrad, CheckGradSec})
    cl->addWidget(c);

  AxesColor = new TMyComboColor;
  PlanColor = new TMyComboColor;
  auto* colours = new QGroupBox(QStringLiteral("Couleurs"));
  auto* col = new QGridLayout(colours);
  col->addWidget(new QLabel(QStringLiteral("Aaxes")), 0, 0);
  col->addWidget(AxesColor, 0, 1);
  col->addWidget(new QLabel(QStringLiteral("Ariere plan")), 1, 0);
  col->addWidget(PlanColor, 1, 1);

  EditXmin = boundEdit(QStringLiteral("Xmin="));
  EditXmax = boundEdit(QStringLiteral("Xmax="));
  EditYmin = boundEdit(QStringLiteral("Ymin="));
  EditYmax = boundEdit(QStringLiteral("Ymax="));
  GradOx = stepBox();
  GradOy = stepBox();

  Traceurfx1 = new TTraceurfx;
  Traceurfx1->setFixedSize(341, 179);
  auto* preview = new QGroupBox(QStringLiteral("Aperçu"));
  auto* pl = new QVBoxLayout(preview);
  pl->addWidget(Traceurfx1, 0, Qt::AlignCenter);

  ButtonOk = new QPushButton(QStringLiteral("Ok"));
  ButtonOk->setDefault(true);
  ButtonAnnuler = new QPushButton(QStringLiteral("Annuler"));
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(checks);
  top->addWidget(colours);
  auto* axes = new QHBoxLayout;
  axes->addWidget(axisGroup(QStringLiteral("l'axe (OX)"), EditXmin, EditXmax, GradOx));
  axes->addWidget(axisGroup(QStringLiteral("l'axe (OY)"), EditYmin, EditYmax, GradOy));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonAnnuler);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addLayout(axes);
  main->addWidget(preview);
  main->addLayout(buttons);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Every control acts on the preview only.
  TTraceurfx* p = Traceurfx1;
  // Each handler does nothing while Syncing_ is set. The axes toggle and the axes colour also call
  // Redraw after setting.
  connect(CheckAxes, &QCheckBox::toggled, this, [this, p](bool on) {
    if (Syncing_) return;
    p->SetShowAxes(on);
    p->Redraw();
  });
  connect(CheckGrille, &QCheckBox::toggled, this, [this, p](bool on) {
    if (!Syncing_) p->SetShowGrille(on);
  });
  // This handler enables the step boxes only when automatic graduation is off, and it does so even
  // while Syncing_ is set.
  connect(CheckGrad, &QCheckBox::toggled, this, [this, p](bool on) {
    GradOx->setEnabled(!on);
    GradOy->setEnabled(!on);
    if (!Syncing_) p->SetAutoGrad(on);
  });
  connect(CheckGradSec, &QCheckBox::toggled, this, [this, p](bool on) {
    if (!Syncing_) p->SetShowGradSec(on);
  });
  AxesColor->OnColorChange = [this, p](QObject*) {
    if (Syncing_) return;
    p->SetAxesColor(AxesColor->SelectedColor());
    p->Redraw();
  };
  PlanColor->OnColorChange = [this, p](QObject*) {
    if (!Syncing_) p->SetCouleurFond(PlanColor->SelectedColor());
  };
  // Pairs each bound field with the preview's setter. The loop gives each field an OnChange that
  // passes its Value to that setter, so typing in EditYmax calls SetYmax.
  const std::pair<TMyLabeledEdit*, void (TTraceurfx::*)(double)> bounds[] = {
      {EditXmin, &TTraceurfx::SetXmin},
      {EditXmax, &TTraceurfx::SetXmax},
      {EditYmin, &TTraceurfx::SetYmin},
      {EditYmax, &TTraceurfx::SetYmax}};
  for (const auto& [edit, setter] : bounds) {
    // The field and the setter are copied into the lambda as e and s. The loop's bindings name
    // elements of this local array, which ends with the constructor.
    edit->OnChange = [this, p, e = edit, s = setter](QObject*) {
      if (!Syncing_) (p->*s)(e->Value());
    };
  }
  connect(GradOx, &QDoubleSpinBox::valueChanged, this, [this, p](double units) {
    // The box shows units, which fromUnits converts before they reach the preview.
    if (!Syncing_) p->SetPasGraduX(TStepSpinBox::fromUnits(units));
  });
  connect(GradOy, &QDoubleSpinBox::valueChanged, this, [this, p](double units) {
    if (!Syncing_) p->SetPasGraduY(TStepSpinBox::fromUnits(units));
  });
  // When the preview changes its own steps, showSteps writes them back into the boxes.
  p->OnGradChange = [this](TTraceurfx*) { showSteps(); };
}

void TPlanEditeurForm::showSteps() {
  // The flag is saved and restored rather than cleared, so a call made while Load holds it leaves
  // it set. Setting it also keeps the boxes' valueChanged handlers from writing to the preview.
  const bool was = Syncing_;
  Syncing_ = true;
  GradOx->setValue(TStepSpinBox::toUnits(Traceurfx1->PasGraduX()));
  GradOy->setValue(TStepSpinBox::toUnits(Traceurfx1->PasGraduY()));
  Syncing_ = was;
}

void TPlanEditeurForm::Load(const TTraceurfx& plot) {
  Syncing_ = true;
  CheckAxes->setChecked(plot.ShowAxes());
  CheckGrille->setChecked(plot.ShowGrille());
  CheckGrad->setChecked(plot.AutoGrad());
  // Set here as well, because toggled fires only when the checked state changes, so the handler
  // might not run.
  GradOx->setEnabled(!plot.AutoGrad());
  GradOy->setEnabled(!plot.AutoGrad());
  CheckGradSec->setChecked(plot.ShowGradSec());
  PlanColor->setSelectedColor(plot.CouleurFond());
  AxesColor->setSelectedColor(plot.AxesColor());
  EditXmin->setText(boundText(plot.Xmin()));
  EditXmax->setText(boundText(plot.Xmax()));
  EditYmin->setText(boundText(plot.Ymin()));
  EditYmax->setText(boundText(plot.Ymax()));
  GradOx->setValue(TStepSpinBox::toUnits(plot.PasGraduX()));
  GradOy->setValue(TStepSpinBox::toUnits(plot.PasGraduY()));
  // The preview takes the plot's settings directly, after the controls are filled. Syncing_ is
  // cleared only afterwards, and the preview is then redrawn once.
  Traceurfx1->CopySettingsFrom(plot, false);
  Syncing_ = false;
  Traceurfx1->Redraw();
}

void TPlanEditeurForm::Apply(TTraceurfx& plot) const {
  // Copies the preview's settings, not values read from the controls.
  plot.CopySettingsFrom(*Traceurfx1, false);
}

bool TPlanEditeurForm::EditAxes(TTraceurfx& plot) {
  Load(plot);
  EditXmin->setFocus();
  // Rejecting or closing the dialog leaves the plot untouched.
  if (exec() != QDialog::Accepted) return false;
  Apply(plot);
  return true;
}

void InstallPlanEditeur() {
  // Each call builds a new form parented to the plot's window. It returns whether "Ok" was
  // pressed, and the form is destroyed on return.
  TTraceurfx::AxesEditorHook = [](TTraceurfx& plot) {
    TPlanEditeurForm form(plot.window());
    return form.EditAxes(plot);
  };
}
