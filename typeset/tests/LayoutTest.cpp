/*
 * Tests the layout engine beneath the controls. ParseMarkup turns markup into a tree of
 * TFormulaBox rows and constructs under a root made by CreateRoot. Render then measures each box,
 * places it in picture coordinates and draws the picture. The Formula helper runs those three
 * steps in that order at the shared default settings. The tests compare box geometry with rules
 * stated in rule thicknesses t, and count pixels of the line colour to locate bars, rules and
 * delimiters. SetUp and TearDown reset the shared settings so that font size and colour changes
 * stay inside one test.
 */
#include "UnitMathexpress.h"

#include "Canvas.h"
#include "SymbolFont.h"

#include <QFontMetrics>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A formula laid out and drawn at the default settings.
struct Formula {
  // Owns the whole tree; first is what ParseMarkup returned, which is the first construct or null.
  FormulaTree root;
  TFormulaBox* first = nullptr;

  explicit Formula(const QString& markup) {
    root.reset(CreateRoot(clBlack, clWhite));
    first = ParseMarkup(root.get(), markup, false);
    // Render is what sizes and fills root->picture, so image() is only usable once the constructor
    // has finished.
    Render(root.get());
  }
  const QImage& image() const { return *root->picture; }
};

// Follows the first and next links of one row; the operands of constructs are not included.
std::vector<TFormulaBox*> children(const TFormulaBox* row) {
  std::vector<TFormulaBox*> out;
  for (TFormulaBox* c = row->first; c; c = c->next)
    out.push_back(c);
  return out;
}

TColor pixel(const QImage& img, int x, int y) {
  return fromQColor(img.pixelColor(x, y));
}

// Pixels of the given colour inside the rectangle.
int countColor(const QImage& img, const QRect& r, TColor color) {
  int n = 0;
  // Clipping lets callers pass rectangles that run past the picture, such as from a baseline down
  // to the full image height.
  const QRect clip = r.intersected(img.rect());
  for (int y = clip.top(); y <= clip.bottom(); ++y)
    for (int x = clip.left(); x <= clip.right(); ++x)
      if (pixel(img, x, y) == color) ++n;
  return n;
}

// Pixels other than the white background inside the rectangle.
int countInk(const QImage& img, const QRect& r) {
  const QRect clip = r.intersected(img.rect());
  // Ink is anything not exactly white, so antialiased greys and the line colour both count.
  return clip.width() * clip.height() - countColor(img, clip, clWhite);
}

QFontMetrics metricsOf(const Font& f) {
  // Measures with the same toQFont conversion at 96 that the expected widths and heights below are
  // built from.
  return QFontMetrics(toQFont(f, 96));
}

// Counts one level per box along the deepest path through row children and operands; a box with
// neither has depth 1.
int treeDepth(const TFormulaBox* b) {
  int d = 0;
  for (const TFormulaBox* c = b->first; c; c = c->next)
    d = std::max(d, treeDepth(c));
  for (const auto& op : b->operands)
    if (op) d = std::max(d, treeDepth(op.get()));
  return d + 1;
}

class LayoutTest : public ::testing::Test {
protected:
  void SetUp() override { resetMathSettings(); }
  void TearDown() override { resetMathSettings(); }
  // The colour the pixel checks look for, the shared line colour as resetMathSettings leaves it.
  const TColor line = rgbColor(0, 64, 128);
};

TEST_F(LayoutTest, ScriptsShrinkBySevenTenthsAndRestoreTheBaseSize) {
  struct Case {
    const char* markup;
    int baseSize, scriptSize;
  } cases[] = {{"{x}^{2}", 24, 17}, {"{x}_{i}", 24, 17}, {"{x}^{2}", 40, 28}};
  for (const auto& c : cases) {
    mathSettings().BaseFontSize = c.baseSize;
    Formula f(QString::fromLatin1(c.markup));
    ASSERT_NE(f.first, nullptr) << c.markup;
    // Whichever script operand is present tells which kind this case built.
    const TFormulaBox* script =
        f.first->operands[opSup] ? f.first->operands[opSup].get() : f.first->operands[opSub].get();
    EXPECT_EQ(f.first->operands[opBase]->font.Size, c.baseSize) << c.markup;
    EXPECT_EQ(children(script).at(0)->font.Size, c.scriptSize) << c.markup;
    // Laying out a script must restore BaseFontSize, since later formulas read that shared value.
    EXPECT_EQ(mathSettings().BaseFontSize, c.baseSize) << c.markup;
  }
  // A script of a script shrinks again.
  mathSettings().BaseFontSize = 24;
  Formula nested(QStringLiteral("{x}^{{y}^{2}}"));
  const TFormulaBox* inner = children(nested.first->operands[opSup].get()).at(0);
  EXPECT_EQ(children(inner->operands[opSup].get()).at(0)->font.Size, 12);
}

TEST_F(LayoutTest, SuperscriptSitsAboveTheBaselineRightOfItsBase) {
  Formula f(QStringLiteral("{x}^{2}"));
  const TFormulaBox* b = f.first;
  const TFormulaBox* base = b->operands[opBase].get();
  const TFormulaBox* sup = b->operands[opSup].get();
  // The superscript starts where the base ends and sits at the top. The base is pushed down by the
  // superscript's ascent, so the whole box's ascent is the sum of both.
  EXPECT_EQ(sup->x, base->x + base->width);
  EXPECT_EQ(sup->y, 0);
  EXPECT_EQ(base->y, sup->ascent);
  EXPECT_EQ(b->ascent, base->ascent + sup->ascent);
  EXPECT_EQ(b->width, base->width + sup->width);

  const int baseline = base->y + base->ascent;
  const QImage& img = f.image();
  // Within the superscript's columns, ink appears above the base's baseline and none from the
  // baseline down.
  EXPECT_GT(countInk(img, QRect(sup->x, 0, sup->width, baseline)), 0);
  EXPECT_EQ(countInk(img, QRect(sup->x, baseline, sup->width, img.height())), 0);
}

TEST_F(LayoutTest, FractionBarHasRuleThicknessAndSpansLessTwoRulesEachSide) {
  Formula f(QStringLiteral("\\frac{1}{2}"));
  const TFormulaBox* fr = f.first;
  ASSERT_EQ(fr->kind, fkFraction);
  // At size 24 the rule thickness is 2, which the row arithmetic below relies on.
  const int t = fr->ruleThickness();
  ASSERT_EQ(t, 2);
  const TFormulaBox* num = fr->operands[opNumerator].get();
  const TFormulaBox* den = fr->operands[opDenominator].get();
  // Width adds two rules of margin on each side, 4t = 8 at t=2. Height adds a t gap, the t-thick
  // bar and another t gap, and the denominator sits at the bottom.
  EXPECT_EQ(fr->width, std::max(num->width, den->width) + 4 * t);
  EXPECT_EQ(fr->height, num->height + 3 * t + den->height);
  // The bar sits about half the font size above the baseline: 24/2 + t above it, plus the
  // numerator's height.
  EXPECT_EQ(fr->ascent, 24 / 2 + t + num->height);
  EXPECT_EQ(den->y, fr->height - den->height);

  const QImage& img = f.image();
  // With t=2 the bar covers rows barY-1 and barY, leaving t columns clear at each side. The rows
  // just outside it must hold no line colour.
  const int barY = num->height + t + t / 2; // the pen's centre row
  for (int y : {barY - 1, barY}) {
    EXPECT_EQ(countColor(img, QRect(t, y, fr->width - 2 * t, 1), line), fr->width - 2 * t) << y;
    EXPECT_NE(pixel(img, t - 1, y), line);
    EXPECT_NE(pixel(img, fr->width - t, y), line);
  }
  EXPECT_EQ(countColor(img, QRect(0, barY - 2, fr->width, 1), line), 0);
  EXPECT_EQ(countColor(img, QRect(0, barY + 1, fr->width, 1), line), 0);
}

TEST_F(LayoutTest, DelimitersAreTallAroundConstructsAndOrdinaryAroundText) {
  struct Case {
    const char* markup;
    QChar left, right;
    bool tall;
  } cases[] = {
      {"\\left({\\frac{1}{x}}\\right)", u'(', u')', true},
      {"\\left({{x}^{2}}\\right)", u'(', u')', true},
      {"\\left({x}\\right)", u'(', u')', false},
      {"\\left[{-1 ; 2}\\right]", u'[', u']', false},
      {"\\left|{x}\\right|", u'|', u'|', false},
      {"\\left|{\\sqrt{x}}\\right|", u'|', u'|', true},
      {"\\left({x}", u'(', QChar(), false},
      {"\\left({}\\right)", u'(', u')', false},
  };
  for (const auto& c : cases) {
    Formula f(QString::fromLatin1(c.markup));
    const TFormulaBox* g = f.first;
    ASSERT_NE(g, nullptr) << c.markup;
    ASSERT_EQ(g->kind, fkDelimited) << c.markup;
    EXPECT_EQ(g->leftDelim, c.left) << c.markup;
    EXPECT_EQ(g->rightDelim, c.right) << c.markup;
    // Fractions, superscripts and roots get tall delimiters. Plain text, even with a semicolon,
    // gets ordinary ones, and so does an empty group or a group with no right delimiter.
    EXPECT_EQ(g->tall, c.tall) << c.markup;
    const int t = g->ruleThickness();
    const TFormulaBox* content = g->operands[opArgument].get();
    // The ascent is the content's plus 3t, whether the delimiters are tall or not.
    EXPECT_EQ(g->ascent, content->ascent + 3 * t) << c.markup;
    if (!c.tall)
      EXPECT_EQ(g->height, metricsOf(content->font).height() + 2 * t) << c.markup;
    else
      EXPECT_GE(g->height, content->height + 2 * t) << c.markup;
    // Brackets are 5t wide, bars 3t and a missing delimiter 0. A tall parenthesis is the symbol
    // font's '(' at size 25 plus t; an ordinary one is the content font's '(' advance.
    auto widthOf = [&](QChar d) {
      if (d == u'[' || d == u']') return 5 * t;
      if (d == u'|') return 3 * t;
      if (d.isNull()) return 0;
      if (c.tall)
        return QFontMetrics(toQFont(Font{symbolFontStandIn(), 25}, 96)).horizontalAdvance(u'(') + t;
      return metricsOf(content->font).horizontalAdvance(u'(');
    };
    EXPECT_EQ(g->leftWidth, widthOf(c.left)) << c.markup;
    EXPECT_EQ(g->rightWidth, widthOf(c.right)) << c.markup;
    EXPECT_EQ(g->width, g->leftWidth + content->width + g->rightWidth) << c.markup;
    EXPECT_EQ(content->x, g->leftWidth) << c.markup;
    // The content is centred vertically in the group, with integer halving.
    EXPECT_EQ(content->y, (g->height - content->height) / 2) << c.markup;
  }
}

// Bounding rectangle of the pixels of `color` among the given columns.
QRect inkBounds(const QImage& img, int x0, int x1, TColor color) {
  QRect r;
  for (int y = 0; y < img.height(); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, img.width()); ++x)
      if (pixel(img, x, y) == color) r |= QRect(x, y, 1, 1);
  return r;
}

TEST_F(LayoutTest, DelimitersOccupyTheirRectangles) {
  // The left delimiter's rectangle starts t from the group's left edge, the
  // right one ends at its right edge; both are as high as the group.
  struct Side {
    bool left;
    int x0, width; // the rectangle's columns
  };
  auto sides = [](const TFormulaBox* g) {
    const int t = g->ruleThickness();
    return std::array<Side, 2>{Side{true, t, g->leftWidth},
                               Side{false, g->width - g->rightWidth, g->rightWidth}};
  };
  // Straight delimiters: "[" and "]" are rectangles clipped to their side;
  // "|" is a rule in the middle of its rectangle from t below the top to 2t
  // above the bottom.
  for (const char* markup :
       {"\\left[{x}\\right]", "\\left|{x}\\right|", "\\left[{-1 ; 2}\\right|"}) {
    Formula f(QString::fromLatin1(markup));
    const TFormulaBox* g = f.first;
    const int t = g->ruleThickness(), h = g->height;
    for (const Side& s : sides(g)) {
      const QChar d = s.left ? g->leftDelim : g->rightDelim;
      SCOPED_TRACE(std::string(markup) + (s.left ? " left" : " right"));
      if (d == u'|') {
        ASSERT_EQ(s.width, 3 * t);
        // The bar's t columns are centred: with t=2 and width 6, x = x0+3-1 = x0+2, covering
        // columns x0+2 and x0+3.
        const int x = s.x0 + s.width / 2 - t / 2;
        // The bar fills h-3t rows starting at row t. The top t rows, the last 2t rows and the
        // columns on either side carry no line colour.
        EXPECT_EQ(countColor(f.image(), QRect(x, t, t, h - 3 * t), line), t * (h - 3 * t));
        EXPECT_EQ(countColor(f.image(), QRect(x, 0, t, t), line), 0);
        EXPECT_EQ(countColor(f.image(), QRect(x, h - 2 * t, t, 2 * t), line), 0);
        EXPECT_EQ(countColor(f.image(), QRect(x - 1, 0, 1, h), line), 0);
        EXPECT_EQ(countColor(f.image(), QRect(x + t, 0, 1, h), line), 0);
      } else {
        ASSERT_EQ(s.width, 5 * t);
        // The vertical stroke is on the outer side: the first t columns for a left bracket, the
        // last t for a right one.
        const int stroke = s.left ? s.x0 : s.x0 + s.width - t;
        EXPECT_EQ(countColor(f.image(), QRect(stroke, 0, t, h), line), t * h);
        // The top and bottom rules span the full rectangle width.
        EXPECT_EQ(countColor(f.image(), QRect(s.x0, 0, s.width, t), line), s.width * t);
        EXPECT_EQ(countColor(f.image(), QRect(s.x0, h - t, s.width, t), line), s.width * t);
        const int open = s.left ? s.x0 + s.width : s.x0 - 1; // just past the open side
        // The column just past the open side is white in the top row, so the rule stops at the
        // rectangle's edge.
        EXPECT_EQ(pixel(f.image(), open, 0), clWhite);
        // Between the rules, line colour fills only the stroke, so the count equals one stroke's
        // area.
        EXPECT_EQ(countColor(f.image(), QRect(s.x0, t, s.width, h - 2 * t), line), t * (h - 2 * t));
      }
    }
  }

  // Ordinary parentheses are the content font's characters written at the
  // rectangle's top-left corner.
  {
    Formula f(QStringLiteral("\\left({x}\\right)"));
    const TFormulaBox* g = f.first;
    for (const Side& s : sides(g)) {
      SCOPED_TRACE(s.left ? "left" : "right");
      // The reference image draws the same character, in the same font and line colour, at the
      // same point. Comparing line-colour bounds in the delimiter's columns ignores the black
      // content.
      QImage ref(f.image().size(), QImage::Format_RGB32);
      ref.fill(Qt::white);
      {
        Canvas c(&ref);
        Font font = g->operands[opArgument]->font;
        font.Color = line;
        c.setFont(font);
        // A clear brush makes textOut draw only the glyph, without filling its cell.
        c.setBrushStyle(BrushStyle::Clear);
        c.textOut(s.x0, 0, QString(s.left ? u'(' : u')'));
      }
      const QRect want = inkBounds(ref, s.x0, s.x0 + s.width, line);
      ASSERT_FALSE(want.isEmpty());
      EXPECT_EQ(inkBounds(f.image(), s.x0, s.x0 + s.width, line), want);
    }
  }

  // Tall parentheses stand in their rectangle, over the glyph's height.
  {
    Formula f(QStringLiteral("\\left({\\frac{1}{x}}\\right)"));
    const TFormulaBox* g = f.first;
    const int t = g->ruleThickness();
    for (const Side& s : sides(g)) {
      SCOPED_TRACE(s.left ? "left" : "right");
      // Columns clear of the fraction bar, which is in the line colour too.
      const int x0 = s.left ? 0 : s.x0, x1 = s.left ? s.x0 + s.width - t : g->width;
      const QRect ink = inkBounds(f.image(), x0, x1, line);
      ASSERT_FALSE(ink.isEmpty());
      // Ink stays inside the rectangle's columns. It starts by row t+1 and ends between rows h-t-2
      // and h-t, so the glyph spans the group's height less about a rule at each end.
      EXPECT_GE(ink.left(), s.x0);
      EXPECT_LT(ink.right(), s.x0 + s.width);
      EXPECT_LE(ink.top(), t + 1);
      EXPECT_GE(ink.bottom(), g->height - t - 2);
      EXPECT_LT(ink.bottom(), g->height - t + 1);
    }
  }
}

TEST_F(LayoutTest, LimitsGoAboveAndBelowASumButScriptsGoRightOfALetter) {
  Formula sum(QStringLiteral("{\\sum}_{i}^{n}"));
  const TFormulaBox* s = sum.first;
  // A base with both scripts yields fkScripts.
  ASSERT_EQ(s->kind, fkScripts);
  const TFormulaBox* base = s->operands[opBase].get();
  const TFormulaBox* sub = s->operands[opSub].get();
  const TFormulaBox* sup = s->operands[opSup].get();
  EXPECT_TRUE(base->limits);
  // A base with limits is enlarged by 14/10: 24*14/10 = 336/10 = 33 in integer division.
  EXPECT_EQ(children(base).at(0)->font.Size, 24 * 14 / 10);
  // With limits the parts stack top to bottom as superscript, base, subscript, each centred in the
  // widest.
  EXPECT_EQ(sup->y, 0);
  EXPECT_EQ(base->y, sup->height);
  EXPECT_EQ(sub->y, sup->height + base->height);
  EXPECT_EQ(s->height, sup->height + base->height + sub->height);
  EXPECT_EQ(s->width, std::max({base->width, sup->width, sub->width}));
  for (const TFormulaBox* b : {base, sub, sup})
    EXPECT_EQ(b->x, (s->width - b->width) / 2);

  Formula letter(QStringLiteral("{x}_{i}^{2}"));
  const TFormulaBox* l = letter.first;
  const TFormulaBox* lb = l->operands[opBase].get();
  const TFormulaBox* lsub = l->operands[opSub].get();
  const TFormulaBox* lsup = l->operands[opSup].get();
  EXPECT_FALSE(lb->limits);
  EXPECT_EQ(lsup->x, lb->width);
  EXPECT_EQ(lsub->x, lb->width);
  EXPECT_EQ(lsup->y, 0);
  EXPECT_EQ(lb->y, lsup->ascent);
  // Without limits, both scripts start at the base's right edge. The subscript's baseline falls on
  // the base's bottom: its y plus its ascent equals the superscript's ascent plus the base's
  // height.
  EXPECT_EQ(lsub->y, lsup->ascent + lb->height - lsub->ascent);

  // "\lim" takes its subscript under it.
  Formula lim(QStringLiteral("{\\lim}_{x\\rightarrow 0}f(x)"));
  const TFormulaBox* lm = lim.first;
  ASSERT_EQ(lm->kind, fkSubscript);
  EXPECT_TRUE(lm->operands[opBase]->limits);
  // With no superscript, the subscript goes directly under the base.
  EXPECT_EQ(lm->operands[opSub]->y, lm->operands[opBase]->height);
}

TEST_F(LayoutTest, OverlineIsDrawnOverItsArgumentWhereverItStands) {
  for (const char* markup : {"\\overline{x}", "a+\\overline{x}", "\\frac{1}{\\overline{AB}}"}) {
    Formula f(QString::fromLatin1(markup));
    // Find the overline box.
    const TFormulaBox* ov = nullptr;
    // A depth-first search over children and operands, since the overline may sit inside a row or
    // a fraction's denominator.
    std::vector<const TFormulaBox*> todo{f.root.get()};
    while (!todo.empty() && !ov) {
      const TFormulaBox* b = todo.back();
      todo.pop_back();
      if (b->kind == fkOverline) ov = b;
      for (const TFormulaBox* c = b->first; c; c = c->next)
        todo.push_back(c);
      for (const auto& op : b->operands)
        if (op) todo.push_back(op.get());
    }
    ASSERT_NE(ov, nullptr) << markup;
    const int t = ov->ruleThickness();
    const TFormulaBox* arg = ov->operands[opArgument].get();
    // The argument is indented by t and dropped by 3t. The line fills rows ov->y+t through
    // ov->y+2t-1 across the full width, with a clear row above it.
    EXPECT_EQ(arg->x, ov->x + t) << markup;
    EXPECT_EQ(arg->y, ov->y + 3 * t) << markup;
    const int lineY = ov->y + t + t / 2;
    for (int y = lineY - t / 2; y < lineY - t / 2 + t; ++y)
      EXPECT_EQ(countColor(f.image(), QRect(ov->x, y, ov->width, 1), line), ov->width) << markup;
    EXPECT_EQ(countColor(f.image(), QRect(ov->x, lineY - t / 2 - 1, ov->width, 1), line), 0)
        << markup;
  }
}

TEST_F(LayoutTest, SymbolCommandsBecomeSymbolRunsInSearchOrder) {
  struct Run {
    QString text;
    bool symbol;
  };
  // Characters in the symbol font's encoding that matching commands become; symbolCharToUnicode
  // maps them for drawing.
  const QString leq(QChar(163)), inSign(QChar(206)), infty(QChar(165)), times(QChar(180));
  struct Case {
    QString markup;
    std::vector<Run> runs;
  } cases[] = {
      {"a \\leq b", {{"a ", false}, {leq, true}, {"b", false}}},
      {"\\leqslant", {{"\\leqslant", false}}},
      {"x\\in E", {{"x", false}, {inSign, true}, {"E", false}}},
      {"\\infty", {{infty, true}}},
      {"2\\times \\pi", {{"2", false}, {times, true}, {"p", true}}},
      {"\\Delta\\delta x", {{"D", true}, {"d", true}, {"x", false}}},
      {"\\forall\\exists", {{"\"", true}, {"$", true}}},
      {"\\pix", {{"\\pix", false}}},
      {"\\foo{x}", {{"\\foo{x}", false}}},
      // Limits one after the other, before a group that is no construct.
      {"\\lim x\\lim {y}", {{"lim", false}, {" x", false}, {"lim", false}, {" {y}", false}}},
      // Delimiters written without their braced group are plain characters.
      {"a\\left(x\\right)", {{"a(x)", false}}},
  };
  // Commands are matched only as written. \leqslant, \pix and \foo with its group stay text, and
  // \lim becomes a plain lim run. Delimiters without a braced group merge into the surrounding
  // text. Symbol runs take the shared symbol colour; text runs are black.
  for (const auto& c : cases) {
    Formula f(c.markup);
    const auto runs = children(f.root.get());
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup.toStdString();
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i]->text, c.runs[i].text) << c.markup.toStdString() << " run " << i;
      EXPECT_EQ(runs[i]->symbolRun, c.runs[i].symbol) << c.markup.toStdString() << " run " << i;
      const TColor want = c.runs[i].symbol ? mathSettings().SymbolColor : clBlack;
      EXPECT_EQ(runs[i]->font.Color, want) << c.markup.toStdString() << " run " << i;
    }
  }
  // The symbol is drawn, in the symbol colour, as the Unicode sign.
  Formula f(QStringLiteral("a \\leq b"));
  const TFormulaBox* sym = children(f.root.get()).at(1);
  // More than 20 pixels in the symbol colour inside the symbol's box show that it was drawn, not
  // merely laid out.
  EXPECT_GT(countColor(f.image(), QRect(sym->x, sym->y, sym->width, sym->height),
                       mathSettings().SymbolColor),
            20);
  EXPECT_EQ(symbolCharToUnicode(QChar(163)), QChar(0x2264));
  EXPECT_EQ(symbolCharToUnicode(QChar('S')), QChar(0x03A3));
}

TEST_F(LayoutTest, TextRunsAreMeasuredByTheirCharacters) {
  struct Case {
    const char* text;
    int height;
  } cases[] = {{"x", 27}, {"abc", 27}, {"y", 32}, {"(a)", 32}, {"a;b", 32}, {"x-1", 27}};
  for (const auto& c : cases) {
    Formula f(QString::fromLatin1(c.text));
    const TFormulaBox* run = children(f.root.get()).at(0);
    EXPECT_EQ(run->height, c.height) << c.text;
    EXPECT_EQ(run->ascent, 24) << c.text;
    int w = 0;
    for (QChar ch : run->text) {
      // -, + and = are measured as their Unicode forms in the symbol font; every other character
      // uses the run's own font.
      if (ch == u'-' || ch == u'+' || ch == u'=')
        w += QFontMetrics(toQFont(Font{symbolFontStandIn(), 24}, 96))
                 .horizontalAdvance(symbolCharToUnicode(ch));
      else
        w += metricsOf(run->font).horizontalAdvance(ch);
    }
    // Plus 24/10 = 2 pixels of padding on each side.
    EXPECT_EQ(run->width, w + 2 * (24 / 10)) << c.text;
  }
}

TEST_F(LayoutTest, RootAndRowFollowTheirRules) {
  Formula f(QStringLiteral("a\\sqrt{x}"));
  const TFormulaBox* root = f.first;
  ASSERT_EQ(root->kind, fkRoot);
  const int t = root->ruleThickness();
  const TFormulaBox* arg = root->operands[opArgument].get();
  // s is the radical sign's width: a quarter of the box height, but at least 14.
  const int s = std::max(root->height / 4, 14);
  EXPECT_EQ(root->height, arg->height + 2 * t);
  EXPECT_EQ(root->width, s + arg->width);
  EXPECT_EQ(root->ascent, arg->ascent + 2 * t);
  EXPECT_EQ(arg->x, root->x + s);
  // The argument sits s to the right and 2t below the box top, leaving the first t rows for the
  // rule drawn across it.
  EXPECT_EQ(arg->y, root->y + 2 * t);
  // The radical's top rule runs over the argument.
  EXPECT_EQ(countColor(f.image(), QRect(root->x + s, root->y, arg->width, t), line),
            arg->width * t);

  // Baselines line up in a row.
  const TFormulaBox* a = children(f.root.get()).at(0);
  // Row children share a baseline. The row takes the root's ascent, and its width is the sum of
  // both widths.
  EXPECT_EQ(a->y + a->ascent, root->y + root->ascent);
  EXPECT_EQ(f.root->ascent, root->ascent);
  EXPECT_EQ(f.root->width, a->width + root->width);
}

// The radical sign, hook included, lies wholly inside its box: drawn from
// the box's left edge with a pen wider than one pixel, half the hook used to
// fall outside the picture. Text to the left and a subscript to the right
// leave room around the box where any stray stroke would show.
TEST_F(LayoutTest, RadicalSignStaysInsideItsBox) {
  for (int size : {10, 16, 24, 40, 60}) {
    mathSettings().BaseFontSize = size;
    Formula f(QStringLiteral("a{\\sqrt{x}}_{2}"));
    const TFormulaBox* root = nullptr;
    std::vector<const TFormulaBox*> todo{f.root.get()};
    while (!todo.empty() && !root) {
      const TFormulaBox* b = todo.back();
      todo.pop_back();
      if (b->shape == TBoxShape::Root) root = b;
      for (const TFormulaBox* c = b->first; c; c = c->next)
        todo.push_back(c);
      for (const auto& op : b->operands)
        if (op) todo.push_back(op.get());
    }
    ASSERT_NE(root, nullptr) << size;
    const QRect box(root->x, root->y, root->width, root->height);
    const QImage& img = f.image();
    // The subscript makes the picture taller than the box, so a stroke below the box would land in
    // the image and be caught.
    ASSERT_GT(img.height(), box.bottom() + 1) << "room below the box";
    // Text is drawn in grey levels; the radical's line colour is a blue.
    auto lineInk = [&](int x, int y) {
      const QColor c = img.pixelColor(x, y);
      // A pixel counts as line ink only when blue exceeds red by more than 24; grey pixels have
      // equal channels, so they never count.
      return c.blue() - c.red() > 24;
    };
    int outside = 0, hook = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        if (!lineInk(x, y)) continue;
        if (!box.contains(x, y)) ++outside;
        // hook counts line ink in the box's three leftmost columns, so the sign must reach its
        // left edge.
        if (x < box.left() + 3 && box.contains(x, y)) ++hook;
      }
    EXPECT_EQ(outside, 0) << "font size " << size;
    EXPECT_GT(hook, 0) << "the hook reaches the box's left edge, font size " << size;
  }
}

TEST_F(LayoutTest, ParseReturnsTheFirstConstruct) {
  struct Case {
    const char* markup;
    int kind; // -1: nothing returned
  } cases[] = {
      {"\\frac{1}{2}", fkFraction},
      {"x+\\sqrt{2}", fkRoot},
      {"\\overline{x}", fkOverline},
      {"{x}^{2}", fkSuperscript},
      {"{x}_{2}", fkSubscript},
      {"{x}_{i}^{2}", fkScripts},
      {"{x}^{2}_{i}", fkScripts},
      {"\\left({x}\\right)", fkDelimited},
      {"abc", fkRow},
      {"\\displaystyle{x}", -1},
      {"", -1},
  };
  // ParseMarkup returns the first construct even when text comes before it, a box of kind fkRow
  // for plain text, and null for empty markup or \displaystyle.
  for (const auto& c : cases) {
    FormulaTree root(CreateRoot(clBlack, clWhite));
    const TFormulaBox* b = ParseMarkup(root.get(), QString::fromLatin1(c.markup), false);
    if (c.kind < 0)
      EXPECT_EQ(b, nullptr) << c.markup;
    else {
      ASSERT_NE(b, nullptr) << c.markup;
      EXPECT_EQ(b->kind, c.kind) << c.markup;
    }
  }
  // "\displaystyle" gives its row the limits flag.
  FormulaTree root(CreateRoot(clBlack, clWhite));
  ParseMarkup(root.get(), QStringLiteral("\\displaystyle{x}"), false);
  EXPECT_TRUE(root->limits);
}

TEST_F(LayoutTest, RenderSizesAndFillsThePictureAndReportsTheSize) {
  FormulaTree root(CreateRoot(clBlack, clYellow));
  int w = -1, h = -1;
  // Render calls onResize with the final width and height.
  root->onResize = [&](int width, int height) {
    w = width;
    h = height;
  };
  ParseMarkup(root.get(), QStringLiteral("x+1"), false);
  Render(root.get());
  EXPECT_EQ(w, root->width);
  EXPECT_EQ(h, root->height);
  EXPECT_EQ(root->picture->size(), QSize(root->width, root->height));
  // The picture is filled with the back colour given to CreateRoot.
  EXPECT_EQ(pixel(*root->picture, 0, 0), clYellow);

  FormulaTree empty(CreateRoot(clBlack, clWhite));
  ParseMarkup(empty.get(), QString(), false);
  Render(empty.get());
  // Empty markup renders to a root of 0 by 0.
  EXPECT_EQ(empty->width, 0);
  EXPECT_EQ(empty->height, 0);
}

TEST_F(LayoutTest, MalformedMarkupKeepsWhatWasBuiltBeforeIt) {
  struct Case {
    const char* markup;
    std::vector<QString> runs; // the row's children, all text runs
  } cases[] = {
      {"a\\frac{1}{2", {"a"}},
      {"a\\frac{1}", {"a"}},
      {"x{y", {"x"}},
      {"{x}^", {}},
      {"b\\sqrt{x", {"b"}},
      {"c\\left({x", {"c"}},
      {"}}x{{", {"}}x"}},
      // A limit before the unmatched brace is still a limit.
      {"\\lim x{y", {"lim", " x"}},
  };
  // Parsing keeps the runs built before a malformed construct and drops the rest. Closing braces
  // with no opener stay text, so }}x{{ keeps }}x, and {x}^ keeps nothing.
  for (const auto& c : cases) {
    Formula f(QString::fromLatin1(c.markup));
    const auto kids = children(f.root.get());
    ASSERT_EQ(kids.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < kids.size(); ++i)
      EXPECT_EQ(kids[i]->text, c.runs[i]) << c.markup;
  }
  // A second script without braces stays text after the first.
  Formula f(QStringLiteral("{x}^{2}_"));
  const auto kids = children(f.root.get());
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0]->kind, fkSuperscript);
  // An underscore with nothing braced after it becomes a text run after the superscript.
  EXPECT_EQ(kids[1]->text, QStringLiteral("_"));
}

TEST_F(LayoutTest, DeepNestingIsCutAndTheRestStillDraws) {
  QString deep;
  // 3000 nested fractions go far past kMaxNesting. Each nested construct adds two tree levels, the
  // construct and its operand row, hence the bound of 2*kMaxNesting plus a few.
  for (int i = 0; i < 3000; ++i)
    deep += QStringLiteral("\\frac{1}{");
  deep += u'x';
  for (int i = 0; i < 3000; ++i)
    deep += u'}';
  Formula f(deep);
  EXPECT_LE(treeDepth(f.root.get()), 2 * kMaxNesting + 4);
  EXPECT_GT(f.root->height, 0);

  QString scripts;
  for (int i = 0; i < 3000; ++i)
    scripts += QStringLiteral("{x}^{");
  scripts += u'2';
  for (int i = 0; i < 3000; ++i)
    scripts += u'}';
  Formula g(scripts);
  EXPECT_LE(treeDepth(g.root.get()), 2 * kMaxNesting + 4);
  // Nested scripts lower the shared base size during layout, and it must be back at 24 even after
  // the cut.
  EXPECT_EQ(mathSettings().BaseFontSize, 24);
}

TEST_F(LayoutTest, LongAndHostileMarkupStaysBounded) {
  const QString pieces[] = {"\\frac{", "}{",      "}",        "{",        "}^{",         "}_{",
                            "\\sqrt{", "\\left(", "\\right)", "\\left[{", "x",           "\\pi ",
                            "\\sum",   "\\lim",   "+",        "\\",       "\\overline{", "abc"};
  // A fixed seed makes the random markup the same on every run.
  QRandomGenerator rng(12345);
  for (int round = 0; round < 20; ++round) {
    QString s;
    // The pieces include unbalanced braces, a lone backslash and unclosed delimiters, joined until
    // the string reaches at least 10000 characters.
    while (s.size() < 10000)
      s += pieces[rng.bounded(int(std::size(pieces)))];
    Formula f(s);
    EXPECT_LE(f.image().width(), kMaxPictureSide);
    // The picture's width stays within kMaxPictureSide and its area within kMaxPicturePixels,
    // whatever the layout's size.
    EXPECT_LE(qint64(f.image().width()) * f.image().height(), kMaxPicturePixels);
  }
  // Very wide and very tall at once: the picture is cut, the layout is not.
  QString tower;
  for (int i = 0; i < 9; ++i)
    tower = QStringLiteral("\\frac{%1}{%1}").arg(tower.isEmpty() ? "x" : tower);
  Formula f(tower + QString(5000, u'm'));
  EXPECT_GT(f.root->width, kMaxPictureSide);
  // The root keeps its full layout width, while the picture is cut to exactly kMaxPictureSide.
  EXPECT_EQ(f.image().width(), kMaxPictureSide);
  EXPECT_LE(qint64(f.image().width()) * f.image().height(), kMaxPicturePixels);
}

TEST_F(LayoutTest, SharedColorsApplyToFormulasLaidOutAfterwards) {
  mathSettings().LineColor = clRed;
  Formula f(QStringLiteral("\\frac{1}{2}"));
  const TFormulaBox* fr = f.first;
  // A LineColor set before layout colours the bar. At t=2, numerator height + 3 is the bar's
  // centre row, as in the fraction test.
  const int barY = fr->operands[opNumerator]->height + 3;
  EXPECT_EQ(pixel(f.image(), fr->width / 2, barY), clRed);
}

} // namespace
