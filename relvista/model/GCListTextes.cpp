/*
 * Holds one window's texts as owned pointers in drawing order and renders them either on the
 * canvas or as LaTeX lines. Both paths take each text's template and substitutions through the
 * same TextLinks.
 */
#include "GCListTextes.h"

#include "Formula.h"
#include "GCRepere.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace relvista {

GCTexte* GCListTextes::find(int number) const {
  for (const auto& t : items_)
    if (t->Numero == number) return t.get();
  return nullptr;
}

bool GCListTextes::remove(int number) {
  // Only the first text carrying that number is removed; others with the same number stay.
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& t) { return t->Numero == number; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

void GCListTextes::drawAll(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const {
  for (const auto& t : items_) t->drawTelling(canvas, frame, links);
}

namespace {

// The colours that PSTricks names through "colordvi"; any other gives no command.
const char* latexColor(TColor c) {
  // Exact matches only: any other colour value writes the text with no colour command.
  switch (c) {
  case 0x000000: return "\\black";
  case 0xFF0000: return "\\blue";
  case 0x808080: return "\\darkgray";
  case 0x008000: return "\\green";
  case 0xC0C0C0: return "\\lightgray";
  case 0x0000FF: return "\\red";
  case 0xFFFFFF: return "\\white";
  case 0x00FFFF: return "\\yellow";
  case 0xFFFF00: return "\\cyan";
  case 0xFF00FF: return "\\magenta";
  default: return nullptr;
  }
}

} // namespace

std::vector<std::string> GCListTextes::writeLatex(const GCRepere& frame, const TextLinks& links) const {
  std::vector<std::string> lines{" "};
  for (const auto& t : items_) {
    double x = 0, y = 0;
    if (t->Monde) {
      EvalFailed = false;
      x = EvaluateConstantText(t->XMonde);
      y = EvaluateConstantText(t->YMonde);
      // A world position that fails to evaluate puts the text at world (0, 0), which is then
      // shifted like any other point.
      if (EvalFailed) x = y = 0;
    } else {
      frame.pixelToWorld(t->XPixel, t->YPixel, x, y);
    }
    EvalFailed = false;
    const double o = EvaluateConstantText(t->Orientation);
    // Non-finite, huge or failing orientations become 0. The value is then divided by 10 with
    // integer division, which truncates toward zero: 455 gives 45 and -455 gives -45.
    const long tenths = (EvalFailed || !std::isfinite(o) || std::fabs(o) > 1e9) ? 0 : std::lround(o);
    std::string templ;
    Font font;
    t->chooseTemplate(links, templ, font);
    std::string text;
    for (char c : t->substitute(templ, links)) {
      // Each percent sign gets a backslash in front, since LaTeX reads a bare % as the start of a
      // comment.
      if (c == '%') text += '\\';
      text += c;
    }
    // Coordinates are relative to the frame's lower bounds: with GrH.Xinf = -5, x = 2 is written
    // as 7.
    std::string line = "\\rput[l]{" + std::to_string(tenths / 10) + "}(" + FormatReal(x - frame.GrH.Xinf) + "," +
                       FormatReal(y - frame.GrV.Xinf) + "){";
    if (const char* colour = latexColor(font.Color)) line += std::string(colour) + " ";
    lines.push_back(line + text + "}");
  }
  return lines;
}

} // namespace relvista
