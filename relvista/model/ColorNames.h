#pragma once
// Colours as the curve tool writes them in its files: a name such as "clWhite"
// for the standard colours, otherwise "$" and eight hexadecimal digits.
#include "Colors.h"

#include <string>

namespace relvista {

std::string ColorToText(TColor c);
// Accepts a colour name, "$" hexadecimal or a decimal number; false otherwise.
bool TextToColor(const std::string& text, TColor& c);

} // namespace relvista
