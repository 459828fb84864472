// A transformed plate draws the points its transform wrote: filled in its
// colour, measured with the transformed plates' rule.
#include "CurveState.h"
#include "GCCourbe.h"
#include "GCRepere.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

TEST(TransformedPlateTest, DrawsAndMeasuresItsPointsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CurveState.WorkFolder = dir.path().toStdString();
  GCRepere frame(0, 401, 401);
  frame.resize(401, 401);
  QImage image(401, 401, QImage::Format_RGB32);
  image.fill(Qt::white);
  GCtrA plate('K', 7, 1);
  plate.Fermeture = 1;
  plate.Couleur = 0x0000FF; // red
  {
    PointsFileWriter f;
    ASSERT_TRUE(f.open(plate.FichierPoints));
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {2.0, 1.0}, {2.0, 0.0}})
      f.write(PointRecord{0, x, y, PenJoin});
    ASSERT_TRUE(f.close());
  }
  Canvas c(&image);
  ASSERT_TRUE(plate.draw(c, frame));
  EXPECT_DOUBLE_EQ(plate.Mesure, 2);
  EXPECT_EQ(image.pixel(frame.XToPixel(1, 0.5), frame.YToPixel(1, 0.5)), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(frame.XToPixel(3, 0.5), frame.YToPixel(3, 0.5)), qRgb(255, 255, 255));
  std::vector<std::string> d;
  plate.describe(d);
  EXPECT_EQ(d.back(), "Mesure= 2");
}

// Moved to another window, a transformed plate still reads the points of the
// operation it fills, and leaves that operation's file where it is.
TEST(TransformedPlateTest, MovingItKeepsItsMothersPointsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CurveState.WorkFolder = dir.path().toStdString();
  GCCourbe turned('Q', 3, 1);
  {
    PointsFileWriter f;
    ASSERT_TRUE(f.open(turned.FichierPoints));
    f.write(PointRecord{0, 0, 0, PenStart});
    f.write(PointRecord{0, 1, 1, PenJoin});
    f.write(PointRecord{0, 2, 0, PenJoin});
    ASSERT_TRUE(f.close());
  }
  GCtrA plate('K', 4, 1);
  plate.FichierPoints = turned.FichierPoints;
  plate.setWindow(2);
  EXPECT_EQ(plate.FichierPoints, turned.FichierPoints);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(turned.FichierPoints)));
  // A curve's own file still moves with it.
  turned.setWindow(2);
  EXPECT_EQ(turned.FichierPoints, PointsFilePath(2, 3));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(turned.FichierPoints)));
}
