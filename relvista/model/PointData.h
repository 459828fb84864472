#pragma once
// Lines of the point data files that point-defined curves read (graphically
// entered curves, typed point lists): a point with an optional segment marker
// and label, a "/" pen lift, or a "§" label font.
#include "Canvas.h"

#include <string>

namespace relvista {

struct PointDataLine {
  enum Kind { Nothing, Point, PenUp, LabelFont, Failed };
  Kind kind = Nothing;
  int marker = 0; // 0 none, 1 "->", 2 "<-", 3 "<>"
  double x = 0, y = 0;
  std::string label; // the text after the second number, position code included
  std::string fontText; // for LabelFont: the font field group after "§"
  std::string failedText; // for Failed: the text that could not be evaluated
};

// Reads one line; in polar mode the numbers are a radius and an angle in degrees.
PointDataLine ParsePointDataLine(const std::string& line, bool polar);

// Where a point label goes: its position code ("hg", "h", "hd", "d", "bd", "b",
// "bg", "g") and pixel offsets, and the text left to draw.
struct PointLabel {
  std::string code;
  int dx = 0, dy = 0;
  std::string text;
};
PointLabel SplitPointLabel(const std::string& label);
// Top-left corner of a label of size (w, h) for a point at (px, py), with the
// configured horizontal and vertical label offsets.
void PlacePointLabel(const PointLabel& l, int px, int py, int w, int h, int offsetH, int offsetV, int& left, int& top);

// The configured label offsets (the program's display settings set them).
struct PointLabelOffsets {
  int h = 1, v = 1;
};
extern PointLabelOffsets LabelOffsets;

} // namespace relvista
