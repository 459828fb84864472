#include "HKStreamCol.h"
#include "PlotDocument.h"
#include "Traceurfx.h"
#include "VTraceurfx.h"
#include "VuvFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdU16String()); }

TFonction* addFunction(TTraceurfx& plot, const std::string& formula, TIntervalle domain, double a, double b,
                       ::Pen pen) {
  auto f = std::make_unique<TFonction>();
  f->SetFormula(formula);
  f->Domain = domain;
  f->A = a;
  f->B = b;
  f->Pen = pen;
  return plot.Graphes().AddFonction(std::move(f));
}

// A plot with two functions, a line whose text is not the rebuilt one, a
// hidden object, a view of its own and a commentary.
void fill(TTraceurfx& plot) {
  plot.resize(500, 400);
  addFunction(plot, "x^3-x^2-5x+3", IR, 0, 5, {255, 2, PenStyle::Solid});
  TFonction* ln = addFunction(plot, "ln(x)", a_b, 0.5, 7.25, {16711680, 1, PenStyle::DashDot});
  ln->Visible = false;
  auto d = std::make_unique<TDroite>();
  d->AutoEquation = false;
  d->SetA(-1);
  d->SetB(1);
  d->SetC(-1);
  d->Equation = "y=x+1";
  d->AutoEquation = true;
  d->Pen = {32768, 3, PenStyle::Dot};
  plot.Graphes().AddDroite(std::move(d));
  plot.SetAutoGrad(false);
  plot.SetXmin(20);
  plot.SetXmax(40);
  plot.SetYmin(-3);
  plot.SetYmax(12.5);
  plot.SetPasGraduX(2.5);
  plot.SetPasGraduY(0.5);
  plot.SetShowGrille(true);
  plot.SetShowGradSec(false);
  plot.SetCouleurFond(16777215);
  plot.SetAxesColor(255);
  plot.Commentaire = {QString::fromUtf8("دراسة الدالة f"), QStringLiteral("f(x) = \\frac{1}{x}"), QString()};
  plot.CommentRightAligned = false;
}

} // namespace

TEST(PlotDocument, RoundTripKeepsObjectsViewAndCommentary) {
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.cbl");
  TTraceurfx saved;
  fill(saved);
  ASSERT_TRUE(saved.SaveToFile(path));

  TTraceurfx loaded; // its view lies wholly apart from the saved one
  loaded.resize(500, 400);
  int loadedEvents = 0;
  loaded.OnLoaded = [&](TTraceurfx*) { ++loadedEvents; };
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_EQ(loaded.Commentaire, saved.Commentaire);
  EXPECT_FALSE(loaded.CommentRightAligned);
  EXPECT_EQ(loaded.Bounds(), saved.Bounds()) << "the saved view is restored exactly";
  EXPECT_FALSE(loaded.AutoGrad());
  EXPECT_EQ(loaded.PasGraduX(), 2.5);
  EXPECT_EQ(loaded.PasGraduY(), 0.5);
  EXPECT_TRUE(loaded.ShowGrille());
  EXPECT_FALSE(loaded.ShowGradSec());
  EXPECT_EQ(loaded.CouleurFond(), 16777215u);
  EXPECT_EQ(loaded.AxesColor(), 255u);

  ASSERT_EQ(loaded.Graphes().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TGraphe* a = saved.Graphes().Graph(i);
    const TGraphe* b = loaded.Graphes().Graph(i);
    EXPECT_EQ(b->Kind, a->Kind);
    EXPECT_EQ(b->Visible, a->Visible);
    EXPECT_EQ(b->Pen, a->Pen);
    EXPECT_EQ(ParamsText(*b), ParamsText(*a));
  }
  const auto* ln = static_cast<const TFonction*>(loaded.Graphes().Graph(1));
  EXPECT_EQ(ln->Domain, a_b);
  EXPECT_EQ(ln->A, 0.5);
  EXPECT_EQ(ln->B, 7.25);
  const auto* line = static_cast<const TDroite*>(loaded.Graphes().Graph(2));
  EXPECT_EQ(line->Equation, "y=x+1") << "the text is kept, not rebuilt";
  EXPECT_EQ(line->A(), -1);
  EXPECT_TRUE(line->AutoEquation);
}

TEST(PlotDocument, WritesEveryKeyInItsOrder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("order.cbl");
  TTraceurfx plot;
  plot.resize(500, 400);
  addFunction(plot, "x^3-x^2-5x+3", IR, 0, 5, {255, 2, PenStyle::Solid});
  auto d = std::make_unique<TDroite>();
  plot.Graphes().AddDroite(std::move(d));
  plot.Commentaire = {QStringLiteral("a")};
  ASSERT_TRUE(plot.SaveToFile(path));

  TVuvFile f;
  ASSERT_TRUE(f.LoadFile(fsPath(path)));
  std::vector<std::string> keys;
  for (size_t i = 0; i + 2 < f.OptionLines.size(); i += 3) {
    keys.push_back(f.OptionLines[i]);
    EXPECT_EQ(f.OptionLines[i + 2], "//");
  }
  const std::vector<std::string> expected{
      "_B_aligne_Cmtr", "_S_Prog", "_B_Axes_Show", "_D_Axes_Xmin", "_D_Axes_Xmax", "_D_Axes_Ymin",
      "_D_Axes_Ymax", "_B_Axes_AutoGrad", "_B_Axes_SmalGrad", "_D_Axes_PasGraduX", "_D_Axes_PasGraduY",
      "_B_Axes_ShowGrille", "_I_Coleurs_Fond", "_I_Coleurs_Axes", "_I_Graphes_Count", "_B_Grph0_visible",
      "_I_Grph0_PenC", "_I_Grph0_PenW", "_I_Grph0_PenS", "_S_Grph0_Type", "_S_Grph0_Frml", "_I_Grph0_interv",
      "_D_Grph0_min", "_D_Grph0_max", "_S_Grph0_Nom", "_B_Grph1_visible", "_I_Grph1_PenC", "_I_Grph1_PenW",
      "_I_Grph1_PenS", "_S_Grph1_Type", "_S_Grph1_Eq", "_D_Grph1_a", "_D_Grph1_b", "_D_Grph1_c", "_S_Grph1_Nom"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(f.GetText("Grph0_Nom", ""), "f");
  EXPECT_EQ(f.GetText("Grph1_Nom", ""), "D");
  EXPECT_EQ(f.GetText("Grph0_Frml", ""), "x^3-x^2-5x+3");
  EXPECT_EQ(f.GetInt("Grph0_PenC", 0), 255);
  EXPECT_EQ(f.GetText("Grph1_Type", ""), "drt");
  EXPECT_EQ(f.CommentLines, std::vector<std::u16string>{u"a"});
}

TEST(PlotDocument, MissingKeysTakeTheirDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath("sparse.cbl");
  TVuvFile f;
  f.PutText("Prog", "Courbalis");
  f.PutInt("Graphes_Count", 3);
  f.PutText("Grph1_Type", "xyz"); // neither fnc nor drt: read as a line
  f.PutText("Grph2_Frml", "");    // a blank formula
  ASSERT_TRUE(f.SaveFile(fsPath(path)));

  TTraceurfx plot;
  plot.resize(500, 400);
  plot.SetShowAxes(false);
  plot.SetShowGrille(true);
  plot.CommentRightAligned = false;
  ASSERT_TRUE(plot.LoadFromFile(path));
  EXPECT_TRUE(plot.CommentRightAligned);
  EXPECT_TRUE(plot.ShowAxes());
  EXPECT_FALSE(plot.ShowGrille());
  EXPECT_EQ(plot.Bounds(), (TBounds{-10, 15, -10, 10}));
  EXPECT_TRUE(plot.AutoGrad());
  EXPECT_EQ(plot.CouleurFond(), 16777215u);
  EXPECT_EQ(plot.AxesColor(), 0u);
  ASSERT_EQ(plot.Graphes().Count(), 3);
  const auto* f0 = static_cast<const TFonction*>(plot.Graphes().Graph(0));
  EXPECT_EQ(f0->Kind, GraphKindFonction);
  EXPECT_EQ(f0->Formula(), "0");
  EXPECT_EQ(f0->A, -5);
  EXPECT_EQ(f0->B, 5);
  EXPECT_EQ(f0->Pen, (::Pen{0, 1, PenStyle::Solid}));
  EXPECT_TRUE(f0->Visible);
  const auto* d1 = static_cast<const TDroite*>(plot.Graphes().Graph(1));
  ASSERT_EQ(d1->Kind, GraphKindDroite);
  EXPECT_EQ(d1->A(), 1);
  EXPECT_EQ(d1->B(), -1);
  EXPECT_EQ(d1->C(), 0);
  EXPECT_EQ(d1->Equation, d1->BuildEquation());
  EXPECT_EQ(static_cast<const TFonction*>(plot.Graphes().Graph(2))->Formula(), " ");
}

TEST(PlotDocument, RefusesWhatIsNotAPlotterDocument) {
  QTemporaryDir dir;
  TTraceurfx plot;
  plot.resize(500, 400);
  addFunction(plot, "x", IR, 0, 1, {});
  plot.SetXmin(-3);
  plot.Commentaire = {QStringLiteral("keep?")};
  const TBounds before = plot.Bounds();

  TVuvFile other;
  other.PutText("Prog", "courbalis"); // the signature is case-sensitive
  ASSERT_TRUE(other.SaveFile(fsPath(dir.filePath("other.cbl"))));
  THKStreams junk;
  junk.Compressed = false;
  junk.SaveToFile(fsPath(dir.filePath("empty.cbl")));
  {
    QFile f(dir.filePath("text.cbl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("& not a document at all");
  }
  QDir(dir.path()).mkdir("folder.cbl");
  int loadedEvents = 0;
  plot.OnLoaded = [&](TTraceurfx*) { ++loadedEvents; };
  const struct {
    const char* name;
    const char* message; // followed by " :\n" and the path, but for a missing file
  } cases[] = {
      {"other.cbl", "Ce fichier n'est pas un document Courbalis"},
      {"empty.cbl", "Ce fichier n'est pas un document Courbalis"},
      {"text.cbl", "Ce fichier n'est pas un document Courbalis"},
      {"folder.cbl", "Ce n'est pas un document Courbalis mais un dossier"},
      {"missing.cbl", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    EXPECT_FALSE(plot.LoadFromFile(path));
    QString message;
    EXPECT_FALSE(plot.LoadFromFile(path, message));
    EXPECT_EQ(message, c.message ? QString::fromUtf8(c.message) + QStringLiteral(" :\n") + QDir::toNativeSeparators(path)
                                 : QStringLiteral("Fichier introuvable !"));
    // Nothing of the plot changed, not even the commentary.
    EXPECT_EQ(plot.Bounds(), before);
    EXPECT_EQ(plot.Graphes().Count(), 1);
    EXPECT_EQ(plot.Commentaire, QStringList{QStringLiteral("keep?")});
    EXPECT_EQ(loadedEvents, 0);
  }
  EXPECT_FALSE(plot.SaveToFile(dir.filePath("no/such/folder.cbl")));
}

TEST(PlotDocument, AHugeObjectCountReadsNoMoreThanTheFileHolds) {
  QTemporaryDir dir;
  TVuvFile f;
  f.PutText("Prog", "Courbalis");
  f.PutInt("Graphes_Count", 2147483647);
  f.PutText("Grph0_Frml", "x");
  ASSERT_TRUE(f.SaveFile(fsPath(dir.filePath("huge.cbl"))));
  TTraceurfx plot;
  EXPECT_TRUE(plot.LoadFromFile(dir.filePath("huge.cbl")));
  EXPECT_LE(plot.Graphes().Count(), 3);
}

// ---- Names of the objects (key "Grph" i "_Nom").

namespace {

TDroite* addLine(TTraceurfx& plot, double a, double b, double c, const std::string& equation) {
  auto d = std::make_unique<TDroite>();
  d->AutoEquation = false;
  d->SetA(a);
  d->SetB(b);
  d->SetC(c);
  d->Equation = equation;
  d->AutoEquation = true;
  return plot.Graphes().AddDroite(std::move(d));
}

std::vector<std::string> names(const TGraphes& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Graph(i)->Name);
  return out;
}

} // namespace

TEST(PlotDocument, NamesOfEveryKindSurviveSavingAndOpening) {
  QTemporaryDir dir;
  const QString path = dir.filePath("noms.cbl");
  TTraceurfx saved;
  saved.resize(500, 400);
  // Every name the editors offer, and a few a user may type.
  const std::vector<std::string> functionNames{"f", "g", "h", "p", "q", "m", "f_1", "C_f", "f'", "\xC3\xA9"};
  const std::vector<std::string> lineNames{"D", "\\Delta", "L", "K", "H", "P", "\\Delta_1", "T'"};
  std::vector<std::string> expected;
  for (size_t i = 0; i < functionNames.size(); ++i) {
    addFunction(saved, "x+" + std::to_string(i), IR, 0, 1, {})->Name = functionNames[i];
    expected.push_back(functionNames[i]);
    if (i < lineNames.size()) {
      addLine(saved, 1, -1, static_cast<double>(i), "y=x+" + std::to_string(i))->Name = lineNames[i];
      expected.push_back(lineNames[i]);
    }
  }
  ASSERT_TRUE(saved.SaveToFile(path));

  TVuvFile f;
  ASSERT_TRUE(f.LoadFile(fsPath(path)));
  EXPECT_EQ(f.GetText("Grph1_Nom", ""), "D");
  EXPECT_EQ(f.GetText("Grph2_Nom", ""), "g");
  EXPECT_EQ(f.GetText("Grph3_Nom", ""), "\\Delta");
  EXPECT_EQ(f.GetText("Grph17_Nom", ""), "\xE9") << "written in Windows-1252 as the other texts";

  TTraceurfx loaded;
  loaded.resize(500, 400);
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(names(loaded.Graphes()), expected);
  // What the tree, the formula panel and the printouts show.
  EXPECT_EQ(Caption(*loaded.Graphes().Graph(2)), "g(x)= x+1");
  EXPECT_EQ(FullCaption(*loaded.Graphes().Graph(2)), "g(x)= x+1  ; x\\in IR");
  EXPECT_EQ(Caption(*loaded.Graphes().Graph(5)), "(L): y=x+2");
  EXPECT_EQ(Caption(*loaded.Graphes().Graph(3)), "(\\Delta): y=x+1");

  // The off-screen plot (the open dialog's preview, --export) reads them alike.
  TVirtualTraceurfx v;
  ASSERT_TRUE(v.LoadFromFile(path));
  EXPECT_EQ(names(v.Graphes()), expected);

  // Saved again, the document is the same to the byte.
  const QString again = dir.filePath("encore.cbl");
  ASSERT_TRUE(loaded.SaveToFile(again));
  QFile a(path), b(again);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
}

// A document of the earlier versions, built from the documented layout
// (the documented keys in their container): no "_Nom" key at all.
TEST(PlotDocument, ADocumentWithoutNamesOpensWithTheNamesOfEarlierVersions) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ancien.cbl");
  const std::vector<std::string> lines{
      "_B_aligne_Cmtr", "T", "//", "_S_Prog", "Courbalis", "//", "_B_Axes_Show", "T", "//",
      "_D_Axes_Xmin", "-10", "//", "_D_Axes_Xmax", "10", "//", "_D_Axes_Ymin", "-5", "//",
      "_D_Axes_Ymax", "5", "//", "_B_Axes_AutoGrad", "F", "//", "_B_Axes_SmalGrad", "T", "//",
      "_D_Axes_PasGraduX", "2", "//", "_D_Axes_PasGraduY", "1", "//", "_B_Axes_ShowGrille", "F", "//",
      "_I_Coleurs_Fond", "15724527", "//", "_I_Coleurs_Axes", "0", "//", "_I_Graphes_Count", "2", "//",
      "_B_Grph0_visible", "T", "//", "_I_Grph0_PenC", "255", "//", "_I_Grph0_PenW", "2", "//",
      "_I_Grph0_PenS", "0", "//", "_S_Grph0_Type", "fnc", "//", "_S_Grph0_Frml", "x^3-x^2-5x+3", "//",
      "_I_Grph0_interv", "0", "//", "_D_Grph0_min", "0", "//", "_D_Grph0_max", "5", "//",
      "_B_Grph1_visible", "T", "//", "_I_Grph1_PenC", "8421504", "//", "_I_Grph1_PenW", "1", "//",
      "_I_Grph1_PenS", "1", "//", "_S_Grph1_Type", "drt", "//", "_S_Grph1_Eq", "y=x+1", "//",
      "_D_Grph1_a", "-1", "//", "_D_Grph1_b", "1", "//", "_D_Grph1_c", "-1", "//"};
  std::vector<uint8_t> lopt;
  for (const std::string& line : lines) {
    lopt.insert(lopt.end(), line.begin(), line.end());
    lopt.push_back('\r');
    lopt.push_back('\n');
  }
  const std::vector<uint8_t> cmnt{0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0};
  THKStreams streams;
  streams.AddStream("cmnt", cmnt);
  streams.AddStream("lopt", lopt);
  streams.SaveToFile(fsPath(path));

  // Loaded over objects of other names: the names come from the document's
  // reading, not from what the plot held.
  TTraceurfx plot;
  plot.resize(500, 400);
  addFunction(plot, "x", IR, 0, 1, {})->Name = "q";
  addLine(plot, 1, 0, 0, "x=0")->Name = "K";
  ASSERT_TRUE(plot.LoadFromFile(path));
  EXPECT_EQ(names(plot.Graphes()), (std::vector<std::string>{"f", "D"}));
  EXPECT_EQ(Caption(*plot.Graphes().Graph(0)), "f(x)= x^3-x^2-5x+3");
  EXPECT_EQ(Caption(*plot.Graphes().Graph(1)), "(D): y=x+1");
  EXPECT_EQ(plot.Commentaire, QStringList{QStringLiteral("a")});

  // Saved now, it gains the names and keeps everything else.
  const QString now = dir.filePath("maintenant.cbl");
  ASSERT_TRUE(plot.SaveToFile(now));
  TVuvFile f;
  ASSERT_TRUE(f.LoadFile(fsPath(now)));
  EXPECT_EQ(f.GetText("Grph0_Nom", ""), "f");
  EXPECT_EQ(f.GetText("Grph1_Nom", ""), "D");
  std::vector<std::string> withoutNames;
  for (size_t i = 0; i + 2 < f.OptionLines.size(); i += 3)
    if (f.OptionLines[i].find("_Nom") == std::string::npos)
      withoutNames.insert(withoutNames.end(), f.OptionLines.begin() + i, f.OptionLines.begin() + i + 3);
  EXPECT_EQ(withoutNames, lines);
}

// What lets a reader that does not know the key skip it: the entry has the
// three lines of every entry, its value can never be taken for a key, and
// reading the document with or without it gives the same plot but for names.
TEST(PlotDocument, TheNameKeyLeavesTheRestOfTheReadingAlone) {
  QTemporaryDir dir;
  TTraceurfx saved;
  fill(saved);
  saved.Graphes().Graph(0)->Name = "g";
  saved.Graphes().Graph(1)->Name = "h";
  saved.Graphes().Graph(2)->Name = "\\Delta";
  const TVuvFile withNames = plotdoc::buildDocument(saved);
  TVuvFile without = withNames;
  without.OptionLines.clear();
  int nameEntries = 0;
  for (size_t i = 0; i < withNames.OptionLines.size(); i += 3) {
    ASSERT_LT(i + 2, withNames.OptionLines.size());
    const std::string& key = withNames.OptionLines[i];
    ASSERT_EQ(withNames.OptionLines[i + 2], "//") << key;
    if (key.size() > 4 && key.compare(key.size() - 4, 4, "_Nom") == 0) {
      ++nameEntries;
      const std::string& value = withNames.OptionLines[i + 1];
      EXPECT_FALSE(value.size() >= 3 && value[0] == '_' && value[2] == '_') << value;
      continue;
    }
    without.OptionLines.insert(without.OptionLines.end(), withNames.OptionLines.begin() + i,
                               withNames.OptionLines.begin() + i + 3);
  }
  EXPECT_EQ(nameEntries, 3);

  TTraceurfx a, b;
  a.resize(500, 400);
  b.resize(500, 400);
  ASSERT_TRUE(plotdoc::loadDocument(a, withNames));
  ASSERT_TRUE(plotdoc::loadDocument(b, without));
  EXPECT_EQ(names(a.Graphes()), (std::vector<std::string>{"g", "h", "\\Delta"}));
  EXPECT_EQ(names(b.Graphes()), (std::vector<std::string>{"f", "f", "D"}));
  // Everything else alike: the two documents saved without names are equal.
  for (int i = 0; i < 3; ++i) a.Graphes().Graph(i)->Name = b.Graphes().Graph(i)->Name;
  EXPECT_EQ(plotdoc::buildDocument(a).SaveBytes(), plotdoc::buildDocument(b).SaveBytes());
}

TEST(PlotDocument, ANameIsTextFromOutsideAndOnlyAShowableOneIsKept) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"f", true},           {"g", true},          {"m", true},       {"D", true},
      {"\\Delta", true},     {"L", true},          {"f_1", true},     {"C_f", true},
      {"f''", true},         {"\\alpha'", true},   {"\xC3\xA9", true}, {"abcdefghijklmnop", true},
      {"", false},           {" ", false},         {"f g", false},    {"abcdefghijklmnopq", false},
      {"1f", false},         {"'f", false},        {"_S_Prog", false}, {"_f", false},
      {"f_", false},         {"f__1", false},      {"f{", false},     {"\\frac{1}{2}", false},
      {"\\", false},         {"\\1", false},       {"f\\Delta", false}, {"f^2", false},
      {"f(x)", false},       {"//", false},        {"a\tb", false},   {"\xD9\x81", false}, // Arabic feh
      {"\xC3\x97", false},   {"\xE2\x82\xAC", false}, {"\xFF", false}, {"f\xC2\xA0", false},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plotdoc::validName(c.name), c.valid);
    // Read from a document: kept, or the default name.
    TVuvFile f;
    f.PutText("Prog", "Courbalis");
    f.PutInt("Graphes_Count", 2);
    f.PutText("Grph0_Nom", Utf8ToAnsi(c.name));
    f.PutText("Grph1_Type", "drt");
    f.PutText("Grph1_Nom", Utf8ToAnsi(c.name));
    TTraceurfx plot;
    ASSERT_TRUE(plotdoc::loadDocument(plot, f));
    ASSERT_EQ(plot.Graphes().Count(), 2);
    EXPECT_EQ(plot.Graphes().Graph(0)->Name, c.valid ? c.name : "f");
    EXPECT_EQ(plot.Graphes().Graph(1)->Name, c.valid ? c.name : "D");
    // Written: only a valid name; the reader gives the others their default.
    TTraceurfx named;
    addFunction(named, "x", IR, 0, 1, {})->Name = c.name;
    const TVuvFile written = plotdoc::buildDocument(named);
    EXPECT_EQ(written.HasEntry("_S_Grph0_Nom"), c.valid);
  }
}

TEST(PlotDocument, ADocumentCutShortKeepsTheNamesOfWhatItHolds) {
  QTemporaryDir dir;
  const QString whole = dir.filePath("entier.cbl");
  TTraceurfx saved;
  saved.resize(500, 400);
  const char* const cycle[] = {"g", "h", "p", "q", "m"};
  for (int i = 0; i < 300; ++i) {
    if (i % 3 == 2) addLine(saved, 1, -1, i, "y=x+" + std::to_string(i))->Name = i % 2 ? "L" : "\\Delta";
    else addFunction(saved, "x+" + std::to_string(i), IR, 0, 1, {})->Name = cycle[i % 5];
  }
  ASSERT_TRUE(saved.SaveToFile(whole));
  QFile in(whole);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  const QString cut = dir.filePath("coupe.cbl");
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes.left(bytes.size() / 2));
  out.close();

  TTraceurfx plot;
  plot.resize(500, 400);
  ASSERT_TRUE(plot.LoadFromFile(cut));
  EXPECT_TRUE(plot.LoadedPartly);
  const int n = plot.Graphes().Count();
  EXPECT_GT(n, 30);
  EXPECT_LT(n, 300);
  // The last object may have lost its name with the end of the file.
  for (int i = 0; i + 1 < n; ++i) EXPECT_EQ(plot.Graphes().Graph(i)->Name, saved.Graphes().Graph(i)->Name) << i;
}

// What is not a regular file is refused before it is opened: a pipe would
// otherwise keep the program waiting for a writer.
TEST(PlotDocument, OnlyRegularFilesAreRead) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath("tube.cbl");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  TVuvFile f;
  EXPECT_EQ(plotdoc::readFile(pipe, f).Error, plotdoc::LoadError::NotAFile);
  EXPECT_EQ(plotdoc::readFile(dir.path(), f).Error, plotdoc::LoadError::Folder);
  EXPECT_EQ(plotdoc::readFile(dir.filePath("absent.cbl"), f).Error, plotdoc::LoadError::Missing);
  EXPECT_EQ(plotdoc::readFile(dir.filePath("absent/sous.cbl"), f).Error, plotdoc::LoadError::Missing);
  EXPECT_EQ(plotdoc::readFile(QString(), f).Error, plotdoc::LoadError::Missing);
  EXPECT_EQ(plotdoc::loadErrorText({plotdoc::LoadError::NotAFile}, QStringLiteral("/t/tube.cbl")),
            QStringLiteral("Ce n'est pas un document Courbalis mais un fichier spécial (périphérique ou tube) :\n/t/tube.cbl"));
  EXPECT_EQ(plotdoc::loadErrorText({plotdoc::LoadError::Unreadable, EACCES}, QStringLiteral("/t/a.cbl")),
            QStringLiteral("Impossible de lire ce fichier (permission refusée) :\n/t/a.cbl"));
  EXPECT_EQ(plotdoc::loadErrorText({plotdoc::LoadError::NotADocument}),
            QStringLiteral("Ce fichier n'est pas un document Courbalis."));
  if (::geteuid() != 0) { // the super-user reads everything
    const QString locked = dir.filePath("ferme.cbl");
    TTraceurfx plot;
    ASSERT_TRUE(plot.SaveToFile(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const plotdoc::LoadResult r = plotdoc::readFile(locked, f);
    EXPECT_EQ(r.Error, plotdoc::LoadError::Unreadable);
    EXPECT_EQ(r.Errno, EACCES);
  }
}

// ---- The off-screen plot.

TEST(VirtualTraceurfx, DrawsASavedViewStretchedIntoTheRectangle) {
  QTemporaryDir dir;
  const QString path = dir.filePath("view.cbl");
  TTraceurfx plot;
  plot.resize(500, 400);
  plot.SetXmin(-10);
  plot.SetXmax(10);
  plot.SetYmin(-5);
  plot.SetYmax(5);
  plot.SetCouleurFond(16777215);
  addFunction(plot, "3", IR, 0, 0, {255, 1, PenStyle::Solid}); // y = 3, red
  ASSERT_TRUE(plot.SaveToFile(path));

  TVirtualTraceurfx v;
  ASSERT_TRUE(v.LoadFromFile(path));
  QImage img(260, 140, QImage::Format_RGB32);
  img.fill(Qt::green);
  {
    ::Canvas c(&img);
    v.DrawTo(c, QRect(30, 20, 200, 100), true);
  }
  // 10 pixels per unit both ways: the y axis at x = 30 + 100, the x axis at
  // y = 20 + 50, the line y = 3 thirty pixels above it.
  auto isBlack = [&](int x, int y) { return img.pixel(x, y) == qRgb(0, 0, 0); };
  EXPECT_TRUE(isBlack(130, 40) || isBlack(129, 40)) << "y axis";
  EXPECT_TRUE(isBlack(65, 70) || isBlack(65, 69)) << "x axis";
  int axisRow = -1;
  for (int y = 60; y < 80 && axisRow < 0; ++y)
    if (isBlack(65, y)) axisRow = y; // between two ticks
  // The axis pen is two pixels wide: the function lies thirty rows above
  // one of its rows.
  EXPECT_TRUE(img.pixel(80, axisRow - 30) == qRgb(255, 0, 0) || img.pixel(80, axisRow - 29) == qRgb(255, 0, 0))
      << "the function";
  EXPECT_EQ(img.pixel(30, 60), qRgb(0, 0, 0)) << "border";
  EXPECT_EQ(img.pixel(229, 60), qRgb(0, 0, 0)) << "border";
  EXPECT_EQ(img.pixel(10, 10), qRgb(0, 255, 0)) << "nothing outside the rectangle";
  EXPECT_EQ(img.pixel(240, 130), qRgb(0, 255, 0));

  // Not a document: failure, and the plot loaded before stays, its
  // commentary too.
  v.Commentaire = {QStringLiteral("reste")};
  TVuvFile other;
  other.PutText("Prog", "Numeralis");
  other.SetComment({u"autre"});
  EXPECT_FALSE(plotdoc::loadDocument(v, other));
  EXPECT_FALSE(v.LoadFromFile(dir.filePath("missing.cbl")));
  EXPECT_EQ(v.Graphes().Count(), 1);
  EXPECT_EQ(v.Xmin(), -10);
  EXPECT_EQ(v.Commentaire, QStringList{QStringLiteral("reste")});
}

TEST(VirtualTraceurfx, HiddenAxesLeaveOnlyBackgroundAndObjects) {
  TVirtualTraceurfx v;
  v.SetShowAxes(false);
  v.SetShowGrille(true);
  v.SetCouleurFond(16777215);
  QImage img(100, 100, QImage::Format_RGB32);
  img.fill(Qt::green);
  {
    ::Canvas c(&img);
    v.DrawTo(c, QRect(0, 0, 100, 100), false);
  }
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

// Areas are saved under keys of their own after every object: without
// them, the document is exactly the one saved without areas, so a reader
// that does not know those keys opens it as it opens any other.
TEST(PlotAreas, SavedUnderKeysOfTheirOwnThatAnOlderReaderSkips) {
  TTraceurfx saved;
  fill(saved);
  saved.Graphes().Aires = {{0, -1, -1, 2}, {0, 1, 1, 3.5}};
  saved.Graphes().Primitives = {{1, 1}, {0, -0.5}};
  const TVuvFile withAreas = plotdoc::buildDocument(saved);
  TVuvFile without = withAreas;
  without.OptionLines.clear();
  int areaEntries = 0;
  for (size_t i = 0; i < withAreas.OptionLines.size(); i += 3) {
    const std::string& key = withAreas.OptionLines[i];
    if (key.find("_Aire") != std::string::npos || key.find("_Primitive") != std::string::npos) {
      ++areaEntries;
      continue;
    }
    without.OptionLines.insert(without.OptionLines.end(), withAreas.OptionLines.begin() + i,
                               withAreas.OptionLines.begin() + i + 3);
  }
  EXPECT_EQ(areaEntries, 1 + 2 * 4 + 1 + 2 * 2);
  TTraceurfx plain;
  fill(plain);
  EXPECT_EQ(without.SaveBytes(), plotdoc::buildDocument(plain).SaveBytes());

  TTraceurfx reopened;
  reopened.resize(500, 400);
  ASSERT_TRUE(plotdoc::loadDocument(reopened, withAreas));
  EXPECT_EQ(reopened.Graphes().Aires, saved.Graphes().Aires);
  EXPECT_EQ(reopened.Graphes().Primitives, saved.Graphes().Primitives);
  EXPECT_EQ(plotdoc::buildDocument(reopened).SaveBytes(), withAreas.SaveBytes());
  // A document of the earlier versions has no area.
  ASSERT_TRUE(plotdoc::loadDocument(reopened, without));
  EXPECT_TRUE(reopened.Graphes().Aires.empty());
  EXPECT_TRUE(reopened.Graphes().Primitives.empty());
}

// Area entries are text from outside: one that names no function of the
// document, a line, the same function twice, or bounds that are not two
// finite numbers is left out; a count beyond what the file holds reads no
// more than it holds.
TEST(PlotAreas, OnlyAreasOfTheDocumentsFunctionsAreRead) {
  TTraceurfx saved;
  fill(saved); // functions 0 and 1, line 2
  TVuvFile f = plotdoc::buildDocument(saved);
  const struct {
    int fn, other;
    double a, b;
    bool kept;
  } entries[] = {
      {0, -1, 0, 1, true}, {1, 0, 1, 2, true},  {2, -1, 0, 1, false}, {0, 2, 0, 1, false},
      {5, -1, 0, 1, false}, {-1, -1, 0, 1, false}, {0, 0, 0, 1, false}, {0, -1, 1, 1, false},
      {0, -1, NAN, 1, false}, {0, -1, 0, INFINITY, false},
  };
  f.PutInt("Aires_Count", 2000000000);
  int i = 0;
  for (const auto& e : entries) {
    const std::string p = "Aire" + std::to_string(i++);
    f.PutInt(p + "_f", e.fn);
    f.PutInt(p + "_g", e.other);
    f.PutFloat(p + "_a", e.a);
    f.PutFloat(p + "_b", e.b);
  }
  TTraceurfx reopened;
  reopened.resize(500, 400);
  ASSERT_TRUE(plotdoc::loadDocument(reopened, f));
  std::vector<TAire> expected;
  for (const auto& e : entries)
    if (e.kept) expected.push_back({e.fn, e.other, e.a, e.b});
  EXPECT_EQ(reopened.Graphes().Aires, expected);
}

// Deleting an object takes its areas with it, and the others follow their
// functions to their new places.
TEST(PlotAreas, FollowTheirFunctionsWhenAnObjectIsDeleted) {
  TGraphes list;
  for (const char* formula : {"x", "x^2", "x^3"}) {
    auto fn = std::make_unique<TFonction>();
    fn->SetFormula(formula);
    list.AddFonction(std::move(fn));
  }
  list.Aires = {{0, -1, 0, 1}, {1, 2, 0, 1}, {2, -1, 0, 1}, {2, 0, -1, 1}};
  list.Primitives = {{0, 1}, {2, 3}, {1, 2}};
  list.Delete(0);
  EXPECT_EQ(list.Aires, (std::vector<TAire>{{0, 1, 0, 1}, {1, -1, 0, 1}}));
  EXPECT_EQ(list.Primitives, (std::vector<TPrimitive>{{1, 3}, {0, 2}}));
  list.Delete(1);
  EXPECT_EQ(list.Aires, (std::vector<TAire>{}));
  EXPECT_EQ(list.Primitives, (std::vector<TPrimitive>{{0, 2}}));
}

// The value is the integral, checked against closed forms; where it does
// not exist it is refused with the reason and never a number.
TEST(PlotAreas, MeasuredOrRefusedWithTheReason) {
  TGraphes list;
  auto add = [&](const char* formula, TIntervalle domain = IR, double a = 0, double b = 0) {
    auto fn = std::make_unique<TFonction>();
    fn->SetFormula(formula);
    fn->Domain = domain;
    fn->A = a;
    fn->B = b;
    list.AddFonction(std::move(fn));
  };
  add("x^2");       // 0
  add("x");         // 1
  add("1/x");       // 2
  add("sin(x)");    // 3
  add("ln(x)");     // 4
  add("x", a_b, 0, 5); // 5
  const struct {
    TAire aire;
    double value; // NAN: refused
    const char* reason;
  } cases[] = {
      {{0, -1, 0, 1}, 1.0 / 3, ""},
      {{0, -1, 1, 0}, -1.0 / 3, ""},
      {{1, 0, 0, 1}, 1.0 / 6, ""},
      {{3, -1, 0, M_PI}, 2, ""},
      {{4, -1, 1, M_E}, 1, ""},
      {{2, -1, -1, 1}, NAN, "n'est pas définie"},
      {{4, -1, -1, 1}, NAN, "n'est pas définie"},
      {{5, -1, -1, 1}, NAN, "sort du domaine"},
      {{0, -1, 1, 1}, NAN, "deux nombres différents"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.aire.Function) + " de " + std::to_string(c.aire.A) + " à " +
                 std::to_string(c.aire.B));
    const TAireMesure m = MesurerAire(list, c.aire);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(m.Ok) << m.Value;
      EXPECT_TRUE(m.Fault.contains(QString::fromUtf8(c.reason))) << m.Fault.toStdString();
      EXPECT_FALSE(AireMarkup(list, c.aire, m).contains("inf", Qt::CaseInsensitive));
    } else {
      ASSERT_TRUE(m.Ok) << m.Fault.toStdString();
      EXPECT_NEAR(m.Value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
    }
  }
  EXPECT_EQ(AireMarkup(list, {1, 0, 0, 1}, MesurerAire(list, {1, 0, 0, 1})),
            QStringLiteral("{\\int}_{0}^{1} (f(x) - f(x)) dx = 0.1666666667"));
  // Rounding left over from an exact 0 is shown as 0.
  list.AddFonction(std::make_unique<TFonction>())->SetFormula("x^2-1");
  EXPECT_EQ(MesurerAire(list, {6, -1, -1, 2}).Value, 0.0);
}

// The area is hatched in its function's colour between the curve and the
// axis, inside [a ; b] only, and its value is written beside it; a refused
// one draws nothing.
TEST(PlotAreas, HatchedInTheFunctionsColourAndLabelled) {
  TTraceurfx plot;
  plot.resize(400, 300);
  plot.SetXmin(-2);
  plot.SetXmax(2);
  plot.SetYmin(-1);
  plot.SetYmax(5);
  addFunction(plot, "x^2", IR, 0, 0, {255, 1, PenStyle::Solid}); // red
  plot.Graphes().Aires = {{0, -1, 0, 1.5}};
  plot.Redraw();
  const QImage picture = plot.Picture();
  auto redIn = [&](double x0, double x1, double y0, double y1) {
    int red = 0;
    const QPoint a = plot.Plane().WorldToPixel(x0, y1), b = plot.Plane().WorldToPixel(x1, y0);
    for (int x = a.x(); x <= b.x(); ++x)
      for (int y = a.y(); y <= b.y(); ++y) {
        const QColor c = picture.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    return red;
  };
  EXPECT_GT(redIn(0.9, 1.4, 0.1, 0.7), 8);  // under the curve, inside [0 ; 1.5]
  EXPECT_EQ(redIn(-1.6, -0.6, 0.1, 0.3), 0); // left of a
  // A pole in [a ; b]: nothing is hatched.
  plot.Graphes().Aires = {{0, -1, 0, 1.5}};
  auto pole = std::make_unique<TFonction>();
  pole->SetFormula("1/x");
  pole->Pen = {16711680, 1, PenStyle::Solid};
  plot.Graphes().AddFonction(std::move(pole));
  plot.Graphes().Aires = {{1, -1, -1, 1}};
  plot.Redraw();
  const QImage refused = plot.Picture();
  int blue = 0;
  for (int x = 0; x < refused.width(); ++x)
    for (int y = 0; y < refused.height(); ++y) {
      const QColor c = refused.pixelColor(x, y);
      blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
    }
  EXPECT_LT(blue, 2 * refused.height()); // the curve itself, no hatching
}

// A primitive is the integral from its A: checked against closed forms, and
// refused past a pole or outside the domain, never a number there.
TEST(PlotPrimitives, ValuesAndWhereTheyStop) {
  TGraphes list;
  for (const char* formula : {"cos(x)", "1/x", "2*x"}) {
    auto fn = std::make_unique<TFonction>();
    fn->SetFormula(formula);
    fn->Name = "f";
    list.AddFonction(std::move(fn));
  }
  const struct {
    TPrimitive p;
    double x;
    double value; // NAN: none
  } cases[] = {
      {{0, 0}, 1, std::sin(1.0)},     {{0, 0}, -2, std::sin(-2.0)}, {{0, 0}, 0, 0},
      {{1, 1}, 2, std::log(2.0)},     {{1, 1}, 0.25, std::log(0.25)},
      {{1, 1}, -1, NAN},               {{2, 3}, 1, 1 - 9.0},
  };
  for (const auto& c : cases) {
    double v = 0;
    QString fault;
    const bool ok = PrimitiveAt(list, c.p, c.x, v, &fault);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(ok) << c.x << " " << v;
      EXPECT_FALSE(fault.isEmpty());
    } else {
      ASSERT_TRUE(ok) << fault.toStdString();
      EXPECT_NEAR(v, c.value, 1e-10) << c.x;
    }
  }
  EXPECT_EQ(PrimitiveName(list, {0, 0}), QStringLiteral("F"));
}

// Drawn in its function's colour through (x ; F(x)), on both sides of A.
TEST(PlotPrimitives, DrawnThroughItsValues) {
  TTraceurfx plot;
  plot.resize(400, 300);
  plot.SetXmin(-3);
  plot.SetXmax(3);
  plot.SetYmin(-2);
  plot.SetYmax(2);
  TFonction* f = addFunction(plot, "cos(x)", IR, 0, 0, {255, 1, PenStyle::Solid});
  f->Visible = false; // the primitive alone: it hides with f
  plot.Graphes().Primitives = {{0, 0}};
  plot.Redraw();
  auto redNear = [&](double x, double y) {
    const QImage picture = plot.Picture();
    const QPoint c = plot.Plane().WorldToPixel(x, y);
    int red = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -3; dy <= 3; ++dy) {
        const QColor px = picture.pixelColor(c.x() + dx, c.y() + dy);
        red += px.red() > 200 && px.green() < 60 && px.blue() < 60;
      }
    return red;
  };
  EXPECT_EQ(redNear(1, std::sin(1.0)), 0);
  f->Visible = true;
  plot.Redraw();
  // Along sin x, and not half a unit above it (a dash-dotted line misses a
  // point now and then).
  int along = 0, above = 0;
  for (int i = 0; i < 20; ++i) {
    const double x = -2.85 + 0.3 * i;
    along += redNear(x, std::sin(x)) > 0;
    above += redNear(x, std::sin(x) + 0.5) > 0 && std::fabs(std::cos(x) - std::sin(x) - 0.5) > 0.2;
  }
  EXPECT_GE(along, 12);
  EXPECT_EQ(above, 0);
}
