/*
 * Checks the shared palette against a table of red, green, blue values, and the colour box's index
 * rules, geometry, drawing and mouse handling. It also checks the popup panel's placement and
 * deferred closing, and the colour combo built from these parts. The combo tests share a fixture
 * that shows a window, counts OnColorChange calls and restores the static colour chooser
 * afterwards. Closing goes through a zero-delay timer, so most steps run processEvents before
 * checking state.
 */
#include "MyComboColorUnit.h"
#include "XLColors.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The palette as designed, row by row, in red, green, blue.
constexpr int kRgb[56][3] = {
    {0, 0, 0},       {146, 48, 0},    {48, 48, 0},     {0, 48, 0},      {0, 48, 96},
    {0, 0, 127},     {48, 48, 146},   {48, 48, 48},    {127, 0, 0},     {255, 96, 0},
    {127, 127, 0},   {0, 127, 0},     {0, 127, 127},   {0, 0, 255},     {96, 96, 146},
    {127, 127, 127}, {255, 0, 0},     {255, 146, 0},   {146, 200, 0},   {48, 151, 96},
    {48, 200, 200},  {48, 96, 255},   {127, 0, 127},   {146, 146, 146}, {255, 0, 255},
    {255, 200, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},   {0, 200, 255},
    {146, 48, 96},   {191, 191, 191}, {255, 151, 200}, {255, 200, 146}, {255, 255, 146},
    {200, 255, 200}, {200, 255, 255}, {146, 200, 255}, {200, 151, 255}, {255, 255, 255},
    {146, 151, 255}, {146, 48, 96},   {255, 255, 200}, {200, 255, 255}, {96, 0, 96},
    {255, 127, 127}, {0, 100, 200},   {200, 200, 255}, {0, 0, 127},     {255, 0, 255},
    {255, 255, 0},   {0, 255, 255},   {127, 0, 127},   {127, 0, 0},     {0, 127, 127},
    {0, 0, 255},
};

// Several passes, so events posted while earlier ones are handled, such as the deferred close,
// also run.
void processEvents() {
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}

} // namespace

TEST(XLPalette, HoldsTheDesignedColoursAsBGR) {
  const TXLPalette& p = XLGlobalPalette();
  for (int i = 0; i < XLColorCount; ++i) {
    // Packs red into the lowest byte, green at bit 8 and blue at bit 16. Index 1 gives 146 | 48 <<
    // 8 = 0x003092.
    const TColor expected = TColor(kRgb[i][0]) | TColor(kRgb[i][1]) << 8 | TColor(kRgb[i][2]) << 16;
    EXPECT_EQ(p[i], expected) << "index " << i;
  }
  EXPECT_EQ(p[1], 0x003092u); // red in the lowest byte
}

TEST(XLColorBox, Defaults) {
  TXLColorBox box;
  EXPECT_TRUE(box.ShowAuto());
  EXPECT_TRUE(box.Global());
  EXPECT_EQ(box.ActiveIndex(), -1);
  // The default width by kDefaultHeight, with the "Auto" strip shown.
  EXPECT_EQ(box.size(), QSize(144, 153));
}

TEST(XLColorBox, ColorAtGivesNoColourOutsideThePalette) {
  TXLColorBox box;
  struct {
    int index;
    TColor color;
  } cases[] = {{-1, clNone},
               {56, clNone},
               {-100, clNone},
               {1000, clNone},
               {0, clBlack},
               {39, clWhite},
               {31, rgbColor(191, 191, 191)},
               {55, rgbColor(0, 0, 255)}};
  for (const auto& c : cases)
    EXPECT_EQ(box.ColorAt(c.index), c.color) << c.index;
  // Leaving global mode fills the own copy from the shared palette, so every index must still
  // match.
  box.setGlobal(false); // its own copy holds the same colours
  for (int i = 0; i < XLColorCount; ++i)
    EXPECT_EQ(box.ColorAt(i), XLGlobalPalette()[i]);
}

TEST(XLColorBox, ActiveIndexClampsAndReportsChanges) {
  TXLColorBox box;
  int changes = 0;
  box.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &box);
    ++changes;
  };
  struct {
    // The counts are running totals, so each row also checks that the earlier calls fired nothing
    // extra.
    int set, expected, changes;
  } steps[] = {
      {3, 3, 1},    // a cell
      {3, 3, 1},    // same value: no event
      {-5, 3, 1},   // below -1: ignored
      {-2, 3, 1},   // below -1: ignored
      {100, -1, 2}, // above 55: "Auto"
      {55, 55, 3},  // the last cell
      {56, -1, 4},  // one past it: "Auto"
      {0, 0, 5},    {-1, -1, 6},
  };
  for (const auto& s : steps) {
    box.setActiveIndex(s.set);
    EXPECT_EQ(box.ActiveIndex(), s.expected) << "after " << s.set;
    EXPECT_EQ(changes, s.changes) << "after " << s.set;
  }
}

// Duplicated colours must select the lower index.
TEST(XLColorBox, SelectColorTakesTheFirstCellOfThatColour) {
  TXLColorBox box;
  struct {
    TColor color;
    int index;
  } cases[] = {
      {rgbColor(191, 191, 191), 31},
      {rgbColor(1, 2, 3), -1},
      {rgbColor(146, 48, 96), 30}, // also at 41
      {rgbColor(0, 0, 127), 5},    // also at 48
      {rgbColor(255, 0, 255), 24}, // also at 49
      {clNone, -1},
      {15724527, -1}, // the plot's default background is not in the palette
      {clBlack, 0},
  };
  for (const auto& c : cases) {
    box.SelectColor(c.color);
    EXPECT_EQ(box.ActiveIndex(), c.index) << std::hex << c.color;
  }
}

TEST(XLColorBox, ShowAutoGrowsAndShrinksByTheButton) {
  TXLColorBox box;
  const int button = box.fontMetrics().height() + 9;
  EXPECT_EQ(box.AutoButtonHeight(), button);
  box.setShowAuto(false);
  EXPECT_EQ(box.height(), 153 - button);
  // With the strip hidden, the rows start at y 0, so y 2 lands in row 0.
  EXPECT_EQ(box.IndexAt(QPoint(5, 2)), 0); // the cells start at the top
  box.setShowAuto(true);
  EXPECT_EQ(box.height(), 153);
  EXPECT_EQ(box.IndexAt(QPoint(5, 2)), -1);
}

TEST(XLColorBox, GeometryHasFiveRowsAGapAndTwoRows) {
  TXLColorBox box;
  const int top = box.AutoButtonHeight();
  // The same row height as ItemRect; 144 / 8 gives the 18-pixel cell width.
  const int ch = (153 - top - 6) / 7;
  EXPECT_EQ(box.ItemRect(0), QRect(0, top, 18, ch));
  EXPECT_EQ(box.ItemRect(39).top(), top + 4 * ch);
  EXPECT_EQ(box.ItemRect(40).top(), top + 5 * ch + 7); // below the separator
  for (int i = 0; i < XLColorCount; ++i)
    EXPECT_EQ(box.IndexAt(box.ItemRect(i).center()), i) << i;
  // Three pixels into the seven-pixel gap, where the separator lines are drawn.
  EXPECT_EQ(box.IndexAt(QPoint(70, top + 5 * ch + 3)), -2); // the separator
  EXPECT_EQ(box.IndexAt(QPoint(-1, 40)), -2);
}

TEST(XLColorBox, DrawsEachCellInItsColourAndTheSeparator) {
  TXLColorBox box;
  // The pushed bevel of the active cell must not cover the centre of its swatch.
  box.setActiveIndex(12);
  QImage img(box.size(), QImage::Format_RGB32);
  box.render(&img);
  for (int i = 0; i < XLColorCount; ++i) {
    const QPoint c = box.ItemRect(i).center();
    EXPECT_EQ(fromQColor(img.pixelColor(c)), box.ColorAt(i)) << i;
  }
  const int top = box.AutoButtonHeight();
  const int sep = top + 5 * ((153 - top - 6) / 7) + 3;
  // Mid is the shadow role that edgeColors hands to the separator.
  EXPECT_EQ(img.pixel(70, sep), box.palette().color(QPalette::Mid).rgb());
  EXPECT_EQ(img.pixel(70, sep + 1), box.palette().color(QPalette::Light).rgb());
}

TEST(XLColorBox, MouseSelectsCellsAndAuto) {
  TXLColorBox box;
  box.show();
  int clicks = 0;
  box.OnClick = [&](QObject*) { ++clicks; };
  // mouseClick is a press and a release, so one click selects and reports once.
  QTest::mouseClick(&box, Qt::LeftButton, {}, box.ItemRect(31).center());
  EXPECT_EQ(box.ActiveIndex(), 31);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(&box, Qt::LeftButton, {}, box.ItemRect(-1).center());
  EXPECT_EQ(box.ActiveIndex(), -1);
  EXPECT_EQ(clicks, 2);
  box.setActiveIndex(7);
  const int top = box.AutoButtonHeight();
  const QPoint separator(70, top + 5 * ((153 - top - 7) / 7) + 3);
  QTest::mouseClick(&box, Qt::LeftButton, {}, separator);
  EXPECT_EQ(box.ActiveIndex(), 7); // outside every cell nothing changes
  EXPECT_EQ(clicks, 2);

  // Moving with the button held selects continuously.
  QTest::mousePress(&box, Qt::LeftButton, {}, box.ItemRect(0).center());
  // The held button goes in the buttons field, since mouseMoveEvent selects only while the left
  // button is down.
  QMouseEvent move(QEvent::MouseMove, QPointF(box.ItemRect(9).center()),
                   box.mapToGlobal(QPointF(box.ItemRect(9).center())), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&box, &move);
  EXPECT_EQ(box.ActiveIndex(), 9);
  QTest::mouseRelease(&box, Qt::LeftButton, {}, box.ItemRect(9).center());
  EXPECT_EQ(box.ActiveIndex(), 9);
}

// ---------------------------------------------------------------------------

class ComboColor : public ::testing::Test {
protected:
  void SetUp() override {
    window.resize(400, 300);
    combo = new TMyComboColor(&window);
    combo->setGeometry(100, 50, 80, 22);
    combo->OnColorChange = [this](QObject* sender) {
      EXPECT_EQ(sender, combo);
      ++changes;
    };
    window.show();
    processEvents();
  }
  // The chooser is a static shared by every combo; tests that replace it must not leak into later
  // ones.
  void TearDown() override { TMyComboColor::colorChooser() = savedChooser; }

  QWidget window;
  TMyComboColor* combo = nullptr;
  int changes = 0;
  // Initialised when the fixture is built, so it holds the chooser from before the test.
  std::function<bool(QWidget*, TColor&)> savedChooser = TMyComboColor::colorChooser();
};

TEST_F(ComboColor, HasItsNamedPartsAndFixedHeight) {
  EXPECT_EQ(combo->height(), 22);
  for (const char* name : {"PanelColor", "Image1", "XLPopupPanel1", "XLColorBox1", "ShapeColor"})
    EXPECT_NE(combo->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(combo->XLPopupPanel1->size(), QSize(153, 191));
  EXPECT_TRUE(combo->XLPopupPanel1->isHidden());
  EXPECT_EQ(combo->MoreColorsButton->text(), QStringLiteral("Autres couleurs..."));
}

// A second set to the same colour must report again.
TEST_F(ComboColor, SettingTheColourAlwaysReports) {
  combo->setSelectedColor(clRed);
  EXPECT_EQ(combo->SelectedColor(), clRed);
  EXPECT_EQ(changes, 1);
  combo->setSelectedColor(clRed);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(combo->PanelColor->Color(), clRed);
}

TEST_F(ComboColor, DropDownSelectsTheColourInUse) {
  combo->setSelectedColor(rgbColor(191, 191, 191));
  // Clicking the image drops the list down and selects the cell holding the colour in use.
  QTest::mouseClick(combo->Image1, Qt::LeftButton);
  processEvents();
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->XLColorBox1->ActiveIndex(), 31);
  EXPECT_EQ(combo->ShapeColor->Color(), rgbColor(191, 191, 191));
  QWidget* popup = combo->XLPopupPanel1->PopupWindow();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(combo->XLColorBox1->parentWidget(), popup);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->size(), QSize(153, 191));
  // Left edges aligned, just below the control.
  EXPECT_EQ(popup->pos(), combo->mapToGlobal(QPoint(0, 22)));
  combo->XLPopupPanel1->ClosePopup();
  processEvents();
}

TEST_F(ComboColor, PaletteClickTakesTheColourAndCloses) {
  combo->setSelectedColor(clBlack);
  changes = 0;
  QTest::mouseClick(combo->PanelColor, Qt::LeftButton);
  processEvents();
  ASSERT_TRUE(combo->DroppedDown());
  TXLColorBox* box = combo->XLColorBox1;
  // Cell 16 is red. Choosing it reports once, and the popup closes only after processEvents.
  QTest::mouseClick(box, Qt::LeftButton, {}, box->ItemRect(16).center());
  EXPECT_EQ(combo->SelectedColor(), rgbColor(255, 0, 0));
  EXPECT_EQ(changes, 1);
  processEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(changes, 1); // one report per choice
  // After closing, the box is back on the panel and still visible there.
  EXPECT_EQ(box->parentWidget(), combo->XLPopupPanel1);
  EXPECT_TRUE(box->isVisibleTo(combo->XLPopupPanel1));

  // "Auto" means no colour.
  combo->DropDown();
  processEvents();
  QTest::mouseClick(box, Qt::LeftButton, {}, box->ItemRect(-1).center());
  processEvents();
  EXPECT_EQ(combo->SelectedColor(), clNone);
  EXPECT_EQ(changes, 2);
}

TEST_F(ComboColor, DismissalKeepsTheColourInUse) {
  const TColor background = 15724527; // not one of the 56
  combo->setSelectedColor(background);
  changes = 0;
  int closes = 0;
  // Wraps the combo's own handler, so its close handling still runs while the test counts.
  auto onClose = combo->XLPopupPanel1->OnClose;
  combo->XLPopupPanel1->OnClose = [&](QObject* sender) {
    ++closes;
    onClose(sender);
  };
  combo->DropDown();
  processEvents();
  // A colour outside the palette shows as "Auto" in the box.
  EXPECT_EQ(combo->XLColorBox1->ActiveIndex(), -1);
  QTest::keyClick(combo->XLPopupPanel1->PopupWindow(), Qt::Key_Escape);
  processEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(combo->SelectedColor(), background);
  EXPECT_EQ(changes, 0);

  // A click elsewhere: the window system hides the popup.
  combo->DropDown();
  processEvents();
  // Hiding the popup goes through hideEvent and popupHidden.
  combo->XLPopupPanel1->PopupWindow()->hide();
  processEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(combo->SelectedColor(), background);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(combo->XLColorBox1->parentWidget(), combo->XLPopupPanel1);
}

TEST_F(ComboColor, KeyboardOpensAndDestroyingWhileOpenIsSafe) {
  combo->setFocus();
  // Alt+Down on the focused combo opens the list.
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  processEvents();
  EXPECT_TRUE(combo->DroppedDown());
  // Deleting the combo with the list open runs the panel's destructor while the popup exists.
  // Later events must not touch it.
  delete combo;
  combo = nullptr;
  processEvents();
}

TEST_F(ComboColor, OtherColoursGoThroughTheColourDialog) {
  combo->setSelectedColor(clBlue);
  changes = 0;
  TColor offered = 0;
  // The chooser receives the current colour, and returning true adopts the changed one.
  TMyComboColor::colorChooser() = [&](QWidget*, TColor& c) {
    offered = c;
    c = rgbColor(10, 20, 30);
    return true;
  };
  combo->DropDown();
  processEvents();
  QTest::mouseClick(combo->MoreColorsButton, Qt::LeftButton);
  processEvents();
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(offered, clBlue);
  EXPECT_EQ(combo->SelectedColor(), rgbColor(10, 20, 30));
  EXPECT_EQ(changes, 1);

  // Cancelled: nothing changes.
  TMyComboColor::colorChooser() = [](QWidget*, TColor&) { return false; };
  combo->DropDown();
  processEvents();
  QTest::mouseClick(combo->MoreColorsButton, Qt::LeftButton);
  processEvents();
  EXPECT_EQ(combo->SelectedColor(), rgbColor(10, 20, 30));
  EXPECT_EQ(changes, 1);
}

TEST(XLPopupPanel, AlignsOnTheAnchor) {
  QWidget window;
  window.resize(500, 300);
  QWidget anchor(&window);
  anchor.setGeometry(200, 40, 100, 20);
  TXLPopupPanel panel(&window);
  panel.resize(150, 80);
  QWidget content(&panel);
  content.setGeometry(5, 5, 20, 20);
  window.show();
  processEvents();
  int closes = 0;
  panel.OnClose = [&](QObject*) { ++closes; };
  const QPoint below = anchor.mapToGlobal(QPoint(0, 20));
  struct {
    int alignment;
    int x;
  } cases[] = {{0, below.x()}, {1, below.x() + 100 - 150}, {2, below.x() + (100 - 150) / 2}};
  for (const auto& c : cases) {
    panel.Popup(&anchor, c.alignment);
    ASSERT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.PopupWindow()->pos(), QPoint(c.x, below.y())) << c.alignment;
    EXPECT_EQ(content.parentWidget(), panel.PopupWindow());
    // Moving the child into the popup keeps its geometry.
    EXPECT_EQ(content.geometry(), QRect(5, 5, 20, 20));
    panel.ClosePopup();
    EXPECT_TRUE(panel.IsOpen()); // closing waits for the current event to end
    processEvents();
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_EQ(content.parentWidget(), &panel);
  }
  // One OnClose for each of the three open and close cycles.
  EXPECT_EQ(closes, 3);
}
