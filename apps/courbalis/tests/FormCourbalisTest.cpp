// The main window driven as a user would, headless: message boxes and the
// colour dialog are answered by the tests.
#include "FormCourbalis.h"
#include "DroiteEditeurForm.h"
#include "FonctionEditeurForm.h"
#include "FormulaPanel.h"
#include "HKStreamCol.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "MyComboColorUnit.h"
#include "MyText.h"
#include "PenCombos.h"
#include "StepSpinBox.h"
#include "Traceurfx.h"
#include "VuvFile.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>

namespace {

class FormTest : public ::testing::Test {
protected:
  // Runs before each test, so `asked` starts empty and `answers` starts with nothing queued.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The chooser is a global that pickOtherColour and some tests overwrite; keeping the current
    // one lets TearDown restore it.
    savedChooser = TMyComboColor::colorChooser();
    settings = dir.filePath(QStringLiteral("courbalis.ini"));
    // Every message box the program raises lands here instead of on screen. It is recorded in
    // `asked` and answered from the front of `answers`. For example, with answers = {No}, the
    // first box gets No and any later box gets its own DefaultButton.
    messageHook() = [this](QWidget*, const MessageRequest& r) {
      asked.push_back(r);
      // With nothing queued, the box gets the answer a user pressing Enter would give, so a test
      // that queues nothing still runs to the end.
      if (answers.empty()) return r.DefaultButton;
      const auto a = answers.front();
      answers.pop_front();
      return a;
    };
  }
  // The window is destroyed first, while the recording hooks are still in place, and only then are
  // the hooks cleared.
  void TearDown() override {
    form.reset();
    messageHook() = nullptr;
    TMyComboColor::colorChooser() = savedChooser;
    TFonction::EditorHook = nullptr;
    TDroite::EditorHook = nullptr;
    TFonction::InfoHook = nullptr;
    TTraceurfx::AxesEditorHook = nullptr;
  }

  // Builds a fresh window. Assigning to `form` destroys any window made earlier in the same test,
  // which is how the restart tests simulate closing and relaunching the program. `args` plays the
  // part of the command line, so a path given here is opened while the window is being
  // constructed, before the dialog hooks below are installed.
  TFormCourbalis& make(const QStringList& args = {}) {
    form = std::make_unique<TFormCourbalis>(settings, args);
    // The file dialogs answer what the test asks (cancelled by default).
    form->OpenDialogHook = [this](const QString& folder) {
      dialogFolders.push_back(folder);
      return openAnswer;
    };
    form->SaveDialogHook = [this](const QString& folder) {
      dialogFolders.push_back(folder);
      return saveAnswer;
    };
    // Fixed sizes give the plot a known drawing area before any test calls show(); after show()
    // the layout may size the plot again.
    form->resize(1000, 700);
    form->MyTraceurfx->resize(640, 480);
    return *form;
  }

  // Adds objects to the plot as a loaded document would, then lists them.
  void addObjects(const std::vector<std::string>& formulas) {
    for (const auto& text : formulas) {
      auto f = std::make_unique<TFonction>();
      f->SetFormula(text);
      form->MyTraceurfx->Graphes().AddFonction(std::move(f));
    }
    form->RebuildObjectList();
  }

  // A plotter document with one function.
  QString document(const QString& name) {
    // Writes a separate plot holding one default function, so the file is a valid document without
    // touching the window. EXPECT is used instead of ASSERT because the function returns a value.
    const QString path = dir.filePath(name);
    TTraceurfx plot;
    plot.Graphes().AddFonction(std::make_unique<TFonction>());
    EXPECT_TRUE(plot.SaveToFile(path));
    return path;
  }

  // The file exists and can be read, but its content is plain text, so opening it provokes the
  // "not a document" path instead of "file not found".
  QString touch(const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a plotter document");
    return path;
  }

  // Clearing, typing each character, then pressing Return sends the same key events a user would,
  // so the edit's own Enter handling decides whether the value is taken.
  void enter(QLineEdit* edit, const QString& text) {
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // Returns whether the window agreed to close.
  bool tryClose() {
    // A newly built QCloseEvent starts out accepted. The window's close handling may ignore it, so
    // isAccepted() afterwards says whether closing was allowed.
    QCloseEvent ev;
    QApplication::sendEvent(form.get(), &ev);
    return ev.isAccepted();
  }

  // Removed with everything in it when the fixture is destroyed. Members are destroyed in reverse
  // order, so `form` goes before `dir`.
  QTemporaryDir dir;
  QString settings;
  // Empty strings: with nothing queued, a file dialog returns an empty name, which the window
  // treats as cancelled.
  QString openAnswer, saveAnswer;
  // One entry per dialog shown, in order. A test that clears it and finds it still empty knows no
  // dialog was opened.
  std::vector<QString> dialogFolders;
  std::unique_ptr<TFormCourbalis> form;
  // Every message request, in the order raised. Tests check its size to prove that exactly one
  // question or warning appeared.
  std::vector<MessageRequest> asked;
  // Consumed from the front, one answer per message box.
  std::deque<QMessageBox::StandardButton> answers;
  std::function<bool(QWidget*, TColor&)> savedChooser;
};

// Picks a colour in a picker's palette as a user does: drop it down and
// click the cell (-1 for "Auto").
void pickFromPalette(TMyComboColor* picker, int cell) {
  // Opening the palette first makes its cells clickable. The click lands at the centre of the
  // cell's rectangle, and processEvents lets the selection reach the plot before the caller checks
  // it.
  picker->DropDown();
  QTest::mouseClick(picker->XLColorBox1, Qt::LeftButton, {},
                    picker->XLColorBox1->ItemRect(cell).center());
  QApplication::processEvents();
}

// Picks a colour through "Autres couleurs..." with the dialog answered.
void pickOtherColour(TMyComboColor* picker, TColor colour) {
  // The replacement chooser writes the wanted colour and returns true, as an accepted dialog
  // would. It stays installed until TearDown or until something replaces it.
  TMyComboColor::colorChooser() = [colour](QWidget*, TColor& c) {
    c = colour;
    return true;
  };
  picker->DropDown();
  picker->MoreColorsButton->click();
  QApplication::processEvents();
}

// Checks the state of a window built with no command line: untitled, unmodified, empty, the
// default view shown in the bound boxes with two decimals, and no message raised.
TEST_F(FormTest, StartsUntitledWithTheMainPlotDefaultsInTheAxesBox) {
  auto& f = make();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Courbalis - Sans titre"));
  EXPECT_FALSE(f.MyPage().Modified());
  EXPECT_TRUE(f.MyTraceurfx->Graphes().Count() == 0);
  EXPECT_EQ(f.EditXmin->text(), QStringLiteral("-10.00"));
  EXPECT_EQ(f.EditXmax->text(), QStringLiteral("10.00"));
  EXPECT_EQ(f.EditYmin->text(), QStringLiteral("-5.00"));
  EXPECT_EQ(f.EditYmax->text(), QStringLiteral("5.00"));
  EXPECT_TRUE(f.CheckGrad->isChecked());
  // The step box stays disabled while automatic steps (CheckGrad) are on.
  EXPECT_FALSE(f.GradOx->isEnabled());
  EXPECT_TRUE(f.CheckAxes->isChecked());
  EXPECT_FALSE(f.CheckGrille->isChecked());
  EXPECT_TRUE(f.CheckGradSec->isChecked());
  // The same background value that choosing "Auto" restores in the axes test.
  EXPECT_EQ(f.PanelPlanColor->SelectedColor(), 15724527u);
  // No view tool is checked at start, so the mouse does nothing special on the plot.
  EXPECT_EQ(f.CurrentTool(), nullptr);
  EXPECT_EQ(f.PageControl->count(), 4);
  EXPECT_EQ(f.PageControl->currentIndex(), 0);
  EXPECT_TRUE(asked.empty());
}

// Each row gives an action, its caption, its shortcut in PortableText form (an empty string means
// no shortcut) and whether it is enabled.
TEST_F(FormTest, CommandsKeepTheirCaptionsShortcutsAndLaterOnesAreDisabled) {
  auto& f = make();
  struct Case {
    QAction* action;
    const char* text;
    const char* shortcut;
    bool enabled;
  } cases[] = {
      {f.Nouveau1, "&Nouveau", "Ctrl+N", true},
      {f.Ouvrire1, "&Ouvrire...", "Ctrl+O", true},
      {f.Enregistrer1, "Enregistrer", "Ctrl+S", true},
      {f.Enregistrersous1, "Enregistrer sous...", "", true},
      {f.Exemples1, "Exemples", "", true},
      {f.Imprimer1, "Imprimer", "Ctrl+P", true},
      {f.Quitter1, "Quitter", "Ctrl+F4", true},
      {f.InsertFonction1, "Insérer une fonction", "Ctrl+F", true},
      {f.InsertDroite1, "Insérer une droite", "Ctrl+D", true},
      {f.Copiercommeimage1, "Copier comme image", "Ctrl+C", true},
      {f.TBItem9, "Initialiser le repère", "", true},
      {f.TBItem13, "Zoom précédent", "", true},
      {f.TBItem14, "Repère orthonormé", "", true},
  };
  // Streaming `c.text` into each failure names the row that broke.
  for (const auto& c : cases) {
    EXPECT_EQ(c.action->text(), QString::fromUtf8(c.text));
    EXPECT_EQ(c.action->shortcut().toString(QKeySequence::PortableText),
              QString::fromUtf8(c.shortcut))
        << c.text;
    EXPECT_EQ(c.action->isEnabled(), c.enabled) << c.text;
  }
  EXPECT_EQ(f.Ouvrire1->toolTip(), QStringLiteral("Ouvrire une Graphe"));
  EXPECT_TRUE(f.Options1->isVisible());
  EXPECT_TRUE(f.Options1->isEnabled());
  EXPECT_TRUE(f.Misejour1->isEnabled());
}

// Triggering a checkable action toggles it. Each assertion checks both the action's check mark and
// the matching mouse mode of the plot.
TEST_F(FormTest, ViewToolsAreExclusiveAndDriveThePlotsMouseTool) {
  auto& f = make();
  TTraceurfx& p = *f.MyTraceurfx;
  f.ToolZoom->trigger();
  EXPECT_TRUE(f.ToolZoom->isChecked());
  EXPECT_TRUE(p.BoxZoom());

  // The zoom tool and the move tool sit in different action groups, yet only one tool stays
  // checked across groups.
  f.ToolDeplaceX->trigger(); // another group: the current tool is unchecked
  EXPECT_FALSE(f.ToolZoom->isChecked());
  EXPECT_TRUE(f.ToolDeplaceX->isChecked());
  EXPECT_TRUE(p.MoveX());
  EXPECT_FALSE(p.BoxZoom());

  f.ToolDeplaceXY->trigger(); // same group
  EXPECT_FALSE(f.ToolDeplaceX->isChecked());
  EXPECT_TRUE(p.MoveXY());

  f.TBItem18->trigger();
  EXPECT_FALSE(f.ToolDeplaceXY->isChecked());
  EXPECT_TRUE(p.ZoomAxeX());

  // Triggering the checked tool again switches it off, and afterwards none of the plot's mouse
  // modes is left on.
  f.TBItem18->trigger(); // clicking the checked tool switches it off
  EXPECT_FALSE(f.TBItem18->isChecked());
  EXPECT_FALSE(p.ZoomAxeX());
  EXPECT_FALSE(p.BoxZoom() || p.MoveX() || p.MoveY() || p.MoveXY() || p.ZoomAxeY() ||
               p.ZoomAxeXY());
}

// Worked numbers for the default view x in [-10, 10], y in [-5, 5]. Zoom in keeps 3/5 of each
// span: 20·3/5 = 12, so x becomes [-6, 6], and 10·3/5 = 6, so y becomes [-3, 3]. Zoom out scales
// the span by 5/3 and returns x to [-10, 10]. Reset shows [-2.5, 2.5]. "Previous" restores the
// view held before the last zoom out, [-6, 6].
TEST_F(FormTest, ZoomCommandsMoveTheViewAndTheBoundBoxesFollow) {
  auto& f = make();
  f.TBItem11->trigger(); // zoom in keeps the middle three fifths
  EXPECT_DOUBLE_EQ(f.MyTraceurfx->Xmin(), -6);
  EXPECT_EQ(f.EditXmin->text(), QStringLiteral("-6.00"));
  EXPECT_EQ(f.EditYmax->text(), QStringLiteral("3.00"));
  f.TBItem12->trigger();
  EXPECT_DOUBLE_EQ(f.MyTraceurfx->Xmax(), 10);
  EXPECT_EQ(f.EditXmax->text(), QStringLiteral("10.00"));
  f.TBItem9->trigger(); // reset
  EXPECT_EQ(f.EditXmin->text(), QStringLiteral("-2.50"));
  EXPECT_EQ(f.EditYmax->text(), QStringLiteral("2.50"));
  f.TBItem13->trigger(); // back to the view before the last zoom out
  EXPECT_EQ(f.EditXmin->text(), QStringLiteral("-6.00"));
  EXPECT_FALSE(f.MyPage().Modified()); // view changes are not document changes

  // Automatic steps are switched off first, to show that the orthonormal command switches them
  // back on.
  f.CheckGrad->setChecked(false);
  f.TBItem14->trigger();
  EXPECT_EQ(f.MyTraceurfx->Repere(), RepereOrthoCentre);
  EXPECT_TRUE(f.MyTraceurfx->AutoGrad());
  EXPECT_TRUE(f.CheckGrad->isChecked());
  // Orthonormal means one world unit covers the same number of pixels on both axes.
  EXPECT_NEAR(f.MyTraceurfx->Plane().ScaleX(), f.MyTraceurfx->Plane().ScaleY(), 1e-9);
}

// Each row is typed into the Xmin box with Xmax at 10. "10" and "12" are refused because they do
// not lie below Xmax. "1,5" is refused because a comma is not taken as a decimal point. "1E300",
// "abc" and "" are refused too. "-3.456" is kept in full but shown as "-3.46". " 2e0 " is accepted
// as 2 despite the surrounding spaces and the exponent form.
TEST_F(FormTest, BoundBoxesTakeNumbersOnEnterAndRefuseEverythingElse) {
  auto& f = make();
  struct Case {
    const char* text;
    double expectedXmin;
    const char* shown;
  } cases[] = {
      {"abc", -10, "-10.00"},    {"", -10, "-10.00"},         {"1E300", -10, "-10.00"},
      {"-1E300", -10, "-10.00"}, {"10", -10, "-10.00"},       {"12", -10, "-10.00"},
      {"1,5", -10, "-10.00"},    {"-3.456", -3.456, "-3.46"}, {" 2e0 ", 2, "2.00"},
  };
  for (const auto& c : cases) {
    // The bound is reset before each row, so a refused input can be recognised by Xmin still being
    // -10 and the box showing "-10.00" again.
    f.MyTraceurfx->SetXmin(-10);
    enter(f.EditXmin, QString::fromLatin1(c.text));
    EXPECT_DOUBLE_EQ(f.MyTraceurfx->Xmin(), c.expectedXmin) << c.text;
    EXPECT_EQ(f.EditXmin->text(), QString::fromLatin1(c.shown)) << c.text;
    // A refused or accepted Xmin never moves the other bound.
    EXPECT_DOUBLE_EQ(f.MyTraceurfx->Xmax(), 10) << c.text;
  }
  enter(f.EditYmax, QStringLiteral("-1E300"));
  EXPECT_DOUBLE_EQ(f.MyTraceurfx->Ymax(), 5);
  EXPECT_EQ(f.EditYmax->text(), QStringLiteral("5.00"));
  enter(f.EditYmax, QStringLiteral("8"));
  EXPECT_DOUBLE_EQ(f.MyTraceurfx->Ymax(), 8);
  // Changing the view's bounds is not a change to the document.
  EXPECT_FALSE(f.MyPage().Modified());
}

// Clicking each check box flips the matching plot flag. Palette picks, "Autres couleurs..." and a
// cancelled chooser each reach, or leave alone, the plot's colours. The step boxes work in units
// of 1/10000, so 5000 units is a step of 0.5.
TEST_F(FormTest, AxesBoxChecksColoursAndStepsReachThePlot) {
  auto& f = make();
  TTraceurfx& p = *f.MyTraceurfx;
  QTest::mouseClick(f.CheckAxes, Qt::LeftButton);
  EXPECT_FALSE(p.ShowAxes());
  QTest::mouseClick(f.CheckGrille, Qt::LeftButton);
  EXPECT_TRUE(p.ShowGrille());
  QTest::mouseClick(f.CheckGradSec, Qt::LeftButton);
  EXPECT_FALSE(p.ShowGradSec());

  pickFromPalette(f.PanelAxesColor, 16); // (255,0,0)
  EXPECT_EQ(p.AxesColor(), clRed);
  pickOtherColour(f.PanelPlanColor, rgbColor(255, 255, 200));
  EXPECT_EQ(p.CouleurFond(), rgbColor(255, 255, 200));
  // A chooser that returns false acts as a cancelled dialog, and the background keeps the colour
  // picked just before.
  TMyComboColor::colorChooser() = [](QWidget*, TColor&) { return false; }; // cancelled
  f.PanelPlanColor->DropDown();
  f.PanelPlanColor->MoreColorsButton->click();
  QApplication::processEvents();
  EXPECT_EQ(p.CouleurFond(), rgbColor(255, 255, 200));
  // "Auto" is no colour: the axes and the background take their defaults
  // instead of vanishing.
  pickFromPalette(f.PanelAxesColor, -1);
  EXPECT_EQ(p.AxesColor(), clBlack);
  EXPECT_EQ(f.PanelAxesColor->SelectedColor(), clBlack);
  pickFromPalette(f.PanelPlanColor, -1);
  EXPECT_EQ(p.CouleurFond(), 15724527u);
  EXPECT_EQ(f.PanelPlanColor->SelectedColor(), 15724527u);

  // Unchecking CheckGrad turns off automatic steps and enables the step boxes, so a step can be
  // set by hand.
  QTest::mouseClick(f.CheckGrad, Qt::LeftButton);
  EXPECT_FALSE(p.AutoGrad());
  ASSERT_TRUE(f.GradOx->isEnabled());
  f.GradOx->setValue(5000);
  EXPECT_DOUBLE_EQ(p.PasGraduX(), 0.5);
  // One step of the spin box is 1000 units, which is 0.1.
  f.GradOy->stepUp(); // 0.1 more
  EXPECT_NEAR(p.PasGraduY(), TStepSpinBox::fromUnits(f.GradOy->value()), 1e-12);
  const double before = p.PasGraduX();
  // A zero step is refused, and the box goes back to the step already in force, 5000 units.
  f.GradOx->setValue(0); // refused: the box shows the step in force again
  EXPECT_DOUBLE_EQ(p.PasGraduX(), before);
  EXPECT_EQ(f.GradOx->value(), 5000);

  // Typed texts and the unit value each should leave behind. "0" and "-1" are refused. "0.00001"
  // is 0.1 unit, below one unit, so it is refused too. "0.75" gives 7500 units, and "1E-3" gives
  // 10 units.
  struct Typed {
    const char* text;
    int units;
  } typed[] = {{"0", 5000}, {"-1", 5000}, {"0.00001", 5000}, {"0.75", 7500}, {"1E-3", 10}};
  for (const auto& t : typed) {
    f.GradOx->selectAll();
    QTest::keyClicks(f.GradOx, QString::fromLatin1(t.text));
    QTest::keyClick(f.GradOx, Qt::Key_Return);
    EXPECT_EQ(f.GradOx->value(), t.units) << t.text;
    EXPECT_DOUBLE_EQ(p.PasGraduX(), TStepSpinBox::fromUnits(t.units)) << t.text;
    // Puts the step back to 0.5 so each row starts from the same place.
    f.GradOx->setValue(5000);
  }

  // With automatic steps back on, the box is disabled again and shows the plot's automatic step
  // converted to units.
  QTest::mouseClick(f.CheckGrad, Qt::LeftButton); // automatic steps come back
  EXPECT_TRUE(p.AutoGrad());
  EXPECT_FALSE(f.GradOx->isEnabled());
  EXPECT_EQ(f.GradOx->value(), TStepSpinBox::toUnits(p.PasGraduX()));
  EXPECT_FALSE(f.MyPage().Modified());
}

// Views millions wide need steps so large that, counted in 1/10000 units, they pass 2147483647.
// That happens for any step above 214748.3647. The Y span is 1000000 − (−5) = 1000005, because
// Ymin keeps its default of -5.
TEST_F(FormTest, StepBoxesShowTheStepsOfWideViews) {
  auto& f = make();
  TTraceurfx& p = *f.MyTraceurfx;
  enter(f.EditXmin, QStringLiteral("-3000000"));
  enter(f.EditXmax, QStringLiteral("3000000"));
  enter(f.EditYmax, QStringLiteral("1000000"));
  // The expected steps are computed from the same AutoStep function the plot uses, with the plot's
  // current pixel sizes.
  const double stepX = TTraceurfx::AutoStep(6000000, p.Plane().Width());
  const double stepY = TTraceurfx::AutoStep(1000005, p.Plane().Height());
  ASSERT_GE(stepY, 200000); // both beyond 214748.3647 but for the y step on a tall plot
  EXPECT_DOUBLE_EQ(p.PasGraduX(), stepX);
  // A whole-number step is shown with no decimals.
  EXPECT_EQ(f.GradOx->text(), QString::number(stepX, 'f', 0));
  EXPECT_EQ(TStepSpinBox::fromUnits(f.GradOx->value()), p.PasGraduX());
  EXPECT_EQ(f.GradOy->text(), QString::number(stepY, 'f', 0));
  // A typed step above what a 32-bit count of 1/10000 could hold.
  QTest::mouseClick(f.CheckGrad, Qt::LeftButton);
  f.GradOx->selectAll();
  // 750000.25 is 7500002500 units, more than a 32-bit int holds. The step must still reach the
  // plot exactly and be shown with its decimals.
  QTest::keyClicks(f.GradOx, QStringLiteral("750000.25"));
  QTest::keyClick(f.GradOx, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(p.PasGraduX(), 750000.25);
  EXPECT_EQ(f.GradOx->text(), QStringLiteral("750000.25"));
}

TEST_F(FormTest, MousePositionIsShownWithTwoDecimals) {
  auto& f = make();
  TTraceurfx& p = *f.MyTraceurfx;
  // The move event is built by hand because QTest::mouseMove does not send an event when no button
  // is held. The expected text comes from the plot's own pixel-to-world conversion at the same
  // point.
  const QPoint centre(p.width() / 2, p.height() / 2);
  QMouseEvent move(QEvent::MouseMove, QPointF(centre), p.mapToGlobal(QPointF(centre)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&p, &move);
  const QPointF w = p.Plane().PixelToWorld(centre.x(), centre.y());
  EXPECT_EQ(f.Panelxy->text(), QString::asprintf("x=%.2f | y=%.2f", w.x(), w.y()));
}

// With the zoom tool checked, a drag from (100,100) to (103,200) gives a box only 3 pixels wide.
// It is refused with a message, and the view does not move.
TEST_F(FormTest, ATooSmallZoomBoxIsRefusedThroughTheWindowsMessages) {
  auto& f = make();
  TTraceurfx& p = *f.MyTraceurfx;
  f.ToolZoom->trigger();
  auto send = [&p](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, at, p.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&p, &e);
  };
  // Showing the window lays the plot out at its real size. The size checks that follow make sure
  // every point used below lies inside the plot.
  f.show(); // the plot takes its laid-out size
  QApplication::processEvents();
  ASSERT_GT(p.Plane().Width(), 200);
  ASSERT_GT(p.Plane().Height(), 200);
  send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, {103, 200}, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {103, 200}, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Largeur de Zone très petit !"));
  EXPECT_EQ(asked[0].Caption, QStringLiteral("Courbalis"));
  EXPECT_EQ(f.EditXmin->text(), QStringLiteral("-10.00"));

  // A drag from the top-left corner to the centre covers the left half of the view, so Xmin stays
  // -10 and Xmax comes out near 0. The bound boxes follow with two decimals.
  asked.clear(); // a real box zooms and the bound boxes follow
  send(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, {p.width() / 2.0, p.height() / 2.0}, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {p.width() / 2.0, p.height() / 2.0}, Qt::LeftButton,
       Qt::NoButton);
  EXPECT_TRUE(asked.empty());
  EXPECT_DOUBLE_EQ(p.Xmin(), -10);
  EXPECT_NEAR(p.Xmax(), 0, 0.1);
  EXPECT_EQ(f.EditXmax->text(), QString::asprintf("%.2f", p.Xmax()));
  EXPECT_EQ(f.EditYmin->text(), QString::asprintf("%.2f", p.Ymin()));
}

// The tree and the check list have one row per graph, in the same order and with the same caption.
// Changing one of them, or the selection, updates the plot, the formula panel and the menus.
TEST_F(FormTest, CheckListTreeAndPlotListStayInStep) {
  auto& f = make();
  addObjects({"x^2", "sin(x)", "1/x"});
  ASSERT_EQ(f.TreeView->topLevelItemCount(), 3);
  ASSERT_EQ(f.CheckList->count(), 3);
  EXPECT_EQ(f.TreeView->topLevelItem(1)->text(0), QStringLiteral("f(x)= sin(x)"));
  EXPECT_EQ(f.CheckList->item(1)->text(), QStringLiteral("f(x)= sin(x)"));
  EXPECT_EQ(f.TreeView->toolTip(), QStringLiteral("Double clic pour modifier.."));

  // Unchecking a row hides the matching graph and marks the document modified, but the window
  // title does not change.
  f.CheckList->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(f.MyTraceurfx->Graphes().Graph(1)->Visible);
  EXPECT_TRUE(f.MyPage().Modified());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Courbalis - Sans titre"));

  f.SelectIndex(2);
  EXPECT_EQ(f.SelectedIndex(), 2);
  EXPECT_TRUE(f.FormulaPanelVisible());
  EXPECT_EQ(f.FormulaPanelText(), QStringLiteral("f(x)= 1/x  ; x\\in IR"));
  // The panel is 6 pixels wider and taller than the formula it draws.
  EXPECT_EQ(f.FormulaPanel()->size(), f.FormulaPanel()->FormulaSize() + QSize(6, 6));
  EXPECT_GT(f.FormulaPanel()->FormulaSize().width(), 20);
  // The panel's background follows the plot background when that is changed through the palette.
  EXPECT_EQ(f.FormulaPanel()->Background(), f.MyTraceurfx->CouleurFond());
  pickFromPalette(f.PanelPlanColor, 26); // (255,255,0)
  EXPECT_EQ(f.FormulaPanel()->Background(), clYellow);

  // Edition1Click sets up the edit menu for the current selection. MenuVisible's check mark
  // mirrors the selected graph's visibility.
  f.Edition1Click();
  EXPECT_TRUE(f.MenuVisible->isEnabled());
  EXPECT_TRUE(f.MenuVisible->isChecked());
  EXPECT_TRUE(f.MenuEditer->isEnabled());
  f.MenuVisible->trigger(); // unchecks: hides object 2
  EXPECT_FALSE(f.MyTraceurfx->Graphes().Graph(2)->Visible);
  EXPECT_EQ(f.CheckList->item(2)->checkState(), Qt::Unchecked);

  // With no selection the panel hides, its text falls back to "?", and the commands that act on an
  // object are disabled.
  f.SelectIndex(-1);
  EXPECT_FALSE(f.FormulaPanelVisible());
  EXPECT_EQ(f.FormulaPanelText(), QStringLiteral("?"));
  f.Edition1Click();
  EXPECT_FALSE(f.MenuVisible->isEnabled());
  EXPECT_FALSE(f.MenuSupprimer->isEnabled());
}

// Checks that a right click selects the node under the mouse just as a left click does, and that a
// click on no node clears the selection.
TEST_F(FormTest, AnyMouseButtonSelectsTheNodeUnderTheMouseOrNone) {
  auto& f = make();
  f.show();
  addObjects({"x", "x+1", "x+2"});
  QApplication::processEvents();
  QWidget* vp = f.TreeView->viewport();
  // The "below" point lies 20 pixels under the last row. The assertion makes sure it still falls
  // inside the viewport, on empty space.
  const QPoint onSecond = f.TreeView->visualItemRect(f.TreeView->topLevelItem(1)).center();
  const QPoint below(onSecond.x(),
                     f.TreeView->visualItemRect(f.TreeView->topLevelItem(2)).bottom() + 20);
  ASSERT_LT(below.y(), vp->height());

  QTest::mousePress(vp, Qt::RightButton, {}, onSecond);
  QTest::mouseRelease(vp, Qt::RightButton, {}, onSecond);
  EXPECT_EQ(f.SelectedIndex(), 1);
  EXPECT_TRUE(f.FormulaPanelVisible());

  // Pointing at no node leaves nothing selected, so the context menu cannot
  // act on an object the user did not point at.
  QTest::mousePress(vp, Qt::RightButton, {}, below);
  QTest::mouseRelease(vp, Qt::RightButton, {}, below);
  EXPECT_EQ(f.SelectedIndex(), -1);
  EXPECT_FALSE(f.FormulaPanelVisible());
  // The context menu is prepared with nothing selected, so deletion is disabled and the
  // information item is hidden.
  f.PopupMenu2Popup();
  EXPECT_FALSE(f.MenuSupprimer->isEnabled());
  EXPECT_FALSE(f.Infoderive->isVisible());

  QTest::mousePress(vp, Qt::LeftButton, {}, onSecond);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, onSecond);
  QTest::mousePress(vp, Qt::LeftButton, {}, below);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, below);
  EXPECT_EQ(f.SelectedIndex(), -1);
}

// The panel is grabbed 4 pixels inside its corner and dragged. A normal drag moves it by exactly
// the mouse offset.
TEST_F(FormTest, TheFormulaPanelCanBeDraggedButNotLostOffThePlot) {
  auto& f = make();
  f.show();
  addObjects({"x^2"});
  f.SelectIndex(0);
  QApplication::processEvents();
  TFormulaPanel* panel = f.FormulaPanel();
  TTraceurfx* plot = f.MyTraceurfx;
  const QPoint grab(4, 4);
  const QPoint start = panel->pos();
  QTest::mousePress(panel, Qt::LeftButton, {}, grab);
  QTest::mouseMove(panel, grab + QPoint(30, 20));
  EXPECT_EQ(panel->pos(), start + QPoint(30, 20));

  // Each offset of ±5000 pixels tries to push the panel far past an edge or corner of the plot;
  // after each move it must still lie wholly inside the plot.
  struct Case {
    QPoint by;
  } cases[] = {{{5000, 5000}}, {{-5000, -5000}}, {{5000, -5000}}};
  for (const auto& c : cases) {
    const QPoint global = panel->mapToGlobal(grab) + c.by;
    // The held left button is given in the buttons argument, and the local position is derived
    // from the far-away global one.
    QMouseEvent move(QEvent::MouseMove, QPointF(panel->mapFromGlobal(global)), QPointF(global),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    EXPECT_TRUE(plot->rect().contains(panel->geometry())) << c.by.x() << "," << c.by.y();
  }
  QTest::mouseRelease(panel, Qt::LeftButton, {}, grab);
}

// ToolButton13 shows or hides every object according to the first row. If row 0 is hidden,
// everything is shown; otherwise everything is hidden. With an empty list it does nothing.
TEST_F(FormTest, ShowHideAllTakesTheOppositeOfTheFirstEntry) {
  auto& f = make();
  f.ToolButton13->click(); // empty list: nothing happens
  addObjects({"x", "x+1", "x+2"});
  f.CheckList->item(0)->setCheckState(Qt::Unchecked);
  // The modified flag is cleared after the single uncheck, to prove that show-all and hide-all
  // leave it alone.
  f.MyPage().SetModified(false);
  f.ToolButton13->click(); // first hidden: all shown
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(f.MyTraceurfx->Graphes().Graph(i)->Visible);
    EXPECT_EQ(f.CheckList->item(i)->checkState(), Qt::Checked);
  }
  f.ToolButton13->click();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(f.MyTraceurfx->Graphes().Graph(i)->Visible);
    EXPECT_EQ(f.CheckList->item(i)->checkState(), Qt::Unchecked);
  }
  EXPECT_FALSE(f.MyPage().Modified());
}

// Deletion asks with No as the default, so a plain Enter keeps the object. The Delete key in the
// tree and the menu command follow the same path.
TEST_F(FormTest, DeletingAsksFirstAndRemovesTheSameObjectEverywhere) {
  auto& f = make();
  addObjects({"x", "x+1", "x+2"});
  f.SelectIndex(1);
  answers = {QMessageBox::No};
  QTest::keyClick(f.TreeView, Qt::Key_Delete);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Caption, QStringLiteral("confirmation"));
  EXPECT_EQ(asked[0].Text, QStringLiteral("Voulez vous supprimer ce courbe !"));
  EXPECT_EQ(asked[0].DefaultButton, QMessageBox::No);
  EXPECT_EQ(asked[0].Icon, QMessageBox::Question);
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 3);
  EXPECT_FALSE(f.MyPage().Modified());

  // Yes removes the selected object, object 1 ("x+1"), from the plot, the tree and the check list
  // together, so the old row 2 ("x+2") is now row 1.
  answers = {QMessageBox::Yes};
  f.MenuSupprimer->trigger();
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 2);
  EXPECT_EQ(f.TreeView->topLevelItemCount(), 2);
  EXPECT_EQ(f.CheckList->count(), 2);
  EXPECT_EQ(f.TreeView->topLevelItem(1)->text(0), QStringLiteral("f(x)= x+2"));
  EXPECT_EQ(f.MyTraceurfx->Graphes().Graph(1)->Name, "f");
  EXPECT_TRUE(f.MyPage().Modified());

  // With nothing selected the command returns at once, before asking anything.
  f.SelectIndex(-1);
  asked.clear();
  f.MenuSupprimerClick(); // nothing selected: no question
  EXPECT_TRUE(asked.empty());
}

TEST_F(FormTest, InsertingThroughTheEditorAppendsACheckedNode) {
  auto& f = make();
  // The window installs its own editors; these stand in for the user.
  TFonction::EditorHook = [](TFonction& fn) {
    fn.SetFormula("2*x");
    return true;
  };
  TDroite::EditorHook = [](TDroite&) { return false; }; // cancelled
  f.show();
  EXPECT_TRUE(f.InsertFonction1->isEnabled());
  f.InsertFonction1->trigger();
  ASSERT_EQ(f.TreeView->topLevelItemCount(), 1);
  EXPECT_EQ(f.TreeView->topLevelItem(0)->text(0), QStringLiteral("f(x)= 2*x"));
  EXPECT_EQ(f.CheckList->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(f.SelectedIndex(), 0);
  EXPECT_TRUE(f.FormulaPanelVisible());
  EXPECT_TRUE(f.MyPage().Modified());

  // The cancelled line editor adds nothing to the tree or the plot.
  f.InsertDroite1->trigger();
  EXPECT_EQ(f.TreeView->topLevelItemCount(), 1);
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 1);

  TFonction::EditorHook = [](TFonction& fn) {
    fn.SetFormula("x^3");
    return true;
  };
  f.MyPage().SetModified(false);
  f.Edition1Click();
  EXPECT_TRUE(f.MenuEditer->isEnabled());
  f.MenuEditer->trigger();
  EXPECT_EQ(f.TreeView->topLevelItem(0)->text(0), QStringLiteral("f(x)= x^3"));
  EXPECT_TRUE(f.MyPage().Modified());
}

// "Axes" and the information item are disabled until their hooks exist. Once the hooks are
// installed and the window is shown, they run the hooks, and the window reflects what the axes
// hook changed.
TEST_F(FormTest, ViewEditorAndInformationFollowTheirInstalledDialogs) {
  auto& f = make();
  EXPECT_FALSE(f.Axes1->isEnabled());
  addObjects({"x^2"});
  f.SelectIndex(0);
  f.PopupMenu2Popup();
  // The information item is visible for a selected function, but stays disabled without an
  // InfoHook.
  EXPECT_TRUE(f.Infoderive->isVisible());
  EXPECT_FALSE(f.Infoderive->isEnabled());

  TTraceurfx::AxesEditorHook = [](TTraceurfx& p) {
    p.SetAutoGrad(false);
    p.SetShowGrille(true);
    return true;
  };
  std::string shown;
  TFonction::InfoHook = [&shown](TFonction& fn) { shown = fn.Formula(); };
  f.show();
  ASSERT_TRUE(f.Axes1->isEnabled());
  f.Axes1->trigger();
  // The axes box reloads from the plot after the hook changes it, and the change marks the
  // document modified.
  EXPECT_FALSE(f.CheckGrad->isChecked());
  EXPECT_TRUE(f.GradOx->isEnabled());
  EXPECT_TRUE(f.CheckGrille->isChecked());
  EXPECT_TRUE(f.MyPage().Modified());

  f.PopupMenu2Popup();
  ASSERT_TRUE(f.Infoderive->isEnabled());
  f.Infoderive->trigger();
  EXPECT_EQ(shown, "x^2");
}

// The settings file is pre-written with Upgrade off and recent slots 1 and 3, leaving a gap at 2.
// Opening a document puts it in slot 1 and moves each entry down one slot, gap included: 1 = new,
// 2 = first, 3 empty, 4 = third. Closing writes that back to the file.
TEST_F(FormTest, SettingsAndRecentFilesSurviveARestart) {
  {
    IniFile ini(settings);
    ini.writeBool(QStringLiteral("Options"), QStringLiteral("Upgrade"), false);
    ini.writeString(QStringLiteral("Oldfiles"), QStringLiteral("1"),
                    QStringLiteral("/a/first.cbl"));
    ini.writeString(QStringLiteral("Oldfiles"), QStringLiteral("3"),
                    QStringLiteral("/a/third.cbl"));
    ASSERT_TRUE(ini.save());
  }
  auto& f = make();
  EXPECT_FALSE(f.Upgrade());
  // Oldfile[i] shows the settings key i+1, and an empty slot is hidden.
  EXPECT_TRUE(f.Oldfile[0]->isVisible());
  EXPECT_FALSE(f.Oldfile[1]->isVisible());
  EXPECT_TRUE(f.Oldfile[2]->isVisible());
  EXPECT_TRUE(f.Oldfile[2]->text().contains(QStringLiteral("third.cbl")));

  const QString doc = document(QStringLiteral("new.cbl"));
  EXPECT_TRUE(f.Open(doc));
  EXPECT_TRUE(tryClose());

  IniFile back(settings);
  EXPECT_FALSE(back.readBool(QStringLiteral("Options"), QStringLiteral("Upgrade"), true));
  EXPECT_EQ(back.readString(QStringLiteral("Oldfiles"), QStringLiteral("1")), doc);
  EXPECT_EQ(back.readString(QStringLiteral("Oldfiles"), QStringLiteral("2")),
            QStringLiteral("/a/first.cbl"));
  EXPECT_EQ(back.readString(QStringLiteral("Oldfiles"), QStringLiteral("4")),
            QStringLiteral("/a/third.cbl"));

  // A second window reads the same settings file, as after a restart.
  form.reset();
  auto& again = make();
  EXPECT_EQ(again.RecentFiles().Entry(0), doc);
  EXPECT_TRUE(again.Oldfile[3]->isVisible());
}

// What a menu shows for an item text: "&&" is an ampersand, a lone "&" only
// marks the mnemonic.
QString shownMenuText(const QString& text) {
  // Walks the text once. A '&' followed by another character is dropped and that character is
  // taken as written. For example, "&&b" gives "&b" and "&N" gives "N". A '&' at the very end is
  // kept.
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Ampersands in a path must reach the menu escaped. A path with "&" must show as "&", and a path
// with "&&" must show both characters, so the action text has to double each one.
TEST_F(FormTest, RecentFileItemsShowTheirPathsWhole) {
  {
    IniFile ini(settings);
    ini.writeString(QStringLiteral("Oldfiles"), QStringLiteral("1"),
                    QStringLiteral("/cours/maths & physique/f.cbl"));
    ini.writeString(QStringLiteral("Oldfiles"), QStringLiteral("2"), QStringLiteral("/a/&&b.cbl"));
    ASSERT_TRUE(ini.save());
  }
  auto& f = make();
  EXPECT_EQ(shownMenuText(f.Oldfile[0]->text()), QStringLiteral("1 /cours/maths & physique/f.cbl"));
  EXPECT_EQ(shownMenuText(f.Oldfile[1]->text()), QStringLiteral("2 /a/&&b.cbl"));
}

TEST_F(FormTest, MissingSettingsFileGivesTheDefaults) {
  // The path sits in folders that do not exist, so the file can neither be read nor written.
  settings = dir.filePath(QStringLiteral("absent/deeper/courbalis.ini"));
  auto& f = make();
  EXPECT_FALSE(f.Upgrade()); // no start-up check until the user asks for one
  for (QAction* a : f.Oldfile)
    EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(tryClose()); // an unwritable settings file is not an obstacle
}

// An empty path makes the window pick a settings file named after the running program, here the
// test executable.
TEST_F(FormTest, WithoutAPathTheSettingsFileIsNamedAfterTheProgram) {
  settings.clear();
  auto& f = make();
  EXPECT_EQ(f.SettingsPath(), settingsFilePath(QStringLiteral("courbalis_tests.ini")));
}

// Cancel on the save question keeps the window open. No lets it close, and a closed window is
// hidden.
TEST_F(FormTest, QuitterRunsTheCloseQuery) {
  auto& f = make();
  f.show();
  f.MyPage().SetModified(true);
  answers = {QMessageBox::Cancel};
  f.Quitter1->trigger();
  EXPECT_TRUE(f.isVisible());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Enregistrer les changement ?"));
  answers = {QMessageBox::No};
  f.Quitter1->trigger();
  EXPECT_FALSE(f.isVisible());
}

// The command-line file is opened during construction, so the warning is already recorded when
// make() returns.
TEST_F(FormTest, CommandLineNamingAMissingFileWarnsAndStaysUntitled) {
  auto& f = make({dir.filePath(QStringLiteral("nowhere.cbl"))});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Fichier introuvable !"));
  EXPECT_EQ(asked[0].Caption, QStringLiteral("Courbalis"));
  EXPECT_EQ(asked[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Courbalis - Sans titre"));
  EXPECT_TRUE(f.RecentFiles().Entry(0).isEmpty());
}

// A file that cannot be read yields a marker, so it never compares equal to the bytes of a real,
// empty file.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Takes every slot, empty ones included, so whole recent lists can be compared.
std::vector<QString> recentEntries(TFormCourbalis& f) {
  std::vector<QString> v;
  for (int i = 0; i < TRecentFiles::Count; ++i) v.push_back(f.RecentFiles().Entry(i));
  return v;
}

// A file that cannot be opened is said in French, whichever way it is opened
// (the open dialog, "Exemples", the recent files, the command line), and
// changes nothing: the document in the window is the same to the byte (saved
// before and after), so are its name, its state and the recent list, and no
// question about saving is asked for a file that will not be opened.
TEST_F(FormTest, AFileThatCannotBeOpenedIsSaidAndChangesNothing) {
  // The window holds a lesson with named functions and lines, a three-line commentary and a view
  // of its own. It is saved, opened, and saved again to a second file. The two files must match
  // byte for byte; that is what lets each later comparison detect any change. Each damaged input
  // is then tried by three routes, and afterwards the document, its name, its modified flag, the
  // title, the recent list and the tree must all be exactly as before.
  auto& f = make();
  // The lesson in the window: a commentary of three lines, objects of every
  // kind with names of their own, a view of its own.
  auto fn = std::make_unique<TFonction>();
  fn->SetFormula("x^2-1");
  fn->Name = "g";
  f.MyTraceurfx->Graphes().AddFonction(std::move(fn));
  fn = std::make_unique<TFonction>();
  fn->SetFormula("ln(x)");
  fn->Name = "h";
  f.MyTraceurfx->Graphes().AddFonction(std::move(fn));
  auto line = std::make_unique<TDroite>();
  line->SetA(2);
  line->Name = "L";
  f.MyTraceurfx->Graphes().AddDroite(std::move(line));
  line = std::make_unique<TDroite>();
  line->Name = "\\Delta";
  f.MyTraceurfx->Graphes().AddDroite(std::move(line));
  f.MyTraceurfx->Commentaire = {QStringLiteral("Leçon : la fonction g"), QString::fromUtf8("دراسة الدالة"),
                                QStringLiteral("g(x) = \\frac{1}{x}")};
  f.MyTraceurfx->SetAutoGrad(false);
  f.MyTraceurfx->SetXmin(-4);
  f.MyTraceurfx->SetYmax(7.5);
  f.MyTraceurfx->SetPasGraduX(0.5);
  const QString lesson = dir.filePath(QStringLiteral("lecon.cbl"));
  ASSERT_TRUE(f.MyTraceurfx->SaveToFile(lesson));
  // Opening the lesson gives the window its file name and puts the lesson in recent slot 0.
  ASSERT_TRUE(f.Open(lesson));
  ASSERT_EQ(f.MyTraceurfx->Commentaire.size(), 3);
  const QString before = dir.filePath(QStringLiteral("avant.cbl"));
  ASSERT_TRUE(f.MyTraceurfx->SaveToFile(before));
  const QByteArray lessonBytes = fileBytes(lesson);
  ASSERT_EQ(fileBytes(before), lessonBytes);
  // Unsaved work is in place, so any save question asked for a file that will not open would show
  // up in `asked`.
  f.MyPage().SetModified(true); // unsaved work: a failed open must not ask about it
  f.RecentFiles().SetEntry(1, QStringLiteral("/cours/autre.cbl"));

  // The damaged inputs.
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile out(dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return dir.filePath(name);
  };
  THKStreams stored;
  stored.Compressed = false;
  stored.AddStream("lopt", std::vector<uint8_t>{'_', 'S', '_'});
  std::vector<uint8_t> wrongMagic = stored.SaveToBytes();
  // Flips one bit of a stored byte, so the container is sound but what it holds is not.
  wrongMagic[2] ^= 0x40; // the inner image's first magic byte
  // A fixed seed makes the 4096 random bytes the same on every run.
  std::mt19937 rng(1);
  QByteArray random;
  for (int i = 0; i < 4096; ++i) random.append(static_cast<char>(rng() & 0xFF));
  THKStreams container; // sound, but an installer's information, not a document
  container.AddStream("inf", std::vector<uint8_t>{'a', 'b', 'c'});
  TVuvFile otherProgram;
  otherProgram.PutText("Prog", "Numeralis");
  otherProgram.SetComment({u"rien"});
  QDir(dir.path()).mkdir(QStringLiteral("x.cbl"));
  const QString pipe = dir.filePath(QStringLiteral("tube.cbl"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

  const QString notDocument = QStringLiteral("Ce fichier n'est pas un document Courbalis :\n");
  struct Case {
    QString path;
    QString message;
  };
  std::vector<Case> cases = {
      {write(QStringLiteral("vide.cbl"), QByteArray()), notDocument},
      {write(QStringLiteral("magie.cbl"), QByteArray(reinterpret_cast<const char*>(wrongMagic.data()),
                                                     static_cast<qsizetype>(wrongMagic.size()))),
       notDocument},
      {dir.filePath(QStringLiteral("x.cbl")), QStringLiteral("Ce n'est pas un document Courbalis mais un dossier :\n")},
      {dir.filePath(QStringLiteral("absent.cbl")), QStringLiteral("Fichier introuvable !")},
      {dir.filePath(QStringLiteral("absent/dossier/lecon.cbl")), QStringLiteral("Fichier introuvable !")},
      {write(QStringLiteral("tronque.cbl"), lessonBytes.left(100)),
       QStringLiteral("Ce document Courbalis est endommagé et n'a pu être lu :\n")},
      {write(QStringLiteral("debut.cbl"), lessonBytes.left(20)), notDocument},
      {write(QStringLiteral("hasard.cbl"), random), notDocument},
      {write(QStringLiteral("texte.cbl"), "not a plotter document"), notDocument},
      {write(QStringLiteral("conteneur.cbl"), QByteArray(reinterpret_cast<const char*>(container.SaveToBytes().data()),
                                                         static_cast<qsizetype>(container.SaveToBytes().size()))),
       notDocument},
      {write(QStringLiteral("numeralis.cbl"), [&] {
         const std::vector<uint8_t> b = otherProgram.SaveBytes();
         return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
       }()),
       notDocument},
      {pipe, QStringLiteral("Ce n'est pas un document Courbalis mais un fichier spécial (périphérique ou tube) :\n")},
  };
  // Removing every permission only makes reading fail when not running as root, so the permission
  // case is added only then.
  if (::geteuid() != 0) { // the super-user reads everything
    const QString locked = write(QStringLiteral("ferme.cbl"), lessonBytes);
    EXPECT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    cases.push_back({locked, QStringLiteral("Impossible de lire ce fichier (permission refusée) :\n")});
  }
  for (Case& c : cases)
    if (c.message.endsWith(QLatin1Char('\n'))) c.message += QDir::toNativeSeparators(c.path);

  const QString title = f.windowTitle();
  const std::vector<QString> recent = recentEntries(f);
  ASSERT_EQ(recent[0], lesson);
  const QString after = dir.filePath(QStringLiteral("apres.cbl"));
  const char* const routes[] = {"Ouvrire", "Exemples", "fichier récent"};
  for (const Case& c : cases) {
    for (const char* route : routes) {
      SCOPED_TRACE(c.path.toStdString() + " by " + route);
      asked.clear();
      std::vector<QString> expectedRecent = recent;
      if (std::string(route) == "Ouvrire") {
        openAnswer = c.path;
        f.Ouvrire1->trigger();
      } else if (std::string(route) == "Exemples") {
        openAnswer = c.path;
        f.Exemples1->trigger();
      } else {
        // A document that was opened once and is damaged since.
        f.RecentFiles().SetEntry(3, c.path);
        // A failed open leaves the path in its slot; the rest of the list must not move.
        expectedRecent[3] = c.path;
        f.Oldfile[3]->trigger();
      }
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].Text, c.message);
      EXPECT_EQ(asked[0].Caption, QStringLiteral("Courbalis"));
      EXPECT_EQ(asked[0].Icon, QMessageBox::Warning);
      // Saving the window's document to a separate file and comparing bytes shows that the failed
      // open changed nothing in it.
      ASSERT_TRUE(f.MyTraceurfx->SaveToFile(after));
      EXPECT_EQ(fileBytes(after), lessonBytes) << "the document in the window is untouched";
      EXPECT_EQ(recentEntries(f), expectedRecent);
      EXPECT_EQ(f.MyPage().FileName, lesson);
      EXPECT_TRUE(f.MyPage().Modified());
      EXPECT_EQ(f.windowTitle(), title);
      EXPECT_EQ(f.TreeView->topLevelItemCount(), 4);
      EXPECT_EQ(f.TreeView->topLevelItem(0)->text(0), QStringLiteral("g(x)= x^2-1"));
      // Restores slot 3 so the next case starts from the same list.
      f.RecentFiles().SetEntry(3, recent[3]);
    }
  }

  // Saving now writes the commentary shown, all three lines of it.
  asked.clear();
  // The lesson has a file name, so Save writes it without a dialog or a question, and the bytes
  // match what was saved at the start.
  EXPECT_TRUE(f.Enregistrer1Click());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(fileBytes(lesson), lessonBytes);

  // From the command line: the message before the window is shown, an
  // untitled window, and nothing enters the recent list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString() + " from the command line");
    asked.clear();
    // Each window uses its own settings file and is destroyed at the end of the iteration, so the
    // fixture's settings and window are left alone.
    TFormCourbalis started(dir.filePath(QStringLiteral("autre.ini")), {c.path});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, c.message);
    EXPECT_EQ(started.windowTitle(), QStringLiteral("Courbalis - Sans titre"));
    EXPECT_EQ(started.MyTraceurfx->Graphes().Count(), 0);
    EXPECT_TRUE(started.RecentFiles().Entry(0).isEmpty());
  }
}

// Opening over unsaved work asks first, but only for a file that can be
// opened; saved over the very file being opened, what opens is the work saved.
TEST_F(FormTest, OpeningOverUnsavedWorkAsksOnlyForADocumentItCanOpen) {
  // The work is saved as travail.cbl with one object, then two objects are added without saving.
  // The save question must come only for a file that can actually be opened.
  auto& f = make();
  addObjects({"x^2"});
  const QString path = dir.filePath(QStringLiteral("travail.cbl"));
  saveAnswer = path;
  ASSERT_TRUE(f.Enregistrersous1Click());
  addObjects({"x^3", "x^4"}); // three objects now, not saved
  f.MyPage().SetModified(true);

  asked.clear();
  // The invalid file is rejected before any save question, so only the error is recorded and the
  // work stays modified.
  EXPECT_FALSE(f.Open(touch(QStringLiteral("rien.cbl"))));
  ASSERT_EQ(asked.size(), 1u) << "no question about saving for a file that is not opened";
  EXPECT_TRUE(asked[0].Text.startsWith(QStringLiteral("Ce fichier n'est pas un document Courbalis")));
  EXPECT_TRUE(f.MyPage().Modified());

  asked.clear();
  // Cancel on the save question stops the open, and the three unsaved objects stay.
  answers = {QMessageBox::Cancel};
  EXPECT_FALSE(f.Open(path));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Enregistrer les changement ?"));
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 3);
  EXPECT_TRUE(f.MyPage().Modified());

  // Yes saves the current three objects over travail.cbl, then opens that same file, so three
  // objects come back.
  answers = {QMessageBox::Yes};
  EXPECT_TRUE(f.Open(path));
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 3) << "the work saved over the file is what opens";
  EXPECT_FALSE(f.MyPage().Modified());
  EXPECT_EQ(f.RecentFiles().Entry(0), path);
}

// The names of the objects are saved: after reopening, the tree, the check
// list and the formula panel show them.
TEST_F(FormTest, ObjectNamesComeBackWithTheDocument) {
  // Five named functions and three named lines, eight objects in all, are saved and reopened. The
  // rows and the formula panel must use the stored names, "name(x)= " for a function and "(name):
  // " for a line.
  auto& f = make();
  const char* const functionNames[] = {"g", "h", "p", "q", "m"};
  for (const char* name : functionNames) {
    auto fn = std::make_unique<TFonction>();
    fn->SetFormula("x+1");
    fn->Name = name;
    f.MyTraceurfx->Graphes().AddFonction(std::move(fn));
  }
  for (const char* name : {"L", "\\Delta", "K"}) {
    auto line = std::make_unique<TDroite>();
    line->Name = name;
    f.MyTraceurfx->Graphes().AddDroite(std::move(line));
  }
  f.RebuildObjectList();
  const QString path = dir.filePath(QStringLiteral("noms.cbl"));
  saveAnswer = path;
  ASSERT_TRUE(f.Enregistrersous1Click());
  // No answers the save question asked by New, so the window is emptied without saving.
  answers = {QMessageBox::No};
  f.Nouveau1->trigger();
  ASSERT_EQ(f.TreeView->topLevelItemCount(), 0);

  ASSERT_TRUE(f.Open(path));
  ASSERT_EQ(f.TreeView->topLevelItemCount(), 8);
  EXPECT_EQ(f.TreeView->topLevelItem(1)->text(0), QStringLiteral("h(x)= x+1"));
  EXPECT_EQ(f.TreeView->topLevelItem(4)->text(0), QStringLiteral("m(x)= x+1"));
  EXPECT_TRUE(f.TreeView->topLevelItem(5)->text(0).startsWith(QStringLiteral("(L): ")));
  EXPECT_TRUE(f.TreeView->topLevelItem(6)->text(0).startsWith(QStringLiteral("(\\Delta): ")));
  EXPECT_EQ(f.CheckList->item(0)->text(), QStringLiteral("g(x)= x+1"));
  f.SelectIndex(2);
  EXPECT_TRUE(f.FormulaPanelVisible());
  EXPECT_TRUE(f.FormulaPanelText().startsWith(QStringLiteral("p(x)= x+1"))) << f.FormulaPanelText().toStdString();
  f.SelectIndex(7);
  EXPECT_TRUE(f.FormulaPanelText().startsWith(QStringLiteral("(K): "))) << f.FormulaPanelText().toStdString();
}

TEST_F(FormTest, NewAsksToSaveAndNeverThrowsAwayUnsavedWork) {
  auto& f = make();
  addObjects({"x"});
  f.MyPage().SetModified(true);
  f.TBItem11->trigger();

  answers = {QMessageBox::Cancel};
  f.Nouveau1->trigger();
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, QStringLiteral("Enregistrer les changement ?"));
  EXPECT_EQ(asked[0].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

  // Yes, then cancelling the save dialog, keeps the document rather than losing it.
  answers = {QMessageBox::Yes};
  f.Nouveau1->trigger();
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 1);
  EXPECT_TRUE(f.MyPage().Modified());

  answers = {QMessageBox::No};
  f.SelectIndex(0);
  f.Nouveau1->trigger();
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 0);
  EXPECT_EQ(f.TreeView->topLevelItemCount(), 0);
  EXPECT_EQ(f.CheckList->count(), 0);
  EXPECT_FALSE(f.MyPage().Modified());
  EXPECT_FALSE(f.FormulaPanelVisible());
  EXPECT_EQ(f.EditXmin->text(), QStringLiteral("-2.50"));
  // With no objects the tree has no hint tooltip.
  EXPECT_TRUE(f.TreeView->toolTip().isEmpty());
}

TEST_F(FormTest, SavedDocumentReopensWithItsObjectsViewAndCommentary) {
  auto& f = make();
  addObjects({"x^2-1", "ln(x)"});
  f.MyTraceurfx->Commentaire = {QStringLiteral("Étude de f"), QStringLiteral("\\frac{1}{x}")};
  f.MyTraceurfx->SetXmin(-4);
  f.MyTraceurfx->SetYmax(7);
  f.MyPage().SetModified(true);

  // The name given has no extension, and the file appears as cours.cbl.
  saveAnswer = dir.filePath(QStringLiteral("cours")); // the extension is added
  f.Enregistrer1->trigger(); // untitled: Save goes through Save as
  const QString path = dir.filePath(QStringLiteral("cours.cbl"));
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_FALSE(f.MyPage().Modified());
  EXPECT_EQ(f.MyPage().FileName, path);
  EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral("cours.cbl")));
  EXPECT_TRUE(f.RecentFiles().Entry(0).isEmpty()) << "saving leaves the recent list alone";

  // A second save writes the same file without asking.
  dialogFolders.clear();
  f.MyPage().SetModified(true);
  EXPECT_TRUE(f.Enregistrer1Click());
  EXPECT_TRUE(dialogFolders.empty());

  // The view is captured after saving, so the reopened document can be checked against it.
  const TBounds view = f.MyTraceurfx->Bounds();
  answers = {QMessageBox::No};
  f.Nouveau1->trigger();
  ASSERT_EQ(f.MyTraceurfx->Graphes().Count(), 0);

  openAnswer = path;
  f.Ouvrire1->trigger();
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 2);
  EXPECT_EQ(f.TreeView->topLevelItemCount(), 2);
  EXPECT_EQ(f.CheckList->count(), 2);
  EXPECT_EQ(f.MyTraceurfx->Bounds(), view);
  EXPECT_EQ(f.MyTraceurfx->Commentaire,
            QStringList({QStringLiteral("Étude de f"), QStringLiteral("\\frac{1}{x}")}));
  EXPECT_EQ(f.EditXmin->text(), QStringLiteral("-4.00"));
  EXPECT_FALSE(f.MyPage().Modified());
  EXPECT_EQ(f.RecentFiles().Entry(0), path);
  EXPECT_TRUE(f.Oldfile[0]->isVisible());

  // From the recent list after a restart.
  EXPECT_TRUE(tryClose());
  form.reset();
  auto& again = make();
  again.Oldfile[0]->trigger();
  EXPECT_EQ(again.MyTraceurfx->Graphes().Count(), 2);
  EXPECT_EQ(again.MyPage().FileName, path);
}

TEST_F(FormTest, AFailedSaveIsToldAndKeepsTheWork) {
  auto& f = make();
  addObjects({"x"});
  f.MyPage().SetModified(true);
  // The folder does not exist. Save as reports that, keeps the work modified and leaves the
  // document without a file name.
  saveAnswer = dir.filePath(QStringLiteral("no/such/folder/doc.cbl"));
  EXPECT_FALSE(f.Enregistrersous1Click());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].Text.startsWith(QStringLiteral("Impossible d'enregistrer")));
  EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("dossier introuvable"))) << asked[0].Text.toStdString();
  EXPECT_TRUE(f.MyPage().Modified());
  EXPECT_TRUE(f.MyPage().FileName.isEmpty());
}

// A damaged document opens as far as it could be read, with a warning; saving
// it over its own file asks first, since the lost part would go for good.
TEST_F(FormTest, ADamagedDocumentOpensInPartWithAWarningAndIsNotOverwrittenUnasked) {
  // A document of 300 functions is cut to half its bytes. Opening it loads some but not all of the
  // functions and warns once. Saving over it asks first; No leaves the damaged file byte for byte
  // as it was, and Yes writes a complete file.
  auto& f = make();
  std::vector<std::string> formulas;
  for (int i = 0; i < 300; ++i) formulas.push_back("x+" + std::to_string(i));
  addObjects(formulas);
  const QString whole = dir.filePath(QStringLiteral("grand.cbl"));
  ASSERT_TRUE(f.MyTraceurfx->SaveToFile(whole));
  QFile in(whole);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  const QString path = dir.filePath(QStringLiteral("coupe.cbl"));
  QFile cut(path);
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(bytes.size() / 2));
  cut.close();

  f.MyPage().SetModified(false);
  asked.clear();
  ASSERT_TRUE(f.Open(path));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("endommagé"))) << asked[0].Text.toStdString();
  EXPECT_EQ(asked[0].Icon, QMessageBox::Warning);
  // Where the cut falls decides how many objects are read; the bounds only require a real part,
  // more than 30 and fewer than 300.
  EXPECT_GT(f.MyTraceurfx->Graphes().Count(), 30);
  EXPECT_LT(f.MyTraceurfx->Graphes().Count(), 300);
  EXPECT_EQ(f.TreeView->topLevelItemCount(), f.MyTraceurfx->Graphes().Count());

  asked.clear();
  answers = {QMessageBox::No};
  EXPECT_FALSE(f.Enregistrer1Click());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("lu qu'en partie")));
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes.left(bytes.size() / 2)) << "the damaged file is untouched";
  after.close();

  answers = {QMessageBox::Yes};
  EXPECT_TRUE(f.Enregistrer1Click());
  TTraceurfx back;
  ASSERT_TRUE(back.LoadFromFile(path));
  // The file written back is whole, so it reloads without the partial flag and with as many
  // objects as the window holds.
  EXPECT_FALSE(back.LoadedPartly);
  EXPECT_EQ(back.Graphes().Count(), f.MyTraceurfx->Graphes().Count());
  // After one agreed overwrite, later saves go through without asking again.
  asked.clear();
  EXPECT_TRUE(f.Enregistrer1Click()) << "asked once only";
  EXPECT_TRUE(asked.empty());
}

// A document written by hand or by an older version may hold a formula the
// editor refuses: it opens with a message naming each such function, which
// is kept (and saved back as it was) but not drawn as something else.
TEST_F(FormTest, ADocumentWithRefusedFormulasSaysWhichAndDrawsNoneOfThem) {
  // Four functions written directly into a file. g uses sqrt, which the editor knows under another
  // name. h uses an unknown variable, s. p has domain a_b with a = 3 and b = 1, so its interval is
  // empty. f is valid and must not be named in the warning.
  auto& f = make();
  struct Written {
    const char* name;
    const char* formula;
    TIntervalle domain;
    double a, b;
  } written[] = {{"f", "x^2-3", IR, 0, 0},
                 {"g", "sqrt(x)", IR, 0, 0},
                 {"h", "s*x", IR, 0, 0},
                 {"p", "x+1", a_b, 3, 1}};
  const QString path = dir.filePath(QStringLiteral("refuse.cbl"));
  {
    TTraceurfx plot;
    for (const Written& w : written) {
      auto fn = std::make_unique<TFonction>();
      fn->Name = w.name;
      fn->SetFormula(w.formula);
      fn->Domain = w.domain;
      fn->A = w.a;
      fn->B = w.b;
      plot.Graphes().AddFonction(std::move(fn));
    }
    ASSERT_TRUE(plot.SaveToFile(path));
  }
  asked.clear();
  ASSERT_TRUE(f.Open(path));
  ASSERT_EQ(asked.size(), 1u);
  const QString said = asked[0].Text;
  EXPECT_EQ(asked[0].Icon, QMessageBox::Warning);
  EXPECT_FALSE(said.contains(QStringLiteral("x^2-3"))) << said.toStdString();
  for (const char* part : {"g(x) = sqrt(x) : Fonction inconnue : « sqrt ». Ici, elle s'écrit « rac ».",
                           "h(x) = s*x : Variable inconnue : « s »", "p(x) = x+1 : domaine vide"})
    EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << part << "\n" << said.toStdString();
  // All four are kept. Objects 1 to 3 either fail to evaluate at x = 2 or have the a_b domain, so
  // none is drawn; each keeps its formula text unchanged.
  ASSERT_EQ(f.MyTraceurfx->Graphes().Count(), 4);
  for (int i = 1; i < 4; ++i) {
    auto* fn = dynamic_cast<TFonction*>(f.MyTraceurfx->Graphes().Graph(i));
    ASSERT_NE(fn, nullptr);
    fn->Eval(2);
    EXPECT_TRUE(fn->Evaluator.Error || fn->Domain == a_b) << fn->Formula();
    EXPECT_EQ(fn->Formula(), written[i].formula);
  }
  // Saved back, the formulas are what the file held.
  const QString again = dir.filePath(QStringLiteral("refuse2.cbl"));
  ASSERT_TRUE(f.MyTraceurfx->SaveToFile(again));
  TTraceurfx back;
  ASSERT_TRUE(back.LoadFromFile(again));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(dynamic_cast<TFonction*>(back.Graphes().Graph(i))->Formula(), written[i].formula);
}

TEST_F(FormTest, ExamplesOpenInTheFolderNextToTheProgram) {
  auto& f = make();
  f.Exemples1->trigger();
  ASSERT_EQ(dialogFolders.size(), 1u);
  EXPECT_EQ(dialogFolders[0], TFormCourbalis::ExamplesFolder());
  EXPECT_EQ(QFileInfo(dialogFolders[0]).fileName(), QStringLiteral("Exemples"));
}

// With unsaved work, Cancel keeps the window open. Yes also keeps it, because the untitled save
// dialog answers with an empty name, which counts as cancelled. Only No closes it.
TEST_F(FormTest, CloseQueryKeepsModifiedWorkUnlessTheUserSaysNo) {
  auto& f = make();
  f.MyPage().SetModified(true);
  struct Case {
    QMessageBox::StandardButton answer;
    bool closes;
  } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Yes, false}, {QMessageBox::No, true}};
  for (const auto& c : cases) {
    // The settings file is deleted before each attempt, to show it is written again whatever the
    // answer.
    QFile::remove(settings);
    answers = {c.answer};
    EXPECT_EQ(tryClose(), c.closes) << c.answer;
    EXPECT_TRUE(QFile::exists(settings)) << "settings are written in every case";
  }
  // With nothing unsaved, closing asks nothing.
  f.MyPage().SetModified(false);
  asked.clear();
  EXPECT_TRUE(tryClose());
  EXPECT_TRUE(asked.empty());
}

} // namespace

// ---------------------------------------------------------------------------
// The object editors, reached through the window's commands
// ---------------------------------------------------------------------------

namespace {

// Runs `act` once the dialog's modal loop runs; cancels what is left open.
void whileModal(QDialog& dialog, std::function<void()> act) {
  // A zero-delay timer fires on the first pass of an event loop, which here is the dialog's modal
  // loop started by the command triggered next. After `act`, any dialog still open is rejected so
  // the test cannot hang. The dialog is the timer's context, so the call is dropped if the dialog
  // is destroyed first.
  QTimer::singleShot(0, &dialog, [&dialog, act] {
    act();
    if (dialog.isVisible()) dialog.reject();
  });
}

// Selecting all and pressing Backspace empties the field through key events, so the typing that
// follows goes through the field's own input handling.
void retype(TMyText* field, const QString& text) {
  field->edit()->selectAll();
  QTest::keyClick(field->edit(), Qt::Key_Backspace);
  QTest::keyClicks(field->edit(), text);
}

// Pixels of `colour` in the plot's drawing within `radius` of (x, y).
int pixelsNear(const TTraceurfx& plot, double x, double y, TColor colour, int radius = 2) {
  const QPoint p = plot.Plane().WorldToPixel(x, y);
  const QImage& img = plot.Drawing();
  const QRgb want = toQColor(colour).rgb();
  int n = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint q = p + QPoint(dx, dy);
      if (img.rect().contains(q) && (img.pixel(q) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
    }
  return n;
}

} // namespace

// Each editor is answered inside its modal loop through whileModal, set up before the command that
// opens it. The result is checked in the lists, the formula panel and the drawn pixels.
TEST_F(FormTest, InsertCommandsOpenTheEditorsAndThePlotFollows) {
  auto& f = make();
  f.show();
  TTraceurfx& plot = *f.MyTraceurfx;
  ASSERT_TRUE(f.InsertFonction1->isEnabled());
  ASSERT_TRUE(f.InsertDroite1->isEnabled());

  TFonctionEditeurForm& fe = f.FonctionEditeurForm();
  whileModal(fe, [&] {
    retype(fe.FonctionFormule, QStringLiteral("x^2-1"));
    fe.MyComboColor1->setSelectedColor(clRed);
    fe.FonctionWidth->setLineWidth(2);
    fe.BtnOk->click();
  });
  f.InsertFonction1->trigger();
  ASSERT_EQ(plot.Graphes().Count(), 1);
  ASSERT_EQ(f.TreeView->topLevelItemCount(), 1);
  EXPECT_EQ(f.TreeView->topLevelItem(0)->text(0), QStringLiteral("f(x)= x^2-1"));
  ASSERT_EQ(f.CheckList->count(), 1);
  EXPECT_EQ(f.CheckList->item(0)->checkState(), Qt::Checked);
  EXPECT_TRUE(f.MyPage().Modified());
  EXPECT_EQ(f.FormulaPanelText(), QStringLiteral("f(x)= x^2-1  ; x\\in IR"));
  // Points that lie on y = x²−1: 1.5²−1 = 1.25 and (−2)²−1 = 3. The point (1.5, −1) is 2.25 units
  // below the curve, so no red pixel appears within 3 pixels of it.
  EXPECT_GT(pixelsNear(plot, 1.5, 1.25, clRed), 0);
  EXPECT_GT(pixelsNear(plot, -2, 3, clRed), 0);
  EXPECT_EQ(pixelsNear(plot, 1.5, -1, clRed, 3), 0);

  TDroiteEditeurForm& de = f.DroiteEditeurForm();
  whileModal(de, [&] {
    retype(de.DroiteFormule, QStringLiteral("2x=3"));
    de.MyComboColor1->setSelectedColor(clBlue);
    // Return in the formula field accepts the line editor, just as OK does.
    QTest::keyClick(de.DroiteFormule->edit(), Qt::Key_Return);
  });
  f.InsertDroite1->trigger();
  ASSERT_EQ(plot.Graphes().Count(), 2);
  EXPECT_EQ(f.TreeView->topLevelItem(1)->text(0), QStringLiteral("(D): 2x=3"));
  EXPECT_EQ(f.CheckList->item(1)->text(), QStringLiteral("(D): 2x=3"));
  EXPECT_EQ(f.SelectedIndex(), 1);
  // 2x = 3 is the vertical line x = 1.5, so blue pixels appear at that x for any y in view.
  for (double y : {-4.0, 0.5, 4.0})
    EXPECT_GT(pixelsNear(plot, 1.5, y, clBlue, 1), 0) << y;

  // Cancelled: nothing joins.
  whileModal(fe, [&] { fe.BtnAnnuler->click(); });
  f.InsertFonction1->trigger();
  EXPECT_EQ(plot.Graphes().Count(), 2);
  EXPECT_EQ(f.TreeView->topLevelItemCount(), 2);
  EXPECT_EQ(f.CheckList->count(), 2);
}

// A double click on row 1 opens the function editor on that object, with "2" shown, and the edits
// replace that object only.
TEST_F(FormTest, DoubleClickInTheTreeEditsTheObjectUnderIt) {
  auto& f = make();
  f.show();
  addObjects({"x", "2"});
  TTraceurfx& plot = *f.MyTraceurfx;
  f.MyPage().SetModified(false);

  TFonctionEditeurForm& fe = f.FonctionEditeurForm();
  QString shown;
  whileModal(fe, [&] {
    shown = fe.FonctionFormule->MyEditText();
    retype(fe.FonctionFormule, QStringLiteral("-x/2"));
    fe.FonctionCaption->setEditText(QStringLiteral("g"));
    fe.MyComboColor1->setSelectedColor(clRed);
    fe.BtnOk->click();
  });
  QTreeWidgetItem* node = f.TreeView->topLevelItem(1);
  const QPoint at = f.TreeView->visualItemRect(node).center();
  QTest::mouseClick(f.TreeView->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(f.TreeView->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(shown, QStringLiteral("2"));
  EXPECT_EQ(node->text(0), QStringLiteral("g(x)= -x/2"));
  EXPECT_EQ(f.CheckList->item(1)->text(), QStringLiteral("g(x)= -x/2"));
  EXPECT_EQ(f.TreeView->topLevelItem(0)->text(0), QStringLiteral("f(x)= x"));
  EXPECT_EQ(f.FormulaPanelText(), QStringLiteral("g(x)= -x/2  ; x\\in IR"));
  EXPECT_TRUE(f.MyPage().Modified());
  // The new formula gives −4/2 = −2 at x = 4, so a red pixel appears there.
  EXPECT_GT(pixelsNear(plot, 4, -2, clRed), 0);

  // "Editer" on a line, cancelled: nothing changes, the document included.
  auto d = std::make_unique<TDroite>();
  d->Equation = "x-y=0";
  plot.Graphes().AddDroite(std::move(d));
  f.RebuildObjectList();
  f.MyPage().SetModified(false);
  f.SelectIndex(2);
  f.Edition1Click();
  ASSERT_TRUE(f.MenuEditer->isEnabled());
  TDroiteEditeurForm& de = f.DroiteEditeurForm();
  whileModal(de, [&] {
    EXPECT_EQ(de.DroiteFormule->MyEditText(), QStringLiteral("x-y=0"));
    retype(de.DroiteFormule, QStringLiteral("y=5"));
    QTest::keyClick(de.DroiteFormule->edit(), Qt::Key_Escape);
  });
  f.MenuEditer->trigger();
  EXPECT_EQ(f.TreeView->topLevelItem(2)->text(0), QStringLiteral("(D): x-y=0"));
  EXPECT_FALSE(f.MyPage().Modified());
}

// Ctrl+F and Ctrl+D must open the function and line editors whether the focus is in the tree or in
// one of the axes box's edits. Each opened editor is rejected by whileModal, so nothing is added.
TEST_F(FormTest, ShortcutsReachTheInsertCommands) {
  auto& f = make();
  f.show();
  TFonctionEditeurForm& fe = f.FonctionEditeurForm();
  TDroiteEditeurForm& de = f.DroiteEditeurForm();
  struct Case {
    Qt::Key key;
    QDialog* editor;
  } cases[] = {{Qt::Key_F, &fe}, {Qt::Key_D, &de}};
  for (const Case& c : cases) {
    // Without a window manager nobody gives the window back its activation
    // when a dialog closes.
    // Also while the caret is in one of the axes box's edits.
    for (QWidget* focus : {static_cast<QWidget*>(f.TreeView), static_cast<QWidget*>(f.EditXmin)}) {
      // The window is made active again by hand before each key press, so the shortcut goes to its
      // actions.
      QApplication::setActiveWindow(&f);
      focus->setFocus();
      ASSERT_EQ(QApplication::focusWidget(), focus);
      bool opened = false;
      whileModal(*c.editor, [&] { opened = true; });
      QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
      EXPECT_TRUE(opened) << c.editor->windowTitle().toStdString() << " "
                          << focus->metaObject()->className();
      // If no editor opened, the timer set by whileModal is still pending; processing events runs
      // it now, so it cannot fire inside the next case's dialog.
      if (!opened) QApplication::processEvents(); // lets the pending cancel run
    }
  }
  EXPECT_EQ(f.MyTraceurfx->Graphes().Count(), 0);
}
