// The main window: start-up state, windows and their registry, "&Informations",
// "&Configuration", tool bars and the quit question.
#include "IniFile.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "RvcCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <tuple>

namespace {

class MainFormTest : public ::testing::Test {
protected:
  // Writes a one-line Menus/defaut.txt in the program folder before any form is built, so each
  // form finds its default menu file at start-up and reports nothing. The
  // MissingMenuFileFallsBackToTheDefault test shows the "+&Fichier" line renaming the "Fichier"
  // menu to "&Fichier".
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The menu configuration shipped with the program.
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
  }
  // Builds a form whose program folder is the temporary directory and whose settings file is
  // relvista.ini inside it. All three dialog hooks are replaced so no modal box opens: messages
  // and questions are recorded in order, and both question hooks return the fixture's answer,
  // which a test must set before the call.
  std::unique_ptr<TMainForm> make() {
    auto f = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    f->showMessage = [this](const QString& m) { messages << m; };
    f->askYesNoCancel = [this](const QString& q) {
      questions << q;
      return answer;
    };
    f->askYesNo = [this](const QString& q) {
      questions << q;
      return answer;
    };
    return f;
  }
  // Accepts the close question, closes the MDI sub-window that hosts the frame, then flushes
  // deferred deletions. Windows scheduled with deleteLater are therefore destroyed before the test
  // looks at openWindows() or WindowRegistry.
  void closeWindow(TMainForm& f, FrameWindow* w) {
    w->confirmClose = [](const QString&) { return true; };
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)f;
  }

  QTemporaryDir dir;
  QStringList messages;
  QStringList questions;
  // No is the default, so an unexpected question never saves or quits.
  QMessageBox::StandardButton answer = QMessageBox::No;
};

} // namespace

// One frame window exists right after construction; it takes number 1 and leaves the counter at 2.
TEST_F(MainFormTest, StartsWithWindowOneAndTheDefaults) {
  auto f = make();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Relvista v. 4.29"));
  EXPECT_TRUE(QFileInfo(dir.filePath("temp")).isDir());
  EXPECT_EQ(f->TempFolder, dir.filePath("temp"));
  // LastFolder keeps a trailing slash after the program folder.
  EXPECT_EQ(f->LastFolder, dir.path() + "/");
  ASSERT_EQ(f->openWindows().size(), 1);
  FrameWindow* w = f->openWindows()[0];
  EXPECT_EQ(w->number(), 1);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Fenêtre 1"));
  // The drawing surface has the size of the settings; the menu bar stands above it.
  ASSERT_NE(qobject_cast<TForm1*>(w), nullptr);
  EXPECT_EQ(qobject_cast<TForm1*>(w)->surface()->size(), QSize(508, 508));
  // WindowCounter holds the next number to hand out, not the count of windows.
  EXPECT_EQ(f->WindowCounter, 2);
  EXPECT_EQ(f->CurveCounter, 0);
  EXPECT_TRUE(f->SessionLog.value(0).startsWith("Date : "));
  EXPECT_TRUE(f->CurveHistory.value(0).startsWith("Date : "));
  // Commands of subsystems still to come stay disabled.
  EXPECT_TRUE(f->actionNamed(QStringLiteral("&Ouvrir"))->isEnabled());
  // "&Ouvrir" and "&Fermer" are enabled while "En&registrer sous..." is not.
  EXPECT_FALSE(f->actionNamed(QStringLiteral("En&registrer sous..."))->isEnabled());
  EXPECT_TRUE(f->actionNamed(QStringLiteral("&Fermer"))->isEnabled());
}

// Numbers come only from WindowCounter: windows 2 and 3 are made, 2 is closed, and the next window
// is 4, not 2.
TEST_F(MainFormTest, NewWindowsTakeTheCounterAndClosedSlotsStayEmpty) {
  auto f = make();
  f->actionNamed(QStringLiteral("&Nouveau"))->trigger();
  FrameWindow* third = f->newWindow();
  EXPECT_EQ(third->number(), 3);
  EXPECT_EQ(third->windowTitle(), QStringLiteral("Fenêtre 3"));
  EXPECT_EQ(f->WindowCounter, 4);
  closeWindow(*f, f->openWindows()[1]);
  // Closing a window leaves its registry entry as a null pointer instead of removing it, so the
  // registry keeps three slots.
  ASSERT_EQ(f->WindowRegistry.size(), 3u);
  EXPECT_TRUE(f->WindowRegistry[1].isNull());
  EXPECT_EQ(f->newWindow()->number(), 4); // never the freed number
  // The first line is WindowCounter minus one: the counter is 5 here, giving 4. Only live windows
  // are listed, and the last line counts the null slots: one here.
  EXPECT_EQ(f->informationsText(), QStringLiteral("Nombre de fenêtres créées =4\n"
                                                  "Titres des fenêtres ouvertes :\n"
                                                  "Fenêtre n°1 : Fenêtre 1\n"
                                                  "Fenêtre n°3 : Fenêtre 3\n"
                                                  "Fenêtre n°4 : Fenêtre 4\n"
                                                  "1 fenêtre(s) fermée(s)")
                                       );
}

// Both windows are closed, so the created count is 2 and the closed count is 2.
TEST_F(MainFormTest, InformationsAfterClosingEveryWindow) {
  auto f = make();
  f->newWindow();
  for (FrameWindow* w : f->openWindows()) closeWindow(*f, w);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f->openWindows().isEmpty());
  // With no window left, the "Titres des fenêtres ouvertes" header and its list are left out
  // entirely.
  EXPECT_EQ(f->informationsText(), QStringLiteral("Nombre de fenêtres créées =2\n2 fenêtre(s) fermée(s)"));
  EXPECT_FALSE(f->actionNamed(QStringLiteral("&Fermer"))->isEnabled());
}

// The close question joins the caption and the question with a carriage return. A false answer
// keeps the window open and registered.
TEST_F(MainFormTest, ClosingAWindowAsksFirst) {
  auto f = make();
  FrameWindow* w = f->openWindows()[0];
  QString asked;
  w->confirmClose = [&](const QString& q) {
    asked = q;
    return false;
  };
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  EXPECT_EQ(asked, QStringLiteral("Fenêtre 1\rEtes-vous sûr(e) de vouloir fermer cette fenêtre ?"));
  EXPECT_EQ(f->openWindows().size(), 1);
}

// Each answer is checked in turn: Cancel and a cancelled save both return false and write nothing,
// while No quits and writes the journals.
TEST_F(MainFormTest, QuitQuestionHasThreeAnswers) {
  const QString session = dir.filePath("temp/Session.txt");
  const QString curves = dir.filePath("temp/Courbes.txt");
  {
    auto f = make();
    answer = QMessageBox::Cancel;
    EXPECT_FALSE(f->quitRequested());
    EXPECT_EQ(questions, QStringList{QStringLiteral("Voulez-vous sauvegarder avant de quitter ?")});
    EXPECT_FALSE(QFile::exists(session)); // nothing is written
    EXPECT_EQ(f->openWindows().size(), 1);

    // "Yes" saves first; when the save dialog is cancelled nothing is saved and the program stays.
    const auto savedDialog = RvcDialogs.saveFile;
    RvcDialogs.saveFile = [](QWidget*, const QString&) { return QString(); };
    answer = QMessageBox::Yes;
    EXPECT_FALSE(f->quitRequested());
    EXPECT_FALSE(QFile::exists(session));
    RvcDialogs.saveFile = savedDialog;

    // A .pts file and a plain text file are made in the temp folder to show which files the close
    // removes.
    QFile pts(dir.filePath("temp/f1crb1.pts"));
    ASSERT_TRUE(pts.open(QIODevice::WriteOnly));
    pts.close();
    QFile kept(dir.filePath("temp/notes.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    answer = QMessageBox::No;
    // With the answer No the form closes, writes Session.txt and Courbes.txt into the temp folder,
    // and deletes the points file but not the other file.
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(QFile::exists(session));
    EXPECT_TRUE(QFile::exists(curves));
    EXPECT_FALSE(QFile::exists(pts.fileName())); // points files go when the main window closes
    EXPECT_TRUE(QFile::exists(kept.fileName()));
  }
  // The form was destroyed at the end of the block above. The session journal it left holds
  // exactly two CRLF-separated lines: the start date and the end line.
  QFile s(session);
  ASSERT_TRUE(s.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(s.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("Date : "));
  EXPECT_TRUE(lines[1].startsWith("Fin : "));

  // With no window open, "yes" has nothing to save and quits.
  auto g = make();
  // Every window of the second form is closed before the question is asked, so "Yes" has nothing
  // to save.
  for (FrameWindow* w : g->openWindows()) closeWindow(*g, w);
  answer = QMessageBox::Yes;
  EXPECT_TRUE(g->quitRequested());
}

// The first write finds no relvista.ini, so it asks nothing. The file is written section by
// section in a fixed order, with the window values taken from the active frame.
TEST_F(MainFormTest, ConfigurationWritesEverySectionFromTheActiveWindow) {
  auto f = make();
  FrameWindow* w = f->openWindows()[0];
  w->setWindowTitle(QStringLiteral("Essai"));
  // A log scale needs positive bounds; 1 and 100 are accepted.
  w->frame().GrH.Echelle = relvista::ScaleLog;
  ASSERT_TRUE(w->frame().GrH.setBounds("1", "100"));
  ASSERT_TRUE(f->writeConfiguration());
  EXPECT_TRUE(questions.isEmpty()); // no file to overwrite yet
  IniFile ini(dir.filePath("relvista.ini"));
  EXPECT_EQ(ini.sections(), (QStringList{"Menus", "Couleurs", "Barres d'outils", "Fenetre", "Repère",
                                         "Axe Horizontal", "Axe Vertical", "Gr. Horizontale", "Gr. Verticale"}));
  EXPECT_EQ(ini.readString("Fenetre", "Titre"), QStringLiteral("Essai"));
  // Largeur is the 508-pixel surface width seen at start-up, stored as text.
  EXPECT_EQ(ini.readString("Fenetre", "Largeur"), QStringLiteral("508"));
  EXPECT_EQ(ini.readString(QStringLiteral("Gr. Horizontale"), "Type"), QStringLiteral("log"));

  // Refusing to overwrite keeps the file as it is.
  w->setWindowTitle(QStringLiteral("Autre"));
  answer = QMessageBox::No;
  // Once the file exists, writing asks to overwrite it; the answer No returns false and leaves the
  // file untouched.
  EXPECT_FALSE(f->writeConfiguration());
  EXPECT_EQ(questions, QStringList{QStringLiteral("Ecraser le fichier relvista.ini existant?")});
  // The file is read again from disk before the title is checked, so the check sees what is stored
  // now.
  ini.reload();
  EXPECT_EQ(ini.readString("Fenetre", "Titre"), QStringLiteral("Essai"));

  // The next start reads it: the first window's caption and frame come from the file.
  auto g = make();
  FrameWindow* first = g->openWindows()[0];
  EXPECT_EQ(first->windowTitle(), QStringLiteral("Essai"));
  EXPECT_EQ(first->frame().GrH.Echelle, relvista::ScaleLog);
  EXPECT_DOUBLE_EQ(first->frame().GrH.Xsup, 100);
}

// applyBars stores the visibility set in Settings.Bars. The zoom buttons act on the active frame
// and change Xsup by a factor of 1.2.
TEST_F(MainFormTest, ToolBarsFollowTheSettingsAndTheWindows) {
  auto f = make();
  ToolBarVisibility bars;
  bars.standard = false;
  bars.oneCurve = true;
  f->applyBars(bars);
  EXPECT_EQ(f->Settings.Bars, bars);
  // Buttons of commands still to come are shown disabled; zoom and normalisation act on the frame.
  EXPECT_TRUE(f->toolButton(QStringLiteral("Ouvrir"))->isEnabled());
  QToolButton* up = f->toolButton(QStringLiteral("Augmenter les unités"));
  ASSERT_TRUE(up->isEnabled());
  FrameWindow* w = f->openWindows()[0];
  up->defaultAction()->trigger();
  // Starting from Xsup = 5, "Augmenter les unités" divides by 1.2, giving about 4.1667.
  EXPECT_NEAR(w->frame().GrH.Xsup, 5 / 1.2, 1e-4);
  f->toolButton(QStringLiteral("Réduire les unités"))->defaultAction()->trigger();
  // "Réduire les unités" multiplies by 1.2, bringing 4.1667 back to 5.
  EXPECT_NEAR(w->frame().GrH.Xsup, 5, 1e-4);
  f->toolButton(QStringLiteral("Repère normé"))->defaultAction()->trigger();
  EXPECT_EQ(w->frame().Ortho, 1);
  w->frame().Polaire = 1;
  // With Polaire set, the frame must stay normed: "Repère quelconque" only shows a message and
  // leaves Ortho at 1.
  f->toolButton(QStringLiteral("Repère quelconque"))->defaultAction()->trigger();
  EXPECT_EQ(messages.value(0), QStringLiteral("Repère obligatoirement normé!"));
  EXPECT_EQ(w->frame().Ortho, 1);
  for (FrameWindow* x : f->openWindows()) closeWindow(*f, x);
  QCoreApplication::processEvents();
  // With no frame window left, the frame buttons are disabled.
  EXPECT_FALSE(f->toolButton(QStringLiteral("Augmenter les unités"))->isEnabled());
}

TEST_F(MainFormTest, WarningPanelShowsOnlyWithWarnings) {
  auto f = make();
  // The form is shown first because isVisible() is false for any widget whose window was never
  // shown.
  f->show();
  EXPECT_FALSE(f->warningMemo()->isVisible());
  // One warning makes the panel visible and writes a line naming the curve and the menu to
  // consult.
  f->addWarning(QStringLiteral("fn1"));
  EXPECT_TRUE(f->warningMemo()->isVisible());
  EXPECT_EQ(f->warningMemo()->toPlainText(),
            QStringLiteral("-> Problème de calcul ! Consultez le fichier \"erreurs\" de la courbe fn1 à l'aide du "
                           "menu : Infos | Erreurs."));
  ToolBarVisibility bars;
  bars.warnings = false;
  // Turning off the warnings bar hides the panel even while it holds a warning. Restoring the
  // default bars and then clearing the warnings leaves it hidden.
  f->applyBars(bars);
  EXPECT_FALSE(f->warningMemo()->isVisible());
  f->applyBars(ToolBarVisibility{});
  f->clearWarnings();
  EXPECT_FALSE(f->warningMemo()->isVisible());
  // The answer No is set before closing, so any question the close asks gets No.
  answer = QMessageBox::No;
  f->close();
}

TEST_F(MainFormTest, MissingFileOnTheCommandLineIsReported) {
  auto f = make();
  // The arguments are joined with a space into one path, "/nulle/part/mes courbes.rvc", so a path
  // split by the shell at its space still names one file.
  f->processArguments({"/nulle/part/mes", "courbes.rvc"});
  EXPECT_EQ(messages, QStringList{QStringLiteral("Fichier /nulle/part/mes courbes.rvc introuvable !")});
}

TEST_F(MainFormTest, ButtonsFollowTheItemsTheyDesignate) {
  auto f = make();
  // Each button is looked up by its hint text, and every one of these must exist.
  const char* hints[] = {"Ouvrir", "Enregistrer", "Couper", "Copier", "Coller", "Réduire les unités",
                         "Augmenter les unités", "Zoom manuel", "Repère normé", "Courbe y=f(x)", "Régressions",
                         "Primitives/Orbites", "Tangentes", "Main levée", "Point par point", "Ligne brisée",
                         "Questions/Commentaires", "Affinité d'axe Ox", "Affine", "Déci", "||f||", "Jouk", "Qcq"};
  for (const char* h : hints) EXPECT_NE(f->toolButton(QString::fromUtf8(h)), nullptr) << h;
  EXPECT_EQ(f->toolButton(QStringLiteral("Main levée"))->defaultAction()->statusTip(),
            QStringLiteral("Tracer une courbe à \"main levée\""));
  QMenuBar menus;
  QMenu* file = menus.addMenu(QStringLiteral("&Fichier"));
  file->addAction(QStringLiteral("&Nouvelle"));
  QMenu* open = file->addMenu(QStringLiteral("&Ouvrir"));
  QAction* curves = open->addAction(QStringLiteral("Fichier de &Courbes"));
  QMenu* edit = menus.addMenu(QStringLiteral("&Edition"));
  QAction* cut = edit->addAction(QStringLiteral("Couper"));
  cut->setEnabled(false);
  // A button's action is visible only when the menu item it designates exists and is enabled.
  // "Ouvrir" follows "Fichier de &Courbes" under "&Ouvrir"; "Couper" is disabled, and nothing
  // designates "Copier".
  f->refreshToolButtons(menus.actions());
  EXPECT_TRUE(f->toolButton(QStringLiteral("Ouvrir"))->defaultAction()->isVisible());
  EXPECT_FALSE(f->toolButton(QStringLiteral("Couper"))->defaultAction()->isVisible());
  EXPECT_FALSE(f->toolButton(QStringLiteral("Copier"))->defaultAction()->isVisible()); // no such item
  curves->setEnabled(false);
  f->refreshToolButtons(menus.actions());
  EXPECT_FALSE(f->toolButton(QStringLiteral("Ouvrir"))->defaultAction()->isVisible());
}

TEST_F(MainFormTest, MissingMenuFileFallsBackToTheDefault) {
  auto f = make();
  EXPECT_TRUE(messages.isEmpty()); // the shipped file was found
  // The menu file is named with a backslash and resolved against the program folder. The message
  // shows the missing path with native separators, then defaut.txt is read in its place.
  f->Settings.MenuFile = QStringLiteral("Menus\\perso.txt");
  QMenuBar menus;
  QMenu* file = menus.addMenu(QStringLiteral("Fichier"));
  f->loadMenuConfiguration(menus.actions());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Fichier ") + QDir::toNativeSeparators(dir.filePath("Menus/perso.txt")) +
                                  QStringLiteral(" introuvable, remplacé par defaut.txt")});
  EXPECT_EQ(file->title(), QStringLiteral("&Fichier")); // read from defaut.txt
  // A ".txt" file named on the command line takes precedence.
  QFile own(dir.filePath("mon menu.txt"));
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  // A leading "-" gives the menu the title that follows it and hides that menu.
  own.write("-Courbes\r\n");
  own.close();
  // The two arguments join into "mon menu.txt". Because it ends in ".txt", it is used as the menu
  // file on the next load instead of the settings' choice.
  f->processArguments({dir.filePath("mon"), "menu.txt"});
  f->loadMenuConfiguration(menus.actions());
  EXPECT_EQ(file->title(), QStringLiteral("Courbes"));
  EXPECT_FALSE(file->menuAction()->isVisible());
}

// One click, one command: "Ouvrir" and "Enregistrer" opened their dialog
// twice when the button ran both the item it designates in the window's
// menus (the shipped ones here) and its own command.
TEST_F(MainFormTest, EachToolButtonRunsItsCommandOnce) {
  // The short menu file from SetUp is replaced by the full one shipped beside the test sources, so
  // the window's menus contain the items the buttons designate.
  QFile::remove(dir.filePath("Menus/defaut.txt"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/Menus/defaut.txt"), dir.filePath("Menus/defaut.txt")));
  auto f = make();
  ASSERT_FALSE(f->openWindows().isEmpty());
  const auto savedOpen = RvcDialogs.openFiles;
  const auto savedSave = RvcDialogs.saveFile;
  int opened = 0, saved = 0;
  // Both dialog hooks count their calls and return empty results, which act as cancelled dialogs,
  // so nothing is opened or saved.
  RvcDialogs.openFiles = [&](QWidget*, const QString&) {
    ++opened;
    return QStringList();
  };
  RvcDialogs.saveFile = [&](QWidget*, const QString&) {
    ++saved;
    return QString();
  };
  // The buttons are tied to the first window's own menu items before they are clicked.
  f->refreshToolButtons(f->openWindows().first()->menuItems());
  f->toolButton(QStringLiteral("Ouvrir"))->defaultAction()->trigger();
  f->toolButton(QStringLiteral("Enregistrer"))->defaultAction()->trigger();
  RvcDialogs.openFiles = savedOpen;
  RvcDialogs.saveFile = savedSave;
  // Each click must reach its dialog exactly once.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(saved, 1);
}

// Two programs quitting one after the other keep both journals: each appends
// its own to the files of the shared temp folder.
TEST_F(MainFormTest, TwoProgramsKeepBothJournals) {
  // Both forms share the program folder, but their temp folder is redirected to a fresh directory
  // so the two journals meet in the same files.
  auto first = make();
  auto second = make();
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  first->TempFolder = second->TempFolder = temp.path();
  first->SessionLog = QStringList{QStringLiteral("premier")};
  second->SessionLog = QStringList{QStringLiteral("second")};
  first->CurveHistory = QStringList{QStringLiteral("--> Courbe n°1")};
  second->CurveHistory = QStringList{QStringLiteral("--> Courbe n°2")};
  // The first form writes first and the second after it; each appends to the files rather than
  // replacing them.
  first->writeHistories();
  second->writeHistories();
  // Each tuple names a journal file and the text each form put in it. Both texts must be present,
  // with the first form's before the second's.
  for (const auto& [file, a, b] : {std::tuple{"Session.txt", "premier", "second"},
                                   std::tuple{"Courbes.txt", "--> Courbe n°1", "--> Courbe n°2"}}) {
    QFile f(temp.filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QString::fromUtf8(a)) && text.contains(QString::fromUtf8(b))) << text.toStdString();
    EXPECT_LT(text.indexOf(QString::fromUtf8(a)), text.indexOf(QString::fromUtf8(b)));
  }
}
