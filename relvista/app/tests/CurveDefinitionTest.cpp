// The curve definition commands driven as a user drives them: each kind
// created, cancelled (counter and reserved name taken back), refused by the
// checks, changed afterwards, automatic and manual families; then windows saved
// together, closed and reopened from their files, list files with a missing
// file, damaged files, and the batch export.
#include "CurveDefinition.h"
#include "ProcessWorkFolder.h"
#include "CurveState.h"
#include "Formula.h"
#include "RvcCommands.h"
#include "RvcFile.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TsaisieY.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Each test gets a fresh temporary folder, a main form whose messages are collected in messages,
// and a RunCurveDialog hook. The hook fills the curve, automatic-family and manual-family dialogs
// through fill, fillAuto and fillManual. It then closes them accepted or rejected according to
// accept, with no modal loop.
class CurveDefinitionTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The main form is built on dir.path(), so its Menus/defaut.txt must exist before it; the file
    // holds a single "&Fichier" entry.
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    main->show();
    // The tests work in the window the main form opens at start; the assertion stops a test if
    // there is none.
    w = window(0);
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    // Families is not a fixture member. Resetting it keeps one test's family tables out of the
    // next test's family dialogs.
    Families = FamilyTables();
    RunCurveDialog = [this](QDialog& d) {
      if (auto* y = qobject_cast<TsaisieY*>(&d)) {
        y->showMessage = [this](const QString& m) { messages << m; };
        fill(*y);
      } else if (auto* a = qobject_cast<Tparaauto*>(&d)) {
        a->showMessage = [this](const QString& m) { messages << m; };
        fillAuto(*a);
      } else if (auto* m = qobject_cast<Tparamanu*>(&d)) {
        m->showMessage = [this](const QString& t) { messages << t; };
        fillManual(*m);
      }
      // The dialog is closed by done(), so the hook returns the result that exec() would have
      // returned.
      d.done(accept ? QDialog::Accepted : QDialog::Rejected);
      return d.result();
    };
  }
  // This restores the real modal hook and clears confirmClose so that destroying the form asks
  // nothing. PlotState is reset so the next test starts from an empty plot state.
  void TearDown() override {
    RunCurveDialog = [](QDialog& d) { return d.exec(); };
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    PlotState = PlotWindowsState{};
  }
  TForm1* window(int i) { return qobject_cast<TForm1*>(main->openWindows().value(i)); }
  void hook(TForm1* f) { f->showMessage = [this](const QString& m) { messages << m; }; }
  void closeAll() {
    for (FrameWindow* f : main->openWindows()) {
      f->confirmClose = nullptr;
      qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
    }
    // Closed subwindows are deleted only when their deferred-delete events run. Sending those
    // events first makes openWindows() empty before the test checks it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages;
  bool accept = true;
  // With this default formula, a DefineCurve call whose test sets no fill of its own still passes
  // the checks.
  std::function<void(TsaisieY&)> fill = [](TsaisieY& d) { d.label1()->setText("X^2"); };
  std::function<void(Tparaauto&)> fillAuto = [](Tparaauto&) {};
  std::function<void(Tparamanu&)> fillManual = [](Tparamanu&) {};
};

TEST_F(CurveDefinitionTest, EachKindIsCreatedFromItsMenuCommand) {
  hook(w);
  struct Case {
    const char* command;
    char kind;
    const char* label1;
    const char* label2;
    const char* caption1;
  };
  const Case cases[] = {
      {"&Y : Cartésienne y=f(x)", 'Y', "sin(X)", "", "y=f(x)="},
      {"&X : Cartésienne x=f(y)", 'X', "Y^2", "", "x=f(y)="},
      {"&T : Forme paramétrique [x=f(t) ; y=g(t)]", 'T', "cos(T)", "sin(T)", "x=f(t)="},
      {"&P : Polaire [rho=f(t) ; theta=g(t)]", 'P', "1+cos(T)", "T", "rho=f(t)="},
  };
  for (const Case& c : cases) {
    QString caption;
    fill = [&](TsaisieY& d) {
      caption = d.windowTitle();
      d.label1()->setText(c.label1);
      d.label2()->setText(c.label2);
    };
    // Each accepted definition raises CurveCounter by exactly one; the new curve is the last one
    // in the list.
    const int before = main->CurveCounter;
    w->action(QString::fromUtf8(c.command))->trigger();
    ASSERT_EQ(main->CurveCounter, before + 1) << c.kind;
    GCCourbe& made = w->Curves.at(w->Curves.size() - 1);
    EXPECT_EQ(made.Type, c.kind);
    EXPECT_EQ(made.Libelle1, c.label1);
    EXPECT_EQ(made.Libelle2, c.label2);
    // The dialog title must be the kind's name, for example "y=f(x)=" for 'Y'.
    EXPECT_EQ(caption.toStdString(), KindName(c.kind));
  }
  EXPECT_EQ(w->Curves.size(), 4u);
  // The main window's "y=f(x)" button runs the y=f(x) definition.
  fill = [](TsaisieY& d) { d.label1()->setText("2*X"); };
  main->actionNamed(QStringLiteral("y=f(x)"))->trigger();
  EXPECT_EQ(w->Curves.size(), 5u);
  EXPECT_EQ(w->Curves.at(4).Type, 'Y');
}

TEST_F(CurveDefinitionTest, CancelTakesBackTheCounterAndTheReservedName) {
  hook(w);
  accept = false;
  std::string reserved;
  // The name is read while the dialog is open, that is, after the dialog has reserved it and
  // before the cancel.
  fill = [&](TsaisieY& d) { reserved = d.name()->text().toStdString(); };
  const int before = main->CurveCounter;
  EXPECT_FALSE(DefineCurve(w, 'Y'));
  EXPECT_EQ(main->CurveCounter, before);
  EXPECT_EQ(w->Curves.size(), 0u);
  ASSERT_FALSE(reserved.empty());
  // Once cancelled, the reserved name must no longer be held in CurveNames.
  for (const std::string& n : CurveNames.names) EXPECT_NE(n, reserved);
  // Confirmed afterwards, the next curve takes that same number and name.
  accept = true;
  fill = [](TsaisieY& d) { d.label1()->setText("X"); };
  EXPECT_TRUE(DefineCurve(w, 'Y'));
  // The number given back is reused: with before = 0, the confirmed curve is number 1.
  EXPECT_EQ(w->Curves.at(0).Numero, before + 1);
  EXPECT_EQ(w->Curves.at(0).Nom, reserved);
  // Cancelling the family dialog also adds nothing.
  fill = [](TsaisieY& d) {
    d.label1()->setText("A*X");
    d.autoFamily()->setChecked(true);
  };
  // accept is still true when the curve dialog closes, so that dialog is accepted. fillAuto then
  // sets it to false, so the family dialog is rejected.
  fillAuto = [this](Tparaauto&) { accept = false; };
  const int counter = main->CurveCounter;
  EXPECT_FALSE(DefineCurve(w, 'Y'));
  EXPECT_EQ(main->CurveCounter, counter);
  EXPECT_EQ(w->Curves.size(), 1u);
}

TEST_F(CurveDefinitionTest, ChecksKeepTheDialogOpen) {
  hook(w);
  // This first curve, named "deja", makes the later name "DEJA" clash, which shows the name check
  // ignores case.
  fill = [](TsaisieY& d) { d.label1()->setText("X"); d.name()->setText("deja"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  struct Case {
    const char* label1;
    const char* label2;
    const char* start;
    const char* end;
    const char* step;
    const char* name;
    char kind;
    const char* message;
  };
  // Each row must give exactly one message, a false return and an unchanged counter. Worked
  // number: a step of 1e-7 over [-5, 5] gives 10/1e-7 + 1 = 100000001 points, over the 2000000
  // cap. For 'E' a step of 0 is refused, but a negative step is not.
  const Case cases[] = {
      {"X+", "", "-5", "5", "0.1", "a1", 'Y', "Erreur de syntaxe dans le libellé n°1"},
      {"T", "sin(", "-5", "5", "0.1", "a1", 'T', "Erreur de syntaxe dans le libellé n°2"},
      {"X", "", "ln(", "5", "0.1", "a1", 'Y', "Erreur de syntaxe dans Début du domaine"},
      {"X", "", "-5", "*", "0.1", "a1", 'Y', "Erreur de syntaxe dans Fin du domaine"},
      {"X", "", "5", "-5", "0.1", "a1", 'Y', "Attention : Début > Fin !"},
      {"X", "", "-5", "5", "0.1+", "a1", 'Y', "Erreur de syntaxe dans Pas du tracé :"},
      {"X", "", "-5", "5", "0.1", "DEJA", 'Y', "Il y a déjà une courbe appelée DEJA"},
      {"X", "", "-5", "5", "0.1", "Sin", 'Y', "Sin: Nom interdit ! Réservé aux fonctions prédéfinies."},
      {"X", "", "-5", "5", "0", "a1", 'Y', "Pas=0:le pas de calcul doit être >0"},
      {"COS(T)", "SIN(T)", "0", "1", "-0.1", "a1", 'T', "Pas=-0.1:le pas de calcul doit être >0"},
      {"X", "", "-5", "5", "1e-7", "a1", 'Y',
       "Trop de points pour a1 : le pas 1e-7 donnerait 100000001 points (2000000 au plus). Augmentez le pas."},
      {"-Y", "", "-5", "5", "0", "a1", 'E', "Le pas de calcul doit être non nul"},
      {"-Y", "", "-5", "5", "-0.1", "a1", 'E', ""}, // integrated both ways: accepted
  };
  for (const Case& c : cases) {
    messages.clear();
    fill = [&](TsaisieY& d) {
      d.label1()->setText(c.label1);
      d.label2()->setText(c.label2);
      d.start()->setText(c.start);
      d.end()->setText(c.end);
      d.step()->setText(c.step);
      d.name()->setText(c.name);
    };
    const int counter = main->CurveCounter;
    // An empty expected message marks a row that must be accepted with no message at all.
    if (!*c.message) {
      EXPECT_TRUE(DefineCurve(w, c.kind)) << c.kind;
      EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
      continue;
    }
    EXPECT_FALSE(DefineCurve(w, c.kind)) << c.message;
    // Exactly one message is expected, which shows that the checks stop at the first error.
    ASSERT_EQ(messages.size(), 1) << c.message;
    EXPECT_EQ(messages[0].toStdString(), c.message);
    EXPECT_EQ(main->CurveCounter, counter);
  }
  EXPECT_EQ(w->Curves.size(), 2u); // the first curve and the equation stepped backwards
}

TEST_F(CurveDefinitionTest, EditChangesTheCurveInPlace) {
  hook(w);
  fill = [](TsaisieY& d) { d.label1()->setText("X"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  // A pointer to the curve is kept to show that editing changes the same object and does not add a
  // new one.
  GCCourbe* c = &w->Curves.at(0);
  const int number = c->Numero;
  fill = [](TsaisieY& d) {
    // Families cannot be asked for while editing an existing curve.
    EXPECT_FALSE(d.autoFamily()->isEnabled());
    EXPECT_EQ(d.label1()->text(), "X");
    d.label1()->setText("X^3");
    d.width()->setValue(4);
    d.bars()->setChecked(true);
  };
  EXPECT_TRUE(EditCurve(w, c));
  EXPECT_EQ(w->Curves.size(), 1u);
  EXPECT_EQ(c->Numero, number);
  EXPECT_EQ(c->Libelle1, "X^3");
  EXPECT_EQ(c->Epaisseur, 4);
  EXPECT_EQ(c->Baton, 1);
  // Compiled1 must be set again after the edit, so the new formula X^3 has been compiled.
  EXPECT_TRUE(dynamic_cast<GCY*>(c)->Compiled1);
}

TEST_F(CurveDefinitionTest, AutomaticFamilyOfFiveAndManualFamilyOfThree) {
  hook(w);
  fill = [](TsaisieY& d) {
    d.label1()->setText("A*X^2");
    d.name()->setText("fn3");
    d.autoFamily()->setChecked(true);
  };
  // Row 0 holds start -2, increment 1 and end 2. This gives five values, -2, -1, 0, 1 and 2, named
  // fn3 and fn3_1 to fn3_4.
  fillAuto = [](Tparaauto& a) {
    a.grid()->item(0, 0)->setText("-2");
    a.grid()->item(0, 1)->setText("1");
    a.grid()->item(0, 2)->setText("2");
  };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  ASSERT_EQ(w->Curves.size(), 5u);
  const char* names[] = {"fn3", "fn3_1", "fn3_2", "fn3_3", "fn3_4"};
  const char* a[] = {"-2", "-1", "0", "1", "2"};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(w->Curves.at(k).Nom, names[k]);
    EXPECT_EQ(w->Curves.at(k).Params[0], a[k]);
    EXPECT_EQ(w->Curves.at(k).Libelle1, "A*X^2");
  }
  // The table is kept for the next family dialog.
  EXPECT_EQ(Families.Start[0], "-2");
  // A bad cell keeps the dialog open with its message.
  messages.clear();
  fill = [](TsaisieY& d) { d.label1()->setText("B+X"); d.name()->setText("g"); d.autoFamily()->setChecked(true); };
  // A cell that does not parse refuses the whole family. The message quotes the cell's text, here
  // "1/".
  fillAuto = [](Tparaauto& t) { t.grid()->item(3, 1)->setText("1/"); };
  EXPECT_FALSE(DefineCurve(w, 'Y'));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Valeur de l'incrément de a3 = 1/ incorrecte !");

  fill = [](TsaisieY& d) {
    d.label1()->setText("cos(A*T)");
    d.label2()->setText("sin(B*T)");
    d.name()->setText("liss");
    d.manualFamily()->setChecked(true);
  };
  // In the manual grid, each column is one curve and each row one parameter. Three columns give
  // liss, liss_1 and liss_2.
  fillManual = [](Tparamanu& m) {
    m.count()->setValue(3);
    const char* sets[3][2] = {{"1", "2"}, {"3", "2"}, {"PI", "1/2"}};
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 2; ++i) m.grid()->item(i, c)->setText(sets[c][i]);
  };
  const std::size_t before = w->Curves.size();
  ASSERT_TRUE(DefineCurve(w, 'T'));
  ASSERT_EQ(w->Curves.size(), before + 3);
  EXPECT_EQ(w->Curves.at(before + 2).Nom, "liss_2");
  EXPECT_EQ(w->Curves.at(before + 2).Params[0], "PI");
  EXPECT_EQ(w->Curves.at(before + 2).Params[1], "1/2");
  EXPECT_EQ(w->Curves.at(before + 1).Params[0], "3");
  // The manual count is kept for the next manual-family dialog, as the start values are kept for
  // automatic ones.
  EXPECT_EQ(Families.ManualCount, 3);
}

TEST_F(CurveDefinitionTest, SavedWindowsReopenAsTheyWere) {
  hook(w);
  fill = [](TsaisieY& d) {
    d.label1()->setText("A*X^2");
    d.name()->setText("fam");
    d.autoFamily()->setChecked(true);
  };
  fillAuto = [](Tparaauto& a) {
    a.grid()->item(0, 0)->setText("-2");
    a.grid()->item(0, 1)->setText("1");
    a.grid()->item(0, 2)->setText("2");
  };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  w->setWindowTitle("Paraboles");
  w->AuxFunctions[1] = "X+1";
  auto t = std::make_unique<GCTexte>();
  t->Modele = "y=ax^2";
  w->Texts.add(std::move(t));
  auto* w2 = qobject_cast<TForm1*>(main->newWindow());
  hook(w2);
  fill = [](TsaisieY& d) { d.label1()->setText("1+cos(T)"); d.label2()->setText("T"); d.name()->setText("cardio"); };
  ASSERT_TRUE(DefineCurve(w2, 'P'));
  auto* w3 = qobject_cast<TForm1*>(main->newWindow());
  w3->setWindowTitle("Vide");

  const QString x = dir.filePath("x.rvc");
  // For three windows, saving to x.rvc writes x.rvc, x1.rvc and x2.rvc, plus the list file x.rvl
  // that names them in window order.
  ASSERT_TRUE(SaveWindowsTo(main.get(), main->openWindows(), x));
  for (const char* f : {"x.rvc", "x1.rvc", "x2.rvc", "x.rvl"}) EXPECT_TRUE(QFile::exists(dir.filePath(f))) << f;
  std::vector<std::string> list;
  std::string error;
  ASSERT_TRUE(LoadRvcLines(dir.filePath("x.rvl").toStdString(), list, error));
  EXPECT_EQ(list, (std::vector<std::string>{x.toStdString(), dir.filePath("x1.rvc").toStdString(),
                                            dir.filePath("x2.rvc").toStdString()}));

  closeAll();
  ASSERT_TRUE(main->openWindows().isEmpty());
  // Closing every window also empties the shared curve store, so the reopened curves come only
  // from the files.
  EXPECT_TRUE(CurveState.AllCurves.empty());
  messages.clear();
  // OpenListFile returns the number of windows it opened.
  EXPECT_EQ(OpenListFile(main.get(), dir.filePath("x.rvl")), 3);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
  ASSERT_EQ(main->openWindows().size(), 3);
  TForm1* a = window(0);
  TForm1* b = window(1);
  EXPECT_EQ(a->windowTitle(), "Paraboles");
  ASSERT_EQ(a->Curves.size(), 5u);
  EXPECT_EQ(a->Curves.at(4).Nom, "fam_4");
  EXPECT_EQ(a->Curves.at(4).Params[0], "2");
  EXPECT_EQ(a->AuxFunctions[1], "X+1");
  ASSERT_EQ(a->Texts.size(), 1u);
  EXPECT_EQ(a->Texts.at(0).Modele, "y=ax^2");
  ASSERT_EQ(b->Curves.size(), 1u);
  EXPECT_EQ(b->Curves.at(0).Nom, "cardio");
  EXPECT_EQ(window(2)->windowTitle(), "Vide");
  // The reopened family draws: five parabolas of different openings.
  const QImage& img = a->surfaceImage();
  // Calling surfaceImage() computes and draws the curves; their point lists are checked just
  // below.
  EXPECT_FALSE(img.isNull());
  for (std::size_t k = 0; k < 5; ++k) EXPECT_FALSE(a->Curves.at(k).Points.empty()) << k;
}

TEST_F(CurveDefinitionTest, ListFileWithAMissingFileOpensTheOthers) {
  hook(w);
  fill = [](TsaisieY& d) { d.label1()->setText("X"); d.name()->setText("droite"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, dir.filePath("a.rvc")));
  closeAll();
  const QString missing = dir.filePath("absent.rvc");
  QFile l(dir.filePath("l.rvl"));
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  l.write((missing + "\r\n" + dir.filePath("a.rvc") + "\r\n").toUtf8());
  l.close();
  messages.clear();
  // The missing file gives one message while the next file in the list still opens, so the count
  // is 1.
  EXPECT_EQ(OpenListFile(main.get(), l.fileName()), 1);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Fichier " + missing + " introuvable !");
  ASSERT_EQ(main->openWindows().size(), 1);
  EXPECT_EQ(window(0)->Curves.at(0).Nom, "droite");
}

// A list naming ten thousand windows once froze the program: past the cap it
// is refused before any window opens.
TEST_F(CurveDefinitionTest, AListOfTooManyWindowsIsRefused) {
  closeAll();
  QFile l(dir.filePath("n.rvl"));
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  // The list names 10000 files, far past the cap of 64 windows.
  for (int i = 0; i < 10000; ++i) l.write((dir.filePath("f%1.rvc").arg(i) + "\r\n").toUtf8());
  l.close();
  messages.clear();
  // The cap is checked before anything opens: no window, a return of 0 and one message.
  EXPECT_EQ(OpenListFile(main.get(), l.fileName()), 0);
  ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
  EXPECT_TRUE(messages[0].contains(QStringLiteral("plus de 64 fenêtres"))) << messages[0].toStdString();
  EXPECT_TRUE(main->openWindows().isEmpty());
}

TEST_F(CurveDefinitionTest, DamagedFileKeepsWhatWasReadAndTheOtherWindows) {
  hook(w);
  fill = [](TsaisieY& d) { d.label1()->setText("X"); d.name()->setText("bonne"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, dir.filePath("good.rvc")));
  closeAll();
  // A file cut in the middle of its second curve record.
  QFile bad(dir.filePath("bad.rvc"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // The first curve record, named "lue", is complete. The second breaks off after "-1;".
  bad.write("Relvista 4.29\r\n#Abimee;0;0;300;300;f;clWhite;\r\n \r\n&Y;1x/1;0;\r\n-1;1;0.5;f;0;\r\n"
            "v;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;\r\nX;\r\n;\r\nlue;\r\n0;0;0;0;0;0;0;0;0;0;\r\n \r\n&Y;2x/1;0;\r\n-1;");
  bad.close();
  messages.clear();
  // The damaged file still counts as an opened window, so both files are counted.
  EXPECT_EQ(OpenWindowFiles(main.get(), {bad.fileName(), dir.filePath("good.rvc")}), 2);
  ASSERT_EQ(messages.size(), 1);
  // The message must name the file and a line.
  EXPECT_TRUE(messages[0].contains("bad.rvc")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("ligne")) << messages[0].toStdString();
  ASSERT_EQ(main->openWindows().size(), 2);
  EXPECT_EQ(window(0)->windowTitle(), "Abimee");
  ASSERT_EQ(window(0)->Curves.size(), 1u);
  EXPECT_EQ(window(0)->Curves.at(0).Nom, "lue");
  EXPECT_EQ(window(1)->Curves.at(0).Nom, "bonne");
}

// The definition dialog refuses, by the drawing's own count, what the drawing
// would refuse: nothing is created and the counter is taken back.
TEST_F(CurveDefinitionTest, DialogRefusesWhatCannotBeDrawn) {
  hook(w);
  // The x axis is set to a logarithmic scale from 1 to 1E6, so the point counts below follow that
  // scale.
  w->Frame().GrH.Echelle = ScaleLog;
  ASSERT_TRUE(w->Frame().setRanges("1", "1E6", "-5", "5"));
  struct Case {
    char kind;
    const char *start, *end, *step;
    bool random;
    bool accepted;
  } cases[] = {
      {'Y', "1", "1E6", "1E-6", true, false},  // 10^12 values drawn at random
      {'Y', "1", "1E6", "1E-6", false, false}, // 54 million by decades
      {'Y', "1", "1E6", "0.5", false, true},   // 109 by decades
      {'Y', "1", "3E6", "1", true, false},     // 3 million drawn at random
      {'T', "0", "1", "1E-7", false, false},
      {'E', "-5", "5", "1E-6", false, false},  // ten million Runge-Kutta steps
      {'E', "-5", "5", "0.01", false, true},
      {'H', "-5", "5", "1E-6", false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.kind) + " " + k.step + (k.random ? " random" : ""));
    messages.clear();
    fill = [&](TsaisieY& d) {
      // The equation kinds 'E' and 'H' take "-Y". The 'T' and 'H' kinds also need a second label.
      d.label1()->setText(k.kind == 'E' ? "-Y" : k.kind == 'H' ? "-Y" : "X");
      if (k.kind == 'T' || k.kind == 'H') d.label2()->setText("X");
      d.start()->setText(k.start);
      d.end()->setText(k.end);
      d.step()->setText(k.step);
      d.random()->setChecked(k.random);
    };
    const int before = main->CurveCounter;
    const std::size_t curves = w->Curves.size();
    EXPECT_EQ(DefineCurve(w, k.kind), k.accepted);
    if (k.accepted) {
      EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
      continue;
    }
    // A refused case creates nothing: the counter is back at before and the curve count is
    // unchanged.
    EXPECT_EQ(main->CurveCounter, before);
    EXPECT_EQ(w->Curves.size(), curves);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Trop de points pour ")) << messages[0].toStdString();
  }
}

// What is not a window file opens no window and says so, from the open
// command as from the command line, never reprinting its raw bytes.
TEST_F(CurveDefinitionTest, FilesThatAreNotWindowFilesOpenNoWindow) {
  closeAll();
  // Bytes as they stand, NUL bytes included.
  auto bytes = [](const auto& text) { return QByteArray(text, static_cast<qsizetype>(sizeof(text) - 1)); };
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"vide.rvc", QByteArray()},
      {"utf16.rvc", bytes("\xFF\xFER\0e\0l\0v\0i\0s\0t\0a\0 \0" "4\0.\0" "2\0" "9\0\r\0\n\0$\0" "1\0;\0")},
      {"octets.rvc", bytes("Relvista 4.29\r\n#\x01\x02\x1B\x7F\x81;\x90\x8D;\xFF\r\n&\x02\x03;1;\r\n")},
      {"cr.rvc", bytes("Relvista 4.29\r#Titre;0;0;300;300;f;clWhite;\r$0;0;508;508;0;0;0;0;0;0;0;0;0;0;0;0;\r")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QFile f(dir.filePath(QString::fromLatin1(k.name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(k.bytes);
    f.close();
    // Each file goes through both ways of opening. Neither may open a window or use a curve
    // number.
    for (bool commandLine : {false, true}) {
      messages.clear();
      const int curves = main->CurveCounter;
      if (commandLine) OpenFromCommandLine(main.get(), f.fileName());
      else EXPECT_EQ(OpenWindowFiles(main.get(), {f.fileName()}), 0);
      EXPECT_TRUE(main->openWindows().isEmpty());
      EXPECT_EQ(main->CurveCounter, curves);
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].contains(QString::fromLatin1(k.name))) << messages[0].toStdString();
      // Only newline may appear as a control character, which shows the file's bytes are not
      // echoed into the message.
      for (QChar c : messages[0]) EXPECT_FALSE(c.category() == QChar::Other_Control && c != '\n') << messages[0].toStdString();
    }
  }
  messages.clear();
  EXPECT_EQ(OpenWindowFiles(main.get(), {dir.filePath("vide.rvc")}), 0);
  // The path in the message uses native separators.
  EXPECT_EQ(messages, QStringList{"Fichier " + QDir::toNativeSeparators(dir.filePath("vide.rvc")) +
                                  " :\npas de repère, ce n'est pas un fichier de fenêtre Relvista."});
}

// The curves of a process live in its own folder inside the temp folder;
// leftovers of processes that no longer run are removed at start.
TEST_F(CurveDefinitionTest, EachProcessHasItsOwnWorkingFolder) {
  // The work folder is relvista-<pid> inside TempFolder, and the shared CurveState uses the same
  // folder.
  const QString own = main->TempFolder + "/relvista-" + QString::number(QCoreApplication::applicationPid());
  EXPECT_EQ(QDir(main->WorkFolder).absolutePath(), QDir(own).absolutePath());
  EXPECT_EQ(QString::fromStdString(CurveState.WorkFolder), main->WorkFolder);
  hook(w);
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  w->surfaceImage();
  // The curve's point file goes into the process's own folder, not into the shared temp folder.
  EXPECT_TRUE(QFile::exists(main->WorkFolder + "/f1crb1.pts"));
  EXPECT_FALSE(QFile::exists(main->TempFolder + "/f1crb1.pts"));
  // A process id that no process has: the largest the system allows, plus one.
  const qint64 dead = 4194304 + 1;
  QDir(main->TempFolder).mkpath("relvista-" + QString::number(dead));
  // The folder for process id 1 stays, because that process is running. "relvista-notes" stays
  // because its suffix is not a number.
  QDir(main->TempFolder).mkpath("relvista-1"); // init always runs
  QDir(main->TempFolder).mkpath("relvista-notes");
  RemoveStaleWorkFolders(main->TempFolder);
  EXPECT_FALSE(QFileInfo::exists(main->TempFolder + "/relvista-" + QString::number(dead)));
  EXPECT_TRUE(QFileInfo::exists(main->TempFolder + "/relvista-1"));
  EXPECT_TRUE(QFileInfo::exists(main->TempFolder + "/relvista-notes"));
  EXPECT_TRUE(QFileInfo::exists(main->WorkFolder));
  // Quitting removes the folder with its files.
  main->askYesNoCancel = [](const QString&) { return QMessageBox::No; };
  main->close();
  EXPECT_FALSE(QFileInfo::exists(own));
}

TEST_F(CurveDefinitionTest, ShippedExamplesOpenAndDrawWithoutAMessage) {
  const QDir examples(QCoreApplication::applicationDirPath() + QStringLiteral("/Exemples"));
  QStringList paths;
  for (const QString& f : examples.entryList({QStringLiteral("*.rvc")}, QDir::Files)) paths << examples.filePath(f);
  ASSERT_FALSE(paths.isEmpty()) << "no examples in " << examples.path().toStdString();
  closeAll();
  messages.clear();
  // Every example must open, so the count returned equals the number of files.
  EXPECT_EQ(OpenWindowFiles(main.get(), paths), paths.size());
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  ASSERT_EQ(main->openWindows().size(), paths.size());
  // Areas are painted once the event loop runs, one window after the other.
  for (qsizetype i = 0; i < paths.size(); ++i) window(static_cast<int>(i))->surfaceImage();
  QElapsedTimer clock;
  clock.start();
  // A window still has areas to paint while its "areasScheduled" property is true. The loop waits
  // in 20 ms steps for at most 20 s.
  auto scheduled = [&] {
    for (qsizetype i = 0; i < paths.size(); ++i)
      if (window(static_cast<int>(i))->property("areasScheduled").toBool()) return true;
    return false;
  };
  do QTest::qWait(20);
  while (scheduled() && clock.elapsed() < 20000);
  for (qsizetype i = 0; i < paths.size(); ++i) {
    TForm1* f = window(static_cast<int>(i));
    hook(f);
    EXPECT_TRUE(f->Curves.size() > 0 || !f->Areas.empty()) << paths[i].toStdString();
    // Something besides the white background and the frame's cyan grid is drawn.
    const QImage img = f->surfaceImage();
    int drawn = 0;
    // Every second pixel in each direction is sampled. Pixels that are white, cyan, grey or black
    // are not counted, and more than 50 others are required.
    for (int y = 0; y < img.height(); y += 2)
      for (int x = 0; x < img.width(); x += 2) {
        const QRgb p = img.pixel(x, y) & 0xFFFFFF;
        drawn += p != 0xFFFFFF && p != 0x00FFFF && p != 0x808080 && p != 0;
      }
    EXPECT_GT(drawn, 50) << paths[i].toStdString();
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  // The warning list must also be empty, so no curve failed while being computed.
  EXPECT_TRUE(main->warningMemo()->toPlainText().isEmpty()) << main->warningMemo()->toPlainText().toStdString();
}

// A personal parameter is read in formulas, also by a batch export that
// knows it only from the window file: PENTE*X with pente = 2 draws 2*X.
TEST_F(CurveDefinitionTest, APersonalParameterDrawsInTheWindowAndInTheExport) {
  // PersonalParams is shared by the whole program. The formula uses the upper-case name PENTE for
  // the parameter defined as pente.
  PersonalParams.push_back({"pente", "2"});
  hook(w);
  fill = [](TsaisieY& d) { d.label1()->setText("PENTE*X"); d.name()->setText("p"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  const QString withParam = dir.filePath("pente.rvc");
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, withParam));
  QFile f(withParam);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray text = f.readAll();
  f.close();
  ASSERT_TRUE(text.contains("PENTE*X"));
  // The second file holds the same window with 2*X written out, so both exports must match pixel
  // for pixel.
  text.replace("PENTE*X", "2*X");
  const QString plain = dir.filePath("deux.rvc");
  QFile g(plain);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(text);
  g.close();
  // Clearing the parameters means the export can only learn pente from the window file.
  PersonalParams.clear(); // as in a new program
  QString error;
  QStringList warnings;
  // A status of 0 is success; an empty warning list shows the parameter was found.
  ASSERT_EQ(ExportWindowFile(dir.filePath("pente.png"), withParam, QSize(240, 200), error, &warnings), 0)
      << error.toStdString();
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
  ASSERT_EQ(ExportWindowFile(dir.filePath("deux.png"), plain, QSize(240, 200), error), 0) << error.toStdString();
  const QImage a(dir.filePath("pente.png")), b(dir.filePath("deux.png"));
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a, b);
  // Cleared again so that no later test sees the parameter.
  PersonalParams.clear();
}

TEST_F(CurveDefinitionTest, BatchExportWritesAPictureOrFailsClearly) {
  hook(w);
  fill = [](TsaisieY& d) { d.label1()->setText("X^2"); d.name()->setText("p"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, dir.filePath("e.rvc")));
  QString out, in, error;
  QSize size;
  // The arguments are --export, the output, the input and an optional --size WIDTHxHEIGHT.
  ASSERT_TRUE(ParseExportArguments({"--export", dir.filePath("e.png"), dir.filePath("e.rvc"), "--size", "300x200"},
                                   out, in, size, error));
  EXPECT_EQ(size, QSize(300, 200));
  EXPECT_EQ(ExportWindowFile(out, in, size, error), 0) << error.toStdString();
  QImage png(out);
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), QSize(300, 200));
  // Curves are not white everywhere: something was drawn in the curve's black.
  bool dark = false;
  for (int y = 0; y < png.height() && !dark; ++y)
    for (int x = 0; x < png.width() && !dark; ++x) dark = qGray(png.pixel(x, y)) < 40;
  EXPECT_TRUE(dark);

  struct Case {
    QStringList args;
    int status;
    const char* message;
  };
  QFile junk(dir.filePath("junk.rvc"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("n'importe quoi\r\n");
  junk.close();
  // Parsing succeeds for every row, so each error comes from ExportWindowFile. A missing or
  // unreadable input gives status 1; a bad size or a missing input argument gives status 2.
  const Case cases[] = {
      {{"--export", dir.filePath("o.png"), dir.filePath("none.rvc")}, 1, "introuvable"},
      {{"--export", dir.filePath("o.png"), junk.fileName()}, 1, "pas de repère"},
      {{"--export", dir.filePath("o.png"), dir.filePath("e.rvc"), "--size", "0x9"}, 2, "Taille incorrecte"},
      {{"--export", dir.filePath("o.png")}, 2, "Usage"},
  };
  for (const Case& c : cases) {
    error.clear();
    ASSERT_TRUE(ParseExportArguments(c.args, out, in, size, error));
    EXPECT_EQ(ExportWindowFile(out, in, size, error), c.status) << c.message;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
  }
  // No failed row may leave an output picture behind.
  EXPECT_FALSE(QFile::exists(dir.filePath("o.png")));
  // Without --export, the arguments are not an export request and parsing returns false.
  EXPECT_FALSE(ParseExportArguments({"x.rvc"}, out, in, size, error));
}

// A curve the export cannot draw is told (the program prints it on standard
// error), not left out of the picture without a word.
TEST_F(CurveDefinitionTest, BatchExportTellsWhatItLeftOut) {
  hook(w);
  fill = [](TsaisieY& d) { d.label1()->setText("X^2"); d.name()->setText("fine"); };
  ASSERT_TRUE(DefineCurve(w, 'Y'));
  auto* y = dynamic_cast<GCY*>(&w->Curves.at(0));
  ASSERT_TRUE(y);
  // Pas is set on the saved curve directly, past the dialog's checks, so the file holds a curve
  // too fine to draw.
  y->Pas = "1E-9";
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, dir.filePath("fine.rvc")));
  closeAll();
  QString error;
  QStringList warnings;
  EXPECT_EQ(ExportWindowFile(dir.filePath("fine.png"), dir.filePath("fine.rvc"), QSize(200, 200), error, &warnings), 0)
      << error.toStdString();
  // The export still succeeds with status 0, and the curve left out is reported as one warning.
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].startsWith("Trop de points pour fine")) << warnings[0].toStdString();
  // The export's own working folder is gone with it.
  EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/relvista-" + QString::number(QCoreApplication::applicationPid())));
}

// Curves whose every point fails draw nothing: the export names them, as the
// window's warning list does, instead of leaving them out in silence. The
// program prints them on standard error.
TEST_F(CurveDefinitionTest, BatchExportNamesTheCurvesWhosePointsAllFail) {
  hook(w);
  // f0 and f1 defined from each other, f2 from itself.
  w->AuxFunctions[0] = "F1(X)";
  w->AuxFunctions[1] = "F0(X)";
  w->AuxFunctions[2] = "F2(X)+1";
  const struct {
    const char* formula;
    const char* name;
  } curves[] = {{"ln(-1-X^2)", "lnneg"}, {"F0(X)", "mutuel"}, {"F2(X)", "soi"}, {"X", "bien"}};
  for (const auto& c : curves) {
    fill = [&](TsaisieY& d) {
      d.label1()->setText(c.formula);
      d.name()->setText(c.name);
    };
    ASSERT_TRUE(DefineCurve(w, 'Y')) << c.name << " " << messages.join('|').toStdString();
  }
  // Drawing the surface computes every curve and fills the warning list.
  w->surfaceImage();
  // The window's warning list names the three.
  const QString listed = main->warningMemo()->toPlainText();
  for (const char* name : {"lnneg", "mutuel", "soi"})
    EXPECT_TRUE(listed.contains(name)) << listed.toStdString();
  EXPECT_FALSE(listed.contains("bien")) << listed.toStdString();
  const QString rvc = dir.filePath("echecs.rvc");
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, rvc));
  closeAll();
  const struct {
    const char* name;
    const char* reason;
  } expected[] = {{"lnneg", "logarithme"}, {"mutuel", "imbriqu"}, {"soi", "imbriqu"}};
  // Each output format must report the same three warnings, in the order the curves were defined,
  // each with its reason.
  for (const char* kind : {"png", "svg", "tex"}) {
    SCOPED_TRACE(kind);
    QString error;
    QStringList warnings;
    EXPECT_EQ(ExportWindowFile(dir.filePath(QStringLiteral("echecs.") + kind), rvc, QSize(200, 200),
                               error, &warnings),
              0)
        << error.toStdString();
    ASSERT_EQ(warnings.size(), 3) << warnings.join('|').toStdString();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(warnings[i].startsWith(QStringLiteral("Problème de calcul ! La courbe ") +
                                         expected[i].name + " n'a pu être calculée en aucun point"))
          << warnings[i].toStdString();
      EXPECT_TRUE(warnings[i].contains(expected[i].reason)) << warnings[i].toStdString();
    }
  }
#ifdef RELVISTA_BINARY
  // This part is built only when the program's path is known. It runs the program's own export and
  // reads what it prints on standard error, prefixed "relvista : ".
  QProcess p;
  p.start(QStringLiteral(RELVISTA_BINARY),
          {"--export", dir.filePath("prog.png"), rvc, "--size", "200x160"});
  // The wait is up to two minutes; the program must then have exited with status 0.
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  for (const char* name : {"lnneg", "mutuel", "soi"})
    EXPECT_TRUE(err.contains(QStringLiteral("relvista : Problème de calcul ! La courbe ") + name))
        << err.toStdString();
  EXPECT_FALSE(err.contains("bien")) << err.toStdString();
#endif
}

} // namespace
