/*
 * Runs one evaluation from the command line and reports it through two streams and an exit status.
 * isEvalCommand only checks whether an eval option appears after the program name. runEvalCommand
 * then parses every argument, sets up a TCalc with the chosen angle unit and an "ans" variable,
 * and evaluates with CalculateTyped. The value goes to out; any usage, syntax or evaluation
 * message goes to err.
 */
#include "EvalCommand.h"

#include "CalcExpress.h"
#include "CalculatorInput.h"
#include "FloatText.h"

#include <cmath>
#include <ostream>

namespace {

const char kUsage[] = "usage : numeralis --eval EXPRESSION [--angle rad|deg|grad]";

} // namespace

bool isEvalCommand(const std::vector<std::string>& args) {
  // Index 0 is the program name and is skipped; both the "--eval X" and "--eval=X" forms count.
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--eval" || args[i].rfind("--eval=", 0) == 0) return true;
  return false;
}

int runEvalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string expression, angle = "rad";
  bool haveExpression = false;
  // Options may come in any order, and a repeated option overwrites the earlier value, so "--angle
  // deg --angle grad" ends in grad.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--eval" || a == "--angle") {
      if (i + 1 >= args.size()) {
        err << "Valeur manquante après " << a << "\n" << kUsage << "\n";
        return 2;
      }
      (a == "--eval" ? expression : angle) = args[++i];
      if (a == "--eval") haveExpression = true;
    } else if (a.rfind("--eval=", 0) == 0) {
      // 7 is the length of "--eval=", so "--eval=2+3" yields "2+3"; an empty value still counts as
      // given.
      expression = a.substr(7);
      haveExpression = true;
    } else if (a.rfind("--angle=", 0) == 0) {
      // 8 is the length of "--angle="; the unit itself is only checked after the loop.
      angle = a.substr(8);
    } else {
      err << "Argument inconnu : " << a << "\n" << kUsage << "\n";
      return 2;
    }
  }
  if (!haveExpression) {
    err << kUsage << "\n";
    return 2;
  }
  TCalc calc;
  if (angle == "rad")
    calc.AngleMode = radian;
  else if (angle == "deg")
    calc.AngleMode = degree;
  else if (angle == "grad")
    calc.AngleMode = gradian;
  else {
    err << "Unité d'angle inconnue : " << angle << " (rad, deg ou grad)\n";
    return 2;
  }
  // As in the window: "ans" exists (0 before any result) and what is left of
  // an exact zero by rounding shows as 0.
  calc.AddVariable("ans", 0);
  const CalculatorAnswer answer = CalculateTyped(calc, expression);
  // A syntax failure is reported first, pairing the engine's message with the syntax message for
  // the expression; only a well-formed expression reaches the calc.Error check.
  if (answer.Check.code != TErr_express::_ok) {
    err << calc.ErrorMessage() << " : " << SyntaxMessage(expression, answer.Check) << "\n";
    return 1;
  }
  if (calc.Error) {
    err << calc.ErrorMessage() << "\n";
    return 1;
  }
  out << formatGeneral(answer.Value, 15) << "\n";
  return 0;
}
