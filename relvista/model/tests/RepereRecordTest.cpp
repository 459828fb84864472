// The frame record of window files: written, read back, and refused when damaged.
#include "GCRepere.h"

#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Every field set here differs from what a fresh frame holds. A round trip that dropped or swapped
// any of them would then show as a mismatch. The bounds are set before Debut, and resize comes
// after all the settings.
GCRepere customFrame() {
  GCRepere f(1, 508, 508);
  f.GrH.Echelle = ScaleProj;
  f.GrV.Echelle = ScaleProj;
  f.setEye("2.5", "8");
  f.Horizon = 250;
  f.GrH.setBounds("-2*PI", "2*PI");
  f.GrH.Debut = "-2*PI";
  f.GrH.Pas1 = "PI/2";
  f.GrH.Pas2 = "PI/4";
  f.GrH.Format = 5;
  f.GrH.Unite = " rad";
  f.GrH.Axe.Couleur = clRed;
  f.GrH.Axe.Epaisseur = 2;
  f.GrH.Visible = 0;
  f.GrV.Couleur = 0x123456;
  f.GrV.Style = 2;
  f.GrV.Lateral = 1;
  f.GrV.Decalage = 15;
  f.GrV.FonteGrad.Name = QStringLiteral("Courier New");
  f.GrV.FonteGrad.Italic = true;
  f.GrV.Nom.Modele = "$v_{0}$";
  f.GrV.Nom.DecalH = 4;
  f.GrV.Nom.DecalV = -2;
  f.GrV.Nom.Attribut.Conditions = {"&a>0", "&b<=1"};
  f.GrV.Nom.Attribut.TexteFaux = "v";
  f.GrV.Nom.Attribut.FonteFaux.Bold = true;
  f.Polaire = 1;
  f.GrH.VecteurUnitaire = 0;
  f.resize(508, 508);
  return f;
}

} // namespace

TEST(RepereRecord, WrittenAsTheLinesOfTheWindowFile) {
  // A fresh frame with its defaults. Its six lines are the reference layout that the older-file
  // test and the damaged-record test start from.
  GCRepere f(1, 508, 508);
  std::array<double, 10> params{};
  // The ten parameters fill fields 7 to 16 of the "$" head line, after six fields taken from the
  // frame. So params[0]=0.5 lands in field 7 and params[9]=-3 in field 16.
  params[0] = 0.5;
  params[9] = -3;
  const auto lines = f.writeRecord(params);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "$8;8;500;500;0;0;0.5;0;0;0;0;0;0;0;0;-3;");
  EXPECT_EQ(lines[1], "arith;-5;5;-5;1;0;v;clGray;1;0;v;clAqua;1;0;f;v;Arial;clBlack;8;0;0;0;0;;");
  EXPECT_EQ(lines[2], "Times New Roman;clBlack;10;0;1;0;0;x;0;3;0;0;");
  EXPECT_EQ(lines[5], "f;f;v;v;v;");
}

TEST(RepereRecord, RoundTripKeepsEverySetting) {
  const GCRepere f = customFrame();
  std::array<double, 10> params{1, 2, 3, 4, 5, 6, 7, 8, 9, 0.125};
  const auto lines = f.writeRecord(params);
  // The target has another window number and its own defaults, so each checked field can only have
  // come from the record.
  GCRepere g(2, 508, 508);
  std::array<double, 10> back{};
  std::size_t pos = 0;
  std::string error;
  ASSERT_TRUE(g.readRecord(lines, pos, back, error)) << error;
  EXPECT_EQ(pos, lines.size());
  EXPECT_EQ(back, params);
  // Writing g again with the same parameters must give the same lines. This covers every written
  // field, not just the ones sampled below.
  EXPECT_EQ(g.writeRecord(params), lines);
  EXPECT_EQ(g.GrH.Echelle, ScaleProj);
  EXPECT_DOUBLE_EQ(g.HauteurOeil, 2.5);
  EXPECT_EQ(g.Horizon, 250);
  // Xsup is the evaluated bound "2*PI", so it is compared to 2π within 1e-12 rather than exactly.
  EXPECT_NEAR(g.GrH.Xsup, 2 * M_PI, 1e-12);
  EXPECT_EQ(g.GrH.Unite, " rad");
  EXPECT_EQ(g.GrV.Decalage, 15);
  EXPECT_TRUE(g.GrV.FonteGrad.Italic);
  EXPECT_EQ(g.GrV.Nom.Attribut.Conditions, (std::vector<std::string>{"&a>0", "&b<=1"}));
  EXPECT_EQ(g.GrV.Nom.Attribut.TexteFaux, "v");
  EXPECT_TRUE(g.GrV.Nom.Attribut.FonteFaux.Bold);
  EXPECT_EQ(g.Polaire, 1);
  EXPECT_EQ(g.GrH.VecteurUnitaire, 0);
}

// Reading is all or nothing. Each damaged variant fails with one message, leaves pos at 0 and
// leaves g at its defaults (arithmetic scale, Xsup 5).
TEST(RepereRecord, DamagedRecordsAreRefusedAndChangeNothing) {
  const GCRepere f = customFrame();
  const auto good = f.writeRecord({});
  std::vector<std::vector<std::string>> bad;
  // Every proper prefix, from no lines up to all but the last one.
  for (std::size_t n = 0; n < good.size(); ++n) bad.emplace_back(good.begin(), good.begin() + n); // truncated
  auto edited = good;
  // The head line loses its leading "$" marker.
  edited[0][0] = '#';
  bad.push_back(edited);
  edited = good;
  // An axis line whose third field, "abc", is no number.
  edited[1] = "proj;1;abc;0;1;0;v;clRed;2;0;f;f;v;Arial;clBlack;8;0;0;0;0;;";
  bad.push_back(edited);
  edited = good;
  // A colour name that the reader cannot match.
  edited[1].replace(edited[1].find("clRed"), 5, "clNowhere");
  bad.push_back(edited);
  edited = good;
  // A head line cut to six fields, whose sixth field, 99999999999, is past the range of a 32-bit
  // int.
  edited[0] = "$8;8;500;500;0;99999999999;";
  bad.push_back(edited);
  for (const auto& lines : bad) {
    GCRepere g(2, 508, 508);
    std::array<double, 10> params{};
    std::size_t pos = 0;
    std::string error;
    EXPECT_FALSE(g.readRecord(lines, pos, params, error));
    EXPECT_EQ(error, "File is corrupt.");
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(g.GrH.Echelle, ScaleArith);
    EXPECT_DOUBLE_EQ(g.GrH.Xsup, 5);
  }
}

TEST(RepereRecord, OlderFilesHaveNoNameLines) {
  GCRepere f(1, 508, 508);
  auto lines = f.writeRecord({});
  // Older files lack the two axis name lines, at indexes 4 and 2. The higher index is erased first
  // so the lower one still points at the right line.
  lines.erase(lines.begin() + 4);
  lines.erase(lines.begin() + 2);
  GCRepere g(2, 508, 508);
  std::array<double, 10> params{};
  std::size_t pos = 0;
  std::string error;
  // The false last argument reads the record without name lines, so the name model keeps its
  // default "x".
  ASSERT_TRUE(g.readRecord(lines, pos, params, error, false)) << error;
  EXPECT_EQ(pos, lines.size());
  EXPECT_EQ(g.GrH.Nom.Modele, "x");
}
