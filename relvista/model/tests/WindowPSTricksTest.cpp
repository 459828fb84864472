// A plot window as a LaTeX document: the lines in their order around the
// frame, the curves and the texts, checked against a hand-made document.
#include "WindowPSTricks.h"
#include "CurveState.h"
#include "GCComputedKinds.h"
#include "GCDessin.h"
#include "GCListTextes.h"
#include "GCRepere.h"

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST(WindowPSTricksTest, DocumentAroundFrameCurvesAndTexts) {
  QTemporaryDir dir;
  CurveState.WorkFolder = dir.path().toStdString();
  GCRepere frame(1, 512, 256);
  frame.resize(512, 256);
  GCDessin curves(1);
  GCListTextes texts;
  const std::vector<std::string> doc = WriteWindowPSTricks(frame, curves, texts, TextLinks{});
  // Hand-made: the document's fixed lines, the picture size 512 × 9 / 512 = 9 cm by 4.5 cm.
  const std::vector<std::string> head{
      "\\documentclass{article}",   "",
      "\\usepackage[dvips]{color}", "\\usepackage{pst-plot}",
      "\\input colordvi",           "",
      "\\begin{document}",          "\\begin{pspicture}(9cm,4.5cm)"};
  ASSERT_GE(doc.size(), head.size() + 6);
  EXPECT_EQ(std::vector<std::string>(doc.begin(), doc.begin() + static_cast<long>(head.size())),
            head);
  const std::vector<std::string> tail{"\\endpsclip", " ", "\\end{pspicture}", "",
                                      "\\end{document}"};
  EXPECT_EQ(std::vector<std::string>(doc.end() - static_cast<long>(tail.size()), doc.end()), tail);
  EXPECT_EQ(doc[head.size()], "\\newrgbcolor{coulFond}{1.000 1.000 1.000}");
  EXPECT_EQ(doc[head.size() + 1],
            "\\psframe[fillstyle=solid,fillcolor=coulFond,linestyle=none](0,0)(9.0000,4.5000)");
  const std::size_t grid = indexOf(doc, "%Grille horizontale"),
                    axes = indexOf(doc, "%Définition des axes");
  ASSERT_LT(grid, axes);
  ASSERT_LT(axes, doc.size());
  EXPECT_EQ(doc[grid + 2].rfind("\\newpsstyle{styleGrHp}{", 0), 0u);
  EXPECT_EQ(doc[grid + 3].rfind("\\newpsstyle{styleGrHs}{", 0), 0u);
  // The clip opens right after the world units and closes after the curves, before an empty line.
  const std::size_t clip =
      indexOf(doc, "\\psclip{\\psframe[linestyle=none](0,0)(10.0000,10.0000)}");
  ASSERT_LT(clip, doc.size());
  EXPECT_EQ(doc[clip - 1].rfind("\\psset{xunit=", 0), 0u);
  EXPECT_EQ(doc[clip + 1], "");
}

TEST(WindowPSTricksTest, CurvesSitInsideTheClipAndTextsAfterIt) {
  QTemporaryDir dir;
  CurveState.WorkFolder = dir.path().toStdString();
  GCRepere frame(1, 512, 512);
  frame.resize(512, 512);
  GCDessin curves(1);
  auto f = std::make_unique<GCY>('Y', 7, 1);
  f->setLabels("X", "");
  f->Debut = "-5";
  f->Fin = "5";
  f->Pas = "1";
  GCCourbe* c = curves.add(std::move(f));
  QImage image(512, 512, QImage::Format_RGB32);
  {
    Canvas canvas(&image);
    curves.drawAll(canvas, frame, false);
  }
  ASSERT_FALSE(c->Points.empty());
  GCListTextes texts;
  auto t = std::make_unique<GCTexte>();
  t->Modele = "A 50%";
  t->Monde = 1;
  t->XMonde = "1";
  t->YMonde = "2";
  texts.add(std::move(t));
  const std::vector<std::string> doc = WriteWindowPSTricks(frame, curves, texts, TextLinks{});
  const std::size_t clip = indexOf(doc, "\\endpsclip"),
                    colour = indexOf(doc, "\\newrgbcolor{crb7}{0.000 0.000 0.000}");
  ASSERT_LT(colour, clip);
  std::size_t piece = doc.size(), text = doc.size();
  for (std::size_t i = 0; i < doc.size(); ++i) {
    if (doc[i].rfind("\\pscustom{\\moveto(", 0) == 0 && piece == doc.size()) piece = i;
    if (doc[i].rfind("\\rput[l]{0}(6,7){", 0) == 0) text = i;
  }
  EXPECT_LT(piece, clip);
  ASSERT_LT(text, doc.size());
  EXPECT_GT(text, clip);
  EXPECT_NE(doc[text].find("A 50\\%"), std::string::npos) << doc[text];

  // The world units put the text where the window shows the point (1, 2): the
  // origin plus (6, 7) units lands on that pixel, in centimetres of the picture.
  std::size_t units = doc.size();
  for (std::size_t i = 0; i < clip; ++i)
    if (doc[i].rfind("\\psset{xunit=", 0) == 0 && doc[i].find("origin={0,0}") == std::string::npos)
      units = i;
  ASSERT_LT(units, doc.size());
  double ux = 0, uy = 0, ox = 0, oy = 0;
  ASSERT_EQ(std::sscanf(doc[units].c_str(), "\\psset{xunit=%lfcm,yunit=%lfcm,origin={%lf,%lf}}",
                        &ux, &uy, &ox, &oy),
            4)
      << doc[units];
  const double k = 9.0 / 512;
  EXPECT_NEAR((ox + 6) * ux, frame.XToPixel(1, 2) * k, 0.02);
  EXPECT_NEAR((oy + 7) * uy, (512 - frame.YToPixel(1, 2)) * k, 0.02);
  // The curves are in plain centimetres, inside a group of their own.
  const std::size_t group = indexOf(doc, "{\\psset{xunit=1cm,yunit=1cm,origin={0,0}}");
  EXPECT_LT(group, piece);
  EXPECT_EQ(doc[clip - 1], "}");
}

} // namespace
