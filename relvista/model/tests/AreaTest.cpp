// Areas: relation parsing and testing, inequality systems and their measure,
// escape-time pictures, level zones, transformed areas, painting on several
// threads, palettes and the area records of window files.
#include "CurveState.h"
#include "GCTexte.h"
#include "GCAire.h"
#include "GCIneq.h"
#include "GCGrille.h"
#include "GCListAires.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "PaletteFile.h"
#include "RvcFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>

using namespace relvista;

namespace {

// Used for the expected measures of discs and annuli, and to turn degrees into radians in the
// forward transforms below.
constexpr double Pi = 3.14159265358979323846;

// A frame whose plot area starts at the window's corner: no labels, no offset.
GCRepere bareFrame(int w, int h, const char* inf = "-5", const char* sup = "5") {
  // Zero graduation on both axes removes the labels, and the same bounds serve for both axes, so a
  // square window gives square pixels.
  GCRepere f(1, w, h);
  f.GrH.Graduation = 0;
  f.GrV.Graduation = 0;
  f.resize(w, h);
  f.setRanges(inf, sup, inf, sup);
  return f;
}

// Collects every message the model shows while the object lives, so a test can count them and
// compare their text; the destructor clears the hook so that no later message is pushed into a
// destroyed vector.
struct Messages {
  std::vector<std::string> seen;
  Messages() {
    ShowModelMessage = [this](const std::string& m) { seen.push_back(m); };
  }
  ~Messages() { ShowModelMessage = nullptr; }
};

// Whether the area painted the pixel of a world point.
bool paintedAt(const GCAire& a, const GCRepere& f, double x, double y) {
  // The bitmap covers only the plot area, so its Left and Top offsets are taken off the frame's
  // pixel coordinates to get a bitmap column and row.
  const int col = f.XToPixel(x, y) - a.Bitmap.Left, row = f.YToPixel(x, y) - a.Bitmap.Top;
  return a.Bitmap.paintedAt(col, row);
}
// Reads the stored colour rather than the coverage, so an uncovered pixel gives back the
// background colour.
TColor colourAt(const GCAire& a, const GCRepere& f, double x, double y) {
  return a.Bitmap.at(f.XToPixel(x, y) - a.Bitmap.Left, f.YToPixel(x, y) - a.Bitmap.Top);
}

// The number given here is what list.find and the description header report later.
std::unique_ptr<GCAire> inequalities(std::vector<std::string> relations, int number = 1) {
  auto a = std::make_unique<GCAire>(number, 1);
  a->Relations = std::move(relations);
  return a;
}

// The escape-count test shows the threshold is compared with X²+Y²: at (1,1) the orbit goes to
// (1,1), then (1,3), whose 10 exceeds 4, so the count is 2.
std::unique_ptr<GCProcDyn> mandelbrot(int number = 1) {
  auto m = std::make_unique<GCProcDyn>('M', number, 1);
  m->FormuleX = "X^2-Y^2+A";
  m->FormuleY = "2*X*Y+B";
  m->Seuil = "4";
  m->NbIterations = 100;
  return m;
}

// Every pixel of a painted area against the one-point test at the pixel's
// own point: covered or not, and in which colour.
void comparePixels(const GCAire& a, const GCRepere& f, const RelationProbe& probe, long long& painted,
                   long long& unpainted) {
  // Walks the bitmap in its own coordinates and maps each pixel back to the world, so the check
  // does not depend on how the painting split the rows among workers.
  for (int row = 0; row < a.Bitmap.Height; ++row)
    for (int col = 0; col < a.Bitmap.Width; ++col) {
      double x, y;
      f.pixelToWorld(a.Bitmap.Left + col, a.Bitmap.Top + row, x, y);
      // Starting from the background means an uncovered point leaves colour untouched, and the
      // bitmap must then hold the background there too.
      TColor colour = a.Bitmap.Background;
      const bool covered = a.colourAt(x, y, probe, colour);
      // A failed ASSERT here returns only from this helper; the callers wrap the call in
      // ASSERT_NO_FATAL_FAILURE so that the test stops as well.
      ASSERT_EQ(a.Bitmap.paintedAt(col, row), covered) << col << "," << row;
      ASSERT_EQ(a.Bitmap.at(col, row), colour) << col << "," << row;
      // The totals go back to the caller, which checks NbPixels against the painted count.
      ++(covered ? painted : unpainted);
    }
}

} // namespace

// ---- relations ----

TEST(AreaRelations, SplitsAtTheFirstComparisonSignInPriorityOrder) {
  // Each case gives the expected split: the text left of the chosen sign, the text right of it,
  // the comparison kind and whether it is negated.
  struct Case {
    const char* line;
    const char *left, *right;
    std::uint8_t type, negation;
  } cases[] = {
      {"Y<X^2", "Y", "X^2", IneqLess, 0},
      {"Y<=X^2", "Y", "X^2", IneqLessEqual, 0},
      {"Y>1", "Y", "1", IneqGreater, 0},
      {"Y>=1", "Y", "1", IneqGreaterEqual, 0},
      {"X=1", "X", "1", IneqEqual, 0},
      {"X==1", "X", "1", IneqEqual, 0},
      {"X!=1", "X", "1", IneqEqual, 1},
      // "!=" wins over an earlier "<"; "<" wins over an earlier ">".
      {"X<2!=Y", "X<2", "Y", IneqEqual, 1},
      {"X>1<Y", "X>1", "Y", IneqLess, 0},
      // A "!" not followed by "=" is no comparison.
      {"3!<Y", "3!", "Y", IneqLess, 0},
  };
  // The cases show that "!=" is looked for before "<", and "<" before ">", whatever their
  // positions in the line; "==" gives the same kind as "=".
  for (const Case& c : cases) {
    RelationParts p;
    ASSERT_TRUE(SplitRelation(c.line, p)) << c.line;
    EXPECT_EQ(p.Gauche, c.left) << c.line;
    EXPECT_EQ(p.Droite, c.right) << c.line;
    EXPECT_EQ(p.TypeIneq, c.type) << c.line;
    EXPECT_EQ(p.Negation, c.negation) << c.line;
  }
  RelationParts p;
  // A line without any comparison sign, or an empty one, cannot be split.
  EXPECT_FALSE(SplitRelation("Y+X", p));
  EXPECT_FALSE(SplitRelation("", p));
}

TEST(AreaRelations, BadLinesAreToldByNumberAndNothingIsKept) {
  struct Case {
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {{"Y+X"}, "Relation n\xC2\xB0" "1 mal d\xC3\xA9" "finie."},
      {{"Y<1", "X*2"}, "Relation n\xC2\xB0" "2 mal d\xC3\xA9" "finie."},
      {{"Y<1", "X<(1"}, "Erreur de syntaxe dans la relation n\xC2\xB0" "2"},
      {{"Y<>1"}, "Erreur de syntaxe dans la relation n\xC2\xB0" "1"},
  };
  // One element is placed in out before parsing, so the test proves that a failure empties the
  // output instead of leaving earlier content.
  for (const Case& c : cases) {
    Messages m;
    std::vector<GCIneq> out;
    out.emplace_back();
    EXPECT_FALSE(ParseRelations(c.lines, out));
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(m.seen.size(), 1u);
    EXPECT_EQ(m.seen[0], c.message);
  }
  // A blank last line (the memo's line break) holds no relation.
  std::vector<GCIneq> out;
  std::string error;
  // This overload hands the error back in a string instead of showing it.
  EXPECT_TRUE(ParseRelations({"Y<1", ""}, out, error)) << error;
  EXPECT_EQ(out.size(), 1u);
}

TEST(AreaRelations, TestAtAPoint) {
  struct Case {
    const char* relation;
    double x, y;
    bool polar, holds;
  } cases[] = {
      {"Y<X^2", 2, 1, false, true},
      {"Y<X^2", 0, 1, false, false},
      {"Y<X^2", 1, 1, false, false},   // strict: the boundary is out
      {"Y<=X^2", 1, 1, false, true},   // within epsilon
      {"Y>=X^2", 1, 1, false, true},
      {"Y>X^2", 1, 1, false, false},
      {"X=1", 1, 5, false, false},     // equalities cover nothing
      {"X!=1", 1, 5, false, true},     // the line X=1 has no area: "!=" covers everything
      {"X!=1", 2, 5, false, true},
      {"1/X<5", 0, 0, false, false},   // a failed evaluation makes it false...
      {"1/X!=5", 0, 0, false, true},   // ...except for "!="
      {"R<1", 0.5, 0.5, true, true},   // polar: R is the radius...
      {"R<1", 1, 1, true, false},
      {"T>3", -1, 0.01, true, true},   // ...and T the angle in radians
      {"T>3", 1, 0.01, true, false},
      {"Y<1", 0.5, 0.5, true, true},   // Y is the radius too
  };
  // Each relation is parsed alone and tested at one point with a default probe, apart from the
  // polar flag.
  for (const Case& c : cases) {
    std::vector<GCIneq> rel;
    std::string error;
    ASSERT_TRUE(ParseRelations({c.relation}, rel, error)) << c.relation << " " << error;
    RelationProbe probe;
    probe.Polar = c.polar;
    // In polar cases the point is converted first: (0.5,0.5) has radius about 0.707 so R<1 holds,
    // (1,1) about 1.414 so it fails; (-1,0.01) has angle about 3.13 so T>3 holds, (1,0.01) about
    // 0.01.
    EXPECT_EQ(ConjunctionHolds(rel, c.x, c.y, probe), c.holds) << c.relation << " at " << c.x << "," << c.y;
  }
}

TEST(AreaRelations, NonStrictRelationsKeepAThinBoundaryVisible) {
  // Y<=0.0001 at a pixel centre 0.01 below... the point (0, 0.01) fails, but
  // the neighbour half a pixel lower holds it when the pixel is 0.04 high.
  std::vector<GCIneq> rel;
  std::string error;
  ASSERT_TRUE(ParseRelations({"Y<=-0.001"}, rel, error));
  RelationProbe probe;
  // A pixel 0.04 high, so half a pixel is 0.02.
  probe.PixelWidth = 0.04;
  probe.PixelHeight = 0.04;
  // At y=0.01 the point itself fails, but 0.02 lower, at -0.01, Y<=-0.001 holds, so the pixel
  // counts as covered.
  EXPECT_TRUE(ConjunctionHolds(rel, 0, 0.01, probe));
  // At y=0.03 half a pixel lower is 0.01, still above -0.001, so the pixel stays out.
  EXPECT_FALSE(ConjunctionHolds(rel, 0, 0.03, probe));
  // A strict relation has no such rule.
  ASSERT_TRUE(ParseRelations({"Y<-0.001"}, rel, error));
  // With the strict form the same point and probe give false.
  EXPECT_FALSE(ConjunctionHolds(rel, 0, 0.01, probe));
}

// ---- inequality systems ----

TEST(AreaSystem, ParabolaWithAndWithoutItsBoundary) {
  GCRepere f = bareFrame(401, 401);
  auto strict = inequalities({"Y<X^2"});
  auto wide = inequalities({"Y<=X^2"}, 2);
  // paint reports Painted only on success; refusal and cancellation come back as other results,
  // checked in later tests.
  ASSERT_EQ(strict->paint(f), AreaPaintResult::Painted);
  ASSERT_EQ(wide->paint(f), AreaPaintResult::Painted);
  EXPECT_TRUE(paintedAt(*strict, f, 2, 1));
  EXPECT_FALSE(paintedAt(*strict, f, 0, 1));
  EXPECT_FALSE(paintedAt(*strict, f, 1, 1)); // on the parabola
  EXPECT_TRUE(paintedAt(*wide, f, 1, 1));
  // The non-strict area adds the pixels lying along the parabola, so it must paint strictly more.
  EXPECT_GT(wide->NbPixels, strict->NbPixels);
  EXPECT_EQ(colourAt(*strict, f, 2, 1), strict->Couleur);
  // An uncovered pixel holds the frame's background colour.
  EXPECT_EQ(colourAt(*strict, f, 0, 1), f.CouleurFond);
  // The bitmap is as large as the whole plot area, which here is the whole window.
  EXPECT_EQ(strict->Bitmap.Width, f.Largeur);
  EXPECT_EQ(strict->Bitmap.Height, f.Hauteur);
}

TEST(AreaSystem, UnitDiscMeasureIsCloseToPiInBothCoordinateSystems) {
  // The -2..2 frame keeps the unit disc well inside; Mesure is the covered area in world units, so
  // π is expected within 0.02.
  GCRepere f = bareFrame(401, 401, "-2", "2");
  struct Case {
    const char* relation;
    bool polar;
  } cases[] = {{"X^2+Y^2<1", false}, {"R<1", true}, {"Y<1", true}};
  for (const Case& c : cases) {
    auto a = inequalities({c.relation});
    a->Polaire = c.polar;
    ASSERT_EQ(a->paint(f), AreaPaintResult::Painted) << c.relation;
    EXPECT_NEAR(a->Mesure, Pi, 0.02) << c.relation;
    EXPECT_TRUE(paintedAt(*a, f, 0.5, -0.5)) << c.relation;
    EXPECT_FALSE(paintedAt(*a, f, 0.8, 0.8)) << c.relation;
  }
  // A triangle: the conjunction of three relations.
  auto t = inequalities({"Y>0", "X>0", "X+Y<1"});
  ASSERT_EQ(t->paint(f), AreaPaintResult::Painted);
  // The triangle under X+Y=1 in the first quadrant has area 1/2.
  EXPECT_NEAR(t->Mesure, 0.5, 0.02);
  // An annulus in polar form.
  auto ring = inequalities({"R>1", "R<2"});
  // Set after construction, so R reads the radius when this area is painted.
  ring->Polaire = 1;
  // A wider -3..3 frame is needed to hold the outer radius 2; the annulus measures π(2²−1²) = 3π.
  GCRepere big = bareFrame(401, 401, "-3", "3");
  ASSERT_EQ(ring->paint(big), AreaPaintResult::Painted);
  EXPECT_NEAR(ring->Mesure, 3 * Pi, 0.05);
}

TEST(AreaSystem, ParametersReachEveryWorker) {
  GCRepere f = bareFrame(201, 201);
  auto a = inequalities({"Y<A*X+B"});
  // Parameters are strings and "1/2" is evaluated as an expression, so the boundary is Y=2X+0.5.
  a->Params[0] = "2";
  a->Params[1] = "1/2";
  AreaPaintControl two;
  // Two workers, so rows painted by either one are checked against the same line.
  two.Threads = 2;
  ASSERT_EQ(a->paint(f, two), AreaPaintResult::Painted);
  EXPECT_TRUE(paintedAt(*a, f, 1, 2));   // 2 < 2.5
  EXPECT_FALSE(paintedAt(*a, f, 1, 3));  // 3 > 2.5
  EXPECT_TRUE(paintedAt(*a, f, -1, -2)); // -2 < -1.5
}

TEST(AreaSystem, ABadDefinitionKeepsThePreviousPicture) {
  // A first good picture gives something to keep when the next definition fails.
  GCRepere f = bareFrame(101, 101);
  auto a = inequalities({"X^2+Y^2<1"});
  ASSERT_EQ(a->paint(f), AreaPaintResult::Painted);
  const long long before = a->NbPixels;
  a->Relations = {"Y+X"};
  Messages m;
  // The refusal leaves NbPixels and the bitmap as they were and shows one message naming relation
  // 1.
  EXPECT_EQ(a->paint(f), AreaPaintResult::Refused);
  EXPECT_EQ(a->NbPixels, before);
  EXPECT_FALSE(a->Bitmap.empty());
  ASSERT_EQ(m.seen.size(), 1u);
  EXPECT_EQ(m.seen[0], "Relation n\xC2\xB0" "1 mal d\xC3\xA9" "finie.");
}

// Inequality systems are painted row by row, relation by relation, over whole
// blocks of pixels: every pixel, its colour and the count must come out as the
// one-point test (colourAt) gives them, over strict and non-strict relations,
// equalities and "!=", sides that fail at some pixels (logarithms, roots,
// divisions by almost zero, overflows), polar systems, parameters, functions
// left to the one-point walk, several views and sizes, and frames whose
// abscissae change from row to row (logarithmic and projective scales).
TEST(AreaSystem, RowsOfPixelsPaintEveryPixelAsThePointTestDoes) {
  // Per-axis scales let logarithmic and projective frames change the abscissa from row to row;
  // someUnpainted says whether any pixel of the view should stay uncovered.
  struct Case {
    std::vector<std::string> relations;
    bool polar;
    int width, height;
    const char *inf, *sup;
    std::uint8_t scaleX, scaleY;
    bool someUnpainted;
  } cases[] = {
      {{"X^2+Y^2<=1", "Y>=SIN(3*X)/2", "X*Y<0.3"}, false, 600, 400, "-2", "1", ScaleArith, ScaleArith, true},
      {{"Y<X^2"}, false, 97, 83, "-3", "3", ScaleArith, ScaleArith, true},
      {{"Y<=X^2"}, false, 97, 83, "-3", "3", ScaleArith, ScaleArith, true},
      {{"Y>=X^3-2*X", "Y<=COS(X)+1"}, false, 160, 121, "-2.5", "2.5", ScaleArith, ScaleArith, true},
      {{"LN(X)+Y>=0"}, false, 120, 90, "-2", "2", ScaleArith, ScaleArith, true},
      {{"RAC(X)<=Y", "Y<2"}, false, 120, 90, "-2", "3", ScaleArith, ScaleArith, true},
      {{"1/X>=Y"}, false, 121, 91, "-1", "1", ScaleArith, ScaleArith, true},
      {{"Y/(X-0.5)<=1", "(X+Y)/(X*Y)>-3"}, false, 121, 91, "-1", "1", ScaleArith, ScaleArith, true},
      {{"X!=Y"}, false, 50, 50, "-1", "1", ScaleArith, ScaleArith, false},
      {{"1/X!=Y", "LN(Y)!=0"}, false, 51, 51, "-1", "1", ScaleArith, ScaleArith, false},
      {{"Y=X^2"}, false, 60, 60, "-2", "2", ScaleArith, ScaleArith, true},
      {{"Y==X", "X>0"}, false, 60, 60, "-2", "2", ScaleArith, ScaleArith, true},
      {{"X*1E300*1E10<Y"}, false, 40, 40, "-1", "1", ScaleArith, ScaleArith, true},
      {{"EXP(X*Y)>=2", "X^0.5+Y^-1<=3", "Y^(1/3)<X^4"}, false, 131, 101, "-100", "100", ScaleArith, ScaleArith, true},
      {{"ABS(X)+ABS(Y)<=1", "ENT(3*X)>=FRAC(Y)-1", "MIN(X,Y)<MAX(X,0.5)"}, false, 99, 99, "-1.5", "1.5", ScaleArith, ScaleArith, true},
      {{"Y<=A*X+B", "Y>=C*X^2-D"}, false, 140, 100, "-4", "4", ScaleArith, ScaleArith, true},
      {{"TAN(X)>=Y", "ARCSIN(Y)<=X", "GAMMA(X+3)<10"}, false, 90, 70, "-1.2", "1.2", ScaleArith, ScaleArith, true},
      {{"R<=1+COS(T)", "T>0"}, true, 150, 150, "-2.5", "2.5", ScaleArith, ScaleArith, true},
      {{"R<1", "Y>=0.2"}, true, 101, 101, "-2", "2", ScaleArith, ScaleArith, true},
      {{"LN(R)<=SIN(4*T)"}, true, 101, 101, "-3", "3", ScaleArith, ScaleArith, true},
      {{"Y<=LOG(X)", "Y>=-X"}, false, 120, 80, "0.01", "100", ScaleLog, ScaleLog, true},
      {{"Y<=X^2/10", "X<=3"}, false, 120, 80, "-5", "5", ScaleProj, ScaleArith, true},
      {{"Y<=F1(X)-1", "X<=1.5"}, false, 80, 60, "-2", "2", ScaleArith, ScaleArith, true},
  };
  // An auxiliary function reads Y from the state as relations do.
  ASSERT_TRUE(CompileAuxFormula(1, "X*Y+X^2"));
  // Every case shares the auxiliary function compiled above; only the last one calls F1.
  for (const Case& c : cases) {
    // The label lists the relations for the trace and is searched below to tell systems holding an
    // equality apart.
    std::string label = c.polar ? "polar:" : "";
    for (const std::string& r : c.relations) label += " " + r;
    SCOPED_TRACE(label + " " + c.inf + ".." + c.sup + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    GCRepere f = bareFrame(c.width, c.height, c.inf, c.sup);
    f.GrH.Echelle = c.scaleX;
    f.GrV.Echelle = c.scaleY;
    // The ranges are set again after the scales change, so the frame's mapping uses the new
    // scales.
    f.setRanges(c.inf, c.sup, c.inf, c.sup);
    auto a = inequalities(c.relations);
    a->Polaire = c.polar;
    // Four parameters feed the cases that read A to D; the other cases ignore them.
    a->Params[0] = "0.7";
    a->Params[1] = "-0.25";
    a->Params[2] = "0.4";
    a->Params[3] = "1.5";
    AreaPaintControl control;
    // A single worker here; thread counts are compared in the threads tests.
    control.Threads = 1;
    ASSERT_EQ(a->paint(f, control), AreaPaintResult::Painted);
    // The same relation test, one point at a time.
    ASSERT_TRUE(a->evaluateDefinition());
    // The probe must match the painting's settings, the same epsilon, polar flag and pixel size,
    // since the non-strict rule looks half a pixel away.
    RelationProbe probe;
    probe.Epsilon = CurveState.Epsilon;
    probe.Polar = c.polar;
    double x0, y0, x1, y1, x2, y2;
    // The pixel size is measured between the first pixel and its right and lower neighbours.
    f.pixelToWorld(a->Bitmap.Left, a->Bitmap.Top, x0, y0);
    f.pixelToWorld(a->Bitmap.Left + 1, a->Bitmap.Top, x1, y1);
    f.pixelToWorld(a->Bitmap.Left, a->Bitmap.Top + 1, x2, y2);
    probe.PixelWidth = std::fabs(x1 - x0);
    probe.PixelHeight = std::fabs(y2 - y0);
    long long painted = 0, unpainted = 0;
    ASSERT_NO_FATAL_FAILURE(comparePixels(*a, f, probe, painted, unpainted));
    EXPECT_EQ(a->NbPixels, painted);
    // Only the two "!=" cases cover every pixel.
    EXPECT_EQ(unpainted > 0, c.someUnpainted);
    // A label holding "=" but none of "<=", ">=" or "!=" is a conjunction with an equality, which
    // must paint zero pixels; every other case paints some.
    if (label.find('=') != std::string::npos && label.find("<=") == std::string::npos &&
        label.find(">=") == std::string::npos && label.find("!=") == std::string::npos)
      EXPECT_EQ(painted, 0); // equalities cover nothing
    else
      EXPECT_GT(painted, 0);
  }
  // Clears the auxiliary function so later tests do not see this definition.
  CompileAuxFormula(1, "");
}

TEST(AreaSystem, Description) {
  // Area number 3, so the header shows 3 with the default name a2.
  auto a = inequalities({"Y<X^2", "X>0"}, 3);
  a->Params[1] = "2";
  a->Polaire = 1;
  std::vector<std::string> out;
  a->describe(out);
  // 17 lines: header, measure, system heading, polar line, the two relations, the parameter
  // heading and ten parameters a0 to a9, so out[7] is a0 and out[16] is a9.
  ASSERT_GE(out.size(), 17u);
  EXPECT_EQ(out[0], "--> Aire n\xC2\xB0" "3 : a2");
  EXPECT_EQ(out[1].rfind("Mesure= ", 0), 0u);
  EXPECT_EQ(out[2], "** Syst\xC3\xA8me d'in\xC3\xA9quations **");
  EXPECT_EQ(out[3], "Coordonn\xC3\xA9" "es polaires");
  EXPECT_EQ(out[4], "Y<X^2");
  EXPECT_EQ(out[5], "X>0");
  EXPECT_EQ(out[6], "** Param\xC3\xA8tres **");
  EXPECT_EQ(out[7], "a0= 0");
  EXPECT_EQ(out[8], "a1= 2");
  EXPECT_EQ(out[16], "a9= 0");
  // Defaults of a new area: this colour, brush style 0 and superposition 8.
  EXPECT_EQ(a->Couleur, 0xFFFFu);
  EXPECT_EQ(a->StyleBrosse, 0);
  EXPECT_EQ(a->Superposition, 8);
}

// ---- processes ----

TEST(AreaProcess, EscapeCountsOfKnownPoints) {
  struct Case {
    double x, y;
    long long count;
  } cases[] = {
      {0, 0, 100}, {-1, 0, 100}, {-0.1, 0.1, 100}, {0.25, 0, 100}, // inside: never escape
      {1, 1, 2},   {2, 2, 1},    {-2.5, 0, 1},     {0.5, 0.5, 5},
  };
  // The same counts are expected from the real pair of formulas and from the complex form
  // Z^2+A+B*I.
  for (bool complexForm : {false, true}) {
    // A fresh process for each form, so the complex flag of one run does not carry into the other.
    auto m = mandelbrot();
    if (complexForm) {
      m->Complexe = 1;
      m->FormuleX = "Z^2+A+B*I";
    }
    // prepare and then evaluateDefinition must both succeed before escapeCount is asked.
    ASSERT_TRUE(m->prepare());
    ASSERT_TRUE(m->evaluateDefinition());
    // A point that never escapes reports the full 100 iterations.
    for (const Case& c : cases)
      EXPECT_EQ(m->escapeCount(c.x, c.y), c.count) << c.x << "," << c.y << (complexForm ? " complex" : "");
  }
  // Julia with c = 0: the unit disc never escapes.
  auto j = std::make_unique<GCProcDyn>('J', 1, 1);
  // With c = 0 the orbit is z→z², so a start inside the unit circle only shrinks and never passes
  // the threshold.
  j->FormuleX = "X^2-Y^2";
  j->FormuleY = "2*X*Y";
  j->Seuil = "4";
  ASSERT_TRUE(j->prepare());
  ASSERT_TRUE(j->evaluateDefinition());
  EXPECT_EQ(j->escapeCount(0.5, 0), 100);
  EXPECT_EQ(j->escapeCount(1.5, 0), 1); // 2.25: 5.06 > 4
  EXPECT_EQ(j->escapeCount(1.2, 0), 2); // 1.44, then 2.07: 4.3 > 4
}

TEST(AreaProcess, MandelbrotSetIsPaintedInPaletteColourZero) {
  // Over -2..2 the whole set fits, and every pixel gets a count, so all of them are painted.
  GCRepere f = bareFrame(201, 201, "-2", "2");
  auto m = mandelbrot();
  // Entry 0 colours the points that never escape; entry k colours an escape at count k under the
  // default period.
  m->Couleurs[0] = clBlack;
  m->Couleurs[1] = clRed;
  m->Couleurs[2] = clBlue;
  ASSERT_EQ(m->paint(f), AreaPaintResult::Painted);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {-1.0, 0.0}, {-0.1, 0.1}, {-1.75, 0.0}})
    EXPECT_EQ(colourAt(*m, f, x, y), clBlack) << x << "," << y;
  // (1,1) escapes at count 2 and (2,2) at count 1, as in the escape-count test.
  EXPECT_EQ(colourAt(*m, f, 1, 1), clBlue);
  EXPECT_EQ(colourAt(*m, f, 2, 2), clRed);
  // The whole plot area is painted: every pixel escapes or stays.
  EXPECT_EQ(m->NbPixels, static_cast<long long>(f.Largeur) * f.Hauteur);
}

TEST(AreaProcess, PeriodRepeatsThePaletteForHighCounts) {
  auto m = mandelbrot();
  // Period 3 makes counts 1, 2, 3 use entries 1 to 3 and count 4 start again at entry 1, so
  // entries 4 and 5 are never shown.
  m->Periode = 3;
  m->Couleurs[1] = clRed;
  m->Couleurs[2] = clLime;
  m->Couleurs[3] = clBlue;
  m->Couleurs[4] = clYellow; // hidden by the period
  m->Couleurs[5] = clYellow;
  ASSERT_TRUE(m->prepare());
  ASSERT_TRUE(m->evaluateDefinition());
  TColor c;
  RelationProbe probe;
  // (0.5,0.5) escapes at count 5, which runs through the cycle 1,2,3,1,2 and lands on entry 2.
  ASSERT_TRUE(m->colourAt(0.5, 0.5, probe, c)); // escapes at 5: entry 2
  EXPECT_EQ(c, clLime);
}

// Escape-time pictures iterate whole blocks of points in lock step where the
// formulas allow it: every pixel must come out as the one-point walk
// (colourAt) gives it, over views, iteration counts, thresholds, palettes,
// failures (division by almost zero, overflow) and the formulas left to the walk.
TEST(AreaProcess, BlocksOfPointsPaintEveryPixelAsTheWalkDoes) {
  // lanes says whether the formulas can be iterated by blocks; the SIN case cannot and is walked
  // point by point.
  struct Case {
    char kind;
    const char *fx, *fy, *seuil;
    int iterations;
    const char *inf, *sup;
    int period;
    bool lanes; // whether the formulas are iterated by blocks
  } cases[] = {
      {'M', "X^2-Y^2+A", "2*X*Y+B", "4", 100, "-2", "2", 256, true},
      {'M', "X^2-Y^2+A", "2*X*Y+B", "4", 1, "-2", "2", 256, true},
      {'M', "X^2-Y^2+A", "2*X*Y+B", "4", 300, "-0.76", "-0.73", 7, true},
      {'M', "X*X-Y*Y+A", "(X+X)*Y+B", "1E6", 57, "-1.6", "0.6", 256, true},
      {'J', "X^2-Y^2-0.75", "2*X*Y+0.1", "100", 100, "-2", "2", 256, true},
      {'J', "X^3-3*X*Y^2+C", "3*X^2*Y-Y^3+D", "16", 80, "-1.5", "1.5", 30, true},
      {'J', "X^4-Y\xC2\xB2+N/50", "-(X*Y)+Y''+0.2", "9", 64, "-1.2", "1.2", 256, true},
      {'M', "X/(Y-0.5)+A", "Y^4-X+B", "1E8", 90, "-2", "2", 256, true},       // divisions by almost 0
      {'M', "X^4*1E100+A", "Y*X*1E200+B", "1E308", 40, "-3", "3", 256, true}, // overflows: nothing painted
      {'M', "SIN(X)*X-Y^2+A", "2*X*Y+B", "4", 50, "-2", "2", 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + c.fx + " ; " + c.fy + " " + c.inf + ".." + c.sup);
    // A non-square 133×71 frame over the case's range on both axes.
    GCRepere f = bareFrame(133, 71, c.inf, c.sup);
    auto m = std::make_unique<GCProcDyn>(c.kind, 1, 1);
    m->FormuleX = c.fx;
    m->FormuleY = c.fy;
    m->Seuil = c.seuil;
    m->NbIterations = c.iterations;
    m->Periode = c.period;
    // A non-zero Xo and the third and fourth parameters feed the formulas that read them, such as
    // C and D in the cubic Julia case.
    m->Xo = "0.01";
    m->Params[2] = "0.3";
    m->Params[3] = "-0.4";
    // The colours i*0x010203+5 rise strictly with i, so every palette entry differs and a wrong
    // index shows as a wrong colour.
    for (int i = 0; i < 256; ++i) m->Couleurs[static_cast<std::size_t>(i)] = static_cast<TColor>(i * 0x010203 + 5);
    AreaPaintControl control;
    control.Threads = 2;
    ASSERT_EQ(m->paint(f, control), AreaPaintResult::Painted);
    // Checked after painting, once the block form has been compiled or declined.
    EXPECT_EQ(m->Lanes.compiled(), c.lanes);
    ASSERT_TRUE(m->evaluateDefinition());
    RelationProbe probe;
    long long painted = 0, unpainted = 0;
    ASSERT_NO_FATAL_FAILURE(comparePixels(*m, f, probe, painted, unpainted));
    EXPECT_EQ(m->NbPixels, painted);
    // The 1E100 case overflows at every pixel and must paint nothing.
    if (std::string(c.fx).find("1E100") != std::string::npos)
      EXPECT_EQ(painted, 0);
    else
      EXPECT_GT(painted, 0);
  }
}

// The complex form is iterated through a compiled list of operations: every
// pixel must come out as the one-point walk (colourAt) gives it, over
// formulas, iteration counts, thresholds, palettes, failures (division by
// almost zero, overflow, logarithm of zero) and the formulas left to the walk.
TEST(AreaProcess, TheComplexFormPaintsEveryPixelAsTheWalkDoes) {
  struct Case {
    char kind;
    const char *formula, *seuil;
    int iterations;
    const char *inf, *sup;
    int period;
    bool compiled; // whether the formula is iterated through the compiled list
  } cases[] = {
      {'M', "Z^2+A+B*I", "4", 100, "-2", "2", 256, true},
      {'M', "Z^2+A+B*I", "4", 1, "-2", "2", 256, true},
      {'M', "Z^2+A+B*I", "4", 300, "-0.76", "-0.73", 7, true},
      {'M', "Z*Z*Z+A+B*I-N/100", "1E6", 57, "-1.6", "0.6", 256, true},
      {'J', "Z^2-0.75+0.1*I", "100", 100, "-2", "2", 256, true},
      {'J', "Z^2/(Z-0.5*I)+C+D*I", "16", 80, "-1.5", "1.5", 30, true},
      {'M', "SIN(Z)*(A+B*I)", "50", 40, "-3", "3", 256, true},
      {'M', "EXP(Z)+LN(Z+A)+B*I", "1E4", 40, "-2", "2", 256, true},
      {'J', "(Z^3-1)/(3*Z^2)*(-1)+Z", "1E8", 64, "-1.2", "1.2", 256, true},
      {'M', "Z^2.5+A+B*I", "4", 30, "-2", "2", 256, true},
      {'M', "Z^400*1E300+A", "1E308", 20, "-3", "3", 256, true}, // overflows
      {'M', "Z/(Z-Z)+A", "4", 20, "-3", "3", 256, true},          // always a division by 0
      {'M', "Z^2+A+RND(B)*I", "4", 20, "-2", "2", 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + c.formula + " " + c.inf + ".." + c.sup);
    GCRepere f = bareFrame(97, 61, c.inf, c.sup);
    auto m = std::make_unique<GCProcDyn>(c.kind, 1, 1);
    m->Complexe = 1;
    m->FormuleX = c.formula;
    m->Seuil = c.seuil;
    m->NbIterations = c.iterations;
    m->Periode = c.period;
    m->Xo = "0.01";
    m->Params[2] = "0.3";
    m->Params[3] = "-0.4";
    for (int i = 0; i < 256; ++i) m->Couleurs[static_cast<std::size_t>(i)] = static_cast<TColor>(i * 0x010203 + 5);
    // prepare alone decides whether the complex formula compiles, so this is checked before any
    // painting.
    ASSERT_TRUE(m->prepare());
    EXPECT_EQ(m->ComplexSteps.compiled(), c.compiled);
    if (!c.compiled) continue; // random draws: the walk's picture depends on the generator
    AreaPaintControl control;
    control.Threads = 2;
    ASSERT_EQ(m->paint(f, control), AreaPaintResult::Painted);
    ASSERT_TRUE(m->evaluateDefinition());
    RelationProbe probe;
    long long painted = 0, unpainted = 0;
    ASSERT_NO_FATAL_FAILURE(comparePixels(*m, f, probe, painted, unpainted));
    EXPECT_EQ(m->NbPixels, painted);
    // Z-Z is zero everywhere, so every orbit fails at its first step and no pixel is painted.
    if (std::string(c.formula).find("Z-Z") != std::string::npos)
      EXPECT_EQ(painted, 0);
    else
      EXPECT_GT(painted, 0);
  }
}

TEST(AreaProcess, LevelZonesOfTheSquaredRadius) {
  struct Case {
    double x, y;
    long long level;
  } cases[] = {{0.5, 0, 0}, {1.2, 0, 1}, {0, -1.5, 2}, {1.9, 0, 3}, {2, 0, 4}, {3, 0, -1}};
  for (bool polar : {false, true}) {
    GCProcDyn n('N', 1, 1);
    // A new level-zone process starts with threshold "16".
    EXPECT_EQ(n.Seuil, "16");
    // With threshold 4, Xo 0 and Yo 4, the cases expect one level per unit of z: level 0 for z in
    // [0,1), up to level 4 at z = 4, and -1 beyond.
    n.Seuil = "4";
    n.Xo = "0";
    n.Yo = "4";
    n.FormuleX = polar ? "R^2" : "X^2+Y^2";
    n.Polaire = polar;
    ASSERT_TRUE(n.prepare());
    ASSERT_TRUE(n.evaluateDefinition());
    // levelAt takes the polar flag, so R^2 in polar form gives the same levels as X^2+Y^2:
    // (0,-1.5) has z=2.25, level 2; (3,0) has z=9, outside every zone.
    for (const Case& c : cases) EXPECT_EQ(n.levelAt(c.x, c.y, polar), c.level) << c.x << (polar ? " polar" : "");
  }
  // Painted: the zones keep the background outside Zmin..Zmax.
  GCRepere f = bareFrame(201, 201);
  // A second process with the same zone settings, painted this time.
  GCProcDyn n('N', 1, 1);
  n.Seuil = "4";
  n.Xo = "0";
  n.Yo = "4";
  n.FormuleX = "X^2+Y^2";
  ASSERT_EQ(n.paint(f), AreaPaintResult::Painted);
  // z=1.44 falls in level 1, coloured by palette entry 1.
  EXPECT_EQ(colourAt(n, f, 1.2, 0), n.Couleurs[1]);
  EXPECT_FALSE(paintedAt(n, f, 3, 0));
  // Levels 0 to 4 (the last one from Zmax to Zmax plus one step): z < 5.
  EXPECT_NEAR(n.Mesure, 5 * Pi, 0.2);
}

TEST(AreaProcess, BadSettingsAreRefused) {
  struct Case {
    const char *fx, *seuil;
    std::int32_t iterations;
    const char* message;
  } cases[] = {
      {"X^2+", "4", 100, "Erreur de syntaxe dans le libell\xC3\xA9 n\xC2\xB0" "1"},
      {"X^2", "4/", 100, "Erreur de syntaxe dans Seuil :"},
      {"X^2", "4", 0, "Le nombre d'it\xC3\xA9rations doit \xC3\xAAtre au moins 1."},
  };
  // A small frame will do, as every case is refused.
  GCRepere f = bareFrame(51, 51);
  // Each bad setting is refused with one message: a formula syntax error, a threshold syntax
  // error, or fewer than one iteration.
  for (const Case& c : cases) {
    auto m = mandelbrot();
    m->FormuleX = c.fx;
    m->Seuil = c.seuil;
    m->NbIterations = c.iterations;
    Messages msg;
    EXPECT_EQ(m->paint(f), AreaPaintResult::Refused) << c.message;
    ASSERT_EQ(msg.seen.size(), 1u);
    EXPECT_EQ(msg.seen[0], c.message);
  }
}

// ---- transformed areas ----

TEST(AreaTransform, PreimagesMapBackOntoThePoint) {
  // The forward transforms as the curve operations compute them.
  using Fwd = std::function<void(const std::array<double, 6>&, double&, double&)>;
  // Each case pairs a transform code and its six coefficients with the forward map, so preimages
  // are checked by mapping them forward again.
  struct Case {
    int code;
    std::array<double, 6> p;
    Fwd forward;
  } cases[] = {
      {19, {1, 0, 0, 0, 0, 0}, [](auto& p, double&, double& y) { y = 2 * p[0] - y; }},
      {21, {2, 1, 0, 0, 0, 0},
       [](auto& p, double& x, double& y) {
         // Reflection in the line Y=p0*X+p1, here Y=2X+1; m is the slope squared.
         const double m = p[0] * p[0];
         const double nx = (x * (1 - m) + 2 * p[0] * (y - p[1])) / (m + 1);
         y = (2 * (p[1] + p[0] * x) - y * (1 - m)) / (m + 1);
         x = nx;
       }},
      {24, {1, -1, 2, 0, 0, 0},
       [](auto& p, double& x, double& y) {
         // Inversion about (p0,p1): the distance r becomes p2/r along the same direction.
         const double dx = x - p[0], dy = y - p[1], r = std::hypot(dx, dy), a = std::atan2(dy, dx);
         x = p[0] + p[2] * std::cos(a) / r;
         y = p[1] + p[2] * std::sin(a) / r;
       }},
      {25, {1, 2, 0, 0, 0, 0}, [](auto& p, double& x, double& y) { x += p[0], y += p[1]; }},
      {26, {1, 1, 30, 0, 0, 0},
       [](auto& p, double& x, double& y) {
         // Rotation by p2 degrees about (p0,p1).
         const double a = p[2] * Pi / 180, dx = x - p[0], dy = y - p[1];
         x = p[0] + dx * std::cos(a) - dy * std::sin(a);
         y = p[1] + dx * std::sin(a) + dy * std::cos(a);
       }},
      {27, {1, 0, -2, 0, 0, 0}, [](auto& p, double& x, double& y) { x = p[0] + (x - p[0]) * p[2], y = p[1] + (y - p[1]) * p[2]; }},
      {28, {0, 1, 45, 3, 0, 0},
       [](auto& p, double& x, double& y) {
         // Rotation by p2 degrees about (p0,p1), then scaling by p3 about the same centre.
         const double a = p[2] * Pi / 180, dx = x - p[0], dy = y - p[1];
         x = p[0] + p[3] * (dx * std::cos(a) - dy * std::sin(a));
         y = p[1] + p[3] * (dx * std::sin(a) + dy * std::cos(a));
       }},
      {31, {2, 1, 3, -1, 1, 4},
       [](auto& p, double& x, double& y) {
         // Affine map: x' = p2 + p0*x + p1*y and y' = p3*x + p4*y + p5.
         const double nx = p[2] + p[0] * x + p[1] * y;
         y = p[3] * x + p[4] * y + p[5];
         x = nx;
       }},
      {32, {1, 2, 3, -1, 0, 0},
       [](auto& p, double& x, double& y) {
         // The complex map z → (p0 z + p1)/(p2 z + p3) with real coefficients, divided through by
         // the squared modulus m of the denominator.
         const double nr = p[0] * x + p[1], ni = p[0] * y, dr = p[2] * x + p[3], di = p[2] * y;
         const double m = dr * dr + di * di;
         x = (nr * dr + ni * di) / m;
         y = (ni * dr - nr * di) / m;
       }},
      {33, {0, 0, 0, 0, 0, 0},
       [](auto&, double& x, double& y) {
         // The map z → (z + 1/z)/2 sends z and 1/z to the same image, so a point can have two
         // preimages, which is why xs and ys hold two.
         const double r2 = x * x + y * y;
         const double nx = x * (r2 + 1) / (2 * r2);
         y = y * (r2 - 1) / (2 * r2);
         x = nx;
       }},
  };
  for (const Case& c : cases) {
    // A fresh transformed area per code, with the coefficient values set directly instead of from
    // formula strings.
    GCTrAire t('T', 1, 1);
    t.CodeTransformation = static_cast<std::uint8_t>(c.code);
    t.ValeursCoef = c.p;
    // Three target points; every preimage returned, one or two, must map back within 1e-9.
    for (auto [x, y] : {std::pair{0.3, -0.7}, {2.5, 1.25}, {-1.5, 0.4}}) {
      double xs[2], ys[2];
      const int n = t.preimages(x, y, xs, ys);
      ASSERT_GE(n, 1) << c.code;
      for (int k = 0; k < n; ++k) {
        double u = xs[k], v = ys[k];
        c.forward(c.p, u, v);
        EXPECT_NEAR(u, x, 1e-9) << c.code << " preimage " << k;
        EXPECT_NEAR(v, y, 1e-9) << c.code << " preimage " << k;
      }
    }
  }
  // Where the inverse is undefined, nothing.
  GCTrAire t('T', 1, 1);
  double xs[2], ys[2];
  t.CodeTransformation = 27;
  // A homothety of ratio 0 cannot be inverted, so no preimage is given.
  t.ValeursCoef = {0, 0, 0, 0, 0, 0}; // ratio 0
  EXPECT_EQ(t.preimages(1, 1, xs, ys), 0);
  t.CodeTransformation = 24;
  // The inversion is centred on the target point itself.
  t.ValeursCoef = {1, 1, 2, 0, 0, 0};
  EXPECT_EQ(t.preimages(1, 1, xs, ys), 0); // the pole
}

// Gives each test a 201×201 frame and a list that owns the areas, so mothers can be found through
// the list by their stamps.
class AreaTransformPaint : public ::testing::Test {
protected:
  GCRepere f = bareFrame(201, 201);
  GCListAires list;
};

TEST_F(AreaTransformPaint, RotatedHalfPlaneAndAChainOfMothers) {
  auto half = inequalities({"X>0"}, 1);
  // add returns the area the list now owns; its stamp is what a transformed area names as mother.
  GCAire* mother = list.add(std::move(half));
  auto rot = std::make_unique<GCTrAire>('T', 2, 1);
  rot->CodeTransformation = 26;
  rot->Coefficients = {"0", "0", "90", "0", "0", "0"};
  // Mere1 holds the mother's stamp, not a pointer; the link is looked up when painting, as the
  // refusal after removal below shows.
  rot->Mere1 = mother->Tampon;
  rot->Couleur = clRed;
  GCTrAire* r = static_cast<GCTrAire*>(list.add(std::move(rot)));
  // Rotating X>0 by 90° about the origin gives the half-plane Y>0.
  ASSERT_EQ(r->paint(f), AreaPaintResult::Painted);
  EXPECT_TRUE(paintedAt(*r, f, 0, 1));
  EXPECT_TRUE(paintedAt(*r, f, -1, 0.5));
  EXPECT_FALSE(paintedAt(*r, f, 0, -1));
  EXPECT_FALSE(paintedAt(*r, f, 1, -0.5));
  EXPECT_EQ(colourAt(*r, f, 0, 1), clRed);

  // A translation of the rotated area: y > 1, with coefficients from the parameters.
  auto up = std::make_unique<GCTrAire>('T', 3, 1);
  up->CodeTransformation = 25;
  // A coefficient may be a formula: "A" reads parameter 0, here 1, so the shift is one unit upward
  // and the area becomes Y>1.
  up->Coefficients = {"0", "A", "0", "0", "0", "0"};
  up->Params[0] = "1";
  up->Mere1 = r->Tampon;
  GCTrAire* u = static_cast<GCTrAire*>(list.add(std::move(up)));
  ASSERT_EQ(u->paint(f), AreaPaintResult::Painted);
  EXPECT_TRUE(paintedAt(*u, f, 0, 1.5));
  EXPECT_FALSE(paintedAt(*u, f, 0, 0.5));
  // rootArea follows the chain u → r → mother to its first area.
  EXPECT_EQ(u->rootArea(), mother);

  // The mother deleted: the transformed area cannot be painted.
  Messages m;
  // Removing the root breaks the chain even though u's direct mother r is still in the list.
  list.remove(mother);
  EXPECT_EQ(u->paint(f), AreaPaintResult::Refused);
  ASSERT_FALSE(m.seen.empty());
  EXPECT_EQ(m.seen[0], "Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
}

TEST_F(AreaTransformPaint, TransformedProcessKeepsItsPaletteAndLoopsAreRefused) {
  auto m = mandelbrot(1);
  m->Couleurs[0] = clBlack;
  GCAire* mother = list.add(std::move(m));
  auto p = std::make_unique<GCTrAire>('P', 2, 1);
  p->CodeTransformation = 25;
  // Translation by (2,0): a pixel at (x,y) takes the colour of (x−2,y) in the Mandelbrot picture.
  p->Coefficients = {"2", "0", "0", "0", "0", "0"};
  p->Mere1 = mother->Tampon;
  GCTrAire* t = static_cast<GCTrAire*>(list.add(std::move(p)));
  ASSERT_EQ(t->paint(f), AreaPaintResult::Painted);
  EXPECT_EQ(colourAt(*t, f, 1, 0), clBlack); // the image of (-1, 0)
  // (3,1) comes from (1,1), which escapes at count 2.
  EXPECT_EQ(colourAt(*t, f, 3, 1), static_cast<GCProcDyn*>(mother)->Couleurs[2]);

  // Two transformed areas that name each other.
  auto a = std::make_unique<GCTrAire>('T', 3, 1);
  auto b = std::make_unique<GCTrAire>('T', 4, 1);
  // Each names the other's stamp, so following mothers never reaches a plain area; painting must
  // notice the loop and refuse.
  a->Mere1 = b->Tampon;
  b->Mere1 = a->Tampon;
  GCTrAire* pa = static_cast<GCTrAire*>(list.add(std::move(a)));
  list.add(std::move(b));
  Messages msg;
  EXPECT_EQ(pa->paint(f), AreaPaintResult::Refused);
  EXPECT_FALSE(msg.seen.empty());
}

// ---- threads, progress and cancellation ----

TEST(AreaThreads, SamePixelsWhateverTheThreadCount) {
  // Three kinds of area: an escape-time process, an inequality system and level zones.
  GCRepere f = bareFrame(151, 131, "-2", "2");
  std::vector<std::unique_ptr<GCAire>> areas;
  areas.push_back(mandelbrot());
  areas.push_back(inequalities({"X^2+Y^2<2", "Y<=SIN(3*X)"}));
  auto n = std::make_unique<GCProcDyn>('N', 1, 1);
  n->FormuleX = "X*Y";
  areas.push_back(std::move(n));
  // Each area is painted four times, with 1, 2, 3 and 8 workers.
  for (auto& a : areas) {
    std::vector<TColor> first;
    long long count = -1;
    // The first thread count sets the reference bitmap and count; the others must reproduce them
    // exactly.
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
      AreaPaintControl c;
      c.Threads = threads;
      ASSERT_EQ(a->paint(f, c), AreaPaintResult::Painted);
      if (count < 0) {
        first = a->Bitmap.Pixels;
        count = a->NbPixels;
      } else {
        EXPECT_EQ(a->Bitmap.Pixels, first) << a->Nom << " with " << threads << " threads";
        EXPECT_EQ(a->NbPixels, count) << a->Nom << " with " << threads << " threads";
      }
    }
    EXPECT_GT(count, 0);
  }
  // A default control asks for at least two workers.
  EXPECT_GE(AreaThreadCount(AreaPaintControl{}), 2u);
}

TEST(AreaThreads, CancellationStopsEarlyAndKeepsThePreviousPicture) {
  // Tall and narrow, 41×401 over -0.1..0.1: every point lies inside the set, so each row runs the
  // full iteration count.
  GCRepere f = bareFrame(41, 401, "-0.1", "0.1");
  auto m = mandelbrot();
  ASSERT_EQ(m->paint(f), AreaPaintResult::Painted);
  // The picture from before the cancelled run, to prove it is kept.
  const std::vector<TColor> before = m->Bitmap.Pixels;
  // Every pixel lies inside the set: each row takes a long time.
  m->NbIterations = 20000;
  std::atomic<bool> cancel{false};
  std::vector<double> fractions;
  AreaPaintControl c;
  c.Threads = 2;
  c.Cancel = &cancel;
  // The first progress report asks for cancellation, so the run must stop well before half the
  // rows.
  c.Progress = [&](double fraction) {
    fractions.push_back(fraction);
    cancel = true;
  };
  EXPECT_EQ(m->paint(f, c), AreaPaintResult::Cancelled);
  ASSERT_FALSE(fractions.empty());
  EXPECT_LT(fractions.back(), 0.5);
  EXPECT_LT(m->LastRowsDone, m->Bitmap.Height / 2);
  EXPECT_EQ(m->Bitmap.Pixels, before);

  // A single pixel of a huge iteration count does not hold the cancellation back.
  m->NbIterations = 2000000000;
  fractions.clear();
  cancel = false;
  EXPECT_EQ(m->paint(f, c), AreaPaintResult::Cancelled);
  EXPECT_EQ(m->LastRowsDone, 0);
  EXPECT_EQ(m->Bitmap.Pixels, before);
}

TEST(AreaThreads, APaintingAskedForDuringAnotherChangesNothing) {
  GCRepere f = bareFrame(41, 201, "-0.1", "0.1");
  // Painted only from inside the outer run's progress reports.
  auto outer = mandelbrot(1);
  // Long enough for the progress to be told on the way (every 20 ms), even
  // with the orbits iterated by blocks.
  outer->NbIterations = 5000;
  auto inner = inequalities({"Y<0"}, 2);
  std::vector<AreaPaintResult> nested;
  AreaPaintControl c;
  // During the outer run, each report below 1.0 tries to paint another area and the running area
  // itself.
  c.Progress = [&](double fraction) {
    if (fraction < 1.0) {
      EXPECT_TRUE(AreaPaintingInProgress());
      nested.push_back(inner->paint(f));
      nested.push_back(outer->paint(f));
    }
  };
  ASSERT_EQ(outer->paint(f, c), AreaPaintResult::Painted);
  EXPECT_FALSE(AreaPaintingInProgress());
  ASSERT_FALSE(nested.empty());
  // Each nested request is turned down as Cancelled, and the inner area keeps its empty bitmap
  // until painted later on its own.
  for (AreaPaintResult r : nested) EXPECT_EQ(r, AreaPaintResult::Cancelled);
  EXPECT_TRUE(inner->Bitmap.empty());
  EXPECT_EQ(inner->paint(f), AreaPaintResult::Painted);
}

TEST(AreaThreads, ProgressRisesToOne) {
  GCRepere f = bareFrame(101, 101);
  auto a = inequalities({"X^2+Y^2<4"});
  std::vector<double> fractions;
  AreaPaintControl c;
  c.Progress = [&](double fraction) { fractions.push_back(fraction); };
  ASSERT_EQ(a->paint(f, c), AreaPaintResult::Painted);
  ASSERT_FALSE(fractions.empty());
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
}

// ---- the list of a window ----

TEST(AreaList, AddFindChooseRemove) {
  // This Messages lives only for the empty choose, so its hook is gone before the rest runs.
  GCListAires list;
  {
    Messages m;
    // choose on an empty list gives null and shows one message.
    EXPECT_EQ(list.choose(), nullptr);
    ASSERT_EQ(m.seen.size(), 1u);
    EXPECT_EQ(m.seen[0], "Aucune aire dans cette fen\xC3\xAAtre!");
  }
  GCAire* a = list.add(inequalities({"Y<0"}, 5));
  const std::string stampA = a->Tampon;
  GCAire* b = list.add(mandelbrot(6));
  EXPECT_EQ(list.find(5), a);
  EXPECT_EQ(list.find(6), b);
  EXPECT_EQ(list.find(7), nullptr);
  // Adding to the list also registers the area among all curves and by its stamp.
  EXPECT_NE(std::find(CurveState.AllCurves.begin(), CurveState.AllCurves.end(), a), CurveState.AllCurves.end());
  EXPECT_EQ(FindAreaByStamp(b->Tampon), b);
  a->Mesure = 2.5;
  double measure = 0;
  // AreaMeasureByStamp copies Mesure out on success and returns false for an unknown stamp.
  EXPECT_TRUE(AreaMeasureByStamp(a->Tampon, measure));
  EXPECT_EQ(measure, 2.5);
  EXPECT_FALSE(AreaMeasureByStamp("nulle part", measure));

  std::string title;
  std::vector<std::string> lines;
  // The chooser hook receives the title and one line per offered area and returns the chosen
  // index; 1 picks the second area, b.
  GCListAires::Chooser = [&](const std::string& t, const std::vector<std::string>& l) {
    title = t;
    lines = l;
    return 1;
  };
  EXPECT_EQ(list.choose(), b);
  EXPECT_EQ(title, "Choix d'une r\xC3\xA9gion");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(list.choose("A"), nullptr); // only kind A offered: index 1 is past the list
  EXPECT_EQ(lines.size(), 1u);
  GCListAires::Chooser = nullptr;

  // The full description starts with area 5's header, holds the Mandelbrot heading and ends with a
  // single-space line.
  std::vector<std::string> out;
  list.describeAll(out);
  EXPECT_EQ(out.front(), "--> Aire n\xC2\xB0" "5 : a4");
  EXPECT_NE(std::find(out.begin(), out.end(), "Ensemble de Mandelbrot"), out.end());
  EXPECT_EQ(out.back(), " ");

  // Removal by number succeeds once; the second call finds nothing to remove.
  EXPECT_TRUE(list.remove(5));
  EXPECT_FALSE(list.remove(5));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(FindAreaByStamp(stampA), nullptr); // the registry forgot it
}

// ---- palettes ----

class PaletteTest : public ::testing::Test {
protected:
  // Points the palettes folder at a fresh temporary directory, keeping the previous value for
  // TearDown.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    saved = PalettesFolder;
    PalettesFolder = dir.path().toStdString();
  }
  void TearDown() override { PalettesFolder = saved; }
  std::string write(const char* name, const std::string& text) {
    // PalettePath places the name inside the current palettes folder.
    const std::string p = PalettePath(name);
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  QTemporaryDir dir;
  std::string saved;
};

TEST_F(PaletteTest, ShortFilesAreRefused) {
  struct Case {
    const char* text;
    TColor first, second, third;
  } cases[] = {
      {"255 0 0\n0 255 0\n0 0 255\n", clRed, clLime, clBlue},
      {"255 0 0\r\n0 255 0\r\n0 0 255\r\n", clRed, clLime, clBlue},
      {"255 0 0 extra words\n  0 255 0\n", clRed, clLime, clWhite},  // after the third number: ignored
      {"300 -4 12\n\n", rgbColor(255, 0, 12), clWhite, clWhite}, // out of range: clamped
      {"", clWhite, clWhite, clWhite},
  };
  // Every case has fewer than 256 lines, so each is refused whatever its content.
  for (const Case& c : cases) {
    const std::string p = write("essai.map", c.text);
    // A file is a palette only with its 256 lines: short ones are refused and change nothing.
    Palette256 pal = DefaultPalette();
    std::string error;
    EXPECT_FALSE(ReadPaletteFile(p, pal, error)) << c.text;
    // On refusal the palette passed in is left as it was.
    EXPECT_EQ(pal, DefaultPalette());
    EXPECT_NE(error.find("256 lignes"), std::string::npos) << error;
  }
}

TEST_F(PaletteTest, SavingWritesAll256Lines) {
  std::string text = "255 0 0\n0 255 0\n0 0 255\n";
  // Three coloured lines and 253 white ones make exactly 256.
  for (int k = 3; k < 256; ++k) text += "255 255 255\n";
  const std::string p = write("rgb.map", text);
  Palette256 pal{};
  std::string error;
  ASSERT_TRUE(ReadPaletteFile(p, pal, error)) << error;
  ASSERT_TRUE(WritePaletteFile(p, pal, error)) << error;
  std::ifstream in(p);
  std::vector<std::string> lines;
  // A trailing carriage return is dropped so the check holds whichever line ending the writer
  // used.
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[0], "255 0 0");
  EXPECT_EQ(lines[2], "0 0 255");
  for (std::size_t k = 3; k < 256; ++k) EXPECT_EQ(lines[k], "255 255 255") << k;
  Palette256 again{};
  ASSERT_TRUE(ReadPaletteFile(p, again, error));
  EXPECT_EQ(again, pal);
  // Only rgb.map lies in the temporary folder at this point.
  EXPECT_EQ(ListPaletteFiles(), std::vector<std::string>({"rgb.map"}));
}

TEST_F(PaletteTest, MissingOrHugeFilesAreErrors) {
  Palette256 pal = DefaultPalette();
  const Palette256 before = pal;
  std::string error;
  EXPECT_FALSE(ReadPaletteFile(PalettePath("absent.map"), pal, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(pal, before);
  // One byte over PaletteMaxFileSize must be refused, leaving the palette unchanged.
  const std::string big = write("big.map", std::string(PaletteMaxFileSize + 1, '1'));
  EXPECT_FALSE(ReadPaletteFile(big, pal, error));
  EXPECT_EQ(pal, before);
}

TEST(PalettePeriod, CellsAndRepeats) {
  Palette256 pal;
  pal.fill(clWhite);
  // Cell 20 with period 16 sets every entry sharing 20's remainder modulo 16: 4, 20, 36 and so on
  // up to 244.
  SetPaletteCell(pal, 16, 20, clBlue);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(pal[static_cast<std::size_t>(k)] == clBlue, k % 16 == 4) << k;

  struct Case {
    long long i;
    int period, entry;
  } cases[] = {{0, 16, 0},  {16, 16, 16}, {17, 16, 1},  {20, 16, 4},   {32, 16, 16},
               {255, 256, 255}, {256, 256, 1}, {300, 3, 3}, {4, 3, 1}, {5, 1, 2}}; // periods clamp to 3
  // Count 0 gives entry 0; otherwise the cases expect counts to cycle through entries 1 up to the
  // period: 17 with period 16 gives 1, 300 with period 3 gives 3. A period of 1 acts as 3, so 5
  // gives 2, and with period 256 count 256 comes back to entry 1.
  for (const Case& c : cases) EXPECT_EQ(PaletteIndex(c.i, c.period), c.entry) << c.i << " " << c.period;
  Palette256 src;
  for (int k = 0; k < 256; ++k) src[static_cast<std::size_t>(k)] = static_cast<TColor>(k);
  // Entry k of the shown palette is the source entry PaletteIndex(k,3) picks: 4 shows entry 1 and
  // 255 shows entry 3.
  const Palette256 shown = PeriodicPalette(src, 3);
  EXPECT_EQ(shown[3], 3u);
  EXPECT_EQ(shown[4], 1u);
  EXPECT_EQ(shown[255], 3u);
}

// ---- window files ----

class AreaRecordTest : public ::testing::Test {
protected:
  // The palettes, work and temporary folders all point at one temporary directory, and read
  // messages are collected instead of shown.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    PalettesFolder = dir.path().toStdString();
    CurveState.WorkFolder = dir.path().toStdString();
    ctx.TempFolder = dir.path().toStdString();
    ctx.Message = [this](const std::string& m) { messages.push_back(m); };
  }
  void TearDown() override { PalettesFolder = saved; }
  QTemporaryDir dir;
  // Members are initialised before SetUp runs, so saved holds the folder in force before the
  // fixture changes it.
  std::string saved = PalettesFolder;
  RvcReadContext ctx;
  std::vector<std::string> messages;
};

TEST_F(AreaRecordTest, EveryKindRoundTripsThroughAWindowFile) {
  Palette256 pal = DefaultPalette();
  pal[7] = rgbColor(1, 2, 3);
  std::string error;
  // feu.map differs from the default at entry 7, so the read can prove that this file was loaded.
  ASSERT_TRUE(WritePaletteFile(PalettePath("feu.map"), pal, error));
  ASSERT_TRUE(WritePaletteFile(PalettePath(DefaultPaletteFile), DefaultPalette(), error));

  GCListAires list;
  auto a = inequalities({"X^2+Y^2<A", "Y>=0"}, 1);
  // The name holds the field separator ';' to test how a record copes with it.
  a->Nom = "disque ; haut";
  a->Couleur = clRed;
  a->StyleBrosse = 3;
  a->Superposition = 9;
  a->Polaire = 1;
  a->Params[0] = "4";
  GCAire* pa = list.add(std::move(a));
  auto j = std::make_unique<GCProcDyn>('J', 2, 1);
  j->Complexe = 1;
  j->FormuleX = "Z^2+0.3*I";
  j->FormuleY = "";
  j->Seuil = "10";
  j->NbIterations = 250;
  j->Periode = 40;
  j->FichierPalette = "feu.map";
  j->Visible = 0;
  list.add(std::move(j));
  auto n = std::make_unique<GCProcDyn>('N', 3, 1);
  n->Polaire = 1;
  n->FormuleX = "R*COS(T)";
  n->Xo = "-2";
  n->Yo = "2";
  list.add(std::move(n));
  auto t = std::make_unique<GCTrAire>('T', 4, 1);
  t->CodeTransformation = 28;
  t->Coefficients = {"1", "0", "45", "1/2", "0", "0"};
  t->Mere1 = pa->Tampon;
  t->Couleur = clBlue;
  list.add(std::move(t));

  RvcWindow w;
  // The window writes the areas it is handed through AreasOut, in list order.
  for (const auto& x : list.Aires) w.AreasOut.push_back(x.get());
  const std::vector<std::string> lines = WriteRvcWindow(w);
  // The area section: the records between the blank line after the texts and the empty line.
  auto head = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("@A", 0) == 0; });
  ASSERT_NE(head, lines.end());
  // A field separator in a name would cut the record: it is written as a comma.
  EXPECT_EQ(*head, "@A" + pa->Tampon + ";disque , haut;clRed;3;9;1;2;");
  EXPECT_EQ(*(head + 1), "X^2+Y^2<A");
  // The line after the two relations carries the ten parameters, the first being 4.
  EXPECT_EQ(*(head + 3), "4;0;0;0;0;0;0;0;0;0;v;f;");

  RvcWindow r;
  ctx.Window = 2;
  ASSERT_TRUE(ReadRvcWindow(lines, r, ctx)) << (messages.empty() ? "" : messages[0]);
  std::vector<RvcWindow*> windows{&r};
  // Mother links are resolved across windows after reading, turning the transformed area's stamp
  // into a pointer.
  LinkRvcMothers(windows, ctx);
  EXPECT_TRUE(messages.empty()) << messages[0];
  ASSERT_EQ(r.Areas.size(), 4u);
  EXPECT_EQ(r.BackgroundMode, 2);

  const GCAire& ra = *r.Areas[0];
  EXPECT_EQ(ra.Type, 'A');
  EXPECT_EQ(ra.Tampon, pa->Tampon);
  EXPECT_EQ(ra.Nom, "disque , haut");
  EXPECT_EQ(ra.Couleur, clRed);
  EXPECT_EQ(ra.StyleBrosse, 3);
  EXPECT_EQ(ra.Superposition, 9);
  EXPECT_EQ(ra.Polaire, 1);
  EXPECT_EQ(ra.Relations, (std::vector<std::string>{"X^2+Y^2<A", "Y>=0"}));
  EXPECT_EQ(ra.Params[0], "4");

  const auto& rj = dynamic_cast<const GCProcDyn&>(*r.Areas[1]);
  EXPECT_EQ(rj.Type, 'J');
  EXPECT_EQ(rj.Complexe, 1);
  EXPECT_EQ(rj.FormuleX, "Z^2+0.3*I");
  EXPECT_EQ(rj.Seuil, "10");
  EXPECT_EQ(rj.NbIterations, 250);
  EXPECT_EQ(rj.Periode, 40);
  EXPECT_EQ(rj.FichierPalette, "feu.map");
  EXPECT_EQ(rj.Couleurs[7], rgbColor(1, 2, 3)); // loaded from the palettes folder
  EXPECT_EQ(rj.Visible, 0);

  const auto& rn = dynamic_cast<const GCProcDyn&>(*r.Areas[2]);
  EXPECT_EQ(rn.Type, 'N');
  EXPECT_EQ(rn.Polaire, 1); // kept in the place of the complex-form flag
  EXPECT_EQ(rn.Complexe, 0);
  EXPECT_EQ(rn.FormuleX, "R*COS(T)");
  EXPECT_EQ(rn.Xo, "-2");
  EXPECT_EQ(rn.Yo, "2");
  // The level-zone record keeps the default threshold 16.
  EXPECT_EQ(rn.Seuil, "16");

  const auto& rt = dynamic_cast<const GCTrAire&>(*r.Areas[3]);
  EXPECT_EQ(rt.Type, 'T');
  EXPECT_EQ(rt.CodeTransformation, 28);
  EXPECT_EQ(rt.Coefficients[3], "1/2");
  // Mere points at the area read from the same file, not at the one in the original list.
  EXPECT_EQ(rt.Mere, r.Areas[0].get());
  EXPECT_EQ(rt.Couleur, clBlue);

  // Written again: the same lines.
  RvcWindow again;
  for (const auto& x : r.Areas) again.AreasOut.push_back(x.get());
  // Writing the read areas gives identical lines, so the format round-trips.
  EXPECT_EQ(WriteRvcWindow(again), lines);
}

TEST_F(AreaRecordTest, AreasSitBetweenTheTextsAndTheCommentFile) {
  // A curve and a text come before the area so its section can be placed after them.
  auto curve = std::make_unique<GCY>('Y', 1, 1);
  curve->setLabels("X^2", "");
  GCTexte text;
  text.Modele = "aire";
  auto area = inequalities({"Y<X"}, 2);
  RvcWindow w;
  w.CurvesOut.push_back(curve.get());
  w.TextsOut.push_back(&text);
  w.AreasOut.push_back(area.get());
  w.CommentFile = "/docs/notes.txt";
  const std::vector<std::string> lines = WriteRvcWindow(w);
  // ... a blank line, the area, then an empty line before the comment file.
  const auto head = std::find(lines.begin(), lines.end(), "@A" + area->Tampon + ";a1;clYellow;0;8;0;1;");
  ASSERT_NE(head, lines.end());
  EXPECT_EQ(*(head - 1), " ");
  // head+1 is the relation and head+2 the parameter line; then the empty line ends the section.
  EXPECT_EQ(*(head + 3), "");
  EXPECT_EQ(*(head + 4), " ");
  EXPECT_EQ(*(head + 5), "%/docs/notes.txt;");

  RvcWindow r;
  ASSERT_TRUE(ReadRvcWindow(lines, r, ctx)) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(r.Curves.size(), 1u);
  EXPECT_EQ(r.Texts.size(), 1u);
  ASSERT_EQ(r.Areas.size(), 1u);
  EXPECT_EQ(r.Areas[0]->Relations, std::vector<std::string>{"Y<X"});
  EXPECT_EQ(r.CommentFile, "/docs/notes.txt");
  // No area: no picture layer.
  RvcWindow plain;
  plain.CurvesOut.push_back(curve.get());
  RvcWindow back;
  ASSERT_TRUE(ReadRvcWindow(WriteRvcWindow(plain), back, ctx));
  EXPECT_EQ(back.BackgroundMode, -1);
}

TEST_F(AreaRecordTest, SharedAreasAndMissingMothers) {
  // First window: an inequality area, a translation whose mother line names that area's stamp, and
  // a translation whose mother stamp matches nothing.
  const std::vector<std::string> first = {
      "Relvista 4.29", " ", " ",
      "@A1 13/12/2026 10:00:00.000;a0;clRed;0;8;0;1;", "Y<0", "0;0;0;0;0;0;0;0;0;0;v;f;",
      "@T2 13/12/2026 10:00:01.000;25;t;clBlue;0;8;0;0;", "0;0;0;0;0;0;0;0;0;0;v;f;", "1;0;0;0;0;0;",
      "1 13/12/2026 10:00:00.000;",
      "@T3 13/12/2026 10:00:02.000;25;orphelin;clBlue;0;8;0;0;", "0;0;0;0;0;0;0;0;0;0;v;f;", "1;0;0;0;0;0;",
      "99 absent;", ""};
  // The second window repeats the inequality record under the same stamp.
  const std::vector<std::string> second = {
      "Relvista 4.29", " ", " ", "@A1 13/12/2026 10:00:00.000;a0;clRed;0;8;0;1;", "Y<0",
      "0;0;0;0;0;0;0;0;0;0;v;f;", ""};
  RvcWindow w1, w2;
  ASSERT_TRUE(ReadRvcWindow(first, w1, ctx));
  ctx.Window = 2;
  ASSERT_TRUE(ReadRvcWindow(second, w2, ctx));
  // An area already read under that stamp is not created twice: the second window keeps only its
  // stamp until linking.
  EXPECT_TRUE(w2.Areas.empty());
  ASSERT_EQ(w2.SharedAreaStamps.size(), 1u);
  std::vector<RvcWindow*> windows{&w1, &w2};
  LinkRvcMothers(windows, ctx);
  // Linking shows one message for the orphan and drops it, leaving w1 with the inequality area and
  // its translation.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Pas de r\xC3\xA9gion m\xC3\xA8re! Supprimer cette r\xC3\xA9gion.");
  ASSERT_EQ(w1.Areas.size(), 2u);
  EXPECT_EQ(w1.Areas[1]->Nom, "t");
  EXPECT_EQ(dynamic_cast<GCTrAire&>(*w1.Areas[1]).Mere, w1.Areas[0].get());
  ASSERT_EQ(w2.Areas.size(), 1u);
  EXPECT_EQ(w2.Areas[0], w1.Areas[0]); // one area shown by both windows
}

TEST_F(AreaRecordTest, AMissingPaletteIsToldOnceAndTheDefaultColoursServe) {
  // Two process records name the same missing palette file.
  const std::vector<std::string> lines = {
      "@J1 1/1;j;4;100;0;0;2;", "X^2-Y^2", "2*X*Y", "0;0;0;0;0;0;0;0;0;0;v;f;", "16;absent.map;",
      "@M2 1/1;m;4;100;0;0;2;", "X^2-Y^2+A", "2*X*Y+B", "0;0;0;0;0;0;0;0;0;0;v;f;", "999;absent.map;", ""};
  RvcWindow w;
  ASSERT_TRUE(ReadRvcWindow(lines, w, ctx));
  ASSERT_EQ(w.Areas.size(), 2u);
  // The missing palette is told once for both records.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Palette introuvable : "), std::string::npos);
  EXPECT_NE(messages[0].find("absent.map"), std::string::npos);
  const auto& m = dynamic_cast<const GCProcDyn&>(*w.Areas[1]);
  // The colours fall back to the default palette, but the file name is kept so it is written back.
  EXPECT_EQ(m.Couleurs, DefaultPalette());
  EXPECT_EQ(m.Periode, 256); // out of range: clamped
  EXPECT_EQ(m.FichierPalette, "absent.map");
}

TEST_F(AreaRecordTest, DamagedRecordsStopCleanly) {
  // Each file breaks one rule: unknown kind, too few relation lines, a negative count, a
  // non-number, an unknown transform code or an unreadable colour.
  const std::vector<std::vector<std::string>> files = {
      {"@X1 1/1;a;", ""},                                        // unknown kind
      {"@A1 1/1;a0;clRed;0;8;0;5;", "Y<0", ""},                  // more lines announced than present
      {"@A1 1/1;a0;clRed;0;8;0;-1;", ""},                         // negative count
      {"@J1 1/1;j;100;abc;0;0;2;", "X", "Y", ""},                // iterations not a number
      {"@T1 1/1;77;t;clRed;0;8;0;0;", "0;0;0;0;0;0;0;0;0;0;", ""}, // unknown transform
      {"@A1 1/1;a0;pas une couleur;0;8;0;0;", "0;0;0;0;0;0;0;0;0;0;", ""},
  };
  // Every damaged file fails the whole read with one message and keeps no area, whichever rule it
  // breaks.
  for (const auto& f : files) {
    RvcWindow w;
    messages.clear();
    EXPECT_FALSE(ReadRvcWindow(f, w, ctx)) << f[0];
    ASSERT_EQ(messages.size(), 1u) << f[0];
    EXPECT_EQ(messages[0].rfind("Fichier illisible", 0), 0u) << messages[0];
    EXPECT_TRUE(w.Areas.empty()) << f[0];
  }
}
