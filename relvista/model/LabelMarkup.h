#pragma once
// Label markup of the curve tool's texts: "$" toggles math (italic) mode, in math
// mode "^{...}" and "_{...}" raise and lower, "\name{...}" decorates (arc, bar,
// frame, fraction, hat, overline, arrow, underline, vector, plain).
#include "Canvas.h"

#include <string>

namespace relvista {

struct MarkupResult {
  int width = 0;     // advance along the text direction
  bool error = false; // a construct was left open; drawing stopped there
};

// Draws UTF-8 `text` with its top-left corner at (x, y) along the angle of the
// canvas font's escapement. With draw false only measures.
MarkupResult DrawLabelMarkup(Canvas& canvas, int x, int y, const std::string& text, bool draw = true);

} // namespace relvista
