// The plot window driven as a user drives it: each mouse tool on a known frame,
// keyboard zoom on each axis kind, selection and transport between windows,
// the close question, hints and the candidate cycle.
#include "CurveDefinition.h"
#include "CurveState.h"
#include "MenuConfig.h"
#include "NumberFormat.h"
#include "PlotDialogs.h"
#include "RatioTesting.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QApplication>
#include <QClipboard>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Sets up a temporary program folder holding a one-line menu file and a main form built on it,
// with the main form's message and yes/no hooks recorded. The first window is hooked the same way,
// and the mouse helpers send events straight to a window's drawing surface.
class PlotWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The menu configuration shipped with the program.
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    // The main form's question returns the StandardButton itself, while a window's question, in
    // hook, turns it into a bool.
    main->askYesNo = [this](const QString& q) {
      questions << q;
      return answer;
    };
    main->show();
    // The main form opens a first window on its own, and the tests drive that window.
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    hook(w);
    // Pending events are processed and the surface image is requested, so the first test step
    // meets a window that has been drawn.
    settle();
  }
  void TearDown() override {
    // Without this, closing the windows during tear-down would call the close question.
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    // PlotState is shared by all windows. Resetting it keeps a selection or a last hit from
    // leaking into the next test.
    PlotState = PlotWindowsState{};
  }
  void hook(TForm1* f) {
    f->showMessage = [this](const QString& m) { messages << m; };
    f->askYesNo = [this](const QString& q) {
      questions << q;
      return answer == QMessageBox::Yes;
    };
    f->onDistance = [this](const QStringList& lines) { distance = lines; };
  }
  void settle() {
    QApplication::processEvents();
    w->surfaceImage();
  }
  void mouse(QEvent::Type type, QPoint p, Qt::MouseButton b = Qt::LeftButton,
             Qt::KeyboardModifiers mods = Qt::NoModifier, TForm1* f = nullptr) {
    QWidget* s = (f ? f : w)->surface();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::MouseButtons(b) : Qt::MouseButtons(b);
    // Moves carry NoButton as the event's own button, while presses and releases carry b.
    QMouseEvent e(type, QPointF(p), QPointF(s->mapToGlobal(p)), type == QEvent::MouseMove ? Qt::NoButton : b, held,
                  mods);
    QApplication::sendEvent(s, &e);
  }
  // Two moves, to the midpoint and then to the end, so every tool sees a move in between before
  // the release.
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, mods);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, mods);
    mouse(QEvent::MouseMove, to, Qt::LeftButton, mods);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, mods);
  }
  void click(QPoint p, TForm1* f = nullptr) {
    mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::NoModifier, f);
    mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoModifier, f);
  }
  // Uses the frame as it is now. Tests that change the frame take their world points first.
  QPointF world(QPoint p, TForm1* f = nullptr) {
    double x, y;
    (f ? f : w)->frame().pixelToWorld(p.x(), p.y(), x, y);
    return {x, y};
  }
  // Adds a Y curve on -5..5 with step 0.05, which is 201 points, then invalidates and redraws so
  // hit codes include it at once.
  GCCourbe* addY(TForm1* f, const std::string& formula) {
    auto c = std::make_unique<GCY>('Y', f->nextCurveNumber(), f->number());
    c->setLabels(formula, "");
    c->Debut = "-5";
    c->Fin = "5";
    c->Pas = "0.05";
    GCCourbe* added = f->Curves.add(std::move(c));
    f->invalidate();
    f->surfaceImage();
    return added;
  }
  QPoint pixelOf(TForm1* f, double x, double y) { return {f->frame().XToPixel(x, y), f->frame().YToPixel(x, y)}; }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages, questions, distance;
  QMessageBox::StandardButton answer = QMessageBox::Yes;
};

// The world points are taken before the curve is added; adding a curve leaves the frame as it is.
TEST_F(PlotWindowTest, ZoomRectangleOpensANewWindowOnTheRectangle) {
  w->manualZoomAction()->setChecked(true);
  const QPoint a(60, 200), b(180, 90);
  const QPointF wa = world(a), wb = world(b);
  addY(w, "X*X/4");
  const int before = static_cast<int>(main->openWindows().size());
  drag(a, b);
  ASSERT_EQ(main->openWindows().size(), before + 1);
  auto* z = qobject_cast<TForm1*>(main->openWindows().last());
  ASSERT_NE(z, nullptr);
  // The new window's ranges are the rectangle's corners, sorted, whichever direction the drag
  // took.
  EXPECT_DOUBLE_EQ(z->frame().GrH.Xinf, std::min(wa.x(), wb.x()));
  EXPECT_DOUBLE_EQ(z->frame().GrH.Xsup, std::max(wa.x(), wb.x()));
  EXPECT_DOUBLE_EQ(z->frame().GrV.Xinf, std::min(wa.y(), wb.y()));
  EXPECT_DOUBLE_EQ(z->frame().GrV.Xsup, std::max(wa.y(), wb.y()));
  // The curve came along with a new number and a domain cut to the new x range.
  ASSERT_EQ(z->Curves.size(), 1u);
  auto* copy = dynamic_cast<GCY*>(&z->Curves.at(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->Numero, 1);
  EXPECT_EQ(copy->Libelle1, "X*X/4");
  EXPECT_NEAR(std::stod(copy->Debut), std::min(wa.x(), wb.x()), 1e-9);
  EXPECT_NEAR(std::stod(copy->Fin), std::max(wa.x(), wb.x()), 1e-9);
  const double width = std::fabs(wb.x() - wa.x());
  // The step shrinks with the range: a width of 4 gives 0.05 × 4 / 10 = 0.02.
  EXPECT_NEAR(std::stod(copy->Pas), 0.05 * width / 10, 1e-9);

  // A release on the press row changes nothing.
  drag(QPoint(50, 50), QPoint(150, 50));
  EXPECT_EQ(main->openWindows().size(), before + 1);
}

// An operation names its mother by Tampon, a plate by number. After the zoom, both links must
// point at the copy's new stamp and new number.
TEST_F(PlotWindowTest, ZoomWindowCopiesKeepTheirMothers) {
  GCCourbe* mother = addY(w, "X*X/4");
  // An operation names its mother by stamp, a plate by number.
  auto derived = CreateCurve('U', w->nextCurveNumber(), w->number());
  derived->Mere1 = mother->Tampon;
  w->Curves.add(std::move(derived));
  auto plate = CreateCurve('A', w->nextCurveNumber(), w->number());
  plate->Mere1 = std::to_string(mother->Numero);
  w->Curves.add(std::move(plate));

  TForm1* z = w->zoomIntoNewWindow(-2, 2, -1, 3);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(z->Curves.size(), 3u);
  const GCCourbe& copy = z->Curves.at(0);
  EXPECT_NE(copy.Tampon, mother->Tampon);
  EXPECT_EQ(z->Curves.at(1).Mere1, copy.Tampon);
  EXPECT_EQ(z->Curves.at(2).Mere1, std::to_string(copy.Numero));
}

TEST_F(PlotWindowTest, ShiftDragOnAnAxisPansAndElsewhereZooms) {
  GCRepere& f = w->frame();
  const QPoint onAxis(f.XToPixel(2, 0), f.LigneAxeX);
  // Code -2 is the horizontal axis, whose hover text is "axe Ox".
  ASSERT_EQ(f.codeAt(onAxis.x(), onAxis.y()), -2);
  const QPoint to = onAxis + QPoint(40, -20);
  const QPointF delta = world(to) - world(onAxis);
  const double x0 = f.GrH.Xinf, y0 = f.GrV.Xinf;
  const int before = static_cast<int>(main->openWindows().size());
  // With Shift held, pressing on an axis enters ToolPan rather than a zoom rectangle.
  mouse(QEvent::MouseButtonPress, onAxis, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(w->MouseMode, ToolPan);
  mouse(QEvent::MouseMove, to, Qt::LeftButton, Qt::ShiftModifier);
  mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(w->MouseMode, ToolIdle);
  // Panning subtracts the world displacement: dragging the point right by d moves the range left
  // by d.
  EXPECT_NEAR(f.GrH.Xinf, x0 - delta.x(), 1e-9);
  EXPECT_NEAR(f.GrV.Xinf, y0 - delta.y(), 1e-9);
  EXPECT_EQ(main->openWindows().size(), before);

  // Shift + drag away from the axes draws a zoom rectangle.
  w->surfaceImage();
  drag(QPoint(30, 30), QPoint(90, 80), Qt::ShiftModifier);
  EXPECT_EQ(main->openWindows().size(), before + 1);
}

// Code -4 is the tip of the horizontal unit vector. Dragging it from 1 unit to 2 units gives k =
// 1/2, so both bounds are halved.
TEST_F(PlotWindowTest, DraggingTheUnitVectorRescalesItsAxis) {
  GCRepere& f = w->frame();
  const QPoint tip(f.XToPixel(f.uniteX(), 0), f.YToPixel(f.uniteX(), 0));
  ASSERT_EQ(f.codeAt(tip.x(), tip.y()), -4);
  const QPoint to(f.XToPixel(2 * f.uniteX(), 0), tip.y());
  const double k = world(tip).x() / world(to).x();
  const double lo = f.GrH.Xinf, hi = f.GrH.Xsup;
  mouse(QEvent::MouseButtonPress, tip);
  EXPECT_EQ(w->MouseMode, ToolRescaleX);
  mouse(QEvent::MouseMove, to);
  mouse(QEvent::MouseButtonRelease, to);
  EXPECT_NEAR(f.GrH.Xinf, lo * k, 1e-9);
  EXPECT_NEAR(f.GrH.Xsup, hi * k, 1e-9);
  EXPECT_EQ(w->MouseMode, ToolIdle);

  // The vertical vector, moved to a non-positive ordinate, changes nothing.
  w->surfaceImage();
  const QPoint ytip(f.XToPixel(0, f.uniteY()), f.YToPixel(0, f.uniteY()));
  ASSERT_EQ(f.codeAt(ytip.x(), ytip.y()), -5);
  const double ylo = f.GrV.Xinf;
  mouse(QEvent::MouseButtonPress, ytip);
  mouse(QEvent::MouseMove, QPoint(ytip.x(), f.YToPixel(0, -1)));
  mouse(QEvent::MouseButtonRelease, QPoint(ytip.x(), f.YToPixel(0, -1)));
  EXPECT_EQ(f.GrV.Xinf, ylo);
}

// Pressing enters ToolDistance, and moving writes dx, dy and d through FormatReal in status panel
// 2. Releasing unchecks the action, returns to ToolIdle and sends nine lines to onDistance.
TEST_F(PlotWindowTest, DistanceToolShowsTheStatusAndTheDialog) {
  w->distancesAction()->setChecked(true);
  GCRepere& f = w->frame();
  const QPoint a = pixelOf(w, -2, -1), b = pixelOf(w, 1, 3);
  const QPointF wa = world(a), wb = world(b);
  mouse(QEvent::MouseButtonPress, a);
  EXPECT_EQ(w->MouseMode, ToolDistance);
  mouse(QEvent::MouseMove, b);
  const double dx = std::fabs(wb.x() - wa.x()), dy = std::fabs(wb.y() - wa.y());
  EXPECT_EQ(main->statusPanel(2)->text(),
            QString::fromStdString("dx= " + FormatReal(dx) + " ; dy= " + FormatReal(dy) +
                                   " ; d= " + FormatReal(std::sqrt(dx * dx + dy * dy))));
  mouse(QEvent::MouseButtonRelease, b);
  EXPECT_FALSE(w->distancesAction()->isChecked());
  EXPECT_EQ(w->MouseMode, ToolIdle);
  ASSERT_EQ(distance.size(), 9);
  EXPECT_EQ(distance[0], QString::fromStdString("Premier point : A(" + FormatReal(wa.x()) + ";" + FormatReal(wa.y()) + ")"));
  EXPECT_EQ(distance[3], QString::fromStdString("dx = " + FormatReal(wb.x() - wa.x())));
  EXPECT_EQ(distance[6], QString::fromStdString("dy/dx = " + FormatReal((wb.y() - wa.y()) / (wb.x() - wa.x()))));
  EXPECT_EQ(distance[8], QString::fromStdString("d = " + FormatReal(std::hypot(wb.x() - wa.x(), wb.y() - wa.y()))));
  (void)f;

  // slopeText gives dy/dx, except at dx = 0: +infini or -infini by the sign of dy, and
  // "+indéterminé" when dy is 0 as well.
  struct {
    double dx, dy;
    const char* text;
  } slopes[] = {{0, 2, "+infini"}, {0, -2, "-infini"}, {0, 0, "+indéterminé"}, {2, 1, "0.5"}};
  for (const auto& s : slopes) EXPECT_EQ(Tinfodist::slopeText(s.dx, s.dy), QString::fromUtf8(s.text));
}

TEST_F(PlotWindowTest, KeyboardZoomOnEachAxisKind) {
  GCRepere& f = w->frame();
  // z is the zoom factor from the options. Linear and projective axes zoom about the centre;
  // logarithmic ones about the geometric centre.
  const double z = main->Options.ZoomFactor;
  // Linear: the centre stays, the half range divides by Z.
  f.setRanges("-2", "6", "-5", "5");
  // On -2..6 the centre is 2 and the half range 4, which becomes 4/z.
  QTest::keyClick(w, '+');
  EXPECT_NEAR(f.GrH.Xinf, 2 - 4 / z, 1e-9);
  EXPECT_NEAR(f.GrH.Xsup, 2 + 4 / z, 1e-9);
  QTest::keyClick(w, '<');
  EXPECT_NEAR(f.GrH.Xsup, 6, 1e-9);
  // Logarithmic: the geometric centre stays.
  f.GrH.Echelle = ScaleLog;
  f.setRanges("1", "10000", "-5", "5");
  // With g = 100, the bounds 1 and 10000 become 100/sqrt(10000/z) = sqrt(z) and 10000/sqrt(z).
  QTest::keyClick(w, '>');
  const double g = 100, fac = std::sqrt(10000 / 1.0 / z);
  EXPECT_NEAR(f.GrH.Xinf, g / fac, 1e-9);
  EXPECT_NEAR(f.GrH.Xsup, g * fac, 1e-7);
  // Projective axes zoom as linear ones.
  f.GrV.Echelle = ScaleProj;
  f.setRanges("1", "10000", "0", "10");
  // On 0..10 the half range 5 grows to 5 × z around 5.
  QTest::keyClick(w, '-');
  EXPECT_NEAR(f.GrV.Xinf, 5 - 5 * z, 1e-9);
  EXPECT_NEAR(f.GrV.Xsup, 5 + 5 * z, 1e-9);
}

// The drawing surface has exactly the width and height from the settings, for the first window and
// for a new one; the menu bar is not part of it.
TEST_F(PlotWindowTest, NewWindowsDrawOnTheClientSizeOfTheSettings) {
  // The menu bar stands above the drawing surface, not on it.
  const QSize client(main->Settings.WindowWidth, main->Settings.WindowHeight);
  EXPECT_EQ(w->surface()->size(), client);
  auto* other = qobject_cast<TForm1*>(main->newWindow());
  QApplication::processEvents();
  EXPECT_EQ(other->surface()->size(), client);
  EXPECT_EQ(other->frame().HauteurClient, client.height());
}

// A double click opens the curve's dialog once. Whether it is accepted or rejected, no curve stays
// selected and the handle stays hidden.
TEST_F(PlotWindowTest, DoubleClickOnACurveLeavesNoSelectionWhateverTheDialogAnswers) {
  addY(w, "1");
  const QPoint on1 = pixelOf(w, 0.5, 1);
  ASSERT_EQ(w->frame().codeAt(on1.x(), on1.y()), 1);
  // RunCurveDialog is a global hook, saved here and put back after the loop.
  const auto saved = RunCurveDialog;
  for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
    QStringList titles;
    RunCurveDialog = [&](QDialog& d) {
      titles << d.windowTitle();
      return answer;
    };
    // As Qt delivers a double click: press, release, double click, release.
    click(on1);
    mouse(QEvent::MouseButtonDblClick, on1);
    mouse(QEvent::MouseButtonRelease, on1);
    EXPECT_EQ(titles.size(), 1) << answer; // the curve's dialog was opened
    ASSERT_NE(w->Curves.lookup(1), nullptr);
    EXPECT_EQ(w->Curves.lookup(1)->Selected, 0) << answer;
    EXPECT_TRUE(PlotState.Selection.isEmpty()) << answer;
    EXPECT_FALSE(w->transportHandle()->isVisible()) << answer;
    // Redrawn so the next round hits the curve again.
    w->surfaceImage();
  }
  RunCurveDialog = saved;
}

// A 20 ms timer closes any modal dialog and records its title. A dialog opened by the button
// therefore cannot block the test and shows up in the check.
TEST_F(PlotWindowTest, ZoomButtonTogglesTheManualZoomAndShowsItsState) {
  // A dialog opened by the button would be closed and recorded here.
  QStringList opened;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      opened << m->windowTitle();
      m->close();
    }
  });
  closer.start(20);
  // The tool buttons take their state from the window's menu items, so they are refreshed before
  // the lookup and again after using the menu item.
  main->refreshToolButtons(w->menuItems());
  QAction* button = main->toolButton(QStringLiteral("Zoom manuel"))->defaultAction();
  ASSERT_TRUE(button->isVisible());
  ASSERT_TRUE(button->isEnabled());
  button->trigger();
  EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(w->manualZoomAction()->isChecked());
  EXPECT_TRUE(button->isChecked());
  button->trigger();
  EXPECT_FALSE(w->manualZoomAction()->isChecked());
  EXPECT_FALSE(button->isChecked());
  // The menu item and the button agree whichever is used.
  w->manualZoomAction()->trigger();
  main->refreshToolButtons(w->menuItems());
  EXPECT_TRUE(button->isChecked());
  EXPECT_TRUE(opened.isEmpty());
}

// Clicking on the curve selects it, and the handle appears 1 pixel right of and below the click.
// dropTransport's last argument chooses move (true) or copy (false).
TEST_F(PlotWindowTest, ClickSelectsAndTransportMovesOrCopiesToAnotherWindow) {
  addY(w, "1");
  addY(w, "-2");
  const QPoint on1 = pixelOf(w, 0.5, 1);
  ASSERT_EQ(w->frame().codeAt(on1.x(), on1.y()), 1);
  click(on1);
  EXPECT_EQ(PlotState.Selection, QList<int>{1});
  EXPECT_EQ(w->Curves.lookup(1)->Selected, 1);
  EXPECT_TRUE(w->transportHandle()->isVisible());
  EXPECT_EQ(w->transportHandle()->pos(), on1 + QPoint(1, 1));

  auto* other = qobject_cast<TForm1*>(main->newWindow());
  hook(other);
  QApplication::processEvents();
  // Copy: both windows hold the curve, the source's loses its selection.
  other->dropTransport(w, QPoint(100, 100), false);
  ASSERT_NE(other->Curves.lookup(1), nullptr);
  EXPECT_NE(w->Curves.lookup(1), nullptr);
  EXPECT_EQ(w->Curves.lookup(1)->Selected, 0);
  EXPECT_TRUE(PlotState.Selection.isEmpty());
  EXPECT_FALSE(w->transportHandle()->isVisible());

  // Move: the curve leaves the source; a number already there is asked about.
  w->surfaceImage();
  click(pixelOf(w, 0.5, -2));
  ASSERT_EQ(PlotState.Selection, QList<int>{2});
  other->dropTransport(w, QPoint(100, 100), true);
  EXPECT_EQ(w->Curves.lookup(2), nullptr);
  ASSERT_NE(other->Curves.lookup(2), nullptr);
  EXPECT_EQ(other->Curves.lookup(2)->Fenetre, other->number());

  w->surfaceImage();
  click(on1);
  // The question appears because curve 1 is already in the other window. Answering No must leave
  // it in its source.
  answer = QMessageBox::No;
  other->dropTransport(w, QPoint(100, 100), true);
  EXPECT_EQ(questions.last(), QStringLiteral("Cette courbe existe déjà! Voulez-vous l'ajouter avec un nouveau n° ?"));
  // Refused: the curve stays in its window, nothing is lost.
  EXPECT_NE(w->Curves.lookup(1), nullptr);
  EXPECT_EQ(other->Curves.size(), 2u);

  w->surfaceImage();
  click(on1);
  answer = QMessageBox::Yes;
  // Answering Yes adds a copy under the newest number, which is the main form's CurveCounter.
  other->dropTransport(w, QPoint(100, 100), false);
  EXPECT_EQ(other->Curves.size(), 3u);
  EXPECT_EQ(other->Curves.at(2).Numero, main->CurveCounter);
}

TEST_F(PlotWindowTest, CutCopyAndPasteCarryCurvesBetweenWindows) {
  // Tool buttons are found by caption. Their state is checked only after refreshMenuItems.
  auto button = [this](const char* caption) { return main->toolButton(QString::fromUtf8(caption))->defaultAction(); };
  // Nothing to paste yet: a message, no curve, and the paste button is off.
  w->action(QStringLiteral("C&oller"))->trigger();
  EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Le presse-papiers ne contient aucune courbe")));
  EXPECT_EQ(w->Curves.size(), 0u);
  main->refreshMenuItems();
  EXPECT_FALSE(button("Coller")->isEnabled());
  // Copier is off while no curve has ever been made.
  EXPECT_FALSE(button("Copier")->isEnabled()); // no curve created yet

  addY(w, "1")->setName("un");
  addY(w, "-2")->setName("moinsdeux");
  w->action(QStringLiteral("Co&uper"))->trigger();
  EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Aucune courbe sélectionnée")));
  EXPECT_EQ(w->Curves.size(), 2u);

  // Copy keeps the curve; the system clipboard gets the window's picture.
  click(pixelOf(w, 0.5, 1));
  ASSERT_EQ(PlotState.Selection, QList<int>{1});
  w->action(QStringLiteral("&Copier"))->trigger();
  EXPECT_EQ(w->Curves.size(), 2u);
  EXPECT_TRUE(PlotState.Selection.isEmpty());
  EXPECT_FALSE(w->transportHandle()->isVisible());
  // Only the clipboard image's size is compared with the surface.
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->surfaceImage().size());
  main->refreshMenuItems();
  EXPECT_TRUE(button("Coller")->isEnabled());
  EXPECT_TRUE(button("Copier")->isEnabled());

  // Paste, twice, into another window: new numbers each time, same definition.
  auto* other = qobject_cast<TForm1*>(main->newWindow());
  hook(other);
  QApplication::processEvents();
  other->action(QStringLiteral("C&oller"))->trigger();
  other->action(QStringLiteral("C&oller"))->trigger();
  ASSERT_EQ(other->Curves.size(), 2u);
  EXPECT_EQ(other->Curves.at(0).Libelle1, "1");
  EXPECT_EQ(other->Curves.at(1).Libelle1, "1");
  EXPECT_NE(other->Curves.at(0).Numero, other->Curves.at(1).Numero);
  EXPECT_EQ(other->Curves.at(0).Fenetre, other->number());
  // Numbers 1 and 2 are taken, so pasted copies get higher ones.
  EXPECT_GT(other->Curves.at(0).Numero, 2);
  // The original keeps its name; the copies take names of their own.
  EXPECT_EQ(w->Curves.lookup(1)->Nom, "un");
  EXPECT_NE(other->Curves.at(0).Nom, "un");
  EXPECT_NE(other->Curves.at(0).Nom, other->Curves.at(1).Nom);

  // Cut takes the curve out of its window; it survives the window's closing
  // and pastes back with its drawing intact.
  w->surfaceImage();
  click(pixelOf(w, 0.5, -2));
  ASSERT_EQ(PlotState.Selection, QList<int>{2});
  w->action(QStringLiteral("Co&uper"))->trigger();
  EXPECT_EQ(w->Curves.lookup(2), nullptr);
  EXPECT_TRUE(questions.isEmpty());
  // While it waits in the clipboard its name is free: no hidden curve holds it.
  for (GCCourbe* c : CurveState.AllCurves) EXPECT_NE(c->Nom, "moinsdeux");
  w->confirmClose = [](const QString&) { return true; };
  // Posted deferred deletes are sent so the window is really gone before the paste.
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // w is switched to a window that still exists, because the helpers default to w.
  w = other;
  other->action(QStringLiteral("C&oller"))->trigger();
  ASSERT_EQ(other->Curves.size(), 3u);
  EXPECT_EQ(other->Curves.at(2).Libelle1, "-2");
  EXPECT_EQ(other->Curves.at(2).Nom, "moinsdeux"); // a cut curve comes back under its name
  const QImage img = other->surfaceImage();
  const QPoint on = pixelOf(other, 0.5, -2);
  EXPECT_EQ(other->frame().codeAt(on.x(), on.y()), other->Curves.at(2).Numero);
  // A pixel 12 rows lower must differ, so the curve is actually drawn and not merely hit.
  EXPECT_NE(img.pixel(on), img.pixel(on + QPoint(0, 12)));
}

TEST_F(PlotWindowTest, SelectionDeleteAndHandleNearTheEdges) {
  addY(w, "1");
  const QPoint on1 = pixelOf(w, 0.5, 1);
  click(on1);
  const QSize s = w->surface()->size();
  // Near the corner the handle is pulled back to 51 pixels from the right and bottom edges; a
  // 508-pixel surface gives 457, 457.
  w->placeTransport(QPoint(s.width() - 10, s.height() - 5));
  EXPECT_EQ(w->transportHandle()->pos(), QPoint(s.width() - 51, s.height() - 51));
  // A click on empty ground clears the selection.
  click(pixelOf(w, -4, 4));
  EXPECT_TRUE(PlotState.Selection.isEmpty());
  EXPECT_FALSE(w->transportHandle()->isVisible());
  EXPECT_EQ(w->Curves.lookup(1)->Selected, 0);

  w->surfaceImage();
  click(on1);
  answer = QMessageBox::No;
  // Delete asks first; answering No keeps the curve.
  QTest::keyClick(w, Qt::Key_Delete);
  EXPECT_EQ(questions.last(), QStringLiteral("Etes-vous sûr de vouloir supprimer ce(s) tracé(s) ?"));
  EXPECT_NE(w->Curves.lookup(1), nullptr);
  answer = QMessageBox::Yes;
  QTest::keyClick(w, Qt::Key_Delete);
  EXPECT_EQ(w->Curves.lookup(1), nullptr);
  EXPECT_FALSE(w->transportHandle()->isVisible());
}

TEST_F(PlotWindowTest, FrameDroppedOnItsOwnWindowMovesTheOrigin) {
  GCRepere& f = w->frame();
  const QPoint onAxis(f.XToPixel(3, 0), f.LigneAxeX);
  // Clicking on the axis selects the frame itself, not a curve.
  click(onAxis);
  ASSERT_TRUE(PlotState.FrameSelected);
  const double lo = f.GrH.Xinf;
  answer = QMessageBox::No;
  // Dropping the frame 40 pixels to the right on its own window asks before moving the origin. No
  // leaves the range as it is; Yes lowers Xinf.
  w->dropTransport(w, QPoint(onAxis.x() + 40, onAxis.y()), false);
  EXPECT_EQ(f.GrH.Xinf, lo);
  answer = QMessageBox::Yes;
  w->dropTransport(w, QPoint(onAxis.x() + 40, onAxis.y()), false);
  EXPECT_EQ(questions.last(), QStringLiteral("Etes-vous sûr(e) de vouloir déplacer l'origine du repère ?"));
  EXPECT_LT(f.GrH.Xinf, lo);
}

TEST_F(PlotWindowTest, HoverHintsAndCandidates) {
  main->CurveCounter = 3;
  // The curve is made with number 3 to match CurveCounter, and is handed to Curves.add through a
  // unique_ptr.
  auto* t = std::make_unique<GCY>('T', 3, w->number()).release();
  t->setLabels("COS(T)", "SIN(T)");
  t->Debut = "0";
  t->Fin = "2*PI";
  t->Pas = "0.01";
  w->Curves.add(std::unique_ptr<GCCourbe>(t));
  w->invalidate();
  w->surfaceImage();
  // With a step of 0.01 the point for t = 1 is sampled, so the t shown must lie within 0.05 of 1.
  const QPoint p = pixelOf(w, std::cos(1.0), std::sin(1.0));
  const QString hint = w->hoverText(w->frame().codeAt(p.x(), p.y()), p.x(), p.y());
  EXPECT_TRUE(hint.startsWith(QStringLiteral("3:fn3\\T: COS(T) ; SIN(T)//t="))) << hint.toStdString();
  const double shownT = hint.section(QStringLiteral("//t="), 1).toDouble();
  EXPECT_NEAR(shownT, 1.0, 0.05);
  // Negative codes name frame parts: -255 marks an ambiguous hit, -4 the unit vector, -2 the
  // horizontal axis.
  EXPECT_EQ(w->hoverText(-255, 0, 0), QStringLiteral("ambiguïté (touche TAB pour choisir)"));
  EXPECT_EQ(w->hoverText(-4, 0, 0), QStringLiteral("vecteur unitaire"));
  EXPECT_EQ(w->hoverText(-2, 0, 0), QStringLiteral("axe Ox"));

  // TAB without candidates does nothing; with them it cycles.
  w->CandidateCodes.clear();
  const int before = PlotState.LastHit;
  // With no candidates, TAB leaves LastHit unchanged.
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(PlotState.LastHit, before);
  w->CandidateCodes = {-3, 3};
  // Each TAB moves to the next candidate code, sets LastHit to it, and names it in status panel 2:
  // -3 is "Axe Y", 3 is "3: fn3".
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(PlotState.LastHit, -3);
  EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("Axe Y"));
  QTest::keyClick(w, Qt::Key_Tab);
  EXPECT_EQ(PlotState.LastHit, 3);
  EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("3: fn3"));
}

TEST_F(PlotWindowTest, AdjustOrdinatesAndAutomaticZoom) {
  addY(w, "X*X"); // on -5..5: ordinates 0 to 25
  w->adjustOrdinates();
  // The ordinates 0 to 25 become the range -1 to 26.
  EXPECT_EQ(w->frame().GrV.Xinf, -1);
  EXPECT_EQ(w->frame().GrV.Xsup, 26);

  // A zero factor is refused with a message, and no window opens.
  EXPECT_FALSE(w->automaticZoom("0", "0", "0"));
  EXPECT_EQ(messages.last(), QStringLiteral("facteur nul ou négatif interdit !"));
  w->frame().setRanges("-5", "5", "-5", "5");
  // Factor 10 on the -5..5 ranges, centred on (1, 2), opens a window of width 1 around each
  // centre: 0.5..1.5 and 1.5..2.5.
  ASSERT_TRUE(w->automaticZoom("10", "1", "2"));
  auto* z = qobject_cast<TForm1*>(main->openWindows().last());
  EXPECT_NEAR(z->frame().GrH.Xinf, 0.5, 1e-12);
  EXPECT_NEAR(z->frame().GrH.Xsup, 1.5, 1e-12);
  EXPECT_NEAR(z->frame().GrV.Xinf, 1.5, 1e-12);
  EXPECT_NEAR(z->frame().GrV.Xsup, 2.5, 1e-12);
}

TEST_F(PlotWindowTest, CloseQuestionAndCurvesReleased) {
  addY(w, "X");
  auto* second = qobject_cast<TForm1*>(main->newWindow());
  QString asked;
  // Refusing keeps both windows. The question is the window title followed by "\r" and the fixed
  // text.
  second->confirmClose = [&](const QString& q) {
    asked = q;
    return false;
  };
  auto* sub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
  sub->close();
  QApplication::processEvents();
  EXPECT_EQ(asked, second->windowTitle() + QStringLiteral("\rEtes-vous sûr(e) de vouloir fermer cette fenêtre ?"));
  EXPECT_EQ(main->openWindows().size(), 2);
  second->confirmClose = [](const QString&) { return true; };
  sub->close();
  // Posted deferred deletes are sent so the closed window is really destroyed before counting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(main->openWindows().size(), 1);
  EXPECT_EQ(main->WindowRegistry.size(), 2u);
  // The closed window's slot stays in WindowRegistry as a null entry, so the next window is
  // numbered 3.
  EXPECT_TRUE(main->WindowRegistry[1].isNull());
  // The next window takes the next number, not the freed one.
  EXPECT_EQ(main->newWindow()->number(), 3);
}

TEST_F(PlotWindowTest, RightClickOpensTheCurveOrWindowMenu) {
  addY(w, "1");
  // A right click on a curve opens the curve menu and makes that curve current. A right click on
  // empty ground opens the window menu.
  mouse(QEvent::MouseButtonPress, pixelOf(w, 0.5, 1), Qt::RightButton);
  EXPECT_TRUE(w->curvePopup()->isVisible());
  EXPECT_EQ(PlotState.CurrentCurve, 1);
  w->curvePopup()->hide();
  mouse(QEvent::MouseButtonPress, pixelOf(w, -3, 4), Qt::RightButton);
  EXPECT_TRUE(w->windowPopup()->isVisible());
  w->windowPopup()->hide();
  // "&Cacher / Montrer" hides the curve.
  PlotState.CurrentCurve = 1;
  // The first action of the curve menu hides the curve; the second must stay enabled.
  w->curvePopup()->actions()[0]->trigger();
  EXPECT_EQ(w->Curves.lookup(1)->Visible, 0);
  EXPECT_TRUE(w->curvePopup()->actions()[1]->isEnabled()); // "&Modifier" opens the definition dialog
}

TEST_F(PlotWindowTest, CrosshairAndRubberBandsLeaveThePictureAsItWas) {
  addY(w, "X/2");
  const QImage before = w->surfaceImage().copy();
  // The crosshair changes the picture only while the button is held. After the release the picture
  // matches the copy again, and status panel 0 shows the pixel (140;90).
  w->coordinatesAction()->setChecked(true);
  mouse(QEvent::MouseButtonPress, QPoint(100, 120));
  EXPECT_EQ(w->MouseMode, ToolCrosshair);
  EXPECT_NE(w->surfaceImage(), before);
  mouse(QEvent::MouseMove, QPoint(140, 90));
  mouse(QEvent::MouseButtonRelease, QPoint(140, 90));
  EXPECT_EQ(w->MouseMode, ToolIdle);
  EXPECT_EQ(w->surfaceImage(), before);
  EXPECT_EQ(main->statusPanel(0)->text(), QStringLiteral("(140;90)"));

  w->manualZoomAction()->setChecked(true);
  mouse(QEvent::MouseButtonPress, QPoint(50, 60));
  mouse(QEvent::MouseMove, QPoint(90, 60));
  mouse(QEvent::MouseMove, QPoint(120, 130));
  EXPECT_NE(w->surfaceImage(), before);
  // Released on the press row: nothing opens and the rectangle is gone.
  mouse(QEvent::MouseButtonRelease, QPoint(120, 60));
  EXPECT_EQ(w->surfaceImage(), before);
}

// With TraceMode 0 every redraw starts from a clean background. With 1 the earlier drawing stays,
// so the old line at y = 1 and the new one at y = 3 are both black.
TEST_F(PlotWindowTest, DoubleBufferKeepsTracesOnlyInTraceMode) {
  GCCourbe* c = addY(w, "1");
  w->TraceMode = 0;
  w->redrawDoubleBuffer();
  const QPoint at1 = pixelOf(w, 0.5, 1), at3 = pixelOf(w, 0.5, 3);
  EXPECT_EQ(w->surfaceImage().pixel(at1), 0xFF000000u);
  auto* y = dynamic_cast<GCY*>(c);
  y->setLabels("3", "");
  w->redrawDoubleBuffer();
  EXPECT_NE(w->surfaceImage().pixel(at1), 0xFF000000u); // a clean background each time
  EXPECT_EQ(w->surfaceImage().pixel(at3), 0xFF000000u);
  w->TraceMode = 1;
  y->setLabels("1", "");
  w->redrawDoubleBuffer();
  EXPECT_EQ(w->surfaceImage().pixel(at1), 0xFF000000u);
  EXPECT_EQ(w->surfaceImage().pixel(at3), 0xFF000000u); // the previous position stays
}

TEST_F(PlotWindowTest, FailingCurveWarnsAndAuxiliaryFunctionsAreToldOnce) {
  // LN(X) fails for x at or below 0 in -5..5, so the warning memo points to the curve's error
  // file.
  addY(w, "LN(X)");
  EXPECT_TRUE(main->warningMemo()->toPlainText().contains(QStringLiteral("Consultez le fichier \"erreurs\" de la courbe fn")));
  // Auxiliary function f3 "SIN(" cannot compile, and two redraws must give its message only once.
  w->AuxFunctions[3] = QStringLiteral("SIN(");
  w->invalidate();
  w->surfaceImage();
  w->invalidate();
  w->surfaceImage();
  EXPECT_EQ(messages.count(QStringLiteral("La fonction auxiliaire f3 n'a pas pu être compilée!")), 1);
}

TEST_F(PlotWindowTest, MenuFileEnablingEverythingKeepsTheToolsWorking) {
  QStringList lines;
  // Replaces the first character of every menu-config line with '+', which enables each item when
  // the lines are applied.
  for (const QString& l : menuConfigLines(w->menuItems())) lines << QLatin1Char('+') + l.mid(1);
  applyMenuConfigLines(lines, w->menuItems());
  for (QAction* a : w->menuItems()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  EXPECT_TRUE(w->action(QStringLiteral("Fichier de &Courbes"))->isEnabled());
  EXPECT_TRUE(w->action(QStringLiteral("&Ajuste les ordonnées"))->isEnabled());
  // Captions lose their leading blanks, the tools still answer.
  EXPECT_EQ(w->manualZoomAction()->text(), QStringLiteral("&Manuel"));
  w->manualZoomAction()->setChecked(true);
  mouse(QEvent::MouseButtonPress, QPoint(40, 40));
  EXPECT_EQ(w->MouseMode, ToolZoomRect);
  mouse(QEvent::MouseButtonRelease, QPoint(40, 40));
}

} // namespace

// The menu file shipped beside the program is read line by line in menu order:
// one item more or less in the window's menus and every caption after it would
// be wrong, so the file must describe exactly the menus the window builds.
TEST(ShippedMenuFile, DescribesTheWindowsMenusItemByItem) {
  // A window built without the fixture. Its menus are compared with the real menu file shipped
  // beside the test program.
  TForm1 w(1, QStringLiteral("Fenêtre 1"), clWhite, 200, 200);
  QStringList shipped;
  ASSERT_TRUE(readMenuConfigFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Menus/defaut.txt"), shipped));
  const QStringList built = menuConfigLines(w.menuItems());
  // Comparing line by line first reports the first line that differs; the count is checked after.
  for (qsizetype i = 0; i < std::min(shipped.size(), built.size()); ++i)
    ASSERT_EQ(shipped[i], built[i]) << "line " << i + 1 << " of Menus/defaut.txt";
  EXPECT_EQ(shipped.size(), built.size());
}

// On a screen scaled above 100 %, the window is drawn at the screen's device
// pixel ratio over the same logical area.
TEST_F(PlotWindowTest, AtAScreenRatioTheWindowIsFinerAndCoversTheSameLogicalArea) {
  addY(w, "3sin(x)+x/2");
  w->setSurfaceRatio(1);
  const QImage one = w->surfaceImage().copy();
  // A pixel near the top-right corner is taken as the background, and the ink bounds are measured
  // against it.
  const QRgb background = one.pixel(one.width() - 2, 2);
  const QRectF all(QPointF(0, 0), one.size());
  const QRectF ink = inkBounds(one, background, all, true);
  ASSERT_FALSE(ink.isEmpty());
  for (double ratio : kCheckedRatios) {
    SCOPED_TRACE(ratio);
    w->setSurfaceRatio(ratio);
    const QImage& fine = w->surfaceImage();
    EXPECT_EQ(fine.devicePixelRatio(), ratio);
    // Each side is the logical size times the ratio, rounded up: 508 at 1.5 gives 762.
    EXPECT_EQ(fine.size(), QSize(int(std::ceil(one.width() * ratio)), int(std::ceil(one.height() * ratio))));
    const QRectF at = inkBounds(fine, background, all, true);
    // The ink must cover the same logical area to within one unit at every ratio checked.
    EXPECT_NEAR(at.left(), ink.left(), 1.0);
    EXPECT_NEAR(at.top(), ink.top(), 1.0);
    EXPECT_NEAR(at.right(), ink.right(), 1.0);
    EXPECT_NEAR(at.bottom(), ink.bottom(), 1.0);
    if (ratio != 1) {
      EXPECT_FALSE(isEnlargement(fine, one));
    }
  }
  w->setSurfaceRatio(1);
  // Going back to ratio 1 must give exactly the first picture again.
  EXPECT_TRUE(samePixels(w->surfaceImage(), one)) << "the pixel rules hold at 1 as before";
}

// The window follows the screen it is on (run with QT_SCALE_FACTOR=2 as well).
TEST_F(PlotWindowTest, ScreenRatioIsTheScreens) {
  // The ratio is the surface's own devicePixelRatioF, both for the window and for the image it
  // draws.
  EXPECT_EQ(w->surfaceRatio(), w->surface()->devicePixelRatioF());
  EXPECT_EQ(w->surfaceImage().devicePixelRatio(), w->surface()->devicePixelRatioF());
}
