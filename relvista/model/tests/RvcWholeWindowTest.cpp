// One window holding a curve of every kind the tool builds (point-defined,
// formula, computed, operation curves and plates) with free texts and a
// background picture: saved, opened in a fresh session and compared field by
// field, curve by curve, then saved again byte for byte the same; and the same
// file damaged in every way a disk or a hand edit can damage it, which must
// stop with a clear message, keep what was read, never crash and never hang.
#include "CurveState.h"
#include "GCComputedKinds.h"
#include "GCDessin.h"
#include "GCL.h"
#include "GCOperBinaire.h"
#include "GCOperUnaire.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "OperationSetup.h"
#include "RvcFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Splits a record line at every ';' into its fields, starting from one empty field. An empty line
// therefore gives one empty field, and a trailing ';' gives a trailing empty field: "a;b;" becomes
// {"a", "b", ""}. Comparing fields one by one lets a mismatch report which field differs.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ';') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// Each test gets its own temporary directory. SetUp sends the model's work folder and messages
// there, and resets the global parameter state that one test could otherwise leave behind for the
// next.
class RvcWholeWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // An invalid temporary directory aborts SetUp, so no test runs against a folder it cannot
    // write.
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    CurveState.PointFiles.clear();
    // Model messages, like reader messages, go into `messages`, which the tests inspect. The
    // lambda captures `this`, which is why TearDown clears ShowModelMessage before the fixture is
    // destroyed.
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    // Data files live in "<dir>/temp", and freshContext names that same folder as TempFolder.
    // Opening therefore restores the files to the paths they were saved from.
    temp = dir.path().toStdString() + "/temp";
    QDir().mkpath(QString::fromStdString(temp));
    ParamValues.fill(0);
    YIsArgument = true;
    // The frame matches the 401×401 image that draw paints on.
    frame.resize(401, 401);
  }
  // Leaving the callback set would keep a lambda that points into a fixture that no longer exists.
  void TearDown() override { ShowModelMessage = nullptr; }

  // Each read gets a new context for window 1, whose messages join the same vector. Tests that
  // check messages clear the vector before reading.
  RvcReadContext freshContext() {
    RvcReadContext ctx;
    ctx.TempFolder = temp;
    ctx.Window = 1;
    ctx.Message = [this](const std::string& m) { messages.push_back(m); };
    return ctx;
  }
  // QFile is opened without the text flag, so "\r\n" and high bytes reach the disk exactly as
  // given.
  void writeFile(const std::string& p, const std::string& bytes) {
    QFile f(QString::fromStdString(p));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // Paints on a fresh image each time. Afterwards the curve's Points hold what it computed, and
  // the tests read them.
  bool draw(GCCourbe& c) {
    QImage image(401, 401, QImage::Format_RGB32);
    Canvas canvas(&image);
    return c.draw(canvas, frame);
  }

  // Every kind, each with fields away from their defaults, in the order a
  // window draws them (mothers first).
  void fill(RvcWindow& w, GCDessin& d, std::vector<std::unique_ptr<GCTexte>>& texts) {
    // The data files already live where opening restores them, so that the
    // first save and the save of what was read can be the same bytes.
    const std::string pts = temp + "/controle.txt", ord = temp + "/serie.dta", cloud = temp + "/nuage.txt";
    // Four x;y rows, written with CRLF line ends as the saved files hold them.
    writeFile(pts, "0;0\r\n1;2\r\n2;0\r\n3;1\r\n");
    // A single column with an empty line in it, so the empty entry must survive the round trip.
    writeFile(ord, "1\r\n4\r\n\r\n9\r\n");
    // Rows with and without a third field, a lone "/" line and raw high bytes that are not valid
    // UTF-8. All of them must come back unchanged.
    writeFile(cloud, "1;2;A hd\r\n3;4\r\n/\r\n5;6;\xE9t\xE9\r\n");
    writeFile(temp + "/valeurs.txt", "0\r\n0.5\r\n1\r\n2\r\n");
    w.MenuFile = "Menus/defaut.txt";
    w.DisplayWidth = 12;
    w.Decimals = 6;
    w.Epsilon = 1e-9;
    RvcPersonalParam p;
    p.Param = {"vit", "2.5", "0.5", "-10", "10"};
    p.Key = 'V';
    w.Personal.push_back(p);
    // The caption holds ';', the character the record fields are split on. It must still come back
    // as one field.
    w.Caption = "Toutes ; les courbes";
    w.Left = 10, w.Top = 20, w.Height = 400, w.Width = 500;
    w.HasPicture = true;
    w.PicturePath = "/images/fond \xC3\xA9t\xC3\xA9.png";
    w.Stretch = false;
    w.Frame.setRanges("-2*PI", "2*PI", "-3", "3");
    w.Aux[1] = "X^2+1";
    w.CommentFile = "/docs/commentaire.txt";

    // n numbers the curves 1, 2, 3… in the order they are added. That order is the order of the
    // kinds string checked after opening.
    int n = 0;
    auto b = std::make_unique<GCC>('B', ++n, 1);
    b->Libelle1 = pts, b->Reglage2 = "0.05", b->Couleur = 0x0000FF;
    b->setName("bez");
    d.add(std::move(b));
    auto c = std::make_unique<GCC>('C', ++n, 1);
    c->Libelle1 = ord, c->Reglage1 = "-1", c->Reglage2 = "0.5";
    c->setName("chro");
    d.add(std::move(c));
    auto wsp = std::make_unique<GCC>('W', ++n, 1);
    wsp->Libelle1 = pts, wsp->Reglage2 = "0.1", wsp->Style = 2;
    wsp->setName("spl");
    d.add(std::move(wsp));
    auto l = std::make_unique<GCL>(++n, 1);
    l->Libelle1 = cloud, l->Extra2 = "x;y", l->ModePoint = 1;
    l->setName("nuage");
    d.add(std::move(l));
    auto y = std::make_unique<GCY>('Y', ++n, 1);
    y->setLabels("a*X^2+b", "");
    y->Params[0] = "1/2", y->Params[1] = "-1";
    y->Debut = "-2", y->Fin = "2", y->Pas = "0.25";
    y->Fleches = 3;
    y->Legende.Modele = "(&x;&y)";
    y->Legende.DecalH = 5;
    y->Legende.Attribut.Conditions = {"&x>0"};
    y->Legende.Attribut.TexteFaux = "neg";
    y->setName("f");
    // fy is kept because it is the mother of the opposite, the sum and the plate below.
    GCCourbe* fy = d.add(std::move(y));
    auto x = std::make_unique<GCY>('X', ++n, 1);
    x->setLabels("Y^3", "");
    x->Baton = 1, x->Connecte = 0, x->Temporisation = 20;
    x->setName("g");
    d.add(std::move(x));
    auto t = std::make_unique<GCY>('T', ++n, 1);
    t->setLabels("SIN(3*T)", "COS(2*T)");
    t->Debut = "-PI", t->Fin = "PI", t->Pas = "0.05";
    t->Point.Forme = 5, t->Point.Rempli = 1;
    t->setName("liss");
    d.add(std::move(t));
    auto pol = std::make_unique<GCY>('P', ++n, 1);
    pol->setLabels("1+COS(T)", "T");
    pol->ValeursImposees = 1, pol->FichierValeurs = temp + "/valeurs.txt";
    pol->setName("card");
    d.add(std::move(pol));
    auto der = std::make_unique<GCDG>('D', ++n, 1);
    der->setLabels("a*SIN(X)", "");
    der->Ordre = 3, der->Params[0] = "2";
    der->setName("der");
    // dd's buffer becomes the mother of the next curve, a link that reopening must restore.
    GCCourbe* dd = d.add(std::move(der));
    auto g = std::make_unique<GCDG>('G', ++n, 1);
    g->Ordre = 2, g->Mere1 = dd->Tampon;
    g->setName("disc");
    d.add(std::move(g));
    auto e = std::make_unique<GCE>('E', ++n, 1);
    e->setLabels("-Y-0.1*Y'", "");
    e->Ordre = 2, e->Conditions[0] = "PI/4", e->Conditions[1] = "1", e->Conditions[2] = "-1/2";
    e->Debut = "-3", e->Fin = "6", e->Pas = "0.05";
    e->setName("osc");
    d.add(std::move(e));
    auto h = std::make_unique<GCRS>('H', ++n, 1);
    h->setLabels("-Y", "X");
    h->Xo = 1.5, h->Yo = -0.25;
    h->setName("orb");
    d.add(std::move(h));
    auto i = std::make_unique<GCI>('I', ++n, 1);
    i->SousType = 2, i->Coefficients = {"1", "0", "4", "0", "0", "-4"};
    i->setName("ell");
    d.add(std::move(i));
    auto j = std::make_unique<GCRS>('J', ++n, 1);
    j->setLabels("EXP(-Y*X^2)", "");
    j->Texte1 = "0", j->Texte2 = "PI";
    j->setName("int");
    d.add(std::move(j));
    auto r = std::make_unique<GCRS>('R', ++n, 1);
    r->setLabels("X^2", "");
    r->Texte1 = "-1", r->Texte2 = "1";
    r->setName("per");
    d.add(std::move(r));
    auto s = std::make_unique<GCRS>('S', ++n, 1);
    s->setLabels("SIN(N*X)/N", "");
    s->Texte1 = "1", s->Texte2 = "10";
    s->setName("ser");
    d.add(std::move(s));
    auto seq = std::make_unique<GCN>('N', ++n, 1);
    seq->SousType = 4;
    seq->setLabels("X-Y/2", "X*Y");
    seq->XoTexte = "0.5", seq->YoTexte = "1/3", seq->PremiereIteration = 2, seq->NbIterations = 40;
    seq->setName("sys");
    d.add(std::move(seq));
    UnaryOperationRequest opp;
    opp.code = 0;
    opp.prefix = "Oppos\xC3\xA9" "e de ";
    // Code 0 with the given prefix. In the kinds string after opening this curve reads as U.
    GCCourbe* u = d.add(MakeUnaryOperation(*fy, opp, ++n, 1));
    UnaryOperationRequest rot;
    // Operation 26 with six coefficients. It is reused for the plate's rotation and for the K
    // curve, and each resulting rotation reads as Q.
    rot.code = 26;
    rot.params = {"1", "0", "90", "0", "0", "0"};
    rot.prefix = "Rotation de ";
    GCCourbe* q = d.add(MakeUnaryOperation(*u, rot, ++n, 1));
    auto sum = std::make_unique<GCOperBinaire>('O', ++n, 1);
    sum->setOperation(0);
    // The sum takes its domain from its two operands. If no common domain is found, the setup
    // stops here.
    sum->attach(*fy, *u);
    ASSERT_TRUE(TakeBinaryDomain(*fy, *u, *sum));
    sum->Nom = BinaryOperationName(0, fy->Nom, u->Nom);
    sum->Params = fy->Params;
    d.add(std::move(sum));
    (void)q;
    auto a = std::make_unique<GCA>('A', ++n, 1);
    a->attach(*fy, 1);
    a->StyleBrosse = 3, a->StyleBrosse2 = 1;
    a->setName("plaque");
    // d.add returns the stored curve, here the GCA just added, so the cast matches what was built.
    auto* plate = static_cast<GCA*>(d.add(std::move(a)));
    // The rotated plate. The K curve below copies its operation, coefficients, mother buffer,
    // points file and name, and is registered in its Derivees. Two curves therefore share one
    // points file after opening.
    GCCourbe* turned = d.add(MakeUnaryOperation(*plate, rot, ++n, 1));
    auto k = std::make_unique<GCtrA>('K', ++n, 1);
    k->Operation = 26, k->Coefficients = rot.params, k->Fermeture = 1;
    k->Mere1 = turned->Tampon, k->FichierPoints = turned->FichierPoints;
    k->Couleur = 0x00FF00, k->StyleBrosse = 3;
    k->Nom = turned->Nom;
    GCCourbe* kk = d.add(std::move(k));
    turned->Derivees.push_back(kk);

    auto ta = std::make_unique<GCTexte>();
    // The text holds ';' and UTF-8 bytes, and both must survive.
    ta->Modele = "Aire ; &aire0 \xC3\xA9gale";
    ta->setWorldPosition("1/3", "2");
    ta->Orientation = "450";
    ta->Fonte.Bold = true;
    texts.push_back(std::move(ta));
    auto tb = std::make_unique<GCTexte>();
    // The second text is placed in pixels rather than world coordinates and shows one of two texts
    // depending on a condition.
    tb->Monde = false;
    tb->setPixelPosition("40", "50");
    tb->Modele = "oui";
    tb->Attribut.Conditions = {"&a>1"};
    tb->Attribut.TexteFaux = "non";
    texts.push_back(std::move(tb));
    // CurvesOut and TextsOut only point into d and texts. Both must still exist when the window is
    // written.
    for (std::size_t m = 0; m < d.size(); ++m) w.CurvesOut.push_back(&d.at(m));
    for (const auto& tx : texts) w.TextsOut.push_back(tx.get());
  }

  // The rich window as written, with the points every curve computed.
  void richFile(std::vector<std::string>& lines, std::vector<std::vector<PointRecord>>* points = nullptr,
                std::vector<std::vector<std::string>>* records = nullptr) {
    // The window, drawing and texts are local to this call. Once the lines are written they are
    // destroyed, so nothing read later can share objects with them.
    RvcWindow w;
    GCDessin d(1);
    std::vector<std::unique_ptr<GCTexte>> texts;
    fill(w, d, texts);
    // Every curve is drawn before the window is written, so its points exist. The type and name in
    // the failure message tell which curve refused to draw.
    for (std::size_t m = 0; m < d.size(); ++m) {
      ASSERT_TRUE(draw(d.at(m))) << d.at(m).Type << " " << d.at(m).Nom;
      if (points) points->push_back(d.at(m).Points);
      if (records) {
        records->emplace_back();
        WriteCurveRecord(d.at(m), records->back());
      }
    }
    // The window is written while d is still alive, because CurvesOut points into it.
    lines = WriteRvcWindow(w);
  }

  // QTemporaryDir removes its folder when the fixture is destroyed.
  QTemporaryDir dir;
  std::string temp;
  GCRepere frame{1, 401, 401};
  std::vector<std::string> messages;
};

// The round trip is checked at four levels: the record fields, the links made on opening, the
// points drawn, and the saved bytes.
TEST_F(RvcWholeWindowTest, EveryKindTextsAndPictureSurviveSaveAndOpen) {
  std::vector<std::string> written;
  std::vector<std::vector<PointRecord>> points;
  std::vector<std::vector<std::string>> records;
  // richFile returns only lines, points and records, so the first session's objects are gone
  // before the file is read.
  richFile(written, &points, &records); // the session ends with it
  const std::string file = dir.path().toStdString() + "/tout.rvc";
  std::string error;
  // The lines go through a real file on disk, not just through memory.
  ASSERT_TRUE(SaveRvcLines(file, written, error)) << error;

  // Messages left from building the window are dropped, so only reading and linking can fail the
  // empty check below.
  messages.clear();
  std::vector<std::string> lines;
  ASSERT_TRUE(LoadRvcLines(file, lines, error)) << error;
  RvcReadContext ctx = freshContext();
  RvcWindow r;
  ASSERT_TRUE(ReadRvcWindow(lines, r, ctx)) << (messages.empty() ? "" : messages.back());
  std::vector<RvcWindow*> all{&r};
  // Mother references are resolved only after every window is read. Here there is one window.
  LinkRvcMothers(all, ctx);
  // gtest evaluates the streamed text only on failure, so front() is called only when a message
  // exists.
  EXPECT_TRUE(messages.empty()) << messages.front();
  std::string kinds;
  for (const auto& c : r.Curves) kinds += c->Type;
  // One letter per curve in fill's order, 23 in all. Index 4 is Y, 8 and 9 are D and G, and 20, 21
  // and 22 are A, the rotated plate and K.
  EXPECT_EQ(kinds, "BCWLYXTPDGEHIJRSNUQOAQK");
  ASSERT_EQ(r.Curves.size(), records.size());

  // Field by field, every record line of every curve.
  for (std::size_t m = 0; m < r.Curves.size(); ++m) {
    std::vector<std::string> again;
    WriteCurveRecord(*r.Curves[m], again);
    SCOPED_TRACE(std::string("curve ") + r.Curves[m]->Type + " " + r.Curves[m]->Nom);
    // A differing line count would make the field loop index past the shorter record, so it stops
    // the curve here.
    ASSERT_EQ(again.size(), records[m].size());
    for (std::size_t ln = 0; ln < again.size(); ++ln) {
      const auto a = split(records[m][ln]), b = split(again[ln]);
      ASSERT_EQ(a.size(), b.size()) << "line " << ln << ": " << again[ln];
      for (std::size_t f = 0; f < a.size(); ++f) EXPECT_EQ(a[f], b[f]) << "line " << ln << ", field " << f;
    }
  }
  // What the record does not show: the links made on opening.
  auto& plate = dynamic_cast<GCA&>(*r.Curves[20]);
  EXPECT_EQ(plate.Mere, r.Curves[4].get());
  EXPECT_EQ(r.Curves[22]->FichierPoints, r.Curves[21]->FichierPoints);
  EXPECT_EQ(r.Curves[9]->Mere1, r.Curves[8]->Tampon);
  EXPECT_TRUE(r.HasPicture);
  EXPECT_EQ(r.PicturePath, "/images/fond \xC3\xA9t\xC3\xA9.png");
  EXPECT_FALSE(r.Stretch);
  ASSERT_EQ(r.Texts.size(), 2u);
  EXPECT_EQ(r.Texts[0]->Modele, "Aire ; &aire0 \xC3\xA9gale");
  EXPECT_EQ(r.Texts[1]->Attribut.TexteFaux, "non");

  // Opened, every curve computes the same points as before.
  GCDessin d(1);
  std::vector<GCCourbe*> read;
  for (auto& c : r.Curves) read.push_back(d.add(std::move(c)));
  r.Curves.clear();
  for (std::size_t m = 0; m < read.size(); ++m) {
    SCOPED_TRACE(std::string("curve ") + read[m]->Type + " " + read[m]->Nom);
    ASSERT_TRUE(draw(*read[m]));
    ASSERT_EQ(read[m]->Points.size(), points[m].size());
    for (std::size_t k = 0; k < points[m].size(); ++k) {
      // Pen changes must match exactly. Coordinates may differ by at most 1e-9.
      EXPECT_EQ(read[m]->Points[k].pen, points[m][k].pen) << "point " << k;
      EXPECT_NEAR(read[m]->Points[k].x, points[m][k].x, 1e-9) << "point " << k;
      EXPECT_NEAR(read[m]->Points[k].y, points[m][k].y, 1e-9) << "point " << k;
    }
  }

  // Saved again: the same bytes.
  r.CurvesOut.assign(read.begin(), read.end());
  for (const auto& tx : r.Texts) r.TextsOut.push_back(tx.get());
  const std::string second = dir.path().toStdString() + "/tout2.rvc";
  ASSERT_TRUE(SaveRvcLines(second, WriteRvcWindow(r), error)) << error;
  QFile fa(QString::fromStdString(file)), fb(QString::fromStdString(second));
  ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
  ASSERT_TRUE(fb.open(QIODevice::ReadOnly));
  // Whole files are compared, so any change in order, format or encoding fails.
  EXPECT_EQ(fa.readAll().toStdString(), fb.readAll().toStdString());
}

// What the dialogs accept at the very edges of their limits is written and
// read back whole, with every record after it.
TEST_F(RvcWholeWindowTest, CurvesAtTheEdgesOfTheirLimitsReadBackWhole) {
  RvcWindow w;
  auto d = std::make_unique<GCDessin>(1);
  int n = 0;
  auto seq = std::make_unique<GCN>('N', ++n, 1);
  seq->SousType = 2;
  seq->setLabels("n", "X/2");
  seq->XoTexte = "0", seq->YoTexte = "1";
  // Both iteration fields are set to their largest accepted value.
  seq->PremiereIteration = MaxSequenceIterations, seq->NbIterations = MaxSequenceIterations;
  seq->setName("longue");
  d->add(std::move(seq));
  auto y = std::make_unique<GCY>('Y', ++n, 1);
  y->setLabels("X", "");
  y->Epaisseur = 10, y->Temporisation = 65500, y->Point.Epaisseur = 9, y->Point.Forme = 7;
  y->Debut = "0", y->Fin = "1999999", y->Pas = "1"; // the most points a curve may have
  y->Aleatoire = 1;
  y->setName("dense");
  d->add(std::move(y));
  auto e = std::make_unique<GCE>('E', ++n, 1);
  e->Ordre = 5;
  e->setLabels("-Y", "");
  e->setName("ordre5");
  d->add(std::move(e));
  auto last = std::make_unique<GCY>('Y', ++n, 1);
  last->setLabels("X^2", "");
  last->setName("apres");
  d->add(std::move(last));
  // The lines are written while d is alive. CurvesOut is then cleared before d is destroyed, so no
  // pointer into the freed curves remains.
  for (std::size_t i = 0; i < d->size(); ++i) w.CurvesOut.push_back(&d->at(i));
  const std::vector<std::string> lines = WriteRvcWindow(w);
  w.CurvesOut.clear();
  d.reset();

  messages.clear();
  RvcReadContext ctx = freshContext();
  RvcWindow r;
  ASSERT_TRUE(ReadRvcWindow(lines, r, ctx)) << (messages.empty() ? "" : messages.back());
  // Values at their limits must be read without any message.
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(r.Curves.size(), 4u);
  const auto& s = dynamic_cast<const GCN&>(*r.Curves[0]);
  EXPECT_EQ(s.NbIterations, MaxSequenceIterations);
  EXPECT_EQ(s.PremiereIteration, MaxSequenceIterations);
  EXPECT_EQ(r.Curves[1]->Epaisseur, 10);
  EXPECT_EQ(r.Curves[1]->Temporisation, 65500);
  EXPECT_EQ(r.Curves[1]->Point.Epaisseur, 9);
  EXPECT_EQ(dynamic_cast<const GCE&>(*r.Curves[2]).Ordre, 5);
  EXPECT_EQ(r.Curves[3]->Nom, "apres");
  // The sequence at its limit is drawn, not refused.
  GCDessin drawn(1);
  GCCourbe* c = drawn.add(std::move(r.Curves[0]));
  // With the first iteration two below the last, the draw is expected to give three points, both
  // ends counted.
  dynamic_cast<GCN&>(*c).PremiereIteration = MaxSequenceIterations - 2;
  EXPECT_TRUE(draw(*c));
  EXPECT_EQ(c->Points.size(), 3u);
  // The streamed front() runs only when the check fails, that is, when a message exists.
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// Cut after every line and in the middle of every line: the reading ends with
// a message or reads what is there, keeps only whole curves, and never takes
// more than the file holds.
TEST_F(RvcWholeWindowTest, TruncatedAtEveryPointStopsCleanly) {
  std::vector<std::string> full;
  richFile(full);
  // Each cut keeps the whole lines before index cut. The half case also keeps the first half of
  // line cut: an 8-character line keeps 4. cut never reaches full.size(), so the whole file is
  // never read here, and cut 0 gives an empty input.
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    for (int half = 0; half < 2; ++half) {
      std::vector<std::string> lines(full.begin(), full.begin() + static_cast<long>(cut));
      if (half) {
        // A line under 2 characters would have an empty half, which is the same as the whole-line
        // cut already tried.
        if (full[cut].size() < 2) continue;
        lines.push_back(full[cut].substr(0, full[cut].size() / 2));
      }
      SCOPED_TRACE("cut at line " + std::to_string(cut) + (half ? " (half of it)" : ""));
      messages.clear();
      RvcReadContext ctx = freshContext();
      RvcWindow w;
      // Encoding and decoding in memory runs the lines through the same conversion as a file on
      // disk.
      const bool ok = ReadRvcWindow(DecodeRvcLines(EncodeRvcLines(lines)), w, ctx);
      std::vector<RvcWindow*> all{&w};
      // Linking also runs after a failed read and must cope with a window that is only partly
      // read.
      LinkRvcMothers(all, ctx);
      if (!ok) {
        ASSERT_FALSE(messages.empty());
        bool told = false;
        // Some message, not necessarily the last one, must be the line-numbered unreadable-file
        // message.
        for (const std::string& m : messages) told = told || m.rfind("Fichier illisible \xC3\xA0 la ligne ", 0) == 0;
        EXPECT_TRUE(told) << messages.back();
      }
      // 23 is the number of curves fill builds.
      EXPECT_LE(w.Curves.size(), 23u);
      // A curve cut off during reading must not be kept, so every kept curve has a name.
      for (const auto& c : w.Curves) EXPECT_FALSE(c->Nom.empty());
    }
  }
}

TEST_F(RvcWholeWindowTest, DamagedFieldsGiveAClearMessage) {
  std::vector<std::string> full;
  richFile(full);
  // Returns the (skip+1)-th line starting with the prefix. skip is counted down only on matching
  // lines. If no line matches, it records a failure and returns 0, so the case damages the first
  // line instead of indexing out of range.
  auto lineStarting = [&](const std::string& start, int skip = 0) -> std::size_t {
    for (std::size_t k = 0; k < full.size(); ++k)
      if (full[k].rfind(start, 0) == 0 && skip-- == 0) return k;
    ADD_FAILURE() << "no line " << start;
    return 0;
  };
  // hLine is the H curve's first line, dataLine the first '!' data-block line, settings the first
  // '[' line and qLine the first rotation curve's first line. The damages below are placed
  // relative to these lines.
  const std::size_t hLine = lineStarting("&H;"), dataLine = lineStarting("!"), settings = lineStarting("[");
  const std::size_t qLine = lineStarting("&Q;");
  // `damage` edits a copy of the lines. `message` must begin at least one message, which need not
  // be the last. `curvesAtMost` bounds the curves kept.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
    const char* message; // the start of the last message
    std::size_t curvesAtMost;
  };
  // The bounds follow the damage. Settings damage keeps no curve. Damage on H's lines keeps at
  // most the 11 curves before H, which is index 11. A bad mother reference keeps at most 22 of the
  // 23 curves.
  const Case cases[] = {
      {"settings with their last fields missing",
       [&](std::vector<std::string>& l) { l[settings] = "[12;6;"; }, "Fichier illisible \xC3\xA0 la ligne ", 0},
      {"an epsilon that is a formula that fails",
       [&](std::vector<std::string>& l) { l[settings] = "[12;6;LN(-1);1;1;"; },
       "Fichier illisible \xC3\xA0 la ligne ", 0},
      {"a style line cut short",
       [&](std::vector<std::string>& l) { l[hLine + 2] = "v;f;clBlack;"; }, "Fichier illisible \xC3\xA0 la ligne ", 11},
      {"an orbit start that is a formula that fails",
       [&](std::vector<std::string>& l) { l[hLine] = "&H;" + split(l[hLine])[1] + ";1/0;0;0;"; },
       "Fichier illisible \xC3\xA0 la ligne ", 11},
      {"a data block claiming more lines than the file has",
       [&](std::vector<std::string>& l) { l[dataLine] = "!100000;"; }, "Fichier illisible \xC3\xA0 la ligne ", 1},
      {"a data block count that is no number", [&](std::vector<std::string>& l) { l[dataLine] = "!beaucoup;"; },
       "Fichier illisible \xC3\xA0 la ligne ", 1},
      {"a mother reference to nothing",
       [&](std::vector<std::string>& l) { l[qLine + 7] = "999x/9;"; }, "La courbe ", 22},
      {"an unknown curve kind", [&](std::vector<std::string>& l) { l[hLine] = "&Z;1x/1;0;"; },
       "Fichier illisible \xC3\xA0 la ligne ", 11},
  };
  // Each case damages a fresh copy of the intact lines, so the cases do not add up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = full;
    c.damage(lines);
    messages.clear();
    RvcReadContext ctx = freshContext();
    RvcWindow w;
    // The read's result is not checked here. What counts is the message and how many curves remain
    // after linking.
    ReadRvcWindow(DecodeRvcLines(EncodeRvcLines(lines)), w, ctx);
    std::vector<RvcWindow*> all{&w};
    LinkRvcMothers(all, ctx);
    ASSERT_FALSE(messages.empty());
    bool found = false;
    for (const std::string& m : messages) found = found || m.rfind(c.message, 0) == 0;
    EXPECT_TRUE(found) << messages.back();
    EXPECT_LE(w.Curves.size(), c.curvesAtMost);
  }
}

} // namespace
