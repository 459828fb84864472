#include "ModelMessages.h"

namespace relvista {

std::function<void(const std::string&)> ShowModelMessage;

void ModelMessage(const std::string& text) {
  if (ShowModelMessage) ShowModelMessage(text);
}

} // namespace relvista
