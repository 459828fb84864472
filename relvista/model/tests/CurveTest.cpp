// Curves computed into their points files: the byte layout of the records, the
// sampling of a domain, pen lifting at poles and failures with the error file,
// refused definitions, names, the window's list and picking.
#include "CurveState.h"
#include "GCDessin.h"
#include "GCRepere.h"
#include "ModelMessages.h"

#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace relvista;

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so an
// empty result alone does not show that the file exists.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// True when the file can be opened for reading.
bool exists(const std::string& path) { return std::ifstream(path).good(); }

// The documented record: t, x, y as little-endian doubles, the pen byte, three zero bytes.
std::string record(double t, double x, double y, unsigned char pen) {
  // Builds the 28-byte record: three 8-byte doubles, one pen byte and three zero bytes. Byte i is
  // taken from bits 8*i upward, so the result is little-endian whatever the host byte order is.
  std::string s;
  for (double v : {t, x, y}) {
    std::uint64_t b;
    std::memcpy(&b, &v, 8);
    for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((b >> (8 * i)) & 0xFF));
  }
  s.push_back(static_cast<char>(pen));
  s.append(3, '\0');
  return s;
}

// Each test gets a new temporary work folder and an empty point-file list. Failed curves and model
// messages are captured into vectors so the tests can count them.
class CurveTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    CurveState.PointFiles.clear();
    CurveState.PenLiftOutside = false;
    CurveState.PickingEnabled = true;
    failed.clear();
    // Both callbacks capture this. TearDown clears them so that no global keeps a pointer to a
    // destroyed fixture.
    CurveState.OnCurveFailed = [this](const std::string& n) { failed.push_back(n); };
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    ParamValues.fill(0);
    YIsArgument = true;
    frame.GrH.Graduation = 0;
    frame.GrV.Graduation = 0;
    frame.resize(401, 401);
    image.fill(Qt::white);
  }
  void TearDown() override {
    ShowModelMessage = nullptr;
    CurveState.OnCurveFailed = nullptr;
  }

  // Bounds and step are given as text, the way the window stores them. They are only parsed when
  // the curve is drawn.
  std::unique_ptr<GCY> curve(char kind, int number, const std::string& l1, const std::string& l2,
                             const std::string& from, const std::string& to, const std::string& step) {
    auto c = std::make_unique<GCY>(kind, number, 1);
    c->setLabels(l1, l2);
    c->Debut = from;
    c->Fin = to;
    c->Pas = step;
    return c;
  }
  // Draws into the fixture's shared image and frame. The result is false when the definition is
  // refused, as the later tests rely on.
  bool draw(GCCourbe& c) {
    Canvas canvas(&image);
    return c.draw(canvas, frame);
  }
  // The argument t of every kept point, in order.
  std::vector<double> args(const GCY& c) {
    std::vector<double> v;
    for (const auto& r : c.Points) v.push_back(r.t);
    return v;
  }

  QTemporaryDir dir;
  GCRepere frame{1, 401, 401};
  QImage image{401, 401, QImage::Format_RGB32};
  std::vector<std::string> messages, failed;
};

// Files are named f<drawing>crb<curve number>. For 2*X+1 the samples 0, 0.5 and 1 give y = 1, 2,
// 3. The first pen is 0 and the rest are 1.
TEST_F(CurveTest, PointsFilesHoldTheDocumentedRecords) {
  auto y = curve('Y', 1, "2*X+1", "", "0", "1", "0.5");
  ASSERT_TRUE(draw(*y));
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb1.pts"),
            record(0, 0, 1, 0) + record(0.5, 0.5, 2, 1) + record(1, 1, 3, 1));

  // For kind X the argument is y and x=f(y). So t=-1 gives x=(-1)², which is 1, and y=-1.
  auto x = curve('X', 2, "Y*Y", "", "-1", "1", "1");
  ASSERT_TRUE(draw(*x));
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb2.pts"),
            record(-1, 1, -1, 0) + record(0, 0, 0, 1) + record(1, 1, 1, 1));

  auto t = curve('T', 3, "T-1", "T*T", "0", "2", "1");
  ASSERT_TRUE(draw(*t));
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb3.pts"),
            record(0, -1, 0, 0) + record(1, 0, 1, 1) + record(2, 1, 4, 1));

  // Polar with radius 2 and angle T: x=2cos t, y=2sin t. A step equal to the range gives exactly
  // two records, at 0 and PI/2.
  auto p = curve('P', 4, "2", "T", "0", "PI/2", "PI/2");
  ASSERT_TRUE(draw(*p));
  const double h = M_PI / 2;
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb4.pts"),
            record(0, 2, 0, 0) + record(h, 2 * std::cos(h), 2 * std::sin(h), 1));
  // Nothing failed: the error files exist and are empty.
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb4.err"), "");
  EXPECT_TRUE(exists(CurveState.WorkFolder + "/f1crb4.lgd"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(CurveTest, LongPointsFilesHoldEveryRecordInOrder) {
  // More records than the writer gathers before it writes them out.
  auto y = curve('Y', 1, "1/(X-1)", "", "0", "2.5", "0.001");
  ASSERT_TRUE(draw(*y));
  ASSERT_GT(y->Points.size(), 2400u);
  std::string expected;
  for (const PointRecord& r : y->Points) expected += record(r.t, r.x, r.y, r.pen);
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb1.pts"), expected);
}

TEST_F(CurveTest, DomainSampling) {
  struct Case {
    const char *from, *to, *step;
    std::vector<double> expected;
  } cases[] = {
      {"-5", "5", "3", {-5, -2, 1, 4, 5}},
      {"0", "1", "0.1", {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8, 0.9, 1}},
      {"0", "1", "0.5", {0, 0.5, 1}},
      {"2*PI", "2*PI", "1", {2 * M_PI}},
  };
  int n = 10;
  for (const Case& k : cases) {
    auto c = curve('Y', n++, "X", "", k.from, k.to, k.step);
    ASSERT_TRUE(draw(*c)) << k.step;
    EXPECT_EQ(args(*c), k.expected) << k.from << " " << k.to << " " << k.step;
  }
  // Here 10/0.125 is 80 steps plus the start, so 81 points. 0.125 is exact in binary, so the last
  // sample is exactly 5.
  auto c = curve('Y', n++, "X", "", "-5", "5", "0.125");
  ASSERT_TRUE(draw(*c));
  EXPECT_EQ(c->Points.size(), 81u);
  EXPECT_EQ(c->Points.back().t, 5);
}

TEST_F(CurveTest, RandomDomainDrawsRoundedCountInsideTheDomain) {
  // With random sampling, the count is the range divided by the step, here 1/0.1 = 10. Every
  // argument lies in [0, 1).
  auto c = curve('Y', 1, "X", "", "0", "1", "0.1");
  c->Aleatoire = 1;
  ASSERT_TRUE(draw(*c));
  ASSERT_EQ(c->Points.size(), 10u);
  for (const auto& r : c->Points) {
    EXPECT_GE(r.t, 0);
    EXPECT_LT(r.t, 1);
  }
}

TEST_F(CurveTest, FailedPointsLiftThePenAndGoToTheErrorFile) {
  // LN fails at -1, -0.5 and 0, which get pen 3. The point at 0.5 restarts with pen 0 and the
  // point at 1 joins it with pen 1.
  auto c = curve('Y', 5, "LN(X)", "", "-1", "1", "0.5");
  ASSERT_TRUE(draw(*c));
  ASSERT_EQ(c->Points.size(), 5u);
  const unsigned char pens[] = {3, 3, 3, 0, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c->Points[i].pen, pens[i]) << i;
  const std::string msg = "logarithme d'un r\xC3\xA9" "el n\xC3\xA9gatif ou nul!";
  // Each failure is one line, "variable=<t> ; <message>", ended by CR LF.
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb5.err"),
            "variable=-1 ; " + msg + "\r\nvariable=-0.5 ; " + msg + "\r\nvariable=0 ; " + msg + "\r\n");
  // The failure callback is called once per curve with its name, not once per failed point.
  EXPECT_EQ(failed, std::vector<std::string>{c->Nom});

  // A pole: the point at 0 fails and the branches are not joined across it.
  auto pole = curve('Y', 6, "1/X", "", "-1", "1", "1");
  ASSERT_TRUE(draw(*pole));
  ASSERT_EQ(pole->Points.size(), 3u);
  EXPECT_EQ(pole->Points[1].pen, 3);
  EXPECT_EQ(pole->Points[2].pen, 0);
  EXPECT_EQ(fileBytes(CurveState.WorkFolder + "/f1crb6.err"), "variable=0 ; division par 0 !\r\n");

  std::vector<std::string> list;
  // In the error listing, entry 4 is the header and entry 5 is the first error, indented by three
  // spaces. The last entry closes the list.
  pole->listErrors(list);
  EXPECT_EQ(list[4], "** Liste des erreurs rencontr\xC3\xA9" "es **");
  EXPECT_EQ(list[5], "   variable=0 ; division par 0 !");
  EXPECT_EQ(list.back(), "** Fin de la liste **");
}

TEST_F(CurveTest, FormulaFailingEverywhereDrawsNothing) {
  // -1-X*X is negative for every X, so all 21 samples fail and the image must stay white.
  auto c = curve('Y', 7, "SQRT(-1-X*X)", "", "-5", "5", "0.5");
  ASSERT_TRUE(draw(*c));
  EXPECT_EQ(c->Points.size(), 21u);
  for (const auto& r : c->Points) EXPECT_EQ(r.pen, 3);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixel(x, y), 0xFFFFFFFFu);
}

TEST_F(CurveTest, RefusedDefinitionsAreToldOnceAndWriteNothing) {
  // A zero or negative step is refused before any points file is written. Each refusal gives
  // exactly one message.
  auto zero = curve('Y', 8, "X", "", "-5", "5", "0");
  EXPECT_FALSE(draw(*zero));
  EXPECT_FALSE(exists(CurveState.WorkFolder + "/f1crb8.pts"));
  auto negative = curve('Y', 9, "X", "", "-5", "5", "-1");
  EXPECT_FALSE(draw(*negative));
  EXPECT_FALSE(exists(CurveState.WorkFolder + "/f1crb9.pts"));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Pas=0:le pas de calcul doit \xC3\xAAtre >0");

  // Told once, not at every repaint.
  EXPECT_FALSE(draw(*zero));
  EXPECT_EQ(messages.size(), 2u);

  // A step of 1E-12 over 10 units is refused from the point count without being computed, which
  // the two-second limit checks.
  const auto start = std::chrono::steady_clock::now();
  auto huge = curve('Y', 10, "X", "", "-5", "5", "1E-12");
  EXPECT_FALSE(draw(*huge));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(exists(CurveState.WorkFolder + "/f1crb10.pts"));
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[2].find("Trop de points"), std::string::npos);

  // An unparsable second label is reported with the label after a carriage return.
  auto bad = curve('T', 11, "COS(T)", "SIN(", "0", "1", "0.1");
  EXPECT_FALSE(draw(*bad));
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[3], "Pb de libell\xC3\xA9 !\rSIN(");

  // An unparsable bound is also refused with one message.
  auto bounds = curve('Y', 12, "X", "", "-5", "ZZZ", "1");
  EXPECT_FALSE(draw(*bounds));
  EXPECT_EQ(messages.size(), 5u);
}

TEST_F(CurveTest, NamesTakeTheLowestFreeNumber) {
  // Each name is taken when its curve is constructed. So a third curve built while fn1 and fn2
  // exist gets fn3.
  GCDessin d(1);
  d.add(std::make_unique<GCY>('Y', 1, 1));
  d.add(std::make_unique<GCY>('Y', 2, 1));
  EXPECT_EQ(d.at(0).Nom, "fn1");
  EXPECT_EQ(d.at(1).Nom, "fn2");
  auto third = std::make_unique<GCY>('Y', 1, 1);
  EXPECT_EQ(third->Nom, "fn3");
  // A released curve frees its name.
  d.remove(1);
  EXPECT_EQ(GCCourbe::FreeName(1), "fn1");
}

TEST_F(CurveTest, NamedCurvesCanBeCalledAndForgetTheirFormulaWhenReleased) {
  auto f = curve('Y', 1, "X*X", "", "0", "1", "1");
  FormulaNode call;
  // The curve's name becomes a callable function: fn1(3)+1 is 3*3+1 = 10.
  ASSERT_TRUE(CompileFormula(f->Nom + "(3)+1", call));
  EXPECT_EQ(EvaluateFormula(call, 0), 10);
  f.reset();
  // After the curve is destroyed, the compiled call fails instead of using its formula. EvalFailed
  // is global, so it is reset for the following tests.
  EvaluateFormula(call, 0);
  EXPECT_TRUE(EvalFailed);
  EvalFailed = false;
}

TEST_F(CurveTest, ListByKindsAndChoice) {
  GCDessin d(3);
  d.add(curve('Y', 4, "SIN(X)", "", "0", "1", "1"));
  d.add(curve('T', 5, "COS(T)", "SIN(T)", "0", "1", "1"));
  d.add(curve('P', 6, "1", "T", "0", "1", "1"));
  // Line format: drawing;number\kind : label1; label2;name. Curves appear in the order they were
  // added.
  EXPECT_EQ(d.listByKinds("TP"), (std::vector<std::string>{"3;5\\T : COS(T); SIN(T);fn5", "3;6\\P : 1; T;fn6"}));
  EXPECT_EQ(d.listByKinds("Y"), std::vector<std::string>{"3;4\\Y : SIN(X); ;fn4"});
  // CandidateNumber reads the number between the first ';' and the backslash, giving -1 when the
  // line cannot be parsed.
  EXPECT_EQ(CandidateNumber("3;15\\Y : a; b;fn15"), 15);
  EXPECT_EQ(CandidateNumber("garbage"), -1);

  // The chooser picks the last offered line. With kinds YT that is curve 5.
  CurveState.ChooseCandidate = [](const std::vector<std::string>& lines) { return static_cast<int>(lines.size()) - 1; };
  GCCourbe* chosen = d.chooseByKinds("YT");
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Numero, 5);
  // No curve of a requested kind gives nullptr plus a message, and so does an unknown number.
  EXPECT_EQ(d.chooseByKinds("L"), nullptr);
  EXPECT_EQ(messages.back(), "Non disponible : aucune courbe (des types requis) trac\xC3\xA9" "e!");
  EXPECT_EQ(d.find(9), nullptr);
  EXPECT_EQ(messages.back(), "Courbe n\xC2\xB0" "9 introuvable !");
  CurveState.ChooseCandidate = nullptr;

  // Adding records the point file of the curve.
  EXPECT_EQ(CurveState.PointFiles.back(), d.at(2).Tampon + ";" + CurveState.WorkFolder + "/f3crb6.pts");
}

TEST_F(CurveTest, DrawingRegistersPixelsForPicking) {
  // Range -5..5 on 401 pixels: 40 pixels per unit, x=0 at column 201.
  auto c = curve('Y', 7, "2", "", "-5", "5", "0.125");
  ASSERT_TRUE(draw(*c));
  // The picking map stores the curve number at each pixel it draws.
  const int px = frame.XToPixel(1, 2), py = frame.YToPixel(1, 2);
  EXPECT_EQ(frame.codeAt(px, py), 7);
  EXPECT_EQ(frame.codeAt(px, py + 40), 0);
  EXPECT_EQ(image.pixel(px, py), 0xFF000000u);

  // The map is cleared before redrawing so the earlier registration cannot make the silent check
  // pass.
  frame.resetPicking();
  c->Silent = 1;
  ASSERT_TRUE(draw(*c));
  EXPECT_EQ(frame.codeAt(px, py), 0);
  EXPECT_EQ(image.pixel(px, py), 0xFF000000u); // silent curves are still drawn
}

TEST_F(CurveTest, LeavingTheFrameDrawsToTheBorderAndRestartsThere) {
  // y = x² leaves the top border at x = ±sqrt(5) and comes back.
  auto c = curve('Y', 8, "X*X", "", "-5", "5", "0.5");
  // Red tells the curve's pixels apart from the black of anything else.
  c->Couleur = clRed;
  ASSERT_TRUE(draw(*c));
  // The pixel row of y=5, the frame's top bound.
  const int top = frame.YToPixel(0, 5);
  auto redInRow = [&](int row, int from, int to) {
    for (int x = from; x <= to; ++x)
      if (image.pixel(x, row) == 0xFFFF0000u) return true;
    return false;
  };
  // Both branches reach the border near x = ±2.236 (columns 112 and 290); the
  // leaving one stops a pixel short, as every line does.
  EXPECT_TRUE(redInRow(top, 105, 120));
  EXPECT_TRUE(redInRow(top + 1, 282, 297));
  // Nothing is drawn above the frame's top.
  if (top > 0) {
    EXPECT_FALSE(redInRow(top - 1, 0, 400));
  }
}

TEST_F(CurveTest, PlatesClosedOnTheAxisAndOnTheOrigin) {
  GCCourbe mother('L', 1, 1);
  // Records are {t, x, y, pen}: the mother runs along y=1 from x=0 to x=2.
  mother.Points = {{0, 0, 1, 0}, {1, 1, 1, 1}, {2, 2, 1, 1}};
  GCA plate('A', 2, 1);
  // Mode 1 closes the plate on y=0 by adding (0,0) in front and (2,0) at the end. The enclosed
  // area is 2×1 = 2.
  plate.attach(mother, 1);
  ASSERT_TRUE(draw(plate));
  std::vector<std::pair<double, double>> xy;
  for (const auto& r : plate.Points) xy.push_back({r.x, r.y});
  EXPECT_EQ(xy, (std::vector<std::pair<double, double>>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}));
  EXPECT_DOUBLE_EQ(plate.Mesure, 2);
  EXPECT_EQ(plate.Libelle2, "ferm\xC3\xA9" "e sur l'axe y=0");

  mother.Points = {{0, 1, 0, 0}, {1, 1, 1, 1}, {2, 0, 1, 1}};
  GCA fan('A', 3, 1);
  // Mode 2 closes on the origin. The origin comes first, followed by the three mother points
  // (1,0), (1,1) and (0,1), which together form a unit square of area 1.
  fan.attach(mother, 2);
  ASSERT_TRUE(draw(fan));
  EXPECT_EQ(fan.Points.size(), 4u);
  EXPECT_EQ(fan.Points[0].x, 0);
  EXPECT_DOUBLE_EQ(fan.Mesure, 1);
}

TEST_F(CurveTest, ChronicleReadsOneOrdinatePerLine) {
  const std::string data = CurveState.WorkFolder + "/serie.txt";
  {
    std::ofstream out(data, std::ios::binary);
    // The first ordinate is 1 at x=2, then each line moves x by 0.5. The inner blank line gives no
    // point but still moves x, the comma in 3,5 is read as a decimal point, and abc fails.
    out << "\r\n1\r\n\r\n3,5\r\nabc\r\n-2\r\n";
  }
  GCC c('C', 1, 1);
  c.Libelle1 = "/nowhere/serie.txt"; // found in the work folder under its name
  c.Reglage1 = "2";
  c.Reglage2 = "0.5";
  ASSERT_TRUE(draw(c));
  ASSERT_EQ(c.Points.size(), 4u);
  EXPECT_EQ(c.Points[0].x, 2);
  EXPECT_EQ(c.Points[0].y, 1);
  EXPECT_EQ(c.Points[1].x, 3); // the blank line counts
  EXPECT_EQ(c.Points[1].y, 3.5);
  EXPECT_EQ(c.Points[2].pen, 3);
  EXPECT_EQ(c.Points[3].x, 4);
  EXPECT_EQ(c.Points[3].y, -2);
  EXPECT_EQ(c.Points[3].pen, 0); // after a failure the pen starts again

  // A zero step is refused for chronicles too, with the same message as for functions.
  c.Reglage2 = "0";
  EXPECT_FALSE(draw(c));
  EXPECT_EQ(messages.back(), "Pas=0:le pas de calcul doit \xC3\xAAtre >0");
  c.Reglage2 = "1";
  // When the file is found neither at its path nor in the work folder, the draw is refused with a
  // message naming the path.
  c.Libelle1 = "/nowhere/absent.txt";
  EXPECT_FALSE(draw(c));
  EXPECT_EQ(messages.back(), "/nowhere/absent.txt : Fichier introuvable!");
}

TEST_F(CurveTest, PointLegendsGoToTheLegendFile) {
  auto c = curve('Y', 3, "X+1", "", "1", "3", "1");
  // &x and &y are replaced by each point's coordinates. X+1 over 1..3 gives the texts 1;2, 2;3 and
  // 3;4.
  c->Legende.Modele = "&x;&y";
  ASSERT_TRUE(draw(*c));
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(CurveState.WorkFolder + "/f1crb3.lgd", lines));
  ASSERT_EQ(lines.size(), 3u);
  const char* texts[] = {"1;2", "2;3", "3;4"};
  for (int i = 0; i < 3; ++i) {
    // Two coordinate texts of the legend's position, then the text with its codes replaced.
    const auto a = lines[i].find(';'), b = lines[i].find(';', a + 1);
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(lines[i].substr(b + 1), texts[i]);
  }
}

// Each marker is drawn at the centre (10,10) of a 21×21 white image, and the expected pixels are
// offsets from it.
TEST(MarkerTest, ShapesTurnAboutThePoint) {
  struct Case {
    int shape, size, angle;
    std::vector<QPoint> painted, blank; // offsets from the point
  } cases[] = {
      {MarkerBar, 3, 0, {{0, 3}, {0, -2}}, {{0, -3}, {3, 0}}},       // the end pixel is left out, as by every line
      {MarkerBar, 3, 90, {{-3, 0}, {2, 0}}, {{0, 3}, {3, 0}}},       // turned a quarter: horizontal
      {MarkerPlus, 3, 0, {{0, 3}, {3, 0}, {-2, 0}}, {{-3, 0}, {2, 2}}},
      {MarkerStar, 3, 0, {{2, 2}, {2, -2}}, {{3, 3}}},
      {MarkerCircle, 1, 0, {{0, 0}}, {{1, 0}, {0, 1}}},
      {MarkerSquare, 2, 0, {{-2, -2}, {2, 2}, {0, 0}}, {{3, 0}, {0, -3}}},
      {MarkerSquare, 2, 45, {{0, -2}, {0, 2}}, {{-2, -2}, {2, 2}}},
  };
  for (const Case& k : cases) {
    QImage image(21, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      Canvas c(&image);
      c.setBrush(Brush{clBlack, BrushStyle::Solid});
      GCPoint p;
      p.Forme = static_cast<std::uint8_t>(k.shape);
      p.Epaisseur = k.size;
      p.Angle = k.angle;
      p.Couleur = clBlack;
      p.draw(c, 10, 10, clBlack);
    }
    for (const QPoint& d : k.painted)
      EXPECT_EQ(image.pixel(10 + d.x(), 10 + d.y()), 0xFF000000u) << k.shape << "/" << k.angle << " at " << d.x() << "," << d.y();
    for (const QPoint& d : k.blank)
      EXPECT_EQ(image.pixel(10 + d.x(), 10 + d.y()), 0xFFFFFFFFu) << k.shape << "/" << k.angle << " at " << d.x() << "," << d.y();
  }
}

TEST_F(CurveTest, ExtremeOrdinatesAndDescription) {
  GCDessin d(1);
  GCCourbe* a = d.add(curve('Y', 1, "X*X", "", "-2", "1", "0.5"));
  d.add(curve('Y', 2, "X-3", "", "0", "1", "1"));
  {
    Canvas canvas(&image);
    d.drawAll(canvas, frame);
  }
  double lo, hi;
  // The search covers both curves: X*X on -2..1 peaks at 4 at x=-2, and X-3 on 0..1 bottoms out at
  // -3.
  ASSERT_TRUE(d.extremeOrdinates(lo, hi));
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 4);
  std::vector<std::string> text;
  // The description lists number, kind, labels and settings. Xinf is entry 16 and the step is the
  // last line.
  a->describe(text);
  EXPECT_EQ(text[0], "--> Courbe n\xC2\xB0" "1");
  EXPECT_EQ(text[1], "Type= Y : Fonction num\xC3\xA9rique y=f(x)");
  EXPECT_EQ(text[2], "Libell\xC3\xA9" "1= X*X");
  EXPECT_EQ(text[16], "Xinf= -2");
  EXPECT_EQ(text.back(), "Pas= 0.5");
}

} // namespace
