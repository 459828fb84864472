// The parameter tools driven as a user drives them: letter keys stepping the
// parameters and recomputing only the curves that use them, traces, the
// parameter table and its files, the personal-parameter manager, the auxiliary
// functions, the variation bar, and personal parameters and auxiliary functions
// kept in window files.
#include "CurveDefinition.h"
#include "CurveState.h"
#include "ParameterDialogs.h"
#include "RvcCommands.h"
#include "TEditForm.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Each test gets a fresh main form in a temporary folder, with its messages and questions caught
// in a list, while the parameter tables, which are global, are reset before and after.
class ParameterToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The main form reads its menus from Menus/defaut.txt under the folder it is given, so a
    // one-line menu is written there first.
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    // StandardParams and PersonalParams are shared by all windows and all tests, so they start
    // from their defaults.
    ResetParameters();
    PersonalParams.clear();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    main->show();
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    w->showMessage = [this](const QString& m) { messages << m; };
    QApplication::processEvents();
    // Parameter messages and questions go to the list instead of a message box, and a question is
    // answered with the current value of answer.
    ParamMessage = [this](const QString& m) { messages << m; };
    ParamQuestion = [this](const QString& q) {
      messages << q;
      return answer;
    };
  }
  void TearDown() override {
    // Dialogs run for real again, so a later test that sets no runner of its own does not inherit
    // this one.
    RunParamDialog = [](QDialog& d) { return d.exec(); };
    // Without a close confirmation the windows close silently when the main form is destroyed.
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    // The global plot state and parameter tables go back to their defaults after the windows are
    // gone, so no value leaks into the next test.
    PlotState = PlotWindowsState{};
    ResetParameters();
    PersonalParams.clear();
  }
  // Adds a y = f(x) curve to the given window under a free name and returns the window's own copy
  // of it.
  GCCourbe* addY(TForm1* win, const std::string& formula) {
    auto c = std::make_unique<GCY>('Y', win->nextCurveNumber(), win->number());
    c->setLabels(formula, "");
    c->Nom = GCCourbe::FreeName(c->Numero);
    return win->addCurve(std::move(c));
  }
  // The text of the event carries the case: lower case steps a parameter up and upper case steps
  // it down, as the tests below use.
  void key(TForm1* win, int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(win, &press);
  }
  // Computing a curve writes this file, so deleting it and checking for it again tells whether the
  // curve was computed anew.
  static std::string pointsFile(const GCCourbe* c) { return PointsFilePath(c->Fenetre, c->Numero); }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages;
  bool answer = true;
};

TEST_F(ParameterToolsTest, ALetterKeyRecomputesOnlyTheCurvesThatUseItsParameter) {
  GCCourbe* parabola = addY(w, "a*x^2");
  GCCourbe* sine = addY(w, "sin(x)");
  GCCourbe* line = addY(w, "b*x+a");
  auto* w2 = qobject_cast<TForm1*>(main->newWindow());
  GCCourbe* other = addY(w2, "x+a");
  // Drawing each window computes all its curves, so each has points and a points file before the
  // files are removed.
  for (TForm1* win : {w, w2}) win->surfaceImage();
  for (const GCCourbe* c : {parabola, sine, line, other}) {
    ASSERT_FALSE(c->Points.empty());
    ASSERT_TRUE(QFile::remove(QString::fromStdString(pointsFile(c))));
  }
  // The last y of the parabola is kept to show later that it changed.
  const double before = parabola->Points[parabola->Points.size() - 1].y;

  key(w, Qt::Key_A, "a");
  // The default step of a is 0.05, so one press takes it from 0 to 0.05.
  EXPECT_DOUBLE_EQ(StandardParams[0].Value, 0.05);
  // Every curve of every window takes the value; only those that use it compute again.
  for (const GCCourbe* c : {parabola, sine, line, other}) EXPECT_EQ(c->Params[0], "0.05") << c->Libelle1;
  // Whether the points file came back is what tells a computed curve from one that was only
  // redrawn.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(pointsFile(parabola))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(pointsFile(line))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(pointsFile(other))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pointsFile(sine))));
  EXPECT_NE(parabola->Points.back().y, before);
  EXPECT_FALSE(sine->Points.empty()); // redrawn from what it kept

  QFile::remove(QString::fromStdString(pointsFile(parabola)));
  QFile::remove(QString::fromStdString(pointsFile(line)));
  key(w, Qt::Key_B, "B"); // upper case: down, and only the line uses b
  // b starts at 0, so one step down gives -0.05.
  EXPECT_DOUBLE_EQ(StandardParams[1].Value, -0.05);
  EXPECT_EQ(line->Params[1], "-0.05");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(pointsFile(line))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pointsFile(parabola))));
}

TEST_F(ParameterToolsTest, KeysHoldTheBoundsAndStepBoundPersonalParameters) {
  // One step of 0.05 from 4.95 reaches 5, and the second press would pass 5, so the value stays at
  // the maximum.
  StandardParams[0].Value = 4.95;
  GCCourbe* c = addY(w, "a*x");
  w->surfaceImage();
  key(w, Qt::Key_A, "a");
  key(w, Qt::Key_A, "a");
  EXPECT_EQ(StandardParams[0].Value, 5.0);
  EXPECT_EQ(c->Params[0], "5");

  // The record fields are name, value, step, min and max, so u starts at 1 with a step of 0.5
  // between 0 and 2.
  PersonalParams.push_back({"u", "1", "0.5", "0", "2"});
  BindPersonalKey(0, 'U');
  GCCourbe* uses = addY(w, "u*x");
  GCCourbe* not_ = addY(w, "x");
  w->surfaceImage();
  QFile::remove(QString::fromStdString(pointsFile(uses)));
  QFile::remove(QString::fromStdString(pointsFile(not_)));
  // The U key steps u by 0.5, so 1 becomes 1.5, and only the curve that uses u is computed.
  key(w, Qt::Key_U, "u");
  EXPECT_EQ(PersonalParams[0].Value, "1.5");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(pointsFile(uses))));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pointsFile(not_))));
  key(w, Qt::Key_U, "U");
  key(w, Qt::Key_U, "U");
  key(w, Qt::Key_U, "U");
  // Three steps down from 1.5 give 1, then 0.5, then 0, the minimum.
  EXPECT_EQ(PersonalParams[0].Value, "0");
}

TEST_F(ParameterToolsTest, AmpersandTogglesTracesAndTracesKeepThePreviousImage) {
  GCCourbe* c = addY(w, "x+a");
  c->Epaisseur = 2;
  w->surfaceImage();
  // Traces start off, and the ampersand key turns them on and, pressed again, off.
  EXPECT_EQ(w->TraceMode, 0);
  key(w, Qt::Key_Ampersand, "&");
  EXPECT_EQ(w->TraceMode, 1);
  // a = 0 drew y = x; stepping to a = 1 keeps that line in the picture.
  StandardParams[0].Step = 1;
  key(w, Qt::Key_A, "a");
  const GCRepere& f = w->Frame();
  // The pixel of (2.5, 2.5) lies on y = x, the line drawn while a was 0.
  const int row = f.YToPixel(2.5, 2.5), col = f.XToPixel(2.5, 2.5);
  // A copy is kept because later drawing reuses the surface image.
  const QImage traced = w->surfaceImage().copy();
  EXPECT_NE(traced.pixelColor(col, row), QColor(Qt::white));
  key(w, Qt::Key_Ampersand, "&");
  EXPECT_EQ(w->TraceMode, 0);
  // With traces off, the next step, to a = 2, draws only y = x + 2, so the pixel on y = x is white
  // again.
  key(w, Qt::Key_A, "a");
  const QImage clean = w->surfaceImage();
  EXPECT_EQ(clean.pixelColor(col, row), QColor(Qt::white));
}

TEST_F(ParameterToolsTest, ParameterTableTakesValuesAndItsFilesRoundTrip) {
  PersonalParams.push_back({"zeta", "1"});
  PersonalParams.push_back({"alpha", "2"});
  GCCourbe* c = addY(w, "c*x");
  TParminmax table(w);
  // Ten standard parameters followed by the two personal ones give twelve rows.
  ASSERT_EQ(table.rowCount(), 12);
  EXPECT_EQ(table.row(1).Name, "b=a1");
  EXPECT_EQ(table.row(10).Name, "alpha"); // personal parameters sorted by name
  EXPECT_EQ(table.row(11).Name, "zeta");
  // Column 1 holds the value and column 4 the maximum; row 2 is c, and row 10 is the first
  // personal parameter after sorting, alpha.
  table.grid()->item(2, 1)->setText("1.5");
  table.grid()->item(2, 4)->setText("8");
  table.grid()->item(10, 1)->setText("3*2");
  // RunParameterTable builds its own table, so the runner makes the same edits in it and accepts,
  // while the table built above stays for the checks on apply and on the files.
  RunParamDialog = [&](QDialog& d) {
    if (auto* t = qobject_cast<TParminmax*>(&d)) {
      t->grid()->item(2, 1)->setText("1.5");
      t->grid()->item(2, 4)->setText("8");
      t->grid()->item(10, 1)->setText("3*2");
    }
    d.accept();
    return d.result();
  };
  RunParameterTable(w);
  EXPECT_DOUBLE_EQ(StandardParams[2].Value, 1.5);
  EXPECT_DOUBLE_EQ(StandardParams[2].Max, 8);
  // A personal value is kept as its text, "3*2", not as its result.
  EXPECT_EQ(PersonalParams[1].Value, "3*2");
  // Curves take the new value of c through their own parameters.
  EXPECT_EQ(c->Params[2], "1.5");

  // A value that does not evaluate keeps the table open and changes nothing.
  table.grid()->item(3, 3)->setText("0.1+");
  EXPECT_FALSE(table.apply());
  EXPECT_TRUE(messages.last().contains("0.1+"));
  // Column 3 is the step, and row 3 is d, whose step keeps its default of 0.05 after the refused
  // apply.
  EXPECT_DOUBLE_EQ(StandardParams[3].Step, 0.05);

  // Saving n rows writes n records; restoring three records gives three rows.
  table.grid()->item(3, 3)->setText("0.1");
  const QString path = dir.filePath("p.dta");
  ASSERT_TRUE(table.saveTo(path));
  // Each record takes 780 bytes, so twelve rows make 9360 bytes.
  EXPECT_EQ(QFile(path).size(), 12 * 780);
  std::string error;
  // Each record holds a name, a value and three more fields; "p=a9" is the tenth standard slot,
  // and "omega" names no existing parameter.
  ASSERT_TRUE(WriteDtaFile(dir.filePath("three.dta").toStdString(),
                           {{"a=a0", "2", "-5", "0.5", "5"}, {"p=a9", "-1", "-5", "0.05", "5"}, {"omega", "4", "0", "1", "9"}},
                           error));
  ASSERT_TRUE(table.restoreFrom(dir.filePath("three.dta")));
  EXPECT_EQ(table.rowCount(), 3);
  // Applying the restored rows sets a to 2 and the tenth slot to -1, and adds omega as a third
  // personal parameter.
  ASSERT_TRUE(table.apply());
  EXPECT_DOUBLE_EQ(StandardParams[0].Value, 2);
  EXPECT_DOUBLE_EQ(StandardParams[9].Value, -1);
  ASSERT_EQ(PersonalParams.size(), 3u); // "omega" was new
  EXPECT_EQ(PersonalParams[2].Name, "omega");
  // A missing file is refused and told with a message.
  EXPECT_FALSE(table.restoreFrom(dir.filePath("absent.dta")));
  EXPECT_EQ(messages.last(), "Fichier introuvable");
}

TEST_F(ParameterToolsTest, KeyTableShowsTheLetterAndItsBoundParameters) {
  PersonalParams.push_back({"u", "1"});
  PersonalParams.push_back({"v", "2"});
  // v, the second personal parameter, is bound to B, so the key table for B lists b and then v.
  BindPersonalKey(1, 'B');
  int columns = -1;
  QString title;
  RunParamDialog = [&](QDialog& d) {
    auto* t = qobject_cast<TParminmax*>(&d);
    columns = t ? t->rowCount() : -1;
    title = d.windowTitle();
    // Row 1 is v, and column 1 holds its value.
    if (t) t->grid()->item(1, 1)->setText("7");
    d.accept();
    return d.result();
  };
  // Ctrl+Shift+B carries the control character of B as its text, and this combination opens the
  // key table for that letter.
  key(w, Qt::Key_B, "\x02", Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(title, "Modifier le paramétrage");
  EXPECT_EQ(columns, 2); // b, then v
  EXPECT_EQ(PersonalParams[1].Value, "7");
  messages.clear();
  // Ctrl+Shift+Z is answered with a single message.
  key(w, Qt::Key_Z, "\x1a", Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_EQ(messages.size(), 1);
}

TEST_F(ParameterToolsTest, ManagerAddsChecksBindsAndRemoves) {
  // Each case is one try of the add dialog, and an empty message means the parameter must be added
  // without any message.
  struct Case {
    const char* name;
    const char* value;
    const char* message; // empty: added
  } cases[] = {
      {"alpha", "1", ""},
      {"u", "0", ""},
      {"a", "1", "Ce nom est réservé à Relvista."},
      {"ALPHA", "1", "Ce nom existe déjà, utilisez Modifier."},
      {"x+1", "1", "Ce nom n'est pas autorisé!"},
      {"beta", "", "Valeur du paramètre incorrecte!"},
  };
  // The manager is built without a title or parent, and each addOne runs TdefPar through
  // RunParamDialog.
  Tparperso manager;
  for (const Case& c : cases) {
    messages.clear();
    // The runner fills the name and value of the add dialog and accepts, while any other dialog
    // returns 0, rejected.
    RunParamDialog = [&](QDialog& d) {
      auto* def = qobject_cast<TdefPar*>(&d);
      if (!def) return 0;
      def->name()->setText(c.name);
      def->value()->setText(c.value);
      def->accept();
      return d.result();
    };
    manager.addOne();
    if (*c.message) {
      ASSERT_EQ(messages.size(), 1) << c.name;
      EXPECT_EQ(messages[0], QString::fromUtf8(c.message));
    } else {
      EXPECT_TRUE(messages.isEmpty()) << c.name;
    }
  }
  // Only alpha and u pass: a is reserved, ALPHA matches alpha without regard to case, x+1 is no
  // name, and beta has no value.
  ASSERT_EQ(PersonalParams.size(), 2u);
  ASSERT_EQ(manager.list()->count(), 2);
  // A list line reads "name = value", with the bound key in brackets once there is one.
  EXPECT_EQ(manager.list()->item(1)->text(), "u = 0");
  EXPECT_TRUE(manager.list()->item(1)->isSelected()); // the new one is selected

  manager.list()->clearSelection();
  // With nothing selected, modify, associate and remove each refuse with the same single message.
  for (auto act : {&Tparperso::modifySelected, &Tparperso::associateSelected, &Tparperso::removeSelected}) {
    messages.clear();
    (manager.*act)();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "Impossible! Aucun paramètre personnel sélectionné.");
  }

  manager.list()->item(1)->setSelected(true);
  RunParamDialog = [](QDialog& d) {
    // The key is typed in lower case and stored in upper case.
    if (auto* k = qobject_cast<TAssoPar*>(&d)) k->key()->setText("r");
    d.accept();
    return d.result();
  };
  manager.associateSelected();
  EXPECT_EQ(KeyOfPersonal(1), 'R');
  EXPECT_EQ(manager.list()->item(1)->text(), "u = 0 (R)");

  // Answering no to the question leaves both parameters.
  answer = false;
  manager.removeSelected();
  EXPECT_EQ(PersonalParams.size(), 2u);
  EXPECT_EQ(messages.last(), "Etes-vous sûr de vouloir supprimer ce(s) paramètre(s) ?");
  answer = true;
  manager.list()->clearSelection();
  // Removing alpha, the first, moves u to index 0, and its key R moves with it.
  manager.list()->item(0)->setSelected(true);
  manager.removeSelected();
  ASSERT_EQ(PersonalParams.size(), 1u);
  EXPECT_EQ(PersonalParams[0].Name, "u");
  EXPECT_EQ(KeyOfPersonal(0), 'R');
}

TEST_F(ParameterToolsTest, AuxiliaryFunctionsAreCheckedLoadedAndTaken) {
  // Ten auxiliary functions, F0 to F9, all start as "0".
  std::array<QString, 10> texts;
  texts.fill("0");
  TFnauxi table(texts);
  // Row 2 is F2, and an expression that does not evaluate is refused and named in the message.
  table.grid()->item(2, 0)->setText("x^2+");
  EXPECT_FALSE(table.confirm());
  EXPECT_EQ(messages.last(), "Expression F2 = x^2+ incorrecte !");

  QFile f(dir.filePath("f.aux"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // There are three lines with CR LF endings; the middle one, "sin(", does not evaluate, so its
  // slot is set to "0" instead.
  f.write("cos(x)\r\nsin(\r\n2*x\r\n");
  f.close();
  ASSERT_TRUE(table.load(dir.filePath("f.aux")));
  EXPECT_EQ(table.texts()[0], "cos(x)");
  EXPECT_EQ(table.texts()[1], "0");
  EXPECT_EQ(table.texts()[2], "2*x");

  RunParamDialog = [](QDialog& d) {
    if (auto* t = qobject_cast<TFnauxi*>(&d)) t->grid()->item(4, 0)->setText("x+1");
    d.accept();
    return d.result();
  };
  // RunAuxiliaryFunctions opens the table through RunParamDialog and, once it is accepted, copies
  // its texts into the window's AuxFunctions.
  RunAuxiliaryFunctions(w);
  EXPECT_EQ(w->AuxFunctions[4], "x+1");
}

TEST_F(ParameterToolsTest, PersonalParametersAndAuxiliaryFunctionsRoundTripThroughWindowFiles) {
  PersonalParams.push_back({"omega", "2*PI", "0.1", "0", "7"});
  PersonalParams.push_back({"u", "1", "0.5", "-1", "3"});
  BindPersonalKey(1, 'U');
  w->AuxFunctions[3] = "omega*x";
  w->AuxFunctions[7] = "u+x";
  // A curve that uses both an auxiliary function and a personal parameter is saved with them.
  addY(w, "F3(x)+u");
  const QString path = dir.filePath("params.rvc");
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, path));

  // Every window is closed without confirmation, so the file is read into an empty main form.
  for (FrameWindow* f : main->openWindows()) {
    f->confirmClose = nullptr;
    qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
  }
  // Pending deferred deletions run now, so the closed windows are destroyed before the file is
  // opened.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The parameters are cleared, so everything checked below comes from the file.
  ResetParameters();
  PersonalParams.clear();
  // One window file opened gives the count 1.
  ASSERT_EQ(OpenWindowFiles(main.get(), {path}), 1);
  ASSERT_EQ(PersonalParams.size(), 2u);
  EXPECT_EQ(PersonalParams[0].Name, "omega");
  EXPECT_EQ(PersonalParams[0].Value, "2*PI");
  EXPECT_EQ(PersonalParams[0].Step, "0.1");
  EXPECT_EQ(PersonalParams[0].Min, "0");
  EXPECT_EQ(PersonalParams[0].Max, "7");
  EXPECT_EQ(PersonalParams[1].Name, "u");
  // omega had no key, so none comes back, while u gets its key U back.
  EXPECT_EQ(KeyOfPersonal(0), 0);
  EXPECT_EQ(KeyOfPersonal(1), 'U');
  auto* back = qobject_cast<TForm1*>(main->openWindows().value(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->AuxFunctions[3], "omega*x");
  EXPECT_EQ(back->AuxFunctions[7], "u+x");
  // Slots the file did not set keep "0".
  EXPECT_EQ(back->AuxFunctions[0], "0");
}

TEST_F(ParameterToolsTest, VariationBarMovesChosenCurvesWithinItsBounds) {
  GCCourbe* chosen = addY(w, "a*x");
  chosen->Params[0] = "2";
  GCCourbe* left = addY(w, "a*x+1");
  w->surfaceImage();
  TvarparH& bar = *new TvarparH({{w, chosen->Numero}}); // deletes itself on close
  // The bar's first field shows the chosen curve's a, which is 2.
  EXPECT_EQ(bar.edit(0)->text(), "2");
  // By default a runs from -10 to 10, and b has a minimum of -5.
  EXPECT_DOUBLE_EQ(bar.bounds[0].Min, -10);
  EXPECT_DOUBLE_EQ(bar.bounds[0].Max, 10);
  EXPECT_DOUBLE_EQ(bar.bounds[1].Min, -5);
  // Opening the bar stores the starting values of the family, here a = 2.
  EXPECT_EQ(Families.Start[0], "2");

  // One step up of 0.05 changes only the curves the bar was given.
  bar.spin(0, true);
  EXPECT_EQ(chosen->Params[0], "2.05");
  EXPECT_EQ(left->Params[0], "0"); // not chosen, not changed
  bar.edit(0)->setText("10");
  // A value entered into the field is taken at once, and enter returns true when it evaluates.
  ASSERT_TRUE(bar.enter(0));
  bar.spin(0, true);
  EXPECT_EQ(chosen->Params[0], "10"); // held at the maximum
  bar.edit(3)->setText("2*");
  // "2*" does not evaluate, so enter returns false, and the message names the slot, a3.
  EXPECT_FALSE(bar.enter(3));
  EXPECT_EQ(messages.last(), "Attention! Erreur de syntaxe dans a3");

  // Lasting traces: each change leaves a copy with the old value.
  const std::size_t before = w->Curves.size();
  // Traces choice 2 makes each step first add a copy of the curve with its old value, so a = 10
  // stays drawn while the curve goes to 9.95.
  bar.traces()->setCurrentIndex(2);
  bar.spin(0, false);
  ASSERT_EQ(w->Curves.size(), before + 1);
  EXPECT_EQ(w->Curves.at(before).Params[0], "10");
  EXPECT_EQ(chosen->Params[0], "9.95");
  // Choice 1 uses the window's trace mode, which closing the bar turns off.
  bar.traces()->setCurrentIndex(1);
  bar.spin(0, false);
  EXPECT_EQ(w->TraceMode, 1);
  bar.close();
  EXPECT_EQ(w->TraceMode, 0);
}

TEST_F(ParameterToolsTest, F12OpensTheWholeTableAndTheKeyListNeedsUsedParameters) {
  QString title;
  int rows = -1;
  RunParamDialog = [&](QDialog& d) {
    title = d.windowTitle();
    // The runner only records the title and the row count, then rejects.
    if (auto* t = qobject_cast<TParminmax*>(&d)) rows = t->rowCount();
    d.reject();
    return d.result();
  };
  PersonalParams.push_back({"u", "1"});
  key(w, Qt::Key_F12, QString());
  EXPECT_EQ(title, "Voir / Modifier les paramètres");
  // There are ten standard rows and one personal row.
  EXPECT_EQ(rows, 11);

  UsedParamNames.clear();
  // With no used parameter, the key list is empty and only a message is shown.
  EXPECT_TRUE(ShowKeyList().isEmpty());
  EXPECT_EQ(messages.last(), "Pas de paramètres utilisés");
  BindPersonalKey(0, 'U');
  UsedParamNames = {"A"};
  const QStringList lines = ShowKeyList();
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[1], "A <--> a=a0");
  EXPECT_EQ(lines[11], "U <--> u");
  // The list is shown in the shared editor, which is closed here for the next test.
  TEditForm::shared().close();
}

// One value per parameter: what the bar sets, F12 and the keys read, and what
// the keys step, an open bar shows.
TEST_F(ParameterToolsTest, TheBarTheKeysAndTheTableShowOneValue) {
  GCCourbe* c = addY(w, "a*x+d");
  w->surfaceImage();
  TvarparH& bar = *new TvarparH({{w, c->Numero}});
  // Setting slot 0 through the bar sets the global value.
  bar.apply(0, 4);
  EXPECT_EQ(StandardParams[0].Value, 4);
  key(w, Qt::Key_D, QStringLiteral("d"));
  // D steps the global slot 3 away from 0, and the open bar's field and bounds follow it.
  EXPECT_NE(StandardParams[3].Value, 0);
  EXPECT_EQ(bar.edit(3)->text().toDouble(), StandardParams[3].Value);
  EXPECT_EQ(bar.bounds[3].Value, StandardParams[3].Value);
  EXPECT_EQ(bar.edit(0)->text(), "4");
  EXPECT_EQ(c->Params[0], "4");
  bar.close();
}

TEST_F(ParameterToolsTest, AutomaticVariationRunsEveryCombinationSlowestFirst) {
  GCCourbe* c = addY(w, "a*x+b");
  w->surfaceImage();
  TvarparH& bar = *new TvarparH({{w, c->Numero}});
  Families = FamilyTables();
  // a runs 0, 0.5, 1 and b runs 2, 3, which gives six combinations with b changing fastest.
  Families.Start[0] = "0", Families.Step[0] = "0.5", Families.Max[0] = "1";
  Families.Start[1] = "2", Families.Step[1] = "1", Families.Max[1] = "3";
  RunParamDialog = [](QDialog& d) {
    d.accept();
    return d.result();
  };
  std::vector<std::pair<std::string, std::string>> seen;
  // stepped is called after each combination is applied, so seen records the combinations in
  // order.
  bar.stepped = [&] { seen.push_back({c->Params[0], c->Params[1]}); };
  ASSERT_TRUE(bar.runAutomatic());
  const std::vector<std::pair<std::string, std::string>> expected = {{"0", "2"},   {"0", "3"}, {"0.5", "2"},
                                                                     {"0.5", "3"}, {"1", "2"}, {"1", "3"}};
  EXPECT_EQ(seen, expected);
  // The run ends on the last combination, a = 1 and b = 3, and the field shows it.
  EXPECT_EQ(c->Params[0], "1");
  EXPECT_EQ(c->Params[1], "3");
  EXPECT_EQ(bar.edit(0)->text(), "1");

  // A table whose combinations would never end is refused.
  for (int i = 0; i < 10; ++i) Families.Start[i] = "0", Families.Step[i] = "0.1", Families.Max[i] = "10";
  messages.clear();
  // That table is refused with a single message.
  EXPECT_FALSE(bar.runAutomatic());
  ASSERT_EQ(messages.size(), 1);
  bar.close();
}

TEST_F(ParameterToolsTest, TheTableRecomputesOnlyWhatItsValuesChange) {
  PersonalParams.push_back({"omega", "1"});
  GCCourbe* usesC = addY(w, "c*x");
  GCCourbe* sine = addY(w, "sin(x)");
  GCCourbe* usesOmega = addY(w, "omega*x");
  GCCourbe* member = addY(w, "a*x"); // a family member with a value of its own
  member->Params[0] = "3";
  w->surfaceImage();
  // Removes every points file, so each check below sees only what the table's apply computed.
  auto clear = [&] {
    for (const GCCourbe* c : {usesC, sine, usesOmega, member}) QFile::remove(QString::fromStdString(pointsFile(c)));
  };
  auto recomputed = [&](const GCCourbe* c) { return QFile::exists(QString::fromStdString(pointsFile(c))); };
  clear();
  RunParamDialog = [](QDialog& d) {
    // Row 2 is c, set to 2.
    if (auto* t = qobject_cast<TParminmax*>(&d)) t->grid()->item(2, 1)->setText("2");
    d.accept();
    return d.result();
  };
  RunParameterTable(w);
  EXPECT_TRUE(recomputed(usesC));
  EXPECT_FALSE(recomputed(sine));
  EXPECT_FALSE(recomputed(usesOmega));
  EXPECT_TRUE(recomputed(member)); // every curve takes the table's a = 0
  EXPECT_EQ(member->Params[0], "0");

  clear();
  RunParamDialog = [](QDialog& d) {
    // Row 10 is omega, the only personal parameter.
    if (auto* t = qobject_cast<TParminmax*>(&d)) t->grid()->item(10, 1)->setText("4");
    d.accept();
    return d.result();
  };
  RunParameterTable(w);
  EXPECT_TRUE(recomputed(usesOmega));
  EXPECT_FALSE(recomputed(usesC));
  // The member already holds the table's a = 0, so this time it is not computed.
  EXPECT_FALSE(recomputed(member));
}

} // namespace
