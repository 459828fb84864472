// The analysis commands driven from a plot window's menus: regressions on
// designated curves, the transform into new windows, special points, and the
// value table with its statistics, columns, saving, clipboard and histograms.
#include "AnalysisCommands.h"
#include "AnalysisDialogs.h"
#include "CurveState.h"
#include "Fourier.h"
#include "GCOperUnaire.h"
#include "ModelMessages.h"
#include "PlotDialogs.h"
#include "TEchant.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Each test gets a fresh main form built on a temporary folder whose only menu file holds one top
// menu. Every dialog the analysis commands open goes to the scripted steps in `dialogs` instead of
// being shown.
class AnalysisCommandsTest : public ::testing::Test {
protected:
  // Messages from the main form, the model layer and the plot window all land in `messages`, so a
  // test can assert that a command showed none. The window under test is the one the main form
  // opens at start, and the test stops at once if there is none.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    main->show();
    ShowModelMessage = [this](const std::string& m) { messages << QString::fromStdString(m); };
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    w->showMessage = [this](const QString& m) { messages << m; };
    // The previous runner is kept so TearDown can put it back. The replacement takes one step from
    // the front of the queue per dialog; with an empty queue it answers false, so a dialog no test
    // scripted counts as refused.
    savedRunner = RunAnalysisDialog;
    RunAnalysisDialog = [this](QDialog& d) {
      if (dialogs.empty()) return false;
      auto step = dialogs.front();
      dialogs.erase(dialogs.begin());
      return step(d);
    };
    // Events queued while the form was being shown are handled before the test body runs.
    QApplication::processEvents();
  }
  // The runner, the model message hook and the global PlotState are reset so nothing one test set
  // up carries into the next, and every open window's close hook is cleared before the main form
  // is destroyed.
  void TearDown() override {
    RunAnalysisDialog = savedRunner;
    for (FrameWindow* f : main->openWindows())
      f->confirmClose = nullptr;
    main.reset();
    ShowModelMessage = nullptr;
    PlotState = PlotWindowsState{};
  }
  // A point list on its points file.
  GCCourbe* points(const std::vector<std::pair<double, double>>& xy) {
    // Each pair becomes a record whose first field is its index and whose pen is PenJoin. The file
    // is closed before the curve joins the window, and the window is redrawn after it; the pointer
    // returned is the one the window holds.
    auto c = std::make_unique<GCCourbe>('L', w->nextCurveNumber(), w->number());
    PointsFileWriter file;
    EXPECT_TRUE(file.open(c->FichierPoints));
    for (std::size_t i = 0; i < xy.size(); ++i)
      file.write(PointRecord{double(i), xy[i].first, xy[i].second, PenJoin});
    file.close();
    GCCourbe* added = w->addCurve(std::move(c));
    w->surfaceImage();
    return added;
  }
  GCCourbe* formula(const std::string& f, const std::string& from, const std::string& to,
                    const std::string& step) {
    // The label is the expression, and start, end and step are kept as the typed strings.
    auto c = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
    c->setLabels(f, "");
    c->Debut = from;
    c->Fin = to;
    c->Pas = step;
    GCCourbe* added = w->addCurve(std::move(c));
    w->surfaceImage();
    return added;
  }
  // A designation step choosing these curves (by number) in the current window.
  std::function<bool(QDialog&)> designate(std::vector<int> numbers) {
    // The step expects the curve chooser. For each wanted number, in the order given, it copies
    // every available entry whose text carries that number into the chosen list. It answers true
    // even when nothing matched, and answers false, with a test failure, when another dialog type
    // arrives.
    return [numbers](QDialog& d) {
      auto* s = dynamic_cast<Tselectcrb*>(&d);
      EXPECT_NE(s, nullptr);
      if (!s) return false;
      for (int n : numbers)
        for (int i = 0; i < s->available()->count(); ++i)
          if (CandidateNumber(s->available()->item(i)->text().toStdString()) == n)
            s->chosen()->addItem(s->available()->item(i)->text());
      return true;
    };
  }
  template <class D> std::function<bool(QDialog&)> with(std::function<bool(D&)> f) {
    // A dialog of another type fails the test and is refused; otherwise the step's own answer
    // decides whether the dialog counts as accepted.
    return [f](QDialog& d) {
      auto* t = dynamic_cast<D*>(&d);
      EXPECT_NE(t, nullptr);
      return t && f(*t);
    };
  }
  // The item of that caption anywhere under the top menu (sub-menus included).
  static QAction* find(QMenu* m, const QString& caption) {
    // The search is depth-first through sub-menus, captions are compared with their ampersands,
    // and the first match wins.
    for (QAction* a : m->actions()) {
      if (a->text() == caption) return a;
      if (a->menu())
        if (QAction* found = find(a->menu(), caption)) return found;
    }
    return nullptr;
  }
  QAction* item(const QString& menu, const QString& caption) {
    // Only the first top menu with that caption is searched, and the result is nullptr when it is
    // missing or has no menu.
    for (QAction* top : w->menuItems())
      if (top->text() == menu && top->menu()) return find(top->menu(), caption);
    return nullptr;
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages;
  // Steps for the dialogs the next command opens, consumed front first; a step may push further
  // steps while it runs.
  std::vector<std::function<bool(QDialog&)>> dialogs;
  std::function<bool(QDialog&)> savedRunner;
};

TEST_F(AnalysisCommandsTest, MenuItemsWorkAndTheRegressionButtonShows) {
  // Each of these four items must exist under its top menu and be enabled on a fresh window.
  for (const auto& [menu, caption] : {std::pair{"&Actions", "&Régressions"},
                                      {"&Actions", "Transfo. de &Fourier (TFD)"},
                                      {"&Actions", "Points &particuliers"},
                                      {"&Infos", "&Tableau de valeurs"}}) {
    QAction* a = item(QString::fromUtf8(menu), QString::fromUtf8(caption));
    ASSERT_NE(a, nullptr) << caption;
    EXPECT_TRUE(a->isEnabled()) << caption;
  }
  // "Régressions" 6/80: the eighth item of the sixth top menu.
  QMenu* actions = w->menuItems().at(5)->menu();
  EXPECT_EQ(actions->actions().at(8)->text(), QStringLiteral("&Régressions"));
  // The tool buttons are rebuilt from this window's menu items before the "Régressions" button is
  // looked up.
  main->refreshToolButtons(w->menuItems());
  QAction* button = main->toolButton(QStringLiteral("Régressions"))->defaultAction();
  EXPECT_TRUE(button->isVisible());
  ASSERT_TRUE(button->isEnabled());
  // The button opens the regression dialog of the active window.
  bool opened = false;
  // The step only records the title and then refuses the dialog, so the command ends without
  // creating any curve.
  dialogs = {with<TRegPoly>([&](TRegPoly& d) {
    opened = d.windowTitle() == QStringLiteral("Régressions Y en X (moindres carrés)");
    return false;
  })};
  // The button acts on the active window, so the first sub-window is made active before it is
  // triggered.
  main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().value(0));
  button->trigger();
  EXPECT_TRUE(opened);
  // The curve pop-up's table shows the curve under the pointer.
  GCCourbe* data = points({{0, 1}, {1, 2}});
  // A second curve is added so the pop-up has to pick the current curve rather than the only one.
  points({{5, 5}});
  QAction* table = nullptr;
  for (QAction* a : w->curvePopup()->actions())
    if (a->text() == QStringLiteral("&Tableau de valeurs")) table = a;
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isEnabled());
  // The first curve is made current as if the pointer were over it; sheet 1 of the table should
  // then hold its two points.
  PlotState.CurrentCurve = data->Numero;
  int rows = 0;
  dialogs = {with<TEchant>([&](TEchant& t) {
    rows = t.SheetRowCounts.at(1);
    return true;
  })};
  table->trigger();
  EXPECT_EQ(rows, 2);
}

TEST_F(AnalysisCommandsTest, RegressionsMakeOneCurvePerCurveAndModelInOrder) {
  // The first curve lies exactly on y = 1 + 2x and the second on y = 1 + x², so their linear and
  // quadratic fits have known coefficients.
  GCCourbe* first = points({{0, 1}, {1, 3}, {2, 5}, {3, 7}});
  GCCourbe* second = points({{-1, 2}, {0, 1}, {1, 2}, {2, 5}});
  // Model 1 is ticked from the start and model 2 is added, then both curves are designated. Four
  // new curves follow them: each curve's models in model order, first curve first.
  dialogs = {with<TRegPoly>([](TRegPoly& d) {
               EXPECT_TRUE(d.model(1)->isChecked()); // ticked at start
               d.model(2)->setChecked(true);
               return true;
             }),
             designate({first->Numero, second->Numero})};
  item(QStringLiteral("&Actions"), QStringLiteral("&Régressions"))->trigger();
  ASSERT_EQ(w->Curves.size(), 6u);
  const struct {
    GCCourbe* mother;
    int model;
    std::string formula;
  } expected[] = {
      {first, 1, "1+2*x"}, {first, 2, "1+2*x+0*x^2"}, {second, 1, ""}, {second, 2, "1+0*x+1*x^2"}};
  for (int i = 0; i < 4; ++i) {
    auto* c = dynamic_cast<GCOperUnaire*>(&w->Curves.at(2 + static_cast<std::size_t>(i)));
    ASSERT_NE(c, nullptr) << i;
    // The new curves take numbers one after another, right after the last existing curve.
    EXPECT_EQ(c->Numero, second->Numero + 1 + i);
    EXPECT_EQ(c->Type, 'U');
    EXPECT_EQ(c->Operation, 10);
    // Each regression curve refers back to its mother through the mother's Tampon value.
    EXPECT_EQ(c->Mere1, expected[i].mother->Tampon) << i;
    EXPECT_EQ(c->P, (std::array<std::string, 6>{std::to_string(expected[i].model), "1", "0", "0",
                                                "0", "0"}))
        << i;
    EXPECT_EQ(c->regression().error, RegressionOk) << i;
    // The linear fit of the parabola has no exact formula to compare, so its case holds an empty
    // string and only its error code is checked.
    if (!expected[i].formula.empty()) {
      EXPECT_EQ(c->Libelle2, expected[i].formula) << i;
    }
  }
  auto* c = static_cast<GCOperUnaire*>(&w->Curves.at(2));
  // "0 3 1" matches the first curve's abscissas, which run from 0 to 3 in steps of 1.
  EXPECT_EQ(c->Debut + " " + c->Fin + " " + c->Pas, "0 3 1");
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(AnalysisCommandsTest, RegressionSettingsAndCancelling) {
  // At x = 0..5 these ordinates are exactly 1 + sin(πx/2).
  GCCourbe* wave = points({{0, 1}, {1, 2}, {2, 1}, {3, 0}, {4, 1}, {5, 2}});
  // Cancelling the designation creates nothing.
  dialogs = {with<TRegPoly>([](TRegPoly&) { return true; }), [](QDialog&) { return false; }};
  // The second step refuses the curve chooser, which cancels the whole command even though the
  // models were accepted.
  RunRegressions(w);
  EXPECT_EQ(w->Curves.size(), 1u);
  // The models are ticked in the order 6, 14, 17, 3, yet the curves come out in model order 3, 6,
  // 14, 17. Each curve carries its model's setting in P[1]: "0" for model 3 with no constant term,
  // then the pulsation, the bound and the pole.
  dialogs = {with<TRegPoly>([](TRegPoly& d) {
               d.model(1)->setChecked(false);
               d.model(6)->setChecked(true);
               d.pulsation()->setText("pi/2");
               d.model(14)->setChecked(true);
               d.bound()->setText("3");
               d.model(17)->setChecked(true);
               d.pole()->setText("-1");
               d.model(3)->setChecked(true);
               d.noConstant()->setChecked(true);
               return true;
             }),
             designate({wave->Numero})};
  RunRegressions(w);
  ASSERT_EQ(w->Curves.size(), 5u);
  const std::string p2[] = {"0", "pi/2", "3", "-1"};
  const std::string p1[] = {"3", "6", "14", "17"};
  for (int i = 0; i < 4; ++i) {
    auto* c = static_cast<GCOperUnaire*>(&w->Curves.at(1 + static_cast<std::size_t>(i)));
    EXPECT_EQ(c->P[0], p1[i]);
    EXPECT_EQ(c->P[1], p2[i]);
  }
  // The order-1 trigonometric fit of this wave with w = pi/2 is exact.
  auto* trig = static_cast<GCOperUnaire*>(&w->Curves.at(2));
  // With w = π/2 the fit reproduces 1 + sin(πx/2), so coefficients 0 and 2 are 1 to rounding.
  ASSERT_EQ(trig->regression().error, RegressionOk);
  EXPECT_NEAR(trig->regression().coefficients[0], 1, 1e-9);
  EXPECT_NEAR(trig->regression().coefficients[2], 1, 1e-9);
}

TEST_F(AnalysisCommandsTest, TransformOpensOneWindowPerPart) {
  // A single cosine at 2 Hz, sampled every 0.01 from -5 to 5.
  GCCourbe* tone = formula("COS(2*PI*2*X)", "-5", "5", "0.01");
  // The first candidate offered is always taken.
  CurveState.ChooseCandidate = [](const std::vector<std::string>&) { return 0; };
  const int counter = FourierTransformCounter;
  const int windowsBefore = static_cast<int>(main->openWindows().size());
  // Fe = 25.6 Hz is 256 samples over the 10-unit span, and df = 0.1 Hz is one over that span.
  // Changing the count to 128 and back to 256 recomputes both labels, which are then written with
  // five decimals.
  dialogs = {with<TcoefEchn>([](TcoefEchn& d) {
    EXPECT_EQ(d.feLabel()->text(), QStringLiteral("Fe = 25.6 Hz"));
    EXPECT_EQ(d.dfLabel()->text(), QStringLiteral("df = 0.1 Hz"));
    d.count()->setCurrentText("128");
    d.count()->setCurrentText("256");
    EXPECT_EQ(d.feLabel()->text(), QStringLiteral("Fe =   25.60000 Hz"));
    EXPECT_EQ(d.dfLabel()->text(), QStringLiteral("df =   0.10000 Hz"));
    // Parts 2 to 4 are ticked along with part 1, so four windows open in the order amplitude,
    // phase, real part, imaginary part.
    for (int p = 2; p <= 4; ++p)
      d.part(p)->setChecked(true);
    return true;
  })};
  item(QStringLiteral("&Actions"), QStringLiteral("Transfo. de &Fourier (TFD)"))->trigger();
  // The counter grows by one per transform, not by one per window.
  EXPECT_EQ(FourierTransformCounter, counter + 1);
  const auto windows = main->openWindows();
  ASSERT_EQ(static_cast<int>(windows.size()), windowsBefore + 4);
  const char* descriptions[] = {"Amplitude (module)", "Phase (argument)", "Partie réelle",
                                "Partie imaginaire"};
  for (int i = 0; i < 4; ++i) {
    auto* f = qobject_cast<TForm1*>(windows[windowsBefore + i]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QString::number(f->number()) + QStringLiteral(" : TFD - ") +
                                    QString::fromUtf8(descriptions[i]));
    ASSERT_EQ(f->Curves.size(), 1u);
    auto* c = dynamic_cast<GCOperUnaire*>(&f->Curves.at(0));
    ASSERT_NE(c, nullptr);
    // P[5] records which part, from 1 to 4, each window shows.
    EXPECT_EQ(c->P[5], std::to_string(i + 1));
    EXPECT_EQ(c->Mere1, tone->Tampon);
    // Each frame spans -Fe/2 to Fe/2, that is -12.8 to 12.8, graduated every df.
    EXPECT_EQ(f->Frame().GrH.Xinf, -12.8);
    EXPECT_EQ(f->Frame().GrH.Xsup, 12.8);
    EXPECT_EQ(f->Frame().GrH.Pas2, "0.1");
    f->surfaceImage();
    EXPECT_EQ(c->Points.size(), 256u);
  }
  auto* amplitude = static_cast<TForm1*>(windows[windowsBefore]);
  // After "Ajuste les ordonnées" the peaks of 0.5 are in view.
  EXPECT_GE(amplitude->Frame().GrV.Xsup, 0.5);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  // The hook is cleared here because TearDown does not reset CurveState.
  CurveState.ChooseCandidate = nullptr;
}

TEST_F(AnalysisCommandsTest, TransformDialogChecksKeepItOpen) {
  // Each case leaves one field wrong, or no part ticked, and names the one message it must
  // produce.
  const struct {
    const char *start, *end;
    bool part;
    const char* message;
  } cases[] = {
      {"x*", "5", true, "Valeur Xdébut=x* incorrecte."},
      {"-5", "(", true, "Valeur Xfin=( incorrecte."},
      {"5", "-5", true, "Début > Fin"},
      {"-5", "5", false, "Choisir au moins une courbe à visualiser !"},
  };
  for (const auto& k : cases) {
    TcoefEchn d;
    d.start()->setText(k.start);
    d.end()->setText(k.end);
    d.part(1)->setChecked(k.part);
    messages.clear();
    // Accepting with a bad field shows the message and leaves the dialog without the Accepted
    // result.
    d.accept();
    EXPECT_NE(d.result(), QDialog::Accepted) << k.message;
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(k.message)});
  }
}

TEST_F(AnalysisCommandsTest, SpecialPointsOfDesignatedCurves) {
  // Points at x = -2, -1.5, ..., 2 on y = x² - 1.
  GCCourbe* parabola = formula("X^2-1", "-2", "2", "0.5");
  // Here the curves are designated before the special-point dialog opens, the reverse of the
  // regression order.
  dialogs = {designate({parabola->Numero}), with<TPPtip>([](TPPtip& d) {
               // The rank field is hidden until type 3 is chosen.
               EXPECT_FALSE(d.rank()->isVisibleTo(&d));
               d.type(3)->setChecked(true);
               EXPECT_TRUE(d.rank()->isVisibleTo(&d));
               d.rank()->setText("2");
               return true;
             })};
  item(QStringLiteral("&Actions"), QStringLiteral("Points &particuliers"))->trigger();
  ASSERT_EQ(w->Curves.size(), 2u);
  auto* c = static_cast<GCOperUnaire*>(&w->Curves.at(1));
  EXPECT_EQ(c->Nom, "Point d'ordonn\xC3\xA9"
                    "e de rang N sur " +
                        parabola->Nom);
  EXPECT_EQ(c->Libelle2, "N = 2");
  EXPECT_EQ(c->Operation, 42);
  w->surfaceImage();
  ASSERT_EQ(c->Points.size(), 1u);
  // The point of rank 2 is the second sample, x = -1.5, where y = 2.25 - 1 = 1.25.
  EXPECT_DOUBLE_EQ(c->Points[0].x, -1.5);
  EXPECT_DOUBLE_EQ(c->Points[0].y, 1.25);
}

TEST_F(AnalysisCommandsTest, ValueTableStatisticsColumnsAndClipboard) {
  // Hand figures for these points: mean x is 2.5 and mean y is 4. The covariance over n is 7/4 =
  // 1.75 and the variance of x is 1.25, so the slope is 1.4 and the intercept 4 - 1.4 × 2.5 = 0.5.
  // The predictions 1.9, 3.3, 4.7, 6.1 leave residuals 0.1, -0.3, 0.3, -0.1.
  GCCourbe* data = points({{1, 2}, {2, 3}, {3, 5}, {4, 6}});
  bool ran = false;
  dialogs = {
      designate({data->Numero}), with<TEchant>([&](TEchant& t) {
        ran = true;
        TF1Book* b = t.book();
        EXPECT_EQ(b->sheetCount(), 1);
        EXPECT_EQ(b->tabText(0), QString::fromStdString(data->Nom + ":" + data->description1()));
        EXPECT_EQ(b->columnHeading(1, 1), QStringLiteral(" Abscisses "));
        EXPECT_EQ(b->columnHeading(1, 2), QStringLiteral(" Ordonnées "));
        EXPECT_EQ(t.SheetRowCounts[1], 4);
        EXPECT_EQ(b->sheet(1)->rowCount(), 9);
        EXPECT_EQ(b->cellText(1, 3, 2), QStringLiteral("5"));
        // Statistics against hand-computed figures.
        dialogs.push_back(with<TInfoStat>([](TInfoStat& s) {
          EXPECT_EQ(s.field(QStringLiteral("Moyenne"), 0), QStringLiteral("2.5"));
          EXPECT_EQ(s.field(QStringLiteral("Moyenne"), 1), QStringLiteral("4"));
          EXPECT_EQ(s.field(QStringLiteral("Médiane"), 1), QStringLiteral("4"));
          EXPECT_EQ(s.field(QStringLiteral("Covariance Cov(X,Y) = ")), QStringLiteral("1.75"));
          EXPECT_EQ(s.field(QStringLiteral("Ajustement affine : ")),
                    QStringLiteral("Y= 1.4X+ 0.5"));
          // The squared residuals sum to 0.2 and are divided by n - 2 = 2, which gives sqrt(0.1).
          EXPECT_EQ(s.field(QStringLiteral("Ecart type des résidus = ")),
                    QStringLiteral("0.31623")); // sqrt(0.1)
          return true;
        }));
        // The statistics step was pushed while this step ran. The runner had already taken this
        // step off the front, so the statistics dialog gets the pushed step.
        t.showStatistics();
        // Predictions in column 3, residuals in a selected column 4.
        t.fillColumn(SheetColumn::Predictions);
        EXPECT_EQ(b->columnHeading(1, 3), QStringLiteral(" Prévisions "));
        // Row 2 holds x = 2, so its prediction is 1.4 × 2 + 0.5 = 3.3.
        EXPECT_EQ(b->formula(1, 2, 3), QStringLiteral("(1.4)*A2+(0.5)"));
        double v = 0;
        EXPECT_TRUE(b->number(1, 2, 3, v));
        EXPECT_NEAR(v, 3.3, 1e-12);
        // Column 4 (index 3) is selected, so the residuals go into it.
        b->sheet(1)->setRangeSelected(QTableWidgetSelectionRange(0, 3, 0, 3), true);
        t.fillColumn(SheetColumn::Residuals);
        EXPECT_EQ(b->columnHeading(1, 4), QStringLiteral(" Résidus "));
        EXPECT_TRUE(b->number(1, 2, 4, v));
        // Row 2 has y = 3, so its residual is 3 - 3.3.
        EXPECT_NEAR(v, -0.3, 1e-12);
        // A typed French formula.
        b->cellEdited(1, 6, 2, QStringLiteral("=moyenne(B1:B4)"));
        // The French function name is stored under its English name, and the mean of the ordinates
        // 2, 3, 5, 6 is 4.
        EXPECT_EQ(b->formula(1, 6, 2), QStringLiteral("average(B1:B4)"));
        EXPECT_TRUE(b->number(1, 6, 2, v));
        EXPECT_DOUBLE_EQ(v, 4);
        // Copy: the selection as tab-separated text.
        b->sheet(1)->clearSelection();
        // Rows 1-2 by columns 1-2 are copied one line per row, cells separated by tabs, each line
        // ending in a newline.
        b->sheet(1)->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
        b->copy();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\t2\n2\t3\n"));
        // Save: the first and last column of the block.
        const QString path = QDir(QDir::tempPath()).filePath("rv_table_test.dat");
        // The saved file is read back under a .txt name although the given path ends in .dat. Each
        // value is followed by a semicolon and each row ends in CR LF.
        EXPECT_TRUE(t.saveSelection(path));
        QFile saved(QDir(QDir::tempPath()).filePath("rv_table_test.txt"));
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray("1;2;\r\n2;3;\r\n"));
        saved.remove();
        return true;
      })};
  item(QStringLiteral("&Infos"), QStringLiteral("&Tableau de valeurs"))->trigger();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(AnalysisCommandsTest, ValueTableEdgeCases) {
  // Three points exactly on a line, so every residual is 0, and a second curve with only two
  // points.
  GCCourbe* line = points({{0, 1}, {1, 3}, {2, 5}});
  GCCourbe* two = points({{0, 1}, {1, 3}});
  // The table is built directly, with one records list per curve; each record is index, x, y.
  TEchant t(w, {line, two}, {{{0, 0, 1}, {1, 1, 3}, {2, 2, 5}}, {{0, 0, 1}, {1, 1, 3}}}, false);
  TF1Book* b = t.book();
  // For an exact line the residuals' spread is 0, so each of the three rows shows the division
  // error.
  t.fillColumn(SheetColumn::Standardised);
  for (int r = 1; r <= 3; ++r)
    EXPECT_EQ(b->cellText(1, r, 3), QStringLiteral("Erreur (div. par 0)")) << r;
  b->setCurrentSheet(2);
  // With two points n - 2 is 0, so the residual spread is unknown and the statistics show "n.c.".
  EXPECT_FALSE(t.statistics().residualKnown);
  TInfoStat stat(t.statistics());
  EXPECT_EQ(stat.field(QStringLiteral("Ecart type des résidus = ")), QStringLiteral("n.c."));
  // A formula that refers to itself fails instead of looping.
  b->cellEdited(2, 4, 1, QStringLiteral("=A4+1"));
  // A formula that reads its own cell shows "#Erreur".
  EXPECT_EQ(b->cellText(2, 4, 1), QStringLiteral("#Erreur"));
  // A long chain of formulas, each reading the next row, computes in one pass.
  b->setNumber(2, 300, 5, 0);
  // Row 300 holds 0 and each row above reads the one below plus 1, so row 1 ends at 299. Rows are
  // written bottom-up, so each formula refers to a cell already set.
  for (int r = 299; r >= 1; --r) b->setFormula(2, r, 5, QStringLiteral("E%1+1").arg(r + 1), false);
  b->recalculate(2);
  double chained = 0;
  ASSERT_TRUE(b->number(2, 1, 5, chained));
  EXPECT_EQ(chained, 299);
  // Polar frames show rho and theta.
  TEchant polar(w, {line}, {{{0, 0, 2}, {1, -1, 0}}}, true);
  // The records (0, 2) and (-1, 0) lie at 90 and 180 degrees.
  EXPECT_EQ(polar.book()->columnHeading(1, 1), QStringLiteral(" Rho "));
  EXPECT_EQ(polar.book()->cellText(1, 1, 2), QStringLiteral("90"));
  EXPECT_EQ(polar.book()->cellText(1, 2, 2), QStringLiteral("180"));
  // A missing points file stops the table with a message.
  GCCourbe* gone = points({{0, 1}});
  QFile::remove(QString::fromStdString(gone->FichierPoints));
  // Both the file and the points in memory are gone, so the table has nothing to read and stops
  // after one message.
  gone->Points.clear();
  EXPECT_FALSE(ShowValueTableOf(w, {gone}));
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(AnalysisCommandsTest, HistogramFromTheTableOpensAWindow) {
  // Six abscissas fall into unit classes from 0 to 4 as 0.5 | 1.5, 1.7 | 2.2 | 3.9, 4.
  GCCourbe* data = points({{0.5, 1}, {1.5, 1}, {1.7, 1}, {2.2, 1}, {3.9, 1}, {4, 1}});
  TEchant t(w, {data},
            {{{0, 0.5, 1}, {1, 1.5, 1}, {2, 1.7, 1}, {3, 2.2, 1}, {4, 3.9, 1}, {5, 4, 1}}}, false);
  const auto before = main->openWindows().size();
  // The dialog opens with 0 to 10 and no limits file, and the end is set to 4.
  dialogs = {with<TSaisHist>([](TSaisHist& d) {
    EXPECT_EQ(d.start()->text(), QStringLiteral("0"));
    EXPECT_EQ(d.end()->text(), QStringLiteral("10"));
    EXPECT_FALSE(d.fileGroup()->isVisibleTo(&d));
    d.end()->setText("4");
    d.accept();
    return true;
  })};
  t.histogram();
  ASSERT_EQ(main->openWindows().size(), before + 1);
  auto* h = qobject_cast<TForm1*>(main->openWindows().last());
  EXPECT_EQ(h->windowTitle(),
            QString::number(h->number()) + QStringLiteral(" : Histogramme des densités"));
  // The frame leaves one unit on either side of 0 to 4.
  EXPECT_EQ(h->Frame().GrH.Xinf, -1);
  EXPECT_EQ(h->Frame().GrH.Xsup, 5);
  ASSERT_EQ(h->Curves.size(), 1u);
  h->surfaceImage();
  const auto& pts = h->Curves.at(0).Points;
  // There are four bars of four points each, and bar k's height is at point 4k + 1. With classes
  // of width 1 each density equals its count, and 4 falls in the last class.
  ASSERT_EQ(pts.size(), 16u);
  const double heights[] = {1, 2, 1, 2};
  for (int k = 0; k < 4; ++k)
    EXPECT_DOUBLE_EQ(pts[4 * static_cast<std::size_t>(k) + 1].y, heights[k]);
  EXPECT_EQ(TEchant::Histogram.end, "4"); // kept for the next histogram

  // Unequal classes read their limits from the file the dialog writes.
  dialogs = {with<TSaisHist>([this](TSaisHist& d) {
    // Choosing unequal classes swaps the start and end fields for the limits-file group.
    d.classes()->setCurrentIndex(1);
    EXPECT_TRUE(d.fileGroup()->isVisibleTo(&d));
    EXPECT_FALSE(d.start()->isVisibleTo(&d));
    d.setFolder(dir.path());
    d.fileName()->setText("bornes.txt");
    // The limits 0, 2, 4 give two classes of width 2, each holding three values, so both heights
    // are 3/2.
    d.limits()->setPlainText("0\n2\n4\n");
    d.accept();
    return true;
  })};
  t.histogram();
  // The stored width reads "0" for unequal classes, and the limits file is kept with its full
  // path.
  EXPECT_EQ(TEchant::Histogram.width, "0");
  EXPECT_EQ(TEchant::Histogram.start, "0");
  EXPECT_EQ(TEchant::Histogram.end, "4");
  EXPECT_EQ(QString::fromStdString(TEchant::Histogram.limitsFile), dir.filePath("bornes.txt"));
  auto* u = qobject_cast<TForm1*>(main->openWindows().last());
  u->surfaceImage();
  const auto& bars = u->Curves.at(0).Points;
  ASSERT_EQ(bars.size(), 8u);
  EXPECT_DOUBLE_EQ(bars[1].y, 3.0 / 2); // 0.5, 1.5, 1.7 over a width of 2
  EXPECT_DOUBLE_EQ(bars[5].y, 3.0 / 2); // 2.2, 3.9, 4
  // The settings are static and outlive the test, so they are reset here.
  TEchant::Histogram = HistogramSettings{};
}

} // namespace
