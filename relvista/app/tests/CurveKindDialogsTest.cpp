// The definition dialogs of the computed and point-defined kinds driven as a
// user drives them: each kind created from its menu command and drawn, the
// checks with their messages, templates and families, the phase portrait of a
// system, cancel taking the counter back, changing a curve through the dialog
// of its kind, and the curves saved and reopened from a window file.
#include "CurveDefinition.h"
#include "CurveState.h"
#include "Formula.h"
#include "GCL.h"
#include "NumericalCalculus.h"
#include "RvcCommands.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TSaisieI.h"
#include "TSaisieL.h"
#include "TsaisieY.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Fixture that builds a main form in a temporary directory and catches every message in
// `messages`. It also replaces RunCurveDialog with a hook, so a curve dialog is never shown: the
// hook fills whichever dialog opens through the fill function for its class and closes it
// according to `accept`. Each test sets the fill functions and `accept` before calling
// DefineCurve, EditCurve or DuplicateCurve. TearDown puts back the real modal run.
class CurveKindDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The Menus folder and its one-line menu file must exist before the main form is constructed
    // with this directory as its root.
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    // Messages are appended to the list rather than shown, so a test can compare the first one
    // with an exact text.
    main->showMessage = [this](const QString& m) { messages << m; };
    main->show();
    // The main form opens with one window. Every test works on that window.
    w = window(0);
    ASSERT_NE(w, nullptr);
    w->showMessage = [this](const QString& m) { messages << m; };
    // Lets the shown window finish its pending events before any command is triggered.
    QApplication::processEvents();
    // Family tables are program-wide. A fresh set keeps the numbering and members of an earlier
    // test from reaching this one.
    Families = FamilyTables();
    // Records the dialog's class name in `seen`, which the tests compare with the dialog expected
    // for a kind. The hook wires the dialog's messages to the list before filling, so a message
    // raised while filling or on closing is caught.
    RunCurveDialog = [this](QDialog& d) {
      seen = d.metaObject()->className();
      auto tell = [this](const QString& m) { messages << m; };
      // The comma joins the hook assignment and the fill into one statement. The casts are tried
      // in order, and a dialog of any other class is closed unfilled.
      if (auto* y = qobject_cast<TsaisieY*>(&d)) y->showMessage = tell, fillY(*y);
      else if (auto* l = qobject_cast<TSaisieL*>(&d)) l->showMessage = tell, fillL(*l);
      else if (auto* i = qobject_cast<TSaisieI*>(&d)) i->showMessage = tell, fillI(*i);
      else if (auto* a = qobject_cast<Tparaauto*>(&d)) a->showMessage = tell, fillAuto(*a);
      else if (auto* m = qobject_cast<Tparamanu*>(&d)) m->showMessage = tell, fillManual(*m);
      // done replaces exec, so no modal loop runs. The caller gets whatever result the dialog
      // holds after its own done has run, so a failed check shows up as a rejection with a
      // message.
      d.done(accept ? QDialog::Accepted : QDialog::Rejected);
      return d.result();
    };
  }
  // Restores the real modal run for the tests that follow in the same process.
  void TearDown() override {
    RunCurveDialog = [](QDialog& d) { return d.exec(); };
    // Clearing each window's close confirmation lets the main form be destroyed without anything
    // stopping a window from closing.
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    // PlotState and RootSearch are program-wide, and DichotomySettingsAreProgramWide changes
    // RootSearch. Resetting both keeps the tests independent of their order.
    PlotState = PlotWindowsState{};
    RootSearch = RootSearchSettings{};
  }
  // Returns null when index i is out of range or the window is not a TForm1.
  TForm1* window(int i) { return qobject_cast<TForm1*>(main->openWindows().value(i)); }
  // Precondition: the window has at least one curve, since at() is called with size - 1.
  GCCourbe& last() { return w->Curves.at(w->Curves.size() - 1); }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages;
  QString seen; // class of the last dialog run
  bool accept = true;
  std::function<void(TsaisieY&)> fillY = [](TsaisieY&) {};
  // The default point-list fill gives a valid file name and four points. Several cases copy it
  // before fillL is overwritten.
  std::function<void(TSaisieL&)> fillL = [](TSaisieL& d) {
    d.fileName()->setText("pts");
    d.points()->setPlainText("0;0\n1;2\n2;0\n3;1\n");
  };
  std::function<void(TSaisieI&)> fillI = [](TSaisieI&) {};
  std::function<void(Tparaauto&)> fillAuto = [](Tparaauto&) {};
  std::function<void(Tparamanu&)> fillManual = [](Tparamanu&) {};
};

// Each menu command opens the dialog class expected for its kind. It adds exactly one curve with
// the right type and subtype, and that curve draws without a message. Curves pile up in the same
// window from case to case.
TEST_F(CurveKindDialogsTest, EachKindIsCreatedFromItsMenuCommandAndDraws) {
  struct Case {
    const char* command;
    char kind;
    int subType;
    const char* dialog;
    std::function<void(TsaisieY&)> y;
    std::function<void(TSaisieL&)> l;
    std::function<void(TSaisieI&)> i;
    std::function<void(GCCourbe&)> expect;
  };
  // noY and noI stand in for cases that never open that dialog. fillI is assigned from c.i without
  // a fallback, so every case must give one.
  const auto noY = [](TsaisieY&) {};
  const auto noI = [](TSaisieI&) {};
  // defaultL is a copy taken before the loop reassigns fillL. The lambdas that capture it by
  // reference therefore still call the original four-point fill.
  const auto defaultL = fillL;
  const std::vector<Case> cases = {
      {"&B : Courbe de Bézier", 'B', 0, "TSaisieL", noY,
       [&](TSaisieL& d) { defaultL(d), d.setting2()->setText("0.25"); },
       noI, [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCC&>(c).Reglage2, "0.25"); }},
      {"&C : Chronique", 'C', 0, "TSaisieL", noY,
       [](TSaisieL& d) {
         // Three ordinates. setting1 is the first abscissa and setting2 the step, the same fields
         // the checks test names "1ère abscisse" and "Pas".
         d.fileName()->setText("mesures.dta");
         d.points()->setPlainText("3\n5\n4\n");
         d.setting1()->setText("1");
         d.setting2()->setText("0.5");
       },
       noI,
       [](GCCourbe& c) {
         EXPECT_EQ(dynamic_cast<GCC&>(c).Reglage1, "1");
         ASSERT_EQ(c.Points.size(), 3u);
         // Point 2 lies at the first abscissa plus two steps: 1 + 2 × 0.5 = 2, with the third
         // value 4 as its ordinate.
         EXPECT_DOUBLE_EQ(c.Points[2].x, 2.0);
         EXPECT_DOUBLE_EQ(c.Points[2].y, 4.0);
       }},
      {"&D : Dérivée", 'D', 0, "TsaisieY",
       [](TsaisieY& d) { d.label1()->setText("X^3"), d.order()->setValue(2); }, {}, noI,
       [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCDG&>(c).Ordre, 2); }},
      {"&E : Equation diff. d'ordre n", 'E', 0, "TsaisieY",
       [](TsaisieY& d) {
         // Integrated from its starting point: no imposed or random abscissae.
         EXPECT_FALSE(d.imposed()->isVisibleTo(&d));
         EXPECT_FALSE(d.random()->isVisibleTo(&d));
         EXPECT_TRUE(d.conditionsButton()->isVisibleTo(&d));
         // Label "-Y" of order 2 is the equation y'' = -y.
         d.label1()->setText("-Y");
         d.order()->setValue(2);
         // Condition 0 is the starting abscissa, 1 is Yo and 2 is Y'o. The last matches the "Y'o"
         // message in the checks test.
         d.conditions()[0] = "0", d.conditions()[1] = "0", d.conditions()[2] = "1";
       },
       {}, noI,
       [](GCCourbe& c) {
         auto& e = dynamic_cast<GCE&>(c);
         EXPECT_EQ(e.Ordre, 2);
         EXPECT_EQ(e.Conditions[2], "1");
         // y'' = -y, y(0) = 0, y'(0) = 1: the sine.
         for (const PointRecord& p : c.Points)
           if (p.pen != 3) {
             EXPECT_NEAR(p.y, std::sin(p.x), 1e-3) << p.x;
           }
       }},
      {"&Droite  Ax+By+C=0", 'I', 1, "TSaisieI", noY, {},
       [](TSaisieI& d) {
         // Coefficients A, B, C = 1, -1, 1 give the line x - y + 1 = 0.
         d.coefficient(0)->setText("1");
         d.coefficient(1)->setText("-1");
         d.coefficient(2)->setText("1");
       },
       [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCI&>(c).Coefficients[1], "-1"); }},
      {"&Conique", 'I', 2, "TSaisieI", noY, {},
       [](TSaisieI& d) {
         // Six coefficients. Index 5 is set to "-4" and is the one checked afterwards.
         for (int k = 0; k < 6; ++k) d.coefficient(k)->setText(QString::fromLatin1(k == 0 ? "1" : k == 2 ? "4" : k == 5 ? "-4" : "0"));
       },
       [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCI&>(c).Coefficients[5], "-4"); }},
      {"&Autres", 'I', 0, "TSaisieI", noY, {}, [](TSaisieI& d) { d.label1()->setText("X^2+Y^2-4"); },
       [](GCCourbe& c) { EXPECT_EQ(c.Libelle1, "X^2+Y^2-4"); }},
      {"&J : Intégrale", 'J', 0, "TsaisieY",
       [](TsaisieY& d) {
         // Unlike the differential equation, the integral shows the imposed abscissae and the
         // lower bound and hides the order.
         EXPECT_TRUE(d.imposed()->isVisibleTo(&d));
         EXPECT_TRUE(d.lowerBound()->isVisibleTo(&d));
         EXPECT_FALSE(d.order()->isVisibleTo(&d));
         d.label1()->setText("Y");
         d.lowerBound()->setText("0");
         d.upperBound()->setText("2");
       },
       {}, noI,
       [](GCCourbe& c) {
         // Texte2 holds the upper bound typed into the dialog.
         EXPECT_EQ(dynamic_cast<GCRS&>(c).Texte2, "2");
         ASSERT_FALSE(c.Points.empty());
         EXPECT_NEAR(c.Points.back().y, 2 * c.Points.back().x, 1e-6);
       }},
      {"&L : Liste (nuage) de points", 'L', 0, "TSaisieL", noY, defaultL, noI,
       [](GCCourbe& c) { EXPECT_EQ(c.Points.size(), 4u); }},
      {"&R : Périodique", 'R', 0, "TsaisieY",
       [](TsaisieY& d) { d.label1()->setText("X"), d.lowerBound()->setText("0"), d.upperBound()->setText("1"); }, {},
       noI, [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCRS&>(c).Texte1, "0"); }},
      {"&S : Série de fonctions", 'S', 0, "TsaisieY",
       [](TsaisieY& d) { d.label1()->setText("SIN(N*X)/N"), d.lowerBound()->setText("1"), d.upperBound()->setText("10"); },
       {}, noI, [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCRS&>(c).Texte2, "10"); }},
      {"&W : Courbe B-Spline", 'W', 0, "TSaisieL", noY, [&](TSaisieL& d) { defaultL(d), d.setting2()->setText("0.1"); },
       noI, [](GCCourbe& c) { EXPECT_FALSE(c.Points.empty()); }},
  };
  // Each case sets the fill functions before its command is triggered, because the command runs
  // the dialog through the fixture's hook.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fillY = c.y ? c.y : noY;
    // An empty point-list fill falls back to a no-op. Otherwise a non-point kind could never open
    // the default four-point fill.
    fillL = c.l ? c.l : [](TSaisieL&) {};
    fillI = c.i;
    messages.clear();
    // The count taken before the command lets the test check that exactly one curve is added,
    // whatever earlier cases left.
    const std::size_t before = w->Curves.size();
    // The command text is taken as UTF-8 because of its accented letters. The lookup returns null
    // when no action has that text.
    QAction* a = w->action(QString::fromUtf8(c.command));
    ASSERT_NE(a, nullptr);
    // A disabled action would not run its command when triggered, so it is asserted enabled first.
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    EXPECT_EQ(seen, QString::fromLatin1(c.dialog));
    ASSERT_EQ(w->Curves.size(), before + 1);
    GCCourbe& made = last();
    EXPECT_EQ(made.Type, c.kind);
    EXPECT_EQ(made.SousType, c.subType);
    // Draws the window. A kind that cannot compute its points is expected to report it through a
    // message, which must not appear.
    w->surfaceImage();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    c.expect(made);
  }
}

// Each check keeps the dialog open with its message; nothing is added and the
// counter comes back.
TEST_F(CurveKindDialogsTest, ChecksKeepTheDialogOpenWithTheirMessage) {
  // Defines curve f first, so the duplicate-name case has a name to clash with. Every case below
  // then expects the window to still hold just this one curve.
  fillY = [](TsaisieY& d) { d.label1()->setText("X"), d.name()->setText("f"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  struct Case {
    char kind;
    int subType;
    std::function<void(TsaisieY&)> y;
    std::function<void(TSaisieL&)> l;
    std::function<void(TSaisieI&)> i;
    QString message;
  };
  const auto okL = fillL;
  // Each case fills one dialog so that one check fails. The expected text is the first message
  // only.
  const std::vector<Case> cases = {
      {'E', 0, [](TsaisieY& d) { d.label1()->setText("Y''+"); }, {}, {}, "Erreur de syntaxe dans le libellé n°1"},
      {'H', 0, [](TsaisieY& d) { d.label1()->setText("-Y"), d.label2()->setText("X*"); }, {}, {},
       "Erreur de syntaxe dans le libellé n°2"},
      {'D', 0, [](TsaisieY& d) { d.label1()->setText("X"), d.start()->setText("3"), d.end()->setText("1"); }, {}, {},
       "Attention : Début > Fin !"},
      {'D', 0, [](TsaisieY& d) { d.label1()->setText("X"), d.name()->setText("sin"); }, {}, {},
       "sin: Nom interdit ! Réservé aux fonctions prédéfinies."},
      {'R', 0, [](TsaisieY& d) { d.label1()->setText("X"), d.name()->setText("f"); }, {}, {},
       "Il y a déjà une courbe appelée f"},
      {'J', 0, [](TsaisieY& d) { d.label1()->setText("Y"), d.lowerBound()->setText("1+"); }, {}, {},
       "Erreur de syntaxe dans Borne inférieure"},
      {'S', 0, [](TsaisieY& d) { d.label1()->setText("X/N"), d.upperBound()->setText("(2"); }, {}, {},
       "Erreur de syntaxe dans Borne supérieure"},
      {'E', 0,
       [](TsaisieY& d) {
         d.label1()->setText("-Y");
         d.order()->setValue(2);
         d.conditions()[2] = "1/";
       },
       {}, {}, "Erreur de syntaxe dans la condition initiale Y'o = 1/"},
      {'L', 0, {}, [](TSaisieL& d) { d.points()->setPlainText("1;2\n"); }, {},
       "Vous n'avez pas donné de nom au fichier !"},
      {'L', 0, {}, [](TSaisieL& d) { d.fileName()->setText("1pts"), d.points()->setPlainText("1;2\n"); }, {},
       "Nom de fichier incorrect !"},
      {'L', 0, {}, [](TSaisieL& d) { d.fileName()->setText("../pts"), d.points()->setPlainText("1;2\n"); }, {},
       "Nom de fichier incorrect !"},
      {'L', 0, {}, [](TSaisieL& d) { d.fileName()->setText("pts"); }, {}, "Attention! Fichier vide."},
      {'C', 0, {}, [&](TSaisieL& d) { okL(d), d.setting2()->setText("0.1+"); }, {}, "Erreur de syntaxe dans Pas :"},
      {'C', 0, {}, [&](TSaisieL& d) { okL(d), d.setting1()->setText("ab("); }, {},
       "Erreur de syntaxe dans 1ère abscisse :"},
      {'B', 0, {}, [&](TSaisieL& d) { okL(d), d.setting2()->setText("1"); }, {},
       "Pas=1:le pas doit vérifier 0 < p < 1"},
      {'W', 0, {}, [&](TSaisieL& d) { okL(d), d.setting2()->setText("-0.1"); }, {},
       "Pas=-0.1:le pas de calcul doit être >0"},
      {'B', 0, {}, [&](TSaisieL& d) { okL(d), d.name()->setText("COS"); }, {},
       "COS: Nom interdit ! Réservé aux fonctions prédéfinies."},
      {'I', 0, {}, {}, [](TSaisieI& d) { d.label1()->setText("X^2+"); }, "Erreur de syntaxe dans le libellé n°1"},
      {'I', 0, {}, {}, [](TSaisieI& d) { d.label1()->setText("X+Y"), d.start()->setText("-"); },
       "Erreur de syntaxe dans Début du domaine"},
      {'I', 0, {}, {}, [](TSaisieI& d) { d.label1()->setText("X+Y"), d.end()->setText("*"); },
       "Erreur de syntaxe dans Fin du domaine"},
      {'I', 0, {}, {}, [](TSaisieI& d) { d.label1()->setText("X+Y"), d.step()->setText("0.1/"); },
       "Erreur de syntaxe dans le pas du tracé"},
      {'I', 1, {}, {}, [](TSaisieI& d) { d.coefficient(0)->setText("1"), d.coefficient(1)->setText("2+"); },
       "Erreur de syntaxe dans le coefficient B"},
      // What the drawing would refuse: no conic to draw, too many points, no step.
      {'I', 2, {}, {}, [](TSaisieI& d) { for (int k = 0; k < 6; ++k) d.coefficient(k)->setText("0"); },
       QString::fromStdString(AnalyseConic(0, 0, 0, 0, 0, 0).drawMessage())},
      {'I', 0, {}, {}, [](TSaisieI& d) { d.label1()->setText("X+Y"), d.step()->setText("1E-9"), d.name()->setText("imp"); },
       "Trop de points pour imp : le pas 1E-9 donnerait 10000000001 points (2000000 au plus). Augmentez le pas."},
      {'I', 0, {}, {}, [](TSaisieI& d) { d.label1()->setText("X+Y"), d.step()->setText("0"); },
       "Pas=0:le pas de calcul doit être >0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    fillY = c.y ? c.y : [](TsaisieY&) {};
    fillL = c.l ? c.l : [](TSaisieL&) {};
    fillI = c.i ? c.i : [](TSaisieI&) {};
    messages.clear();
    const int counter = main->CurveCounter;
    // DefineCurve reports false when a check keeps the dialog from being accepted.
    EXPECT_FALSE(DefineCurve(w, c.kind, c.subType));
    // Asserted before front(), which must not be called on an empty list.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.front(), c.message);
    // A refused dialog takes the curve counter back to its value before the command.
    EXPECT_EQ(main->CurveCounter, counter);
    EXPECT_EQ(w->Curves.size(), 1u);
  }
}

TEST_F(CurveKindDialogsTest, CancelAndAnEmptyPointListAddNothing) {
  const int counter = main->CurveCounter;
  // The hook rejects every dialog. Each of the five kinds returns false and leaves the counter
  // unchanged.
  accept = false;
  for (char kind : {'B', 'E', 'H', 'I', 'L'}) {
    EXPECT_FALSE(DefineCurve(w, kind)) << kind;
    EXPECT_EQ(main->CurveCounter, counter) << kind;
  }
  // No file name and no points: the dialog closes and nothing is defined.
  accept = true;
  // An empty point list with no file name is accepted, yet defines nothing and shows no message.
  // Neither the window nor the program-wide curve list gains a curve.
  fillL = [](TSaisieL&) {};
  EXPECT_FALSE(DefineCurve(w, 'L'));
  EXPECT_EQ(main->CurveCounter, counter);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  EXPECT_EQ(w->Curves.size(), 0u);
  EXPECT_TRUE(CurveState.AllCurves.empty());
}

// Point-defined kinds: every member is a copy of the template under a number of
// its own; the others keep the filled curve as the first member.
TEST_F(CurveKindDialogsTest, FamiliesOfTemplatesAndOfComputedKinds) {
  // Points "a;1" and "2;b" use family parameters. Member k's first point therefore depends on a.
  fillL = [](TSaisieL& d) {
    d.fileName()->setText("nuage.txt");
    d.points()->setPlainText("a;1\n2;b\n");
    d.name()->setText("nu");
    d.autoFamily()->setChecked(true);
  };
  // As filled, the grid gives three members with the first parameter 0, 1 and 2 and the second
  // held at 5. The checks below show this.
  fillAuto = [](Tparaauto& a) {
    a.grid()->item(0, 1)->setText("1");
    a.grid()->item(0, 2)->setText("2");
    a.grid()->item(1, 0)->setText("5");
  };
  const int counter = main->CurveCounter;
  ASSERT_TRUE(DefineCurve(w, 'L'));
  ASSERT_EQ(w->Curves.size(), 3u);
  // The template took a number and was discarded.
  EXPECT_EQ(main->CurveCounter, counter + 4);
  for (std::size_t k = 0; k < 3; ++k) {
    GCCourbe& c = w->Curves.at(k);
    EXPECT_EQ(c.Type, 'L');
    EXPECT_NE(dynamic_cast<GCL*>(&c), nullptr);
    EXPECT_EQ(c.Numero, counter + 2 + static_cast<int>(k));
    // The first member keeps the typed name, and the others add _1, _2 and so on.
    EXPECT_EQ(c.Nom, k == 0 ? "nu" : "nu_" + std::to_string(k));
    EXPECT_EQ(c.Params[0], std::to_string(k));
    EXPECT_EQ(c.Params[1], "5");
    EXPECT_EQ(c.Libelle1, w->Curves.at(0).Libelle1);
  }
  w->surfaceImage();
  // Member k draws with a = k: the first point is (k, 1).
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_FALSE(w->Curves.at(k).Points.empty());
    // The first point is (a, 1) with a = k, so its abscissa equals the member index.
    EXPECT_DOUBLE_EQ(w->Curves.at(k).Points[0].x, static_cast<double>(k));
  }

  // A differential equation: the members keep the initial conditions entered.
  fillY = [](TsaisieY& d) {
    d.label1()->setText("A*Y");
    d.conditions()[0] = "0", d.conditions()[1] = "2";
    d.name()->setText("ex");
    d.manualFamily()->setChecked(true);
  };
  // Two members with the first parameter 1 and -1. Both keep Yo = 2 from the template, as checked
  // on the second member.
  fillManual = [](Tparamanu& m) {
    m.count()->setValue(2);
    m.grid()->item(0, 0)->setText("1");
    m.grid()->item(0, 1)->setText("-1");
  };
  ASSERT_TRUE(DefineCurve(w, 'E'));
  ASSERT_EQ(w->Curves.size(), 5u);
  // Indices 3 and 4 follow the three members of the point-list family above.
  auto& e0 = dynamic_cast<GCE&>(w->Curves.at(3));
  auto& e1 = dynamic_cast<GCE&>(w->Curves.at(4));
  EXPECT_EQ(e0.Nom, "ex");
  EXPECT_EQ(e1.Nom, "ex_1");
  EXPECT_EQ(e1.Conditions[1], "2");
  EXPECT_EQ(e1.Params[0], "-1");
}

// A first-order system draws a phase portrait of 33 orbits per family member,
// started over the frame's current bounds.
TEST_F(CurveKindDialogsTest, SystemDrawsAPhasePortraitPerMember) {
  // Bounds x from -4 to 4 and y from -2 to 2. The orbit starting points below are measured against
  // them.
  w->Frame().setRanges("-4", "4", "-2", "2");
  fillY = [](TsaisieY& d) {
    // While a system is being defined, the initial conditions button is hidden. The second radio
    // button carries the caption "Coord. polaires".
    EXPECT_FALSE(d.conditionsButton()->isVisibleTo(&d));
    EXPECT_EQ(d.random()->text(), "Coord. polaires");
    d.label1()->setText("-Y");
    d.label2()->setText("A*X");
    d.name()->setText("ph");
    d.manualFamily()->setChecked(true);
  };
  fillManual = [](Tparamanu& m) {
    m.count()->setValue(2);
    m.grid()->item(0, 0)->setText("1");
    m.grid()->item(0, 1)->setText("2");
  };
  ASSERT_TRUE(DefineCurve(w, 'H'));
  // Worked: two members times 33 orbits gives 66 curves.
  ASSERT_EQ(w->Curves.size(), 66u);
  struct Orbit {
    std::size_t index;
    double x0, y0;
    const char* a;
    std::string name;
  };
  // The expected starts are worked from the bounds. Orbit 0 starts at x = -4 + 8·2/22 ≈ -3.27, y =
  // -2 + 4/11 ≈ -1.64. Names are numbered across the whole family, so the second member's first
  // orbit is ph_33, not ph.
  const Orbit orbits[] = {
      {0, -4 + 8 * 2.0 / 22, -2 + 4 / 11.0, "1", "ph"},       // i = 1, j = -1
      {1, 0, -2 + 4 / 11.0, "1", "ph_1"},                      // i = 1, j = 0
      {2, -4 + 8 * 20.0 / 22, -2 + 4 / 11.0, "1", "ph_2"},    // i = 1, j = 1
      {32, -4, 2, "1", "ph_32"},                               // i = 11, j = 1: (11 - 22) + 11 = 0
      {33, -4 + 8 * 2.0 / 22, -2 + 4 / 11.0, "2", "ph_33"},    // the second member starts again
  };
  for (const Orbit& o : orbits) {
    auto& h = dynamic_cast<GCRS&>(w->Curves.at(o.index));
    EXPECT_NEAR(h.Xo, o.x0, 1e-12) << o.index;
    EXPECT_NEAR(h.Yo, o.y0, 1e-12) << o.index;
    EXPECT_EQ(h.Params[0], o.a) << o.index;
    EXPECT_EQ(h.Nom, o.name);
  }
  // Changing one orbit shows its starting point.
  bool visible = false;
  // Unlike at definition, editing a single orbit shows the conditions button. Yo typed as "1/4" is
  // stored as its evaluated value 0.25.
  fillY = [&](TsaisieY& d) {
    visible = d.conditionsButton()->isVisibleTo(&d);
    d.conditions()[0] = "0.5";
    d.conditions()[1] = "1/4";
  };
  ASSERT_TRUE(EditCurve(w, &w->Curves.at(5)));
  EXPECT_TRUE(visible);
  EXPECT_DOUBLE_EQ(dynamic_cast<GCRS&>(w->Curves.at(5)).Yo, 0.25);
}

// "&Modifier" opens the dialog of the curve's kind and changes the curve in place.
TEST_F(CurveKindDialogsTest, EditOpensTheDialogOfTheKind) {
  // Point list with the initial four-point fill, named "pts".
  ASSERT_TRUE(DefineCurve(w, 'W'));
  // Line x + y - 1 = 0.
  fillI = [](TSaisieI& d) { d.coefficient(0)->setText("1"), d.coefficient(1)->setText("1"), d.coefficient(2)->setText("-1"); };
  ASSERT_TRUE(DefineCurve(w, 'I', 1));
  fillY = [](TsaisieY& d) { d.label1()->setText("X^2"), d.lowerBound()->setText("0"), d.upperBound()->setText("1"); };
  ASSERT_TRUE(DefineCurve(w, 'R'));
  // A 'G' curve is built directly rather than through a dialog. Mere1 links it to the Tampon of
  // the periodic curve at index 2.
  auto g = std::make_unique<GCDG>('G', w->nextCurveNumber(), w->number());
  g->Mere1 = w->Curves.at(2).Tampon;
  w->addCurve(std::move(g));

  struct Case {
    std::size_t index;
    const char* dialog;
    std::function<void()> arm;
    std::function<void(GCCourbe&)> expect;
  };
  const std::vector<Case> cases = {
      {0, "TSaisieL",
       [this] {
         // Editing shows the stored file name and points. The automatic family box is disabled, so
         // an edit cannot turn the curve into a family.
         fillL = [](TSaisieL& d) {
           EXPECT_EQ(d.fileName()->text(), "pts");
           EXPECT_TRUE(d.points()->toPlainText().startsWith("0;0"));
           d.points()->setPlainText("0;0\n4;4\n");
           EXPECT_FALSE(d.autoFamily()->isEnabled());
         };
       },
       [](GCCourbe& c) { EXPECT_TRUE(c.Points.empty()); }},
      {1, "TSaisieI", [this] { fillI = [](TSaisieI& d) { d.coefficient(2)->setText("-3"); }; },
       [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCI&>(c).Coefficients[2], "-3"); }},
      {2, "TsaisieY", [this] { fillY = [](TsaisieY& d) { d.upperBound()->setText("2"); }; },
       [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCRS&>(c).Texte2, "2"); }},
      {3, "TsaisieY",
       [this] {
         fillY = [](TsaisieY& d) {
           // The 'G' curve opens the Y dialog titled with its own kind name. Its label is
           // read-only, while the order can still be changed.
           EXPECT_EQ(d.windowTitle().toStdString(), KindName('G'));
           EXPECT_TRUE(d.label1()->isReadOnly());
           d.order()->setValue(2);
         };
       },
       [](GCCourbe& c) { EXPECT_EQ(dynamic_cast<GCDG&>(c).Ordre, 2); }},
  };
  // Each edit must go through the dialog class expected for its kind, as recorded in `seen` by the
  // hook.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    c.arm();
    seen.clear();
    GCCourbe& curve = w->Curves.at(c.index);
    ASSERT_TRUE(EditCurve(w, &curve));
    EXPECT_EQ(seen, QString::fromLatin1(c.dialog));
    c.expect(curve);
  }
  // Libelle1 of the point list is the path of its data file. The file is rewritten with CRLF line
  // ends although the edit typed LF.
  QFile pts(QString::fromStdString(w->Curves.at(0).Libelle1));
  ASSERT_TRUE(pts.open(QIODevice::ReadOnly));
  EXPECT_EQ(pts.readAll(), QByteArray("0;0\r\n4;4\r\n"));
  // Edits change curves in place, so the count stays at 4.
  EXPECT_EQ(w->Curves.size(), 4u);
}

// A duplicated curve opens the dialog of its kind on the copy, and is added
// only when the dialog is confirmed.
TEST_F(CurveKindDialogsTest, DuplicateOpensTheDialogOnTheCopy) {
  fillY = [](TsaisieY& d) {
    d.label1()->setText("-Y");
    d.conditions()[1] = "1";
    d.name()->setText("orig");
  };
  ASSERT_TRUE(DefineCurve(w, 'E'));
  GCCourbe* original = &w->Curves.at(0);
  const int counter = main->CurveCounter;
  // A rejected duplicate returns null and takes neither a number nor a place in the window.
  accept = false;
  EXPECT_EQ(DuplicateCurve(w, original), nullptr);
  EXPECT_EQ(main->CurveCounter, counter);
  EXPECT_EQ(w->Curves.size(), 1u);
  accept = true;
  QString shownConditions;
  // The dialog opens on the copy showing the original's Yo of "1", with the automatic family box
  // disabled.
  fillY = [&](TsaisieY& d) {
    shownConditions = d.conditions()[1];
    EXPECT_FALSE(d.autoFamily()->isEnabled());
    d.conditions()[1] = "2";
  };
  GCCourbe* copy = DuplicateCurve(w, original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(seen, "TsaisieY");
  EXPECT_EQ(shownConditions, "1");
  // The accepted copy takes the next number and a name other than "orig". Changing its conditions
  // leaves the original's unchanged.
  EXPECT_EQ(copy->Numero, counter + 1);
  EXPECT_NE(copy->Nom, "orig");
  EXPECT_EQ(dynamic_cast<GCE&>(*copy).Conditions[1], "2");
  EXPECT_EQ(dynamic_cast<GCE&>(*original).Conditions[1], "1");
  EXPECT_EQ(w->Curves.size(), 2u);
}

TEST_F(CurveKindDialogsTest, DichotomySettingsAreProgramWide) {
  // Built without a parent. Its defaults are a start of -5 and 50 subintervals.
  TDichotomies d;
  messages.clear();
  d.showMessage = [this](const QString& m) { messages << m; };
  EXPECT_EQ(d.start()->text(), "-5");
  EXPECT_EQ(d.subIntervals()->value(), 50);
  d.precisionX()->setText("0");
  // A zero precision is refused with a message.
  d.done(QDialog::Accepted);
  EXPECT_EQ(messages.value(0), "Les précisions doivent être strictement positives");
  d.precisionX()->setText("0.001");
  // The end is an expression, stored evaluated as 2π. All three values land in the program-wide
  // RootSearch, which TearDown resets.
  d.end()->setText("2*PI");
  d.subIntervals()->setValue(80);
  d.done(QDialog::Accepted);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_DOUBLE_EQ(RootSearch.End, 2 * M_PI);
  EXPECT_EQ(RootSearch.SubIntervals, 80);
  EXPECT_DOUBLE_EQ(RootSearch.PrecisionX, 0.001);
}

// Curves of these kinds defined through their dialogs, saved and reopened.
TEST_F(CurveKindDialogsTest, DefinedCurvesReopenFromTheirWindowFile) {
  fillY = [](TsaisieY& d) {
    d.label1()->setText("-Y/2");
    d.conditions()[1] = "3";
    d.name()->setText("decr");
  };
  ASSERT_TRUE(DefineCurve(w, 'E'));
  fillI = [](TSaisieI& d) {
    // Six conic coefficients. Index 5 is set to "-9", the one checked after reopening.
    for (int k = 0; k < 6; ++k) d.coefficient(k)->setText(k == 0 ? "1" : k == 2 ? "1" : k == 5 ? "-9" : "0");
    d.name()->setText("cercle");
  };
  ASSERT_TRUE(DefineCurve(w, 'I', 2));
  fillL = [](TSaisieL& d) {
    d.fileName()->setText("nuage.txt");
    d.points()->setPlainText("1;1\n2;3\n");
    d.name()->setText("nuage");
  };
  ASSERT_TRUE(DefineCurve(w, 'L'));
  w->surfaceImage();
  const QString file = dir.filePath("k.rvc");
  // The window is saved with its three curves. The path of the point list's data file is taken
  // before the window goes.
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, file));
  const std::string dataPath = w->Curves.at(2).Libelle1;
  for (FrameWindow* f : main->openWindows()) {
    f->confirmClose = nullptr;
    // Clearing the confirmation lets each window close without stopping on it.
    qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
  }
  // Deferred deletes are sent so the closed windows are destroyed. window(0) then returns the
  // reopened window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  // The point file is deleted before reopening. The reopened list still draws its two points
  // without it.
  QFile::remove(QString::fromStdString(dataPath));
  messages.clear();
  // Exactly one window file is reported opened, with no message while loading.
  ASSERT_EQ(OpenWindowFiles(main.get(), {file}), 1);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  TForm1* r = window(0);
  ASSERT_EQ(r->Curves.size(), 3u);
  EXPECT_EQ(dynamic_cast<GCE&>(r->Curves.at(0)).Conditions[1], "3");
  EXPECT_EQ(dynamic_cast<GCI&>(r->Curves.at(1)).Coefficients[5], "-9");
  EXPECT_EQ(r->Curves.at(2).Nom, "nuage");
  r->surfaceImage();
  EXPECT_EQ(r->Curves.at(2).Points.size(), 2u);
  EXPECT_FALSE(r->Curves.at(0).Points.empty());
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

} // namespace

// The fill colour of the points is shown as the button's background: its
// caption must stay readable on any colour, black included.
TEST(PointStyleDialog, FillColourButtonCaptionStaysReadable) {
  // Four fill colours, from black to white. Each must leave the button's caption readable.
  for (const TColor fill : {clBlack, clWhite, TColor(0x800000), TColor(0x00FFFF)}) {
    int contrasted = -1;
    // A zero-delay timer fires once the point-style dialog's modal loop runs. It inspects the
    // dialog and then rejects it.
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(d, nullptr);
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Couleur du remplissage")) {
          const QImage shot = b->grab().toImage();
          // The button's background is the fill colour, so its gray level is the reference the
          // caption is measured against.
          const int ground = qGray(toQColor(fill).rgb());
          // contrasted stays -1 when no button has this caption, which fails the check below.
          contrasted = 0;
          // Inside the border: only the caption can contrast there.
          for (int y = 5; y < shot.height() - 5; ++y)
            for (int x = 5; x < shot.width() - 5; ++x)
              if (std::abs(qGray(shot.pixel(x, y)) - ground) > 100) ++contrasted;
        }
      // Rejecting makes pointStyleDialog return false and ends the modal loop.
      static_cast<QDialog*>(d)->reject();
    });
    // Starting style values. The colour passed in is the fill whose caption readability is being
    // tested.
    int shape = 0, size = 1, filled = 1;
    TColor colour = fill;
    EXPECT_FALSE(TsaisieY::pointStyleDialog(nullptr, shape, size, filled, colour));
    // The caption's strokes stand out from the background.
    EXPECT_GT(contrasted, 20) << std::hex << fill;
  }
}
