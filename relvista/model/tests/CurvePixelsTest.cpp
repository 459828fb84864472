// The canvas lays a curve's segments and point markers straight into the
// picture where it can: every pixel must be the one the painter itself draws.
// A clip covering the whole picture turns the canvas's own laying down off, so
// each case is drawn both ways, computed and then from its kept points.
#include "CurveState.h"
#include "GCCourbe.h"
#include "GCRepere.h"
#include "ModelMessages.h"

#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <functional>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

struct Case {
  const char* name;
  char kind;
  const char *l1, *l2, *from, *to, *step;
  std::function<void(GCY&, GCRepere&)> setUp;
};

// The first row where the pictures differ, or -1.
int firstDifferentRow(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.bytesPerLine())) != 0)
      return y;
  return -1;
}

class CurvePixelsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    CurveState.PickingEnabled = true;
    ShowModelMessage = [](const std::string&) {};
    ParamValues.fill(0);
    YIsArgument = true;
  }
  void TearDown() override { ShowModelMessage = nullptr; }

  QTemporaryDir dir;
};

// Curves of every kind the window computes, with the pens, markers, point
// modes and axes that change how a curve reaches the picture.
std::vector<Case> drawingCases() {
  const auto none = [](GCY&, GCRepere&) {};
  return {
      {"sine", 'Y', "3*SIN(X)", "", "-6", "6", "0.01", none},
      {"steep and leaving the frame", 'Y', "X^3", "", "-5", "5", "0.003", none},
      {"pole with failures", 'Y', "1/X+LN(X+3)", "", "-5", "5", "0.05", none},
      {"coarse steps", 'Y', "X*X/3-4", "", "-5", "5", "0.7", none},
      {"x=f(y)", 'X', "Y*Y/2-3", "", "-4", "4", "0.02", none},
      {"parametric", 'T', "4*COS(3*T)", "4*SIN(2*T)", "0", "7", "0.005", none},
      {"polar", 'P', "2+SIN(5*T)", "T", "0", "7", "0.01", none},
      {"wide pen", 'Y', "2*COS(X)", "", "-6", "6", "0.02", [](GCY& c, GCRepere&) { c.Epaisseur = 3; }},
      {"dashed", 'Y', "SIN(2*X)", "", "-6", "6", "0.01", [](GCY& c, GCRepere&) { c.Style = 1; }},
      {"dotted, selected", 'Y', "X/2", "", "-6", "6", "0.01", [](GCY& c, GCRepere&) { c.Selected = 1; }},
      {"coloured dots", 'Y', "SIN(X)", "", "-6", "6", "0.05",
       [](GCY& c, GCRepere&) {
         c.Couleur = 0x3366CC;
         c.Point.Couleur = 0x00CC00;
       }},
      {"hidden markers", 'Y', "SIN(X)", "", "-6", "6", "0.05", [](GCY& c, GCRepere&) { c.Point.Visible = 0; }},
      {"plus markers, turned", 'Y', "COS(X)", "", "-6", "6", "0.3",
       [](GCY& c, GCRepere&) {
         c.Point.Forme = MarkerPlus;
         c.Point.Epaisseur = 4;
         c.Point.Angle = 30;
       }},
      {"filled squares", 'Y', "COS(X)", "", "-6", "6", "0.4",
       [](GCY& c, GCRepere&) {
         c.Point.Forme = MarkerSquare;
         c.Point.Rempli = 1;
         c.Point.Epaisseur = 3;
         c.Point.Couleur = 0x0000FF;
       }},
      {"circles", 'Y', "X/3", "", "-6", "6", "0.5",
       [](GCY& c, GCRepere&) {
         c.Point.Forme = MarkerCircle;
         c.Point.Epaisseur = 4;
       }},
      {"half circles", 'Y', "X/3", "", "-6", "6", "0.5",
       [](GCY& c, GCRepere&) {
         c.Point.Forme = MarkerHalfCircle;
         c.Point.Epaisseur = 5;
       }},
      {"bars", 'Y', "SIN(X)*3", "", "-6", "6", "0.1", [](GCY& c, GCRepere&) { c.Baton = 1; }},
      {"not joined", 'Y', "SIN(X)*3", "", "-6", "6", "0.1", [](GCY& c, GCRepere&) { c.Connecte = 0; }},
      {"projections", 'Y', "SIN(X)*3", "", "-6", "6", "0.5", [](GCY& c, GCRepere&) { c.ModePoint = 2; }},
      {"path forward", 'Y', "SIN(X)*3", "", "-6", "6", "0.5", [](GCY& c, GCRepere&) { c.ModePoint = 3; }},
      {"from the origin", 'Y', "SIN(X)*3", "", "-6", "6", "0.5", [](GCY& c, GCRepere&) { c.ModePoint = 6; }},
      {"coordinates", 'Y', "X/2", "", "-4", "4", "2", [](GCY& c, GCRepere&) { c.ModePoint = 1; }},
      {"arrows", 'T', "3*COS(T)", "3*SIN(T)", "0", "5", "0.05", [](GCY& c, GCRepere&) { c.Fleches = 3; }},
      {"logarithmic axes", 'Y', "X*X", "", "0.01", "100", "0.05",
       [](GCY&, GCRepere& f) {
         f.GrH.Echelle = ScaleLog;
         f.GrV.Echelle = ScaleLog;
         f.GrH.setBounds("0.01", "100");
         f.GrV.setBounds("0.01", "100");
         f.resize(401, 401);
       }},
  };
}

TEST_F(CurvePixelsTest, CurvesDrawThePaintersOwnPixels) {
  const std::vector<Case> cases = drawingCases();
  int number = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GCRepere frame(1, 401, 401);
    auto curve = std::make_unique<GCY>(k.kind, number++, 1);
    curve->setLabels(k.l1, k.l2);
    curve->Debut = k.from;
    curve->Fin = k.to;
    curve->Pas = k.step;
    k.setUp(*curve, frame);
    QImage ours(401, 401, QImage::Format_RGB32), theirs(401, 401, QImage::Format_RGB32);
    // Computed, then redrawn from the kept points over the same picture.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 0) {
        ours.fill(0xFFEEDDCC);
        theirs.fill(0xFFEEDDCC);
      }
      for (QImage* picture : {&ours, &theirs}) {
        Canvas canvas(picture);
        if (picture == &theirs) canvas.setClipRect(picture->rect());
        frame.resetPicking();
        if (pass == 0)
          ASSERT_TRUE(curve->draw(canvas, frame));
        else
          curve->redraw(canvas, frame);
      }
      EXPECT_EQ(firstDifferentRow(ours, theirs), -1) << (pass == 0 ? "computed" : "redrawn");
    }
    QImage blank(401, 401, QImage::Format_RGB32);
    blank.fill(0xFFEEDDCC);
    EXPECT_NE(firstDifferentRow(ours, blank), -1) << "nothing drawn";
  }
}

// What the picking map holds after each case is drawn (every pixel's answer
// and candidates, folded into one number), as it was before the registration
// learnt to skip what it already holds; the last entry is every case drawn
// into one frame, where cells hold several curves in the order they came.
std::uint64_t pickingDigest(const GCRepere& frame, std::uint64_t h = 1469598103934665603ull) {
  std::vector<int> candidates;
  auto fold = [&h](int v) {
    h ^= static_cast<std::uint32_t>(v);
    h *= 1099511628211ull;
  };
  for (int py = 0; py < frame.HauteurClient; ++py)
    for (int px = 0; px < frame.LargeurClient; ++px) {
      fold(frame.codeAt(px, py, &candidates));
      for (int c : candidates) fold(c);
    }
  return h;
}

TEST_F(CurvePixelsTest, PickingMapsStayAsTheyWere) {
  const std::vector<Case> cases = drawingCases();
  const std::uint64_t expected[] = {
      0x6f807abe6eb6e25bull, 0x862d750224a2d889ull, 0x46d54d1fdb85e075ull,
      0xab692af9b1680ba1ull, 0xff3384c260714538ull, 0x68fcf68ca2ae9ff9ull,
      0x288a127dc522bb7dull, 0x3a9dc7c60fd21f61ull, 0xc37859a93ab688a1ull,
      0x4e707e1b8536d7f1ull, 0xb85fe67608d303b9ull, 0xe35538c7529ceaa9ull,
      0x64ce9c895d94a0fdull, 0x38298797ca8f8379ull, 0x1b3988f79dde6911ull,
      0xfe6aed7b3bc215f9ull, 0x651bd586bf2fe6a5ull, 0x7bb0807e44f2fa69ull,
      0xa71b51dbbe6ced4bull, 0xcea0ed67e9c31dc1ull, 0x115f89cd76a73cbfull,
      0x2fa2cacc3b533f6full, 0x72a9060b7ab5a4a2ull, 0x5af4126d8cea5419ull,
      0xc078bd407ce85220ull,
  };
  ASSERT_EQ(std::size(expected), cases.size() + 1);
  GCRepere shared(1, 401, 401);
  QImage picture(401, 401, QImage::Format_RGB32);
  int number = 1;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].name);
    GCRepere frame(1, 401, 401);
    auto curve = std::make_unique<GCY>(cases[k].kind, number++, 1);
    curve->setLabels(cases[k].l1, cases[k].l2);
    curve->Debut = cases[k].from;
    curve->Fin = cases[k].to;
    curve->Pas = cases[k].step;
    cases[k].setUp(*curve, frame);
    Canvas canvas(&picture);
    ASSERT_TRUE(curve->draw(canvas, frame));
    const std::uint64_t computed = pickingDigest(frame);
    frame.resetPicking();
    curve->redraw(canvas, frame);
    EXPECT_EQ(pickingDigest(frame), computed) << "redrawn";
    EXPECT_EQ(computed, expected[k]);
    if (frame.GrH.Echelle == ScaleArith) curve->redraw(canvas, shared);
  }
  const std::uint64_t all = pickingDigest(shared);
  EXPECT_EQ(all, expected[cases.size()]);
}

} // namespace
