// Parameters of the curve tool: naming rules of personal parameters, keyboard
// stepping within bounds, key binding, the parameter table and auxiliary-function
// files, and which curves depend on which parameter.
#include "CurveState.h"
#include "GCDessin.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "ParameterSet.h"

#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// The parameters live in shared state, so every test starts from reset standard parameters, no
// personal parameters and no compiled auxiliary formulas.
class ParameterSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetParameters();
    PersonalParams.clear();
    CurveNames.clear();
    // Clearing the compiled flags keeps an auxiliary formula compiled by an earlier test from
    // changing which parameters a later curve uses.
    for (auto& s : AuxFormulas) s.compiled = false;
  }
  void TearDown() override {
    ResetParameters();
    PersonalParams.clear();
  }
  // Values and bounds are kept as text, so they may be formulas. The defaults give a step of 0.1
  // between -5 and 5.
  static void addPersonal(const std::string& name, const std::string& value, const std::string& step = "0.1",
                          const std::string& min = "-5", const std::string& max = "5") {
    GCParamPerso p;
    p.Name = name, p.Value = value, p.Step = step, p.Min = min, p.Max = max;
    PersonalParams.push_back(p);
  }
};

// Reserved names include the standard letters, x, the aN row names, primed names, PI and rd. Names
// that are not identifiers are refused. An existing name is matched regardless of case, so "ALPHA"
// is found as "alpha". "x1" and "ab" pass because only exact reserved names are refused.
TEST_F(ParameterSetTest, PersonalNamesFollowTheRulesInOrder) {
  addPersonal("alpha", "1");
  struct Case {
    const char* name;
    NameCheck expected;
  } cases[] = {
      {"u", NameCheck::Allowed},       {"Q", NameCheck::Allowed},         {"beta", NameCheck::Allowed},
      {"w", NameCheck::Allowed},       {"a", NameCheck::Reserved},        {"x", NameCheck::Reserved},
      {"A3", NameCheck::Reserved},     {"b'", NameCheck::Reserved},       {"PI", NameCheck::Reserved},
      {"rd", NameCheck::Reserved},     {"x+1", NameCheck::NotAllowed},    {"2t", NameCheck::NotAllowed},
      {"", NameCheck::NotAllowed},     {"t^2", NameCheck::NotAllowed},    {"ALPHA", NameCheck::Exists},
      {"alpha", NameCheck::Exists},    {"x1", NameCheck::Allowed},        {"ab", NameCheck::Allowed},
      {"_v", NameCheck::NotAllowed},   {"e-1", NameCheck::NotAllowed},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckPersonalName(c.name), c.expected) << c.name;
  // The messages are compared as UTF-8 bytes.
  EXPECT_EQ(NameCheckMessage(NameCheck::Reserved), "Ce nom est r\xC3\xA9serv\xC3\xA9 \xC3\xA0 Relvista.");
  EXPECT_EQ(NameCheckMessage(NameCheck::Exists), "Ce nom existe d\xC3\xA9j\xC3\xA0, utilisez Modifier.");
  EXPECT_EQ(NameCheckMessage(NameCheck::NotAllowed), "Ce nom n'est pas autoris\xC3\xA9!");
}

TEST_F(ParameterSetTest, LettersAndGridNames) {
  // The ten standard parameters take the letters a, b, c, d, g, h, k, l, m and p for indices 0 to
  // 9. An upper-case letter maps to the same index.
  const char* expected = "abcdghklmp";
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ParamLetter(i), expected[i]);
    EXPECT_EQ(ParamIndexOfLetter(expected[i]), i);
    EXPECT_EQ(ParamIndexOfLetter(static_cast<char>(std::toupper(expected[i]))), i);
  }
  // A row name joins the letter with its aN alias, so index 1 gives "b=a1".
  EXPECT_EQ(ParamRowName(1), "b=a1");
  EXPECT_EQ(ParamRowName(9), "p=a9");
  // All other letters give -1.
  for (char c : std::string("efijnoqrstuvwxyz")) EXPECT_EQ(ParamIndexOfLetter(c), -1) << c;
}

// A lower-case key adds one step, an upper-case key subtracts one, and the result is held within
// [min, max]. For example, 4.98 + 0.05 = 5.03 stops at 5.
TEST_F(ParameterSetTest, KeysStepWithinBounds) {
  struct Case {
    char key;
    double value, min, step, max;
    double expected;
  } cases[] = {
      {'a', 0, -5, 0.05, 5, 0.05},  // lower case adds
      {'A', 0, -5, 0.05, 5, -0.05}, // upper case subtracts
      {'p', 5, -5, 0.05, 5, 5},     // at the maximum it stays
      {'P', -5, -5, 0.05, 5, -5},   // at the minimum it stays
      {'g', 4.98, -5, 0.05, 5, 5},  // a step past the maximum stops on it
      {'H', -4.98, -5, 0.05, 5, -5},
      {'m', 0.05, -5, 0.05, 5, 0.1},
      {'K', 0.05, -5, 0.05, 5, 0}, // back to zero exactly
  };
  for (const Case& c : cases) {
    const int i = ParamIndexOfLetter(c.key);
    StandardParams[i] = {};
    StandardParams[i].Value = c.value, StandardParams[i].Min = c.min;
    StandardParams[i].Step = c.step, StandardParams[i].Max = c.max;
    const KeyStep s = StepByKey(c.key);
    EXPECT_EQ(s.standard, i) << c.key;
    EXPECT_DOUBLE_EQ(StandardParams[i].Value, c.expected) << c.key << " from " << c.value;
    // EXPECT_DOUBLE_EQ tolerates a few ulps, so landing on zero is also checked exactly: 0.05 -
    // 0.05 must give 0.0.
    if (c.expected == 0) {
      EXPECT_EQ(StandardParams[i].Value, 0.0);
    }
  }
  // Other parameters are left alone.
  StandardParams = {};
  StepByKey('b');
  // After the whole array is reset, 'b' moves only index 1, by 0.05.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(StandardParams[i].Value, i == 1 ? 0.05 : 0.0) << i;
}

// Personal values are text: a step evaluates the text, moves it within its own bounds and writes
// it back as text.
TEST_F(ParameterSetTest, KeysStepTheBoundPersonalParameters) {
  addPersonal("u", "1", "0.5", "0", "2");
  addPersonal("omega", "2", "1", "-10", "10");
  addPersonal("free", "0");
  BindPersonalKey(0, 'q');
  BindPersonalKey(1, 'A');
  // A key bound in lower case is stored and reported in upper case. An unbound parameter reports
  // 0.
  EXPECT_EQ(KeyOfPersonal(0), 'Q');
  EXPECT_EQ(KeyOfPersonal(1), 'A');
  EXPECT_EQ(KeyOfPersonal(2), 0);

  // 'q' names no standard parameter, so only the personal parameters bound to Q move, and standard
  // is -1.
  KeyStep s = StepByKey('q'); // not a standard letter: only the bound parameter
  EXPECT_EQ(s.standard, -1);
  ASSERT_EQ(s.personal, std::vector<int>{0});
  EXPECT_EQ(PersonalParams[0].Value, "1.5");
  StepByKey('q');
  StepByKey('q');
  // 1.5 goes to 2 and then stays at 2. The value is written back as "2", not "2.0".
  EXPECT_EQ(PersonalParams[0].Value, "2"); // held at its maximum
  StepByKey('Q');
  EXPECT_EQ(PersonalParams[0].Value, "1.5");

  // 'A' is both a standard letter and a bound key, so a drops by 0.05 and omega drops by its own
  // step of 1, from 2 to 1. The unbound "free" is untouched.
  s = StepByKey('A'); // the standard parameter and the bound one, both down
  EXPECT_EQ(s.standard, 0);
  EXPECT_DOUBLE_EQ(StandardParams[0].Value, -0.05);
  EXPECT_EQ(PersonalParams[1].Value, "1");
  EXPECT_EQ(PersonalParams[2].Value, "0");

  // A parameter whose text no longer evaluates is skipped, not turned into 0.
  PersonalParams[0].Value = "1+";
  s = StepByKey('q');
  EXPECT_TRUE(s.personal.empty());
  EXPECT_EQ(PersonalParams[0].Value, "1+");
  // Digits and punctuation are not keys, so nothing is stepped.
  EXPECT_FALSE(StepByKey('1').any());
  EXPECT_FALSE(StepByKey('&').any());
}

// KeyLists holds one list of personal indices per letter, indexed by letter minus 'A'. A parameter
// sits on at most one key.
TEST_F(ParameterSetTest, RebindingMovesTheParameterAndRemovalRenumbers) {
  addPersonal("u", "1");
  addPersonal("v", "2");
  addPersonal("w", "3");
  BindPersonalKey(0, 'Z');
  BindPersonalKey(0, 'Y'); // taken off its previous key
  EXPECT_TRUE(KeyLists['Z' - 'A'].empty());
  EXPECT_EQ(KeyLists['Y' - 'A'], std::vector<int>{0});
  BindPersonalKey(2, 'Y');
  BindPersonalKey(1, 'X');
  // A personal line reads "name = value", followed by the key in brackets when one is bound.
  EXPECT_EQ(PersonalLine(0), "u = 1 (Y)");
  BindPersonalKey(1, 0); // unbound
  EXPECT_EQ(PersonalLine(1), "v = 2");

  // Removing a parameter shifts the later indices down inside the key lists as well, so w moves
  // from 2 to 1.
  RemovePersonalParams({0});
  ASSERT_EQ(PersonalParams.size(), 2u);
  EXPECT_EQ(PersonalParams[0].Name, "v");
  EXPECT_EQ(KeyLists['Y' - 'A'], std::vector<int>{1}); // w, renumbered from 2
  EXPECT_EQ(PersonalLine(1), "w = 3 (Y)");
}

// Reading a window file adds its parameters in one pass: names already
// defined (case ignored) and repeated lines are skipped, keys bound at once.
TEST_F(ParameterSetTest, PersonalParametersAreAddedInOnePass) {
  addPersonal("Pente", "1");
  BindPersonalKey(0, 'Z');
  std::vector<GCParamPerso> read;
  std::vector<char> keys;
  // Every even line asks for key q and every odd line for no key, so half of the read parameters
  // end up on Q.
  const std::size_t n = 20000;
  for (std::size_t i = 0; i < n; ++i) {
    GCParamPerso p;
    p.Name = "p" + std::to_string(i);
    p.Value = std::to_string(i);
    read.push_back(p);
    keys.push_back(i % 2 == 0 ? 'q' : 0);
  }
  // "PENTE" matches the existing "Pente" regardless of case, and "P7" matches the earlier "p7".
  // Both are skipped, and their keys A and B stay empty. The nameless line is skipped too, leaving
  // exactly n added.
  read.push_back({"PENTE", "9"}); // already defined
  keys.push_back('A');
  read.push_back({"P7", "8"}); // repeated: the first line wins
  keys.push_back('B');
  read.push_back({"", "1"}); // no name
  EXPECT_EQ(AddPersonalParams(read, keys), n);
  ASSERT_EQ(PersonalParams.size(), n + 1);
  EXPECT_EQ(PersonalParams[0].Value, "1");
  // Index 0 is still Pente, so p7 sits at 1 + 7 = 8 with its first value.
  EXPECT_EQ(PersonalParams[8].Name, "p7");
  EXPECT_EQ(PersonalParams[8].Value, "7");
  EXPECT_EQ(KeyOfPersonal(0), 'Z');
  // Personal 1 is p0, bound to q and reported as Q. Personal 2 is p1, which has no key.
  EXPECT_EQ(KeyOfPersonal(1), 'Q');
  EXPECT_EQ(KeyOfPersonal(2), 0);
  EXPECT_EQ(KeyLists['Q' - 'A'].size(), n / 2);
  EXPECT_TRUE(KeyLists[0].empty());
  EXPECT_TRUE(KeyLists[1].empty());
}

TEST_F(ParameterSetTest, PersonalParametersSortByNameIgnoringCase) {
  addPersonal("zeta", "1");
  addPersonal("Alpha", "2");
  addPersonal("beta", "3");
  // Case is ignored, so the order is Alpha (1), beta (2), zeta (0).
  EXPECT_EQ(SortedPersonalIndices(), (std::vector<int>{1, 2, 0}));
}

TEST_F(ParameterSetTest, KeyListShowsFixedLinesThenBoundKeys) {
  std::vector<std::string> lines = KeyListLines();
  // With no personal bindings there are a header, the ten fixed standard lines and one closing
  // line.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "Touche <--> Param\xC3\xA8tre(s)");
  EXPECT_EQ(lines[1], "A <--> a=a0");
  EXPECT_EQ(lines[5], "G <--> g=a4");
  EXPECT_EQ(lines[10], "P <--> p=a9");
  EXPECT_EQ(lines[11], "Pas d'autre association.");

  addPersonal("u", "1");
  addPersonal("v", "1");
  addPersonal("omega", "1");
  BindPersonalKey(0, 'U');
  BindPersonalKey(2, 'U');
  BindPersonalKey(1, 'B');
  lines = KeyListLines();
  // The closing line gives way to the bound keys in letter order. The second parameter on U,
  // omega, gets a continuation line without the arrow, making 11 + 3 lines.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[11], "B <--> v");
  EXPECT_EQ(lines[12], "U <--> u");
  EXPECT_NE(lines[13].find("omega"), std::string::npos);
  EXPECT_EQ(lines[13].find("<-->"), std::string::npos);
}

// Each record is five counted strings of 156 bytes: one length byte followed by up to 155
// characters, 780 bytes in all.
TEST_F(ParameterSetTest, ParameterTableFilesHoldFixedRecords) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("table.dta").toStdString();
  const std::vector<ParamRow> rows = {{"a=a0", "1", "-5", "0.05", "5"},
                                      {"b=a1", "-2.5", "-10", "0.5", "10"},
                                      {"omega", "2*PI", "0", "0.1", "7"}};
  std::string error;
  ASSERT_TRUE(WriteDtaFile(path, rows, error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 3 * 780u);
  EXPECT_EQ(bytes[0], 4); // counted string: length then text
  EXPECT_EQ(bytes.substr(1, 4), "a=a0");
  // Offset 156 starts the value field, whose length byte is 1 for "1". In the second record, the
  // byte after its length is the '-' of "-2.5".
  EXPECT_EQ(bytes[156], 1);
  EXPECT_EQ(bytes[780 + 156 + 1], '-');

  std::vector<ParamRow> back;
  ASSERT_TRUE(ReadDtaFile(path, back, error)) << error;
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].Name, rows[i].Name);
    EXPECT_EQ(back[i].Value, rows[i].Value);
    EXPECT_EQ(back[i].Min, rows[i].Min);
    EXPECT_EQ(back[i].Step, rows[i].Step);
    EXPECT_EQ(back[i].Max, rows[i].Max);
  }
  // A field longer than a counted string can hold is cut, never spilled.
  const std::string tooLong(400, 'x');
  const std::string enc = EncodeDtaRecords({{tooLong, "", "", "", ""}});
  ASSERT_EQ(enc.size(), 780u);
  // The 400 characters are cut to the 155 that fit, and the next field still starts at 156 with
  // length 0.
  EXPECT_EQ(static_cast<unsigned char>(enc[0]), 155);
  EXPECT_EQ(enc[156], 0);

  EXPECT_FALSE(ReadDtaFile(dir.filePath("missing.dta").toStdString(), back, error));
  EXPECT_EQ(error, "Fichier introuvable");
  // 781 bytes is not a whole number of 780-byte records, so decoding fails with a message.
  EXPECT_FALSE(DecodeDtaRecords(std::string(781, '\0'), back, error));
  EXPECT_FALSE(error.empty());
}

// An auxiliary file holds ten formulas, one per line, and accepts both CRLF and LF endings. A line
// that does not compile, and any missing line, becomes "0".
TEST_F(ParameterSetTest, AuxiliaryFilesReplaceBadLinesByZero) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("f.aux").toStdString();
  {
    std::ofstream out(path, std::ios::binary);
    out << "sin(x)\r\n2*x+(\r\nx^2+a\n";
  }
  std::array<std::string, 10> texts;
  std::string error;
  ASSERT_TRUE(ReadAuxFile(path, texts, error)) << error;
  EXPECT_EQ(texts[0], "sin(x)");
  EXPECT_EQ(texts[1], "0");
  EXPECT_EQ(texts[2], "x^2+a");
  for (int i = 3; i < 10; ++i) EXPECT_EQ(texts[i], "0") << i;

  texts[4] = "cos(x)";
  const std::string out = dir.filePath("g.aux").toStdString();
  ASSERT_TRUE(WriteAuxFile(out, texts, error)) << error;
  std::array<std::string, 10> back;
  ASSERT_TRUE(ReadAuxFile(out, back, error)) << error;
  // Writing and reading back returns all ten texts unchanged.
  EXPECT_EQ(back, texts);
  EXPECT_FALSE(ReadAuxFile(dir.filePath("none.aux").toStdString(), back, error));
  EXPECT_NE(error.find("Fichier introuvable"), std::string::npos);
}

// Drawing a curve compiles its formulas. The tests ask the compiled curve which parameters it
// uses, with model messages silenced and the work folder set to a temporary directory.
class CurveUsesTest : public ParameterSetTest {
protected:
  void SetUp() override {
    ParameterSetTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    CurveState.WorkFolder = dir.path().toStdString();
    ShowModelMessage = [](const std::string&) {};
    frame.resize(201, 201);
  }
  // Each curve gets the next number. T and P curves need a domain, here 0 to 6 in steps of 0.5,
  // before they can draw.
  std::unique_ptr<GCY> drawn(char kind, const std::string& l1, const std::string& l2 = "") {
    auto c = std::make_unique<GCY>(kind, ++number, 1);
    c->setLabels(l1, l2);
    if (kind == 'T' || kind == 'P') c->Debut = "0", c->Fin = "6", c->Pas = "0.5";
    Canvas canvas(&image);
    c->draw(canvas, frame);
    return c;
  }
  QTemporaryDir dir;
  GCRepere frame{1, 201, 201};
  QImage image{201, 201, QImage::Format_RGB32};
  int number = 0;
};

TEST_F(CurveUsesTest, CompiledFormulasTellWhichParametersMatter) {
  addPersonal("omega", "2");
  // A curve that uses u also uses b, because u's value is written with b.
  addPersonal("u", "b+1"); // a personal parameter written with a standard one
  addPersonal("pente", "2");
  struct Case {
    char kind;
    const char* l1;
    const char* l2;
    std::vector<int> standard; // parameters the curve uses
    std::vector<int> personal;
  } cases[] = {
      {'Y', "a*x^2", "", {0}, {}},
      {'Y', "sin(x)", "", {}, {}},
      {'Y', "c+d*x+p", "", {2, 3, 9}, {}},
      {'Y', "a1*x+A9", "", {1, 9}, {}},
      {'T', "cos(t)", "k*sin(t)", {6}, {}},
      {'P', "m", "t", {8}, {}},
      {'Y', "omega*x", "", {}, {0}},
      {'Y', "u*x", "", {1}, {1}},
      // a name ending in E, before every operator and in every kind of curve
      {'Y', "pente*x", "", {}, {2}},
      {'Y', "x-pente+a", "", {0}, {2}},
      {'T', "t", "pente^2*t", {}, {2}},
      {'P', "pente/2", "t", {}, {2}},
  };
  for (const Case& c : cases) {
    auto curve = drawn(c.kind, c.l1, c.l2);
    ASSERT_TRUE(curve->Compiled1) << c.l1;
    for (int i = 0; i < 10; ++i) {
      const bool expected = std::find(c.standard.begin(), c.standard.end(), i) != c.standard.end();
      EXPECT_EQ(curve->usesParameter(i), expected) << c.l1 << " / " << c.l2 << " parameter " << i;
    }
    for (int i = 0; i < 3; ++i) {
      const bool expected = std::find(c.personal.begin(), c.personal.end(), i) != c.personal.end();
      EXPECT_EQ(curve->usesPersonalParameter(i), expected) << c.l1 << " personal " << i;
    }
  }
}

TEST_F(CurveUsesTest, DomainsAuxiliaryFunctionsAndUnknownKindsCount) {
  auto domain = drawn('Y', "x");
  // The domain text is changed after drawing, and the end of the domain counts: h (5) is used, g
  // (4) is not.
  domain->Fin = "h";
  EXPECT_TRUE(domain->usesParameter(5));
  EXPECT_FALSE(domain->usesParameter(4));

  // F3 is compiled with l, so a curve that calls F3 uses l (index 7) without naming it.
  ASSERT_TRUE(CompileAuxFormula(3, "l*x"));
  auto aux = drawn('Y', "F3(x)+1");
  EXPECT_TRUE(aux->usesParameter(7));
  EXPECT_FALSE(aux->usesParameter(0));

  // A formula that does not compile, or a kind that cannot tell, counts as using everything.
  auto broken = drawn('Y', "x+(");
  EXPECT_TRUE(broken->usesParameter(0));
  // The list curve is created but not drawn, and it reports every standard and personal parameter
  // as used.
  auto list = CreateCurve('L', 99, 1);
  EXPECT_TRUE(list->usesParameter(3));
  EXPECT_TRUE(list->usesPersonalParameter(0));
}

} // namespace
