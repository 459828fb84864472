/*
 * Tests of the real formula engine. CompileFormula turns a text into a FormulaNode tree and
 * returns false on bad text. EvaluateFormula walks that tree at X, and a failure raises the global
 * EvalFailed; domain errors also write EvalMessage, while arithmetic faults leave it as it was.
 * The tests cover priorities, functions, messages, letter banks, personal parameters, auxiliary
 * slots, named curves, constant texts, random draws, and bounds on nesting, length and run time.
 * All of these read globals, which the fixture resets before and after each test.
 */
#include "Formula.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>

using namespace relvista;

namespace {

const double Pi = 3.141592653589793;

class FormulaTest : public ::testing::Test {
protected:
  void SetUp() override { resetState(); }
  void TearDown() override { resetState(); }

  // UsedParamNames is cleared too, because compiling appends the parameter names a formula uses.
  static void resetState() {
    ParamValues.fill(0.0);
    StateValues.fill(0.0);
    YIsArgument = true;
    for (auto& slot : AuxFormulas) {
      DisposeFormula(slot.root);
      slot.compiled = false;
    }
    CurveNames.clear();
    PersonalParams.clear();
    UsedParamNames.clear();
    EvalFailed = false;
    EvalMessage = "expression non calculable!";
  }

  // Compiles and evaluates; fails the test when the text does not compile.
  static double eval(const std::string& text, double x = 0.0) {
    FormulaNode root;
    EXPECT_TRUE(CompileFormula(text, root)) << text;
    // The argument also stands for T, Z and Y while YIsArgument is true, as the cases "T+Z" and
    // "Y" show.
    return EvaluateFormula(root, x);
  }

  // Only the result of compilation matters; the tree is dropped.
  static bool compiles(const std::string& text) {
    FormulaNode root;
    return CompileFormula(text, root);
  }
};

struct ValueCase {
  const char* text;
  double x;
  double expected;
};

TEST_F(FormulaTest, ValuesOfOperatorsAndFunctions) {
  const ValueCase cases[] = {
      // grouping and priorities
      {"2^3^2", 0, 64},
      {"-X^2", 3, -9},
      {"2^-1", 0, 0.5},
      {"2*-3", 0, -6},
      {"1E-5", 0, 1e-5},
      {"1.5E+2", 0, 150},
      {".5", 0, 0.5},
      {"5.", 0, 5},
      {"10-4-3", 0, 3},
      {"24/4/3", 0, 2},
      {"2+3*4", 0, 14},
      {"(2+3)*4", 0, 20},
      {"X^-1", 4, 0.25},
      {"-2^2", 0, -4},
      {"sin(x)", 0.5, std::sin(0.5)},
      {"T+Z", 2, 4},
      {"Y", 7, 7},
      {"((((X))))", 3, 3},
      {"+X", 2, 2},
      {"PI", 0, Pi},
      {"\xE3", 0, Pi},
      {"I", 0, 0},
      {"3*J", 0, 0},
      // postfix forms and the one-character names
      {"32!", 0, 263130836933693530167218012160000000.0},
      {"0!", 0, 1},
      {"5!", 0, 120},
      {"FACT(-3)", 0, 1},
      {"2.6!", 0, 6},
      {"X\xB2", 3, 9},
      {"X\xC2\xB2", 3, 9},
      {"\xFD(4)", 0, 16},
      {"\xFB(16)", 0, 4},
      {"FACT(4)", 0, 24},
      // power
      {"(-2)^3", 0, -8},
      {"0^2", 0, 0},
      {"2^0", 0, 1},
      {"4^0.5", 0, 2},
      {"(X^3-2*X)/(X^2+1)", 2, 0.8},
      {"2*X^4-X^3+X^5", -1, 2},
      {"1+X^2.5", 4, 33},
      {"RCUB(-8)", 0, -2},
      {"RCUB(0)", 0, 0},
      // trigonometry
      {"TAN(1)", 0, std::tan(1.0)},
      {"COT(1)", 0, 1 / std::tan(1.0)},
      {"SEC(1)", 0, 1 / std::cos(1.0)},
      {"COSEC(1)", 0, 1 / std::sin(1.0)},
      {"ARCSIN(1)", 0, Pi / 2},
      {"ARCCOS(-1)", 0, Pi},
      {"ARCTAN(1)", 0, Pi / 4},
      {"ARCCOT(1)", 0, Pi / 4},
      // hyperbolic
      {"SH(1)", 0, std::sinh(1.0)},
      {"CH(1)", 0, std::cosh(1.0)},
      {"TH(0.5)", 0, std::tanh(0.5)},
      {"TH(400)", 0, 1},
      {"COTH(0.5)", 0, 1 / std::tanh(0.5)},
      {"ARGSH(1)", 0, std::asinh(1.0)},
      {"ARGCH(2)", 0, std::acosh(2.0)},
      {"ARGTH(0.5)", 0, std::atanh(0.5)},
      {"ARGCOTH(2)", 0, std::log(3.0) / 2},
      {"ARGCOTH(-2)", 0, std::log(1.0 / 3.0) / 2},
      // integer parts and rounding
      {"ABS(-3)", 0, 3},
      {"INT(-2.5)", 0, -2},
      {"ENT(-2.5)", 0, -3},
      {"ENT(-2)", 0, -2},
      {"ROUND(2.5)", 0, 2},
      {"ROUND(3.5)", 0, 4},
      {"ROUND(-2.5)", 0, -2},
      {"DELTA(1E-12)", 0, 1},
      {"DELTA(1E-10)", 0, 0},
      {"FRAC(-2.25)", 0, -0.25},
      {"EXP(85)", 0, std::exp(85.0)},
      {"LN(1)", 0, 0},
      {"LOG(1000)", 0, 3},
      {"SQRT(2)", 0, std::sqrt(2.0)},
      {"RAC(9)", 0, 3},
      // steps and periodic signals
      {"UN(0)", 0, 1},
      {"UN(-0.1)", 0, 0},
      {"RECT(1)", 0, 1},
      {"RECT(1.1)", 0, 0},
      {"TRI(0.25)", 0, 0.75},
      {"TRI(-2)", 0, 0},
      {"PCARRE(0.25)", 0, 1},
      {"PCARRE(0.5)", 0, -1},
      {"PCARRE(-0.25)", 0, -1},
      {"PPARAB(1.5)", 0, 0.25},
      {"PSCIE(1.5)", 0, -0.5},
      {"PSCIE(0.5)", 0, 0.5},
      {"PTRI(0.5)", 0, 1},
      {"PTRI(0)", 0, -1},
      {"PTRI(0.25)", 0, 0},
      {"SINQ(0.5)", 0, 0.5},
      {"SINQ(2)", 0, 1},
      {"SINQ(3.5)", 0, 0.5},
      {"SINQ(-3.5)", 0, -0.5},
      {"SINQ(-2)", 0, -1},
      {"SINQ(8.5)", 0, 0.5},
      {"COSQ(0)", 0, 1},
      {"TANQ(0.5)", 0, 0.5},
      {"SIND(0.5)", 0, 0.5},
      {"SIND(1.5)", 0, 0.5},
      {"SIND(-1.5)", 0, -0.5},
      {"COSD(0)", 0, 1},
      {"TAND(0.5)", 0, 1},
      {"SINC(0)", 0, 1},
      {"SINC(0.5)", 0, 2 / Pi},
      // special functions
      {"GAMMA(5)", 0, 24},
      {"GAMMA(1)", 0, 1},
      {"GAMMA(0.5)", 0, 1.7724538509055159},
      {"GAMMA(-0.5)", 0, -3.5449077018110318},
      {"GAMMA(6)", 0, 120},
      {"LOGAMMA(5)", 0, std::log(24.0)},
      {"BL(0)", 0, 0},
      {"BL(0.5)", 0, 0.5},
      {"SHA(3)", 0, 1},
      {"SHA(3.1)", 0, 0},
      {"GAUSS01(0)", 0, 1 / 2.5066282746310005},
      {"GAUSS01(10)", 0, 0},
      {"FRGAUSS(0)", 0, 0.5},
      {"FRGAUSS(1.96)", 0, 0.9750021},
      {"FRGAUSS(-1.96)", 0, 0.0249979},
      {"SGN(-3)", 0, -1},
      {"SGN(1E-17)", 0, 0},
      {"CONJ(2)+RE(3)+IM(4)", 0, 5},
      // binary functions
      {"ARG(0,1)", 0, 90},
      {"1@1", 0, 45},
      {"ARG(-1,0)", 0, 180},
      {"ARG(-1,-1)", 0, -135},
      {"ARG(0,0)", 0, 0},
      {"MODULE(3,4)", 0, 5},
      {"COMB(5,2)", 0, 10},
      {"COMB(10,0)", 0, 1},
      {"COMB(52,5)", 0, 2598960},
      {"MOD(7,3)", 0, 1},
      {"MOD(-1,3)", 0, 2},
      {"MOD(-3,3)", 0, 0},
      {"MOD(5,-3)", 0, 2},
      {"MOD(-5,-3)", 0, 1},
      {"MOD(7.5,2)", 0, 1.5},
      {"LOGA(2,8)", 0, 3},
      {"UNIF(3,3)", 0, 3},
      {"FRSTUD(1,1)", 0, 0.75},
      {"FRSTUD(2,0)", 0, 0.5},
      {"FRSTUD(2,1)", 0, 0.5 + 0.5 / std::sqrt(3.0)},
      {"FRSTUD(3,1)", 0, 0.8044988905221147},
      {"FRSTUD(4,2)", 0, 0.9419417382415922},
      {"FRSTUD(10,2.2281388519649385)", 0, 0.975},
      {"TCHEB(3,0.5)", 0, -1},
      {"TCHEB(0,0.3)", 0, 1},
      {"TCHEB2(2,0.5)", 0, 0},
      {"HERMIT(3,1)", 0, -4},
      {"LAGUER(2,1)", 0, -1},
      {"LEGNDR(2,0.5)", 0, -0.125},
      {"LEGNDR(3,1)", 0, 1},
      {"PRECT(0.25,0.1)", 0, 1},
      {"PRECT(0.25,0.3)", 0, -1},
      {"MIN(1,2)", 0, 1},
      {"MAX(SIN(X),COS(X))", 0, 1},
      {"(MIN(1,2))^2", 0, 1},
      {"MAX(MIN(1,2),MAX(3,MIN(4,5)))", 0, 4},
      {"MAX(-1,-2)", 0, -1},
      {"2*MIN(X,3)", 5, 6},
  };
  for (const auto& c : cases) {
    const double v = eval(c.text, c.x);
    EXPECT_FALSE(EvalFailed) << c.text << " " << EvalMessage;
    // The tolerance is relative 1e-6 plus absolute 1e-6. For 2598960 that allows about 2.6, and
    // for an expected 0 it allows 1e-6, which is enough for expected values given to seven digits,
    // such as the FRGAUSS cases.
    const double tol = std::fabs(c.expected) * 1e-6 + 1e-6;
    EXPECT_NEAR(v, c.expected, tol) << c.text;
  }
}

struct MessageCase {
  const char* text;
  const char* message;
};

TEST_F(FormulaTest, DomainErrorsWriteTheirMessages) {
  // A negative base with a non-integer exponent fails, and so does 0 with a negative or fractional
  // one. A divisor as small as 1E-12 counts as 0, and EXP fails at 86 and at -86 while EXP(85)
  // succeeds in the value table.
  const MessageCase cases[] = {
      {"33!", "factorielle d'un entier > 32"},
      {"FACT(-33)", "factorielle d'un entier > 32"},
      {"0^0", "puissance non calculable !"},
      {"(-8)^(1/3)", "puissance non calculable !"},
      {"0^0.5", "puissance non calculable !"},
      {"(-2)^40000", "puissance non calculable !"},
      {"MOD(5,0)", "module nul !"},
      {"LOGA(0,-1)", "logarithme d'un réel négatif ou nul!"},
      {"LOGA(0,2)", "base du logarithme négative ou nulle!"},
      {"LOGA(2,0)", "logarithme d'un réel négatif ou nul!"},
      {"EXP(86)", "exponentielle d'un nombre trop grand!"},
      {"EXP(-86)", "exponentielle d'un nombre trop grand!"},
      {"GAMMA(0)", "Gamma d'un entier négatif"},
      {"GAMMA(-3)", "Gamma d'un entier négatif"},
      {"LOGAMMA(0)", "argument négatif ou nul !"},
      {"1/0", "division par 0 !"},
      {"1/1E-12", "division par 0 !"},
      {"COT(0)", "cotangente d'un multiple de pi"},
      {"COSEC(0)", "cosécante d'un multiple de pi"},
      {"ARCSIN(1.5)", "arcsin d'un réel > 1 en valeur absolue"},
      {"ARCCOS(-2)", "arccos d'un réel > 1 en valeur absolue"},
      {"COTH(0)", "coth de 0"},
      {"ARGCH(0.5)", "argch d'un réel < 1"},
      {"ARGTH(1)", "argth d'un réel > ou = -1 en valeur absolue"},
      {"ARGCOTH(0.5)", "argcoth d'un réel < ou = -1 en valeur absolue"},
      {"LN(0)", "logarithme d'un réel négatif ou nul!"},
      {"LOG(-1)", "logarithme d'un réel négatif ou nul!"},
      {"SQRT(-1)", "racine carrée d'un réel négatif!"},
      {"\xFB(-1)", "racine carrée d'un réel négatif!"},
      {"RAC(-1)", "racine carrée d'un réel négatif!"},
      {"TANQ(2)", "tanq d'un multiple impair de 2"},
      {"TANQ(-2)", "tanq d'un multiple impair de 2"},
      {"TAND(1)", "tanq d'un nombre impair"},
      {"TAND(3)", "tanq d'un nombre impair"},
      {"POISSON(0)", "paramètre de la loi de Poisson négatif ou nul !"},
      {"COMB(2,3)", "Cnp incalculable !"},
      {"COMB(5,-1)", "Cnp incalculable !"},
      {"BINOM(-1,0.5)", "paramètres incorrects"},
      {"BINOM(10,1.5)", "paramètres incorrects"},
      {"GAUSS(0,0)", "gaussienne d'écart type négatif ou nul"},
      {"FRSTUD(-1,0)", "degré négatif"},
      {"TCHEB(-1,0)", "degré négatif"},
      {"HERMIT(-2,0)", "degré négatif"},
      {"LEGNDR(-1,0)", "degré négatif"},
      {"PRECT(1,0)", "cycle<=0 ou cycle>=1"},
      {"PRECT(0,0)", "cycle<=0 ou cycle>=1"},
      // the first failure stops the evaluation: the later message is never written
      {"SQRT(-1)+LN(0)", "racine carrée d'un réel négatif!"},
      {"2*(1/0)-LN(0)", "division par 0 !"},
  };
  for (const auto& c : cases) {
    // The default message is restored before each case, so a case that fails without writing a
    // message cannot pass on the previous case's text.
    EvalMessage = "expression non calculable!";
    eval(c.text);
    EXPECT_TRUE(EvalFailed) << c.text;
    EXPECT_EQ(EvalMessage, c.message) << c.text;
  }
}

// Exact powers of the base give exact integers, so INT and ENT of a logarithm
// count digits right; the inverse cotangents keep their digits far out.
TEST_F(FormulaTest, LogarithmsOfExactPowersAndFarOutInverseCotangents) {
  struct Exact {
    const char* text;
    double value;
  };
  const Exact exact[] = {
      {"LOG(1000)", 3},        {"LOG(1E15)", 15},        {"LOG(0.001)", -3},
      {"LOG(1E-300)", -300},   {"INT(LOG(1000))", 3},    {"ENT(LOG(1E15))", 15},
      {"LOGA(10,1000)", 3},    {"LOGA(10,1E15)", 15},    {"LOGA(10,0.001)", -3},
      {"LOGA(3,243)", 5},      {"LOGA(2,2^50)", 50},     {"LOGA(0.5,0.125)", 3},
      {"INT(LOGA(10,1000))", 3},
  };
  for (const auto& c : exact) {
    // The check is exact equality: INT(LOG(1000)) must be 3, not 2 from a result just below 3.
    EXPECT_EQ(eval(c.text), c.value) << c.text;
    EXPECT_FALSE(EvalFailed) << c.text;
  }
  // Near an exact power but not on it: no snapping.
  EXPECT_LT(eval("LOGA(10,999.999999999995)"), 3.0);
  EXPECT_GT(eval("LOGA(10,1000.000000000005)"), 3.0);
  EXPECT_NEAR(eval("LOGA(1000,10)"), 1.0 / 3.0, 1e-16);

  struct Far {
    const char* text;
    double x;
    double value; // closed form at full precision
  };
  const Far far[] = {
      {"ARCCOT(X)", 9e7, std::atan(1.0 / 9e7)},
      {"ARCCOT(X)", 1e300, 1e-300},
      {"ARCCOT(X)", -9e7, Pi - 1.0 / 9e7},
      {"ARCCOT(X)", 0.5, Pi / 2 - std::atan(0.5)},
      {"ARCCOT(X)", 0, Pi / 2},
      {"ARGCOTH(X)", 9e9, std::atanh(1.0 / 9e9)},
      {"ARGCOTH(X)", -9e9, std::atanh(-1.0 / 9e9)},
      {"ARGCOTH(X)", 1e200, 1e-200},
      {"ARGCOTH(X)", 1.5, std::atanh(1.0 / 1.5)},
  };
  // A relative tolerance of 4e-16 rejects any form that loses digits to cancellation. For example,
  // PI/2-ATAN(X) at 9e7 subtracts two nearly equal numbers, while the true result is about 1.1e-8.
  for (const auto& c : far) {
    const double v = eval(c.text, c.x);
    EXPECT_NEAR(v, c.value, 4e-16 * std::fabs(c.value)) << c.text << " at " << c.x;
  }
}

// LOGAMMA(1) is allowed an error up to 1e-3, far looser than at 10.
TEST_F(FormulaTest, LogGammaSeries) {
  // Below 1 the series is taken at x + 1, where it is only good to about 1e-5.
  EXPECT_NEAR(eval("LOGAMMA(0.5)"), std::log(std::sqrt(Pi)), 2e-5);
  EXPECT_NEAR(eval("LOGAMMA(10)"), std::log(362880.0), 1e-9);
  EXPECT_NEAR(eval("LOGAMMA(1)"), 0.0, 1e-3);
}

TEST_F(FormulaTest, ArithmeticFaultsRaiseTheFlagAndKeepTheMessage) {
  // Overflows, faults inside GAMMA, FRSTUD, CH and LOGA, and faults buried in larger expressions
  // raise the flag. The sentinel "précédent" must survive, which proves that no message is
  // written. 10^-400 fails because 10^400 overflows first; it does not give 0.
  for (const char* text :
       {"1E300*1E300", "0^-1", "GAMMA(200)", "FRSTUD(0,1)", "CH(1000)", "LOGA(1,2)",
        "2*(1E300*1E300+1)-X", "1+(1E100)^4", "1/(1E200*1E200)", "(X*1E308+1E308)*2",
        // the power overflows before its reciprocal is taken
        "10^-400", "1+(-10)^-401"}) {
    EvalMessage = "précédent";
    eval(text);
    EXPECT_TRUE(EvalFailed) << text;
    EXPECT_EQ(EvalMessage, "précédent") << text;
  }
}

// The message from LN(0) is still there after 1+1 succeeds; only the flag is cleared.
TEST_F(FormulaTest, SuccessClearsTheFlagButKeepsTheLastMessage) {
  EXPECT_EQ(EvalMessage, "expression non calculable!");
  eval("LN(0)");
  EXPECT_TRUE(EvalFailed);
  EXPECT_DOUBLE_EQ(eval("1+1"), 2.0);
  EXPECT_FALSE(EvalFailed);
  EXPECT_EQ(EvalMessage, "logarithme d'un réel négatif ou nul!");
}

TEST_F(FormulaTest, TextsThatDoNotCompile) {
  // Spaces anywhere are rejected. MIN(1,2)^2 is refused, while (MIN(1,2))^2 compiles in the value
  // table. A10 is refused while A7 reads a parameter, ten primes are refused while nine are read,
  // 1E999 is refused, and F0 needs its parentheses.
  for (const char* text :
       {"", "SIN(X) + 1", "MIN(1,2)^2", "SIN(X)(2)", "(1+2", "1+2)", ")(", "1+", "*2", "2**3",
        "MIN(1,2,3)", "MIN(1)", "MIN(1,2", "MAX(MIN(1,23,4)", "MIN((1,2),3)", "FOO", "E", "1E",
        "1E+", "1.2.3", "..", "A10", "Y''''''''''", "N10", "B1E5", "1E999", "()", "X!!(", "SIN",
        "SIN()", "-", "+", "!", "MIN(,)", "MOD(1,)", "F0", "X,Y", "1 2", " X", "INF", "NAN", "0X10",
        // a parenthesised text takes no postfix: (X+1)! is written FACT(X+1)
        "(-3)!", "(X+1)\xB2"}) {
    EXPECT_FALSE(compiles(text)) << text;
  }
}

TEST_F(FormulaTest, LetterVariablesReadTheirBanks) {
  // Letter i of this string maps to ParamValues[i]. R and N read StateValues[0] and [1].
  const char letters[] = "ABCDGHKLMP";
  for (int i = 0; i < 10; ++i) {
    ParamValues[static_cast<std::size_t>(i)] = 10.0 + i;
    StateValues[static_cast<std::size_t>(i)] = 100.0 + i;
  }
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(eval(std::string(1, letters[i])), 10.0 + i) << letters[i];
  // A digit suffix picks the bank index whatever the letter: A7 reads ParamValues[7] = 17 and K05
  // reads index 5. P'' reads index 2, so each prime counts one index.
  EXPECT_EQ(eval("A7"), 17.0);
  EXPECT_EQ(eval("K05"), 15.0);
  EXPECT_EQ(eval("P''"), 12.0);
  EXPECT_EQ(eval("R"), 100.0);
  EXPECT_EQ(eval("N"), 101.0);
  EXPECT_EQ(eval("Y'"), 101.0);
  EXPECT_EQ(eval("Y'''"), 103.0);
  EXPECT_EQ(eval("Y'''''''''"), 109.0);
  EXPECT_EQ(eval("R4"), 104.0);
  EXPECT_EQ(eval("Y", 3.0), 3.0);
  // With YIsArgument false, Y reads StateValues[0] instead of X, so Y'+X at 3 gives 101+3 = 104.
  YIsArgument = false;
  EXPECT_EQ(eval("Y", 3.0), 100.0);
  EXPECT_EQ(eval("Y'+X", 3.0), 104.0);
}

TEST_F(FormulaTest, UsedParamNamesCollectsLettersOnce) {
  // Names are collected once each, by letter and in the order they are first met. B1 counts as B,
  // and the forms M'' and K07 add nothing.
  eval("A*X+B1+A+M''+K07");
  EXPECT_EQ(UsedParamNames, (std::vector<std::string>{"A", "B"}));
  UsedParamNames.clear();
  PersonalParams.push_back({"Omega", "2"});
  eval("omega*C");
  // A personal parameter is recorded under the spelling of its definition, "Omega", even though
  // the formula writes it in lower case.
  EXPECT_EQ(UsedParamNames, (std::vector<std::string>{"Omega", "C"}));
}

TEST_F(FormulaTest, PersonalParametersAreReadAtEveryUse) {
  PersonalParams.push_back({"Alpha", "2*PI"});
  FormulaNode root;
  ASSERT_TRUE(CompileFormula("alpha*X", root));
  EXPECT_NEAR(EvaluateFormula(root, 1.0), 2 * Pi, 1e-12);
  // Changing the value text changes the next result without recompiling. A value text that fails
  // makes the evaluation fail with that text's own message.
  PersonalParams[0].Value = "3";
  EXPECT_EQ(EvaluateFormula(root, 2.0), 6.0);
  PersonalParams[0].Value = "LN(0)";
  EvaluateFormula(root, 2.0);
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvalMessage, "logarithme d'un réel négatif ou nul!");
}

// A personal parameter is read wherever a name may stand, whatever letter its
// name ends with: a name ending in E must not take the sign or operator after
// it for a number's exponent.
TEST_F(FormulaTest, PersonalParametersStandInEveryPlaceOfAFormula) {
  // VITESSE is defined through PENTE, so a value text may use another personal parameter.
  PersonalParams.push_back({"pente", "2"});
  PersonalParams.push_back({"Omega", "3"});
  PersonalParams.push_back({"vitesse", "PENTE+1"});
  const ValueCase cases[] = {
      {"pente*X", 5, 10},
      {"PENTE*X", 5, 10},
      {"X*PENTE", 5, 10},
      {"PENTE/X", 4, 0.5},
      {"PENTE-1", 0, 1},
      {"PENTE+X", 1, 3},
      {"PENTE^2", 0, 4},
      {"-PENTE", 0, -2},
      {"SIN(PENTE*X)", 0.25, std::sin(0.5)},
      {"MAX(PENTE,X)", 1, 2},
      {"OMEGA*X+PENTE", 2, 8},
      {"VITESSE*X", 2, 6},
      {"X^PENTE-1E-5", 3, 9 - 1e-5},
      {"2*1E-5+PENTE", 0, 2.00002},
      {"1.5E+2-PENTE", 0, 148},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(eval(c.text, c.x), c.expected, 1e-12);
    EXPECT_FALSE(EvalFailed);
  }
  // The value is read at evaluation, not folded into the tree.
  FormulaNode root;
  ASSERT_TRUE(CompileFormula("PENTE*X", root));
  PersonalParams[0].Value = "4";
  EXPECT_EQ(EvaluateFormula(root, 5.0), 20.0);
  // Names that are not defined still fail, as do numbers with a bad exponent.
  for (const char* bad : {"PENTES*X", "PENT*X", "1E*X", "2E-", "A1E-5"}) EXPECT_FALSE(compiles(bad)) << bad;
}

TEST_F(FormulaTest, PersonalParameterDefinedThroughItselfFails) {
  // W's value text uses W, so evaluating it recurses until the depth bound writes
  // CallDepthMessage.
  PersonalParams.push_back({"W", "W+1"});
  FormulaNode root;
  ASSERT_TRUE(CompileFormula("W", root));
  EvaluateFormula(root, 0.0);
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvalMessage, CallDepthMessage);
}

TEST_F(FormulaTest, AuxiliaryFunctions) {
  StateValues[0] = 10.0;
  // F3(2)+1 = 2^2+10+1 = 15, so inside the slot Y read StateValues[0], not the argument.
  ASSERT_TRUE(CompileAuxFormula(3, "X^2+Y"));
  EXPECT_TRUE(YIsArgument); // restored after the compilation
  EXPECT_EQ(eval("F3(2)+1"), 15.0);
  // A slot whose text fails to compile fails when it is called, as does slot 5, which was never
  // compiled.
  EXPECT_FALSE(CompileAuxFormula(4, "X+"));
  eval("F4(1)");
  EXPECT_TRUE(EvalFailed);
  eval("F5(1)"); // never compiled
  EXPECT_TRUE(EvalFailed);
  ASSERT_TRUE(CompileAuxFormula(0, "F0(X)+1"));
  eval("F0(1)");
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvalMessage, CallDepthMessage);
}

// Curves are called by name without regard to case. carre(X+1) at 2 gives 9, and DECALE(0) gives
// carre(1) = 1, so the result is 2.
TEST_F(FormulaTest, NamedCurvesAreCalledByName) {
  FormulaNode square, shifted;
  ASSERT_TRUE(CompileFormula("X^2", square));
  CurveNames.add("Carre", "X^2", &square);
  ASSERT_TRUE(CompileFormula("carre(X+1)", shifted));
  EXPECT_EQ(EvaluateFormula(shifted, 2.0), 9.0);
  CurveNames.add("Decale", "carre(X+1)", &shifted);
  EXPECT_EQ(eval("2*DECALE(0)"), 2.0);
}

TEST_F(FormulaTest, CycleAmongNamedCurvesFailsWithoutOverflow) {
  // f calls g and g calls f: compiled in two steps, as the model does when a curve
  // is redefined after another one came to use it.
  FormulaNode f, g;
  // Both names are registered before either formula is compiled, so each text can refer to the
  // other. The walk then reaches the depth bound.
  CurveNames.add("F", "", &f);
  CurveNames.add("G", "", &g);
  ASSERT_TRUE(CompileFormula("G(X)+1", f));
  ASSERT_TRUE(CompileFormula("F(X)*2", g));
  EvaluateFormula(f, 1.0);
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvalMessage, CallDepthMessage);
  // A removed curve (no formula) is a failure too.
  CurveNames.formulas[1] = nullptr;
  EvaluateFormula(f, 1.0);
  EXPECT_TRUE(EvalFailed);
}

// Surrounding spaces are trimmed and case is ignored. X counts as 0, so "X+3" gives 3. A text that
// fails or is blank gives 0 with the flag raised.
TEST_F(FormulaTest, EvaluateConstantText) {
  EXPECT_NEAR(EvaluateConstantText("  2*PI "), 2 * Pi, 1e-15);
  EXPECT_FALSE(EvalFailed);
  EXPECT_EQ(EvaluateConstantText("sqrt(16)"), 4.0);
  EXPECT_EQ(EvaluateConstantText("X+3"), 3.0);
  EXPECT_EQ(EvaluateConstantText("2+"), 0.0);
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvaluateConstantText("   "), 0.0);
  EXPECT_TRUE(EvalFailed);
}

// Plain numbers are read without a formula; each text gives what compiling
// and evaluating it gives, to the bit (sign of zero included), and fails alike.
TEST_F(FormulaTest, ConstantTextsReadAsTheirFormulas) {
  const char* const texts[] = {"5",       "-5",     "0",      "-0",      "0.5",   ".5",    "5.",
                               "-.5",     " -12.25 ", "0.1",  "-0.3",    "1.2.3", "--5",   "-",
                               ".",       "-.",     "5-",     "12345678901234567890.123",
                               "0.000000000000000000000000000001", "1E3", "PI/2", "- 5", "+5", "5 5"};
  for (const char* text : texts) {
    const std::string s(text);
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    FormulaNode root;
    // The reference compiles and evaluates the text with its surrounding spaces removed. A text
    // that does not compile is expected to give 0 and fail.
    const bool compiled = CompileFormula(s.substr(first, last - first + 1), root);
    const double expected = compiled ? EvaluateFormula(root, 0.0) : 0.0;
    const bool expectedFailed = !compiled || EvalFailed;
    // The flag is set to the opposite of the expected outcome, so the call must write it in either
    // direction to pass.
    EvalFailed = !expectedFailed;
    const double v = EvaluateConstantText(s);
    EXPECT_EQ(EvalFailed, expectedFailed) << text;
    // The sign is checked apart from the value because -0 == 0 holds, so "-0" must keep its sign.
    EXPECT_EQ(std::signbit(v), std::signbit(expected)) << text;
    EXPECT_EQ(v, expected) << text;
  }
}

TEST_F(FormulaTest, DisposeFreesTheTree) {
  FormulaNode root;
  ASSERT_TRUE(CompileFormula("SIN(X)+COS(X)", root));
  EXPECT_EQ(root.kind, NodeBinary);
  // After disposal the root keeps no children.
  DisposeFormula(root);
  EXPECT_EQ(root.left, nullptr);
  EXPECT_EQ(root.right, nullptr);
  // A failed compilation leaves no children behind.
  EXPECT_FALSE(CompileFormula("SIN(X)+COS(", root));
  EXPECT_EQ(root.left, nullptr);
}

TEST_F(FormulaTest, CompiledTreeShape) {
  FormulaNode root;
  ASSERT_TRUE(CompileFormula("3+4*I", root));
  ASSERT_EQ(root.kind, NodeBinary);
  EXPECT_EQ(root.op, OpAdd);
  const FormulaNode& product = *root.right;
  EXPECT_EQ(product.op, OpMul);
  EXPECT_EQ(product.right->kind, NodeConstant);
  EXPECT_EQ(product.right->im, 1.0);
  // Y'' compiles to a state-bank variable at index 2, because YIsArgument is true only for a plain
  // Y.
  ASSERT_TRUE(CompileFormula("Y''", root));
  EXPECT_EQ(root.kind, NodeVariable);
  EXPECT_EQ(root.bank, BankState);
  EXPECT_EQ(root.varIndex, 2);
}

TEST_F(FormulaTest, RandomDraws) {
  // The fixed seed makes the draws repeat from run to run.
  SeedRandom(42);
  const double rd1 = eval("RD");
  EXPECT_GE(rd1, 0.0);
  EXPECT_LT(rd1, 1.0);
  // RD is drawn once, at compilation.
  FormulaNode rd;
  ASSERT_TRUE(CompileFormula("RD", rd));
  EXPECT_EQ(EvaluateFormula(rd, 0), EvaluateFormula(rd, 5));

  FormulaNode poisson, binom, gauss, unif, rnd;
  ASSERT_TRUE(CompileFormula("POISSON(4)", poisson));
  ASSERT_TRUE(CompileFormula("BINOM(20,0.25)", binom));
  ASSERT_TRUE(CompileFormula("GAUSS(3,2)", gauss));
  ASSERT_TRUE(CompileFormula("UNIF(2,5)", unif));
  ASSERT_TRUE(CompileFormula("RND(X)", rnd));
  // The means over 20000 draws must match those of the distributions: 4 for POISSON(4), 20*0.25 =
  // 5 for BINOM, 3 with deviation 2 for GAUSS(3,2), 3.5 for UNIF(2,5) and 1 for RND(2). Each
  // tolerance is several times the standard error; for POISSON it is 0.1 against about 0.014.
  const int n = 20000;
  double sp = 0, sb = 0, sg = 0, sg2 = 0, su = 0, sr = 0;
  for (int i = 0; i < n; ++i) {
    const double p = EvaluateFormula(poisson, 0);
    ASSERT_EQ(p, std::floor(p));
    sp += p;
    const double b = EvaluateFormula(binom, 0);
    ASSERT_TRUE(b >= 0 && b <= 20);
    sb += b;
    const double g = EvaluateFormula(gauss, 0);
    sg += g;
    sg2 += g * g;
    const double u = EvaluateFormula(unif, 0);
    ASSERT_TRUE(u >= 2 && u < 5);
    su += u;
    const double r = EvaluateFormula(rnd, 2);
    ASSERT_TRUE(r >= 0 && r < 2);
    sr += r;
  }
  EXPECT_NEAR(sp / n, 4.0, 0.1);
  EXPECT_NEAR(sb / n, 5.0, 0.1);
  EXPECT_NEAR(sg / n, 3.0, 0.1);
  EXPECT_NEAR(std::sqrt(sg2 / n - (sg / n) * (sg / n)), 2.0, 0.1);
  EXPECT_NEAR(su / n, 3.5, 0.05);
  EXPECT_NEAR(sr / n, 1.0, 0.03);
  // A large mean, past the underflow of e^-mean, still draws around its mean.
  EXPECT_NEAR(eval("POISSON(2000)"), 2000.0, 300.0);
  EXPECT_FALSE(EvalFailed);
}

TEST_F(FormulaTest, LibraryHelpers) {
  EXPECT_EQ(PolarAngle(0, 0), 0.0);
  // An x as small as 1e-12 gives exactly ±pi/2, so a tiny x is handled as 0.
  EXPECT_EQ(PolarAngle(1e-12, 2), Pi / 2);
  EXPECT_EQ(PolarAngle(1e-12, -2), -Pi / 2);
  EXPECT_NEAR(PolarAngle(-1, 1), 3 * Pi / 4, 1e-15);
  EXPECT_NEAR(PolarAngle(-1, -1), -3 * Pi / 4, 1e-15);
  EXPECT_NEAR(PolarAngle(-1, 0), Pi, 1e-15);
  // The period 2 brings 5.5 into [-1,1) as 5.5-6 = -0.5.
  EXPECT_DOUBLE_EQ(ReduceToPeriod(5.5, -1, 1), -0.5);
  EXPECT_DOUBLE_EQ(ReduceToPeriod(-0.25, 0, 1), 0.75);
  EXPECT_NEAR(NormalDensity(0), 0.3989422804014327, 1e-15);
  double m = 0, a = 123;
  // At the origin the call returns false and leaves the argument untouched. Otherwise the argument
  // is in degrees, so (-1,1) gives 135.
  EXPECT_FALSE(ModulusArgument(0, 0, m, a));
  EXPECT_EQ(a, 123.0);
  EXPECT_TRUE(ModulusArgument(-1, 1, m, a));
  EXPECT_NEAR(m, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(a, 135.0, 1e-12);
}

TEST_F(FormulaTest, HugeArgumentsToLoopsStopPromptly) {
  // Each huge argument must fail within two seconds instead of looping. A degree of 1000 still
  // evaluates and matches cos(n*acos(x)).
  for (const char* text :
       {"TCHEB(1E300,0.5)", "FRSTUD(1E300,1E-300)", "BINOM(1E300,0.5)", "POISSON(1E300)",
        "COMB(1E300,5E299)", "GAMMA(-1E300)", "LEGNDR(1E9,0.1)"}) {
    const auto start = std::chrono::steady_clock::now();
    eval(text);
    EXPECT_TRUE(EvalFailed) << text;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << text;
  }
  EXPECT_NEAR(eval("TCHEB(1000,0.5)"), std::cos(1000 * std::acos(0.5)), 1e-9);
}

TEST_F(FormulaTest, NestedBinaryCallsCompileInLinearTime) {
  // Twenty levels of MAX(MIN(..,..),MAX(..,..)) would take exponential time if
  // every comma were tried with full compilations of both sides.
  std::string text = "X";
  for (int level = 0; level < 20; ++level)
    text = "MAX(MIN(" + text + ",X),MIN(MAX(X,-1),X))";
  std::string wide = "X";
  for (int level = 0; level < 20; ++level)
    wide = std::string(level % 2 ? "MAX(" : "MIN(") + wide + "," + "MIN(X,MAX(X,2))" + ")";
  FormulaNode root;
  ASSERT_TRUE(CompileFormula(text, root));
  EXPECT_EQ(EvaluateFormula(root, 0.5), 0.5);
  ASSERT_TRUE(CompileFormula(wide, root));
  EXPECT_EQ(EvaluateFormula(root, 0.5), 0.5);
}

TEST_F(FormulaTest, DeepNestingFailsCleanly) {
  // Nesting depth, term count, runs of signs and postfixes, and length beyond MaxFormulaLength are
  // all refused at compilation. Sizes of 200 still compile and evaluate.
  const std::string deep = std::string(100000, '(') + "X" + std::string(100000, ')');
  EXPECT_FALSE(compiles(deep));
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i)
    chain += "+1";
  EXPECT_FALSE(compiles(chain));
  EXPECT_FALSE(compiles(std::string(1000, '-') + "1"));
  EXPECT_FALSE(compiles("1" + std::string(1000, '!')));
  EXPECT_FALSE(compiles(std::string(MaxFormulaLength + 1, '1')));
  // A moderately long sum is fine.
  std::string sum = "X";
  for (int i = 0; i < 200; ++i)
    sum += "+1";
  EXPECT_EQ(eval(sum, 1.0), 201.0);
  const std::string nested = std::string(200, '(') + "X" + std::string(200, ')');
  EXPECT_EQ(eval(nested, 7.0), 7.0);
}

TEST_F(FormulaTest, RandomTextsNeverCrash) {
  // Whole tokens are mixed in with single characters so that more than 100 of the random texts
  // compile. Slot 0 is compiled first so that F0( calls can succeed.
  const std::string alphabet = "0123456789.+-*/^@!(),XYTZABPNREI'\xB2 SINCOMAXLGF";
  const char* const pieces[] = {"SIN(", "MAX(",   "MIN(",  "COMB(", "MOD(", "LOGA(",
                                "F0(",  "GAMMA(", "FACT(", "Y'",    "A1",   "1E-",
                                "PI",   "RD",     ",",     ")",     "(",    "X"};
  CompileAuxFormula(0, "X*2");
  std::mt19937 gen(12345);
  int compiled = 0;
  for (int i = 0; i < 30000; ++i) {
    std::string text;
    const int len = static_cast<int>(gen() % 40);
    for (int k = 0; k < len; ++k) {
      if (gen() % 3 == 0)
        text += pieces[gen() % (sizeof(pieces) / sizeof(pieces[0]))];
      else
        text += alphabet[gen() % alphabet.size()];
    }
    FormulaNode root;
    if (CompileFormula(text, root)) {
      ++compiled;
      const double v = EvaluateFormula(root, 0.7);
      // A compiled text evaluated at 0.7 must either fail or give a finite value.
      if (!EvalFailed) {
        EXPECT_TRUE(std::isfinite(v)) << text;
      }
    }
  }
  EXPECT_GT(compiled, 100);
}

} // namespace
