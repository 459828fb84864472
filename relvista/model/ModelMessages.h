#pragma once
// The model has no windows: its user messages go through this hook, which the
// program points at a message box and tests point at a recorder.
#include <functional>
#include <string>

namespace relvista {

extern std::function<void(const std::string&)> ShowModelMessage;
void ModelMessage(const std::string& text);

} // namespace relvista
