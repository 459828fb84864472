#pragma once
// The font field group of the curve tool's files and settings:
// face name;colour;size;bold;italic;underline;strike-out; (flags "1" or "0").
#include "Canvas.h"

#include <string>

namespace relvista {

std::string FontToText(const Font& f);
// Fields that are missing or unreadable keep the value already in `f`.
void TextToFont(const std::string& text, Font& f);

} // namespace relvista
