#pragma once
// The points of a curve as drawing commands of a LaTeX (PSTricks) picture,
// in centimetres of a picture whose size is the window's in pixels × 9 / 512.
#include <string>
#include <vector>

namespace relvista {

class GCCourbe;
class GCRepere;

// Appends the curve's lines: its colour, its pieces (\moveto, \lineto), its
// arrows (\psline{->}), its markers (\psdots*) and the labels of point lists (\uput).
void ExportCurvePSTricks(const GCCourbe& curve, const GCRepere& frame, std::vector<std::string>& out);

} // namespace relvista
