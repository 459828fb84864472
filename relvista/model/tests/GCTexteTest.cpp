// Free texts: field codes, formula blocks, conditional templates and the label markup.
#include "GCRepere.h"
#include "GCListTextes.h"
#include "GCTexte.h"
#include "NumberFormat.h"
#include "Formula.h"
#include "LabelMarkup.h"
#include "ModelMessages.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Fixture shared by the free-text tests. SetUp sends every model message into messages, zeroes the
// global parameter, personal-parameter and field-value state, and installs link callbacks that
// answer only for fixed stamps. TearDown undoes the same globals, so the tests in this file do not
// depend on the order they run in.
class TexteTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Capturing this is only valid while the fixture lives, which is why TearDown sets the hook
    // back to null.
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    ParamValues.fill(0);
    PersonalParams.clear();
    FieldValues = {};
    links.point = [](const std::string& stamp, int n, double& x, double& y, double& slope) {
      if (stamp != "c1" || n != 2) return false;
      x = 1.5, y = -2, slope = 0.25;
      return true;
    };
    // Series for stamp "c2": ys is exactly 2·xs, so every correlation code must come out as 1.
    links.points = [](const std::string& stamp, std::vector<double>& xs, std::vector<double>& ys) {
      if (stamp != "c2") return false;
      xs = {1, 2, 3, 4};
      ys = {2, 4, 6, 8};
      return true;
    };
    // The value is written before the stamp is checked, so a refused call still leaves 3.5 in m;
    // only the return value tells the caller whether it may use it.
    links.area = [](const std::string& stamp, double& m) {
      m = 3.5;
      return stamp == "a1";
    };
    // Both labels are written before the stamp check as well; only "c3" reports success.
    links.labels = [](const std::string& stamp, std::string& l1, std::string& l2) {
      l1 = "A*X+B";
      l2 = "SIN(X)";
      return stamp == "c3";
    };
  }
  void TearDown() override {
    ShowModelMessage = nullptr;
    PersonalParams.clear();
    ParamValues.fill(0);
    FieldValues = {};
  }
  // Runs the template through the text's substitution with the fixture's callbacks, so each case
  // sees the current ParamValues, PersonalParams and FieldValues.
  std::string sub(const std::string& templ) { return text.substitute(templ, links); }

  GCTexte text;
  TextLinks links;
  std::vector<std::string> messages;
};

} // namespace

TEST_F(TexteTest, EveryFieldCodeWithItsLinks) {
  // The codes &a, &b and &c read the first three slots and &p reads the tenth (3.25). With a = 2
  // and b = -1, &elib1 turns "A*X+B" into "2*X+(-1)", so a negative value is put in parentheses.
  ParamValues = {2, -1, 0.5, 0, 0, 0, 0, 0, 0, 3.25};
  // The second field is an expression: "3*2" comes back from &vitesse as 6, so the value is
  // evaluated, not copied as text.
  PersonalParams.push_back({"vitesse", "3*2", "0.1", "-5", "5"});
  FieldValues.n = 4;
  FieldValues.t = 0.5;
  FieldValues.x = 1.25;
  FieldValues.y = -3;
  text.LienPoint = "c1";
  text.NumPoint = 2;
  // The stats for xs 1..4 are min 1, max 4, mean 2.5, median 2.5 (the mean of the two middle
  // values), and variance 1.25, from (2.25+0.25+0.25+2.25)/4, so sx = √1.25 = 1.11803. The ys are
  // twice as large: mean 5, variance 5, cov 2.5.
  text.LienStat = "c2";
  text.LienAire = "a1";
  text.LienLib = "c3";
  const struct {
    const char* templ;
    const char* expected;
  } cases[] = {
      {"&num", "2"},       {"&abs", "1.5"},        {"&ord", "-2"},        {"&pente", "0.25"},
      {"&minx", "1"},      {"&maxx", "4"},         {"&moyx", "2.5"},      {"&sx", "1.11803"},
      {"&vx", "1.25"},     {"&medx", "2.5"},       {"&miny", "2"},        {"&maxy", "8"},
      {"&moyy", "5"},      {"&sy", "2.23607"},     {"&vy", "5"},          {"&medy", "5"},
      {"&cov", "2.5"},     {"&rho2", "1"},         {"&rho", "1"},         {"&aire0", "3.5"},
      {"&lib1", "A*X+B"},  {"&lib2", "SIN(X)"},    {"&elib1", "2*X+(-1)"}, {"&elib2", "SIN(X)"},
      {"&n", "4"},         {"&t", "0.5"},          {"&x", "1.25"},        {"&y", "-3"},
      {"&a", "2"},         {"&b", "-1"},           {"&c", "0.5"},         {"&p", "3.25"},
      {"&vitesse", "6"},   {"x=&x ; y=&y", "x=1.25 ; y=-3"}, {"R&D & co", "R&D & co"},
  };
  // The message names the failing template. The last two cases show that a code inside running
  // text is replaced in place, and that an "&" not followed by a known code stays as written.
  for (const auto& c : cases) EXPECT_EQ(sub(c.templ), c.expected) << c.templ;
  EXPECT_TRUE(messages.empty());
}

TEST_F(TexteTest, ValuesThatCannotBeComputedShowQuestionMarks) {
  // With no stamps set and FieldValues at its default, every code here lacks a source, including
  // the current values &x and &n.
  const char* codes[] = {"&num", "&abs", "&pente", "&moyx", "&rho", "&aire0", "&lib1", "&elib2", "&x", "&n"};
  for (const char* c : codes) EXPECT_EQ(sub(c), "??") << c; // no links, no current values
  text.LienPoint = "c1";
  // The point callback answers only for number 2, so point 9 of a valid stamp still fails.
  text.NumPoint = 9; // no such point
  EXPECT_EQ(sub("&ord"), "??");
  text.LienStat = "unknown";
  EXPECT_EQ(sub("&medy"), "??");
}

TEST_F(TexteTest, FormulaBlocksBetweenSectionSigns) {
  ParamValues[0] = 4;
  // A block with no format is written with six significant digits: 2π gives 6.28319.
  EXPECT_EQ(sub("\xC2\xA7" "2*PI" "\xC2\xA7"), "6.28319");
  // A format after the expression, here %.2f, controls the digits of that block only; the text
  // around it is kept.
  EXPECT_EQ(sub("L = \xC2\xA7" "PI%.2f" "\xC2\xA7 m"), "L = 3.14 m");
  // Field codes are replaced inside the block before it is evaluated: &a is 4, so the block
  // computes 4*2.
  EXPECT_EQ(sub("\xC2\xA7" "&a*2" "\xC2\xA7"), "8");
  EXPECT_EQ(sub("\xC2\xA7" "LN(0)" "\xC2\xA7"), "??");
  // Only a floating conversion is accepted as a format; anything else is written plainly.
  EXPECT_EQ(sub("\xC2\xA7" "PI%s" "\xC2\xA7"), "3.14159");
  EXPECT_EQ(sub("\xC2\xA7" "PI%n%n" "\xC2\xA7"), "3.14159");
  EXPECT_TRUE(messages.empty());
  // A lone delimiter with no partner is not treated as a block. The text comes back unchanged and
  // exactly one message is reported.
  const std::string alone = "a \xC2\xA7 b";
  EXPECT_EQ(sub(alone), alone);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Oubli d'un \xC2\xA7 ?");
}

TEST_F(TexteTest, ConditionsChooseTheTemplate) {
  // Modele is the fallback when a condition cannot be read. TexteVrai and TexteFaux are picked
  // when the relations hold or fail.
  text.Modele = "own";
  text.Attribut.TexteVrai = "yes";
  text.Attribut.TexteFaux = "no";
  // Only the false branch is bold, so the font returned shows which branch was taken.
  text.Attribut.FonteFaux.Bold = true;
  std::string templ;
  Font font;
  struct Case {
    std::vector<std::string> lines;
    double a;
    const char* expected;
  } cases[] = {
      {{"&a>1"}, 2, "yes"},
      {{"&a>1"}, 0, "no"},
      {{"&a>=2", "&a<=2", "&a==2", "&a=2"}, 2, "yes"},
      {{"&a!=2"}, 2, "no"},
      {{"LN(&a)!=1"}, 0, "yes"}, // a failed side makes "!=" hold
      {{"LN(&a)<1"}, 0, "no"},
      {{"&a<3", "&a>5"}, 4, "no"}, // the first relation that fails ends the check
  };
  // The lines of one case are combined as a conjunction. A single "=" is accepted as equality, and
  // a side that fails to evaluate makes "!=" true and "<" false.
  for (const auto& c : cases) {
    text.Attribut.Conditions = c.lines;
    ParamValues[0] = c.a;
    text.chooseTemplate(links, templ, font);
    EXPECT_EQ(templ, c.expected) << c.lines[0];
  }
  text.Attribut.Conditions = {"&a>1"};
  ParamValues[0] = 0;
  text.chooseTemplate(links, templ, font);
  // chooseTemplate writes the branch's font as well as its template: a = 0 fails "&a>1", so
  // FonteFaux, which is bold, comes back.
  EXPECT_TRUE(font.Bold);

  messages.clear();
  // The second line has no relation sign. The whole check falls back to Modele, and the message
  // numbers the bad line from 1.
  text.Attribut.Conditions = {"&a>1", "nothing to compare"};
  text.chooseTemplate(links, templ, font);
  EXPECT_EQ(templ, "own");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Relation n\xC2\xB0" "2 mal d\xC3\xA9" "finie.");

  messages.clear();
  // Unbalanced parentheses give the false branch, not the fallback. The message quotes the
  // condition with its relation sign shown as ";".
  text.Attribut.Conditions = {"(1<2"};
  text.chooseTemplate(links, templ, font);
  EXPECT_EQ(templ, "no");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Erreur de syntaxe dans une condition:(1;2");
}

TEST_F(TexteTest, PositionsInWorldOrPixels) {
  GCRepere frame(1, 401, 401);
  // World coordinates are stored as expressions and evaluated when a pixel position is asked for:
  // "1+1" and "-PI" give (2, -π).
  text.setWorldPosition("1+1", "-PI");
  int px, py;
  ASSERT_TRUE(text.pixelPosition(frame, px, py));
  // XToPixel and YToPixel each take both world coordinates, so the comparison passes the full
  // pair.
  EXPECT_EQ(px, frame.XToPixel(2, -M_PI));
  EXPECT_EQ(py, frame.YToPixel(2, -M_PI));
  // A longer expression is cut to its first 20 characters when stored.
  text.setWorldPosition("123456789012345678901234", "0");
  EXPECT_EQ(text.XMonde.size(), 20u);
  // Giving pixel coordinates clears the world flag Monde, so later drawing uses XPixel and YPixel.
  text.setPixelPosition("40", "2.5");
  EXPECT_FALSE(text.Monde);
  EXPECT_EQ(text.XPixel, 40);
  EXPECT_EQ(text.YPixel, 1);
}

namespace {

// Bounding box and count of dark pixels. The start values are beyond any image edge, so the first
// dark pixel sets all four sides; count 0 means nothing was drawn.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Scans every pixel and counts as ink any pixel whose gray level is below 128, so antialiased
// edges lighter than mid-gray are ignored.
Ink inkOf(const QImage& img) {
  Ink k;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        k.left = std::min(k.left, x), k.right = std::max(k.right, x);
        k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
        ++k.count;
      }
  return k;
}

// Draws the markup at (20, 20) on a fresh 200×80 white image with a 16-point font. The clear brush
// leaves no background rectangle that would count as ink. The measured ink and, on request, the
// markup result are returned.
Ink drawMarkup(const std::string& text, MarkupResult* result = nullptr) {
  QImage img(200, 80, QImage::Format_RGB32);
  img.fill(Qt::white);
  Canvas c(&img);
  Font f;
  f.Name = QStringLiteral("Times New Roman");
  f.Size = 16;
  c.setFont(f);
  c.setBrushStyle(BrushStyle::Clear);
  const MarkupResult r = DrawLabelMarkup(c, 20, 20, text);
  if (result) *result = r;
  return inkOf(img);
}

} // namespace

TEST_F(TexteTest, MarkupRaisesSuperscriptsOnlyInMathMode) {
  MarkupResult plain, math;
  const Ink p = drawMarkup("x^{2}", &plain);
  const Ink m = drawMarkup("$x^{2}$", &math);
  EXPECT_FALSE(plain.error);
  EXPECT_FALSE(math.error);
  // Without "$" the five characters are drawn; with it only x and a smaller, raised 2.
  EXPECT_GT(plain.width, math.width);
  // The top of the math drawing is at or above the plain one, and more than two pixels above a
  // lone x, so the exponent is raised.
  EXPECT_LT(m.top, p.top + 1);
  const Ink x = drawMarkup("$x$");
  EXPECT_LT(m.top, x.top - 2); // the exponent stands above the x
}

TEST_F(TexteTest, FractionsAndDecorations) {
  MarkupResult r;
  const Ink frac = drawMarkup("\\frac{1}{2}", &r);
  EXPECT_FALSE(r.error);
  const Ink one = drawMarkup("1");
  // Stacking numerator and denominator makes the ink more than 8 pixels taller than a single
  // digit.
  EXPECT_GT(frac.bottom - frac.top, one.bottom - one.top + 8); // numerator over denominator
  // A missing denominator and an unclosed brace inside math mode both set the error flag instead
  // of drawing silently.
  drawMarkup("\\frac{1}", &r);
  EXPECT_TRUE(r.error);
  drawMarkup("$x^{2$", &r);
  EXPECT_TRUE(r.error);
  const Ink under = drawMarkup("\\u{ab}", &r);
  EXPECT_FALSE(r.error);
  // The underline command puts ink below the lowest pixel of plain "ab".
  EXPECT_GT(under.bottom, drawMarkup("ab").bottom);
  // An unknown command such as \zz is not treated as an error.
  drawMarkup("\\t{ab} \\zz", &r);
  EXPECT_FALSE(r.error);
}

TEST_F(TexteTest, DrawingReportsAnOpenConstruct) {
  QImage img(200, 80, QImage::Format_RGB32);
  img.fill(Qt::white);
  Canvas c(&img);
  text.Modele = "\\frac{1}";
  // draw substitutes and then renders Modele. The open fraction reaches the markup drawer, whose
  // error is reported once through the model message hook.
  text.draw(c, 10, 40, 1.0, links);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "erreur de syntaxe");
  // A hidden text draws nothing at all.
  messages.clear();
  // With Visible at 0, draw returns before doing any work, so the broken template reports nothing.
  text.Visible = 0;
  text.draw(c, 10, 40, 1.0, links);
  EXPECT_TRUE(messages.empty());
}

TEST_F(TexteTest, FreeTextsAsPicturePlacements) {
  GCRepere frame(1, 401, 401);
  // The world window is x in [-2, 8] and y in [-5, 5]. The LaTeX coordinates below are measured
  // from its lower-left corner (-2, -5).
  ASSERT_TRUE(frame.setRanges("-2", "8", "-5", "5"));
  GCListTextes list;
  auto a = std::make_unique<GCTexte>();
  a->Numero = 1;
  // The "%" of the template must come out escaped as "\%" in LaTeX, after &a has been replaced by
  // 0.5.
  a->Modele = "a = &a (50%)";
  a->setWorldPosition("1", "2.5");
  a->Orientation = "455";
  // A named colour becomes a colour command in front of the text; clRed gives \red.
  a->Fonte.Color = clRed;
  list.add(std::move(a));
  auto b = std::make_unique<GCTexte>();
  b->Numero = 2;
  b->Modele = "B";
  b->setPixelPosition("201", "201");
  b->Fonte.Color = 0x123456; // not a named colour: no command
  list.add(std::move(b));
  ParamValues[0] = 0.5;
  double x, y;
  frame.pixelToWorld(201, 201, x, y);
  // One line per text, in list order, after a leading line holding a single space.
  const auto lines = list.writeLatex(frame, links);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " ");
  // World (1, 2.5) minus the corner (-2, -5) gives (3, 7.5).
  EXPECT_EQ(lines[1], "\\rput[l]{45}(3,7.5){\\red a = 0.5 (50\\%)}");
  // A pixel-placed text is first turned into world coordinates and then shifted by the same
  // corner, hence x + 2 and y + 5.
  EXPECT_EQ(lines[2], "\\rput[l]{0}(" + FormatReal(x + 2) + "," + FormatReal(y + 5) + "){B}");
  // remove reports whether a text with that number was there, so a second removal of number 1
  // fails.
  EXPECT_TRUE(list.remove(1));
  EXPECT_FALSE(list.remove(1));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.find(2)->Modele, "B");
}

// A window repaints its texts at every click: a problem of a text is told once
// per change of the text, and stays marked on it.
TEST_F(TexteTest, ProblemOfATextIsToldOncePerChangeAndMarked) {
  GCRepere frame(1, 401, 401);
  QImage img(401, 401, QImage::Format_RGB32);
  Canvas c(&img);
  GCListTextes list;
  auto t = std::make_unique<GCTexte>();
  // One delimiter and no closing one, so every paint finds the same problem.
  t->Modele = "valeur \xC2\xA7" "1+1 fin";
  t->setPixelPosition("20", "20");
  GCTexte* raw = t.get();
  list.add(std::move(t));
  // Three repaints of an unchanged text must produce a single message.
  for (int paint = 0; paint < 3; ++paint) list.drawAll(c, frame, links);
  EXPECT_EQ(messages, std::vector<std::string>{"Oubli d'un \xC2\xA7 ?"});
  // ProblemMark formats the stored problem as a suffix that can be appended to the text's name.
  EXPECT_EQ(ProblemMark(raw->Problem), " (probl\xC3\xA8me : Oubli d'un \xC2\xA7 ?)");
  // Changed but still wrong: told again, once.
  raw->Modele = "autre \xC2\xA7" "2";
  for (int paint = 0; paint < 3; ++paint) list.drawAll(c, frame, links);
  EXPECT_EQ(messages.size(), 2u);
  // Mended: the mark goes; broken again later, it is told again.
  raw->Modele = "\xC2\xA7" "2\xC2\xA7";
  list.drawAll(c, frame, links);
  EXPECT_TRUE(raw->Problem.Message.empty());
  raw->Modele = "autre \xC2\xA7" "2";
  list.drawAll(c, frame, links);
  EXPECT_EQ(messages.size(), 3u);
}
// Converted texts are kept for the next repaint: a text drawn again after
// many others, once its entry is gone, still draws itself and nothing else.
TEST_F(TexteTest, MarkupDrawsTheTextGivenAfterManyOthers) {
  // Renders one markup string on a fresh 200×60 image and returns the pixels and the reported
  // width, so two renders can be compared exactly.
  auto picture = [](const std::string& text) {
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    Canvas c(&img);
    c.setBrushStyle(BrushStyle::Clear);
    const MarkupResult r = DrawLabelMarkup(c, 10, 10, text);
    return std::make_pair(img, r.width);
  };
  const auto first = picture("$x_{1}$ abc");
  for (int k = 0; k < 40; ++k) {
    const std::string other = "t" + std::to_string(k);
    const auto drawn = picture(other);
    // Each short text must differ from the first picture; an equal image would mean a stored
    // conversion of another text was drawn.
    EXPECT_NE(drawn.first, first.first) << other;
    // At k = 0, 7, 14, 21, 28 and 35 the first text is drawn again between the others, and both
    // pixels and width must match the original.
    if (k % 7 == 0) EXPECT_EQ(picture("$x_{1}$ abc"), first) << "after " << other;
  }
  EXPECT_EQ(picture("$x_{1}$ abc"), first);
  EXPECT_NE(picture("$x_{2}$ abc").first, first.first);
  // An empty string draws nothing and reports width 0.
  EXPECT_EQ(picture("").second, 0);
}
