/*
 * Tests of the complex evaluator. Formulas are compiled by CompileFormula and walked by
 * EvaluateComplex at a complex argument Z, and the tests check the cartesian parts, the polar form
 * carried with them, and the EvalFailed flag and EvalMessage text that the walk writes when it
 * fails. Compilation and evaluation read shared globals: the parameter and state banks,
 * YIsArgument, the auxiliary slots, named curves and personal parameters. The fixture resets all
 * of these around every test. Most tests are tables of text, argument and expected result run in
 * one loop, so a failing entry is reported by its text.
 */
#include "ComplexEvaluator.h"
#include "Formula.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>

using namespace relvista;

namespace {

const double Pi = 3.141592653589793;
using C = std::complex<double>;

class ComplexEvaluatorTest : public ::testing::Test {
protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  // Runs before and after each test so that no bank value, compiled slot, curve, parameter or
  // failure left by one test reaches the next. Disposing each slot and clearing its compiled mark
  // makes an F<n> call fail until a test compiles that slot again.
  static void reset() {
    ParamValues.fill(0.0);
    StateValues.fill(0.0);
    YIsArgument = true;
    for (auto& slot : AuxFormulas) {
      DisposeFormula(slot.root);
      slot.compiled = false;
    }
    CurveNames.clear();
    PersonalParams.clear();
    EvalFailed = false;
    EvalMessage = "expression non calculable!";
  }

  // The argument goes through MakeComplex so its modulus and argument are filled as well as its
  // parts. A text that does not compile is reported, but the walk still runs on whatever the root
  // holds.
  static ComplexValue eval(const std::string& text, C z = {0, 0}) {
    FormulaNode root;
    EXPECT_TRUE(CompileFormula(text, root)) << text;
    ComplexValue r;
    EvaluateComplex(root, MakeComplex(z.real(), z.imag()), r);
    return r;
  }
};

struct ValueCase {
  const char* text;
  C z;
  C value;
  // Zero demands exact equality. It is used where the result is built only from additions,
  // negations or integer parts.
  double tolerance;
};

TEST_F(ComplexEvaluatorTest, IdentitiesAndFunctionsAtKnownPoints) {
  const double e = std::exp(1.0);
  // Several entries pin the branch that is chosen: Z^0.5 at -4 gives 2i, and LN(-1) gives i*pi.
  // INT truncates each part toward zero (2.7-1.5i gives 2-i) while ENT floors both (2-2i). ROUND
  // sends 2.5 to 2 and -1.6 to -2.
  const ValueCase cases[] = {
      {"EXP(I*PI)", {}, {-1, 0}, 1e-15},
      {"EXP(I*PI)+1", {}, {0, 0}, 1e-15},
      {"I*I", {}, {-1, 0}, 1e-15},
      {"J^2", {}, {-1, 0}, 1e-15},
      {"(1+I)^2", {}, {0, 2}, 1e-15},
      {"Z^0.5", {-4, 0}, {0, 2}, 1e-15},
      {"Z^-1", {0, 2}, {0, -0.5}, 1e-15},
      {"Z^0", {3, 4}, {1, 0}, 0},
      {"0^2", {}, {0, 0}, 0},
      {"Z^I", {0, 1}, {std::exp(-Pi / 2), 0}, 1e-15}, // i^i
      {"(2+3*I)/(1-I)", {}, {-0.5, 2.5}, 1e-15},
      {"(2+3*I)-(1-I)", {}, {1, 4}, 0},
      {"-Z", {1, -2}, {-1, 2}, 0},
      {"+Z", {1, -2}, {1, -2}, 0},
      {"CONJ(Z)", {1, -2}, {1, 2}, 0},
      // 4*I is a product in polar form: cos(pi/2) leaves a residue of 2.4E-16.
      {"RE(3+4*I)", {}, {3, 0}, 1e-15},
      {"IM(3+4*I)", {}, {0, 4}, 1e-15},
      {"ABS(3+4*I)", {}, {5, 0}, 1e-15},
      {"INT(Z)", {2.7, -1.5}, {2, -1}, 0},
      {"ENT(Z)", {2.7, -1.5}, {2, -2}, 0},
      {"ROUND(Z)", {2.5, -1.6}, {2, -2}, 0},
      {"FRAC(Z)", {2.75, -1.5}, {0.75, -0.5}, 0},
      {"\xFD(Z)", {1, 2}, {-3, 4}, 0},
      {"Z\xB2", {1, 2}, {-3, 4}, 0},
      {"Z\xC2\xB2", {1, 2}, {-3, 4}, 0},
      {"SQRT(Z)", {-4, 0}, {0, 2}, 1e-15},
      {"RAC(Z)", {3, 4}, {2, 1}, 1e-15},
      {"\xFB(Z)", {0, 2}, {1, 1}, 1e-15},
      {"LN(Z)", {-1, 0}, {0, Pi}, 1e-15},
      {"LN(Z)", {e, 0}, {1, 0}, 1e-15},
      {"LOG(Z)", {1000, 0}, {3, 0}, 0}, // exact, as the real LOG
      {"LOG(Z)", {0, 10}, {1, Pi / 2 / std::log(10.0)}, 1e-15},
      {"EXP(Z)", {1, Pi / 2}, {0, e}, 1e-15},
      {"SIN(Z)", {1, 2}, std::sin(C(1, 2)), 1e-14},
      {"COS(Z)", {1, 2}, std::cos(C(1, 2)), 1e-14},
      {"TAN(Z)", {1, 2}, std::tan(C(1, 2)), 1e-14},
      {"SH(Z)", {1, 2}, std::sinh(C(1, 2)), 1e-14},
      {"CH(Z)", {1, 2}, std::cosh(C(1, 2)), 1e-14},
      {"TH(Z)", {1, 2}, std::tanh(C(1, 2)), 1e-14},
      {"ARCSIN(Z)", {0.3, 0.4}, std::asin(C(0.3, 0.4)), 1e-14},
      {"SIN(ARCSIN(Z))", {2, 0}, {2, 0}, 1e-15},
      // Far from 0 the textbook logarithm forms cancel; their odd symmetry does not.
      {"ARCSIN(Z)", {0, 1e10}, std::asin(C(0, 1e10)), 1e-14},
      {"ARGSH(Z)", {-1e10, 0}, {std::asinh(-1e10), 0}, 1e-14},
      {"ARGSH(Z)", {-3, 0.5}, std::asinh(C(-3, 0.5)), 1e-14},
      {"ARCCOS(Z)", {0.3, 0.4}, std::acos(C(0.3, 0.4)), 1e-14},
      {"ARCTAN(Z)", {0.3, 0.4}, std::atan(C(0.3, 0.4)), 1e-14},
      {"ARGSH(Z)", {0.3, 0.4}, std::asinh(C(0.3, 0.4)), 1e-14},
      {"ARGCH(Z)", {2, 1}, std::acosh(C(2, 1)), 1e-14},
      {"ARGTH(Z)", {0.3, 0.4}, std::atanh(C(0.3, 0.4)), 1e-14},
      {"SIN(Z)^2+COS(Z)^2", {0.7, -1.3}, {1, 0}, 1e-14},
      {"CH(Z)^2-SH(Z)^2", {0.7, -1.3}, {1, 0}, 1e-14},
      {"EXP(LN(Z))", {-2, 3}, {-2, 3}, 1e-14},
      {"Z^3", {1, 1}, {-2, 2}, 1e-15},
      {"X+Y+T", {1, 1}, {3, 3}, 0},
      {"A*Z+B", {0, 1}, {2, 3}, 0}, // bank variables are real
  };
  // A and B read ParamValues[0] and [1], so A*Z+B at Z=i gives 3i+2.
  ParamValues[0] = 3; // A
  ParamValues[1] = 2; // B
  for (const auto& c : cases) {
    const ComplexValue r = eval(c.text, c.z);
    EXPECT_FALSE(EvalFailed) << c.text << " " << EvalMessage;
    EXPECT_NEAR(r.re, c.value.real(), c.tolerance) << c.text;
    EXPECT_NEAR(r.im, c.value.imag(), c.tolerance) << c.text;
    // The polar form always follows the cartesian one.
    EXPECT_DOUBLE_EQ(r.modulus, std::hypot(r.re, r.im)) << c.text;
    EXPECT_DOUBLE_EQ(r.argument, PolarAngle(r.re, r.im)) << c.text;
  }
}

// Slot 2 is compiled with X as its argument. Calling it at i gives i^2+1 = 0. Slot 3 was cleared
// by reset and never compiled, and slot 4 calls itself until the depth bound writes
// CallDepthMessage.
TEST_F(ComplexEvaluatorTest, AuxiliarySlotsAreEvaluatedAtTheComplexArgument) {
  ASSERT_TRUE(CompileAuxFormula(2, "X^2+1"));
  ComplexValue r = eval("F2(Z)", {0, 1});
  EXPECT_FALSE(EvalFailed);
  EXPECT_NEAR(r.re, 0, 1e-15);
  EXPECT_NEAR(r.im, 0, 1e-15);
  // A slot whose compilation failed fails.
  eval("F3(Z)");
  EXPECT_TRUE(EvalFailed);
  // A slot that calls itself stops at the depth bound.
  ASSERT_TRUE(CompileAuxFormula(4, "F4(X)+1"));
  eval("F4(Z)");
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvalMessage, CallDepthMessage);
}

struct FailureCase {
  const char* text;
  C z;
  const char* message;
};

// The table covers domain failures (zero logarithm, 0^0, a negative power of 0, tangent and arctan
// poles) and functions the complex subset lacks. Every failure must leave a zero real part.
TEST_F(ComplexEvaluatorTest, FailuresWriteTheirMessages) {
  const FailureCase cases[] = {
      {"LN(Z)", {0, 0}, "logarithme d'un complexe nul!"},
      {"LOG(0)", {}, "logarithme d'un complexe nul!"},
      {"0^0", {}, "puissance non calculable !"},
      {"Z^I", {0, 0}, "puissance non calculable !"},
      {"Z^-2", {0, 0}, "puissance non calculable !"},
      {"EXP(86)", {}, "exponentielle d'un nombre trop grand!"},
      {"1/Z", {0, 0}, "division par 0 !"},
      {"TAN(Z)", {Pi / 2, 0}, "tangente d'un multiple impair de pi/2"},
      {"ARCTAN(Z)", {0, 1}, "arctan non définie"},
      {"ARCTAN(Z)", {0, -1}, "arctan non définie"},
      {"ARGTH(Z)", {1, 0}, "argth non défini"},
      {"ARGTH(Z)", {-1, 0}, "argth non défini"},
      // Outside the subset: the real library's functions and operators fail.
      {"COT(Z)", {1, 0}, ComplexUnavailableMessage},
      {"GAMMA(Z)", {1, 0}, ComplexUnavailableMessage},
      {"MAX(Z,1)", {1, 0}, ComplexUnavailableMessage},
      {"Z@1", {1, 0}, ComplexUnavailableMessage},
      {"5!", {}, ComplexUnavailableMessage},
  };
  for (const auto& c : cases) {
    // The default message is put back before each case, so a case that fails without writing its
    // own message cannot pass on the text left by the previous one.
    EvalMessage = "expression non calculable!";
    const ComplexValue r = eval(c.text, c.z);
    EXPECT_TRUE(EvalFailed) << c.text;
    EXPECT_EQ(EvalMessage, c.message) << c.text;
    EXPECT_EQ(r.re, 0.0) << c.text;
  }
  // The first failure stops the walk: the message of the left operand stays.
  eval("LN(0)+1/0");
  EXPECT_EQ(EvalMessage, "logarithme d'un complexe nul!");
  // A later success clears the flag.
  eval("1+I");
  EXPECT_FALSE(EvalFailed);
}

// Neither a named curve nor a personal parameter can be evaluated in complex form. Only the
// personal parameter's message is checked here.
TEST_F(ComplexEvaluatorTest, NamedCurvesAndPersonalParametersAreNotAvailable) {
  FormulaNode curve;
  ASSERT_TRUE(CompileFormula("X^2", curve));
  CurveNames.add("f1", "X^2", &curve);
  eval("F1(Z)+1", {1, 0}); // named curve f1, not the auxiliary slot F1
  EXPECT_TRUE(EvalFailed);
  PersonalParams.push_back({"omega", "2"});
  eval("OMEGA*Z", {1, 0});
  EXPECT_TRUE(EvalFailed);
  EXPECT_EQ(EvalMessage, ComplexUnavailableMessage);
}

// At 1e300+1e300i these texts overflow rather than meet a domain error. The flag rises, but the
// sentinel "avant" survives, which shows that overflows write no message.
TEST_F(ComplexEvaluatorTest, OverflowsAreFaultsThatKeepTheMessage) {
  for (const char* text : {"SH(Z)", "Z*Z*Z", "Z^40", "EXP(80)^10"}) {
    EvalMessage = "avant";
    eval(text, {1e300, 1e300});
    EXPECT_TRUE(EvalFailed) << text;
    EXPECT_EQ(EvalMessage, "avant") << text;
  }
}

// (-1,1) has modulus sqrt(2) and argument 3pi/4. SetCartesianForm rebuilds the parts from modulus
// 2 and argument -pi/2, which gives about (0,-2).
TEST_F(ComplexEvaluatorTest, PolarAndCartesianForms) {
  ComplexValue v = MakeComplex(0, 0);
  EXPECT_EQ(v.modulus, 0);
  EXPECT_EQ(v.argument, 0);
  v = MakeComplex(-1, 1);
  EXPECT_DOUBLE_EQ(v.modulus, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(v.argument, 3 * Pi / 4);
  v.modulus = 2;
  v.argument = -Pi / 2;
  SetCartesianForm(v);
  EXPECT_NEAR(v.re, 0, 1e-15);
  EXPECT_DOUBLE_EQ(v.im, -2);
  // Callers may fill only the cartesian parts of the argument.
  FormulaNode root;
  ASSERT_TRUE(CompileFormula("ABS(Z)", root));
  ComplexValue z, r;
  z.re = 3;
  z.im = 4;
  // z has only re and im set, yet ABS gives 5, so the walk reads the cartesian parts of its
  // argument.
  EvaluateComplex(root, z, r);
  EXPECT_EQ(r.re, 5);
}

// Trace for c=1: z goes 0, 1, 2, then 5, whose modulus is above 2, so the loop stops at n=3. For
// c=-1, z cycles between 0 and -1 and the loop runs all 50 steps.
TEST_F(ComplexEvaluatorTest, EscapeTimeIterationOfTheMandelbrotMap) {
  // The map z -> z^2 + c stays bounded for c = -1 (a 2-cycle) and escapes for c = 1.
  FormulaNode root;
  ASSERT_TRUE(CompileFormula("Z^2+A", root));
  for (double c : {-1.0, 1.0}) {
    ParamValues[0] = c;
    ComplexValue z = MakeComplex(0, 0), next;
    int n = 0;
    for (; n < 50 && z.modulus <= 2; ++n) {
      EvaluateComplex(root, z, next);
      ASSERT_FALSE(EvalFailed);
      z = next;
    }
    EXPECT_EQ(n == 50, c == -1.0) << c;
  }
}

// Costly products, quotients and powers are kept from one evaluation to the
// next while their operands recur: a changed parameter, another formula, or a
// node of another operation at the same place must never get a kept value.
TEST_F(ComplexEvaluatorTest, KeptProductsFollowTheirOperands) {
  YIsArgument = false;
  // The four doubles are compared as one array, so a kept value that differs from a fresh one in
  // any part fails the check.
  auto bits = [](const ComplexValue& v) {
    return std::array<double, 4>{v.re, v.im, v.modulus, v.argument};
  };
  // Each call compiles a new tree, whose nodes have no kept values, to give the reference result.
  auto fresh = [&](const char* text, C z) { return bits(eval(text, z)); };
  const char* const texts[] = {"Z^2+A+B*I", "(Z-B*I)/(A+I)", "Z^3*B+A/Z", "(A+B*I)^(Z/2)"};
  for (const char* text : texts) {
    FormulaNode root;
    ASSERT_TRUE(CompileFormula(text, root)) << text;
    // Repeating a value lets the second pass use kept values. Changing b afterwards checks that a
    // changed parameter is never served a kept result.
    for (double b : {0.3, 0.3, -0.7, 0.0, -0.0, 0.3}) {
      ParamValues[0] = -0.4;
      ParamValues[1] = b;
      // The first point comes back after a different one, so a kept value from the first visit
      // must not be reused as if nothing had changed in between.
      for (C z : {C{0.2, 0.1}, C{0.2, 0.1}, C{-1.5, 0.25}, C{0.2, 0.1}}) {
        ComplexValue r;
        EvaluateComplex(root, MakeComplex(z.real(), z.imag()), r);
        ASSERT_FALSE(EvalFailed) << text;
        const auto kept = bits(r);
        // The same formula compiled anew: its nodes have never been seen.
        EXPECT_EQ(kept, fresh(text, z)) << text << " b=" << b << " z=" << z;
        double re, im;
        // Takes the parts directly and reports success; its parts must equal those of the full
        // evaluation.
        ASSERT_TRUE(EvaluateComplexParts(root, z.real(), z.imag(), re, im));
        EXPECT_EQ(re, r.re);
        EXPECT_EQ(im, r.im);
      }
    }
  }
  // One node after another at the same place, with the same operands.
  for (int round = 0; round < 4; ++round) {
    for (const char* text : {"Z*I", "Z/I", "Z^I"}) {
      FormulaNode root;
      ASSERT_TRUE(CompileFormula(text, root));
      ComplexValue r;
      EvaluateComplex(root, MakeComplex(0.5, 0.5), r);
      // (0.5+0.5i)*i = -0.5+0.5i and (0.5+0.5i)/i = 0.5-0.5i. The power is checked against
      // std::pow.
      const C expected = std::string(text) == "Z*I" ? C{-0.5, 0.5} : std::string(text) == "Z/I" ? C{0.5, -0.5}
                                                                                              : std::pow(C{0.5, 0.5}, C{0, 1});
      EXPECT_NEAR(r.re, expected.real(), 1e-12) << text;
      EXPECT_NEAR(r.im, expected.imag(), 1e-12) << text;
    }
  }
}

} // namespace
