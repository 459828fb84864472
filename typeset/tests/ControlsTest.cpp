/*
 * Exercises the formula controls through their setters and getters. TMathExpress cleans a plain
 * formula, converts it through TMathDirect into markup and lays it out into a picture.
 * TListMathDirect stacks several such pictures, and TLatex lays out markup directly. Every test
 * resets the math settings before and after it runs, because symbol and line colours are shared
 * across all controls. The checks read back sizes, box kinds and pixels right after each setter,
 * so they rely on layout happening inside the setter call.
 */
#include "MathDirect.h"
#include "MathExpress.h"
#include "UnitLatex.h"

#include <gtest/gtest.h>

namespace {

// Converts one pixel to a TColor so it can be compared directly with constants such as clWhite.
TColor pixel(const QImage& img, int x, int y) {
  return fromQColor(img.pixelColor(x, y));
}

// True when every pixel of row y is exactly color; the tests use it to find blank margins and the
// inked band of a picture.
bool rowIsPlain(const QImage& img, int y, TColor color) {
  for (int x = 0; x < img.width(); ++x)
    if (pixel(img, x, y) != color) return false;
  return true;
}

class ControlsTest : public ::testing::Test {
protected:
  // Symbol and line colours live in shared settings that any control can change, so resetting on
  // both sides keeps one test's changes out of the next.
  void SetUp() override { resetMathSettings(); }
  void TearDown() override { resetMathSettings(); }
};

TEST_F(ControlsTest, MathExpressDefaults) {
  TMathExpress m;
  EXPECT_EQ(m.Formule(), QStringLiteral("?"));
  EXPECT_EQ(m.fontSize(), 24);
  EXPECT_TRUE(m.fontName().isEmpty());
  EXPECT_EQ(m.minHeight(), -1);
  EXPECT_EQ(m.Color(), clBlack);
  EXPECT_EQ(m.BackColor(), clWhite);
  EXPECT_EQ(m.SymbColor(), rgbColor(128, 0, 0));
  EXPECT_EQ(m.LigneColor(), TColor(8404992));
  EXPECT_FALSE(m.AutoPaint());
  EXPECT_EQ(m.PixelFormat(), TPixelFormat::pf24bit);
  ASSERT_NE(m.picture(), nullptr);
  // The control's size follows its picture even before any formula is set.
  EXPECT_EQ(m.size(), m.picture()->size());
}

TEST_F(ControlsTest, FormuleIsCleanedBeforeItIsShown) {
  struct Case {
    QString in, out;
  } cases[] = {
      {"x\u00B2+1", "x^2+1"}, {"x\u00B3", "x^3"}, {"x\u00B22", "x^2 2"}, {"x\u00B2.5", "x^2 .5"},
      {"a   +  b", "a + b"},  {"  x  ", "x"},     {" x", "x"},           {"x ", "x"},
  };
  // Superscript two and three become caret exponents. A digit or dot right after one is split off
  // by a space, so it is not read as part of the exponent: x²2 gives x^2 2. Runs of spaces
  // collapse to one, and both ends are trimmed.
  for (const auto& c : cases)
    EXPECT_EQ(TMathExpress::cleanFormula(c.in), c.out) << c.in.toStdString();

  TMathExpress m;
  m.setFormule(QString::fromUtf8("x²+1"));
  EXPECT_EQ(m.Formule(), QStringLiteral("x^2+1"));
  // setFormule stores the cleaned text. The converter wraps base and exponent in braces, so the
  // first parsed box is a superscript.
  EXPECT_EQ(m.direct().markup(), QStringLiteral("{x}^{2}+1"));
  const TFormulaBox* first = m.direct().root()->first;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, fkSuperscript);
}

TEST_F(ControlsTest, SuccessfulLayoutResizesAndReports) {
  TMathExpress m;
  std::vector<std::pair<int, int>> events;
  QObject* sender = nullptr;
  // Records each height notification and its sender; the count matters, because a failed or empty
  // formula must not fire it.
  m.OnHeightChange = [&](QObject* s, int larg, int haut) {
    sender = s;
    events.emplace_back(larg, haut);
  };
  m.setFormule(QStringLiteral("(x+1)/2"));
  // One successful layout fires exactly one notification, carrying the new width and height.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(sender, &m);
  EXPECT_EQ(events[0], std::make_pair(m.width(), m.height()));
  EXPECT_EQ(m.size(), m.picture()->size());

  // A formula that does not convert keeps the picture, the size and is silent.
  const QImage before = *m.picture();
  const QSize size = m.size();
  // This formula is stored as given but does not convert, so events, size and picture must stay as
  // they were.
  m.setFormule(QStringLiteral("rac(x"));
  EXPECT_EQ(m.Formule(), QStringLiteral("rac(x"));
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(m.size(), size);
  EXPECT_EQ(*m.picture(), before);

  // So does an empty one.
  m.setFormule(QString());
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(*m.picture(), before);

  // The control keeps the picture's size whatever asks otherwise.
  m.resize(size.width() + 50, size.height() + 50);
  EXPECT_EQ(m.size(), size);
}

TEST_F(ControlsTest, MinHeightCentresTheFormula) {
  TMathExpress m;
  m.setFormule(QStringLiteral("x"));
  const int pictureHeight = m.picture()->height();
  ASSERT_LT(pictureHeight, 80);
  m.setMinHeight(80);
  EXPECT_EQ(m.height(), 80);
  EXPECT_EQ(m.width(), m.picture()->width());

  // grab paints the widget itself, so the padding around the picture is seen as the widget draws
  // it, white here.
  const QImage shown = m.grab().toImage();
  // The picture is centred vertically. For x the picture is 27 rows high (see the list test), so
  // offset is (80-27)/2 = 26 and all ink must fall in rows 26 to 52.
  const int offset = (80 - pictureHeight) / 2;
  int top = -1, bottom = -1;
  for (int y = 0; y < shown.height(); ++y)
    if (!rowIsPlain(shown, y, clWhite)) {
      if (top < 0) top = y;
      bottom = y;
    }
  ASSERT_GE(top, 0);
  EXPECT_GE(top, offset);
  EXPECT_LT(bottom, offset + pictureHeight);
}

TEST_F(ControlsTest, SmallFontSizesAreIgnored) {
  TMathExpress m;
  m.setFormule(QStringLiteral("x+1"));
  const QSize size = m.size();
  // A size this small is rejected: the font stays 24 and no relayout happens. 12 is accepted and
  // makes the formula narrower.
  m.setFontSize(6);
  EXPECT_EQ(m.fontSize(), 24);
  EXPECT_EQ(m.size(), size);
  m.setFontSize(12);
  EXPECT_EQ(m.fontSize(), 12);
  EXPECT_LT(m.width(), size.width());

  TLatex l;
  // TLatex spells its setter fontSise and rejects the same small size.
  l.setFontSise(6);
  EXPECT_EQ(l.fontSise(), 24);
}

TEST_F(ControlsTest, ColorsWaitForARelayoutUnlessAutoPaint) {
  TMathExpress m;
  m.setFormule(QStringLiteral("x"));
  const QImage black = *m.picture();
  // Changing only the ink colour does not redraw; the picture stays equal to the black one.
  m.setColor(clRed);
  EXPECT_EQ(m.Color(), clRed);
  EXPECT_EQ(*m.picture(), black);

  m.setAutoPaint(true); // relayouts at once
  bool red = false;
  const QImage& img = *m.picture();
  // One exactly red pixel is enough to prove the text was redrawn; antialiased edges hold other
  // shades.
  for (int y = 0; y < img.height() && !red; ++y)
    for (int x = 0; x < img.width() && !red; ++x)
      red = pixel(img, x, y) == clRed;
  EXPECT_TRUE(red);

  m.setBackColor(clYellow);
  // With AutoPaint on, a background change shows at once in the corner pixel.
  EXPECT_EQ(pixel(*m.picture(), 0, 0), clYellow);
}

TEST_F(ControlsTest, SymbolAndLineColorsAreSharedByAllFormulas) {
  TMathExpress a, b;
  // Set through a and read through b: these two colours are held in the shared settings, not in
  // each control.
  a.setSymbColor(clBlue);
  a.setLigneColor(clGreen);
  EXPECT_EQ(b.SymbColor(), clBlue);
  EXPECT_EQ(b.LigneColor(), clGreen);
}

TEST_F(ControlsTest, FontSettingsDoNotLeakBetweenControls) {
  TMathExpress big, plain;
  big.setFontSize(40);
  big.setFontName(QStringLiteral("Times New Roman"));
  plain.setFormule(QStringLiteral("x"));
  // plain was never given a font, so its first run must carry the defaults 24 and tahoma. That
  // shows big's setters changed only big.
  const TFormulaBox* run = plain.direct().root()->first;
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->font.Size, 24);
  EXPECT_EQ(run->font.Name, QStringLiteral("tahoma"));
}

TEST_F(ControlsTest, ListStacksFormulasWithGaps) {
  TListMathDirect list(24);
  list.Add(QStringLiteral("x"));
  list.Add(QStringLiteral("y"));
  list.Add(QStringLiteral("rac(x")); // does not convert: takes no room
  list.RenderAll();
  const int h1 = list.item(0).picture()->height();
  const int h2 = list.item(1).picture()->height();
  EXPECT_EQ(h1, 27);
  EXPECT_EQ(h2, 32);
  const QImage& img = list.picture();
  // Each laid-out item is preceded by a 30-pixel white gap: 30+27+30+32 = 119 rows. The width is
  // that of the widest item, and the failed third item adds neither a gap nor any rows.
  EXPECT_EQ(img.height(), 30 + h1 + 30 + h2);
  EXPECT_EQ(img.width(),
            std::max(list.item(0).picture()->width(), list.item(1).picture()->width()));
  for (int y = 0; y < 30; ++y)
    EXPECT_TRUE(rowIsPlain(img, y, clWhite)) << y;
  for (int y = 30 + h1; y < 60 + h1; ++y)
    EXPECT_TRUE(rowIsPlain(img, y, clWhite)) << y;

  // The list rejects the same small size and forwards accepted sizes to its items.
  list.setFontSize(6);
  EXPECT_EQ(list.fontSize(), 24);
  list.setFontSize(12);
  EXPECT_EQ(list.item(0).fontSize(), 12);
  list.Clear();
  EXPECT_EQ(list.count(), 0);
}

TEST_F(ControlsTest, MathDirectConvertsOnlyChangedFormulas) {
  // Construction converts at once (2*pi becomes times and pi commands) but draws nothing until
  // layout is called.
  TMathDirect d(QStringLiteral("2*pi"), 24);
  EXPECT_EQ(d.markup(), QStringLiteral("2\\times \\pi"));
  EXPECT_EQ(d.conversionCode(), TErr_express::_ok);
  EXPECT_EQ(d.picture(), nullptr);
  d.layout();
  ASSERT_NE(d.picture(), nullptr);
  // A formula that starts with an exponent fails with this code. layout then keeps the earlier
  // picture object instead of building a new one.
  d.setFormula(QStringLiteral("^2"));
  EXPECT_EQ(d.conversionCode(), TErr_express::_err_att_p_m_nbr_fnct_var_OpenParth);
  const QImage* before = d.picture();
  d.layout();
  EXPECT_EQ(d.picture(), before);
}

TEST_F(ControlsTest, LatexShowsItsScript) {
  TLatex l;
  EXPECT_EQ(l.Script(), QStringLiteral("Latex"));
  EXPECT_EQ(l.fontSise(), 24);
  EXPECT_FALSE(l.Erreur());
  EXPECT_EQ(l.minHeight(), -1);
  EXPECT_EQ(l.Color(), clBlack);
  ASSERT_NE(l.picture(), nullptr);
  EXPECT_EQ(l.size(), l.picture()->size());

  l.setScript(QStringLiteral("{\\lim}_{x\\rightarrow\\pm\\infty}f(x)=a"));
  ASSERT_NE(l.root()->first, nullptr);
  // A \lim with a braced subscript parses to a subscript box at the head of the tree.
  EXPECT_EQ(l.root()->first->kind, fkSubscript);
  EXPECT_EQ(l.size(), l.picture()->size());
  l.setMinHeight(200);
  EXPECT_EQ(l.height(), 200);
  // Malformed markup is shown as far as it goes, never reported.
  l.setScript(QStringLiteral("a\\frac{1}{"));
  EXPECT_FALSE(l.Erreur());
  // The part before the unfinished fraction is still laid out, so the control has a width.
  EXPECT_GT(l.width(), 0);
}

} // namespace
