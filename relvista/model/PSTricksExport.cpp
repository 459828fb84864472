/*
 * Turns a curve's recorded points into lines of a PSTricks picture. ExportCurvePSTricks writes, in
 * order: the curve's colour and pen settings, its joined pieces, arrow segments for GCRelNum
 * curves, dot markers, and, for GCL lists, labels read back from the list's data file. Coordinates
 * go through at(), which maps model values to window pixels with the frame and then to
 * centimetres. It flips y so that the picture's origin sits at the bottom.
 */
#include "PSTricksExport.h"

#include "GCCourbe.h"
#include "GCL.h"
#include "GCRepere.h"
#include "PointData.h"

#include <cstdio>

namespace relvista {

namespace {

// A 512-pixel width becomes 9 cm.
constexpr double kCmPerPixel = 9.0 / 512.0;

std::string cm(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

std::string at(const GCRepere& f, double x, double y) {
  const double px = f.XToPixel(x, y), py = f.YToPixel(x, y);
  // Pixel rows grow downward while the picture's y grows upward, so y is measured up from the
  // client height: with height 400, pixel row 100 gives (400 − 100) × 9 / 512 = 5.2734 cm.
  return cm(px * kCmPerPixel) + "," + cm((f.HauteurClient - py) * kCmPerPixel);
}

} // namespace

void ExportCurvePSTricks(const GCCourbe& c, const GCRepere& f, std::vector<std::string>& out) {
  if (!c.Visible) return;
  const std::string colour = "crb" + std::to_string(c.Numero);
  char rgb[64];
  // Couleur holds red in the low byte, then green, then blue; each becomes a fraction from 0 to 1
  // with three decimals.
  std::snprintf(rgb, sizeof rgb, "{%.3f %.3f %.3f}", (c.Couleur & 0xFF) / 255.0, ((c.Couleur >> 8) & 0xFF) / 255.0,
                ((c.Couleur >> 16) & 0xFF) / 255.0);
  out.push_back("\\newrgbcolor{" + colour + "}" + rgb);
  out.push_back("\\psset{linecolor=" + colour + ",linewidth=" + cm(c.Epaisseur * kCmPerPixel) + "}");
  out.push_back("\\newpsstyle{stylept}{dotsize=" + cm((2 * c.Point.Epaisseur + 1) * kCmPerPixel) + "}");
  std::string piece;
  auto flush = [&] {
    if (!piece.empty()) out.push_back("\\pscustom{" + piece + "}");
    piece.clear();
  };
  bool joined = false;
  for (const PointRecord& r : c.Points) {
    // A failed or outside point breaks the line, so the next drawable point starts a new piece.
    if (r.pen == PenFailed || f.outside(r.x, r.y)) {
      joined = false;
      continue;
    }
    // Only a join pen right after a drawn point, on a connected curve, extends the current piece.
    // Anything else flushes it and starts a new one with a moveto.
    if (r.pen == PenJoin && joined && c.Connecte && !piece.empty()) {
      piece.pop_back(); // the closing parenthesis: ")\lineto(" continues the piece
      piece += ")\\lineto(" + at(f, r.x, r.y) + ")";
    } else {
      flush();
      piece = "\\moveto(" + at(f, r.x, r.y) + ")";
    }
    joined = true;
  }
  flush();
  // Arrow ends of the formula curves.
  std::vector<const PointRecord*> valid;
  // Arrows use every non-failed point, including those outside the frame; markers filter those out
  // again.
  for (const PointRecord& r : c.Points)
    if (r.pen != PenFailed) valid.push_back(&r);
  const auto* rel = dynamic_cast<const GCRelNum*>(&c);
  if (rel && valid.size() >= 2) {
    auto arrow = [&](const PointRecord& a, const PointRecord& b) {
      out.push_back("\\psline{->}(" + at(f, a.x, a.y) + ")(" + at(f, b.x, b.y) + ")");
    };
    // Fleches 1 puts an arrow on the last segment, 2 on the first segment pointing back to the
    // start, and 3 on both.
    if (rel->Fleches == 1 || rel->Fleches == 3) arrow(*valid[valid.size() - 2], *valid.back());
    if (rel->Fleches == 2 || rel->Fleches == 3) arrow(*valid[1], *valid[0]);
  }
  // Markers are written only when wider than 1 pixel, and only for points inside the frame.
  if (c.Point.Visible && c.Point.Epaisseur > 1)
    for (const PointRecord* r : valid)
      if (!f.outside(r->x, r->y)) out.push_back("\\psdots*[style=stylept](" + at(f, r->x, r->y) + ")");
  // Labels of point lists, on the side their position code gives.
  if (const auto* list = dynamic_cast<const GCL*>(&c)) {
    std::vector<std::string> lines;
    if (!ReadTextLines(list->dataPath(), lines)) return;
    for (std::size_t k = 0; k < list->Points.size() && k < list->LineOfPoint.size(); ++k) {
      // LineOfPoint gives each point's line in the data file; a line past the file's end is
      // skipped.
      const int line = list->LineOfPoint[k];
      if (line >= static_cast<int>(lines.size())) continue;
      const PointDataLine d = ParsePointDataLine(lines[static_cast<std::size_t>(line)], list->Polar);
      if (d.label.empty()) continue;
      const PointLabel l = SplitPointLabel(d.label);
      if (l.text.empty()) continue;
      static const struct {
        const char* code;
        const char* angle;
      } sides[] = {{"hg", "ul"}, {"h", "u"}, {"hd", "ur"}, {"d", "r"}, {"bd", "dr"}, {"b", "d"}, {"bg", "dl"}, {"g", "l"}};
      // A code missing from the table, or no code at all, puts the label on the right.
      std::string angle = "r";
      for (const auto& s : sides)
        if (l.code == s.code) angle = s.angle;
      const PointRecord& r = list->Points[k];
      out.push_back("\\uput[" + angle + "](" + at(f, r.x, r.y) + "){" + l.text + "}");
    }
  }
}

} // namespace relvista
