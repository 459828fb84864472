// The view editor on a plot: every control acts on the preview, "Ok" hands
// the preview's settings to the plot and "Annuler" leaves it as it was.
#include "PlanEditeurForm.h"
#include "CourbalisDialogs.h"
#include "InfosFonction.h"
#include "MathExpress.h"
#include "MessageBox.h"
#include "MyComboColorUnit.h"
#include "MyLabeledEdit.h"
#include "StepSpinBox.h"
#include "Traceurfx.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Snapshot of every plot setting the editor can change. The defaulted equality compares all fields
// at once, so one assertion proves that nothing on the plot moved.
struct PlotSettings {
  bool ShowAxes, ShowGrille, AutoGrad, ShowGradSec;
  TColor Fond, Axes;
  TBounds Bounds;
  double PasX, PasY;
  TOptionRepere Repere;
  bool operator==(const PlotSettings&) const = default;
};

// Fills the fields in the declaration order of PlotSettings. A field added there needs its getter
// added here at the same position.
PlotSettings settingsOf(const TTraceurfx& t) {
  return {t.ShowAxes(),  t.ShowGrille(), t.AutoGrad(),  t.ShowGradSec(), t.CouleurFond(),
          t.AxesColor(), t.Bounds(),     t.PasGraduX(), t.PasGraduY(),   t.Repere()};
}

class PlanEditeurTest : public ::testing::Test {
protected:
  // Manual graduation with steps 0.5 and 2, a visible grid, and bounds x from -4 to 3 and y from
  // -2 to 6. The expected texts and spin box values in the tests below come from these numbers.
  void SetUp() override {
    plot.resize(500, 300);
    plot.SetShowGrille(true);
    plot.SetAutoGrad(false);
    plot.SetPasGraduX(0.5);
    plot.SetPasGraduY(2);
    plot.ApplyBounds({-4, 3, -2, 6});
  }
  // The hooks are static, so a value set by one test would still be there in the next.
  // InstalledAsTheAxesCommand begins by expecting EditAxes to find no editor installed.
  void TearDown() override {
    TTraceurfx::AxesEditorHook = nullptr;
    TFonction::InfoHook = nullptr;
  }
  TTraceurfx plot;
};

TEST_F(PlanEditeurTest, OpensOnThePlotsSettings) {
  TPlanEditeurForm form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Propriété de vue"));
  form.Load(plot);
  EXPECT_TRUE(form.CheckGrille->isChecked());
  EXPECT_TRUE(form.CheckAxes->isChecked());
  EXPECT_FALSE(form.CheckGrad->isChecked());
  // Automatic graduation is off after SetUp, so the step boxes stay editable.
  EXPECT_TRUE(form.GradOx->isEnabled());
  EXPECT_EQ(form.CheckGradSec->isChecked(), plot.ShowGradSec());
  EXPECT_EQ(form.PlanColor->SelectedColor(), plot.CouleurFond());
  EXPECT_EQ(form.AxesColor->SelectedColor(), plot.AxesColor());
  EXPECT_EQ(form.EditXmin->Text(), QStringLiteral("-4"));
  EXPECT_EQ(form.EditXmax->Text(), QStringLiteral("3"));
  EXPECT_EQ(form.EditYmin->Text(), QStringLiteral("-2"));
  EXPECT_EQ(form.EditYmax->Text(), QStringLiteral("6"));
  // The spin boxes hold the step in units of 1/10000: a step of 0.5 reads 5000 and a step of 2
  // reads 20000.
  EXPECT_EQ(form.GradOx->value(), 5000);
  EXPECT_EQ(form.GradOy->value(), 20000);
  EXPECT_EQ(form.EditXmin->EditLabelCaption(), QStringLiteral("Xmin="));
  EXPECT_EQ(form.Traceurfx1->size(), QSize(341, 179));
  // The preview shows the same bounds in its own size.
  EXPECT_EQ(form.Traceurfx1->Bounds(), plot.Bounds());
  EXPECT_TRUE(form.Traceurfx1->ShowGrille());
}

TEST_F(PlanEditeurTest, ControlsActOnThePreviewOnly) {
  // Taken before the form exists, so the comparisons below prove that neither Load nor any control
  // writes back to the plot.
  const PlotSettings before = settingsOf(plot);
  TPlanEditeurForm form;
  form.Load(plot);
  TTraceurfx& preview = *form.Traceurfx1;
  // No events are processed between these setters and the checks. Each control therefore updates
  // the preview as its value changes.
  form.CheckAxes->setChecked(false);
  form.CheckGrille->setChecked(false);
  form.CheckGradSec->setChecked(!plot.ShowGradSec());
  form.AxesColor->setSelectedColor(rgbColor(255, 0, 0));
  form.PlanColor->setSelectedColor(rgbColor(255, 255, 200));
  form.EditXmax->setText(QStringLiteral("8"));
  form.EditYmin->setText(QStringLiteral("-1.5"));
  // 25000 units is a step of 2.5 under the 10000 ratio, as PasGraduX confirms below.
  form.GradOx->setValue(25000);
  EXPECT_FALSE(preview.ShowAxes());
  EXPECT_FALSE(preview.ShowGrille());
  EXPECT_EQ(preview.ShowGradSec(), !plot.ShowGradSec());
  EXPECT_EQ(preview.AxesColor(), rgbColor(255, 0, 0));
  EXPECT_EQ(preview.CouleurFond(), rgbColor(255, 255, 200));
  EXPECT_EQ(preview.Xmax(), 8);
  EXPECT_EQ(preview.Ymin(), -1.5);
  EXPECT_EQ(preview.PasGraduX(), 2.5);
  EXPECT_EQ(settingsOf(plot), before);

  // A minimum above the maximum is refused by the preview; a text that does
  // not convert keeps the last good value.
  form.EditXmin->setText(QStringLiteral("9"));
  // Xmax is now 8, so 9 would put the minimum above the maximum; Xmin keeps -4.
  EXPECT_EQ(preview.Xmin(), -4);
  form.EditXmin->setText(QStringLiteral("-"));
  EXPECT_EQ(preview.Xmin(), -4);
  EXPECT_EQ(settingsOf(plot), before);

  // Apply copies the preview's settings onto the plot. The plot keeps its own 500 by 300 size, not
  // the preview's.
  form.Apply(plot);
  EXPECT_EQ(plot.Xmax(), 8);
  EXPECT_EQ(plot.Ymin(), -1.5);
  EXPECT_FALSE(plot.ShowAxes());
  EXPECT_EQ(plot.AxesColor(), rgbColor(255, 0, 0));
  EXPECT_EQ(plot.CouleurFond(), rgbColor(255, 255, 200));
  EXPECT_EQ(plot.PasGraduX(), 2.5);
  EXPECT_EQ(plot.size(), QSize(500, 300)); // its own size stays
}

TEST_F(PlanEditeurTest, AutoGraduationDisablesAndFollowsTheSteps) {
  TPlanEditeurForm form;
  form.Load(plot);
  form.CheckGrad->setChecked(true);
  EXPECT_FALSE(form.GradOx->isEnabled());
  EXPECT_FALSE(form.GradOy->isEnabled());
  EXPECT_TRUE(form.Traceurfx1->AutoGrad());
  form.EditXmin->setText(QStringLiteral("-100"));
  form.EditXmax->setText(QStringLiteral("100"));
  // Once the bounds span -100 to 100, the preview picks its own step. GradOx keeps showing that
  // step through toUnits even while it is disabled.
  EXPECT_EQ(form.GradOx->value(), TStepSpinBox::toUnits(form.Traceurfx1->PasGraduX()));
  EXPECT_GT(form.Traceurfx1->PasGraduX(), 1);
  form.CheckGrad->setChecked(false);
  EXPECT_TRUE(form.GradOx->isEnabled());
}

// Drives the modal dialog: `act` runs while it is shown.
bool runEditor(TTraceurfx& plot, const std::function<void(TPlanEditeurForm&)>& act) {
  // The zero-delay timer runs only once EditAxes has entered the modal dialog's event loop, so
  // activeModalWidget is the editor by then. act has to close the dialog with Ok or Annuler for
  // EditAxes to return.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TPlanEditeurForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    act(*form);
  });
  // EditAxes reports true when the editor is closed with Ok and false when it is cancelled.
  return plot.EditAxes();
}

TEST_F(PlanEditeurTest, InstalledAsTheAxesCommand) {
  // With no editor installed, EditAxes returns false at once, so no timer is queued here.
  EXPECT_FALSE(plot.EditAxes());
  InstallCourbalisDialogs();
  const PlotSettings before = settingsOf(plot);
  // The rendered image is kept as well, to show that Annuler leaves the drawing unchanged and not
  // only the settings.
  const QImage drawing = plot.Drawing();
  // Many changes, then "Annuler": the plot is exactly as it was.
  EXPECT_FALSE(runEditor(plot, [](TPlanEditeurForm& f) {
    f.CheckAxes->setChecked(false);
    f.CheckGrad->setChecked(true);
    f.EditXmin->setText(QStringLiteral("-50"));
    f.EditYmax->setText(QStringLiteral("60"));
    f.PlanColor->setSelectedColor(clBlack);
    f.ButtonAnnuler->click();
  }));
  EXPECT_EQ(settingsOf(plot), before);
  EXPECT_EQ(plot.Drawing(), drawing);
  // "Ok" applies.
  EXPECT_TRUE(runEditor(plot, [](TPlanEditeurForm& f) {
    f.EditXmin->setText(QStringLiteral("-50"));
    f.ButtonOk->click();
  }));
  EXPECT_EQ(plot.Xmin(), -50);
}

// The same installation opens the information dialog from a function, and
// reports a derivative that cannot be computed in a message box.
TEST_F(PlanEditeurTest, InformationDialogInstalledForFunctions) {
  InstallCourbalisDialogs();
  // InstallCourbalisDialogs also sets this hook, which ShowInfo uses to open the information
  // dialog.
  ASSERT_TRUE(static_cast<bool>(TFonction::InfoHook));
  TFonction f;
  f.Name = "f";
  f.SetFormula("x*sin(x)");
  QString diff;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TInfosFonctionForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    diff = form->MathExpressdiff->Formule();
    form->ButtonOk->click();
  });
  f.ShowInfo();
  // The product rule on x*sin(x): the derivative of x times sin(x), plus x times cos(x).
  EXPECT_EQ(diff, QStringLiteral("f'(x)=sin(x)+cos(x)*x"));

  QStringList told;
  // Records each message box instead of showing it. Answering Ok lets ShowInfo carry on.
  messageHook() = [&](QWidget*, const MessageRequest& r) {
    told << r.Text;
    EXPECT_EQ(r.Icon, QMessageBox::Critical);
    return QMessageBox::Ok;
  };
  std::string nested;
  // Builds 150 nested sin calls as text; the 150 closing parentheses below balance the openings.
  for (int i = 0; i < 150; ++i)
    nested += "sin(";
  nested += "x";
  nested += std::string(150, ')');
  f.SetFormula(nested); // a derivative too large for the node table
  // No timer is queued this time. The test therefore depends on ShowInfo reporting the error in a
  // box rather than opening the modal information dialog.
  f.ShowInfo();
  // Cleared here because TearDown resets only InfoHook and AxesEditorHook.
  messageHook() = nullptr;
  EXPECT_EQ(told, QStringList{QStringLiteral("Error in formula.")});
}

} // namespace
