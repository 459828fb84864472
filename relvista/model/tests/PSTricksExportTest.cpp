// Curves written as PSTricks drawing commands: pieces broken where the pen
// lifts, arrows, markers and point labels, in centimetres of the picture.
#include "CurveState.h"
#include "GCL.h"
#include "GCRepere.h"
#include "PSTricksExport.h"

#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Counts the lines that begin with the prefix; rfind with a start position of 0 can match only at
// the front of the string.
int count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

TEST(PSTricksExportTest, PointListPiecesMarkersAndLabels) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CurveState.WorkFolder = dir.path().toStdString();
  GCRepere frame(0, 512, 512);
  frame.resize(512, 512);
  const std::string data = dir.filePath("pts.txt").toStdString();
  // Each point line is "x;y". The optional third field carries a label position and text, and the
  // test expects "hg" to come out as ul. The lone "/" line lifts the pen, so the four points fall
  // into two pieces of two.
  std::ofstream(data, std::ios::binary) << "0;0\r\n1;1;hg P\r\n/\r\n2;0\r\n3;1\r\n";
  GCL list(3, 1);
  list.Libelle1 = data;
  list.Point.Epaisseur = 3;
  QImage image(512, 512, QImage::Format_RGB32);
  Canvas c(&image);
  // The export is called only after the list has drawn successfully on the 512 by 512 frame.
  ASSERT_TRUE(list.draw(c, frame));
  std::vector<std::string> out;
  ExportCurvePSTricks(list, frame, out);
  ASSERT_EQ(count(out, "\\pscustom{"), 2); // the pen lifts once
  std::string first;
  for (const auto& l : out)
    if (l.rfind("\\pscustom{", 0) == 0) {
      first = l;
      break;
    }
  const int px = frame.XToPixel(1, 1), py = frame.YToPixel(1, 1);
  char expected[64];
  // The picture is 9 cm across 512 pixels, and y is flipped because pixel rows grow downward. For
  // example, pixel 256 gives 256 * 9 / 512 = 4.5000. The closing brace after the lineto shows that
  // the first piece ends on point (1,1).
  std::snprintf(expected, sizeof expected, ")\\lineto(%.4f,%.4f)}", px * 9.0 / 512, (512 - py) * 9.0 / 512);
  EXPECT_NE(first.find("\\moveto("), std::string::npos);
  EXPECT_NE(first.find(expected), std::string::npos) << first;
  // There is one marker per point, and the "/" line adds none.
  EXPECT_EQ(count(out, "\\psdots*[style=stylept]("), 4);
  ASSERT_EQ(count(out, "\\uput["), 1);
  // The single label comes last, with the position and the text it was given.
  EXPECT_EQ(out.back().substr(0, 10), "\\uput[ul](");
  EXPECT_EQ(out.back().substr(out.back().size() - 3), "{P}");
}

} // namespace
