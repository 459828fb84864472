// The operation commands of a plot window driven as a user drives them: the
// designation, each check with its message, the result's kind, name, domain and
// styles, the menus the tool bar buttons designate, the frame warning, the
// change of an operation curve, the reverse duplicate, a mother deleted after
// the operation, and the two-curve dialog with its checks and windows.
#include "AnalysisSetup.h"
#include "CurveDefinition.h"
#include "CurveOperations.h"
#include "CurveState.h"
#include "GCAire.h"
#include "GCDessin.h"
#include "GCL.h"
#include "GCOperUnaire.h"
#include "GCOperations.h"
#include "ModelMessages.h"
#include "PlotDialogs.h"
#include "RvcCommands.h"
#include "TDefopbin.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TParamOperation.h"
#include "ToolBarDesignation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Drives the curve-operation commands against a real main form and its plot windows, with every
// dialog answered by a scripted user instead of a person. SetUp writes a one-entry menu file into
// a temporary folder and builds the main form on it. It routes every message and yes/no/cancel
// question into lists and swaps the global dialog runner for script(), which fills each dialog
// from the fixture's fields before the command reads it. Each test sets those fields (designated
// curves, typed values, window choices, answers), runs a command, then checks the recorded
// messages, questions and dialog titles and the curves added. TearDown puts the global hooks and
// plot state back so the next test starts from nothing.
class CurveOperationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // An ASSERT here stops the setup at once; the temporary folder must exist before the menu file
    // and settings are written into it.
    ASSERT_TRUE(dir.isValid());
    // A menu file with a single top-level entry is written under Menus before the main form is
    // built on this folder.
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    // Both the folder and the settings file lie in the temporary directory, which is removed with
    // the fixture.
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    // Main-form messages and model messages land in the same list, so a check on messages.value(0)
    // sees whichever was told first.
    main->showMessage = [this](const QString& m) { messages << m; };
    // ShowModelMessage is a global; TearDown sets it back to null so no later test writes into a
    // destroyed fixture.
    ShowModelMessage = [this](const std::string& m) { messages << QString::fromStdString(m); };
    main->show();
    // window(0) also installs the message and question hooks on the first window; any window made
    // later must go through window() to get them.
    w = window(0);
    // RunCurveDialog is global and would otherwise run each dialog modally; TearDown restores
    // d.exec().
    RunCurveDialog = [this](QDialog& d) { return script(d); };
    // Lets the show events queued by main->show() run before a test sends commands.
    QApplication::processEvents();
  }
  void TearDown() override {
    // The lambda captures nothing, so it stays valid after this fixture is destroyed.
    RunCurveDialog = [](QDialog& d) { return d.exec(); };
    // Each window's close-confirmation hook is cleared before main is destroyed.
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    ShowModelMessage = nullptr;
    // PlotState is shared by all windows and outlives the fixture, so it is reset to its default
    // value here.
    PlotState = PlotWindowsState{};
  }
  // Returns the i-th open window as a TForm1, or null when i is past the end (value() then gives
  // null) or the window is of another kind. Each call reinstalls the hooks; a question returns the
  // current answer converted to int, so changing answer mid-test changes the next reply.
  TForm1* window(int i) {
    auto* f = qobject_cast<TForm1*>(main->openWindows().value(i));
    if (f) {
      f->showMessage = [this](const QString& m) { messages << m; };
      f->askYesNoCancel = [this](const QString& q) {
        questions << q;
        return static_cast<int>(answer);
      };
    }
    return f;
  }

  // What the scripted user does in each dialog.
  int script(QDialog& d) {
    // The title is recorded before any branch, so tests can tell which dialogs opened and in what
    // order, for instance whether "Avertissement" came first.
    dialogs << d.windowTitle();
    // Curve selection: sourceIndex 0 keeps the dialog's own source window. Every available line
    // whose candidate number is in chosen is copied to the chosen list; with chosen empty nothing
    // is designated, yet the dialog still returns Accepted.
    if (auto* s = qobject_cast<Tselectcrb*>(&d)) {
      if (sourceIndex > 0) s->sourceCombo()->setCurrentIndex(sourceIndex);
      for (int i = 0; i < s->available()->count(); ++i) {
        const QString line = s->available()->item(i)->text();
        if (chosen.contains(CandidateNumber(line.toStdString()))) s->chosen()->addItem(line);
      }
      return QDialog::Accepted;
    }
    // Parameter dialog: a cancel returns Rejected without touching it. Typed values beyond
    // fieldCount are dropped, and fields with no value keep what the dialog shows.
    if (auto* p = qobject_cast<TParamOperation*>(&d)) {
      if (cancelParameters) return QDialog::Rejected;
      for (int i = 0; i < fields.size() && i < p->fieldCount(); ++i) p->field(i)->setText(fields[i]);
      p->accept();
      // The dialog's own result after accept() is returned rather than a fixed Accepted.
      return p->result();
    }
    if (auto* r = qobject_cast<TRepAvert*>(&d)) {
      // The frame warning gets frameChoice, and whatever result choose() leaves is passed back.
      r->choose(frameChoice);
      return r->result();
    }
    // Two-curve dialog. The result combo is set before the cancel check, so choosing "Nouvelle
    // fenêtre" already makes a window even when the dialog is then cancelled.
    if (auto* b = qobject_cast<TDefopbin*>(&d)) {
      if (resultIndex > 0) b->resultCombo()->setCurrentIndex(resultIndex);
      if (cancelBinary) return QDialog::Rejected;
      // For each side the window combo is set first, since it refills the curve list; then the
      // line whose candidate number equals binaryCurves[side] is typed into that side's choice
      // edit.
      for (int side = 0; side < 2; ++side) {
        if (binaryWindows[side] > 0) b->windowCombo(side)->setCurrentIndex(binaryWindows[side]);
        for (int i = 0; i < b->curveList(side)->count(); ++i)
          if (CandidateNumber(b->curveList(side)->item(i)->text().toStdString()) == binaryCurves[side])
            b->choiceEdit(side)->setText(b->curveList(side)->item(i)->text());
      }
      // Operations 13, 14 and 15 are hidden until the distances button is pressed, as
      // InverseTransformDialogShowsOnlyChronicles checks for 14.
      if (binaryOperation == 13 || binaryOperation == 14 || binaryOperation == 15) b->distancesButton()->click();
      // The inverse transform hides its operation buttons: a user cannot press them.
      if (QAbstractButton* op = b->operationButton(binaryOperation); op && op->isVisibleTo(b)) op->click();
      return QDialog::Accepted;
    }
    // Parameter dialog of a two-curve operation, filled the same way as the one-curve one from
    // binaryFields.
    if (auto* p = qobject_cast<TParamBinaire*>(&d)) {
      for (int i = 0; i < binaryFields.size() && i < p->fieldCount(); ++i) p->field(i)->setText(binaryFields[i]);
      p->accept();
      return p->result();
    }
    // Harmonisation: the values in harmonised are typed into fields 0, 1, ... in order. The dialog
    // is not accepted through accept(); Accepted is only returned.
    if (auto* h = qobject_cast<THarmonise*>(&d)) {
      if (cancelHarmonise) return QDialog::Rejected;
      for (int i = 0; i < harmonised.size(); ++i) h->field(i)->setText(harmonised[i]);
      return QDialog::Accepted;
    }
    return QDialog::Accepted; // harmonisation and distances: as they come
  }

  // Adds a curve of the given kind to f with domain -2 to 2 by 0.5, which gives 9 abscissae: -2,
  // -1.5, ..., 2. It is red, of width 3, with square markers, so a result can be checked for
  // inherited styles. surfaceImage() computes its points at once.
  GCY* addCurve(TForm1* f, char kind, const std::string& l1, const std::string& l2 = "") {
    auto c = std::make_unique<GCY>(kind, f->nextCurveNumber(), f->number());
    c->setLabels(l1, l2);
    c->Debut = "-2";
    c->Fin = "2";
    c->Pas = "0.5";
    c->Couleur = clRed;
    c->Epaisseur = 3;
    c->Point.Forme = MarkerSquare;
    auto* added = static_cast<GCY*>(f->addCurve(std::move(c)));
    f->surfaceImage();
    return added;
  }
  // Writes the point file into the temporary folder and adds a point-list curve whose first label
  // is that file's full path. EXPECT is used instead of ASSERT because gtest's ASSERT needs a void
  // function.
  GCL* addList(TForm1* f, const char* file, const char* data) {
    QFile out(dir.filePath(file));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
    out.close();
    auto c = std::make_unique<GCL>(f->nextCurveNumber(), f->number());
    c->Libelle1 = dir.filePath(file).toStdString();
    auto* added = static_cast<GCL*>(f->addCurve(std::move(c)));
    f->surfaceImage();
    return added;
  }
  // The curve with the highest index in f, or null when f has none; a result just added is found
  // here.
  GCCourbe* last(TForm1* f) { return f->Curves.size() ? &f->Curves.at(f->Curves.size() - 1) : nullptr; }
  // The item with this tag under the menu-bar menu titled barMenu, or null when there is none.
  QAction* menuItem(TForm1* f, const QString& barMenu, int tag) {
    return designatedItem(f->windowMenuBar()->actions(), barMenu, 0, tag);
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages, questions, dialogs;
  // Candidate numbers the scripted user moves into the selection dialog's chosen list.
  QList<int> chosen;
  // Index in the selection dialog's source combo; 0 leaves it alone (the current window), 1 is the
  // first other window.
  int sourceIndex = 0;
  QStringList fields;
  bool cancelParameters = false;
  // Reply given to the frame warning before shape-changing operations.
  TRepAvert::Choice frameChoice = TRepAvert::SameFrame;
  // Window-combo index per side of the two-curve dialog; 0 leaves the dialog's default.
  int binaryWindows[2] = {0, 0};
  // Curve number to pick on each side; a number absent from a side's list leaves that side empty.
  int binaryCurves[2] = {0, 0};
  // Number of the operation button clicked in the two-curve dialog; the result stores it minus
  // one.
  int binaryOperation = 1;
  QStringList binaryFields;
  // Result-combo index: 0 leaves the current window, 1 is "Nouvelle fenêtre", 2 and up are the
  // other windows.
  int resultIndex = 0;
  bool cancelBinary = false;
  bool cancelHarmonise = false;
  QStringList harmonised; // the values typed in the harmonisation dialog
  // Reply to every yes/no/cancel question, converted to int by the window hook.
  QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// Each case designates one mother (or none), runs one operation and checks the first message told
// and how many curves were added.
TEST_F(CurveOperationsTest, ChecksAndTheirMessages) {
  struct Case {
    const char* what;
    int code;
    char kind; // Y, X, U (an operation curve) or A (a plate)
    QStringList fields;
    bool cancel;
    bool designate;
    QString message; // the first message told, empty for none
    int added;
  };
  const Case cases[] = {
      {"negative decimation count", 9, 'Y', {"-1", "1", "1"}, false, true,
       "Nombre de valeurs négatif! Opération impossible.", 0},
      {"n-th composition of order 0", 39, 'Y', {"0"}, false, true, "n doit être un entier strictement positif !", 0},
      {"n-th composition of an x=f(y) curve", 39, 'X', {"2"}, false, true,
       "Type = X: opération non définie pour ce type de courbe !", 0},
      {"hold on an operation curve", 51, 'U', {"1"}, false, true,
       "Type = U: opération non définie pour ce type de courbe !", 0},
      {"inverse of a plate", 1, 'A', {}, false, true,
       "Type = A: opération non définie pour les plaques polygonales !", 0},
      {"parameters cancelled", 26, 'Y', {}, true, true, "Opération annulée !", 0},
      {"a coefficient that is not a number", 25, 'Y', {"1+", "0"}, false, true, "Erreur dans coefficient n°1", 0},
      {"a transformation that does not compile", 16, 'Y', {"X+", "Y"}, false, true,
       "Erreur dans Transformation quelconque !", 0},
      {"nothing designated", 0, 'Y', {}, false, false, "", 0},
      {"a plate translated gives the transformed outline and a plate", 25, 'A', {"1", "0"}, false, true, "", 2},
      {"accepted power", 2, 'Y', {"3"}, false, true, "", 1},
  };
  // Every case adds a fresh base curve to the same window, so curves pile up; the count is taken
  // only after the mother is built.
  for (const Case& c : cases) {
    messages.clear();
    GCCourbe* base = addCurve(w, 'Y', "X");
    GCCourbe* mother = base;
    if (c.kind == 'X') mother = addCurve(w, 'X', "Y");
    if (c.kind == 'U') {
      // An operation curve (kind U) is made directly with code 0, with no dialog, so it can serve
      // as a mother.
      ASSERT_TRUE(ApplyUnaryOperation(w, {base}, RequestWithoutDialog(0)).isEmpty());
      mother = last(w);
    }
    if (c.kind == 'A') {
      // A plate is attached to the base curve and becomes the designated mother.
      auto plate = std::make_unique<GCA>('A', w->nextCurveNumber(), w->number());
      plate->attach(*base, 0);
      mother = w->addCurve(std::move(plate));
    }
    w->surfaceImage();
    // Cleared again because building the mother may itself have told something.
    messages.clear();
    // With designate false nothing is chosen: the command stays silent and adds nothing, matched
    // by an empty message and 0.
    chosen = c.designate ? QList<int>{mother->Numero} : QList<int>{};
    fields = c.fields;
    cancelParameters = c.cancel;
    const std::size_t before = w->Curves.size();
    RunOneCurveOperation(w, c.code);
    // value(0) yields an empty string when nothing was told, which is what the cases with no
    // message expect.
    EXPECT_EQ(messages.value(0), c.message) << c.what;
    EXPECT_EQ(static_cast<int>(w->Curves.size() - before), c.added) << c.what;
  }
}

// Each case gives an operation code with its typed values and the expected kind, name, comment and
// domain of the result.
TEST_F(CurveOperationsTest, ResultsTakeKindNameDomainAndStyles) {
  struct Case {
    int code;
    QStringList fields;
    char kind;
    std::string name, comment, start, end, step;
  };
  const Case cases[] = {
      {0, {}, 'U', "Oppos\xC3\xA9" "e de f", "", "-2", "2", "0.5"},
      {19, {"1"}, 'Q', "Sym\xC3\xA9trique ortho. de f", "Axe y = 1", "-2", "2", "0.5"},
      {7, {"3"}, 'U', "3 x f", "", "-2", "2", "0.5"},
      {12, {"3"}, 'Q', "Moyennes mobiles de f", "Ordre = 3", "-2", "2", "0.5"},
      {38, {"0.5", "4", "0.25"}, 'Q', "Transfo. de Laplace de f", "", "0.5", "4", "0.25"},
      {57, {}, 'U', "Norme de f", "", "-2", "2", "0.5"},
  };
  // One mother for all cases, so each result's number and stamp come after the previous result's.
  GCY* f = addCurve(w, 'Y', "X^2");
  f->setName("f");
  chosen = {f->Numero};
  for (const Case& c : cases) {
    fields = c.fields;
    ASSERT_TRUE(RunOneCurveOperation(w, c.code)) << c.code << " " << messages.join(" | ").toStdString();
    auto* r = dynamic_cast<GCOperUnaire*>(last(w));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Type, c.kind) << c.code;
    EXPECT_EQ(r->Operation, c.code);
    EXPECT_EQ(r->Nom, c.name) << c.code;
    EXPECT_EQ(r->Libelle2, c.comment) << c.code;
    EXPECT_EQ(r->Debut + " " + r->Fin + " " + r->Pas, c.start + " " + c.end + " " + c.step) << c.code;
    // A result keeps its mother through the mother's stamp, not its number.
    EXPECT_EQ(r->Mere1, f->Tampon);
    EXPECT_EQ(r->Couleur, clRed);
    EXPECT_EQ(r->Epaisseur, 3);
    EXPECT_EQ(r->Point.Forme, MarkerSquare);
    // rfind(..., 0) == 0 checks that the stamp begins with the result's number.
    EXPECT_EQ(r->Tampon.rfind(std::to_string(r->Numero), 0), 0u) << "stamp starts with the number";
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
  // The results compute: the opposite of x^2 at the mother's abscissae.
  w->surfaceImage();
  // The first case (code 0) is the first curve added after f, so its number is f's plus one.
  auto* opposite = w->Curves.find(f->Numero + 1);
  ASSERT_NE(opposite, nullptr);
  // -2 to 2 by 0.5 gives 9 points, copied from the mother's abscissae.
  ASSERT_EQ(opposite->Points.size(), 9u);
  // x = -2 gives (-2)^2 = 4 on the mother, so -4 on its opposite.
  EXPECT_DOUBLE_EQ(opposite->Points[0].y, -4);
  EXPECT_DOUBLE_EQ(opposite->Points[0].x, -2);
}

// The mother stays in the first window while the command runs from the second, and the result
// lands in the second.
TEST_F(CurveOperationsTest, MotherFromAnotherWindowResultInTheCurrentOne) {
  GCY* f = addCurve(w, 'Y', "X");
  main->newWindow();
  TForm1* second = window(1);
  ASSERT_NE(second, nullptr);
  chosen = {f->Numero};
  sourceIndex = 1; // the first window, listed after "Fenêtre courante"
  // Parameters of operation 26; the check below reads them as a 90-degree turn about the origin.
  fields = {"0", "0", "90"};
  ASSERT_TRUE(RunOneCurveOperation(second, 26));
  // Only the result is added to the second window; the mother is not copied.
  ASSERT_EQ(second->Curves.size(), 1u);
  EXPECT_EQ(second->Curves.at(0).Mere1, f->Tampon);
  second->surfaceImage();
  // The line y = x turned by 90 degrees about the origin: y = -x.
  for (const PointRecord& p : second->Curves.at(0).Points) EXPECT_NEAR(p.y, -p.x, 1e-12);
}

// Operations 26, 28 and 21 ask about the frame first; 25 does not.
TEST_F(CurveOperationsTest, FrameWarningBeforeShapeChangingOperations) {
  GCY* f = addCurve(w, 'Y', "X");
  chosen = {f->Numero};
  fields = {"0", "0", "90"};
  // The window starts non-orthonormal so the warning has a reason to appear.
  if (w->Frame().Ortho) w->toggleOrtho();
  struct Case {
    int code;
    TRepAvert::Choice choice;
    int added;
    bool orthoAfter;
  };
  const Case cases[] = {
      {26, TRepAvert::Cancel, 0, false},
      {28, TRepAvert::SameFrame, 1, false},
      {21, TRepAvert::MakeOrthonormal, 1, true},
      {25, TRepAvert::Cancel, 1, true}, // a translation does not ask
  };
  for (const Case& c : cases) {
    dialogs.clear();
    frameChoice = c.choice;
    // Each operation gets as many values as its dialog has: four for 28, two for 21, three
    // otherwise.
    fields = c.code == 28 ? QStringList{"0", "0", "90", "2"} : c.code == 21 ? QStringList{"1", "0"} : QStringList{"0", "0", "90"};
    const std::size_t before = w->Curves.size();
    RunOneCurveOperation(w, c.code);
    // Cancel adds nothing; SameFrame and MakeOrthonormal both add the result, and only
    // MakeOrthonormal turns the frame orthonormal.
    EXPECT_EQ(static_cast<int>(w->Curves.size() - before), c.added) << c.code;
    EXPECT_EQ(w->Frame().Ortho != 0, c.orthoAfter) << c.code;
    // Expects "Avertissement" as the first dialog for 21, 26 and 28, and not for 25.
    EXPECT_EQ(dialogs.value(0) == QStringLiteral("Avertissement"), c.code != 25 && c.code != 26 ? true : c.code == 26)
        << c.code;
    // After a cancelled warning no parameter dialog follows, so the warning is the only dialog
    // recorded.
    if (c.choice == TRepAvert::Cancel && c.code == 26) {
      EXPECT_EQ(dialogs.size(), 1) << "nothing asked after cancel";
    }
  }
}

// Each case finds a menu item by its bar menu and tag and checks its caption.
TEST_F(CurveOperationsTest, ButtonsDesignateTheOperationItems) {
  struct Case {
    const char* barMenu;
    int tag;
    const char* caption;
  };
  const Case cases[] = {
      {"&Opérations sur 1 courbe", 0, "&Décimation"},
      {"&Opérations sur 1 courbe", 10, "&Ecrêtement"},
      {"&Opérations sur 1 courbe", 20, "&Inverse : 1/f"},
      {"&Opérations sur 1 courbe", 30, "&Multiplication par un réel"},
      {"&Opérations sur 1 courbe", 40, "N-ième &composée"},
      {"&Opérations sur 1 courbe", 50, "&Opposée : - f  "},
      {"&Opérations sur 1 courbe", 60, "Partie &Négative"},
      {"&Opérations sur 1 courbe", 70, "Partie &Positive"},
      {"&Opérations sur 1 courbe", 80, "Pé&riodisation"},
      {"&Opérations sur 1 courbe", 90, "P&uissance : f^n"},
      {"&Opérations sur 1 courbe", 100, "&Valeur absolue : |f|"},
      {"&Transformées", 1, "Affinité d'axe O&x"},
      {"&Transformées", 2, "Affinité d'axe O&y"},
      {"&Transformées", 10, "Homo&graphie"},
      {"&Transformées", 20, "&Homothétie"},
      {"&Transformées", 31, "&Complexe"},
      {"&Transformées", 32, "&Géométrique"},
      {"&Transformées", 41, "Proj. sur un axe &horizontal"},
      {"&Transformées", 42, "Proj. sur un axe &oblique"},
      {"&Transformées", 43, "Proj sur un axe &vertical"},
      {"&Transformées", 50, "&Rotation"},
      {"&Transformées", 60, "&Similitude"},
      {"&Transformées", 71, "Orthogonale d'axe &horizontal"},
      {"&Transformées", 72, "Orthogonale d'axe &oblique"},
      {"&Transformées", 73, "Orthogonale d'axe &vertical"},
      {"&Transformées", 74, "&Centrale"},
      {"&Transformées", 80, "&Translation"},
      {"&Transformées", 90, "Transfo. a&ffine quelconque"},
      {"&Transformées", 100, "Transfo. de &Joukowski"},
      {"&Transformées", 110, "Transfo. de &Fourier (TFD)"},
      {"&Transformées", 120, "T&FD réciproque"},
      {"&Transformées", 130, "Transformation &quelconque"},
  };
  for (const Case& c : cases) {
    QAction* a = menuItem(w, QString::fromUtf8(c.barMenu), c.tag);
    ASSERT_NE(a, nullptr) << c.caption;
    EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
  }
  // "||f||" acts on the norm, "Homographie" on nothing.
  const QList<QAction*> menus = w->windowMenuBar()->actions();
  // OperationButtonItem looks an item up by the tool button's caption, not by tag.
  ASSERT_NE(OperationButtonItem(menus, QStringLiteral("&Opérations sur 1 courbe"), QStringLiteral("||f||"), 0), nullptr);
  EXPECT_EQ(OperationButtonItem(menus, QStringLiteral("&Opérations sur 1 courbe"), QStringLiteral("||f||"), 0)->text(),
            QStringLiteral("&Norme"));
  EXPECT_EQ(OperationButtonItem(menus, QStringLiteral("&Transformées"), QStringLiteral("Homographie"), 10), nullptr);
  // A button pressed runs its command in the active window.
  GCY* f = addCurve(w, 'Y', "X");
  chosen = {f->Numero};
  fields = {"2"};
  // The tool button is found by name on the main form.
  QToolButton* button = main->toolButton(QStringLiteral("Homothétie"));
  ASSERT_NE(button, nullptr);
  // Refreshing links the buttons to the current window's menu items, so the trigger below runs
  // that window's command.
  main->refreshToolButtons(menus);
  // fields {"2"} is the ratio typed into the parameter dialog that opens.
  button->defaultAction()->trigger();
  ASSERT_EQ(w->Curves.size(), 2u);
  // The Homothétie item produces an operation curve with code 27.
  EXPECT_EQ(dynamic_cast<GCOperUnaire*>(last(w))->Operation, 27);
}

// A translation, an opposite built on it, then edits that must reach the end of the chain.
TEST_F(CurveOperationsTest, EditingFollowsTheChainAndADeletedMotherIsTold) {
  GCY* f = addCurve(w, 'Y', "X");
  // Built without a dialog: code 25 with six parameters, the second being 1, which moves the curve
  // up by 1.
  ASSERT_TRUE(ApplyUnaryOperation(w, {f}, [] {
                UnaryOperationRequest rq;
                rq.code = 25;
                rq.params = {"0", "1", "0", "0", "0", "0"};
                rq.prefix = "Translat\xC3\xA9" "e de ";
                return rq;
              }()).isEmpty());
  GCCourbe* moved = last(w);
  // The opposite of the translated curve, code 0, again with no dialog.
  ASSERT_TRUE(ApplyUnaryOperation(w, {moved}, RequestWithoutDialog(0)).isEmpty());
  GCCourbe* opposite = last(w);
  w->surfaceImage();
  ASSERT_FALSE(opposite->Points.empty());
  // At x = -2 the translated curve gives -2 + 1 = -1, so the opposite gives 1.
  EXPECT_DOUBLE_EQ(opposite->Points[0].y, -(-2 + 1));
  // "&Modifier" on the translation: its dialog shows the vector; a new one moves the chain.
  fields = {"0", "5"};
  ASSERT_TRUE(EditCurve(w, moved));
  EXPECT_EQ(dynamic_cast<GCOperUnaire*>(moved)->P[1], "5");
  EXPECT_EQ(moved->Libelle2, "Vecteur : (0;5)");
  w->surfaceImage();
  // The opposite is computed again from the edited translation: -(-2 + 5) = -3.
  EXPECT_DOUBLE_EQ(opposite->Points[0].y, -(-2 + 5));
  // A two-curve operation shows its settings again.
  binaryCurves[0] = f->Numero;
  binaryCurves[1] = moved->Numero;
  binaryOperation = 10;
  binaryFields = {"1", "1"};
  ASSERT_TRUE(RunTwoCurveOperation(w, false)) << messages.join(" | ").toStdString();
  auto* fusion = dynamic_cast<GCOperBinaire*>(last(w));
  ASSERT_NE(fusion, nullptr);
  // Editing the result opens its parameter dialog again, and the new values replace the old.
  binaryFields = {"3", "2"};
  ASSERT_TRUE(EditCurve(w, fusion));
  EXPECT_EQ(fusion->P[0] + ";" + fusion->P[1], "3;2");
  // A negative count is refused with the same message as at creation, and P[0] keeps 3.
  binaryFields = {"-3", "2"};
  messages.clear();
  EXPECT_FALSE(EditCurve(w, fusion));
  EXPECT_EQ(messages.value(0), QStringLiteral("Nombre de valeurs négatif! Opération impossible."));
  EXPECT_EQ(fusion->P[0], "3");
  // An operation without parameters says so.
  messages.clear();
  // The opposite has no parameters: EditCurve returns false and tells something.
  EXPECT_FALSE(EditCurve(w, opposite));
  EXPECT_FALSE(messages.isEmpty());
  // The mother deleted: the derived curve cannot be drawn and says why.
  messages.clear();
  // Removing f leaves the translation without its mother; drawing then tells why instead of
  // failing silently.
  ASSERT_TRUE(w->Curves.remove(f->Numero));
  w->invalidate();
  w->surfaceImage();
  QApplication::processEvents();
  EXPECT_TRUE(messages.contains(QStringLiteral("Tracé impossible, mère introuvable !"))) << messages.join(" | ").toStdString();
}

// The reversed copy is an operation curve of kind Q and code 18 that keeps the mother's style and
// has its abscissae in reverse order.
TEST_F(CurveOperationsTest, ReverseDuplicate) {
  GCY* f = addCurve(w, 'Y', "X^2");
  f->setName("g");
  GCCourbe* r = DuplicateReversed(w, *f);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Type, 'Q');
  EXPECT_EQ(dynamic_cast<GCOperUnaire*>(r)->Operation, 18);
  EXPECT_EQ(r->Nom, "Inv. sens de g");
  EXPECT_EQ(r->Couleur, clRed);
  w->surfaceImage();
  ASSERT_EQ(r->Points.size(), f->Points.size());
  EXPECT_DOUBLE_EQ(r->Points.front().x, f->Points.back().x);
  EXPECT_DOUBLE_EQ(r->Points.back().x, f->Points.front().x);
  // Reached from the curve's pop-up menu.
  PlotState.CurrentCurve = f->Numero;
  QAction* item = nullptr;
  for (QAction* a : w->curvePopup()->actions())
    if (a->text() == QStringLiteral("Dupliquer en sens &inverse")) item = a;
  ASSERT_NE(item, nullptr);
  item->trigger();
  EXPECT_EQ(last(w)->Nom, "Inv. sens de g");
}

// Each case builds two mothers, runs the two-curve dialog and checks the first message, the first
// question and how many results were added.
TEST_F(CurveOperationsTest, TwoCurveDialogChecks) {
  struct Case {
    const char* what;
    int operation;
    // make() also handles Z: a Y curve with step 0.25 instead of 0.5, so its abscissae differ from
    // a plain Y.
    char first, second; // Y, X, L (a point list), S (the first curve again)
    QMessageBox::StandardButton answer;
    QString message;
    QString question;
    int added;
    QStringList settings = {};
    std::string kept = "";
    // When given, the result is drawn and must tell exactly this message.
    const char* drawing = ""; // told when the result is drawn
  };
  const Case cases[] = {
      {"fusion with a negative count", 10, 'Y', 'Y', QMessageBox::Yes,
       "Nombre de valeurs négatif! Opération impossible.", "", 0, {"-1", "1"}},
      {"fusion two by one", 10, 'Y', 'Y', QMessageBox::Yes, "", "", 1, {"2", "1"}, "2;1;"},
      {"convolution bounds", 6, 'Y', 'Y', QMessageBox::Yes, "", "", 1, {"-1", "1", "50"}, "-1;1;50"},
      {"fusion of a curve with itself", 10, 'Y', 'S', QMessageBox::Yes, "Mères identiques! Opération sans objet.", "", 0},
      {"intersection from an x=f(y) curve", 12, 'X', 'Y', QMessageBox::Yes,
       "Type Y obligatoire pour la 1ère courbe désignée", "", 0},
      {"convolution with an x=f(y) curve", 6, 'Y', 'X', QMessageBox::Yes,
       "Type Y obligatoire pour la 2ème courbe désignée", "", 0},
      {"two point lists added", 1, 'L', 'L', QMessageBox::Yes, "", "", 1},
      {"different steps, cancelled", 2, 'Y', 'Z', QMessageBox::Cancel, "",
       "Premières valeurs et/ou Pas différents ! Voulez-vous modifier ces paramètres ?", 0},
      // Kept as they are, the records do not pair: the result says so instead of drawing.
      {"different steps, kept", 3, 'Y', 'Z', QMessageBox::No, "",
       "Premières valeurs et/ou Pas différents ! Voulez-vous modifier ces paramètres ?", 1, {}, "",
       "Abscisses des courbes mères différentes : harmoniser leurs domaines (premières valeurs et pas) !"},
      {"kinds outside the harmonised ones", 7, 'X', 'Y', QMessageBox::Yes, "",
       "Types non admis ! Voulez-vous continuer quand même ?", 1},
      {"union asks nothing", 17, 'X', 'Y', QMessageBox::Cancel, "", "", 1},
  };
  for (const Case& c : cases) {
    messages.clear();
    questions.clear();
    auto make = [&](char kind) -> GCCourbe* {
      // The same file is rewritten in every L case with three points, x = 0, 1, 2.
      if (kind == 'L') return addList(w, "points.txt", "0;1\r\n1;2\r\n2;3\r\n");
      if (kind == 'X') return addCurve(w, 'X', "Y");
      GCY* y = addCurve(w, 'Y', "X");
      if (kind == 'Z') y->Pas = "0.25";
      return y;
    };
    GCCourbe* a = make(c.first);
    // S picks the very same curve for both sides.
    GCCourbe* b = c.second == 'S' ? a : make(c.second);
    // New mothers must have points before the dialog compares their abscissae.
    w->invalidate();
    w->surfaceImage();
    binaryCurves[0] = a->Numero;
    binaryCurves[1] = b->Numero;
    binaryOperation = c.operation;
    answer = c.answer;
    binaryFields = c.settings;
    const std::size_t before = w->Curves.size();
    RunTwoCurveOperation(w, false);
    EXPECT_EQ(messages.value(0), c.message) << c.what;
    EXPECT_EQ(questions.value(0), c.question) << c.what;
    EXPECT_EQ(static_cast<int>(w->Curves.size() - before), c.added) << c.what;
    if (c.added) {
      auto* r = dynamic_cast<GCOperBinaire*>(last(w));
      ASSERT_NE(r, nullptr) << c.what;
      // The result stores the button number minus one: button 10 gives Operation 9.
      EXPECT_EQ(r->Operation, c.operation - 1) << c.what;
      if (!c.kept.empty()) {
        // With two values typed, the third parameter is empty, hence "2;1;".
        EXPECT_EQ(r->P[0] + ";" + r->P[1] + ";" + r->P[2], c.kept) << c.what;
      }
      if (c.first == 'L') {
        // A result of two point lists gets the domain 0 to 1 by 1.
        EXPECT_EQ(r->Debut + " " + r->Fin + " " + r->Pas, "0 1 1");
      }
      // Only the "different steps, kept" case sets drawing: the records do not pair, so drawing
      // tells this message and leaves no points.
      if (*c.drawing) {
        messages.clear();
        w->surfaceImage();
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.drawing)}) << c.what;
        EXPECT_TRUE(r->Points.empty()) << c.what;
      }
    }
    w->surfaceImage(); // what a result tells when drawn belongs to its own case
  }
}

// Curves in two windows combined into a third choice of window, through the result combo.
TEST_F(CurveOperationsTest, TwoCurvesAcrossWindowsAndTheNewResultWindow) {
  GCY* a = addCurve(w, 'Y', "X");
  main->newWindow();
  TForm1* second = window(1);
  GCY* b = addCurve(second, 'Y', "2*X");
  // Result in a new window, created at once, even when the dialog is then cancelled.
  resultIndex = 1;
  cancelBinary = true;
  const int open = static_cast<int>(main->openWindows().size());
  EXPECT_FALSE(RunTwoCurveOperation(w, false));
  EXPECT_EQ(static_cast<int>(main->openWindows().size()), open + 1);
  // The sum of a curve of this window and one of the second window, in the second one.
  cancelBinary = false;
  resultIndex = 2; // "#2: ..." after "Fenêtre courante" and "Nouvelle fenêtre"
  // Window-combo index 1 picks the other window for the second curve; the first side stays on the
  // current one.
  binaryWindows[1] = 1;
  binaryCurves[0] = a->Numero;
  binaryCurves[1] = b->Numero;
  binaryOperation = 1;
  const int windows = static_cast<int>(main->openWindows().size());
  ASSERT_TRUE(RunTwoCurveOperation(w, false)) << messages.join(" | ").toStdString();
  // Index 2 names an existing window, so no new one is made this time.
  EXPECT_EQ(static_cast<int>(main->openWindows().size()), windows);
  TForm1* target = second;
  ASSERT_EQ(target->Curves.size(), 2u);
  GCCourbe& sum = target->Curves.at(target->Curves.size() - 1);
  EXPECT_EQ(sum.Nom, a->Nom + " + " + b->Nom);
  target->surfaceImage();
  ASSERT_FALSE(sum.Points.empty());
  // x + 2x = 3x at every abscissa.
  for (const PointRecord& p : sum.Points) EXPECT_NEAR(p.y, 3 * p.x, 1e-12);
}

// Three curves in two windows, with mothers across windows, saved as a list of window files and
// reopened in a new session.
TEST_F(CurveOperationsTest, ChainSavedInTwoWindowFilesAndAListReopens) {
  GCY* f = addCurve(w, 'Y', "X^2-1");
  f->setName("f");
  chosen = {f->Numero};
  ASSERT_TRUE(RunOneCurveOperation(w, 0)); // opposite, kind U
  GCCourbe* opposite = last(w);
  main->newWindow();
  TForm1* second = window(1);
  chosen = {opposite->Numero};
  // Index 1 is the first window, where the opposite lives.
  sourceIndex = 1;
  fields = {"1", "0", "90"};
  // The second window is made orthonormal before the rotation.
  if (!second->Frame().Ortho) second->toggleOrtho();
  ASSERT_TRUE(RunOneCurveOperation(second, 26)); // rotation of the opposite, kind Q
  sourceIndex = 0;
  // The command runs from the second window, so index 1 in both window combos is the first window.
  binaryWindows[0] = binaryWindows[1] = 1; // both from the first window
  binaryCurves[0] = f->Numero;
  binaryCurves[1] = opposite->Numero;
  binaryOperation = 3; // product
  ASSERT_TRUE(RunTwoCurveOperation(second, false)) << messages.join(" | ").toStdString();
  ASSERT_EQ(second->Curves.size(), 2u);
  w->surfaceImage();
  second->surfaceImage();
  // Points computed before saving; the reopened curves must match them within 1e-12.
  std::vector<PointRecord> before[2];
  for (int i = 0; i < 2; ++i) before[i] = second->Curves.at(static_cast<std::size_t>(i)).Points;
  ASSERT_FALSE(before[0].empty());
  // Saving as x.rvc writes the window files x.rvc and x1.rvc and the list file x.rvl.
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w, second}, dir.filePath("x.rvc")));
  ASSERT_TRUE(QFile::exists(dir.filePath("x1.rvc")));
  ASSERT_TRUE(QFile::exists(dir.filePath("x.rvl")));

  // A new session opens the list: both windows, the chain linked again.
  for (FrameWindow* fw : main->openWindows()) fw->confirmClose = nullptr;
  main.reset();
  main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
  main->showMessage = [this](const QString& m) { messages << m; };
  main->show();
  messages.clear();
  // Opening the list returns the number of windows opened, 2 here.
  ASSERT_EQ(OpenListFile(main.get(), dir.filePath("x.rvl")), 2) << messages.join(" | ").toStdString();
  TForm1* reopened = nullptr;
  for (int i = 0; i < static_cast<int>(main->openWindows().size()); ++i)
    if (TForm1* t = window(i); t && t->Curves.size() == 2 && t->Curves.at(0).Type == 'Q') reopened = t;
  ASSERT_NE(reopened, nullptr);
  reopened->surfaceImage();
  // An empty message list shows the links to mothers in the other window were found again.
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
  for (int i = 0; i < 2; ++i) {
    const auto& after = reopened->Curves.at(static_cast<std::size_t>(i)).Points;
    ASSERT_EQ(after.size(), before[i].size()) << i;
    for (std::size_t k = 0; k < after.size(); ++k) {
      EXPECT_NEAR(after[k].x, before[i][k].x, 1e-12);
      EXPECT_NEAR(after[k].y, before[i][k].y, 1e-12);
    }
  }
  // The product result is of kind O.
  EXPECT_EQ(reopened->Curves.at(1).Type, 'O');
}

// A plate turned by an operation gives a filled transformed plate, which a
// save and a new session bring back filled over the same points.
TEST_F(CurveOperationsTest, TransformedPlateSavedAndReopened) {
  // A plate attached to f with brush style 2; the turn must keep that style and close the outline.
  GCY* f = addCurve(w, 'Y', "X^2");
  auto a = std::make_unique<GCA>('A', w->nextCurveNumber(), w->number());
  a->attach(*f, 1);
  a->StyleBrosse = 2;
  GCCourbe* plate = w->addCurve(std::move(a));
  if (!w->Frame().Ortho) w->toggleOrtho();
  chosen = {plate->Numero};
  fields = {"0", "0", "90"};
  ASSERT_TRUE(RunOneCurveOperation(w, 26)) << messages.join(" | ").toStdString();
  ASSERT_EQ(w->Curves.size(), 4u); // the curve, its plate, the turned points, the turned plate
  // Index 3 is the turned plate; index 2 holds the turned points.
  auto* k = dynamic_cast<GCtrA*>(&w->Curves.at(3));
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->Fermeture, 1);
  EXPECT_EQ(k->StyleBrosse, 2);
  w->surfaceImage();
  const std::vector<PointRecord> before = k->Points;
  // The plate's measure, compared exactly after the reload.
  const double measure = k->Mesure;
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, dir.filePath("plaque.rvc")));

  for (FrameWindow* fw : main->openWindows()) fw->confirmClose = nullptr;
  main.reset();
  main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
  main->showMessage = [this](const QString& m) { messages << m; };
  main->show();
  messages.clear();
  // Reopening the single window file returns 1 window opened.
  ASSERT_EQ(OpenWindowFiles(main.get(), {dir.filePath("plaque.rvc")}), 1);
  TForm1* reopened = nullptr;
  for (int i = 0; i < static_cast<int>(main->openWindows().size()); ++i)
    if (TForm1* t = window(i); t && t->Curves.size() == 4) reopened = t;
  ASSERT_NE(reopened, nullptr) << messages.join(" | ").toStdString();
  reopened->surfaceImage();
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
  auto* back = dynamic_cast<GCtrA*>(&reopened->Curves.at(3));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Operation, 26);
  // The third coefficient holds the angle typed, "90".
  EXPECT_EQ(back->Coefficients[2], "90");
  EXPECT_EQ(back->Fermeture, 1);
  ASSERT_EQ(back->Points.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(back->Points[i].x, before[i].x, 1e-12);
    EXPECT_NEAR(back->Points[i].y, before[i].y, 1e-12);
  }
  EXPECT_DOUBLE_EQ(back->Mesure, measure);
}

// A free point on y = x^2 is dragged with the point tool, then a change not kept is undone.
TEST_F(CurveOperationsTest, PointToolSlidesAFreePointAlongItsMother) {
  GCY* f = addCurve(w, 'Y', "X^2");
  UnaryOperationRequest rq;
  rq.code = 17;
  // Code 17 makes a point named M followed by its number; Params[9] holds its abscissa, as the
  // drag check on it shows.
  auto made = MakeUnaryOperation(*f, rq, w->nextCurveNumber(), w->number());
  made->Params[9] = "1";
  auto* point = static_cast<GCOperUnaire*>(w->addCurve(std::move(made)));
  EXPECT_EQ(point->Nom, "M" + std::to_string(point->Numero));
  w->invalidate();
  w->surfaceImage();
  ASSERT_FALSE(point->Points.empty());
  // Frame coordinates to surface pixels; each conversion takes both coordinates.
  auto pixel = [this](double x, double y) { return QPoint(w->frame().XToPixel(x, y), w->frame().YToPixel(x, y)); };
  // Presses and releases carry the left button; moves carry no button.
  auto send = [this](QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* s = w->surface();
    QMouseEvent e(type, QPointF(p), QPointF(s->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, mods);
    QApplication::sendEvent(s, &e);
  };
  // (1, 1) lies on y = x^2, so the point and its mother are both under the cursor.
  const QPoint at = pixel(1, 1);
  // The point lies on its mother: TAB chooses it among the curves under the cursor.
  send(QEvent::MouseMove, at);
  // Cycling is capped at four tries; the ASSERT fails if the point is never chosen.
  for (int i = 0; i < 4 && PlotState.LastHit != point->Numero; ++i) w->cycleCandidates();
  ASSERT_EQ(PlotState.LastHit, point->Numero);
  // A Ctrl-click on the chosen point enters the point tool.
  send(QEvent::MouseButtonPress, at, Qt::ControlModifier);
  send(QEvent::MouseButtonRelease, at, Qt::ControlModifier);
  EXPECT_EQ(w->MouseMode, ToolPoint);
  send(QEvent::MouseMove, at); // over the point: grabbed
  EXPECT_TRUE(PlotState.PointGrabbed);
  send(QEvent::MouseButtonPress, at);
  // Built by hand because send() gives moves no button; a drag must carry the left button.
  QMouseEvent drag(QEvent::MouseMove, QPointF(pixel(1.5, 1)), QPointF(pixel(1.5, 1)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w->surface(), &drag);
  send(QEvent::MouseButtonRelease, pixel(1.5, 1));
  // The new abscissa is read from the mouse, so it only lands within 0.05 of 1.5 after pixel
  // rounding.
  EXPECT_NEAR(std::stod(point->Params[9]), 1.5, 0.05);
  w->surfaceImage();
  ASSERT_FALSE(point->Points.empty());
  EXPECT_NEAR(point->Points[0].y, point->Points[0].x * point->Points[0].x, 1e-9) << "the point stays on the mother";
  // Leaving without keeping the change puts the point back.
  answer = QMessageBox::No;
  send(QEvent::MouseMove, pixel(-1.5, -3));
  send(QEvent::MouseButtonPress, pixel(-1.5, -3));
  send(QEvent::MouseButtonRelease, pixel(-1.5, -3));
  EXPECT_EQ(w->MouseMode, ToolIdle);
  // The abscissa is back to its value before the drag.
  EXPECT_EQ(point->Params[9], "1");
}

TEST_F(CurveOperationsTest, InverseTransformDialogShowsOnlyChronicles) {
  // The lister returns the allowed kinds as the only line, so the first list item shows which
  // kinds the dialog accepts.
  TDefopbin d(true, 1, {}, [](int, const QString& kinds) { return QStringList{kinds}; }, nullptr);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Transformée de Fourier réciproque"));
  EXPECT_EQ(d.curveList(0)->item(0)->text(), QStringLiteral("C"));
  EXPECT_EQ(d.operation(), 11);
  TDefopbin ops(false, 1, {}, [](int, const QString& kinds) { return QStringList{kinds}; }, nullptr);
  // The ordinary two-curve dialog accepts many more kinds on the second side.
  EXPECT_EQ(ops.curveList(1)->item(0)->text(), QStringLiteral("BCDEGHIJLNOPQRSTUWXY"));
  // The distances show after "Dist" and hide again once an operation is chosen.
  EXPECT_TRUE(ops.operationButton(14)->isHidden());
  ops.distancesButton()->click();
  EXPECT_FALSE(ops.operationButton(14)->isHidden());
  ops.operationButton(14)->click();
  EXPECT_EQ(ops.operation(), 14);
  EXPECT_TRUE(ops.operationButton(14)->isHidden());
  EXPECT_EQ(ops.operationGlyph()->text(), QStringLiteral("L2"));
}

} // namespace

namespace {

TEST_F(CurveOperationsTest, AreasTakeTheGeometricTransformsAndOnlyThem) {
  // The unit disc as an area defined by a relation.
  auto disc = std::make_unique<GCAire>(w->nextCurveNumber(), w->number());
  disc->Relations = {"X^2+Y^2<1"};
  GCAire* a = w->Areas.add(std::move(disc));
  chosen = {a->Numero};
  fields = {"3", "0"};
  // Code 25 with 3 and 0 moves the disc by (3, 0) and adds a transformed area of kind T.
  ASSERT_TRUE(RunOneCurveOperation(w, 25)) << messages.join('|').toStdString();
  ASSERT_EQ(w->Areas.size(), 2u);
  auto* t = dynamic_cast<GCTrAire*>(w->Areas.Aires[1].get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Type, 'T');
  EXPECT_EQ(t->CodeTransformation, 25);
  EXPECT_EQ(t->Mere1, a->Tampon);
  EXPECT_EQ(t->Coefficients[0], "3");
  EXPECT_EQ(t->Nom, "a" + std::to_string(t->Numero));
  EXPECT_EQ(w->BackgroundMode, 2);
  // An area result goes to the areas, never to the curves.
  EXPECT_TRUE(w->Curves.items().empty());
  // Painted at once, as the disc moved by (3, 0).
  const GCRepere& f = w->Frame();
  // Converts a frame point to the result bitmap's own pixels by removing its left and top offsets.
  auto covered = [&](double x, double y) {
    return t->Bitmap.paintedAt(f.XToPixel(x, y) - t->Bitmap.Left, f.YToPixel(x, y) - t->Bitmap.Top);
  };
  // (3, 0) is the moved centre, and (3.5, 0.5) is about 0.71 from it, inside; the origin is 3
  // away, outside.
  EXPECT_TRUE(covered(3, 0));
  EXPECT_TRUE(covered(3.5, 0.5));
  EXPECT_FALSE(covered(0, 0));

  // Operations that are not geometric transforms, and areas that cannot be transformed.
  auto zones = std::make_unique<GCProcDyn>('N', w->nextCurveNumber(), w->number());
  GCAire* n = w->Areas.add(std::move(zones));
  struct Case {
    int code;
    int area;
    const char* message;
  } cases[] = {
      {1, a->Numero, "Opération non définie sur les régions"},
      {14, a->Numero, "Opération non définie sur les régions"},
      {38, a->Numero, "Opération non définie sur les régions"},
      {60, a->Numero, "Opération non définie sur les régions"},
      {26, n->Numero, "Opération impossible !"},
  };
  // Each refusal tells one message before any parameter dialog opens and leaves three areas: the
  // disc, its translation and the N area.
  for (const Case& c : cases) {
    messages.clear();
    dialogs.clear();
    chosen = {c.area};
    EXPECT_FALSE(RunOneCurveOperation(w, c.code)) << c.code;
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.code;
    // Refused before the parameters are asked.
    EXPECT_FALSE(dialogs.contains(OperationDialogFor(c.code).title)) << c.code;
    EXPECT_EQ(w->Areas.size(), 3u) << c.code;
  }
}

} // namespace

namespace {

// Mothers in two windows with different steps; the harmonisation dialog settles them before the
// product is made.
TEST_F(CurveOperationsTest, HarmonisedMothersInTwoWindowsPairTheirRecords) {
  GCY* a = addCurve(w, 'Y', "X"); // -2 to 2 by 0.5
  main->newWindow();
  TForm1* second = window(1);
  GCY* b = addCurve(second, 'Y', "X^2");
  // Step 0.25 against the first curve's 0.5, so the dialog asks to harmonise.
  b->Pas = "0.25";
  b->Points.clear();
  second->surfaceImage();
  // Window-combo index 1 takes the second curve from the other window.
  binaryWindows[1] = 1;
  binaryCurves[0] = a->Numero;
  binaryCurves[1] = b->Numero;
  binaryOperation = 3; // product, into this window
  // Cancelling the harmonisation stops the command.
  cancelHarmonise = true;
  EXPECT_FALSE(RunTwoCurveOperation(w, false));
  EXPECT_TRUE(questions.contains(
      QStringLiteral("Premières valeurs et/ou Pas différents ! Voulez-vous modifier ces paramètres ?")));
  EXPECT_EQ(w->Curves.size(), 1u);
  EXPECT_EQ(second->Curves.size(), 1u);
  // Both take the step 0.5: the mother of the other window computes again
  // before the result, which this window draws first, reads its points.
  cancelHarmonise = false;
  // Both mothers get first value -2 and step 0.5, so they pair record by record.
  harmonised = {"-2", "0.5", "-2", "0.5"};
  ASSERT_TRUE(RunTwoCurveOperation(w, false)) << messages.join(" | ").toStdString();
  ASSERT_EQ(w->Curves.size(), 2u);
  GCCourbe& product = w->Curves.at(1);
  w->surfaceImage();
  ASSERT_EQ(product.Points.size(), 9u);
  // 9 abscissae from -2 to 2; x times x^2 gives x^3.
  for (const PointRecord& p : product.Points) EXPECT_NEAR(p.y, p.x * p.x * p.x, 1e-12) << p.x;
  // A mother changed afterwards no longer pairs with the other: the result
  // says so and draws nothing from mismatched records.
  messages.clear();
  // Changing a's step and clearing a and everything built on it makes every result recompute on
  // the next draw.
  a->Pas = "0.4";
  a->Points.clear();
  for (GCCourbe* d : DerivedCurvesOf(*a)) d->Points.clear();
  w->invalidate();
  w->surfaceImage();
  // Steps 0.4 and 0.5 no longer pair, so the product is left empty and the message is told once.
  EXPECT_TRUE(product.Points.empty());
  EXPECT_EQ(messages.filter(QStringLiteral("Abscisses des courbes mères différentes")).size(), 1)
      << messages.join(" | ").toStdString();
}

// The dialog is shown, not run modally, so the key click reaches it and sets its result.
TEST(THarmoniseDialog, ReturnConfirms) {
  THarmonise d(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"));
  d.show();
  QTest::keyClick(&d, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace

namespace {

// The transform's own real and imaginary parts are offered to the inverse
// transform, and the rebuilt signal is shown over its whole time span.
TEST_F(CurveOperationsTest, InverseTransformOfTheTransformsOwnPartsRebuildsTheSignal) {
  // Points the spectrum folder at the temporary directory.
  GCOperUnaire::SpectrumFolder = dir.path().toStdString();
  // Domain -5 to 5 by 0.01.
  GCY* f = addCurve(w, 'Y', "COS(2*PI*X)+0.5*SIN(4*PI*X)");
  f->Debut = "-5";
  f->Fin = "5";
  f->Pas = "0.01";
  f->Points.clear();
  FourierChoice choice; // -5 to 5, 256 samples
  // Two spectrum curves made from f with the same choice; the test header calls them the
  // transform's real and imaginary parts.
  GCCourbe* re = w->addCurve(MakeSpectrumCurve(*f, choice, 3, w->nextCurveNumber(), w->number()));
  GCCourbe* im = w->addCurve(MakeSpectrumCurve(*f, choice, 4, w->nextCurveNumber(), w->number()));
  w->surfaceImage();
  ASSERT_FALSE(re->Points.empty());
  binaryCurves[0] = re->Numero;
  binaryCurves[1] = im->Numero;
  binaryFields = {"0"}; // first time value: the signal runs from 0 to 10, past the window's range
  // Operation 11 is the inverse transform, and the result goes to the current window.
  ASSERT_TRUE(RunTwoCurveOperation(w, true)) << messages.join(" | ").toStdString();
  TForm1* target = w;
  ASSERT_EQ(target->Curves.size(), 4u);
  const GCCourbe& signal = target->Curves.at(3);
  // The inverse gives back one point per sample, 256.
  ASSERT_EQ(signal.Points.size(), 256u) << messages.join(" | ").toStdString();
  for (const PointRecord& p : signal.Points)
    EXPECT_NEAR(p.y, std::cos(2 * M_PI * (p.x - 5)) + 0.5 * std::sin(4 * M_PI * (p.x - 5)), 2e-3) << p.x;
  // The window shows the signal from its first to its last time value.
  const GCRepere& frame = target->Frame();
  // The frame is widened to show the signal's whole time span and at least -1.2 to 1.2 vertically.
  EXPECT_LE(frame.GrH.Xinf, signal.Points.front().x);
  EXPECT_GE(frame.GrH.Xsup, signal.Points.back().x);
  EXPECT_LE(frame.GrV.Xinf, -1.2);
  EXPECT_GE(frame.GrV.Xsup, 1.2);
  EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

} // namespace

// The mothers of a two-curve result may live in two windows and the result in
// a third made by the dialog: whichever window the dialog opens from, the
// harmonised mothers compute again and the result draws their difference.
TEST_F(CurveOperationsTest, HarmonisedMothersOfTwoWindowsGiveTheirDifferenceInANewWindow) {
  // Each pass rebuilds the fixture by hand, first clearing close hooks and destroying main, so the
  // two runs share no windows or messages.
  for (const bool fromSecond : {false, true}) {
    SCOPED_TRACE(fromSecond ? "opened from the second window" : "opened from the first window");
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    messages.clear();
    questions.clear();
    SetUp();
    // 0 to 4 by 1 on one side, -2 to 5 by 0.5 on the other: different first values and steps
    // trigger harmonisation.
    GCY* carre = addCurve(w, 'Y', "X^2");
    carre->Nom = "carre";
    carre->Debut = "0";
    carre->Fin = "4";
    carre->Pas = "1";
    carre->Points.clear();
    w->surfaceImage();
    main->newWindow();
    TForm1* second = window(1);
    GCY* half = addCurve(second, 'Y', "X/2");
    half->Nom = "fn3";
    half->Pas = "0.5";
    half->Fin = "5";
    half->Points.clear();
    second->surfaceImage();
    // Index 1 makes a third window for the result.
    resultIndex = 1; // "Nouvelle fenêtre"
    // Index 0 is the window the dialog opens from and 1 the other, so the sides are swapped to
    // keep carre first and fn3 second.
    binaryWindows[0] = fromSecond ? 1 : 0;
    binaryWindows[1] = fromSecond ? 0 : 1;
    binaryCurves[0] = carre->Numero;
    binaryCurves[1] = half->Numero;
    binaryOperation = 2;
    // Both mothers are harmonised to first value 0 and step 0.5.
    harmonised = {"0", "0.5", "0", "0.5"};
    ASSERT_TRUE(RunTwoCurveOperation(fromSecond ? second : w, false)) << messages.join(" | ").toStdString();
    ASSERT_EQ(main->openWindows().size(), 3);
    TForm1* target = window(2);
    ASSERT_EQ(target->Curves.size(), 1u);
    GCCourbe& difference = target->Curves.at(0);
    EXPECT_EQ(difference.Nom, "carre - fn3");
    target->surfaceImage();
    // 0 to 4 by 0.5 gives 9 abscissae; the difference is x^2 - x/2.
    ASSERT_EQ(difference.Points.size(), 9u) << messages.join(" | ").toStdString();
    for (const PointRecord& p : difference.Points) EXPECT_NEAR(p.y, p.x * p.x - p.x / 2, 1e-12) << p.x;
    // "Redessine" of the result's window alone computes it again from the same mothers.
    difference.Points.clear();
    target->invalidate();
    target->surfaceImage();
    EXPECT_EQ(difference.Points.size(), 9u);
  }
}

// "Nouvelle fenêtre" in the dialogs that send a result to a window: the window
// made joins every window combo and the target combo shows it, where it stays;
// only choosing "Nouvelle fenêtre" again makes another.
TEST(WindowCombos, AWindowMadeForTheResultIsListedAndShown) {
  // Each new window gets the next number from 4 up, so made counts the windows made so far.
  int made = 0;
  auto newWindow = [&made] { return 4 + made++; };
  const QList<Tselectcrb::WindowEntry> selectOthers{{2, QStringLiteral("Fenêtre 2")}};
  const QList<TDefopbin::WindowEntry> binaryOthers{{2, QStringLiteral("Fenêtre 2")}};
  auto lister = [](int) { return QStringList{}; };
  // Both dialogs open on window 1, with window 2 as the only other.
  Tselectcrb select(QString(), QString(), 1, selectOthers, lister, newWindow, clWhite);
  TDefopbin binary(false, 1, binaryOthers, [](int, const QString&) { return QStringList{}; }, newWindow);
  struct Case {
    const char* dialog;
    QComboBox* target;
    std::vector<QComboBox*> sources;
    std::function<int()> targetWindow;
  };
  const Case cases[] = {
      {"Sélection des courbes", select.targetCombo(), {select.sourceCombo()}, [&] { return select.targetWindow(); }},
      {"Opérations sur 2 courbes", binary.resultCombo(), {binary.windowCombo(0), binary.windowCombo(1)},
       [&] { return binary.resultWindow(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // The number the next window made will get: 4 for the first case and 6 for the second.
    const int first = 4 + made;
    // Index 1 is "Nouvelle fenêtre": choosing it makes a window, which the target combo then
    // shows.
    c.target->setCurrentIndex(1);
    EXPECT_EQ(c.targetWindow(), first);
    EXPECT_EQ(c.target->currentText(), QStringLiteral("#%1: Fenêtre %1").arg(first));
    // The window made is also listed in every source combo.
    for (QComboBox* s : c.sources) EXPECT_GE(s->findText(QStringLiteral("#%1: Fenêtre %1").arg(first)), 0);
    // The other windows keep their place and their number.
    c.target->setCurrentIndex(2);
    EXPECT_EQ(c.targetWindow(), 2);
    // Choosing the window already made makes no new one, so made grows by only one per case so
    // far.
    c.target->setCurrentIndex(c.target->findText(QStringLiteral("#%1: Fenêtre %1").arg(first)));
    EXPECT_EQ(c.targetWindow(), first);
    EXPECT_EQ(made, first - 3);
    // Choosing "Nouvelle fenêtre" again makes a second window, numbered first + 1.
    c.target->setCurrentIndex(1);
    EXPECT_EQ(c.targetWindow(), first + 1);
    // Five entries: the current window, "Nouvelle fenêtre", window 2 and the two windows made.
    EXPECT_EQ(c.target->count(), 5);
    c.target->setCurrentIndex(0);
    // Index 0 is the current window, number 1.
    EXPECT_EQ(c.targetWindow(), 1);
  }
}
