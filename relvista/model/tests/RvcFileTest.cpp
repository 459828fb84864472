// Window files: every record written and read back field by field, a second
// save byte for byte the same, hand-written files of the current and the older
// form, embedded data blocks, shared curves and mothers across files, the code
// page and line ends, and damaged files that must stop cleanly.
#include "CurveState.h"
#include "FileErrorText.h"
#include "GCDessin.h"
#include "ModelMessages.h"
#include "RvcFile.h"

#include <QDir>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// The same temporary-folder and message setup as for the computed kinds. NameInUse here looks up
// the names of curves still alive in CurveState.AllCurves, so a clash is seen only while a curve
// with that name exists.
class RvcFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    ctx.TempFolder = dir.path().toStdString() + "/temp";
    QDir().mkpath(QString::fromStdString(ctx.TempFolder));
    ctx.Message = [this](const std::string& m) { messages.push_back(m); };
    ctx.NameInUse = [](const std::string& n) {
      for (GCCourbe* c : CurveState.AllCurves)
        if (c->Nom == n) return true;
      return false;
    };
  }
  void TearDown() override { ShowModelMessage = nullptr; }

  std::string path(const char* name) const { return dir.path().toStdString() + "/" + name; }

  void writeFile(const std::string& p, const std::string& bytes) {
    QFile f(QString::fromStdString(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  // A window holding one curve of every kind this version computes or keeps,
  // two texts (one with conditions), a background picture and personal parameters.
  void fillRich(RvcWindow& w, GCDessin& curves, std::vector<std::unique_ptr<GCTexte>>& texts) {
    // Each window field is set away from its default so that a dropped or swapped field is caught
    // after reading.
    w.MenuFile = "Menus/defaut.txt";
    w.DisplayWidth = 12;
    w.Decimals = 6;
    w.Epsilon = 1e-9;
    w.LabelOffsetH = 3;
    w.LabelOffsetV = -2;
    RvcPersonalParam p;
    // Param holds name, value, step, minimum and maximum in that order. The file writes them in
    // another order, as the byte checks at the end show.
    p.Param = {"vit", "2.5", "0.5", "-10", "10"};
    p.Key = 'V';
    w.Personal.push_back(p);
    p.Param = {"Q", "1", "0.1", "-5", "5"};
    p.Key = 0;
    w.Personal.push_back(p);
    w.Caption = "Paraboles ; \xC3\xA9t\xC3\xA9"; // a caption may hold the field separator
    w.Left = 10, w.Top = 20, w.Height = 400, w.Width = 500;
    w.HasPicture = true;
    w.PicturePath = "/images/fond \xC3\xA9t\xC3\xA9.png";
    w.Stretch = false;
    // Both axes' bounds are set as texts, which are read back as XinfTexte and the like.
    w.Frame.setRanges("-2*PI", "2*PI", "-3", "3");
    w.Frame.GrH.Pas1 = "PI/2";
    w.Frame.Polaire = 0;
    // Only the third auxiliary function is set. The others must read back as "0".
    w.Aux[2] = "X^2+1";
    w.CommentFile = "/docs/commentaire.txt";

    auto y = std::make_unique<GCY>('Y', 1, 1);
    y->setName("f");
    y->setLabels("a*X^2+b", "");
    y->Params[0] = "1/2";
    y->Params[1] = "-1";
    y->Couleur = 0x0000FF;
    y->Epaisseur = 2;
    y->Style = 1;
    y->Fleches = 3;
    y->Legende.Modele = "(&x;&y)";
    y->Legende.DecalH = 5;
    y->Legende.Attribut.Conditions = {"&x>0", "&y<=2"};
    y->Legende.Attribut.TexteFaux = "neg";
    curves.add(std::move(y));
    auto t = std::make_unique<GCY>('T', 2, 1);
    t->setLabels("sin(3*T)", "cos(2*T)");
    t->Debut = "-PI";
    t->Fin = "PI";
    t->Pas = "0.01";
    t->Aleatoire = 1;
    t->Point.Forme = 5;
    t->Point.Rempli = 1;
    t->Point.Couleur = 0x00FF00;
    curves.add(std::move(t));
    auto pol = std::make_unique<GCY>('P', 3, 1);
    pol->setLabels("1+cos(T)", "T");
    pol->ValeursImposees = 1;
    pol->FichierValeurs = "/data/valeurs.txt";
    pol->ModePoint = 2;
    curves.add(std::move(pol));
    auto x = std::make_unique<GCY>('X', 4, 1);
    x->setLabels("Y^3", "");
    x->Baton = 1;
    x->Connecte = 0;
    x->Temporisation = 2000;
    curves.add(std::move(x));
    const std::string data = path("nuage.txt");
    // A list with an extra field on the first line, a "/" line, and a fourth line holding 8-bit
    // code-page bytes that come back converted to UTF-8.
    writeFile(data, "1;2;A hd\r\n3;4\r\n/\r\n5;6;\xE9t\xE9\r\n");
    auto l = std::make_unique<GCCourbe>('L', 5, 1);
    l->Libelle1 = data;
    l->Libelle2 = "points";
    l->Extra1 = "aucun";
    l->Extra2 = "x;y";
    curves.add(std::move(l));
    auto plate = std::make_unique<GCA>('A', 6, 1);
    // The area is attached to the first curve with closing mode 1. After reading, Mere must point
    // at the new copy of that curve.
    plate->attach(curves.at(0), 1);
    plate->StyleBrosse = 2;
    curves.add(std::move(plate));

    auto a = std::make_unique<GCTexte>();
    a->Modele = "Aire ; &aire0 \xC3\xA9gale";
    a->setWorldPosition("1/3", "2");
    a->Orientation = "450";
    a->Fonte.Bold = true;
    a->LienPoint = "1x";
    texts.push_back(std::move(a));
    auto b = std::make_unique<GCTexte>();
    b->Monde = false;
    b->setPixelPosition("40", "50");
    b->Modele = "oui";
    b->Visible = 0;
    // With a condition set, the text's Modele is read back as its true text, TexteVrai.
    b->Attribut.Conditions = {"&a>1"};
    b->Attribut.TexteFaux = "non";
    texts.push_back(std::move(b));
    // Non-owning pointers. The curves and texts stay owned by the caller.
    for (std::size_t i = 0; i < curves.size(); ++i) w.CurvesOut.push_back(&curves.at(i));
    for (const auto& tx : texts) w.TextsOut.push_back(tx.get());
  }

  QTemporaryDir dir;
  RvcReadContext ctx;
  std::vector<std::string> messages;
};

TEST_F(RvcFileTest, RoundTripKeepsEveryFieldAndASecondSaveIsIdentical) {
  RvcWindow w;
  auto curves = std::make_unique<GCDessin>(1);
  std::vector<std::unique_ptr<GCTexte>> texts;
  fillRich(w, *curves, texts);
  const std::string first = path("w.rvc");
  std::string error;
  ASSERT_TRUE(SaveRvcLines(first, WriteRvcWindow(w), error)) << error;
  // The stamp is kept before the curves are destroyed, to check that reading keeps it.
  const std::string stamp0 = curves->at(0).Tampon;
  // Quitting: the curves and their names are gone before the file is reopened.
  w.CurvesOut.clear();
  curves.reset();

  // The data file of the point list travels in the window file: remove it.
  QFile::remove(QString::fromStdString(path("nuage.txt")));
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadRvcLines(first, lines, error));
  RvcWindow r;
  // Curves read under this context get Fenetre 2, whatever window wrote them.
  ctx.Window = 2;
  ASSERT_TRUE(ReadRvcWindow(lines, r, ctx)) << (messages.empty() ? "" : messages.back());
  std::vector<RvcWindow*> all{&r};
  LinkRvcMothers(all, ctx);
  // The streamed front() runs only when the expectation fails, and then messages is not empty.
  EXPECT_TRUE(messages.empty()) << messages.front();

  EXPECT_EQ(r.MenuFile, "Menus/defaut.txt");
  EXPECT_EQ(r.DisplayWidth, 12);
  EXPECT_EQ(r.Decimals, 6);
  EXPECT_DOUBLE_EQ(r.Epsilon, 1e-9);
  EXPECT_EQ(r.LabelOffsetV, -2);
  ASSERT_EQ(r.Personal.size(), 2u);
  EXPECT_EQ(r.Personal[0].Param.Name, "vit");
  EXPECT_EQ(r.Personal[0].Param.Step, "0.5");
  EXPECT_EQ(r.Personal[0].Key, 'V');
  EXPECT_EQ(r.Personal[1].Key, 0);
  EXPECT_EQ(r.Caption, w.Caption);
  EXPECT_EQ(r.Height, 400);
  EXPECT_EQ(r.Width, 500);
  EXPECT_TRUE(r.HasPicture);
  EXPECT_EQ(r.PicturePath, w.PicturePath);
  EXPECT_FALSE(r.Stretch);
  EXPECT_EQ(r.Frame.GrH.XinfTexte, "-2*PI");
  EXPECT_EQ(r.Frame.GrH.Pas1, "PI/2");
  EXPECT_EQ(r.Aux[2], "X^2+1");
  // An auxiliary function that was never set reads back as "0".
  EXPECT_EQ(r.Aux[3], "0");
  EXPECT_EQ(r.CommentFile, "/docs/commentaire.txt");

  ASSERT_EQ(r.Curves.size(), 6u);
  auto* y = dynamic_cast<GCY*>(r.Curves[0].get());
  ASSERT_TRUE(y);
  EXPECT_EQ(y->Nom, "f");
  EXPECT_EQ(y->Libelle1, "a*X^2+b");
  EXPECT_TRUE(y->Compiled1);
  EXPECT_EQ(y->Params[0], "1/2");
  EXPECT_EQ(y->Couleur, 0x0000FFu);
  EXPECT_EQ(y->Epaisseur, 2);
  EXPECT_EQ(y->Style, 1);
  EXPECT_EQ(y->Fleches, 3);
  EXPECT_EQ(y->Legende.Modele, "(&x;&y)");
  EXPECT_EQ(y->Legende.DecalH, 5);
  EXPECT_EQ(y->Legende.Attribut.Conditions, (std::vector<std::string>{"&x>0", "&y<=2"}));
  EXPECT_EQ(y->Legende.Attribut.TexteFaux, "neg");
  EXPECT_EQ(y->Tampon, stamp0);
  EXPECT_EQ(y->Fenetre, 2);
  auto* t = dynamic_cast<GCY*>(r.Curves[1].get());
  EXPECT_EQ(t->Type, 'T');
  EXPECT_EQ(t->Libelle2, "cos(2*T)");
  EXPECT_EQ(t->Debut, "-PI");
  EXPECT_EQ(t->Pas, "0.01");
  EXPECT_EQ(t->Aleatoire, 1);
  EXPECT_EQ(t->Point.Forme, 5);
  EXPECT_EQ(t->Point.Rempli, 1);
  EXPECT_EQ(t->Point.Couleur, 0x00FF00u);
  auto* p = dynamic_cast<GCY*>(r.Curves[2].get());
  EXPECT_EQ(p->ValeursImposees, 1);
  EXPECT_EQ(p->FichierValeurs, "/data/valeurs.txt");
  EXPECT_EQ(p->ModePoint, 2);
  auto* x = r.Curves[3].get();
  EXPECT_EQ(x->Baton, 1);
  EXPECT_EQ(x->Connecte, 0);
  EXPECT_EQ(x->Temporisation, 2000);
  auto* l = r.Curves[4].get();
  EXPECT_EQ(l->Type, 'L');
  EXPECT_EQ(l->Extra2, "x;y");
  // Restored into the temp folder under its own file name.
  EXPECT_EQ(l->Libelle1, ctx.TempFolder + "/nuage.txt");
  std::vector<std::string> data;
  ASSERT_TRUE(LoadRvcLines(l->Libelle1, data, error));
  // Lines are split on CR LF, and the code-page bytes of the fourth line come back as UTF-8.
  EXPECT_EQ(data, (std::vector<std::string>{"1;2;A hd", "3;4", "/", "5;6;\xC3\xA9t\xC3\xA9"}));
  auto* plate = dynamic_cast<GCA*>(r.Curves[5].get());
  ASSERT_TRUE(plate);
  EXPECT_EQ(plate->Mere, r.Curves[0].get());
  EXPECT_EQ(plate->Fermeture, 1);
  EXPECT_EQ(plate->StyleBrosse, 2);

  ASSERT_EQ(r.Texts.size(), 2u);
  EXPECT_EQ(r.Texts[0]->Modele, "Aire ; &aire0 \xC3\xA9gale");
  EXPECT_EQ(r.Texts[0]->XMonde, "1/3");
  EXPECT_EQ(r.Texts[0]->Orientation, "450");
  EXPECT_TRUE(r.Texts[0]->Fonte.Bold);
  EXPECT_EQ(r.Texts[0]->LienPoint, "1x");
  EXPECT_FALSE(r.Texts[1]->Monde);
  EXPECT_EQ(r.Texts[1]->XPixel, 40);
  EXPECT_EQ(r.Texts[1]->Visible, 0);
  EXPECT_EQ(r.Texts[1]->Attribut.Conditions, (std::vector<std::string>{"&a>1"}));
  EXPECT_EQ(r.Texts[1]->Attribut.TexteFaux, "non");
  // The model set before the conditions became the true text.
  EXPECT_EQ(r.Texts[1]->Attribut.TexteVrai, "oui");
  // Each text read gets its own number.
  EXPECT_NE(r.Texts[0]->Numero, r.Texts[1]->Numero);

  // Saved again from what was read, read once more and saved a third time: the
  // last two saves are the same bytes. (The first differs only where the point
  // list's data now live, in the temp folder.)
  for (const auto& c : r.Curves) r.CurvesOut.push_back(c.get());
  for (const auto& tx : r.Texts) r.TextsOut.push_back(tx.get());
  const std::string second = path("w2.rvc"), third = path("w3.rvc");
  ASSERT_TRUE(SaveRvcLines(second, WriteRvcWindow(r), error));
  r.CurvesOut.clear();
  // CurvesOut is emptied before the curves it points into are destroyed. A fresh context follows
  // so that stamps recorded by the first read are not taken as shared curves.
  r.Curves.clear();
  RvcReadContext again;
  // The same temp folder keeps the restored data path, and so the data line, the same in the
  // second and third saves.
  again.TempFolder = ctx.TempFolder;
  RvcWindow r2;
  ASSERT_TRUE(LoadRvcLines(second, lines, error));
  ASSERT_TRUE(ReadRvcWindow(lines, r2, again));
  std::vector<RvcWindow*> all2{&r2};
  LinkRvcMothers(all2, again);
  for (const auto& c : r2.Curves) r2.CurvesOut.push_back(c.get());
  for (const auto& tx : r2.Texts) r2.TextsOut.push_back(tx.get());
  ASSERT_TRUE(SaveRvcLines(third, WriteRvcWindow(r2), error));
  QFile a(QString::fromStdString(second)), b(QString::fromStdString(third));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  const QByteArray ba = a.readAll(), bb = b.readAll();
  // Whole files are compared, so any field that changes on a re-read would show here.
  EXPECT_EQ(ba.toStdString(), bb.toStdString());
  // The 8-bit code page and CR LF.
  EXPECT_TRUE(ba.contains("Paraboles ; \xE9t\xE9;"));
  // No UTF-8 sequence of the kind the caption held is left in the saved bytes.
  EXPECT_FALSE(ba.contains("\xC3\xA9"));
  // The version line comes first, then the "\" menu line, then the "[" line opening with display
  // width 12 and decimals 6.
  EXPECT_TRUE(ba.startsWith("Relvista 4.29\r\n\\Menus/defaut.txt\r\n[12;6;"));
  // Each personal parameter is written as name, value, minimum, maximum, step, key. So
  // {"vit","2.5","0.5","-10","10"} with key V gives vit;2.5;-10;10;0.5;V, and a key of 0 is
  // written as a space.
  EXPECT_TRUE(ba.contains("\r\n\xA3vit;2.5;-10;10;0.5;V;\r\n\xA3Q;1;-5;5;0.1; ;\r\n"));
  // The caption keeps its own ";", then Left 10, Top 20, Height 400, Width 500 and "v" for the
  // picture. The picture path line ends with "f" for Stretch, and the frame's "$" line follows.
  EXPECT_TRUE(ba.contains("\r\n#Paraboles ; \xE9t\xE9;10;20;400;500;v;\r\n/images/fond \xE9t\xE9.png;f;\r\n$"));
  // The auxiliary function at index 2 is written as F2.
  EXPECT_TRUE(ba.contains("\r\n>F2=X^2+1\r\n"));
  // The point list's data block announces its four lines before the first of them.
  EXPECT_TRUE(ba.contains("\r\n!4;\r\n1;2;A hd\r\n"));
  // The file ends with a separator line and the "%" comment file line.
  EXPECT_TRUE(ba.endsWith("\r\n \r\n%/docs/commentaire.txt;\r\n"));
}

TEST_F(RvcFileTest, CurveRecordLayout) {
  GCY y('Y', 7, 1);
  y.setName("g");
  y.setLabels("X+1", "");
  std::vector<std::string> out;
  WriteCurveRecord(y, out);
  // A minimal curve spans eight lines: separator, head, domain, style, first label, second label,
  // name and ten parameters. Booleans are written as v or f.
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], " ");
  EXPECT_EQ(out[1], "&Y;" + y.Tampon + ";0;");
  EXPECT_EQ(out[2], "-5;5;0.125;f;0;");
  EXPECT_EQ(out[3], "v;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;");
  EXPECT_EQ(out[4], "X+1;");
  EXPECT_EQ(out[5], ";");
  EXPECT_EQ(out[6], "g;");
  EXPECT_EQ(out[7], "0;0;0;0;0;0;0;0;0;0;");
}

// A file written by hand from the documented layout, in the older form: no "R"
// line, so the frame's axes carry no name lines.
TEST_F(RvcFileTest, OlderFormWithoutAxisNames) {
  // There is no version line and no "R" line. The second axis line gives the vertical bounds, and
  // the caption line ends with the surface colour.
  const std::string file = "[10;5;1e-11;1;1;\r\n"
                           "#Vieille;-1;-1;300;300;f;clWhite;\r\n"
                           "$0;0;300;300;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
                           "arith;-1;1;-1;0.5;0;v;clGray;1;0;f;f;v;Arial;clBlack;8;0;0;0;0;;\r\n"
                           "arith;-2;2;-2;1;0;v;clGray;1;0;f;f;v;Arial;clBlack;8;0;0;0;0;;\r\n"
                           "f;f;v;v;v;\r\n"
                           " \r\n"
                           "&T;3;0;\r\n"
                           "0;6.28;0.1;f;0;\r\n"
                           "v;f;clRed;0;1;0;f;v;3;1;clBlack;0;f;;\r\n"
                           "cos(T);\r\n"
                           "sin(T);\r\n"
                           ";\r\n"
                           "0;0;0;0;0;0;0;0;0;0;\r\n"
                           "\r\n";
  RvcWindow w;
  ASSERT_TRUE(ReadRvcWindow(DecodeRvcLines(file), w, ctx)) << (messages.empty() ? "" : messages.back());
  EXPECT_TRUE(w.HasFrame);
  EXPECT_EQ(w.Frame.GrV.XsupTexte, "2");
  EXPECT_EQ(w.Caption, "Vieille");
  EXPECT_EQ(w.Surface, clWhite);
  ASSERT_EQ(w.Curves.size(), 1u);
  // A stamp without "/" is replaced by the new number with the date and time.
  EXPECT_NE(w.Curves[0]->Tampon.find('/'), std::string::npos);
  // An empty name becomes "fn" + the curve counter.
  EXPECT_EQ(w.Curves[0]->Nom, "fn" + std::to_string(ctx.localCurves));
}

TEST_F(RvcFileTest, SharedCurvesAndNameClashes) {
  GCY y('Y', 1, 1);
  y.setName("h");
  y.setLabels("X", "");
  RvcWindow w;
  w.CurvesOut = {&y};
  const auto lines = WriteRvcWindow(w);
  RvcWindow a, b;
  ASSERT_TRUE(ReadRvcWindow(lines, a, ctx));
  // The counter after the first read. Sharing must leave it unchanged.
  const int counter = ctx.localCurves;
  // The same stamp in a second file of the same open: shared, the counter taken back.
  ASSERT_TRUE(ReadRvcWindow(lines, b, ctx));
  EXPECT_TRUE(b.Curves.empty());
  EXPECT_EQ(b.SharedStamps, std::vector<std::string>{y.Tampon});
  EXPECT_EQ(ctx.localCurves, counter);
  // In a later open (another context), the name is already used: the reading stops.
  RvcReadContext later = ctx;
  later.ByStamp.clear();
  later.NameInUse = [](const std::string& n) { return n == "h"; };
  RvcWindow c;
  EXPECT_FALSE(ReadRvcWindow(lines, c, later));
  EXPECT_TRUE(c.Curves.empty());
  ASSERT_FALSE(messages.empty());
  // The message names the clashing curve and asks for a rename before reloading.
  EXPECT_EQ(messages.back(), "Il existe d\xC3\xA9j\xC3\xA0 une courbe appel\xC3\xA9" "e :h\rChanger son nom et essayer de recharger le fichier");
}

TEST_F(RvcFileTest, MotherReferenceToNothingRemovesTheDerivedCurve) {
  // The area's last line, "9x/9;", is a mother stamp that no curve holds. The read succeeds, and
  // the missing mother only shows when linking.
  const std::string file = " \r\n&Y;1x/1;0;\r\n-1;1;0.5;f;0;\r\nv;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;\r\nX;\r\n;\r\nm;\r\n"
                           "0;0;0;0;0;0;0;0;0;0;\r\n"
                           " \r\n&A;2x/1;1;0;\r\nv;f;clBlack;0;1;0;f;v;0;0;3;1;clBlack;0;f;\r\nP;\r\nQ;\r\nplaque;\r\n"
                           "0;0;0;0;0;0;0;0;0;0;\r\n9x/9;\r\n\r\n";
  RvcWindow w;
  ASSERT_TRUE(ReadRvcWindow(DecodeRvcLines(file), w, ctx)) << (messages.empty() ? "" : messages.back());
  ASSERT_EQ(w.Curves.size(), 2u);
  std::vector<RvcWindow*> all{&w};
  LinkRvcMothers(all, ctx);
  // Linking removes the area and keeps its would-be mother, "m".
  ASSERT_EQ(w.Curves.size(), 1u);
  EXPECT_EQ(w.Curves[0]->Nom, "m");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "La courbe plaque n'a pas de m\xC3\xA8re!");
}

TEST_F(RvcFileTest, DamagedFilesStopCleanlyAndKeepWhatWasRead) {
  RvcWindow w;
  GCDessin curves(1);
  std::vector<std::unique_ptr<GCTexte>> texts;
  fillRich(w, curves, texts);
  const std::vector<std::string> whole = WriteRvcWindow(w);
  // Truncated after every line: never a crash, and the curves before the cut stay.
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    std::vector<std::string> part(whole.begin(), whole.begin() + static_cast<long>(n));
    RvcWindow r;
    // Each cut starts from the same fixture context, so no stamps carry over between cuts.
    RvcReadContext c = ctx;
    ReadRvcWindow(part, r, c);
    EXPECT_LE(r.Curves.size(), curves.size());
  }
  struct Case {
    const char* name;
    std::string text;
    const char* message; // part of the message
    std::size_t curvesKept;
  };
  const std::string good = " \r\n&Y;1x/1;0;\r\n-1;1;0.5;f;0;\r\nv;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;\r\nX;\r\n;\r\nm;\r\n"
                           "0;0;0;0;0;0;0;0;0;0;\r\n";
  // Each case gives the text, a word its single message must hold, and how many curves must
  // survive. The damage is an epsilon of ln(-1), a caption line with two fields, a block
  // announcing 50 lines with one present, the boolean "z", kind Z, a text announcing 99999999
  // conditions, and an "R" line before a short "$" line.
  const Case cases[] = {
      {"failing real", "Relvista 4.29\r\n[10;5;ln(-1);1;1;\r\n", "epsilon", 0},
      {"missing fields", good + "#Titre;10;\r\n", "champ manquant", 1},
      {"count past the end", good + "!50;\r\n1;2\r\n", "le bloc de donn\xC3\xA9" "es annonce 50 lignes", 1},
      {"bad boolean", good + " \r\n&Y;2x/1;0;\r\n-1;1;0.5;f;0;\r\nz;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;\r\n", "bool", 1},
      {"unknown kind", good + "&Z;1;0;\r\n", "type de courbe inconnu", 1},
      {"huge count of conditions", "\xA7" "Arial;clBlack;10;0;0;0;0;0;v;\r\nv;0;0;t\r\n1;;;;;99999999;\r\n", "conditions", 0},
      {"frame", "R\r\n$1;2;\r\n", "rep\xC3\xA8re", 0},
  };
  for (const Case& k : cases) {
    messages.clear();
    RvcWindow r;
    RvcReadContext c = ctx;
    // The good record's stamp "1x/1" must not count as already read, or the curve would be shared
    // and not kept.
    c.ByStamp.clear();
    EXPECT_FALSE(ReadRvcWindow(DecodeRvcLines(k.text), r, c)) << k.name;
    ASSERT_EQ(messages.size(), 1u) << k.name;
    EXPECT_NE(messages[0].find(k.message), std::string::npos) << k.name << ": " << messages[0];
    // Every message also points to a line of the file.
    EXPECT_NE(messages[0].find("ligne"), std::string::npos) << k.name;
    EXPECT_EQ(r.Curves.size(), k.curvesKept) << k.name;
  }
}

// The labels and name of a curve record stand on three lines as written, or
// on one "label1;label2;name;" line: a file laid out either way opens whole.
TEST_F(RvcFileTest, LabelsAndNameOnOneLineOrOnThree) {
  RvcWindow w;
  auto curves = std::make_unique<GCDessin>(1);
  const char* names[] = {"f", "g", "h"};
  const char* labels[] = {"X^2", "a*X+b", "sin(X)"};
  for (int i = 0; i < 3; ++i) {
    auto y = std::make_unique<GCY>(i == 1 ? 'T' : 'Y', 40 + i, 1);
    y->setLabels(labels[i], i == 1 ? "T" : "");
    y->setName(names[i]);
    // add returns the added curve, which goes straight into CurvesOut.
    w.CurvesOut.push_back(curves->add(std::move(y)));
  }
  std::vector<std::string> lines = WriteRvcWindow(w);
  w.CurvesOut.clear();
  curves.reset();
  // The second curve's three lines joined into one.
  const auto name = std::find(lines.begin(), lines.end(), "g;");
  ASSERT_NE(name, lines.end());
  ASSERT_EQ(*(name - 2), "a*X+b;");
  ASSERT_EQ(*(name - 1), "T;");
  *(name - 2) = "a*X+b;T;g;";
  // The second label line and the name line are removed, leaving the joined line in place of
  // three.
  lines.erase(name - 1, name + 1);
  RvcWindow r;
  ASSERT_TRUE(ReadRvcWindow(lines, r, ctx)) << (messages.empty() ? "" : messages[0]);
  ASSERT_EQ(r.Curves.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.Curves[i]->Nom, names[i]);
    EXPECT_EQ(r.Curves[i]->Libelle1, labels[i]);
  }
  EXPECT_EQ(r.Curves[1]->Libelle2, "T");
  // The third curve's parameters still read "0", so the joined line did not shift the lines that
  // follow.
  EXPECT_EQ(r.Curves[2]->Params[0], "0");
  EXPECT_TRUE(messages.empty());
}

// A message about a damaged file quotes a little of it, never its raw bytes.
TEST_F(RvcFileTest, MessagesNeverReprintRawBytes) {
  const std::string head = "Relvista 4.29\r\n[10;5;1e-11;1;1;\r\n";
  // The length is given explicitly so all nine bytes are kept, including the control bytes and the
  // high bytes.
  const std::string binary("\x01\x02\x1B[2J\x7F\x81\x8D", 9);
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"control bytes in a number", head + "#Titre;1" + binary + ";0;400;500;f;clWhite;\r\n"},
      {"a long field", head + "#Titre;" + std::string(5000, '7') + "x;0;400;500;f;clWhite;\r\n"},
      {"a curve kind of binary", head + "&" + binary + ";1;0;\r\n"},
      {"an area kind cut in a character", head + "@\xE9;1;\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    messages.clear();
    RvcWindow r;
    RvcReadContext c = ctx;
    EXPECT_FALSE(ReadRvcWindow(DecodeRvcLines(k.text), r, c));
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    // Even the 5000-character field is quoted only in part, keeping the message under 300 bytes.
    EXPECT_LT(m.size(), 300u) << m;
    for (std::size_t i = 0; i < m.size(); ++i) {
      const unsigned char b = static_cast<unsigned char>(m[i]);
      // No ASCII control byte and no DEL may appear in the message.
      EXPECT_FALSE(b < 0x20 || b == 0x7F) << "byte " << int(b) << " in " << m;
      // No C1 control (U+0080..U+009F, what stray bytes 0x81 and 0x8D become).
      if (b == 0xC2 && i + 1 < m.size()) {
        EXPECT_GE(static_cast<unsigned char>(m[i + 1]), 0xA0) << m;
      }
    }
    // The message must be valid UTF-8. A pass through QString and back would alter any bad
    // sequence.
    EXPECT_TRUE(QString::fromUtf8(m.data(), static_cast<int>(m.size())).toUtf8().toStdString() == m) << m;
  }
}

// Bounds of ±1e308 give a width past the reals: such a frame is refused in French.
TEST_F(RvcFileTest, AFrameWhoseWidthOverflowsIsRefused) {
  GCRepere f(1, 508, 508);
  EXPECT_FALSE(f.GrH.setBounds("-1e308", "1e308"));
  // RangeProblem returns an empty text when the width fits, as it does for ±1e307.
  EXPECT_NE(GCGrille::RangeProblem(-1e308, 1e308).find("Intervalle trop grand"), std::string::npos);
  EXPECT_EQ(GCGrille::RangeProblem(-1e307, 1e307), "");
  RvcWindow w;
  // A default window writes axes beginning "arith;-5;5;", as the frame record test shows. The
  // first such line is rewritten.
  std::vector<std::string> lines = WriteRvcWindow(w);
  // The written frame's bounds replaced by ones whose width overflows.
  bool replaced = false;
  for (std::string& l : lines)
    if (!replaced && l.rfind("arith;-5;5;", 0) == 0) {
      // The 11 characters of "arith;-5;5;" are replaced, so the rest of the axis line stays as
      // written.
      l.replace(0, 11, "arith;-1E308;1E308;");
      replaced = true;
    }
  ASSERT_TRUE(replaced);
  messages.clear();
  RvcWindow r;
  EXPECT_FALSE(ReadRvcWindow(lines, r, ctx));
  // The refused frame is not kept, and the one message carries the French range text.
  EXPECT_FALSE(r.HasFrame);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Intervalle trop grand"), std::string::npos) << messages[0];
}

// Three lists of 1.5 million points make a file of 4.5 million lines: the
// writer saves it, so the reader opens it whole, its lines kept in one text.
TEST_F(RvcFileTest, AWindowPastFourMillionLinesIsSavedAndReadBack) {
  RvcWindow w;
  w.HasFrame = true;
  std::vector<std::string> lines = WriteRvcWindow(w);
  const std::size_t head = lines.size();
  // 4.5 million empty lines are added after the window's own lines.
  lines.resize(head + 4500000);
  const std::string p = path("grand.rvc");
  std::string error;
  ASSERT_TRUE(SaveRvcLines(p, lines, error)) << error;
  RvcLines back;
  ASSERT_TRUE(LoadRvcLines(p, back, error)) << error;
  ASSERT_EQ(back.size(), lines.size());
  // The window lines come back in place despite the file's size.
  EXPECT_EQ(back[1], lines[1]);
  RvcWindow r;
  EXPECT_TRUE(ReadRvcWindow(back, r, ctx));
  EXPECT_TRUE(r.HasFrame);
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// What would not open again is not saved, and the previous file stays.
TEST_F(RvcFileTest, AFilePastTheReadersLimitIsNotSaved) {
  const std::string p = path("garde.rvc");
  std::string error;
  ASSERT_TRUE(SaveRvcLines(p, {"Relvista 4.29"}, error));
  // Each empty line costs two bytes for its CR LF. So RvcMaxFileSize/2+1 of them come to at least
  // RvcMaxFileSize+1 bytes, one line past the limit.
  const std::vector<std::string> huge(RvcMaxFileSize / 2 + 1); // CR LF each
  EXPECT_FALSE(SaveRvcLines(p, huge, error));
  EXPECT_NE(error.find("trop volumineux"), std::string::npos) << error;
  std::vector<std::string> back;
  ASSERT_TRUE(LoadRvcLines(p, back, error));
  // The refused save left the earlier file as it was.
  EXPECT_EQ(back, std::vector<std::string>{"Relvista 4.29"});
}

TEST_F(RvcFileTest, SaveGoesThroughATemporaryFile) {
  const std::string p = path("keep.rvc");
  std::string error;
  ASSERT_TRUE(SaveRvcLines(p, {"Relvista 4.29", "ancien"}, error));
  // A folder that cannot be written leaves the old file whole.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  const bool refused = !SaveRvcLines(p, {"nouveau"}, error);
  // Write permission is restored so that the temporary folder can be cleaned up.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (refused) {
    std::vector<std::string> lines;
    ASSERT_TRUE(LoadRvcLines(p, lines, error));
    EXPECT_EQ(lines, (std::vector<std::string>{"Relvista 4.29", "ancien"}));
  }
  // A write that fails says why in French, not in the system's English.
  EXPECT_FALSE(SaveRvcLines(path("absent/x.rvc"), {"Relvista 4.29"}, error));
  EXPECT_NE(error.find("(dossier introuvable)"), std::string::npos) << error;
  // Number 0 leaves the path alone. Any other number is put before the extension, which keeps its
  // case, and ListPathFor swaps the extension for ".rvl".
  EXPECT_EQ(NumberedSavePath("/d/x.rvc", 0), "/d/x.rvc");
  EXPECT_EQ(NumberedSavePath("/d/x.rvc", 2), "/d/x2.rvc");
  EXPECT_EQ(NumberedSavePath("/d/x.RVC", 1), "/d/x1.RVC");
  EXPECT_EQ(ListPathFor("/d/x.rvc"), "/d/x.rvl");
}

TEST(FileErrorText, SystemErrorsInFrench) {
  struct {
    int err;
    bool writing;
    const char* reason;
  } cases[] = {
      {ENOENT, true, "dossier introuvable"},
      {ENOENT, false, "fichier introuvable"},
      {EACCES, true, "permission refus\xC3\xA9" "e"},
      {ENOSPC, true, "disque plein"},
      {EROFS, true, "support en lecture seule"},
      {12345, true, "erreur du syst\xC3\xA8me n\xC2\xB0 12345"},
  };
  // ENOENT is worded by whether the file was being written or read. An unknown code falls back to
  // a text carrying its number.
  for (const auto& k : cases) EXPECT_EQ(FrenchReasonForErrno(k.err, k.writing), k.reason) << k.err;
}

TEST(RvcCodePage, Cp1252BothWays) {
  // Each character with a code-page byte maps to that one byte. The last one has none and becomes
  // "?".
  EXPECT_EQ(Utf8ToCp1252("\xC3\xA9\xC2\xA3\xC2\xA7\xE2\x82\xAC\xE2\x88\x9A"), "\xE9\xA3\xA7\x80?");
  EXPECT_EQ(Cp1252ToUtf8("\xE9\x80\x93"), "\xC3\xA9\xE2\x82\xAC\xE2\x80\x9C");
  // Lines split on CR LF and on a bare LF alike, and a last line without an end is kept.
  EXPECT_EQ(DecodeRvcLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
}

} // namespace
