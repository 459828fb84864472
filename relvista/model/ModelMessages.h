#pragma once
// The model has no windows: its user messages go through this hook, which the
// program points at a message box and tests point at a recorder.
#include "FunctionRef.h"

#include <functional>
#include <string>

namespace relvista {

extern std::function<void(const std::string&)> ShowModelMessage;
void ModelMessage(const std::string& text);

// What the drawing of an object raised. An object is drawn again at every
// repaint, so a problem is told once per change of the object; afterwards it
// stays marked on the object (its hint, its list line).
struct DrawProblem {
  std::string Message; // the messages of the last drawing, one per line; "" when it raised none
  std::string Told;    // the messages and the definition they were last told for
};

// Runs `draw` with the messages it raises caught. They are told (through
// ModelMessage) unless the same were already told for the same definition,
// which `definition` gives (asked only when there is something to tell), and
// they are kept in `problem`. A drawing that fails without a word keeps the
// problem it had: its refusal was told before. Returns what `draw` returned.
bool DrawTelling(DrawProblem& problem, FunctionRef<std::string()> definition, FunctionRef<bool()> draw);

// The mark that lists and hints append for an object with a problem: "" when
// there is none, else " (problème : " + the messages on one line + ")".
std::string ProblemMark(const DrawProblem& problem);

} // namespace relvista
