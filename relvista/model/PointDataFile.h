#pragma once
// Point data files: the text files behind point-defined curves. One item a
// line: a point "x;y;label" (or blank- or tab-separated, decimal commas
// accepted, each number a formula), optionally after an arrow marker "->",
// "<-" or "<>"; "§" lines set the label font of the points after them; "/"
// lifts the pen.
#include <string>
#include <vector>

namespace relvista {

struct PointDataItem {
  double x = 0, y = 0;
  int marker = 0;          // 0 none, 1 "->", 2 "<-", 3 "<>"
  std::string label;       // text after the second number, position code included
  std::string font;        // the last "§" line before the point, without the "§"
  bool newPiece = false;   // a "/" line came before this point
};

// Parses the lines; lines whose values fail are skipped. In polar mode the two
// numbers are a radius and an angle in degrees.
std::vector<PointDataItem> ParsePointData(const std::vector<std::string>& lines, bool polar = false);

// Reads the file at `path`, or under its file name in the work folder when it
// is not there; false when neither can be read.
bool ReadPointDataFile(const std::string& path, std::vector<std::string>& lines);

} // namespace relvista
