/*
 * Tests the expression engine from the rewritten text to the value. The text rewriting is compared
 * with expected strings and, for powers, with a slow reference on random texts. Evaluation is
 * checked through TCalc, TCalcfx and TCalcfxy, which share the value, ErrCode and Error results
 * but differ in case handling, tangent test and variables. Other tests cover the tree that Compile
 * builds, the variable store, the accuracy of the engine's own ln, exp and trigonometry, and
 * hostile inputs. Most suites are parameterised: a text, its expected value and code, and the
 * angle mode or x to use.
 */
#include "CalcExpress.h"
#include "CalcProgram.h"
#include "FloatText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// More digits than a long double holds, so each constant is the nearest long double to the true
// value.
constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kE = 2.718281828459045235360287471352662498L;

struct RewriteCase {
  const char* Text;
  const char* Expected; // nullptr: the text is invalid
};

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// For an invalid text the output is only printed in the failure message and is never compared.
TEST_P(RewriteTest, GivesTheBracketedText) {
  const RewriteCase& c = GetParam();
  bool invalid = false;
  const std::string out = RewriteFormula(c.Text, invalid);
  if (c.Expected == nullptr) {
    EXPECT_TRUE(invalid) << c.Text << " -> " << out;
  } else {
    EXPECT_FALSE(invalid) << c.Text;
    EXPECT_EQ(out, c.Expected) << c.Text;
  }
}

// Each Expected string is the exact rewritten text, spaces included: "x ^ 2" keeps its spaces
// inside the brackets, and "sin x" gains a product sign, which the evaluator later rejects as
// invalid. "2^3^2" becomes "((2^3)^2)", the grouping from the left that the calculator's value of
// 64 confirms.
INSTANTIATE_TEST_SUITE_P(
    Steps, RewriteTest,
    ::testing::Values(
        // squares and cubes, UTF-8 and Latin-1
        RewriteCase{"x\xC2\xB2", "(x^2)"}, RewriteCase{"2x\xC2\xB3", "2*(x^3)"},
        RewriteCase{"2x\xB2", "2*(x^2)"},
        RewriteCase{"x\xC2\xB2"
                    "3",
                    "(x^2) 3"},
        // implicit products
        RewriteCase{"2x", "2*x"}, RewriteCase{"3(x+1)", "3*(x+1)"},
        RewriteCase{"(x+1)(x-1)", "(x+1)*(x-1)"}, RewriteCase{"pi x", "pi*x"},
        RewriteCase{"x(x+1)", "x*(x+1)"}, RewriteCase{"sin(x)", "sin(x)"},
        RewriteCase{"sin (x)", "sin (x)"}, RewriteCase{"x (x)", "x*(x)"},
        RewriteCase{"2 (3)", "2*(3)"}, RewriteCase{"2e3", "2*e3"}, RewriteCase{"8pi", "8*pi"},
        RewriteCase{"sin x", "sin*x"}, RewriteCase{"sgn(x)", "sgn(x)"},
        RewriteCase{"arccotan(1)", "arccotan(1)"}, RewriteCase{"x", "x"}, RewriteCase{"", ""},
        // power bracketing
        RewriteCase{"2x^2+1", "2*(x^2)+1"}, RewriteCase{"-2^2", "-(2^2)"},
        RewriteCase{"2^3^2", "((2^3)^2)"}, RewriteCase{"sin(x)^2", "(sin(x)^2)"},
        RewriteCase{"2pi^2", "2*(pi^2)"}, RewriteCase{"(x+1)^2", "((x+1)^2)"},
        RewriteCase{"2^sin(x)", "(2^sin(x))"}, RewriteCase{"2^x y", "(2^x)*y"},
        RewriteCase{"x^2.5x", "(x^2.5)*x"}, RewriteCase{"x ^ 2", "(x ^ 2)"},
        RewriteCase{"xy^2", "x(y^2)"}, RewriteCase{"e^x", "(e^x)"}, RewriteCase{"1,5^2", "(1,5^2)"},
        RewriteCase{"sin2^3^2", "(sin(2^3)^2)"}, RewriteCase{"2^(3^4)", "(2^((3^4)))"},
        RewriteCase{"2^xy^2", "(2^x)(y^2)"},
        // a "^" at either end is left to the parser
        RewriteCase{"^2", "^2"}, RewriteCase{"2^", "2^"},
        // invalid operands
        RewriteCase{"2^-1", nullptr}, RewriteCase{"2^X", nullptr}, RewriteCase{"2^(3", nullptr},
        RewriteCase{"2)^3", nullptr}, RewriteCase{"2^sin x", nullptr}, RewriteCase{"+^2", nullptr},
        RewriteCase{"2^ ", nullptr}));

// The power bracketing done the slow, obvious way: mark one "^" at a time and
// insert its two parentheses into the text, matching parentheses by counting.
// The engine keeps the insertions as counts instead; both must agree.
std::string bracketPowersOneByOne(std::string s, bool& invalid) {
  // Only ASCII lower case counts as a name, so an upper-case operand such as "2^X" matches no
  // branch and is invalid.
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Depth starts at 0, and the "(" at `open` makes it 1. The first return to 0 is the match, and
  // npos means the text is unbalanced from there.
  auto closing = [&](size_t open) { // the ")" matching the "(" at `open`
    int depth = 0;
    for (size_t k = open; k < s.size(); ++k) {
      depth += s[k] == '(' ? 1 : s[k] == ')' ? -1 : 0;
      if (depth == 0) return k;
    }
    return std::string::npos;
  };
  // Each handled "^" is overwritten with this byte, so s.find('^') always finds the leftmost "^"
  // not yet bracketed. All of them are restored at the end. Trace for "2^3^2": the first pass
  // gives "(2\x7f3)^2", and the second finds ")" to the left and wraps from the matching "(" to
  // give "((2\x7f3)^2)".
  constexpr char kDone = '\x7f';
  invalid = false;
  for (size_t p = s.find('^'); p != std::string::npos; p = s.find('^')) {
    // A "^" at either end stops the whole scan without marking the text invalid, which leaves "^2"
    // and "2^" as they are. Any later "^" is then left unbracketed.
    if (p == 0 || p + 1 == s.size()) break;
    s[p] = kDone;
    size_t q = p + 1;
    while (q < s.size() && s[q] == ' ')
      ++q;
    size_t after = std::string::npos;
    // A bracketed exponent runs to one past its matching ")". An unmatched "(", as in "2^(3",
    // leaves `after` at npos and makes the text invalid.
    if (q < s.size() && s[q] == '(') {
      after = closing(q);
      if (after != std::string::npos) ++after;
    } else if (q < s.size() && digit(s[q])) {
      for (after = q; after < s.size() && (digit(s[after]) || s[after] == '.'); ++after) {
      }
    } else if (q < s.size() && lower(s[q])) {
      size_t e = q;
      while (e < s.size() && lower(s[e]))
        ++e;
      const std::string name = s.substr(q, e - q);
      if (IsRewriteFunctionName(name)) {
        after = e < s.size() && s[e] == '(' ? closing(e) : std::string::npos;
        if (after != std::string::npos) ++after;
      } else {
        after = IsRewriteConstantName(name) ? e : q + 1;
      }
    }
    // Nothing matched after the "^": a sign, an upper-case letter or only spaces, as in "2^-1",
    // "2^X" and "2^ ".
    if (after == std::string::npos) {
      invalid = true;
      break;
    }
    // The ")" is inserted first, at a position after p, so p and everything to its left keep their
    // indices for the backward scan.
    s.insert(after, 1, ')');
    size_t l = p;
    while (l > 0 && s[l - 1] == ' ')
      --l;
    // Only spaces stand before the "^", so there is no left operand.
    if (l == 0) {
      invalid = true;
      break;
    }
    const char c = s[--l];
    size_t before = std::string::npos;
    // The backward scan starts at the ")" itself, so depth first becomes 1. At the matching "(",
    // any function name glued to it is included, which turns "sin(x)^2" into "(sin(x)^2)". An
    // unmatched ")", as in "2)^3", leaves `before` at npos.
    if (c == ')') {
      int depth = 0;
      for (size_t k = l + 1; k-- > 0;) {
        depth += s[k] == ')' ? 1 : s[k] == '(' ? -1 : 0;
        if (depth == 0) {
          before = k;
          break;
        }
      }
      if (before != std::string::npos) {
        size_t b = before;
        while (b > 0 && lower(s[b - 1]))
          --b;
        if (b < before && IsRewriteFunctionName(s.substr(b, before - b))) before = b;
      }
    } else if (digit(c)) {
      for (before = l;
           before > 0 && (digit(s[before - 1]) || s[before - 1] == '.' || s[before - 1] == ',');
           --before) {
      }
    } else if (lower(c)) {
      size_t b = l;
      while (b > 0 && lower(s[b - 1]))
        --b;
      const std::string name = s.substr(b, l + 1 - b);
      before = IsRewriteFunctionName(name) || IsRewriteConstantName(name) ? b : l;
    }
    // Any other character to the left, such as "+", "*" or "(", cannot close a base, so "+^2" is
    // invalid.
    if (before == std::string::npos) {
      invalid = true;
      break;
    }
    s.insert(before, 1, '(');
  }
  for (char& c : s)
    if (c == kDone) c = '^';
  return s;
}

// Runs 200000 random texts of 1 to 10 pieces; "^" appears twice among the pieces, so powers are
// frequent. A fixed seed makes every failing text reproducible. The two functions must agree on
// validity, and their outputs are compared only when the text is valid.
TEST(RewritePowersTest, AgreesWithInsertingOneParenthesisAtATime) {
  const char* pieces[] = {"x", "2", "^", "^", "(", ")",  " ", "sin", "pi",
                          "e", ".", "1", ",", "+", "ab", "y", "*"};
  std::mt19937 random(11);
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    for (int k = 1 + static_cast<int>(random() % 10); k > 0; --k)
      text += pieces[random() % std::size(pieces)];
    bool slowInvalid = false, invalid = false;
    const std::string slow = bracketPowersOneByOne(text, slowInvalid);
    const std::string fast = RewritePowers(text, invalid);
    ASSERT_EQ(invalid, slowInvalid) << '"' << text << '"';
    if (!invalid) {
      ASSERT_EQ(fast, slow) << '"' << text << '"';
    }
  }
}

// A formula, what it gives, and in which mode.
struct EvalCase {
  // The default code _Nine means success; with any other code the value must be exactly 0 and
  // Value is not used.
  const char* Text;
  long double Value;
  TCalcErr Code = _Nine;
  TAngleMode Mode = radian;
};

// Google Test uses this overload to name a case by its text in failure messages.
void PrintTo(const EvalCase& c, std::ostream* os) {
  *os << '"' << c.Text << '"';
}

// Error must be set exactly when the code is not _Nine. The tolerance is 1e-17 absolute for values
// up to 1 and relative above that: for 2^3^2 = 64 it is 6.4e-16. The difference is compared in
// double.
void expectResult(const EvalCase& c, long double value, const TCalc& calc) {
  EXPECT_EQ(calc.ErrCode, c.Code) << c.Text;
  EXPECT_EQ(calc.Error, c.Code != _Nine) << c.Text;
  if (c.Code == _Nine) {
    const long double tolerance = 1e-17L * std::max(1.0L, std::fabs(c.Value));
    EXPECT_NEAR(static_cast<double>(value - c.Value), 0.0, static_cast<double>(tolerance))
        << c.Text << " = " << static_cast<double>(value);
  } else {
    EXPECT_EQ(value, 0) << c.Text;
  }
}

// The calculator: Calc lowers the case, compiles and evaluates with the store.
class CalculatorTest : public ::testing::TestWithParam<EvalCase> {};

// Each case gets a fresh evaluator with "ans" set to 7, so "ans*2" gives 14, and "ANS+1" gives 8
// because Calc lowers the case first.
TEST_P(CalculatorTest, Evaluates) {
  const EvalCase& c = GetParam();
  TCalc calc;
  calc.AngleMode = c.Mode;
  ASSERT_TRUE(calc.AddVariable("ans", 7));
  const long double v = calc.Calc(c.Text);
  expectResult(c, v, calc);
}

// Because Calc lowers the case, "1e-5000" reads as the constant e times 1 minus 5000, and "2e3" or
// "1e30" look up a variable, failing with _var. Negation binds more loosely than a power, so
// "-2^2" is -4 while "(-2)^2" is 4.
INSTANTIATE_TEST_SUITE_P(
    Values, CalculatorTest,
    ::testing::Values(
        EvalCase{"1+2*3", 7}, EvalCase{"2*3^2", 18}, EvalCase{"-2^2", -4}, EvalCase{"(-2)^2", 4},
        EvalCase{"2^3^2", 64}, EvalCase{"2^(-1)", 0.5L}, EvalCase{"8pi", 8 * kPi},
        EvalCase{"2 (3)", 6}, EvalCase{"2pi^2", 2 * kPi* kPi}, EvalCase{"e^2", kE* kE},
        EvalCase{"(-2)^3", -8}, EvalCase{"2^0.5", std::sqrt(2.0L)}, EvalCase{"0^2", 0},
        EvalCase{"racc(0)", 0}, EvalCase{"racc(8)", 2}, EvalCase{"10-4-3", 3},
        EvalCase{"12/3/2", 2}, EvalCase{"-3+5", 2}, EvalCase{"-+3", -3}, EvalCase{"(-3)", -3},
        EvalCase{"ans*2", 14}, EvalCase{"ANS+1", 8}, EvalCase{"sin (pi/2)", 1},
        EvalCase{"abs(-2.5)", 2.5L}, EvalCase{"sgn(-3)", -1}, EvalCase{"sign(0)", 0},
        EvalCase{"heaviside(0)", 1}, EvalCase{"heaviside(-1e-9)", 0}, EvalCase{"ln(e)", 1},
        EvalCase{"exp(1)", kE}, EvalCase{"rac(16)", 4}, EvalCase{"cth(1)", 1 / std::tanh(1.0L)},
        EvalCase{"th(1)", std::tanh(1.0L)}, EvalCase{"ch(0)", 1}, EvalCase{"sh(0)", 0},
        EvalCase{"arccotan(1)", kPi / 4}, EvalCase{"2^2147483647*0", 0, _puiss3},
        EvalCase{"1e-5000", kE - 5000}, EvalCase{"0.5^(-2)", 4},
        // a negative integer exponent takes the reciprocal of the positive
        // power, so that power's overflow is a fault even when the result
        // would underflow; an underflow alone is not
        EvalCase{"10^(-5000)", 0, _puiss3}, EvalCase{"2^(-16400)", 0, _puiss3},
        EvalCase{"0.1^5000", 0}, EvalCase{"0.1^(-5000)", 0, _puiss3},
        // the reciprocal of a subnormal power overflows too
        EvalCase{"(0.1^4940)^(-1)", 0, _puiss3}, EvalCase{"(1/10^4000/10^940)^(-1)", 0, _puiss3},
        EvalCase{"(0.1^4940)^(-2)", 0, _puiss3}, EvalCase{"(0.1^4930)^(-1)", 1e4930L},
        // angle units
        EvalCase{"arcsin(1)", 90, _Nine, degree}, EvalCase{"arccotan(1)", 45, _Nine, degree},
        EvalCase{"arctan(1)", 50, _Nine, gradian}, EvalCase{"arccotan(1)", 50, _Nine, gradian},
        EvalCase{"sin(30)", 0.5L, _Nine, degree}, EvalCase{"cos(100)", 0, _Nine, gradian},
        EvalCase{"1e30", 0, _var},
        // the calculator's exact tangent
        EvalCase{"tan(90)", 0, _tan, degree}, EvalCase{"tan(180)", 0, _Nine, degree},
        EvalCase{"tan(-180)", 0, _Nine, degree}, EvalCase{"cotan(90)", 0, _cotan, degree},
        EvalCase{"cotan(0)", 0, _cotan, degree}, EvalCase{"cotan(45)", 1, _Nine, degree},
        EvalCase{"tan(pi/2)", 0, _tan}, EvalCase{"tan(pi)", 0},
        EvalCase{"tg(100)", 0, _tan, gradian}, EvalCase{"cotg(200)", 0, _cotan, gradian},
        EvalCase{"tan(45)", 1, _Nine, degree},
        // failures and their codes
        EvalCase{"0^0", 0, _puiss1}, EvalCase{"0^(-1)", 0, _puiss1},
        EvalCase{"(-8)^(1/3)", 0, _puiss2}, EvalCase{"rac(-1)", 0, _Rac}, EvalCase{"ln(0)", 0, _ln},
        EvalCase{"ln(-1)", 0, _ln}, EvalCase{"1/0", 0, _divZero}, EvalCase{"racc(-8)", 0, _Racc},
        EvalCase{"arcsin(2)", 0, _arc_sin_cos}, EvalCase{"arccos(-1.5)", 0, _arc_sin_cos},
        EvalCase{"cth(0)", 0, _coth}, EvalCase{"exp(20000)", 0, _inconue},
        EvalCase{"th(20000)", 0, _inconue}, EvalCase{"th(-20000)", 0, _inconue},
        EvalCase{"sh(12000)", 0, _inconue}, EvalCase{"2^20000", 0, _puiss3},
        EvalCase{"10^4000*10^4000", 0, _inconue}, EvalCase{"2e3", 0, _var},
        EvalCase{"z+1", 0, _var}, EvalCase{"log(2)", 0, _inconue},
        // the first failure wins; a quotient evaluates its divisor first
        EvalCase{"ln(0)/rac(-1)", 0, _Rac}, EvalCase{"ln(0)+rac(-1)", 0, _ln},
        EvalCase{"1/ln(0)", 0, _ln}, EvalCase{"rac(-1)^2", 0, _Rac},
        // a fault inside a power, tangent or cotangent takes its code
        EvalCase{"(exp(20000))^2", 0, _puiss3}, EvalCase{"tan(exp(20000))", 0, _tan},
        EvalCase{"cotan(10^4000*10^4000)", 0, _cotan}, EvalCase{"exp(tan(1.5)^5000)", 0, _puiss3},
        // invalid texts
        EvalCase{"2^-1", 0, _inconue}, EvalCase{"sin x", 0, _inconue},
        EvalCase{"(2+3", 0, _inconue}, EvalCase{"2+3)", 0, _inconue}, EvalCase{"2+", 0, _inconue},
        EvalCase{"*3", 0, _inconue}, EvalCase{".5", 0, _inconue}, EvalCase{"2,5", 0, _inconue},
        EvalCase{"2.", 0, _inconue}, EvalCase{"2*-3", 0, _inconue}, EvalCase{"2+-3", 0, _inconue},
        EvalCase{"+-3", 0, _inconue}, EvalCase{"", 0, _inconue}, EvalCase{"()", 0, _inconue},
        EvalCase{"xy^2", 0, _inconue},
        EvalCase{"x\xC2\xB2"
                 "3",
                 0, _inconue},
        EvalCase{"sin()", 0, _inconue}, EvalCase{"2 # 3", 0, _inconue},
        EvalCase{"\xC3\xA9", 0, _inconue}));

// Check returns true when the text is invalid, and then leaves no tree behind.
TEST(CalcTest, InvalidTextReportsFormuleInvalide) {
  TCalc calc;
  EXPECT_TRUE(calc.Check("(2+3"));
  EXPECT_TRUE(calc.Error);
  EXPECT_TRUE(calc.SyntaxError);
  EXPECT_EQ(calc.Root(), nullptr);
  EXPECT_EQ(calc.ErrorMessage(), "formule invalide");
  EXPECT_FALSE(calc.Check("2+3"));
  EXPECT_FALSE(calc.Error);
  EXPECT_EQ(calc.ErrorMessage(), "ok");
}

// One evaluator serves every case, so each Calc must replace the message left by the previous
// failure.
TEST(CalcTest, MessagesFollowTheCodes) {
  TCalc calc;
  const std::pair<const char*, const char*> cases[] = {
      {"rac(-1)", "racine carr\xC3\xA9 indefini  (valeur strictement negative)"},
      {"ln(0)", "logarithme carr\xC3\xA9 indefini  (valeur negative)"},
      {"1/0", "division par zero"},
      {"0^0", "puissance indefini"},
      {"cth(0)", "cotangente hyperbolyque indefini"},
      {"arcsin(3)", "arccosinus indefini"},
      {"racc(-1)", "Err inconue"},
      {"q", "variable introuvable"},
  };
  for (const auto& [text, message] : cases) {
    calc.Calc(text);
    EXPECT_EQ(calc.ErrorMessage(), message) << text;
  }
}

// Compile keeps the text as given, so "2E3" becomes a single number node with its original
// spelling. Upper-case function names are still rejected.
TEST(CalcTest, CompileKeepsCaseAndTextAsGiven) {
  TCalc calc;
  calc.Compile("2E3");
  ASSERT_FALSE(calc.SyntaxError);
  EXPECT_EQ(calc.Expression(), "2E3");
  ASSERT_NE(calc.Root(), nullptr);
  EXPECT_EQ(calc.Root()->Kind, tkNumber);
  EXPECT_EQ(calc.Root()->Text, "2E3");
  calc.Compile("SIN(1)"); // upper case names are not recognised
  EXPECT_TRUE(calc.SyntaxError);
}

// Compile leaves the case alone, so "E" is an exponent mark there.
class CompileTest : public ::testing::TestWithParam<EvalCase> {};

// Every formula is evaluated at x = y = 0, which is why "X+Y" expects 0 with no fault.
TEST_P(CompileTest, Evaluates) {
  const EvalCase& c = GetParam();
  TCalcfxy calc;
  calc.Compile(c.Text);
  expectResult(c, calc.EvalXY(0, 0), calc);
}

INSTANTIATE_TEST_SUITE_P(
    Literals, CompileTest,
    ::testing::Values(EvalCase{"2E3", 2000}, EvalCase{"2.5E-1", 0.25L}, EvalCase{"1E+2", 100},
                      EvalCase{"1E-5000", 0}, EvalCase{"sin(1E30)", 0}, EvalCase{"cos(-1E19)", 0},
                      EvalCase{"1E4000/1E-4000", 0, _inconue},
                      EvalCase{"1E4000*(-1E4000)", 0, _inconue},
                      EvalCase{"1E4932-(-1E4932)", 0, _inconue}, EvalCase{"1E5000", 0, _inconue},
                      EvalCase{"2E", 0, _inconue}, EvalCase{"2E+", 0, _inconue},
                      EvalCase{"X+Y", 0, _Nine}));

// The literal "2^(-1.5)" keeps its negative exponent as one number node with the text "-1.5".
// "pi+e-q" groups from the left, so the minus is the root and the sum is its left operand. The
// name q, which is not in the store, carries the text "-1".
TEST(CalcTest, TreeHasTheDocumentedKindsAndTexts) {
  TCalc calc;
  calc.AddVariable("ans", 0);
  calc.Compile("-tg(ans)*2^(-1.5)");
  const TCalcNode* root = calc.Root();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->Kind, tkNegate);
  const TCalcNode* product = root->Left.get();
  ASSERT_EQ(product->Kind, tkTimes);
  EXPECT_EQ(product->Left->Kind, tkTan);
  EXPECT_EQ(product->Left->Text, "tg");
  EXPECT_EQ(product->Left->Left->Kind, tkVariable);
  EXPECT_EQ(product->Left->Left->Text, "0");
  const TCalcNode* power = product->Right.get();
  ASSERT_EQ(power->Kind, tkPower);
  EXPECT_EQ(power->Left->Kind, tkNumber);
  EXPECT_EQ(power->Right->Kind, tkNumber);
  EXPECT_EQ(power->Right->Text, "-1.5");
  calc.Compile("pi+e-q");
  ASSERT_NE(calc.Root(), nullptr);
  EXPECT_EQ(calc.Root()->Kind, tkMinus);
  EXPECT_EQ(calc.Root()->Left->Left->Kind, tkPi);
  EXPECT_EQ(calc.Root()->Left->Right->Kind, tkE);
  EXPECT_EQ(calc.Root()->Right->Text, "-1"); // not in the store
}

// The store keeps each value as text with 15 significant digits, so 1/3 is stored as
// "0.333333333333333" and reads back as that. Names are matched without regard to case, so "ANS"
// is a duplicate and "Ans" sets it. An unknown name is refused. The x of TCalcfxy is rounded the
// same way, unlike the x of TCalcfx tested further down.
TEST(CalcTest, VariableStoreKeepsFifteenDigits) {
  TCalc calc;
  EXPECT_TRUE(calc.AddVariable("ans", 0));
  EXPECT_FALSE(calc.AddVariable("ANS", 1));
  EXPECT_EQ(calc.Values[0], "0");
  EXPECT_TRUE(calc.SetVariable("Ans", 1.0L / 3));
  EXPECT_EQ(calc.Values[0], "0.333333333333333");
  EXPECT_FALSE(calc.SetVariable("other", 1));
  EXPECT_EQ(calc.Calc("ans"), 0.333333333333333L);

  TCalcfxy xy;
  xy.Check("x");
  EXPECT_EQ(xy.EvalXY(1.0L / 3, 0), 0.333333333333333L);
  EXPECT_EQ(xy.Names, (std::vector<std::string>{"x", "y"}));
}

// The compiled tree reads variables from the store at evaluation time, so a SetVariable after
// Compile changes the next result: a*a with a = 3 gives 9.
TEST(CalcTest, LaterVariableChangesNeedNoRecompile) {
  TCalc calc;
  calc.AddVariable("a", 2);
  calc.Compile("a*a");
  calc.SetVariable("a", 3);
  EXPECT_EQ(calc.Calc("a*a"), 9);
  calc.AngleMode = degree;
  calc.Compile("sin(a*30)");
  calc.SetVariable("a", 1);
  EXPECT_FALSE(calc.Check("sin(a*30)"));
}

// Each parameter pairs a case with the x at which TCalcfx evaluates it.
class PlotterTest : public ::testing::TestWithParam<std::pair<EvalCase, long double>> {};

TEST_P(PlotterTest, EvaluatesAtX) {
  const auto& [c, x] = GetParam();
  TCalcfx f;
  f.AngleMode = c.Mode;
  f.Compile(c.Text);
  const long double v = f.EvalX(x);
  expectResult(c, v, f);
  // a second evaluation gives the same, whatever came before
  f.EvalX(x + 1);
  expectResult(c, f.EvalX(x), f);
}

// "t^2" at 3 gives 9, the same as x^2. An overflow in "x*x" reports _inconue, while the same
// overflow in "x^2" reports the power's own _puiss3. At pi/2 the plotter's tangent returns the
// library's large finite value rather than a fault.
INSTANTIATE_TEST_SUITE_P(
    Values, PlotterTest,
    ::testing::Values(
        std::pair{EvalCase{"2x^2", 18}, 3.0L}, std::pair{EvalCase{"-x^2", -9}, 3.0L},
        std::pair{EvalCase{"(-x)^2", 9}, 3.0L}, std::pair{EvalCase{"pi x", 2 * kPi}, 2.0L},
        std::pair{EvalCase{"x(x+1)", 6}, 2.0L}, std::pair{EvalCase{"2.5x", 5}, 2.0L},
        std::pair{EvalCase{"t^2", 9}, 3.0L}, std::pair{EvalCase{"2x\xC2\xB2", 8}, 2.0L},
        std::pair{EvalCase{"x^0.5", 0, _puiss2}, -4.0L},
        std::pair{EvalCase{"x^(-2)", 0, _puiss1}, 0.0L}, std::pair{EvalCase{"ln(x)", 0, _ln}, 0.0L},
        std::pair{EvalCase{"ln(x)/x", std::log(2.0L) / 2}, 2.0L},
        std::pair{EvalCase{"rac(x^2+1)", std::sqrt(10.0L)}, 3.0L},
        std::pair{EvalCase{"exp(-x^2/2)/rac(2pi)", std::exp(-0.5L) / std::sqrt(2 * kPi)}, 1.0L},
        std::pair{EvalCase{"2x^2-3sin(pi x)", 2 * 0.25L - 3 * std::sin(kPi * 0.5L)}, 0.5L},
        // the plotter's tangent: no half-turn test
        std::pair{EvalCase{"tan(x)", std::tan(kPi / 2)}, kPi / 2},
        std::pair{EvalCase{"cotan(x)", 0, _cotan}, 0.0L}, std::pair{EvalCase{"tan(x)", 0}, 0.0L},
        std::pair{EvalCase{"cotan(x)", 0, _cotan, degree}, 0.0L},
        std::pair{EvalCase{"tan(x)", 1, _Nine, degree}, 45.0L},
        std::pair{EvalCase{"x*x", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"x^2", 0, _puiss3}, 1e3000L},
        std::pair{EvalCase{"sin x", 0, _inconue}, 1.0L},
        std::pair{EvalCase{"X^2", 0, _inconue}, 1.0L}));

// Literals and x folded into their operation, in both operand orders; a
// quotient still looks at its divisor's zero only after the dividend.
INSTANTIATE_TEST_SUITE_P(
    FoldedOperands, PlotterTest,
    ::testing::Values(
        std::pair{EvalCase{"2-x", -1}, 3.0L}, std::pair{EvalCase{"x-2", 1}, 3.0L},
        std::pair{EvalCase{"2/x", 0.5L}, 4.0L}, std::pair{EvalCase{"x/4", 0.75L}, 3.0L},
        std::pair{EvalCase{"2/x", 0, _divZero}, 0.0L},
        std::pair{EvalCase{"x/0", 0, _divZero}, 5.0L}, std::pair{EvalCase{"ln(x)/0", 0, _ln}, 0.0L},
        std::pair{EvalCase{"ln(x)/x", 0, _ln}, 0.0L},
        std::pair{EvalCase{"1/(x-x)", 0, _divZero}, 2.0L},
        std::pair{EvalCase{"(x+1)/(x-1)", 2}, 3.0L},
        std::pair{EvalCase{"(x+1)/(x-1)", 0, _divZero}, 1.0L}, std::pair{EvalCase{"2^x", 8}, 3.0L},
        std::pair{EvalCase{"x^x", 27}, 3.0L}, std::pair{EvalCase{"x^3", -8}, -2.0L},
        std::pair{EvalCase{"x^(-1)", 0.25L}, 4.0L}, std::pair{EvalCase{"(x+1)^(x-1)", 16}, 3.0L},
        std::pair{EvalCase{"x^x", 0, _puiss1}, 0.0L},
        std::pair{EvalCase{"2^x", 0, _puiss3}, 20000.0L},
        std::pair{EvalCase{"x^(-5000)", 0, _puiss3}, 10.0L},
        std::pair{EvalCase{"x^(-1)", 0, _puiss3}, 1e-4940L},
        std::pair{EvalCase{"x^(-3)", 0, _puiss3}, 1e-4940L},
        std::pair{EvalCase{"1/x", 0, _inconue}, 1e-4940L},
        std::pair{EvalCase{"10^x", 0, _puiss3}, -5000.0L},
        std::pair{EvalCase{"x^2.5", std::pow(3.0L, 2.5L)}, 3.0L},
        std::pair{EvalCase{"racc(x)", 3}, 27.0L},
        std::pair{EvalCase{"ch(x)", std::cosh(2.0L)}, 2.0L}));

// Literal exponents that are integers are decided when the formula is
// compiled; the results and codes are those of the general power, including
// the limit of 2^31 - 1 beyond which a negative base fails.
INSTANTIATE_TEST_SUITE_P(IntegerLiteralExponents, PlotterTest,
                         ::testing::Values(std::pair{EvalCase{"x^3", 0}, 0.0L},
                                           std::pair{EvalCase{"x^0", 0, _puiss1}, 0.0L},
                                           std::pair{EvalCase{"x^(-3)", 0, _puiss1}, 0.0L},
                                           std::pair{EvalCase{"x^0", 1}, -7.0L},
                                           std::pair{EvalCase{"x^(-3)", -0.125L}, -2.0L},
                                           std::pair{EvalCase{"(x+1)^3", -27}, -4.0L},
                                           std::pair{EvalCase{"x^2147483647", -1}, -1.0L},
                                           std::pair{EvalCase{"x^(-2147483647)", 0, _puiss3}, 2.0L},
                                           std::pair{EvalCase{"x^2147483648", 0, _puiss2}, -1.0L},
                                           std::pair{EvalCase{"x^2147483648", 1}, 1.0L},
                                           std::pair{EvalCase{"x^3.0", 8}, 2.0L},
                                           std::pair{EvalCase{"x^3.5", 0, _puiss2}, -2.0L},
                                           std::pair{EvalCase{"x^(0.5+0.5)", -2}, -2.0L},
                                           std::pair{EvalCase{"x^(-5000)", 0, _puiss3}, 10.0L}));

// An overflow whose infinity a later operation would hide (a quotient, an
// exponential, a sign, a sine, a power to 0, the difference of two infinities)
// or that waits on the stack while a later operand fails: the code is still
// that of the first failing node.
INSTANTIATE_TEST_SUITE_P(
    FirstFaultWins, PlotterTest,
    ::testing::Values(
        std::pair{EvalCase{"1/(x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"exp(-x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"sgn(x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"heaviside(x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"sin(x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"arctan(x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"x*x-x*x", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"(x*x)^0", 0, _puiss3}, 1e3000L},
        std::pair{EvalCase{"tan(x*x)", 0, _tan}, 1e3000L},
        std::pair{EvalCase{"cotan(x*x)", 0, _cotan}, 1e3000L},
        std::pair{EvalCase{"x*x+ln(0)", 0, _inconue}, 1e3000L},
        // quotients by a literal or x, logarithms and square roots let an
        // earlier fault through or fail on it: the earlier one still wins
        std::pair{EvalCase{"(x*x)/0", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"(x*x)/(x-x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"(x*x)/x", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"ln(-x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"rac(-x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"ln(x*x-x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"exp(-ln(x*x))", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"1/rac(x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"ln(0)+x*x", 0, _ln}, 1e3000L},
        std::pair{EvalCase{"x*x/ln(0)", 0, _ln}, 1e3000L},
        std::pair{EvalCase{"ln(0)/(x*x)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"(x*x+1)*rac(-1)", 0, _inconue}, 1e3000L},
        std::pair{EvalCase{"exp(x)*0", 0, _inconue}, 20000.0L},
        std::pair{EvalCase{"1/exp(x)", 0, _inconue}, 20000.0L},
        std::pair{EvalCase{"arcsin(exp(x)-exp(x))", 0, _inconue}, 20000.0L},
        std::pair{EvalCase{"x+1", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"x-x", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"x+1", 0, _inconue}, std::numeric_limits<long double>::quiet_NaN()}));

// The engine's own logarithm and exponential against the C library's, within
// a few units in the last place of long double.
TEST(EngineMathTest, LnAndExpStayWithinAFewUlpsOfTheLibrary) {
  using calcexpress_detail::CalcExp;
  using calcexpress_detail::CalcLn;
  // The tolerance is four machine epsilons of relative error, used as an absolute error when the
  // library's value is 0.
  const long double tolerance = 4 * LDBL_EPSILON;
  auto relative = [](long double got, long double want) {
    return want == 0 ? std::fabs(got) : std::fabs((got - want) / want);
  };
  std::mt19937_64 random(7);
  std::vector<long double> lnArgs = {1.0L + LDBL_EPSILON,
                                     1.0L - LDBL_EPSILON / 2,
                                     0.5L,
                                     2.0L,
                                     kE,
                                     1e-4000L,
                                     1e4000L,
                                     LDBL_MIN,
                                     LDBL_MAX,
                                     1.0000001L};
  std::vector<long double> expArgs = {0.0L,        1e-30L,    -1e-30L, 0.5L,     -0.5L,
                                      0.34657359L, 1,         -1,      11349.9L, -11349.9L,
                                      11355.0L,    -11355.0L, 700.0L};
  for (int i = 0; i < 20000; ++i) {
    // A 64-bit random integer scaled by 2^-64 gives u in [0, 1) with the full width of the long
    // double mantissa.
    const long double u = std::ldexp(static_cast<long double>(random()), -64); // [0, 1)
    // The mantissa lies in [0.5, 1.5) and the scale runs from 2^-1000 to 2^999.
    lnArgs.push_back(std::ldexp(0.5L + u, static_cast<int>(random() % 2000) - 1000));
    // Arguments within 5e-4 of 1, where ln is close to zero and its relative error is hardest to
    // keep small.
    lnArgs.push_back(1 + (u - 0.5L) * 1e-3L);
    // The range ±11350 takes in the large arguments near the fixed cases ±11349.9 and ±11355. The
    // second draw keeps to ±2.
    expArgs.push_back((u - 0.5L) * 22700);
    expArgs.push_back((u - 0.5L) * 4);
  }
  for (const long double a : lnArgs)
    ASSERT_LE(relative(CalcLn(a), std::log(a)), tolerance) << static_cast<double>(a);
  for (const long double a : expArgs)
    ASSERT_LE(relative(CalcExp(a), std::exp(a)), tolerance) << static_cast<double>(a);
  // These must be exact, and exp must overflow to infinity and underflow to zero rather than
  // fault.
  EXPECT_EQ(CalcLn(1), 0);
  EXPECT_EQ(CalcExp(0), 1);
  EXPECT_TRUE(std::isinf(CalcExp(20000)));
  EXPECT_EQ(CalcExp(-20000), 0);
}

// Sine, cosine and tangent against values computed with 300-bit arithmetic
// from the exact long double argument, up to 2^63 in each unit: every digit
// the calculator shows must be right, also near the multiples of pi/2 and for
// arguments the processor's own reduction gets wrong. The plotter's evaluator
// is used because it has no half-turn test.
struct TrigCase {
  // Rows with an expected 0 for sine or tangent require an exact zero: in gradian,
  // 500000000000000000000 is 1.25e18 full turns of 400, so nothing may be left over.
  TAngleMode Mode;
  const char* Argument; // an exact long double, or one that reads as it
  long double Sin, Cos, Tan;
};

void PrintTo(const TrigCase& c, std::ostream* os) {
  *os << c.Argument << (c.Mode == radian ? " rad" : c.Mode == degree ? " deg" : " grad");
}

class TrigTest : public ::testing::TestWithParam<TrigCase> {};

// A zero expectation must be met exactly; any other value must be within a relative 1e-18. Any
// evaluation fault fails the case at once.
void expectCorrectDigits(const char* text, long double x, TAngleMode mode, long double expected) {
  TCalcfx f;
  f.AngleMode = mode;
  f.Compile(text);
  const long double v = f.EvalX(x);
  ASSERT_FALSE(f.Error) << text;
  if (expected == 0) {
    EXPECT_EQ(v, 0) << text;
  } else {
    // about ten units in the last place of long double
    EXPECT_LE(std::fabs((v - expected) / expected), 1e-18L)
        << text << " = " << static_cast<double>(v) << ", not " << static_cast<double>(expected);
  }
}

TEST_P(TrigTest, EveryDigitIsRight) {
  const TrigCase& c = GetParam();
  long double x = 0;
  // The argument is parsed from its decimal text, so rows can give values that are not typed as
  // long double literals.
  ASSERT_TRUE(parseFloat(c.Argument, x));
  expectCorrectDigits("sin(x)", x, c.Mode, c.Sin);
  expectCorrectDigits("cos(x)", x, c.Mode, c.Cos);
  expectCorrectDigits("tan(x)", x, c.Mode, c.Tan);
  // Cotangent is checked as the reciprocal of the tangent, and skipped where the tangent is
  // exactly 0, such as 9000000000000000000 degrees, which is exactly 2.5e16 turns.
  if (c.Tan != 0) expectCorrectDigits("cotan(x)", x, c.Mode, 1 / c.Tan);
}

INSTANTIATE_TEST_SUITE_P(
    HighPrecisionValues, TrigTest,
    ::testing::Values(
        TrigCase{radian, "0.5", 0.4794255386042030002732879L,
                 0.8775825618903727161162816L, 0.5463024898437905132551795L},
        TrigCase{radian, "3", 0.1411200080598672221007448L,
                 -0.9899924966004454572715728L, -0.1425465430742778052956354L},
        TrigCase{radian, "355", -0.00003014435335948844921433028L,
                 -0.9999999995456589801659358L, 0.00003014435337318426546814123L},
        TrigCase{radian, "103993", -0.0000191293357784237502243072L,
                 0.9999999998170342563214203L, -0.00001912933578192376337172415L},
        TrigCase{radian, "1000000", -0.3499935021712929521176525L,
                 0.9367521275331447869385325L, -0.3736244539875990291734971L},
        TrigCase{radian, "3.14159265358979", 3.238461723638075061060026e-15L,
                 -1.0L, -3.238461723638075061060026e-15L},
        TrigCase{radian, "1.5707963267949", 1.0L,
                 -3.380784297032363267782157e-15L, -295789353043847.0591252663L},
        TrigCase{radian, "4294967295", 0.4966771917532881925291809L,
                 -0.8679353473572022872961999L, -0.5722513701805472086532099L},
        TrigCase{radian, "4294967296", -0.4619865795138349446673032L,
                 -0.8868869151978210701089423L, 0.5209081018077579220336955L},
        TrigCase{radian, "10000000000", -0.4875060250875106915277943L,
                 0.8731196226768560011761913L, -0.5583496378112418465618934L},
        TrigCase{radian, "1000000000000000", 0.8582727931702358355238864L,
                 -0.5131937377869702522345361L, -1.672414782127583042955521L},
        TrigCase{radian, "9000000000000000000", -0.4820076435744805270901614L,
                 0.8761670112117760742768198L, -0.5501321522113044947333602L},
        TrigCase{radian, "9223372036854775807", 0.5303352662202237992215657L,
                 0.8477880073480187828081561L, 0.6255517436241817971623633L},
        TrigCase{radian, "-1000000", 0.3499935021712929521176525L,
                 0.9367521275331447869385325L, 0.3736244539875990291734971L},
        TrigCase{radian, "3141592.65358979323855237453245", 8.973114916676233644492044e-14L,
                 1.0L, 8.973114916676233644492044e-14L},
        TrigCase{degree, "30", 0.5L,
                 0.8660254037844386467637232L, 0.5773502691896257645091488L},
        TrigCase{degree, "1000000", -0.984807753012208059366743L,
                 0.1736481776669303488517166L, -5.671281819617709530994418L},
        TrigCase{degree, "89.9999999999", 0.9999999999999999999999985L,
                 1.745329275296974332755248e-12L, 572957787481.0162932526875L},
        TrigCase{degree, "180.000000001", -1.745329251075665318806328e-11L,
                 -0.9999999999999999999998477L, 1.745329251075665318806594e-11L},
        TrigCase{degree, "1000000000000000", -0.984807753012208059366743L,
                 0.1736481776669303488517166L, -5.671281819617709530994418L},
        TrigCase{degree, "9000000000000000000", 0,
                 1.0L, 0},
        TrigCase{degree, "9223372036854775807", 0.1218693434051474811128939L,
                 0.9925461516413220349800616L, 0.1227845609029045911342311L},
        TrigCase{degree, "500000000000000000000", -0.6427876096865393263226434L,
                 0.7660444431189780352023927L, -0.8390996311772800117631273L},
        TrigCase{degree, "-123456789.123456789", 0.1585622994241136143969336L,
                 -0.9873489743759993086328956L, -0.1605939779542733284042693L},
        TrigCase{degree, "359.99999999", -1.745329251075665318797555e-10L,
                 0.9999999999999999999847691L, -1.745329251075665318824138e-10L},
        TrigCase{gradian, "50", 0.7071067811865475244008444L,
                 0.7071067811865475244008444L, 1.0L},
        TrigCase{gradian, "1000000", 0,
                 1.0L, 0},
        TrigCase{gradian, "99.9999999999", 0.9999999999999999999999988L,
                 1.570796347767276899479723e-12L, 636619763867.7958813918751L},
        TrigCase{gradian, "1000000000000000", 0,
                 1.0L, 0},
        TrigCase{gradian, "9000000000000000000", 0,
                 1.0L, 0},
        TrigCase{gradian, "9223372036854775807", -0.1097343110910452680244775L,
                 -0.9939609554551796877532123L, 0.1104010278158189449762032L},
        TrigCase{gradian, "500000000000000000000", 0,
                 1.0L, 0},
        TrigCase{gradian, "-123456789.123456789", 0.170018400291835002203259L,
                 0.9854408879086585575233915L, 0.1725302880953668806857897L},
        // pi/2 is 2^-40 or nearer: the reduction is left to the library
        TrigCase{radian, "1.57079632679489661926", 1.0L, -2.508278806334166011778664e-20L,
                 -39867976298117107067.23243L}));

// The calculator's own path, with the cases as a user types them.
TEST(TrigTest, CalculatorShowsTheRightSines) {
  // The same radian arguments as rows of the table above, passed as text through Calc, which
  // lowers the case and parses the number itself.
  const std::pair<const char*, long double> cases[] = {
      {"sin(1000000)", -0.3499935021712929521176525L},
      {"sin(10000000000)", -0.4875060250875106915277943L},
      {"sin(1000000000000000)", 0.8582727931702358355238864L},
      {"sin(9000000000000000000)", -0.4820076435744805270901614L},
  };
  for (const auto& [text, expected] : cases) {
    TCalc calc;
    const long double v = calc.Calc(text);
    ASSERT_FALSE(calc.Error) << text;
    EXPECT_LE(std::fabs((v - expected) / expected), 1e-18L) << text;
  }
}

// The plotter's x bypasses the 15-digit store, so 1/3 comes back exactly, both from EvalX and in
// X.
TEST(PlotterTest, XKeepsFullPrecision) {
  TCalcfx f;
  f.Compile("x");
  EXPECT_EQ(f.EvalX(1.0L / 3), 1.0L / 3);
  EXPECT_EQ(f.X, 1.0L / 3);
}

// "2^X" fails because the rewriting sees the upper-case X before the case is lowered. "x^2+1"
// gives 1 because X is still 0 when nothing has set it.
TEST(PlotterTest, CalcFormulaRewritesBeforeLoweringTheCase) {
  TCalcfx f;
  EXPECT_EQ(f.CalcFormula("2*PI"), 2 * kPi); // lowered after the rewriting
  EXPECT_FALSE(f.Error);
  EXPECT_EQ(f.CalcFormula("2^X"), 0);
  EXPECT_TRUE(f.SyntaxError);
  EXPECT_EQ(f.ErrCode, _inconue);
  EXPECT_EQ(f.CalcFormula("x^2+1"), 1); // at x = 0
}

// Assign copies the formula and X. Assigning to itself must leave the compiled formula intact:
// 3*1+1 gives 4.
TEST(PlotterTest, AssignCompilesTheOthersFormula) {
  TCalcfx a, b;
  a.Compile("3x+1");
  a.EvalX(5);
  b.Assign(a);
  EXPECT_EQ(b.Expression(), "3x+1");
  EXPECT_EQ(b.X, 5);
  EXPECT_EQ(b.EvalX(2), 7);
  b.Assign(b);
  EXPECT_EQ(b.EvalX(1), 4);
}

// An evaluator that was never compiled, or whose text was invalid, returns 0 with _inconue rather
// than reading a missing tree.
TEST(PlotterTest, EmptyOrInvalidEvaluatorFailsWithInconue) {
  TCalcfx f;
  EXPECT_EQ(f.EvalX(1), 0);
  EXPECT_TRUE(f.Error);
  EXPECT_EQ(f.ErrCode, _inconue);
  f.Compile("2+");
  EXPECT_EQ(f.EvalX(1), 0);
  EXPECT_EQ(f.ErrCode, _inconue);
  EXPECT_EQ(f.ErrorMessage(), "formule invalide");
}

// Check returns false for accepted text: x+5(1+y)-7 at (2, 3) is 2+20-7 = 15. An unknown z passes
// the check and fails only at evaluation with _var. This evaluator uses the calculator's tangent,
// so 90 degrees faults while 180 gives 0.
TEST(LineEditorTest, EvaluatesInXAndY) {
  TCalcfxy f;
  EXPECT_FALSE(f.Check("x+5(1+y)-7"));
  EXPECT_EQ(f.EvalXY(2, 3), 15);
  EXPECT_FALSE(f.Error);
  EXPECT_FALSE(f.Check("z+1"));
  EXPECT_EQ(f.EvalXY(1, 1), 0);
  EXPECT_EQ(f.ErrCode, _var);
  // the calculator's tangent
  f.AngleMode = degree;
  f.Check("tan(x)");
  f.EvalXY(90, 0);
  EXPECT_EQ(f.ErrCode, _tan);
  EXPECT_EQ(f.EvalXY(180, 0), 0);
  EXPECT_FALSE(f.Error);
}

// Hostile texts: each one compiles or is invalid, quickly and without crashing.
TEST(HostileInputTest, MillionCharacterSum) {
  // 500000 ones joined by "+", about a million characters, must add up exactly without running out
  // of stack.
  std::string text = "1";
  for (int i = 1; i < 500000; ++i)
    text += "+1";
  TCalc calc;
  EXPECT_EQ(calc.Calc(text), 500000);
  EXPECT_FALSE(calc.Error);
}

// Since 3^1 is 3, the whole chain of "^1" evaluates to 3. The mixed text then checks that a long
// formula with every kind of power compiles and evaluates without a fault at x = 0.5.
TEST(HostileInputTest, MillionCharactersOfPowers) {
  std::string text = "x";
  while (text.size() < 1000000)
    text += "^1";
  TCalcfx f;
  f.Compile(text);
  ASSERT_FALSE(f.SyntaxError);
  EXPECT_EQ(f.EvalX(3), 3);
  std::string mixed;
  while (mixed.size() < 1000000)
    mixed += "(x+1)^2*sin(x)^3-2^x^2+";
  mixed += "1";
  f.Compile(mixed);
  EXPECT_FALSE(f.SyntaxError);
  f.EvalX(0.5L);
  EXPECT_FALSE(f.Error);
}

// A non-finite x is a fault where it is read, so no infinity or NaN leaves the
// evaluator, even through operations that test neither operand nor result;
// failures evaluated before it still win.
INSTANTIATE_TEST_SUITE_P(
    NonFiniteX, PlotterTest,
    ::testing::Values(
        std::pair{EvalCase{"x", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"-x", 0, _inconue}, -std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"ln(x)", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"rac(x)", 0, _inconue}, std::numeric_limits<long double>::quiet_NaN()},
        std::pair{EvalCase{"abs(x)", 0, _inconue}, std::numeric_limits<long double>::quiet_NaN()},
        std::pair{EvalCase{"arctan(x)", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"sin(x)", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"ln(2)/x", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"2/x", 0, _inconue}, std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"(ln(2)+1)^x", 0, _puiss3},
                  -std::numeric_limits<long double>::infinity()},
        std::pair{EvalCase{"tan(x)", 0, _tan}, std::numeric_limits<long double>::quiet_NaN()},
        std::pair{EvalCase{"ln(0)+x", 0, _ln}, std::numeric_limits<long double>::infinity()}));

// Pending left operands live in the run's own frame up to a fixed depth and on
// the heap beyond it; both must give values, and an overflow that waits deep in
// the pending operands still wins over a later division by zero.
TEST(PlotterTest, PendingOperandsBelowAndBeyondTheFrameDepth) {
  // Each level adds x*x = 4 at x = 2 to the base x*x*2 = 8 and the final 1, so depth 14 gives 65.
  // With 1/(x-x) innermost the code is _divZero. At x = 1e3000, the first x*x overflows before
  // that division and wins with _inconue.
  for (const int depth : {1, 14, 15, 16, 17, 40}) {
    std::string head = "x*x*2+(";
    std::string tail = ")";
    for (int i = 0; i < depth; ++i) {
      head += "x*x+(";
      tail += ")";
    }
    TCalcfx f;
    f.Compile(head + "1" + tail);
    ASSERT_FALSE(f.SyntaxError) << depth;
    EXPECT_EQ(f.EvalX(2), 8 + 4 * depth + 1) << depth;
    f.Compile(head + "1/(x-x)" + tail);
    EXPECT_EQ(f.EvalX(2), 0) << depth;
    EXPECT_EQ(f.ErrCode, _divZero) << depth;
    EXPECT_EQ(f.EvalX(1e3000L), 0) << depth;
    EXPECT_EQ(f.ErrCode, _inconue) << depth;
  }
}

// 100000 nested brackets in each shape. The unbalanced text must fail with 0 and a syntax error.
// The negations come in an even count, so their result is 1. The nested sums give 100001, which is
// then squared.
TEST(HostileInputTest, DeepNesting) {
  const size_t depth = 100000;
  std::string text = std::string(depth, '(') + "2" + std::string(depth, ')');
  TCalc calc;
  EXPECT_EQ(calc.Calc(text), 2);
  EXPECT_EQ(calc.Calc(std::string(depth, '(') + "2"), 0);
  EXPECT_TRUE(calc.SyntaxError);
  std::string functions;
  for (size_t i = 0; i < depth; ++i)
    functions += "abs(";
  functions += "-1";
  functions.append(depth, ')');
  EXPECT_EQ(calc.Calc(functions), 1);
  std::string negations;
  for (size_t i = 0; i < depth; ++i)
    negations += "-(";
  negations += "1";
  negations.append(depth, ')');
  EXPECT_EQ(calc.Calc(negations), 1);
  std::string powers;
  for (size_t i = 0; i < depth; ++i)
    powers += "(1+";
  powers += "1";
  powers.append(depth, ')');
  powers += "^2";
  EXPECT_EQ(calc.Calc(powers), (depth + 1.0L) * (depth + 1.0L));
}

// Every fourth round uses raw bytes and the others draw from the engine's own alphabet. TCalcfx
// must stay finite and give exactly 0 on any fault, while TCalc is only checked for a finite
// value.
TEST(HostileInputTest, RandomBytesNeverCrash) {
  std::mt19937 random(20240611);
  const std::string alphabet = "0123456789.,+-*/^() xyepisncotaglrhb\xC2\xB2\xB3_E#";
  TCalcfx f;
  TCalc calc;
  for (int round = 0; round < 20000; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text)
      c = round % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    f.Compile(text);
    const long double v = f.EvalX(0.7L);
    EXPECT_TRUE(std::isfinite(v)) << text;
    if (f.Error) {
      EXPECT_EQ(v, 0) << text;
    }
    const long double w = calc.Calc(text);
    EXPECT_TRUE(std::isfinite(w)) << text;
  }
}

} // namespace
