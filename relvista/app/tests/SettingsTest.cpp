// "relvista.ini": every key written and read back, and files that are missing
// or malformed.
#include "GCRepere.h"
#include "IniFile.h"
#include "RelvistaSettings.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

// Gives every program key a non-default value and writes it into an IniFile built from an empty
// path. It then checks two things: the exact text stored under each section and key, and that a
// fresh RelvistaSettings reads back equal values.
TEST(Settings, ProgramKeysRoundTrip) {
  RelvistaSettings s;
  s.MenuFile = QStringLiteral("Menus\\perso.txt");
  // The table below expects 0x123456 to be written as "$00" followed by six upper-case hex digits.
  s.FormColour = 0x123456;
  s.WindowTitle = QStringLiteral("Mes courbes");
  // A named colour is stored by its name, "clYellow", rather than as a hex value.
  s.WindowColour = clYellow;
  s.WindowWidth = 640;
  s.WindowHeight = 300;
  // The six flags map in order to Avertissement, Standard, OpéSur1crb, TransfoGéom, TransfoSupp
  // and BarreEtat, and each is stored as "0" or "1".
  s.Bars = {false, false, true, true, true, false};
  IniFile ini(QString{});
  s.write(ini);
  // Section and key names carry accented letters, so the loop passes each through
  // QString::fromUtf8 before the lookup.
  const struct {
    const char *section, *key, *value;
  } keys[] = {
      {"Menus", "menu", "Menus\\perso.txt"},
      {"Couleurs", "CouleurFiche", "$00123456"},
      {"Barres d'outils", "Avertissement", "0"},
      {"Barres d'outils", "Standard", "0"},
      {"Barres d'outils", "OpéSur1crb", "1"},
      {"Barres d'outils", "TransfoGéom", "1"},
      {"Barres d'outils", "TransfoSupp", "1"},
      {"Barres d'outils", "BarreEtat", "0"},
      {"Fenetre", "Titre", "Mes courbes"},
      {"Fenetre", "Couleur", "clYellow"},
      {"Fenetre", "Largeur", "640"},
      {"Fenetre", "Hauteur", "300"},
  };
  // Streaming the key into the failure message names the key that differs.
  for (const auto& k : keys)
    EXPECT_EQ(ini.readString(QString::fromUtf8(k.section), QString::fromUtf8(k.key)), QString::fromUtf8(k.value))
        << k.key;
  // Sections come out in the order write first created them, not sorted.
  EXPECT_EQ(ini.sections(), (QStringList{"Menus", "Couleurs", "Barres d'outils", "Fenetre"}));
  RelvistaSettings back;
  back.read(ini);
  EXPECT_EQ(back.MenuFile, s.MenuFile);
  EXPECT_EQ(back.FormColour, s.FormColour);
  EXPECT_EQ(back.WindowTitle, s.WindowTitle);
  EXPECT_EQ(back.WindowColour, s.WindowColour);
  EXPECT_EQ(back.WindowWidth, 640);
  EXPECT_EQ(back.WindowHeight, 300);
  EXPECT_EQ(back.Bars, s.Bars);
}

TEST(Settings, FrameKeysRoundTrip) {
  GCRepere f(1, 508, 508);
  f.Polaire = 1;
  // The eye's height and distance are set as text, but the read-back below compares the parsed
  // doubles HauteurOeil and DistanceOeil.
  f.HauteurOeilTexte = "2.5";
  f.DistanceOeilTexte = "8";
  f.Horizon = 300;
  f.GrH.Axe.Couleur = clRed;
  f.GrH.Axe.Epaisseur = 2;
  f.GrH.Axe.Style = 3;
  f.GrV.Axe.Visible = 0;
  f.GrH.Lateral = 1;
  f.GrH.Decalage = 12;
  f.GrH.VecteurUnitaire = 0;
  f.GrH.Visible = 0;
  f.GrV.Couleur = 0xA0B0C0;
  f.GrV.Epaisseur = 3;
  f.GrV.Style = 2;
  // setBounds must accept the pair for a logarithmic scale; both bounds are positive here, and
  // "0.1" is written as Xinf.
  f.GrH.Echelle = ScaleLog;
  ASSERT_TRUE(f.GrH.setBounds("0.1", "1000"));
  f.GrH.Debut = "0.1";
  // Steps stay expressions: "PI/4" is written and read back as the same text, not as its value.
  f.GrV.Pas1 = "PI/4";
  f.GrV.Pas2 = "PI/8";
  f.GrV.Graduation = 0;
  f.GrV.FonteGrad.Name = QStringLiteral("Courier New");
  f.GrV.FonteGrad.Size = 11;
  f.GrV.FonteGrad.Bold = true;
  IniFile ini(QString{});
  f.saveSettings(ini);
  // Keys never set here, such as Ortho and the vertical grid's Type, are still written with their
  // current values, "0" and "arith".
  const struct {
    const char *section, *key, *value;
  } keys[] = {
      {"Repère", "Polair", "1"},
      {"Repère", "Ortho", "0"},
      {"Repère", "Distance_oeil", "8"},
      {"Repère", "Hauteur_oeil", "2.5"},
      {"Repère", "Horizon", "300"},
      {"Axe Horizontal", "Couleur", "clRed"},
      {"Axe Horizontal", "Epaisseur", "2"},
      {"Axe Horizontal", "Style", "3"},
      {"Axe Vertical", "Visible", "0"},
      {"Gr. Horizontale", "Latéral", "1"},
      {"Gr. Horizontale", "Décalage", "12"},
      {"Gr. Horizontale", "Vecteur unitaire", "0"},
      {"Gr. Horizontale", "Visible", "0"},
      {"Gr. Horizontale", "Type", "log"},
      {"Gr. Horizontale", "Xinf", "0.1"},
      {"Gr. Horizontale", "Xsup", "1000"},
      {"Gr. Horizontale", "Début", "0.1"},
      {"Gr. Verticale", "Couleur", "$00A0B0C0"},
      {"Gr. Verticale", "Epaisseur", "3"},
      {"Gr. Verticale", "Style", "2"},
      {"Gr. Verticale", "Type", "arith"},
      {"Gr. Verticale", "Pas 1er", "PI/4"},
      {"Gr. Verticale", "Pas 2nd", "PI/8"},
      {"Gr. Verticale", "Graduation", "0"},
      {"Gr. Verticale", "Fonte", "Courier New;clBlack;11;1;0;0;0;"},
  };
  // The expected font value is the name, the colour by name, the size 11, then the bold flag 1 and
  // three more fields of 0.
  for (const auto& k : keys)
    EXPECT_EQ(ini.readString(QString::fromUtf8(k.section), QString::fromUtf8(k.key)), QString::fromUtf8(k.value))
        << k.section << " " << k.key;
  // Again the sections follow the order of writing, ending with the two grids.
  EXPECT_EQ(ini.sections(),
            (QStringList{"Repère", "Axe Horizontal", "Axe Vertical", "Gr. Horizontale", "Gr. Verticale"}));

  // loadDefaults applies the saved keys to another frame. Only the parsed results are compared, so
  // "2.5" must come back as 2.5.
  GCRepere g(2, 508, 508);
  g.loadDefaults(ini);
  EXPECT_EQ(g.Polaire, 1);
  EXPECT_DOUBLE_EQ(g.HauteurOeil, 2.5);
  EXPECT_DOUBLE_EQ(g.DistanceOeil, 8);
  EXPECT_EQ(g.Horizon, 300);
  EXPECT_EQ(g.GrH.Axe.Couleur, clRed);
  EXPECT_EQ(g.GrH.Axe.Style, 3);
  EXPECT_EQ(g.GrV.Axe.Visible, 0);
  EXPECT_EQ(g.GrH.Lateral, 1);
  EXPECT_EQ(g.GrH.Decalage, 12);
  EXPECT_EQ(g.GrH.Echelle, ScaleLog);
  EXPECT_DOUBLE_EQ(g.GrH.Xinf, 0.1);
  // The colour is compared as an unsigned value, 0xA0B0C0u.
  EXPECT_EQ(g.GrV.Couleur, 0xA0B0C0u);
  EXPECT_EQ(g.GrV.Pas1, "PI/4");
  EXPECT_EQ(g.GrV.Graduation, 0);
  EXPECT_EQ(g.GrV.FonteGrad.Name, QStringLiteral("Courier New"));
  EXPECT_TRUE(g.GrV.FonteGrad.Bold);
  EXPECT_EQ(g.GrV.FonteGrad.Size, 11);
}

// The path names a file that was never created, so read must leave every field at its default.
TEST(Settings, MissingFileGivesTheDefaults) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("relvista.ini"));
  RelvistaSettings s;
  s.read(ini);
  EXPECT_EQ(s.MenuFile, QStringLiteral("Menus\\defaut.txt"));
  EXPECT_EQ(s.FormColour, 0xA0C9F1u);
  EXPECT_EQ(s.WindowTitle, QStringLiteral("Fenêtre 1"));
  EXPECT_EQ(s.WindowColour, clWhite);
  EXPECT_EQ(s.WindowWidth, 508);
  EXPECT_EQ(s.WindowHeight, 508);
  EXPECT_EQ(s.Bars, ToolBarVisibility{});
  // menuPath joins the program folder with MenuFile and turns the backslash into a slash:
  // "/opt/relvista" with "Menus\\defaut.txt" gives "/opt/relvista/Menus/defaut.txt".
  EXPECT_EQ(s.menuPath("/opt/relvista"), QStringLiteral("/opt/relvista/Menus/defaut.txt"));
}

// Every value below is unparsable or out of range. Each one must fall back or be limited, and
// drawing the frame afterwards must still return.
TEST(Settings, MalformedValuesNeverBreakAnything) {
  IniFile ini(QString{});
  // parse must also cope with a line that comes before any section.
  ini.parse(QStringLiteral("garbage without section\n[Fenetre]\nLargeur=abc\nHauteur=99999\nCouleur=zz\n"
                           "[Couleurs]\nCouleurFiche=$GG\n[Barres d'outils]\nStandard=oui\n"
                           "[Gr. Horizontale]\nXinf=1/0\nXsup=abc\nType=Q\nFonte=;;999999;x\nPas 1er=1E-300\n"
                           "Début=-1E308\nDécalage=-5\n[Repère]\nHauteur_oeil=-1\nHorizon=zz\n"));
  RelvistaSettings s;
  s.read(ini);
  // "abc" is not a number, so the width keeps its default of 508.
  EXPECT_EQ(s.WindowWidth, 508);
  // 99999 is limited to 4096 rather than rejected.
  EXPECT_EQ(s.WindowHeight, 4096);
  // "zz" and "$GG" are not colours, so both colours keep their defaults.
  EXPECT_EQ(s.WindowColour, clWhite);
  EXPECT_EQ(s.FormColour, 0xA0C9F1u);
  // "oui" is not "1", so the flag reads as false.
  EXPECT_FALSE(s.Bars.standard); // booleans hold only for "1"
  GCRepere f(1, 508, 508);
  f.loadDefaults(ini);
  // Xinf "1/0" and Xsup "abc" are refused, so the frame keeps the -5 to 5 range it was built with.
  EXPECT_DOUBLE_EQ(f.GrH.Xinf, -5); // the range in force stays
  EXPECT_DOUBLE_EQ(f.GrH.Xsup, 5);
  // The unknown Type "Q" gives the arithmetic scale.
  EXPECT_EQ(f.GrH.Echelle, ScaleArith);
  // In the font value ";;999999;x" the size 999999 is not accepted, so the size stays 8.
  EXPECT_EQ(f.GrH.FonteGrad.Size, 8);
  // A negative Décalage of -5 ends up as 0.
  EXPECT_EQ(f.GrH.Decalage, 0);
  // A negative eye height of -1 leaves the default of 5.
  EXPECT_DOUBLE_EQ(f.HauteurOeil, 5);
  // A first step of 1E-300 would give an enormous count of ticks, so ticks(true) returns an empty
  // list instead.
  EXPECT_TRUE(f.ticks(true).empty()); // too many graduations: none rather than a hang
  QImage img(508, 508, QImage::Format_RGB32);
  Canvas c(&img);
  // Nothing is checked after draw: the frame, with all these values loaded, only has to be drawn
  // and return.
  f.draw(c);
}
