// What each program lets a formula hold, and what the calculators read back:
// the plotter's editors refuse every name that would be drawn as something
// else (every unknown name stands for x in the plotter's evaluator), the
// calculators read the numbers they print, and the syntax check and the
// evaluator know the same names.
#include "CalcExpress.h"
#include "CalcNames.h"
#include "CalculatorInput.h"
#include "FloatText.h"
#include "utilscript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

using E = TErr_express;

namespace {

struct RulesCase {
  const char* text;
  const SyntaxRules* rules;
  E code;
  int position;
  const char* name;
  const char* message; // a part of the French message, or ""
};

const SyntaxRules* const kFunction = &kFunctionSyntax;
const SyntaxRules* const kLine = &kLineSyntax;
const SyntaxRules* const kCalculator = &kCalculatorSyntax;

TEST(FormulaRules, EachProgramRefusesWhatItWouldMisread) {
  const RulesCase cases[] = {
      // The plotter's functions: x (either case), e, pi and the functions.
      {"x^2-3", kFunction, E::_ok, 5, "", ""},
      {"X*sin(PI*x)+e", kFunction, E::_ok, 13, "", ""},
      {"pi x", kFunction, E::_err_att_oper_OpenParth, 3, "", "après « pi »"},
      {"sinh(x)+cth(x)+sgn(x)+heaviside(x)+arccotan(x)", kFunction, E::_ok, 46, "", ""},
      {"2e", kFunction, E::_ok, 2, "", ""}, // 2·e, as documents have it
      {"s*x", kFunction, E::_err_invalid_fnct_var_symb, 0, "s", "Variable inconnue : « s »"},
      {"y+1", kFunction, E::_err_invalid_fnct_var_symb, 0, "y", "droite"},
      {"ans+x", kFunction, E::_err_invalid_fnct_var_symb, 0, "ans", "Nom inconnu : « ans »"},
      {"alpha*x", kFunction, E::_err_invalid_fnct_var_symb, 0, "alpha", ""},
      {"sqrt(x)", kFunction, E::_err_invalid_fnct_var_symb, 0, "sqrt", "« rac »"},
      {"asin(x)", kFunction, E::_err_invalid_fnct_var_symb, 0, "asin", "« arcsin »"},
      {"2*atan (x)", kFunction, E::_err_invalid_fnct_var_symb, 2, "atan", "« arctan »"},
      {"log(x)", kFunction, E::_err_invalid_fnct_var_symb, 0, "log", "« ln »"},
      {"foo(x)", kFunction, E::_err_invalid_fnct_var_symb, 0, "foo", "Fonction inconnue : « foo »."},
      {"1e3*x", kFunction, E::_err_att_oper_OpenParth, 2, "", "1*10^3"},
      {"2.5E12", kFunction, E::_err_att_oper_OpenParth, 4, "", "2.5*10^12"},
      {"x²²", kFunction, E::_err_2puiss, 2, "", "« ^ »"},
      {"sin x", kFunction, E::_err_space_invalid, 3, "", "caractère n° 4"},
      {"(x+1", kFunction, E::_err_invalid_OpenParth, 4, "", "jamais fermée"},
      {"x+", kFunction, E::_err_att_nbr_fnct_var_OpenParth, 2, "", "incomplète"},
      // Lines: x and y.
      {"x+5(1+y)-7", kLine, E::_ok, 10, "", ""},
      {"z+1", kLine, E::_err_invalid_fnct_var_symb, 0, "z", ""},
      // The calculators: every one-letter name is a variable of their store,
      // and a number may carry a power of ten.
      {"1E15", kCalculator, E::_ok, 4, "", ""},
      {"1.15292150460685E18*2", kCalculator, E::_ok, 21, "", ""},
      {"2.5e-3+1E+3", kCalculator, E::_ok, 11, "", ""},
      {"1E3x", kCalculator, E::_ok, 4, "", ""},
      {"1E3.5", kCalculator, E::_err_att_nbr_fnct_var_OpenParth, 3, "", ""},
      {"1E", kCalculator, E::_ok, 2, "", ""}, // 1·e
      {"cth(0)+coth(1)+sinh(1)+cosh(1)+tanh(1)+sgn(-1)+heaviside(0)+arccotan(1)", kCalculator, E::_ok,
       71, "", ""},
      {"log(2)", kCalculator, E::_err_invalid_fnct_var_symb, 0, "log", ""},
  };
  for (const RulesCase& c : cases) {
    SCOPED_TRACE(c.text);
    const SyntaxCheckResult r = CheckSyntax(c.text, *c.rules);
    EXPECT_EQ(int(r.code), int(c.code));
    EXPECT_EQ(r.position, c.position);
    EXPECT_EQ(r.name, c.name);
    const std::string message = SyntaxMessage(c.text, r);
    EXPECT_EQ(message.empty(), c.code == E::_ok) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// One list of names: every function the evaluator computes passes the check
// of every program, and every name the check refuses is one the evaluator
// does not compute.
TEST(FormulaRules, TheCheckAndTheEvaluatorKnowTheSameNames) {
  for (const CalcName& n : kCalcNames) {
    const std::string name(n.Name);
    const std::string text = IsCalcFunctionToken(n.Token) ? name + "(0.5)" : name;
    SCOPED_TRACE(text);
    for (const SyntaxRules* rules : {kFunction, kLine, kCalculator})
      EXPECT_EQ(CheckSyntax(text, *rules).code, E::_ok);
    TCalc calc;
    const CalculatorAnswer a = CalculateTyped(calc, text);
    EXPECT_EQ(a.Check.code, E::_ok);
    EXPECT_FALSE(calc.SyntaxError);
    EXPECT_NE(calc.ErrCode, _var);
    TCalcfx fx;
    fx.Compile(text);
    EXPECT_FALSE(fx.SyntaxError);
  }
  for (const char* name : {"log", "racn", "ash", "ach", "ath", "sqrt", "floor", "ent"}) {
    const std::string text = std::string(name) + "(2)";
    SCOPED_TRACE(text);
    for (const SyntaxRules* rules : {kFunction, kLine, kCalculator})
      EXPECT_EQ(CheckSyntax(text, *rules).code, E::_err_invalid_fnct_var_symb);
    EXPECT_EQ(CheckSyntax(text).code, E::_err_invalid_fnct_var_symb);
  }
}

// The calculators read a power of ten as they print one; the plotter keeps
// the product 2·e that its documents rely on.
TEST(FormulaRules, CalculatorsReadPowersOfTen) {
  struct Case {
    const char* text;
    const char* printed; // nullptr: an error
  } cases[] = {
      {"1E15", "1E15"},          {"1e15", "1E15"},          {"1E+3", "1000"},
      {"2.5E-3", "0.0025"},      {"-1E3", "-1000"},         {"2^1e3", "1.07150860718627E301"},
      {"1e3^2", "1000000"},      {"2(1E3)", "2000"},        {"1E3²", "1000000"},
      {"2e", "5.43656365691809"}, {"2e+1", "20"},           {"1E5000", nullptr},
      {"sinh(0)+cth(1)", "1.31303528549933"},                {"coth(2)", "1.03731472072755"},
      {"1.97007111401705E434/1E434", "1.97007111401705"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TCalc calc;
    calc.AddVariable("ans", 0);
    const CalculatorAnswer a = CalculateTyped(calc, c.text);
    if (!c.printed) {
      EXPECT_TRUE(calc.Error);
      continue;
    }
    ASSERT_EQ(a.Check.code, E::_ok);
    ASSERT_FALSE(calc.Error) << calc.ErrorMessage();
    EXPECT_EQ(formatGeneral(a.Value, 15), c.printed);
  }
  TCalcfx fx;
  fx.Compile("2e");
  EXPECT_NEAR(static_cast<double>(fx.EvalX(0)), 2 * M_E, 1e-12);
}

// The display typesets a power of ten whole where an operator would
// otherwise take a part of it.
TEST(FormulaRules, TheDisplayTakesPowersOfTenWhole) {
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"1E15", "1E15"},
      {"2+1e3*x", "2+1e3*x"},
      {"1.97007111401705E434/exp(1000)", "(1.97007111401705E434)/exp(1000)"},
      {"2^1E-3", "2^(1E-3)"},
      {"1E3 ^ 2", "(1E3) ^ 2"},
      {"1E3²", "(1E3)²"},
      {"x2e3/2", "x2e3/2"}, // a name, not a number
      {"2e/3", "2e/3"},     // the constant e
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalculatorDisplayText(c.typed), c.shown) << c.typed;
}

// Every result a calculator prints, typed back, prints the same. Results
// within 1e-18 of 0 are printed as 0 and are left out.
TEST(FormulaRules, PrintedResultsReadBackToThemselves) {
  std::vector<long double> values = {1e15L, std::pow(2.0L, 60), std::exp(1000.0L), -std::exp(-40.0L),
                                     1.0L / 3, 1e-17L, 123456789012345.0L, 0.1L, -2.5e-3L, 1e4931L};
  std::mt19937_64 rng(20261214);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-4900, 4900);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int k = 0; k < 10000; ++k) {
    const int e = k % 2 ? exponent(rng) : exponent(rng) / 100;
    const long double v = static_cast<long double>(mantissa(rng)) * std::pow(10.0L, std::max(e, -17));
    values.push_back(sign(rng) ? -v : v);
  }
  TCalc calc;
  calc.AddVariable("ans", 0);
  for (long double v : values) {
    const std::string printed = formatGeneral(v, 15);
    const CalculatorAnswer a = CalculateTyped(calc, printed);
    ASSERT_EQ(a.Check.code, E::_ok) << printed;
    ASSERT_FALSE(calc.Error) << printed << " " << calc.ErrorMessage();
    ASSERT_EQ(formatGeneral(a.Value, 15), printed);
  }
}

} // namespace
