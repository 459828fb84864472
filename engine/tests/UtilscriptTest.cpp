/*
 * Checks the formula checker CheckSyntax (and SyntaxCode, which returns only its code), the markup
 * converter ToMarkup and the packed-text decoder DecodePacked against tables run as parameterised
 * suites. Syntax rows give the fault code, the character position where checking stopped and, for
 * an unknown name, the name; markup rows give the exact output or a failure code. Robustness tests
 * then feed long, deeply nested and random input and check the contracts: every call returns,
 * codes and positions stay in range, a failed conversion yields "0", and braces in produced markup
 * pair up.
 */
#include "utilscript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using E = TErr_express;

namespace {

// name is filled only for the unknown-name fault, the one case where CheckSyntax returns the
// offending run of letters; every other row expects it empty.
struct CheckCase {
  const char* text;
  E code;
  int position;
  const char* name = "";
};

// Lets gtest print a failing row as its text, numeric code and position.
std::ostream& operator<<(std::ostream& os, const CheckCase& c) {
  return os << '"' << c.text << "\" -> " << int(c.code) << " @" << c.position;
}

class CheckSyntaxTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckSyntaxTable, ReportsCodePositionAndName) {
  const CheckCase& c = GetParam();
  const SyntaxCheckResult r = CheckSyntax(c.text);
  EXPECT_EQ(int(r.code), int(c.code)) << c.text;
  // On success the expected position is the length in characters, where checking ends: "2x²" gives
  // 3 although it is four bytes.
  EXPECT_EQ(r.position, c.position) << c.text;
  EXPECT_EQ(r.name, c.name) << c.text;
  EXPECT_EQ(int(SyntaxCode(c.text)), int(c.code)) << c.text;
}

// Positions count characters: "²" is one character although it is two bytes.
INSTANTIATE_TEST_SUITE_P(
    Valid, CheckSyntaxTable,
    ::testing::Values(
        CheckCase{"", E::_ok, 0}, CheckCase{"2 + 3", E::_ok, 5}, CheckCase{"2x", E::_ok, 2},
        CheckCase{"2(x+1)", E::_ok, 6}, CheckCase{"x(x+1)", E::_ok, 6},
        CheckCase{"(x+1)(x-1)", E::_ok, 10}, CheckCase{"2x²", E::_ok, 3},
        CheckCase{"pi", E::_ok, 2}, CheckCase{"sin(x)", E::_ok, 6}, CheckCase{"SIN(x)", E::_ok, 6},
        CheckCase{"delta", E::_ok, 5}, CheckCase{"2.", E::_ok, 2}, CheckCase{"-3", E::_ok, 2},
        CheckCase{"(-3)", E::_ok, 4}, CheckCase{"2+ ", E::_ok, 3}, CheckCase{"  x", E::_ok, 3},
        CheckCase{"Ans*2", E::_ok, 5}, CheckCase{"e^x", E::_ok, 3},
        CheckCase{"alpha+Delta-epsilon", E::_ok, 19}, CheckCase{"x*(y+1)³", E::_ok, 8},
        CheckCase{"2.25x", E::_ok, 5}, CheckCase{"rac(x)/racc(2)-arctg(1)", E::_ok, 23},
        CheckCase{"( 2 ) ", E::_ok, 6}, CheckCase{"+x", E::_ok, 2}));

// Traced through CheckSyntax: "(" leaves an operand required with a parenthesis open, so the end
// reports the Parth variant at 1; "( )" walks back over blanks to its "("; "(1)2" rejects a digit
// after ")" with nothing open (OpenParth variant at 3), while "((1)2)" still has one open and gets
// the parth variant at 4.
INSTANTIATE_TEST_SUITE_P(Parentheses, CheckSyntaxTable,
                         ::testing::Values(CheckCase{"(", E::_err_att_p_m_nbr_fnct_var_Parth, 1},
                                           CheckCase{"()", E::_err_Parth_vide, 0},
                                           CheckCase{"2*()", E::_err_Parth_vide, 2},
                                           CheckCase{"( )", E::_err_Parth_vide, 0},
                                           CheckCase{")", E::_err_invalid_closeParth, 0},
                                           CheckCase{"(x))", E::_err_invalid_closeParth, 3},
                                           CheckCase{"(2", E::_err_invalid_OpenParth, 2},
                                           CheckCase{"(x+1)(", E::_err_invalid_OpenParth, 6},
                                           CheckCase{"x(", E::_err_att_p_m_nbr_fnct_var_Parth, 2},
                                           CheckCase{"(1)2", E::_err_att_nbr_fnct_var_OpenParth, 3},
                                           CheckCase{"((1)2)", E::_err_att_nbr_fnct_var_parth, 4},
                                           CheckCase{"(*2)", E::_err_att_p_m_nbr_fnct_var_Parth, 1},
                                           CheckCase{"(2*-3)", E::_err_att_nbr_fnct_var_parth, 3}));

// A blank before "*", "/" or "^" is reported at the blank itself; a blank after an operator, a
// leading sign, a function name or a decimal point is rejected where it stands, since each of
// those steps forbids the next blank.
INSTANTIATE_TEST_SUITE_P(Blanks, CheckSyntaxTable,
                         ::testing::Values(CheckCase{"2 * 3", E::_err_space_avan_prod_div_puiss, 1},
                                           CheckCase{"x ^2", E::_err_space_avan_prod_div_puiss, 1},
                                           CheckCase{"2* 3", E::_err_space_invalid, 2},
                                           CheckCase{"x/ 2", E::_err_space_invalid, 2},
                                           CheckCase{"- 3", E::_err_space_invalid, 1},
                                           CheckCase{"sin x", E::_err_space_invalid, 3},
                                           CheckCase{"2. 5", E::_err_space_invalid, 2},
                                           CheckCase{"2 .5", E::_err_space_avan_verg, 1},
                                           CheckCase{"x ²", E::_err_space_avan_carr_cube, 1}));

// A name must be followed by an operator or parenthesis, so "x2" fails at the digit; a function
// accepts only "(", even at the end. Greek names match case-sensitively by default, so "DELTA" is
// unknown; "2.5.1" fails at its second point and "2,5" at the comma.
INSTANTIATE_TEST_SUITE_P(
    NamesAndNumbers, CheckSyntaxTable,
    ::testing::Values(CheckCase{"x2", E::_err_att_oper_OpenParth, 1},
                      CheckCase{"pi x", E::_err_att_oper_OpenParth, 3},
                      CheckCase{"sin2", E::_err_att_OpenParth, 3},
                      CheckCase{"sin", E::_err_att_OpenParth, 3},
                      CheckCase{"foo", E::_err_invalid_fnct_var_symb, 0, "foo"},
                      CheckCase{"2+foo(x)", E::_err_invalid_fnct_var_symb, 2, "foo"},
                      CheckCase{"DELTA", E::_err_invalid_fnct_var_symb, 0, "DELTA"},
                      CheckCase{"ALPHA", E::_err_invalid_fnct_var_symb, 0, "ALPHA"},
                      CheckCase{"2.x", E::_err_att_nbr, 2}, CheckCase{"2..", E::_err_att_nbr, 2},
                      CheckCase{"2.5.1", E::_err_att_nbr_fnct_var_OpenParth, 3},
                      CheckCase{"x²²", E::_err_2puiss, 2}, CheckCase{"x³²", E::_err_2puiss, 2},
                      CheckCase{"2,5", E::_err_att_nbr_fnct_var_OpenParth, 1}));

// After an operator only "(", a digit or a letter may come, so "2*-3" fails at the sign; "=" and
// "é" lie outside the formula alphabet.
INSTANTIATE_TEST_SUITE_P(
    Operators, CheckSyntaxTable,
    ::testing::Values(CheckCase{"2*-3", E::_err_att_nbr_fnct_var_OpenParth, 2},
                      CheckCase{"2+", E::_err_att_nbr_fnct_var_OpenParth, 2},
                      CheckCase{"*2", E::_err_att_p_m_nbr_fnct_var_OpenParth, 0},
                      CheckCase{"²", E::_err_att_p_m_nbr_fnct_var_OpenParth, 0},
                      CheckCase{"x/²", E::_err_att_nbr_fnct_var_OpenParth, 2},
                      CheckCase{"x+(", E::_err_att_p_m_nbr_fnct_var_Parth, 3},
                      CheckCase{"x²+é", E::_err_att_nbr_fnct_var_OpenParth, 3},
                      CheckCase{"x=1", E::_err_att_oper_OpenParth, 1},
                      CheckCase{"\\pi", E::_err_att_p_m_nbr_fnct_var_OpenParth, 0}));

// code defaults to success; every failure row expects the markup "0", which ToMarkup returns for
// any fault.
struct MarkupCase {
  const char* text;
  const char* markup;
  E code = E::_ok;
};

std::ostream& operator<<(std::ostream& os, const MarkupCase& c) {
  return os << '"' << c.text << "\" -> \"" << c.markup << '"';
}

class ToMarkupTable : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(ToMarkupTable, ConvertsOrFails) {
  const MarkupCase& c = GetParam();
  const MarkupResult r = ToMarkup(c.text);
  EXPECT_EQ(r.markup, c.markup) << c.text;
  EXPECT_EQ(int(r.code), int(c.code)) << c.text;
}

// "^" and then "/" are rewritten left to right, each taking the operand just written as its left
// side, so "2^3^2" raises the group 2^3 and wraps it in \left( \right). A right operand is one
// letter, a number, a constant, a call or a bracketed part, so "x^ab" leaves b outside; "x³3" gets
// a separating blank.
INSTANTIATE_TEST_SUITE_P(
    Constructs, ToMarkupTable,
    ::testing::Values(
        MarkupCase{"2x^2+1", "2{x}^{2}+1"}, MarkupCase{"(x+1)/2", "\\frac{x+1}{2}"},
        MarkupCase{"(x+1)^2", "{\\left({x+1}\\right)}^{2}"}, MarkupCase{"rac(x)", "\\sqrt{x}"},
        MarkupCase{"2*pi", "2\\times \\pi"}, MarkupCase{"sin(x)", "sin\\left({x}\\right)"},
        MarkupCase{"abs(x-1)", "\\left|{x-1}\\right|"},
        MarkupCase{"abs(rac(x))", "\\left|{\\sqrt{x}}\\right|"},
        MarkupCase{"rac(rac(x))", "\\sqrt{\\sqrt{x}}"},
        MarkupCase{"rac(x+1)/2", "\\frac{\\sqrt{x+1}}{2}"},
        MarkupCase{"rac(x)^2", "{\\left({\\sqrt{x}}\\right)}^{2}"}, MarkupCase{"x²", "{x}^{2}"},
        MarkupCase{"x³3", "{x}^{3} 3"}, MarkupCase{"2^3^2", "{\\left({{2}^{3}}\\right)}^{2}"},
        MarkupCase{"2^(x^2)", "{2}^{{x}^{2}}"},
        MarkupCase{"2^sin(x)", "{2}^{sin\\left({x}\\right)}"},
        MarkupCase{"sin(x)^2", "{\\left({sin\\left({x}\\right)}\\right)}^{2}"},
        MarkupCase{"pi^2", "{\\pi}^{2}"}, MarkupCase{"x^pi", "{x}^{\\pi}"},
        MarkupCase{"x^ab", "{x}^{a}b"}, MarkupCase{"2.5^x", "{2.5}^{x}"},
        MarkupCase{"12^x", "{12}^{x}"}, MarkupCase{"1,5^2", "{\\left({1,5}\\right)}^{2}"},
        MarkupCase{"1/2/3", "\\frac{\\frac{1}{2}}{3}"}, MarkupCase{"2x/3", "2\\frac{x}{3}"},
        MarkupCase{"x/(y+1)", "\\frac{x}{y+1}"}, MarkupCase{"x^2/2", "\\frac{{x}^{2}}{2}"},
        MarkupCase{"sin(x)/2", "\\frac{sin\\left({x}\\right)}{2}"},
        MarkupCase{"exp(x)*2", "exp\\left({x}\\right)\\times 2"},
        MarkupCase{"alpha+Delta", "\\alpha+\\Delta"}, MarkupCase{"(x", "(x"},
        MarkupCase{"a)(b)", "a)\\left({b}\\right)"},
        MarkupCase{"((x))", "\\left({\\left({x}\\right)}\\right)"}));

// Runs of blanks collapse to one, ends are trimmed, and a blank next to "/", "^", "*" or "(" is
// dropped before any rewriting.
INSTANTIATE_TEST_SUITE_P(Blanks, ToMarkupTable,
                         ::testing::Values(MarkupCase{"  x  +  1  ", "x + 1"},
                                           MarkupCase{"x / 2", "\\frac{x}{2}"},
                                           MarkupCase{"x ^ 2", "{x}^{2}"},
                                           MarkupCase{"sin (x)", "sin\\left({x}\\right)"},
                                           MarkupCase{"2 * 3", "2\\times 3"}, MarkupCase{"", ""}));

// Markup already in the text is carried through, as the plotter's captions need.
INSTANTIATE_TEST_SUITE_P(
    MixedMarkup, ToMarkupTable,
    ::testing::Values(MarkupCase{"x^2 ; x\\in \\left[{-1 ; 2}\\right]",
                                 "{x}^{2} ; x\\in \\left[{-1 ; 2}\\right]"},
                      MarkupCase{"\\foo{x}+1", "\\foo{x}+1"}, MarkupCase{"\\pi+pi", "\\pi+\\pi"},
                      MarkupCase{"{x+1", "{x+1"}, MarkupCase{"x&y", "x&y"},
                      MarkupCase{"a\x01(b)\x02", "a\x01\\left({b}\\right)\x02"},
                      MarkupCase{"é+1", "é+1"}));

// Faults include an operator with nothing written before it, an operand that is a sign, a brace or
// a non-ASCII character, a call or parenthesis never closed, a ")" without partner, and a function
// name used as an operand without its argument.
INSTANTIATE_TEST_SUITE_P(
    Failures, ToMarkupTable,
    ::testing::Values(MarkupCase{"^2", "0", E::_err_att_p_m_nbr_fnct_var_OpenParth},
                      MarkupCase{"/2", "0", E::_err_att_p_m_nbr_fnct_var_OpenParth},
                      MarkupCase{"x^", "0", E::_err_att_nbr_fnct_var_OpenParth},
                      MarkupCase{"x^-1", "0", E::_err_att_nbr_fnct_var_OpenParth},
                      MarkupCase{"+^2", "0", E::_err_att_nbr_fnct_var_OpenParth},
                      MarkupCase{"é^2", "0", E::_err_att_nbr_fnct_var_OpenParth},
                      MarkupCase{"{x}^{2}", "0", E::_err_att_nbr_fnct_var_OpenParth},
                      MarkupCase{"rac(x", "0", E::_err_invalid_OpenParth},
                      MarkupCase{"abs(x", "0", E::_err_invalid_OpenParth},
                      MarkupCase{"x^(1", "0", E::_err_invalid_OpenParth},
                      MarkupCase{"x^sin(1", "0", E::_err_invalid_OpenParth},
                      MarkupCase{"1)^2", "0", E::_err_invalid_closeParth},
                      MarkupCase{"sin^2(x)", "0", E::_err_att_OpenParth},
                      MarkupCase{"x^sin", "0", E::_err_att_OpenParth},
                      MarkupCase{"1/cos", "0", E::_err_att_OpenParth}));

struct PackedCase {
  std::string packed;
  std::u16string text;
};

TEST(DecodePacked, ReversesEntriesAndStopsCleanly) {
  // Entries are "1" plus one byte or "2" plus a low and a high byte, output in reverse: "1a1b"
  // gives "ba", and 0x2A, 0x06 gives 0x2A | 0x06 << 8 = U+062A.
  const std::vector<PackedCase> cases = {
      {"1a1b", u"ba"},
      {"", u""},
      {"1", u""},
      {std::string("2\x2A\x06") + "1a", u"a\u062A"},
      {"1\xE9", u"\u00E9"},
      {"1a"
       "x"
       "1b",
       u"a"},         // an entry that is neither "1" nor "2" ends the text
      {"1a1", u"a"},  // the last character is never an entry start
      {"1a2A", u"a"}, // a two-byte entry cut short is dropped
      {std::string("1\0", 2) + "1a", std::u16string(u"a\0", 2)},
  };
  for (const PackedCase& c : cases)
    EXPECT_EQ(DecodePacked(c.packed), c.text) << c.packed;
}

// ---------------------------------------------------------------------------
// Hostile input: every call returns, with a result that keeps its promises.

void expectBalancedBraces(const std::string& markup, const std::string& from) {
  // Braces must never close below depth zero and must end balanced; an ASSERT here aborts only
  // this helper, so the caller's later checks still run.
  int depth = 0;
  for (char ch : markup) {
    depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
    ASSERT_GE(depth, 0) << from << " -> " << markup;
  }
  EXPECT_EQ(depth, 0) << from << " -> " << markup;
}

// The repeated piece ends in "-", so a final "1" completes the formula; all of it is ASCII, so the
// success position equals the byte count.
TEST(UtilscriptRobustness, LongFormulaIsCheckedAndConverted) {
  std::string text;
  while (text.size() < 10000)
    text += "x^2+3*rac(x)/2-";
  text += "1";
  const SyntaxCheckResult r = CheckSyntax(text);
  EXPECT_EQ(r.code, E::_ok);
  EXPECT_EQ(r.position, int(text.size()));
  const MarkupResult m = ToMarkup(text);
  ASSERT_EQ(m.code, E::_ok);
  EXPECT_LT(m.markup.size(), text.size() * 8);
  expectBalancedBraces(m.markup, "long formula");
}

// Powers associate left to right, so each "^2" wraps everything before it in one more group; the
// bound keeps output within a fixed factor of the input.
TEST(UtilscriptRobustness, LongPowerChainGrowsBoundedly) {
  std::string text = "2";
  while (text.size() < 10000)
    text += "^2";
  EXPECT_EQ(CheckSyntax(text).code, E::_ok);
  const MarkupResult m = ToMarkup(text);
  ASSERT_EQ(m.code, E::_ok);
  EXPECT_LT(m.markup.size(), text.size() * 20);
  expectBalancedBraces(m.markup, "power chain");
}

// Five thousand nested parentheses must pass without deep recursion: the checker keeps counters,
// the converter explicit stacks.
TEST(UtilscriptRobustness, DeepNestingNeedsNoRecursion) {
  const int depth = 5000;
  const std::string nested = std::string(depth, '(') + "x" + std::string(depth, ')');
  EXPECT_EQ(CheckSyntax(nested).code, E::_ok);
  MarkupResult m = ToMarkup(nested);
  ASSERT_EQ(m.code, E::_ok);
  // Each "\left({" is seven characters, so the first 14 are the two outermost openings.
  EXPECT_EQ(m.markup.substr(0, 14), "\\left({\\left({");
  EXPECT_NE(m.markup.find("\\left({x}\\right)"), std::string::npos);
  expectBalancedBraces(m.markup, "nested");

  std::string roots;
  for (int k = 0; k < 2500; ++k)
    roots += "rac(";
  roots += "x" + std::string(2500, ')');
  m = ToMarkup(roots);
  ASSERT_EQ(m.code, E::_ok);
  EXPECT_EQ(m.markup.substr(0, 12), "\\sqrt{\\sqrt{");
  expectBalancedBraces(m.markup, "nested roots");

  // Opening parentheses alone leave an operand required at the end, reported at 10000; none pair,
  // so ToMarkup returns them as typed.
  const std::string open(10000, '(');
  const SyntaxCheckResult r = CheckSyntax(open);
  EXPECT_EQ(r.code, E::_err_att_p_m_nbr_fnct_var_Parth);
  EXPECT_EQ(r.position, 10000);
  EXPECT_EQ(ToMarkup(open).markup, open);
  EXPECT_EQ(ToMarkup(std::string(5000, '(') + "x^2").code, E::_ok);
  // A ")" without opener as the left operand of "^" is the closeParth fault, whereas unclosed ones
  // before "x^2" merely stay unpaired.
  EXPECT_EQ(ToMarkup(std::string(5000, ')') + "^2").code, E::_err_invalid_closeParth);
}

TEST(UtilscriptRobustness, RandomBytesNeverBreakTheContract) {
  // A fixed seed makes each run draw the same 3000 strings of 0 to 79 arbitrary bytes, including
  // invalid UTF-8.
  std::mt19937 gen(20240611u);
  for (int round = 0; round < 3000; ++round) {
    std::string text(gen() % 80, '\0');
    for (char& ch : text)
      ch = static_cast<char>(gen() & 0xFF);
    const SyntaxCheckResult r = CheckSyntax(text);
    EXPECT_LE(int(r.code), 16);
    EXPECT_GE(r.position, 0);
    // Positions count decoded characters, which are never more than bytes, so the byte length
    // bounds them.
    EXPECT_LE(r.position, int(text.size()));
    const MarkupResult m = ToMarkup(text);
    EXPECT_LE(int(m.code), 18);
    if (m.code != E::_ok) {
      EXPECT_EQ(m.markup, "0");
    }
    // Called only to show it returns: an entry cut short at the end is dropped rather than read
    // past.
    DecodePacked(text);
  }
}

// Formulas built from the typed alphabet: whatever the checker lets through,
// the converter turns into markup whose braces pair up.
TEST(UtilscriptRobustness, RandomFormulasGiveWellFormedMarkup) {
  // Typed pieces, including multi-letter names and "²", joined at random into 1 to 12 per formula.
  const std::vector<std::string> pieces = {"x", "2",   ".",   "+",   "-",  "*", "/", "^",  "(", ")",
                                           " ", "sin", "rac", "abs", "pi", "²", "e", "15", "ln"};
  std::mt19937 gen(7u);
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int n = 1 + int(gen() % 12);
    for (int k = 0; k < n; ++k)
      text += pieces[gen() % pieces.size()];
    const MarkupResult m = ToMarkup(text);
    // Whatever the checker accepts must also convert, while the converter may accept text the
    // checker rejects; braces are checked on every successful conversion.
    if (CheckSyntax(text).code == E::_ok) {
      ++accepted;
      EXPECT_EQ(m.code, E::_ok) << text;
    }
    if (m.code == E::_ok) expectBalancedBraces(m.markup, text);
  }
  EXPECT_GT(accepted, 100); // the generator does produce valid formulas
}

} // namespace
