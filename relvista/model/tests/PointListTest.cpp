// Point lists: the lines of a point data file (separators, decimal commas,
// formulas, markers, pen lifts, polar data, label codes) and the curve that
// draws them, with its points file.
#include "CurveState.h"
#include "GCL.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "PointData.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Each line is read with polar off; separators may be semicolons, tabs or spaces, commas are
// decimal points, values may be formulas, and a leading "->", "<-" or "<>" sets marker 1, 2 or 3.
TEST(PointDataLineTest, ReadsEveryForm) {
  struct Case {
    const char* line;
    PointDataLine::Kind kind;
    int marker;
    double x, y;
    const char* label;
  } cases[] = {
      {"1;2", PointDataLine::Point, 0, 1, 2, ""},
      {"  1,5 ; -2,25 ", PointDataLine::Point, 0, 1.5, -2.25, ""},
      {"1/4 2*3", PointDataLine::Point, 0, 0.25, 6, ""},
      {"3\t4", PointDataLine::Point, 0, 3, 4, ""},
      {"1;   7;A", PointDataLine::Point, 0, 1, 7, "A"},
      {"->1;2;A", PointDataLine::Point, 1, 1, 2, "A"},
      {"<- 1;2", PointDataLine::Point, 2, 1, 2, ""},
      {"<>1;2;hd(3,4) B", PointDataLine::Point, 3, 1, 2, "hd(3,4) B"},
      {"/", PointDataLine::PenUp, 0, 0, 0, ""},
      {"   ", PointDataLine::Nothing, 0, 0, 0, ""},
      {"12", PointDataLine::Nothing, 0, 0, 0, ""},
      {"1;LN(-1)", PointDataLine::Failed, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const PointDataLine d = ParsePointDataLine(c.line, false);
    EXPECT_EQ(d.kind, c.kind);
    // Only a Point result carries a marker, coordinates and a label, so other kinds are checked on
    // their kind alone.
    if (d.kind != PointDataLine::Point) continue;
    EXPECT_EQ(d.marker, c.marker);
    EXPECT_DOUBLE_EQ(d.x, c.x);
    EXPECT_DOUBLE_EQ(d.y, c.y);
    EXPECT_EQ(d.label, c.label);
  }
  // A line starting with this escaped prefix is a label font line, and the text after the prefix
  // is kept unparsed.
  const PointDataLine font = ParsePointDataLine("\xC2\xA7" "Arial;clRed;12;1;0;0;0;", false);
  EXPECT_EQ(font.kind, PointDataLine::LabelFont);
  EXPECT_EQ(font.fontText, "Arial;clRed;12;1;0;0;0;");
  // With polar on, "2;90" is radius 2 at 90 degrees: x = 2·cos 90° ≈ 0 and y = 2·sin 90° = 2.
  const PointDataLine polar = ParsePointDataLine("2;90", true);
  EXPECT_NEAR(polar.x, 0, 1e-12);
  EXPECT_NEAR(polar.y, 2, 1e-12);
}

// Example with no code: left = 100 + 5 = 105 and top = 100 − 8/2 = 96. With "g" the label sits to
// the left: 100 − 5 − 10 = 85.
TEST(PointDataLineTest, LabelCodesPlaceTheText) {
  // A 10 × 8 label of a point at (100, 100), offsets 5 and 3.
  struct Case {
    const char* label;
    const char* text;
    int left, top;
  } cases[] = {
      {"A", "A", 105, 96},          // no code: to the right, centred vertically
      {"d A", "A", 105, 96},
      {"g A", "A", 85, 96},
      {"h A", "A", 95, 92},
      {"b A", "A", 95, 95},
      {"hg A", "A", 85, 92},
      {"bd(2,-1) A", "A", 107, 94},
      {"bonjour", "bonjour", 105, 96}, // a word that begins like a code is text
      {"A hd", "A", 105, 92},           // the code after the text
      {"Sommet bg(-2,1)", "Sommet", 83, 96},
      {"grand d", "grand", 105, 96},
      {"A h B", "A h B", 105, 96},      // a code inside the text stays text
      {"hd", "", 105, 92},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The code is split off the text first, so placement depends only on the parsed code, never on
    // the text.
    const PointLabel l = SplitPointLabel(c.label);
    EXPECT_EQ(l.text, c.text);
    int left, top;
    PlacePointLabel(l, 100, 100, 10, 8, 5, 3, left, top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
  }
}

// Draws go into a 401 × 401 white image, with graduations off and files in a temporary work
// folder.
class PointListTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    CurveState.PenLiftOutside = false;
    CurveState.PickingEnabled = true;
    // Messages from the model are collected so that each test can check the exact texts it
    // expects.
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    frame.GrH.Graduation = 0;
    frame.GrV.Graduation = 0;
    frame.resize(401, 401);
    image.fill(Qt::white);
  }
  // The hook captures this fixture, so it is cleared before the fixture and its vector are
  // destroyed.
  void TearDown() override { ShowModelMessage = nullptr; }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    // Binary mode keeps the "\r\n" line ends exactly as written.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  QTemporaryDir dir;
  GCRepere frame{0, 401, 401};
  QImage image{401, 401, QImage::Format_RGB32};
  std::vector<std::string> messages;
};

TEST_F(PointListTest, DrawsTheFilePointsWithPenLiftsAndSkipsBadLines) {
  GCL c(4, 1);
  // Seven source lines: two points, a pen lift, a point, a failing formula, a blank line and a
  // final point.
  c.Libelle1 = write("f1crb4.txt", "1;1\r\n2;2\r\n/\r\n3;1\r\n1;LN(-1)\r\n\r\n4;0\r\n");
  Canvas canvas(&image);
  ASSERT_TRUE(c.draw(canvas, frame));
  ASSERT_EQ(c.Points.size(), 4u);
  // The point after "/" restarts the pen. The failing line does not, so (4, 0) still joins (3, 1).
  const std::uint8_t pens[] = {PenStart, PenJoin, PenStart, PenJoin};
  const double xs[] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.Points[i].pen, pens[i]) << i;
    EXPECT_DOUBLE_EQ(c.Points[i].x, xs[i]);
  }
  EXPECT_EQ(c.LineOfPoint, (std::vector<int>{0, 1, 3, 6}));
  std::vector<PointRecord> onDisk;
  // Drawing also writes the kept points to the curve's points file.
  ASSERT_TRUE(ReadPointsFile(c.FichierPoints, onDisk));
  EXPECT_EQ(onDisk.size(), 4u);
  // The join from (2, 2) to (3, 1) is lifted: nothing drawn halfway between.
  const int mx = frame.XToPixel(2.5, 1.5), my = frame.YToPixel(2.5, 1.5);
  EXPECT_EQ(image.pixel(mx, my), qRgb(255, 255, 255));
  const int jx = frame.XToPixel(1.5, 1.5), jy = frame.YToPixel(1.5, 1.5);
  EXPECT_NE(image.pixel(jx, jy), qRgb(255, 255, 255));
  // Its points are picked under its number.
  EXPECT_EQ(frame.codeAt(frame.XToPixel(3, 1), frame.YToPixel(3, 1)), 4);
  // The failing formula line is skipped without any message.
  EXPECT_TRUE(messages.empty());
}

TEST_F(PointListTest, FilesWithoutPointsAndMissingFilesAreRefused) {
  Canvas canvas(&image);
  GCL empty(1, 1);
  // Text and a pen lift alone give no point, so the file is refused.
  empty.Libelle1 = write("vide.txt", "bonjour\r\n/\r\n");
  EXPECT_FALSE(empty.draw(canvas, frame));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Impossible de tracer la courbe! Le fichier d\xC3\xA9sign\xC3\xA9 n'est pas un fichier de points");
  GCL missing(2, 1);
  missing.Libelle1 = "/nulle/part/absent.txt";
  EXPECT_FALSE(missing.draw(canvas, frame));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "/nulle/part/absent.txt : Fichier introuvable!");
  // A file moved away is found in the work folder under its name.
  write("ailleurs.txt", "0;0\r\n1;1\r\n");
  GCL moved(3, 1);
  // The folder does not exist, but a file of that name is in the work folder, and that file is
  // drawn.
  moved.Libelle1 = "/nulle/part/ailleurs.txt";
  EXPECT_TRUE(moved.draw(canvas, frame));
  EXPECT_EQ(moved.Points.size(), 2u);
}

} // namespace
