// Point lists entered with the mouse (freehand, point by point, broken line),
// points of a list moved with the point tool, background pictures, the
// window size and the curve journal, driven as a user drives the window.
#include "CurveState.h"
#include "GCL.h"
#include "PointData.h"
#include "TEditForm.h"
#include "RvcCommands.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Each test gets a fresh temporary program folder with a one-line menu file, a main window built
// over it and that window's first graphic window. Message, question and help dialogs are replaced
// by lambdas that record their text in the lists below, so tests check what the user would have
// been told or asked.
class GraphicEntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Menus");
    // Menus/defaut.txt is written before the main window is created over the same folder.
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    // Yes/No questions always get Yes. Yes/No/Cancel questions return the fixture's answer, which
    // a test may change before the question is asked, as the point tool test does with No.
    main->askYesNo = [this](const QString& q) {
      questions << q;
      return QMessageBox::Yes;
    };
    main->askYesNoCancel = [this](const QString& q) {
      questions << q;
      return answer;
    };
    main->show();
    // value(0) yields null on an empty list, so this assert catches both a missing first window
    // and one that is not a TForm1.
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    w->showMessage = [this](const QString& m) { messages << m; };
    // The help hook returns neverAgain, which acts as the "don't show again" box. Setting it true
    // before an entry starts means the help appears only once.
    w->showHelp = [this](const QString& title, const QString& text) {
      helps << title + QLatin1Char('|') + text;
      return neverAgain;
    };
    // Events are processed so the shown windows settle before the first render. Tests render again
    // with surfaceImage whenever they read curve points or pixels after a change.
    QApplication::processEvents();
    w->surfaceImage();
  }
  void TearDown() override {
    // Clearing every window's confirmClose lets the main window be destroyed without closing
    // prompts. PlotState is a global, so it is reset so that drag and polygon state from one test
    // cannot reach the next.
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    PlotState = PlotWindowsState{};
  }
  // The event is sent straight to the drawing surface at widget-local p, with its global position
  // from mapToGlobal. A move carries NoButton as its button but b as the held buttons, so it reads
  // as a drag.
  void mouse(QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
             Qt::MouseButton b = Qt::LeftButton) {
    QWidget* s = w->surface();
    QMouseEvent e(type, QPointF(p), QPointF(s->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : b, b,
                  mods);
    QApplication::sendEvent(s, &e);
  }
  void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(QEvent::MouseButtonPress, p, mods);
    mouse(QEvent::MouseButtonRelease, p, mods);
  }
  // A plain move with no button held, unlike a move sent through mouse().
  void hover(QPoint p) {
    QWidget* s = w->surface();
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(s->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(s, &e);
  }
  // Sends a press at the first point, a move for each later point and a release at the last. A
  // three-point stroke is press, two moves, release, with the release at the same place as the
  // last move. pts must not be empty.
  void stroke(const std::vector<QPoint>& pts) {
    mouse(QEvent::MouseButtonPress, pts.front());
    for (std::size_t i = 1; i < pts.size(); ++i) mouse(QEvent::MouseMove, pts[i]);
    mouse(QEvent::MouseButtonRelease, pts.back());
  }
  // Converts a surface pixel to world coordinates with the window's current frame mapping.
  QPointF world(QPoint p) {
    double x, y;
    w->frame().pixelToWorld(p.x(), p.y(), x, y);
    return {x, y};
  }
  // Inverse of world(); each pixel coordinate is computed from both world values.
  QPoint pixel(double x, double y) { return {w->frame().XToPixel(x, y), w->frame().YToPixel(x, y)}; }
  // Walks Curves from the end, so the newest GCL is found first. The i-- > 0 form counts from
  // size-1 down to 0 without unsigned wrap-around. Returns null when no curve is a GCL.
  GCL* lastList() {
    for (std::size_t i = w->Curves.size(); i-- > 0;)
      if (auto* l = dynamic_cast<GCL*>(&w->Curves.at(i))) return l;
    return nullptr;
  }
  // Sizes must match before the loop, and pens must be at least as long as px. Each stored point
  // is compared, within 1e-4, with the world position of its expected pixel.
  void expectPoints(const GCCourbe& c, const std::vector<QPoint>& px, const std::vector<std::uint8_t>& pens) {
    ASSERT_EQ(c.Points.size(), px.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
      SCOPED_TRACE(i);
      const QPointF p = world(px[i]);
      EXPECT_NEAR(c.Points[i].x, p.x(), 1e-4);
      EXPECT_NEAR(c.Points[i].y, p.y(), 1e-4);
      EXPECT_EQ(c.Points[i].pen, pens[i]);
    }
  }

  // Declared before main, so the temporary folder outlives the main window when the fixture is
  // destroyed.
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages, questions, helps;
  bool neverAgain = false;
  QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// With no help file in the temporary folder, starting a freehand entry can only report the missing
// file.
TEST_F(GraphicEntryTest, FreehandStrokesBecomeOnePointListWithPenLifts) {
  w->freehandAction()->trigger();
  ASSERT_TRUE(w->freehandAction()->isChecked());
  // The help text is missing from the program folder: its name is told.
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.last(), QStringLiteral("MLMess.txt : Fichier introuvable!"));
  const std::vector<QPoint> first{{100, 100}, {120, 110}, {140, 130}}, second{{200, 220}, {230, 200}};
  stroke(first);
  EXPECT_EQ(w->MouseMode, ToolIdle); // a stroke ends on release, the entry goes on
  stroke(second);
  // The shared editor gets a lone "/" line per stroke, two here.
  const QStringList editorLines = TEditForm::shared().lines();
  EXPECT_EQ(editorLines.count(QStringLiteral("/")), 2);
  // The new list must take the next number after the counter as it stood before the entry ended.
  const int before = main->CurveCounter;
  w->freehandAction()->trigger();
  EXPECT_FALSE(w->freehandAction()->isChecked());
  GCL* list = lastList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Numero, before + 1);
  // The list is bound to f1crb<n>.txt in the work folder. Both sides go through absoluteFilePath
  // so relative and absolute spellings compare equal.
  const QString path = QDir(main->WorkFolder).filePath(QStringLiteral("f1crb%1.txt").arg(list->Numero));
  EXPECT_EQ(QFileInfo(QString::fromStdString(list->Libelle1)).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(TEditForm::shared().windowTitle(), QString::fromStdString(list->Libelle1));
  w->surfaceImage();
  // Press, each move and the release are points; the release point is written twice.
  expectPoints(*list, {first[0], first[1], first[2], first[2], second[0], second[1], second[1]},
               {PenStart, PenJoin, PenJoin, PenJoin, PenStart, PenJoin, PenJoin});
  EXPECT_EQ(list->Point.Forme, MarkerCircle); // freehand keeps the default style
  // The main window's button follows the item and chooses it.
  QToolButton* button = main->toolButton(QStringLiteral("Main levée"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isChecked());
  button->click();
  EXPECT_TRUE(w->freehandAction()->isChecked());
  EXPECT_TRUE(button->isChecked());
  button->click();
  EXPECT_FALSE(w->freehandAction()->isChecked());
  EXPECT_FALSE(button->isChecked());
}

TEST_F(GraphicEntryTest, PointByPointGivesLonePointsAndItsHelpCanBeTurnedOff) {
  // A help file now exists, so the entry shows its text as help instead of a missing-file message.
  QFile help(dir.filePath("PtMess.txt"));
  ASSERT_TRUE(help.open(QIODevice::WriteOnly));
  help.write("Cliquer sur chaque point.");
  help.close();
  neverAgain = true;
  w->pointByPointAction()->trigger();
  ASSERT_EQ(helps.size(), 1);
  EXPECT_EQ(helps[0], QStringLiteral("Point par point|Cliquer sur chaque point."));
  EXPECT_EQ(w->MouseMode, ToolPointByPoint);
  const std::vector<QPoint> pts{{80, 90}, {150, 60}, {260, 240}};
  // Each click is a press and a release at one spot, so every point stands alone with PenStart.
  for (QPoint p : pts) click(p);
  w->pointByPointAction()->trigger();
  GCL* list = lastList();
  ASSERT_NE(list, nullptr);
  w->surfaceImage();
  expectPoints(*list, pts, {PenStart, PenStart, PenStart});
  // Point-by-point lists get triangle markers of width 1 and colour 0xFF0000.
  EXPECT_EQ(list->Point.Forme, MarkerTriangle);
  EXPECT_EQ(list->Point.Epaisseur, 1);
  EXPECT_EQ(list->Point.Couleur, TColor(0xFF0000));
  EXPECT_EQ(w->MouseMode, ToolIdle);
  // "Ne plus afficher ce message." holds for the rest of the run.
  w->pointByPointAction()->trigger();
  w->pointByPointAction()->trigger();
  EXPECT_EQ(helps.size(), 1);
  // An entry without a point makes no curve.
  EXPECT_EQ(lastList(), list);
}

TEST_F(GraphicEntryTest, BrokenLineMakesAJoinedListAndAPlateClosedOnItsFirstPoint) {
  w->brokenLineAction()->trigger();
  // The corners are chosen in world units and converted to pixels, so the plate's area is known in
  // advance.
  const QPointF a(-2, -2), b(2, -2), c(2, 2);
  const std::vector<QPoint> pts{pixel(a.x(), a.y()), pixel(b.x(), b.y()), pixel(c.x(), c.y())};
  for (QPoint p : pts) {
    click(p);
    mouse(QEvent::MouseMove, p + QPoint(7, 3)); // rubber band to the cursor
  }
  // After three clicks the rubber band is still live, and only the clicked points, not the moves,
  // are in PolygonPoints.
  EXPECT_TRUE(PlotState.DragInProgress);
  EXPECT_EQ(PlotState.PolygonPoints.size(), 3u);
  // Ending the entry appends two curves: the joined list, then the plate numbered right after it.
  w->brokenLineAction()->trigger();
  EXPECT_FALSE(PlotState.DragInProgress);
  ASSERT_GE(w->Curves.size(), 2u);
  auto* list = dynamic_cast<GCL*>(&w->Curves.at(w->Curves.size() - 2));
  auto* plate = dynamic_cast<GCA*>(&w->Curves.at(w->Curves.size() - 1));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->Numero, list->Numero + 1);
  EXPECT_EQ(plate->Fermeture, 0);
  EXPECT_EQ(plate->Couleur, TColor(0x4080FF));
  EXPECT_EQ(list->Point.Forme, MarkerSquare);
  w->invalidate();
  w->surfaceImage();
  expectPoints(*list, pts, {PenStart, PenJoin, PenJoin});
  // The triangle of half a 4 × 4 square.
  EXPECT_NEAR(plate->Mesure, 8, 0.1);
  EXPECT_EQ(plate->Libelle1, "Plaque polygonale issue de " + list->Nom);
}

TEST_F(GraphicEntryTest, PointToolMovesAPointOfAListAndNoRestoresTheFile) {
  const std::string data = dir.filePath("liste.txt").toStdString();
  // Three points with CRLF endings. The middle one carries the "->" segment marker and the last
  // one the label A.
  std::ofstream(data, std::ios::binary) << "-2;1\r\n->0;2\r\n2;1;A\r\n";
  // The list is bound to the data file through Libelle1. Its three points appear once the surface
  // is rendered.
  auto list = std::make_unique<GCL>(w->nextCurveNumber(), w->number());
  list->Libelle1 = data;
  GCCourbe* c = w->addCurve(std::move(list));
  w->surfaceImage();
  ASSERT_EQ(c->Points.size(), 3u);
  const QPoint on = pixel(2, 1);
  // A Ctrl+click on a point of the list switches to the point tool, and a liste.svg file appears
  // beside the data file.
  click(on, Qt::ControlModifier);
  ASSERT_EQ(w->MouseMode, ToolPoint);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("liste.svg")));
  hover(pixel(-1, -1)); // nothing near: the closed hand
  EXPECT_FALSE(PlotState.PointGrabbed);
  hover(on);
  EXPECT_TRUE(PlotState.PointGrabbed);
  // Status panel 2 names the curve whose point is under the cursor.
  EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("Point sur f%1").arg(c->Numero));
  const QPoint to = pixel(3, 1);
  // Drags the point at world (2,1) to (3,1). Both the file's third line and the curve's point must
  // then hold the new place.
  mouse(QEvent::MouseButtonPress, on);
  mouse(QEvent::MouseMove, to);
  mouse(QEvent::MouseButtonRelease, to);
  EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("Déplacer le point"));
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(data, lines));
  ASSERT_EQ(lines.size(), 3u);
  const QPointF moved = world(to);
  const PointDataLine l = ParsePointDataLine(lines[2], false);
  EXPECT_NEAR(l.x, moved.x(), 1e-4);
  EXPECT_NEAR(l.y, moved.y(), 1e-4);
  EXPECT_EQ(l.label, "A"); // the label stays with its point
  EXPECT_NEAR(c->Points[2].x, moved.x(), 1e-4);
  // The segment marker stays in front of a moved point.
  hover(pixel(0, 2));
  mouse(QEvent::MouseButtonPress, pixel(0, 2));
  mouse(QEvent::MouseMove, pixel(1, 3));
  mouse(QEvent::MouseButtonRelease, pixel(1, 3));
  ASSERT_TRUE(ReadTextLines(data, lines));
  EXPECT_EQ(lines[1].substr(0, 2), "->");
  // A click away from the points leaves the tool; "no" puts the file back.
  answer = QMessageBox::No;
  hover(pixel(-4, 3));
  click(pixel(-4, 3));
  EXPECT_EQ(w->MouseMode, ToolIdle);
  ASSERT_FALSE(questions.isEmpty());
  EXPECT_EQ(questions.last(), QStringLiteral("Voulez-vous enregistrer les modifications ?"));
  ASSERT_TRUE(ReadTextLines(data, lines));
  // The file reads back exactly as first written, with the line ends stripped by ReadTextLines.
  EXPECT_EQ(lines, (std::vector<std::string>{"-2;1", "->0;2", "2;1;A"}));
  w->surfaceImage();
  // Once rendered again, the curve takes its points from the restored file.
  EXPECT_DOUBLE_EQ(c->Points[2].x, 2);
}

TEST_F(GraphicEntryTest, BackgroundPictureLiesUnderTheFrameStretchedOrCentred) {
  QImage red(20, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString jpeg = dir.filePath("fond.jpg");
  ASSERT_TRUE(red.save(jpeg, "JPG"));
  // true asks for a stretched picture, which shows as BackgroundMode 1.
  ASSERT_TRUE(w->loadBackgroundPicture(jpeg, true));
  EXPECT_EQ(w->BackgroundMode, 1);
  // Loose thresholds let JPEG compression shift the red a little.
  auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
  const QImage& stretched = w->surfaceImage();
  EXPECT_TRUE(isRed(stretched.pixel(5, 5)));
  EXPECT_TRUE(isRed(stretched.pixel(stretched.width() - 20, stretched.height() - 20)));
  // The axes are still drawn over it.
  const QPoint origin = pixel(0, 0);
  // A pixel 30 px right of the origin, on the horizontal axis, must not be red.
  EXPECT_FALSE(isRed(stretched.pixel(origin.x() + 30, origin.y())));
  // At natural size the picture sits in the middle: red only within its box.
  QImage small(100, 60, QImage::Format_RGB32);
  small.fill(Qt::red);
  const QString png = dir.filePath("petit.png");
  ASSERT_TRUE(small.save(png, "PNG"));
  ASSERT_TRUE(w->loadBackgroundPicture(png, false));
  const QImage& centred = w->surfaceImage();
  // The box is centred with integer division. For example, a 300 px wide surface puts it at x =
  // 100.
  const QRect box((centred.width() - 100) / 2, (centred.height() - 60) / 2, 100, 60);
  int inside = 0, outside = 0;
  for (int y = 0; y < centred.height(); ++y)
    for (int x = 0; x < centred.width(); ++x)
      if (isRed(centred.pixel(x, y))) ++(box.contains(x, y) ? inside : outside);
  EXPECT_EQ(outside, 0);
  // More than 4500 of the 6000 picture pixels must stay red.
  EXPECT_GT(inside, 100 * 60 * 3 / 4); // the axes and their labels cross it
  // A zoom window takes the part of the picture under its rectangle.
  w->loadBackgroundPicture(jpeg, true);
  // A zoom window over world x and y from -1 to 1 gets its own stretched .bmp copy of the picture.
  auto* z = w->zoomIntoNewWindow(-1, 1, -1, 1);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->BackgroundMode, 1);
  EXPECT_TRUE(QFileInfo::exists(z->PictureFile));
  EXPECT_TRUE(z->PictureFile.endsWith(QStringLiteral(".bmp")));
  EXPECT_TRUE(isRed(z->surfaceImage().pixel(3, 3)));
  // An unreadable picture changes nothing.
  QFile bad(dir.filePath("faux.jpg"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("pas une image");
  bad.close();
  // A failed load returns false and keeps the picture loaded just before, the stretched JPEG.
  EXPECT_FALSE(w->loadBackgroundPicture(bad.fileName(), true));
  EXPECT_EQ(w->PictureFile, jpeg);
  w->clearBackgroundPicture();
  EXPECT_EQ(w->BackgroundMode, 0);
  EXPECT_FALSE(isRed(w->surfaceImage().pixel(5, 5)));
}

TEST_F(GraphicEntryTest, WindowSizeAndCurveJournal) {
  w->setSurfaceSize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(w->surface()->size(), QSize(300, 200));
  // Sizes are clamped. 5000 × 10 comes out as 1024 × 80, the width lowered and the height raised.
  w->setSurfaceSize(5000, 10);
  QApplication::processEvents();
  EXPECT_EQ(w->surface()->size(), QSize(1024, 80));
  const int lines = static_cast<int>(main->CurveHistory.size());
  // Adding a curve writes its number and type into the main window's curve journal.
  auto y = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
  y->setLabels("X", "");
  const int n = y->Numero;
  w->addCurve(std::move(y));
  ASSERT_GT(main->CurveHistory.size(), lines);
  EXPECT_TRUE(main->CurveHistory.contains(QStringLiteral("--> Courbe n°%1").arg(n)));
  EXPECT_TRUE(main->CurveHistory.contains(QStringLiteral("Type= Y")));
  // With session recording off, adding a curve leaves the journal unchanged.
  main->Options.SessionRecording = false;
  const int after = static_cast<int>(main->CurveHistory.size());
  w->addCurve(std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number()));
  EXPECT_EQ(main->CurveHistory.size(), after);
}

// The question button shows only while the active window has a comment file. The first window has
// none set.
TEST_F(GraphicEntryTest, QuestionButtonFollowsTheActiveWindowsCommentFile) {
  QAction* question = nullptr;
  for (QToolBar* bar : main->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->toolTip() == QStringLiteral("Questions/Commentaires")) question = a;
  ASSERT_NE(question, nullptr);
  auto* other = qobject_cast<TForm1*>(main->newWindow());
  ASSERT_NE(other, nullptr);
  other->showMessage = [this](const QString& m) { messages << m; };
  other->CommentFile = dir.filePath("notes.txt");
  // Makes the graphic window's sub-window active, then processes events so the button's visibility
  // follows.
  auto activate = [this](TForm1* f) {
    for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
      if (s->widget() == f) main->mdiArea()->setActiveSubWindow(s);
    QApplication::processEvents();
  };
  activate(w);
  EXPECT_FALSE(question->isVisible());
  activate(other);
  EXPECT_TRUE(question->isVisible());

  // The button shows the comments, whatever their encoding, and never closes
  // the window.
  struct Shown {
    QString text;
    bool html = false;
    int count = 0;
  } shown;
  // The comments dialog hook is replaced to capture text, HTML flag and call count, and is put
  // back at the end.
  const auto saved = RvcDialogs.showComments;
  RvcDialogs.showComments = [&](QWidget*, const QString&, const QString& text, bool html) {
    shown = {text, html, shown.count + 1};
  };
  // The first file is UTF-8 text, the second's bytes are not valid UTF-8, and the third is an
  // .html page. Each must show its expected text, and only the page is passed as HTML.
  struct Case {
    const char* file;
    QByteArray bytes;
    const char* expected;
    bool html;
  } cases[] = {
      {"notes.txt", "Question 1 : trouver l'\xC3\xA9quation de la tangente.", "l'équation", false},
      {"ancien.txt", "R\xE9" "ponse \x80 r\xE9" "diger", "Réponse € rédiger", false},
      {"page.html", "<p>D\xC3\xA9river <b>f</b></p>", "<p>Dériver <b>f</b></p>", true},
  };
  for (const Case& c : cases) {
    QFile f(dir.filePath(c.file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    other->CommentFile = f.fileName();
    question->trigger();
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8(c.expected))) << c.file << ": " << shown.text.toStdString();
    EXPECT_EQ(shown.html, c.html) << c.file;
  }
  EXPECT_EQ(shown.count, 3);
  EXPECT_TRUE(main->openWindows().contains(other));
  // A missing file opens no dialog, so the count stays at 3, and the message names the full path.
  other->CommentFile = dir.filePath("absent.txt");
  question->trigger();
  EXPECT_EQ(shown.count, 3);
  EXPECT_EQ(messages.last(), QStringLiteral("Fichier ") + dir.filePath("absent.txt") + QStringLiteral(" introuvable !"));
  RvcDialogs.showComments = saved;

  activate(w);
  EXPECT_FALSE(question->isVisible());
}

TEST_F(GraphicEntryTest, SessionLogRecordsMenusAndCommands) {
  QMenu* repere = nullptr;
  for (QAction* top : w->windowMenuBar()->actions())
    if (top->text() == QStringLiteral("&Repérage")) repere = top->menu();
  ASSERT_NE(repere, nullptr);
  // Emitting aboutToShow logs the menu as if the user had opened it.
  emit repere->aboutToShow();
  ASSERT_FALSE(main->SessionLog.isEmpty());
  // Captions as the menus show them, without their access-key marks.
  EXPECT_TRUE(main->SessionLog.last().endsWith(QStringLiteral(" Repérage")));
  // The equal length means a line of an eight-character time, a space and the caption.
  EXPECT_EQ(main->SessionLog.last().size(), QStringLiteral("hh:mm:ss Repérage").size());
  w->action(QStringLiteral("&Ajuste les ordonnées"))->trigger();
  // Commands are logged indented by two spaces, with no time.
  EXPECT_EQ(main->SessionLog.last(), QStringLiteral("  Ajuste les ordonnées"));
  w->freehandAction()->trigger(); // a sub-command
  // Sub-commands such as an entry mode are indented by four.
  EXPECT_EQ(main->SessionLog.last(), QStringLiteral("    Main levée"));
  // The second trigger ends the freehand entry before recording is switched off.
  w->freehandAction()->trigger();
  main->Options.SessionRecording = false;
  const auto before = main->SessionLog.size();
  w->action(QStringLiteral("&Ajuste les ordonnées"))->trigger();
  emit repere->aboutToShow();
  // With recording off, neither menus nor commands add lines.
  EXPECT_EQ(main->SessionLog.size(), before);
}

} // namespace
