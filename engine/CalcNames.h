#pragma once
// The names of the functions and constants the engine computes. The parser,
// the rewriting steps, the syntax check and the markup conversion all read
// this one table, so a name the check accepts is a name the evaluator
// computes, in the plotter and in both calculators alike.
#include <array>
#include <string_view>

#include "CalcExpress.h"

struct CalcName {
  std::string_view Name; // lower case
  int Token;             // TCalcToken
};

// Functions (each followed by its parenthesised argument) and the two
// constants, in lower case.
inline constexpr std::array<CalcName, 30> kCalcNames = {{
    {"cos", tkCos},           {"sin", tkSin},         {"tg", tkTan},
    {"tan", tkTan},           {"cotg", tkCotan},      {"cotan", tkCotan},
    {"abs", tkAbs},           {"sgn", tkSgn},         {"sign", tkSgn},
    {"rac", tkRac},           {"ln", tkLn},           {"exp", tkExp},
    {"arcsin", tkArcsin},     {"arccos", tkArccos},   {"arctg", tkArctan},
    {"arctan", tkArctan},     {"arccotg", tkArccotan}, {"arccotan", tkArccotan},
    {"sh", tkSh},             {"sinh", tkSh},         {"ch", tkCh},
    {"cosh", tkCh},           {"th", tkTh},           {"tanh", tkTh},
    {"cth", tkCth},           {"coth", tkCth},        {"heaviside", tkHeaviside},
    {"pi", tkPi},             {"e", tkE},             {"racc", tkRacc},
}};

// Names that read like functions but that the engine does not compute. The
// rewriting keeps them in front of their "(" so that ‘log(2)’ stays an error
// instead of becoming the product log·2, and the markup sets them as
// functions; the syntax check refuses them.
inline constexpr std::array<std::string_view, 5> kReservedFunctionNames = {"racn", "log", "ash",
                                                                           "ach", "ath"};

// The token of a lower-case name, or tkVariable.
constexpr int CalcNameToken(std::string_view name) {
  for (const CalcName& n : kCalcNames)
    if (n.Name == name) return n.Token;
  return tkVariable;
}

constexpr bool IsCalcFunctionToken(int token) {
  return (token >= tkCos && token <= tkHeaviside) || token == tkRacc;
}

// A function the engine computes (lower case).
constexpr bool IsCalcFunctionName(std::string_view name) {
  return IsCalcFunctionToken(CalcNameToken(name));
}

// A computed function or a reserved one (lower case).
constexpr bool IsReservedOrCalcFunctionName(std::string_view name) {
  if (IsCalcFunctionName(name)) return true;
  for (std::string_view r : kReservedFunctionNames)
    if (r == name) return true;
  return false;
}

// The name this engine gives to a function that other programs and
// calculators spell differently (sqrt → rac, asin → arcsin), or empty. The
// name is compared in lower case.
std::string_view CalcFrenchNameFor(std::string_view lowerName);
