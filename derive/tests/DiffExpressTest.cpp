/*
 * Tests TDiffExpress and PrepareForDerive against exact texts and against numbers. Table tests
 * pair formulas with their exact simplified derivatives, or with the error kind and message they
 * must produce. Hostile tests feed very long or deeply nested input that must end in a failure or
 * a result. Numeric tests compile both the formula and the printed derivative with TCalcfx and
 * compare them by central differences. Each case builds a fresh TDiffExpress, except where a test
 * checks that one object recovers or changes variable between calls.
 */
#include "DiffExpress.h"

#include "CalcExpress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The TDiffExpress is local, so only its three error fields are copied into `out`; the rest of
// `out` is left untouched.
std::string derive(const std::string& formula, TDiffExpress* out = nullptr) {
  TDiffExpress d;
  d.SetFormula(formula);
  std::string r = d.Derive("x");
  if (out) {
    out->Error = d.Error;
    out->ErrorKind = d.ErrorKind;
    out->ErrorMessage = d.ErrorMessage;
  }
  return r;
}

// A fresh object derives its default formula "0" without setting Error.
TEST(DiffExpress, StartsWithVariableXAndFormulaZero) {
  TDiffExpress d;
  EXPECT_EQ(d.Variable(), "x");
  EXPECT_EQ(d.Formula(), "0");
  EXPECT_EQ(d.Derive("x"), "0");
  EXPECT_FALSE(d.Error);
}

struct DeriveCase {
  const char* Formula;
  const char* Expected;
};

class DeriveTable : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveTable, GivesTheSimplifiedText) {
  const DeriveCase& c = GetParam();
  TDiffExpress d;
  d.SetFormula(c.Formula);
  // The raw text is printed on a mismatch, which shows whether the derivative rule or the
  // simplification produced the difference.
  EXPECT_EQ(d.Derive("x"), c.Expected) << c.Formula << "  raw: " << d.RawDerivative();
  EXPECT_FALSE(d.Error) << c.Formula << ": " << d.ErrorMessage;
}

// The expected texts are exact, so they also pin the printer's choices. A negation is always
// printed in parentheses, as in "(-sin(x))", and the chain rule puts the outer derivative first,
// as in "cos(x^2)*2*x". Function names ignore case ("Log(x)"), but an uncalled name is a variable
// that differs from x: "LN" and "X" derive to 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, DeriveTable,
    ::testing::Values(
        // the basic list
        DeriveCase{"x^2", "2*x"}, DeriveCase{"sin(x)", "cos(x)"}, DeriveCase{"x", "1"},
        DeriveCase{"5", "0"}, DeriveCase{"x^3", "3*x^2"}, DeriveCase{"x^(-1)", "(-1)*x^(-2)"},
        DeriveCase{"ln(x)", "1/x"}, DeriveCase{"exp(2*x)", "exp(2*x)*2"},
        DeriveCase{"rac(x)", "1/(2*rac(x))"}, DeriveCase{"x*sin(x)", "sin(x)+cos(x)*x"},
        DeriveCase{"1/x", "(-1)/x^2"}, DeriveCase{"3*x^2-x", "2*x*3-1"},
        DeriveCase{"tan(x)", "1/(cos(x))^2"}, DeriveCase{"-x^2", "(-(2*x))"},
        DeriveCase{"pi*x", "pi"},
        // names: synonyms, case, and names that are variables here
        DeriveCase{"tg(x)", "1/(cos(x))^2"}, DeriveCase{"Log(x)", "1/x"}, DeriveCase{"LN", "0"},
        DeriveCase{"X", "0"}, DeriveCase{"e*x", "e"}, DeriveCase{"cos(x)", "(-sin(x))"},
        DeriveCase{"ctg(x)", "(-1)/(sin(x))^2"}, DeriveCase{"ctan(x)", "(-1)/(sin(x))^2"},
        DeriveCase{"abs(x)", "sgn(x)"}, DeriveCase{"sgn(x)", "0"}, DeriveCase{"sign(x)", "0"},
        DeriveCase{"heaviside(x)", "0"}, DeriveCase{"h(x)", "0"}, DeriveCase{"exp(x)", "exp(x)"},
        DeriveCase{"arcsin(x)", "1/rac(1-x^2)"}, DeriveCase{"arccos(x)", "(-1)/rac(1-x^2)"},
        DeriveCase{"arctan(x)", "1/(1+x^2)"}, DeriveCase{"arctg(x)", "1/(1+x^2)"},
        DeriveCase{"arcctg(x)", "(-1)/(1+x^2)"}, DeriveCase{"arcctan(x)", "(-1)/(1+x^2)"},
        DeriveCase{"sh(x)", "ch(x)"}, DeriveCase{"ch(x)", "sh(x)"},
        DeriveCase{"th(x)", "1/(ch(x))^2"}, DeriveCase{"cth(x)", "(-1)/(sh(x))^2"},
        // sums, products, quotients, negation
        DeriveCase{"x+x", "2"}, DeriveCase{"x-5", "1"}, DeriveCase{"5-x", "(-1)"},
        DeriveCase{"2*x+3", "2"}, DeriveCase{"x*x", "x+x"}, DeriveCase{"x/2", "0.5"},
        DeriveCase{"-x", "(-1)"}, DeriveCase{"+x", "1"}, DeriveCase{"y*x", "y"},
        DeriveCase{"x*y", "y"}, DeriveCase{"y^2", "0"},
        DeriveCase{"sin(x)/x", "(cos(x)*x-sin(x))/x^2"}, DeriveCase{"x-sin(x)", "1-cos(x)"},
        DeriveCase{"x-(x+sin(x))", "1-(1+cos(x))"},
        // powers: numbers as written, n - 1 computed, chains of exponents
        DeriveCase{"x^0.5", "0.5*x^(-0.5)"}, DeriveCase{"x^2^3", "3*(x^2)^2*2*x"},
        DeriveCase{"x^1", "1"}, DeriveCase{"x^0", "0"}, DeriveCase{"x^1.5e1", "1.5e1*x^14"},
        DeriveCase{"2^2*x", "4"}, DeriveCase{"(-2)^3*x", "(-8)"}, DeriveCase{"(-2)^2*x", "4"},
        // compositions
        DeriveCase{"sin(x^2)", "cos(x^2)*2*x"}, DeriveCase{"exp(sin(x))", "exp(sin(x))*cos(x)"},
        DeriveCase{"ln(cos(x))", "1/cos(x)*((-sin(x)))"},
        DeriveCase{"sin(cos(x))", "cos(cos(x))*((-sin(x)))"},
        DeriveCase{"rac(1+x^2)", "1/(2*rac(1+x^2))*2*x"},
        DeriveCase{"sin(sin(sin(x)))", "cos(sin(sin(x)))*cos(sin(x))*cos(x)"},
        DeriveCase{"(x+1)^2", "2*(x+1)"}, DeriveCase{"(2*x+1)^3", "3*(2*x+1)^2*2"},
        DeriveCase{"arctan(2*x)", "1/(1+(2*x)^2)*2"}, DeriveCase{"exp(-x)", "exp((-x))*(-1)"},
        // constants fold through functions and powers
        DeriveCase{"cos(0)*x", "1"}, DeriveCase{"exp(0)*x", "1"}, DeriveCase{"abs(-3)*x", "3"},
        DeriveCase{"sgn(-3)*x", "(-1)"}, DeriveCase{"h(0)*x", "1"}, DeriveCase{"h(-1)*x", "0"},
        DeriveCase{"arcctg(0)*x", "1.5707963267949"}, DeriveCase{"x/3", "0.333333333333333"},
        DeriveCase{"(1/3)*x", "0.333333333333333"}));

struct FailCase {
  const char* Formula;
  TDiffError Kind;
  const char* Message; // nullptr: any arithmetic message
};

class FailTable : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailTable, ReportsTheFailure) {
  const FailCase& c = GetParam();
  TDiffExpress d;
  d.SetFormula(c.Formula);
  EXPECT_EQ(d.Derive("x"), "") << c.Formula;
  EXPECT_TRUE(d.Error) << c.Formula;
  EXPECT_EQ(int(d.ErrorKind), int(c.Kind)) << c.Formula << ": " << d.ErrorMessage;
  // A null Message accepts any non-empty text, since arithmetic faults carry the folder's own
  // message.
  if (c.Message)
    EXPECT_EQ(d.ErrorMessage, c.Message) << c.Formula;
  else
    EXPECT_FALSE(d.ErrorMessage.empty());
}

// "cotan" and "sinh" fail here because only PrepareForDerive maps synonyms. "x^(1/3)" and "x^x"
// fail because exponents must be numbers as written. "x/0" and "x/(1-1)" are arithmetic faults
// from folding, while "x*(x/(0*x))", whose divisor contains x, gives DivZero with its own message.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailTable,
    ::testing::Values(FailCase{"2x", TDiffError::Formula, "Error in formula."},
                      FailCase{"cotan(x)", TDiffError::Formula, "Error in formula."},
                      FailCase{"x^x", TDiffError::Formula, "Error in formula."},
                      FailCase{"x^(1/3)", TDiffError::Formula, "Error in formula."},
                      FailCase{"x^(2", TDiffError::Formula, "Error in formula."},
                      FailCase{"sin x", TDiffError::Formula, "Error in formula."},
                      FailCase{"(x+1", TDiffError::Formula, "Error in formula."},
                      FailCase{"x+1)", TDiffError::Formula, "Error in formula."},
                      FailCase{"x*-2", TDiffError::Formula, "Error in formula."},
                      FailCase{"", TDiffError::Formula, "Error in formula."},
                      FailCase{"x+", TDiffError::Formula, "Error in formula."},
                      FailCase{"x $ 2", TDiffError::Formula, "Error in formula."},
                      FailCase{"sinh(x)", TDiffError::Formula, "Error in formula."},
                      FailCase{"1e999999*x", TDiffError::Formula, "Error in formula."},
                      FailCase{"x/0", TDiffError::Arithmetic, nullptr},
                      FailCase{"x/(1-1)", TDiffError::Arithmetic, nullptr},
                      FailCase{"x*rac(-1)", TDiffError::Arithmetic, nullptr},
                      FailCase{"x*ln(0)", TDiffError::Arithmetic, nullptr},
                      FailCase{"x*arcsin(2)", TDiffError::Arithmetic, nullptr},
                      FailCase{"x*exp(100000)", TDiffError::Arithmetic, nullptr},
                      FailCase{"x*cth(0)", TDiffError::Arithmetic, nullptr},
                      FailCase{"x*(1-1)^(-1)", TDiffError::Arithmetic, nullptr},
                      FailCase{"x*(x/(0*x))", TDiffError::DivZero, "Dividion by zero."}));

// Derive records the variable it was given, and every other name is a constant. The derivative of
// x*t in t is x, and the derivative of t^2 in x is 0.
TEST(DiffExpress, DerivesWithRespectToTheGivenVariable) {
  TDiffExpress d;
  d.SetFormula("t^2+x*t");
  EXPECT_EQ(d.Derive("t"), "2*t+x");
  EXPECT_EQ(d.Variable(), "t");
  d.SetFormula("t^2+x*t");
  EXPECT_EQ(d.Derive("x"), "t");
}

// A successful Derive after a failure clears both Error and ErrorMessage.
TEST(DiffExpress, RecoversAfterAFailure) {
  TDiffExpress d;
  d.SetFormula("2x");
  EXPECT_EQ(d.Derive("x"), "");
  d.SetFormula("x^2");
  EXPECT_EQ(d.Derive("x"), "2*x");
  EXPECT_FALSE(d.Error);
  EXPECT_TRUE(d.ErrorMessage.empty());
}

TEST(DiffExpress, RawTextIsFullyBracketed) {
  TDiffExpress d;
  d.SetFormula("x*sin(x)");
  d.Derive("x");
  // Each operand gets its own parentheses, and the derivative of x is written "(1)". The product
  // rule is written u'*v+v'*u with u = x and v = sin(x).
  EXPECT_EQ(d.RawDerivative(), "((1)*(sin(x))+((cos(x)*(1)))*(x))");
  d.SetFormula("x^(-1)");
  d.Derive("x");
  EXPECT_EQ(d.RawDerivative(), "((-1)*(x)^(-2)*(1))");
}

TEST(DiffExpress, PlottedFormulasArePreparedForDerivation) {
  struct {
    const char* Typed;
    const char* Prepared;
    const char* Derivative;
  } cases[] = {
      {"2x^2+1", "2*(x^2)+1", "2*x*2"},
      {"Sin(2X)", "sin(2*x)", "cos(2*x)*2"},
      {"3x\xC2\xB2-x", "3*(x^2)-x", "2*x*3-1"},
      {"x(x+1)", "x*(x+1)", "x+1+x"},
      {"cotg(x)", "ctg(x)", "(-1)/(sin(x))^2"},
      {"SINH(x)+cosh(x)", "sh(x)+ch(x)", "ch(x)+sh(x)"},
      {"arccotan(x)", "arcctg(x)", "(-1)/(1+x^2)"},
      // every variable is x, as the plotter draws it; pi and e are constants
      {"t^2", "(x^2)", "2*x"},
      {"a*b", "x*x", "x+x"},
      {"pi*x+e", "pi*x+e", "pi"},
      // constant exponents are computed; other powers become exponentials
      {"x^(1/2)", "(x^(0.5))", "0.5*x^(-0.5)"},
      {"x^(-1)", "(x^(-1))", "(-1)*x^(-2)"},
      {"x^2^3", "((x^2)^3)", "3*(x^2)^2*2*x"},
      {"e^x", "(exp(x))", "exp(x)"},
      {"e^(2x)", "(exp((2*x)))", "exp(2*x)*2"},
      {"x^x", "(exp(x*ln(x)))", "exp(x*ln(x))*(ln(x)+1/x*x)"},
      {"2^x", "(exp(x*ln(2)))", "exp(x*0.693147180559945)*0.693147180559945"},
      {"(x+1)^(x)", "(exp((x)*ln((x+1))))", "exp(x*ln(x+1))*(ln(x+1)+1/(x+1)*x)"},
      {"e^x^2", "((exp(x))^2)", "2*exp(x)*exp(x)"},
      // typed formulas have no exponent notation: the plotter reads 1e3 as 1*e3
      {"1e3*x", "1*x*x", "x+x"},
  };
  // Each case checks the prepared text and then derives it with a fresh object.
  for (const auto& c : cases) {
    const std::string prepared = PrepareForDerive(c.Typed);
    EXPECT_EQ(prepared, c.Prepared) << c.Typed;
    TDiffExpress d;
    d.SetFormula(prepared);
    EXPECT_EQ(d.Derive("x"), c.Derivative) << c.Typed << ": " << d.ErrorMessage;
  }
}

// What the plotter draws and the derivative shown for it agree numerically.
TEST(DiffExpressNumeric, PreparedFormulasAgreeWithThePlottedOnes) {
  // The formula is compiled as typed and the derivative as printed, so TCalcfx must accept both
  // syntaxes.
  const char* typed[] = {"2x^2+1", "Sin(2X)",  "e^x",       "2^x",        "x^x",     "x^(1/2)",
                         "t^3-t",  "e^(-x^2)", "(x+1)^(x)", "3x\xC2\xB2", "cotg(x)", "10^(x/4)"};
  // The tolerance is 1e-6 absolute plus relative: a central difference of 4 allows an error of
  // 5e-6.
  const long double h = 1e-6L;
  for (const char* f : typed) {
    TDiffExpress d;
    d.SetFormula(PrepareForDerive(f));
    const std::string df = d.Derive("x");
    ASSERT_FALSE(d.Error) << f << ": " << d.ErrorMessage;
    TCalcfx fc, dc;
    fc.Compile(CalcLowerCase(f));
    dc.Compile(CalcLowerCase(df));
    ASSERT_FALSE(fc.SyntaxError || dc.SyntaxError) << f << " -> " << df;
    for (long double x : {0.4L, 1.3L, 2.2L}) {
      const long double cd = (fc.EvalX(x + h) - fc.EvalX(x - h)) / (2 * h);
      const long double dv = dc.EvalX(x);
      ASSERT_FALSE(dc.Error) << df;
      EXPECT_NEAR(double(dv), double(cd), 1e-6 * (1 + std::fabs(double(cd)))) << f << " -> " << df;
    }
  }
}

// ---- hostile input: every case ends with a clean failure or a result.

std::string repeat(const std::string& s, int n) {
  std::string r;
  r.reserve(s.size() * n);
  for (int i = 0; i < n; ++i)
    r += s;
  return r;
}

TEST(DiffExpressHostile, NodeTableLimit) {
  // 2500 terms of "x+" make 4999 nodes: fits; the derivative folds to 2500.
  std::string f = repeat("x+", 2499) + "x";
  EXPECT_EQ(derive(f), "2500");
  // One node too many.
  TDiffExpress e;
  // 2501 variables and 2500 pluses make 5001 nodes, one more than kMaxNodes.
  e.SetFormula(repeat("x+", 2500) + "x");
  EXPECT_EQ(e.Derive("x"), "");
  EXPECT_EQ(e.ErrorMessage, "Error in formula.");
}

TEST(DiffExpressHostile, DeepAndHugeInputFailsCleanly) {
  const int n = 200000;
  // Each case is far beyond the table. Nesting and operators are 200000 deep, the number has
  // 1048576 digits, and the last case has 200000 unmatched open parentheses.
  const std::string cases[] = {
      repeat("sin(", n) + "x" + repeat(")", n),
      repeat("-(", n) + "x" + repeat(")", n),
      repeat("x*", n) + "x",
      "x^" + repeat("2^", n) + "2",
      std::string(1 << 20, '9') + "*x",
      repeat("(", n),
  };
  for (const std::string& f : cases) {
    TDiffExpress d;
    d.SetFormula(f);
    EXPECT_EQ(d.Derive("x"), "");
    EXPECT_EQ(d.ErrorMessage, "Error in formula.") << f.substr(0, 40);
  }
}

TEST(DiffExpressHostile, PreparingHugeFormulasStaysBounded) {
  // The first and third cases have 50001 and 3000 powers, both more than kMaxNodes / 2 = 2500, so
  // the powers are left as typed. The second has 2000 powers in about 204000 characters, a product
  // above the 100000000 bound. The fourth has no power, but its 200001 names all become x.
  const std::string cases[] = {
      "x^" + repeat("2^", 50000) + "2",
      repeat("(", 100000) + "x" + repeat(")^2", 2000) + repeat(")", 98000),
      repeat("e^", 3000) + "x",
      repeat("t*", 200000) + "t",
  };
  for (const std::string& f : cases) {
    TDiffExpress d;
    d.SetFormula(PrepareForDerive(f));
    EXPECT_EQ(d.Derive("x"), "");
    EXPECT_TRUE(d.Error);
  }
}

TEST(DiffExpressHostile, DerivativeTooLargeForTheTable) {
  // 150 nested sines: a formula of 151 nodes whose derivative repeats the
  // inner chains, about 11000 nodes.
  std::string f = repeat("sin(", 150) + "x" + repeat(")", 150);
  TDiffExpress d;
  d.SetFormula(f);
  EXPECT_EQ(d.Derive("x"), "");
  EXPECT_EQ(d.ErrorMessage, "Error in formula.");
  // A product chain at the table's limit grows quadratically; it is refused
  // without writing the whole text.
  d.SetFormula(repeat("sin(x)*", 2400) + "x");
  EXPECT_EQ(d.Derive("x"), "");
  EXPECT_EQ(d.ErrorMessage, "Error in formula.");
}

TEST(DiffExpressHostile, DeepParenthesesAreNoLimit) {
  const int n = 200000;
  // Both expect success although 200000 bracket pairs far exceed kMaxNodes, so bracketing alone
  // must not take table nodes.
  EXPECT_EQ(derive(repeat("(", n) + "x^2" + repeat(")", n)), "2*x");
  EXPECT_EQ(derive("-" + repeat("(", n) + "x" + repeat(")", n)), "(-1)");
}

// ---- the printed derivative, evaluated by the expression engine, agrees
// with a central difference of the formula.

long double evalAt(TCalcfx& c, long double x, bool& ok) {
  const long double v = c.EvalX(x);
  // Error is read right after the call because it describes the last evaluation only.
  ok = !c.Error;
  return v;
}

TEST(DiffExpressNumeric, AgreesWithCentralDifferences) {
  const char* formulas[] = {
      "x^2",           "x^3-2*x",
      "sin(x)",        "cos(x)*x",
      "x*sin(x)",      "tan(x)",
      "tg(x/2)",       "exp(2*x)",
      "exp(-x^2)",     "ln(x)",
      "ln(x^2+1)",     "rac(x)",
      "rac(1+x^2)",    "1/x",
      "x/(1+x^2)",     "sin(x)/x",
      "arcsin(x/3)",   "arccos(x/3)",
      "arctan(x)",     "arctg(3*x)",
      "sh(x)",         "ch(x)",
      "th(x)",         "cth(x)",
      "abs(x-0.1)",    "x^(-1)",
      "x^0.5",         "(2*x+1)^3",
      "x^2^3",         "sin(x^2)",
      "exp(sin(x))",   "ln(cos(x)+2)",
      "sin(cos(x))",   "-x^2",
      "3*x^2-x",       "x*exp(x)*sin(x)",
      "(x+1)/(x-5)",   "sin(x)^2+cos(x)^2",
      "1/(1+exp(-x))", "x^3/(x^2+4)",
      "rac(x)*ln(x)",  "arctan(1/(x+4))",
      "exp(x)/x",      "2.5*x^4-x/3",
      "-(x-1)*(x-2)",
  };
  // All points are positive and avoid 0 and 0.1, where ln, rac, 1/x and abs(x-0.1) have no
  // derivative.
  const long double points[] = {0.3L, 0.7L, 1.1L, 1.9L, 2.6L};
  const long double h = 1e-6L;
  int compared = 0;
  for (const char* f : formulas) {
    TDiffExpress d;
    d.SetFormula(f);
    const std::string df = d.Derive("x");
    ASSERT_FALSE(d.Error) << f << ": " << d.ErrorMessage;
    TCalcfx fc, dc;
    fc.Compile(CalcLowerCase(f));
    ASSERT_FALSE(fc.SyntaxError) << f;
    dc.Compile(CalcLowerCase(df));
    ASSERT_FALSE(dc.SyntaxError) << f << " -> " << df;
    for (long double x : points) {
      bool ok1, ok2, ok3;
      const long double fp = evalAt(fc, x + h, ok1);
      const long double fm = evalAt(fc, x - h, ok2);
      const long double dv = evalAt(dc, x, ok3);
      // Only the formula's own domain excuses a point. Where f is defined on both sides, the
      // derivative must evaluate too.
      if (!ok1 || !ok2) continue; // outside the formula's domain
      ASSERT_TRUE(ok3) << f << " -> " << df << " at " << double(x);
      const long double cd = (fp - fm) / (2 * h);
      EXPECT_NEAR(double(dv), double(cd), 1e-6 * (1 + std::fabs(double(cd))))
          << f << " -> " << df << " at " << double(x);
      ++compared;
    }
  }
  // 45 formulas at 5 points give 225 pairs, so at most 24 of them may be skipped.
  EXPECT_GT(compared, 200); // nearly every formula at every point was compared
}

} // namespace
