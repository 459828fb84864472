#include "ModelMessages.h"

#include <vector>

namespace relvista {

std::function<void(const std::string&)> ShowModelMessage;

void ModelMessage(const std::string& text) {
  if (ShowModelMessage) ShowModelMessage(text);
}

bool DrawTelling(DrawProblem& problem, FunctionRef<std::string()> definition, FunctionRef<bool()> draw) {
  // Caught by standing in for the hook, as the drawing code itself does when
  // it looks at a message before telling it.
  std::vector<std::string> caught;
  // Moved aside and back, not copied: a copy of the program's hook costs a
  // heap block at every object of every repaint.
  auto saved = std::move(ShowModelMessage);
  ShowModelMessage = [&caught](const std::string& m) { caught.push_back(m); };
  bool drawn = false;
  try {
    drawn = draw();
  } catch (...) {
    ShowModelMessage = std::move(saved);
    throw;
  }
  ShowModelMessage = std::move(saved);
  if (caught.empty()) {
    if (drawn) problem = DrawProblem{};
    return drawn;
  }
  std::string text;
  for (const std::string& m : caught) text += (text.empty() ? "" : "\n") + m;
  problem.Message = text;
  const std::string key = text + '\0' + definition();
  if (key != problem.Told) {
    problem.Told = key;
    for (const std::string& m : caught) ModelMessage(m);
  }
  return drawn;
}

std::string ProblemMark(const DrawProblem& problem) {
  if (problem.Message.empty()) return {};
  std::string line;
  for (char c : problem.Message) {
    if (c == '\r' || c == '\n') {
      if (!line.empty() && line.back() != ' ') line += " / ";
    } else {
      line += c;
    }
  }
  return " (probl\xC3\xA8me : " + line + ")";
}

} // namespace relvista
