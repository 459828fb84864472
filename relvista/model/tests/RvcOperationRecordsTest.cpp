// Operation curves in window files: a chain mother -> operation -> operation
// spread over two windows survives a save and an open in a fresh session and
// computes the same points; a missing mother and damaged head fields.
#include "CurveState.h"
#include "GCDessin.h"
#include "GCOperBinaire.h"
#include "GCOperUnaire.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "OperationSetup.h"
#include "RvcFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

class RvcOperationRecordsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    CurveState.PointFiles.clear();
    ShowModelMessage = [this](const std::string& m) { messages.push_back(m); };
    ParamValues.fill(0);
    YIsArgument = true;
    frame.resize(401, 401);
  }
  void TearDown() override { ShowModelMessage = nullptr; }

  // Renders into a throwaway image the size of the frame. The tests only use the return value and
  // the curve's Points, which the draw fills in.
  bool draw(GCCourbe& c) {
    QImage image(401, 401, QImage::Format_RGB32);
    Canvas canvas(&image);
    return c.draw(canvas, frame);
  }
  // Copies the (x, y) of each point record in order, skipping records whose pen is PenFailed, so
  // comparisons see only the points the curve kept.
  static std::vector<std::pair<double, double>> points(const GCCourbe& c) {
    std::vector<std::pair<double, double>> v;
    for (const PointRecord& r : c.Points)
      if (r.pen != PenFailed) v.emplace_back(r.x, r.y);
    return v;
  }
  // The reader's message hook writes into the same messages vector as ShowModelMessage, so a test
  // can check the last message whichever side reported it.
  RvcReadContext freshContext() {
    RvcReadContext ctx;
    ctx.TempFolder = dir.path().toStdString();
    ctx.Message = [this](const std::string& m) { messages.push_back(m); };
    return ctx;
  }

  QTemporaryDir dir;
  GCRepere frame{1, 401, 401};
  std::vector<std::string> messages;
};

// The curves are built inside a block so that every original is destroyed before reading starts.
// The reopened curves therefore have only the saved text to go on.
TEST_F(RvcOperationRecordsTest, ChainAcrossTwoWindowsSurvivesSaveAndOpen) {
  // Index 0 holds the first operation, 1 the rotation and 2 the sum, both here and in names.
  std::vector<std::pair<double, double>> expected[3];
  std::vector<std::string> file1, file2;
  std::string names[3];
  {
    GCDessin w1(1), w2(2);
    // The mother is y = X^2 - A with A given the text "1", from -2 to 2 in steps of 0.5. That
    // gives nine abscissas: -2, -1.5, …, 2.
    auto m = std::make_unique<GCY>('Y', 1, 1);
    m->setName("f");
    m->setLabels("X^2-A", "");
    m->Params[0] = "1";
    m->Debut = "-2";
    m->Fin = "2";
    m->Pas = "0.5";
    GCCourbe* mother = w1.add(std::move(m));
    UnaryOperationRequest opp;
    opp.code = 0;
    opp.prefix = "Oppos\xC3\xA9" "e de ";
    GCCourbe* first = w1.add(MakeUnaryOperation(*mother, opp, 2, 1));
    UnaryOperationRequest rot;
    rot.code = 26;
    rot.params = {"1", "0", "90", "0", "0", "0"};
    rot.prefix = "Rotation de ";
    // The rotation's mother is the first operation in window 1, but the rotation is placed in
    // window 2. The chain therefore crosses files, and its mother can only be found at linking
    // time.
    GCCourbe* second = w2.add(MakeUnaryOperation(*first, rot, 3, 2));
    auto sum = std::make_unique<GCOperBinaire>('O', 4, 2);
    sum->setOperation(0);
    sum->attach(*mother, *first);
    // The sum takes its domain from its two mothers. It must succeed before the sum can be drawn.
    ASSERT_TRUE(TakeBinaryDomain(*mother, *first, *sum));
    sum->Nom = BinaryOperationName(0, mother->Nom, first->Nom);
    sum->Params = mother->Params;
    GCCourbe* both = w2.add(std::move(sum));
    // The points computed here, before saving, are the reference that the reopened curves must
    // reproduce.
    for (GCCourbe* c : {mother, first, second, both}) ASSERT_TRUE(draw(*c)) << c->Nom;
    expected[0] = points(*first);
    expected[1] = points(*second);
    expected[2] = points(*both);
    names[0] = first->Nom, names[1] = second->Nom, names[2] = both->Nom;
    // Window 1 saves the mother and the first operation. Window 2 saves the rotation and the sum,
    // whose mothers are all in window 1.
    RvcWindow out1, out2;
    out1.CurvesOut = {mother, first};
    out2.CurvesOut = {second, both};
    file1 = WriteRvcWindow(out1);
    file2 = WriteRvcWindow(out2);
  } // the session ends: every curve and its registration are gone

  // One context serves both reads. Window is set before each read, so each record is tagged with
  // the window it came from.
  RvcReadContext ctx = freshContext();
  RvcWindow in1, in2;
  ctx.Window = 1;
  // The text goes through EncodeRvcLines and back through DecodeRvcLines before it is read.
  ASSERT_TRUE(ReadRvcWindow(DecodeRvcLines(EncodeRvcLines(file1)), in1, ctx));
  ctx.Window = 2;
  ASSERT_TRUE(ReadRvcWindow(DecodeRvcLines(EncodeRvcLines(file2)), in2, ctx));
  std::vector<RvcWindow*> all{&in1, &in2};
  // Linking waits until both windows are read, because window 2's curves refer to mothers stored
  // in window 1.
  LinkRvcMothers(all, ctx);
  ASSERT_EQ(in1.Curves.size(), 2u);
  ASSERT_EQ(in2.Curves.size(), 2u);
  // The windows take the curves read, as opening does.
  GCDessin w1(1), w2(2);
  // Curves come back in the order given to CurvesOut at save, so index 0 is the mother and index 1
  // the first operation.
  auto* mother = dynamic_cast<GCY*>(w1.add(std::move(in1.Curves[0])));
  auto* first = dynamic_cast<GCOperUnaire*>(w1.add(std::move(in1.Curves[1])));
  auto* second = dynamic_cast<GCOperUnaire*>(w2.add(std::move(in2.Curves[0])));
  auto* both = dynamic_cast<GCOperBinaire*>(w2.add(std::move(in2.Curves[1])));
  ASSERT_TRUE(mother && first && second && both);
  EXPECT_EQ(first->Type, 'U');
  EXPECT_EQ(second->Type, 'Q');
  EXPECT_EQ(second->Operation, 26);
  EXPECT_EQ(second->P[2], "90");
  EXPECT_EQ(both->Operation, 0);
  // Mother references are checked against each reread curve's Tampon.
  EXPECT_EQ(first->Mere1, mother->Tampon);
  EXPECT_EQ(second->Mere1, first->Tampon);
  EXPECT_EQ(both->Mere2, first->Tampon);
  EXPECT_EQ(first->Params[0], "1"); // the mother's parameter texts
  EXPECT_EQ(first->Nom, names[0]);
  EXPECT_EQ(second->Nom, names[1]);
  EXPECT_EQ(both->Nom, names[2]);
  // Recomputation follows the chain: the first mother's derived list reaches them all.
  const auto derived = DerivedCurvesOf(*mother);
  EXPECT_EQ(derived.size(), 3u);
  for (GCCourbe* c : {static_cast<GCCourbe*>(mother), static_cast<GCCourbe*>(first),
                      static_cast<GCCourbe*>(second), static_cast<GCCourbe*>(both)})
    ASSERT_TRUE(draw(*c)) << c->Nom;
  EXPECT_EQ(points(*first), expected[0]);
  ASSERT_EQ(points(*second).size(), expected[1].size());
  // The rotated points are compared within 1e-12, while the first operation and the sum must match
  // exactly.
  for (std::size_t i = 0; i < expected[1].size(); ++i) {
    EXPECT_NEAR(points(*second)[i].first, expected[1][i].first, 1e-12);
    EXPECT_NEAR(points(*second)[i].second, expected[1][i].second, 1e-12);
  }
  EXPECT_EQ(points(*both), expected[2]);
  // A second save of what was read is the same text.
  RvcWindow again;
  again.CurvesOut = {second, both};
  EXPECT_EQ(WriteRvcWindow(again), file2);
}

// Each case is a one-window file holding a plain Y record followed by one derived record. Only
// that record's head line and its mothers line vary.
TEST_F(RvcOperationRecordsTest, MissingSecondMotherAndDamagedHeads) {
  struct Case {
    const char* what;
    std::string head; // head line of the derived curve
    std::string mothers;
    bool reads;
    // Counted after LinkRvcMothers, which can drop a curve that was read but whose mother is not
    // found.
    std::size_t kept; // curves left once linked
  };
  const std::string motherRecord = " \r\n&Y;1x/1;0;\r\n-1;1;0.5;f;0;\r\nv;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;\r\n"
                                   "X;\r\n;\r\nm;\r\n0;0;0;0;0;0;0;0;0;0;\r\n";
  // The sum names 9x/9, which nothing in the file carries. It reads, but linking drops it, leaving
  // one curve. The three damaged heads fail to read and leave only the Y record. The symmetry
  // keeps both.
  const Case cases[] = {
      {"sum of the mother and a curve that is not there", "&O;2x/1;0;;;;0;", "1x/1;9x/9;", true, 1},
      {"operation code beyond the catalogue", "&Q;2x/1;63;0;0;0;0;0;0;0;0;", "1x/1;", false, 1},
      {"operation code that is not a number", "&U;2x/1;deux;0;0;0;0;0;0;0;0;", "1x/1;", false, 1},
      {"binary code beyond the catalogue", "&O;2x/1;17;;;;0;", "1x/1;1x/1;", false, 1},
      {"a well-formed symmetry", "&Q;2x/1;19;1;0;0;0;0;0;0;0;", "1x/1;", true, 2},
  };
  for (const Case& c : cases) {
    messages.clear();
    // The derived record's mothers line comes last, after the head, the range line, the style line
    // and the text lines.
    const std::string file = motherRecord + " \r\n" + c.head + "\r\n-1;1;0.5;f;0;\r\n" +
                             "v;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;\r\nd;\r\n;\r\nderivee;\r\n" +
                             "0;0;0;0;0;0;0;0;0;0;\r\n" + c.mothers + "\r\n\r\n";
    RvcReadContext ctx = freshContext();
    RvcWindow w;
    EXPECT_EQ(ReadRvcWindow(DecodeRvcLines(file), w, ctx), c.reads) << c.what;
    std::vector<RvcWindow*> all{&w};
    LinkRvcMothers(all, ctx);
    EXPECT_EQ(w.Curves.size(), c.kept) << c.what;
    // Only a case that reads and then loses its curve at linking must report the missing-mother
    // message. Failed reads are judged by their return value alone.
    if (c.reads && c.kept == 1) {
      ASSERT_FALSE(messages.empty()) << c.what;
      EXPECT_EQ(messages.back(), "La courbe derivee n'a pas de m\xC3\xA8re!") << c.what;
    }
  }
}

// A plate transformed by an operation: mother curve -> plate -> operation on
// the plate -> transformed plate, saved and opened in a fresh session, fills
// the same polygon with the same colour, brush and coefficients.
TEST_F(RvcOperationRecordsTest, TransformedPlateSurvivesSaveAndOpenWithItsMotherPlate) {
  std::vector<std::pair<double, double>> expected;
  std::vector<std::string> file;
  double measure = 0;
  {
    GCDessin w(1);
    auto m = std::make_unique<GCY>('Y', 1, 1);
    m->setName("f");
    m->setLabels("X^2", "");
    m->Debut = "0";
    m->Fin = "2";
    m->Pas = "0.5";
    GCCourbe* mother = w.add(std::move(m));
    // The plate is attached to the mother with the argument 1 and drawn with brush style 3.
    auto a = std::make_unique<GCA>('A', 2, 1);
    a->attach(*mother, 1);
    a->StyleBrosse = 3;
    auto* plate = static_cast<GCA*>(w.add(std::move(a)));
    UnaryOperationRequest rot;
    rot.code = 26;
    rot.params = {"1", "0", "90", "0", "0", "0"};
    rot.prefix = "Rotation de ";
    GCCourbe* turned = w.add(MakeUnaryOperation(*plate, rot, 3, 1));
    // The transformed plate is built by hand. It copies the operation code and coefficients from
    // the rotation request. It takes its mother Tampon, point file and name from the turned plate.
    auto k = std::make_unique<GCtrA>('K', 4, 1);
    k->Operation = 26;
    k->Coefficients = rot.params;
    k->Fermeture = 1;
    k->Mere1 = turned->Tampon;
    k->FichierPoints = turned->FichierPoints;
    k->Couleur = 0x00FF00;
    k->StyleBrosse = 3;
    k->Params = plate->Params;
    k->Nom = turned->Nom;
    auto* transformed = static_cast<GCtrA*>(w.add(std::move(k)));
    // The transformed plate is registered in the turned plate's Derivees by hand, so recomputing
    // the turned plate also reaches the transformed one.
    turned->Derivees.push_back(transformed);
    for (GCCourbe* c : {mother, static_cast<GCCourbe*>(plate), turned, static_cast<GCCourbe*>(transformed)})
      ASSERT_TRUE(draw(*c)) << c->Nom;
    expected = points(*transformed);
    ASSERT_EQ(expected.size(), 7u); // five points closed on the axis
    measure = transformed->Mesure;
    RvcWindow out;
    out.CurvesOut = {mother, plate, turned, transformed};
    file = WriteRvcWindow(out);
  }
  messages.clear();
  RvcReadContext ctx = freshContext();
  ctx.Window = 1;
  RvcWindow in;
  ASSERT_TRUE(ReadRvcWindow(DecodeRvcLines(EncodeRvcLines(file)), in, ctx));
  std::vector<RvcWindow*> all{&in};
  LinkRvcMothers(all, ctx);
  // The streamed front() is evaluated only when the check fails, that is, when messages is not
  // empty.
  EXPECT_TRUE(messages.empty()) << messages.front();
  ASSERT_EQ(in.Curves.size(), 4u);
  GCDessin w(1);
  std::vector<GCCourbe*> read;
  // The window takes the curves in file order, so read[2] is the turned plate and read[3] the
  // transformed plate.
  for (auto& c : in.Curves) read.push_back(w.add(std::move(c)));
  auto* k = dynamic_cast<GCtrA*>(read[3]);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->Type, 'K');
  EXPECT_EQ(k->Operation, 26);
  EXPECT_EQ(k->Coefficients[2], "90");
  EXPECT_EQ(k->Fermeture, 1);
  EXPECT_EQ(k->Couleur, 0x00FF00u);
  EXPECT_EQ(k->StyleBrosse, 3);
  EXPECT_EQ(k->Mere1, read[2]->Tampon);
  EXPECT_EQ(k->Nom, read[2]->Nom);
  for (GCCourbe* c : read) ASSERT_TRUE(draw(*c)) << c->Nom;
  const auto got = points(*k);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, expected[i].first, 1e-12);
    EXPECT_NEAR(got[i].second, expected[i].second, 1e-12);
  }
  // Mesure must come back equal to the value computed before saving.
  EXPECT_DOUBLE_EQ(k->Mesure, measure);
  RvcWindow again;
  again.CurvesOut.assign(read.begin(), read.end());
  // Saving all four reread curves must give the original lines exactly.
  EXPECT_EQ(WriteRvcWindow(again), file);
  // The first mother changes: the chain is computed again and the filled plate follows.
  auto* f = dynamic_cast<GCY*>(read[0]);
  ASSERT_NE(f, nullptr);
  // The mother becomes y = X on 0 to 2, so its last point moves from (2, 4) to (2, 2).
  f->setLabels("X", "");
  for (GCCourbe* c : read) ASSERT_TRUE(draw(*c)) << c->Nom;
  const auto moved = points(*k);
  ASSERT_EQ(moved.size(), expected.size());
  EXPECT_NEAR(moved[5].first, 1 - 2, 1e-12); // (2, 2) turned a quarter about (1, 0)
  EXPECT_NEAR(moved[5].second, 2 - 1, 1e-12);
}

// Each case is a Y record followed by one K record that differs only in its head.
TEST_F(RvcOperationRecordsTest, DamagedTransformedPlateHeads) {
  struct Case {
    const char* what;
    std::string head;
    bool reads;
  };
  const Case cases[] = {
      {"closing beyond the three modes", "&K;2x/1;3;26;1;0;90;0;0;0;0;", false},
      {"operation code that is not a number", "&K;2x/1;0;rot;1;0;90;0;0;0;0;", false},
      {"coefficients cut short", "&K;2x/1;0;26;1;0;", false},
      {"well formed", "&K;2x/1;0;26;1;0;90;0;0;0;0;", true},
  };
  for (const Case& c : cases) {
    messages.clear();
    const std::string file = " \r\n&Y;1x/1;0;\r\n-1;1;0.5;f;0;\r\nv;f;clBlack;0;1;0;f;v;3;1;clBlack;0;f;;\r\n"
                             "X;\r\n;\r\nm;\r\n0;0;0;0;0;0;0;0;0;0;\r\n \r\n" +
                             c.head + "\r\nv;f;clBlack;0;1;0;f;v;0;0;3;1;clBlack;0;f;\r\n;\r\n;\r\nk;\r\n"
                             "0;0;0;0;0;0;0;0;0;0;\r\n1x/1;\r\n\r\n";
    RvcReadContext ctx = freshContext();
    RvcWindow w;
    EXPECT_EQ(ReadRvcWindow(DecodeRvcLines(file), w, ctx), c.reads) << c.what;
    // A failed read keeps the Y record that precedes the damaged head, so one curve remains. The
    // file's message must contain "Fichier illisible".
    EXPECT_EQ(w.Curves.size(), c.reads ? 2u : 1u) << c.what;
    if (!c.reads) {
      ASSERT_FALSE(messages.empty()) << c.what;
      EXPECT_NE(messages.back().find("Fichier illisible"), std::string::npos) << messages.back();
    }
  }
}

} // namespace
