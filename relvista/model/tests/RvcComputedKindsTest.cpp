// Window-file records of the computed and point-defined kinds: one curve of each
// written, read back field by field and written again byte for byte the same;
// the data of point-defined curves travelling in the file; a hand-written file
// of the older form; head lines whose kind fields are damaged.
#include "CurveState.h"
#include "GCDessin.h"
#include "GCL.h"
#include "ModelMessages.h"
#include "RvcFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Each test works in its own temporary folder, which has a "temp" subfolder for data files
// restored from a window file. Both message hooks collect into messages, so a test can require a
// quiet read or search the text of a refusal.
class RvcComputedKindsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    // ShowModelMessage is global. TearDown clears it so the lambda capturing this does not outlive
    // the fixture.
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    ctx.TempFolder = dir.path().toStdString() + "/temp";
    QDir().mkpath(QString::fromStdString(ctx.TempFolder));
    ctx.Message = [this](const std::string& m) { messages.push_back(m); };
  }
  void TearDown() override { ShowModelMessage = nullptr; }

  std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }
  // The bytes go to disk exactly as given, so CR LF ends and blank lines reach the reader
  // unchanged.
  void writeFile(const std::string& p, const std::string& bytes) {
    QFile f(QString::fromStdString(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  // One curve of every kind whose record this test covers, each with fields
  // away from their defaults.
  void fill(GCDessin& d) {
    const std::string pts = path("controle.txt");
    // A point list, and an ordinate series with a blank third line. The restored copy must keep
    // that blank line byte for byte.
    writeFile(pts, "0;0\r\n1;2\r\n2;0\r\n3;1\r\n");
    const std::string ord = path("serie.dta");
    writeFile(ord, "1\r\n4\r\n\r\n9\r\n");
    // The first constructor argument becomes the curve's Type. The letters checked after reading
    // spell out the order these curves are added in.
    auto b = std::make_unique<GCC>('B', 1, 1);
    b->Libelle1 = pts;
    b->Reglage1 = "0";
    b->Reglage2 = "0.05";
    b->setName("bez");
    d.add(std::move(b));
    auto c = std::make_unique<GCC>('C', 2, 1);
    c->Libelle1 = ord;
    c->Reglage1 = "-1";
    c->Reglage2 = "0.5";
    c->setName("chro");
    d.add(std::move(c));
    auto w = std::make_unique<GCC>('W', 3, 1);
    w->Libelle1 = pts; // the same data file: carried once
    w->Reglage2 = "0.1";
    w->setName("spl");
    d.add(std::move(w));
    auto l = std::make_unique<GCL>(4, 1);
    l->Libelle1 = pts;
    l->Extra2 = "x;y";
    l->setName("nuage");
    d.add(std::move(l));
    auto dd = std::make_unique<GCDG>('D', 5, 1);
    dd->setLabels("a*SIN(X)", "");
    dd->Ordre = 3;
    dd->Params[0] = "2";
    dd->setName("der");
    d.add(std::move(dd));
    auto g = std::make_unique<GCDG>('G', 6, 1);
    g->Ordre = 2;
    // The G curve names its mother by the D curve's stamp. After reading, LinkRvcMothers turns
    // that stamp back into a link, which the test checks through Derivees.
    g->Mere1 = d.at(4).Tampon;
    g->setName("disc");
    d.add(std::move(g));
    auto e = std::make_unique<GCE>('E', 7, 1);
    e->setLabels("-Y-0.1*Y'", "");
    e->Ordre = 2;
    e->Conditions[0] = "PI/4";
    e->Conditions[1] = "1";
    e->Conditions[2] = "-1/2";
    e->Debut = "-3";
    e->Fin = "6";
    e->Pas = "0.05";
    e->setName("osc");
    d.add(std::move(e));
    auto h = std::make_unique<GCRS>('H', 8, 1);
    h->setLabels("-Y", "X");
    h->Xo = 1.5;
    h->Yo = -0.25;
    h->Aleatoire = 1; // polar form
    h->setName("orb");
    d.add(std::move(h));
    auto i = std::make_unique<GCI>('I', 9, 1);
    i->SousType = 2;
    i->Coefficients = {"1", "0", "4", "0", "0", "-4"};
    i->setName("ell");
    d.add(std::move(i));
    auto i0 = std::make_unique<GCI>('I', 10, 1);
    i0->setLabels("X^2+Y^2-a", "");
    i0->Connecte = 0;
    i0->setName("cer");
    d.add(std::move(i0));
    auto j = std::make_unique<GCRS>('J', 11, 1);
    j->setLabels("EXP(-Y*X^2)", "");
    j->Texte1 = "0";
    j->Texte2 = "PI";
    j->setName("int");
    d.add(std::move(j));
    auto r = std::make_unique<GCRS>('R', 12, 1);
    r->setLabels("X^2", "");
    r->Texte1 = "-1";
    r->Texte2 = "1";
    r->setName("per");
    d.add(std::move(r));
    auto s = std::make_unique<GCRS>('S', 13, 1);
    s->setLabels("SIN(N*X)/N", "");
    s->Texte1 = "1";
    s->Texte2 = "10";
    s->ValeursImposees = 1;
    s->FichierValeurs = "/data/x.txt";
    s->setName("ser");
    d.add(std::move(s));
    auto n = std::make_unique<GCN>('N', 14, 1);
    n->SousType = 4;
    n->setLabels("X-Y/2", "X*Y");
    n->XoTexte = "0.5";
    n->YoTexte = "1/3";
    n->PremiereIteration = 2;
    n->NbIterations = 40;
    n->setName("sys");
    d.add(std::move(n));
  }

  QTemporaryDir dir;
  RvcReadContext ctx;
  std::vector<std::string> messages;
};

TEST_F(RvcComputedKindsTest, EveryKindSurvivesSaveAndOpenAndASecondSaveIsIdentical) {
  auto curves = std::make_unique<GCDessin>(1);
  fill(*curves);
  RvcWindow w;
  // CurvesOut holds pointers it does not own. It is emptied before the GCDessin is destroyed so no
  // pointer is left dangling.
  for (std::size_t k = 0; k < curves->size(); ++k) w.CurvesOut.push_back(&curves->at(k));
  const std::vector<std::string> written = WriteRvcWindow(w);
  const std::string file = path("tous.rvc");
  std::string error;
  ASSERT_TRUE(SaveRvcLines(file, written, error)) << error;
  w.CurvesOut.clear();
  curves.reset();
  // The data files stay behind on another machine: they travel in the file.
  QFile::remove(QString::fromStdString(path("controle.txt")));
  QFile::remove(QString::fromStdString(path("serie.dta")));

  std::vector<std::string> lines;
  ASSERT_TRUE(LoadRvcLines(file, lines, error));
  RvcWindow r;
  // On failure, the last message collected tells why the read stopped.
  ASSERT_TRUE(ReadRvcWindow(lines, r, ctx)) << (messages.empty() ? "" : messages.back());
  std::vector<RvcWindow*> all{&r};
  // Mother stamps are resolved only here, over every window of the open, and not inside
  // ReadRvcWindow.
  LinkRvcMothers(all, ctx);
  ASSERT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(r.Curves.size(), 14u);
  std::string kinds;
  for (const auto& c : r.Curves) kinds += c->Type;
  EXPECT_EQ(kinds, "BCWLDGEHIIJRSN");

  auto& b = dynamic_cast<GCC&>(*r.Curves[0]);
  EXPECT_EQ(b.Reglage2, "0.05");
  EXPECT_EQ(b.Nom, "bez");
  auto& c = dynamic_cast<GCC&>(*r.Curves[1]);
  EXPECT_EQ(c.Reglage1, "-1");
  EXPECT_EQ(c.Reglage2, "0.5");
  // Restored data files, blank line and all.
  QFile restored(QString::fromStdString(c.Libelle1));
  // Libelle1 now names the restored copy, not the removed original. The path is printed if it
  // cannot be opened.
  ASSERT_TRUE(restored.open(QIODevice::ReadOnly)) << c.Libelle1;
  EXPECT_EQ(restored.readAll(), QByteArray("1\r\n4\r\n\r\n9\r\n"));
  // B and W used one data file, which the writer carries once, so both read back pointing at the
  // same restored file.
  EXPECT_EQ(r.Curves[2]->Libelle1, r.Curves[0]->Libelle1);
  EXPECT_EQ(r.Curves[3]->Extra2, "x;y");
  EXPECT_NE(dynamic_cast<GCL*>(r.Curves[3].get()), nullptr);

  auto& d = dynamic_cast<GCDG&>(*r.Curves[4]);
  EXPECT_EQ(d.Ordre, 3);
  EXPECT_EQ(d.Params[0], "2");
  EXPECT_EQ(d.Libelle1, "a*SIN(X)");
  auto& g = dynamic_cast<GCDG&>(*r.Curves[5]);
  EXPECT_EQ(g.Ordre, 2);
  EXPECT_EQ(g.Mere1, d.Tampon);
  // After linking, D lists one derived curve, the G curve whose Mere1 holds D's stamp.
  ASSERT_EQ(d.Derivees.size(), 1u);

  auto& e = dynamic_cast<GCE&>(*r.Curves[6]);
  EXPECT_EQ(e.Ordre, 2);
  EXPECT_EQ(e.Conditions[0], "PI/4");
  EXPECT_EQ(e.Conditions[2], "-1/2");
  // Only conditions 0 to 2 were set, and index 10 reads back as "0". The record carries twelve
  // conditions, as the head-line case below shows, and unset ones read back as "0".
  EXPECT_EQ(e.Conditions[10], "0");
  EXPECT_EQ(e.Debut, "-3");
  EXPECT_EQ(e.Pas, "0.05");
  // The label is compiled while reading, not left for later.
  EXPECT_TRUE(e.Compiled1);

  auto& h = dynamic_cast<GCRS&>(*r.Curves[7]);
  EXPECT_DOUBLE_EQ(h.Xo, 1.5);
  EXPECT_DOUBLE_EQ(h.Yo, -0.25);
  EXPECT_EQ(h.Aleatoire, 1);
  EXPECT_EQ(h.Libelle2, "X");

  auto& conic = dynamic_cast<GCI&>(*r.Curves[8]);
  EXPECT_EQ(conic.SousType, 2);
  EXPECT_EQ(conic.Coefficients[2], "4");
  EXPECT_EQ(conic.Coefficients[5], "-4");
  auto& general = dynamic_cast<GCI&>(*r.Curves[9]);
  // A general implicit curve writes SousType 0 and reads back with its formula in Libelle1, not
  // coefficients.
  EXPECT_EQ(general.SousType, 0);
  EXPECT_EQ(general.Connecte, 0);
  EXPECT_EQ(general.Libelle1, "X^2+Y^2-a");

  auto& j = dynamic_cast<GCRS&>(*r.Curves[10]);
  EXPECT_EQ(j.Texte2, "PI");
  auto& rr = dynamic_cast<GCRS&>(*r.Curves[11]);
  EXPECT_EQ(rr.Texte1, "-1");
  auto& s = dynamic_cast<GCRS&>(*r.Curves[12]);
  EXPECT_EQ(s.Texte2, "10");
  EXPECT_EQ(s.ValeursImposees, 1);
  EXPECT_EQ(s.FichierValeurs, "/data/x.txt");

  auto& n = dynamic_cast<GCN&>(*r.Curves[13]);
  EXPECT_EQ(n.SousType, 4);
  EXPECT_EQ(n.XoTexte, "0.5");
  EXPECT_EQ(n.YoTexte, "1/3");
  EXPECT_EQ(n.PremiereIteration, 2);
  EXPECT_EQ(n.NbIterations, 40);
  EXPECT_EQ(n.Libelle2, "X*Y");

  // Written again (the data files now live in the temp folder): the same bytes
  // once the stamps and data paths, which a reopening may change, are the same.
  RvcWindow again;
  for (const auto& cv : r.Curves) again.CurvesOut.push_back(cv.get());
  // The curves read back are written again in the same order, then both files go through
  // LoadRvcLines, so the comparison sees decoded lines on both sides.
  std::vector<std::string> second = WriteRvcWindow(again);
  std::vector<std::string> secondLines;
  ASSERT_TRUE(SaveRvcLines(path("encore.rvc"), second, error));
  ASSERT_TRUE(LoadRvcLines(path("encore.rvc"), secondLines, error));
  std::vector<std::string> firstLines;
  ASSERT_TRUE(LoadRvcLines(file, firstLines, error));
  ASSERT_EQ(firstLines.size(), secondLines.size());
  // In the first file, each data file stands on its own "path;" line. In the second, the same line
  // holds the temp copy. For example, path("serie.dta") + ";" is mapped to TempFolder +
  // "/serie.dta;" before comparing, and every other line must match exactly.
  const std::string oldPts = path("controle.txt"), oldOrd = path("serie.dta");
  for (std::size_t k = 0; k < firstLines.size(); ++k) {
    std::string a = firstLines[k];
    for (const std::string& p : {oldPts, oldOrd})
      if (a == p + ";") a = ctx.TempFolder + "/" + p.substr(p.find_last_of('/') + 1) + ";";
    EXPECT_EQ(a, secondLines[k]) << "line " << k;
  }
}

// Head lines of each kind, laid out by hand as the records are documented.
TEST_F(RvcComputedKindsTest, HeadLinesOfTheComputedKinds) {
  // make builds one curve with chosen kind fields. head is the expected rest of its head line
  // after "&", the kind letter, the stamp and their separators.
  struct Case {
    std::function<std::unique_ptr<GCCourbe>()> make;
    std::string head; // after "&" kind ";" stamp ";"
  };
  const std::vector<Case> cases = {
      {[] {
         auto e = std::make_unique<GCE>('E', 1, 1);
         // Order 3 comes first, then twelve condition fields. Conditions[0] and [3] land in the
         // first and fourth of them.
         e->Ordre = 3;
         e->Conditions[0] = "1";
         e->Conditions[3] = "2";
         return e;
       },
       "3;1;0;0;2;0;0;0;0;0;0;0;0;"},
      {[] {
         auto h = std::make_unique<GCRS>('H', 1, 1);
         // Xo and Yo, then Aleatoire at its default 0.
         h->Xo = 0.5;
         h->Yo = -2;
         return h;
       },
       "0.5;-2;0;"},
      {[] {
         auto i = std::make_unique<GCI>('I', 1, 1);
         // The sub-type, then the six coefficients, then one last field left at its default 0.
         i->SousType = 1;
         i->Coefficients = {"1", "-1", "2", "0", "0", "0"};
         return i;
       },
       "1;1;-1;2;0;0;0;0;"},
      {[] {
         auto s = std::make_unique<GCRS>('S', 1, 1);
         // The two texts as written, then ModePoint.
         s->Texte1 = "1";
         s->Texte2 = "n";
         s->ModePoint = 2;
         return s;
       },
       "1;n;2;"},
      {[] {
         auto n = std::make_unique<GCN>('N', 1, 1);
         // The first label leads this head line, then the start texts, the sub-type 2, the first
         // iteration and the iteration count. The second label, "X/2+1", is not in it.
         n->SousType = 2;
         n->setLabels("U", "X/2+1");
         n->XoTexte = "0";
         n->YoTexte = "3";
         n->PremiereIteration = 1;
         n->NbIterations = 12;
         return n;
       },
       "U;0;3;2;1;12;0;"},
  };
  for (const Case& k : cases) {
    auto c = k.make();
    std::vector<std::string> out;
    WriteCurveRecord(*c, out);
    ASSERT_GE(out.size(), 2u);
    // out[0] is the record's separator line, so the head line is out[1]. Its stamp is whatever the
    // constructor gave Tampon.
    EXPECT_EQ(out[1], "&" + std::string(1, c->Type) + ";" + c->Tampon + ";" + k.head);
  }
}

// A file of the older form (no "R" line) written by hand, holding a
// differential equation, an implicit line and a chronicle with its data block.
TEST_F(RvcComputedKindsTest, OlderFormFileWithComputedKinds) {
  // There is no version line and no "R" line, so the axes carry no name lines. The "!3;" line
  // announces a data block of three lines after the chronicle's record.
  const std::string file = "[10;5;1e-11;1;1;\r\n"
                           "#Ancienne;0;0;300;300;f;clWhite;\r\n"
                           "$0;0;300;300;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
                           "arith;-1;1;-1;0.5;0;v;clGray;1;0;f;f;v;Arial;clBlack;8;0;0;0;0;;\r\n"
                           "arith;-2;2;-2;1;0;v;clGray;1;0;f;f;v;Arial;clBlack;8;0;0;0;0;;\r\n"
                           "f;f;v;v;v;\r\n"
                           " \r\n"
                           "&E;1;1;0;1;0;0;0;0;0;0;0;0;0;0;\r\n"
                           "-2;2;0.1;f;0;\r\n"
                           "v;f;clRed;0;2;0;f;v;3;1;clBlack;0;f;\r\n"
                           "Y;\r\n"
                           ";\r\n"
                           "expo;\r\n"
                           "0;0;0;0;0;0;0;0;0;0;\r\n"
                           " \r\n"
                           "&I;2;1;2;3;-6;0;0;0;0;\r\n"
                           "-5;5;0.125;f;0;\r\n"
                           "v;f;clBlue;0;1;0;f;v;3;1;clBlack;0;f;\r\n"
                           ";\r\n"
                           ";\r\n"
                           "droite;\r\n"
                           "0;0;0;0;0;0;0;0;0;0;\r\n"
                           " \r\n"
                           "&C;3;0;0.5;0;\r\n"
                           "v;f;clGreen;0;1;0;f;v;3;1;clBlack;0;f;\r\n"
                           "C:\\Donnees\\temp.dta;\r\n"
                           ";\r\n"
                           "temp;\r\n"
                           "0;0;0;0;0;0;0;0;0;0;\r\n"
                           "!3;\r\n"
                           "12\r\n"
                           "14.5\r\n"
                           "13\r\n"
                           "\r\n";
  RvcWindow w;
  ASSERT_TRUE(ReadRvcWindow(DecodeRvcLines(file), w, ctx)) << (messages.empty() ? "" : messages.back());
  ASSERT_EQ(w.Curves.size(), 3u);
  auto& e = dynamic_cast<GCE&>(*w.Curves[0]);
  EXPECT_EQ(e.Ordre, 1);
  EXPECT_EQ(e.Conditions[1], "1");
  EXPECT_EQ(e.Nom, "expo");
  auto& i = dynamic_cast<GCI&>(*w.Curves[1]);
  EXPECT_EQ(i.SousType, 1);
  EXPECT_EQ(i.Coefficients[0], "2");
  EXPECT_EQ(i.Coefficients[2], "-6");
  auto& c = dynamic_cast<GCC&>(*w.Curves[2]);
  EXPECT_EQ(c.Reglage2, "0.5");
  // A Windows path that does not exist here: the data land in the temp folder.
  EXPECT_EQ(c.Libelle1, ctx.TempFolder + "/temp.dta");
  QFile data(QString::fromStdString(c.Libelle1));
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  // The three data lines are written back with CR LF ends, and nothing past the announced count is
  // included.
  EXPECT_EQ(data.readAll(), QByteArray("12\r\n14.5\r\n13\r\n"));
}

// Damaged kind fields: a clear message, the curves before stay.
TEST_F(RvcComputedKindsTest, DamagedKindFieldsStopTheReadingCleanly) {
  // A valid R curve record placed first. Every case must leave it read, proving the reader keeps
  // what came before the bad curve.
  const std::string good = " \r\n&R;1;-1;1;0;\r\n-5;5;0.125;f;0;\r\nv;f;clRed;0;1;0;f;v;3;1;clBlack;0;f;\r\n"
                           "X;\r\n;\r\nper;\r\n0;0;0;0;0;0;0;0;0;0;\r\n";
  // Each pair is a damaged head line and a word that must appear in the message. The cases are an
  // order that is no number or is 12, an Xo of 1/0, an H head with too few fields, sub-type 7,
  // sequence type 9, and -3 iterations.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"&E;2;x;0;0;0;0;0;0;0;0;0;0;0;0;", "ordre"},
      {"&E;2;12;0;0;0;0;0;0;0;0;0;0;0;0;", "ordre"},
      {"&H;2;1/0;0;0;", "Xo"},
      {"&H;2;1;", "champ manquant"},
      {"&I;2;7;0;0;0;0;0;0;0;", "sous-type"},
      {"&N;2;U;0;0;9;0;10;0;", "type de suite"},
      {"&N;2;U;0;0;1;0;-3;0;", "it\xC3\xA9rations"},
  };
  for (const auto& [head, word] : cases) {
    messages.clear();
    // Both R and the damaged curve reuse the same stamps on every pass. Clearing ByStamp keeps a
    // stamp from an earlier pass from being taken as a shared curve, which would leave w.Curves
    // empty.
    ctx.ByStamp.clear();
    // Sequences carry no domain line.
    const std::string domain = head[1] == 'N' ? "" : "-5;5;0.125;f;0;\r\n";
    // A full record follows each head line, so the refusal can only come from the head line.
    const std::string bad = good + " \r\n" + head + "\r\n" + domain +
                            "v;f;clRed;0;1;0;f;v;3;1;clBlack;0;f;\r\nX;\r\n;\r\ng;\r\n0;0;0;0;0;0;0;0;0;0;\r\n";
    RvcWindow w;
    const int before = ctx.localCurves;
    EXPECT_FALSE(ReadRvcWindow(DecodeRvcLines(bad), w, ctx)) << head;
    ASSERT_EQ(w.Curves.size(), 1u) << head;
    EXPECT_EQ(w.Curves[0]->Type, 'R');
    ASSERT_FALSE(messages.empty()) << head;
    EXPECT_NE(messages.back().find(word), std::string::npos) << head << " -> " << messages.back();
    // The refused curve took no number.
    EXPECT_EQ(ctx.localCurves, before + 1) << head;
  }
}

} // namespace
