#include "ModelMessages.h"

#include <vector>

namespace relvista {

std::function<void(const std::string&)> ShowModelMessage;

void ModelMessage(const std::string& text) {
  if (ShowModelMessage) ShowModelMessage(text);
}

bool DrawTelling(DrawProblem& problem, const std::function<std::string()>& definition,
                 const std::function<bool()>& draw) {
  // Caught by standing in for the hook, as the drawing code itself does when
  // it looks at a message before telling it.
  std::vector<std::string> caught;
  auto saved = ShowModelMessage;
  ShowModelMessage = [&caught](const std::string& m) { caught.push_back(m); };
  bool drawn = false;
  try {
    drawn = draw();
  } catch (...) {
    ShowModelMessage = saved;
    throw;
  }
  ShowModelMessage = saved;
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
