/*
 * Turns a plot window into the lines of a LaTeX document drawn with PSTricks, scaling each window
 * pixel by 9/512 cm and flipping rows so that the picture's y grows upward. WriteFramePSTricks
 * writes the background, grids, axes and graduation labels in picture centimetres, then switches
 * to world units and opens a clip to the plot area. WriteWindowPSTricks wraps that in the document
 * preamble, writes the curves in a brace group that resets the units to centimetres, closes the
 * clip and appends the texts outside it. The frame part must come before the curves, because the
 * \endpsclip written later closes the clip it opens.
 */
#include "WindowPSTricks.h"

#include "GCDessin.h"
#include "GCListTextes.h"
#include "GCRepere.h"
#include "NumberFormat.h"
#include "PSTricksExport.h"

#include <cmath>
#include <cstdio>

namespace relvista {

namespace {

// At this scale a window 512 pixels wide becomes 9 cm.
constexpr double kCmPerPixel = 9.0 / 512.0;

std::string num(double v) {
  char buf[32];
  // At four decimals, magnitudes below 5e-5 would print as 0.0000 or -0.0000, so they are written
  // as 0 to drop the sign.
  std::snprintf(buf, sizeof buf, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
  return buf;
}

std::string rgb(TColor c) {
  char buf[64];
  // The low byte is read as red, the next byte as green and the third as blue, each scaled to
  // 0..1; for example 0xFF0000 gives {0.000 0.000 1.000}.
  std::snprintf(buf, sizeof buf, "{%.3f %.3f %.3f}", (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                ((c >> 16) & 0xFF) / 255.0);
  return buf;
}

// Style 1 is dashed, 2 to 4 are dotted, and any other value, negative included, is solid.
const char* lineStyle(int style) {
  switch (style) {
  case 1:
    return "dashed";
  case 2:
  case 3:
  case 4:
    return "dotted";
  default:
    return "solid";
  }
}

// A pixel of the window as a point of the picture, in centimetres.
struct Picture {
  // The frame whose client height is used to flip rows.
  const GCRepere& f;
  double x(int px) const { return px * kCmPerPixel; }
  // Pixel rows grow downward while PSTricks y grows upward: row HauteurClient maps to 0 and row 0
  // to the top of the picture.
  double y(int py) const { return (f.HauteurClient - py) * kCmPerPixel; }
  std::string at(int px, int py) const { return "(" + num(x(px)) + "," + num(y(py)) + ")"; }
  std::string line(int x1, int y1, int x2, int y2, const std::string& style) const {
    return "\\psline[style=" + style + "]" + at(x1, y1) + at(x2, y2);
  }
};

// Writes the colour coul<name> and two styles: <name>p for major graduations at the full line
// width and <name>s for minor ones at half width, both at least one pixel. A width of 3 gives 3
// and 1 pixels, since 3 / 2 is integer division.
void gridStyles(const GCGrille& g, const std::string& name, std::vector<std::string>& out) {
  const std::string colour = "coul" + name;
  out.push_back("\\newrgbcolor{" + colour + "}" + rgb(g.Couleur));
  out.push_back("\\newpsstyle{" + name + "p}{linecolor=" + colour +
                ",linestyle=" + lineStyle(g.Style) +
                ",linewidth=" + num(std::max(1, g.Epaisseur) * kCmPerPixel) + "}");
  out.push_back("\\newpsstyle{" + name + "s}{linecolor=" + colour +
                ",linestyle=" + lineStyle(g.Style) +
                ",linewidth=" + num(std::max(1, g.Epaisseur / 2) * kCmPerPixel) + "}");
}

} // namespace

std::vector<std::string> WriteFramePSTricks(const GCRepere& f) {
  std::vector<std::string> out;
  const Picture p{f};
  // Pixel bounds of the plot area; bottom has the larger row number because rows grow downward.
  const int left = f.XToPixel(f.GrH.Xinf, 0), right = f.XToPixel(f.GrH.Xsup, 0);
  const int bottom = f.YToPixel(0, f.GrV.Xinf), top = f.YToPixel(0, f.GrV.Xsup);
  out.push_back("\\newrgbcolor{coulFond}" + rgb(f.CouleurFond));
  out.push_back("\\psframe[fillstyle=solid,fillcolor=coulFond,linestyle=none](0,0)(" +
                num(f.LargeurClient * kCmPerPixel) + "," + num(f.HauteurClient * kCmPerPixel) +
                ")");
  // A polar frame gets no grids, axes or labels, but the background above is written in every
  // case.
  if (f.RepereVisible && !f.Polaire) {
    // Lines across the plot at the graduations of the horizontal axis, then of the vertical one.
    if (f.GrH.Visible) {
      out.push_back("%Grille horizontale");
      gridStyles(f.GrH, "styleGrH", out);
      for (const GCRepere::Tick& t : f.ticks(true)) {
        // Ticks outside the axis bounds are dropped so that grid lines stay inside the plot area.
        if (t.value < f.GrH.Xinf || t.value > f.GrH.Xsup) continue;
        const int x = f.XToPixel(t.value, 0);
        out.push_back(p.line(x, top, x, bottom, t.major ? "styleGrHp" : "styleGrHs"));
      }
    }
    // A vertical axis with the ScaleProj scale gets no grid here, and below it gets no axis line
    // or labels either.
    if (f.GrV.Visible && f.GrV.Echelle != ScaleProj) {
      out.push_back("%Grille verticale");
      gridStyles(f.GrV, "styleGrV", out);
      for (const GCRepere::Tick& t : f.ticks(false)) {
        if (t.value < f.GrV.Xinf || t.value > f.GrV.Xsup) continue;
        const int y = f.YToPixel(0, t.value);
        out.push_back(p.line(left, y, right, y, t.major ? "styleGrVp" : "styleGrVs"));
      }
    }
    out.push_back("%Définition des axes");
    auto axis = [&](const GCGrille& g, const std::string& name, int x1, int y1, int x2, int y2) {
      if (!g.Axe.Visible) return;
      out.push_back("\\newrgbcolor{coul" + name + "}" + rgb(g.Axe.Couleur));
      out.push_back("\\newpsstyle{" + name + "}{linecolor=coul" + name +
                    ",linestyle=" + lineStyle(g.Axe.Style) +
                    ",linewidth=" + num(std::max(1, g.Axe.Epaisseur) * kCmPerPixel) + "}");
      out.push_back(p.line(x1, y1, x2, y2, name));
    };
    axis(f.GrH, "styleAxeX", left, f.LigneAxeX, right, f.LigneAxeX);
    if (f.GrV.Echelle != ScaleProj)
      axis(f.GrV, "styleAxeY", f.ColonneAxeY, top, f.ColonneAxeY, bottom);
    // Labels of the major graduations, below the horizontal axis and left of the vertical one.
    auto labels = [&](const GCGrille& g, bool horizontal) {
      if (!g.Graduation) return;
      for (const GCRepere::Tick& t : f.ticks(horizontal)) {
        if (!t.labelled || t.label.empty() || t.symbol) continue;
        if (horizontal) {
          if (t.value < f.GrH.Xinf || t.value > f.GrH.Xsup) continue;
          out.push_back("\\uput[d]" + p.at(f.XToPixel(t.value, 0), f.LigneAxeX) + "{\\small " +
                        t.label + "}");
        } else {
          if (t.value < f.GrV.Xinf || t.value > f.GrV.Xsup) continue;
          out.push_back("\\uput[l]" + p.at(f.ColonneAxeY, f.YToPixel(0, t.value)) + "{\\small " +
                        t.label + "}");
        }
      }
    };
    labels(f.GrH, true);
    if (f.GrV.Echelle != ScaleProj) labels(f.GrV, false);
  }
  // World units for what follows: one unit of each axis, the origin on the lower bounds.
  const double rx = f.GrH.Xsup - f.GrH.Xinf, ry = f.GrV.Xsup - f.GrV.Xinf;
  // Centimetres per world unit, with a fallback of 1 when the range is empty or reversed, so
  // nothing is divided by zero. For example bounds -5 and 5 spanning 512 pixels give ux = 9 / 10 =
  // 0.9 cm.
  const double ux = rx > 0 ? (right - left) * kCmPerPixel / rx : 1,
               uy = ry > 0 ? (bottom - top) * kCmPerPixel / ry : 1;
  // The origin, given in the new units, puts offset 0 at pixel (left, bottom), so later
  // coordinates are measured from the lower bounds of the axes.
  out.push_back("\\psset{xunit=" + num(ux) + "cm,yunit=" + num(uy) + "cm,origin={" +
                num(p.x(left) / ux) + "," + num(p.y(bottom) / uy) + "}}");
  // In these units the clip spans 0..rx by 0..ry, which is exactly the plot area; it stays open
  // until WriteWindowPSTricks writes \endpsclip.
  out.push_back("\\psclip{\\psframe[linestyle=none](0,0)(" + num(rx) + "," + num(ry) + ")}");
  return out;
}

std::vector<std::string> WriteWindowPSTricks(const GCRepere& f, const GCDessin& curves,
                                             const GCListTextes& texts, const TextLinks& links) {
  std::vector<std::string> out{
      "\\documentclass{article}", "", "\\usepackage[dvips]{color}", "\\usepackage{pst-plot}",
      "\\input colordvi",         "", "\\begin{document}"};
  out.push_back("\\begin{pspicture}(" + FormatReal(f.LargeurClient * kCmPerPixel) + "cm," +
                FormatReal(f.HauteurClient * kCmPerPixel) + "cm)");
  for (std::string& l : WriteFramePSTricks(f))
    out.push_back(std::move(l));
  out.push_back("");
  // The curves are written in centimetres of the picture, in a group of their own.
  out.push_back("{\\psset{xunit=1cm,yunit=1cm,origin={0,0}}");
  if (curves.Visible)
    for (std::size_t i = 0; i < curves.size(); ++i)
      ExportCurvePSTricks(curves.at(i), f, out);
  out.push_back("}");
  // Closing the clip after the curves and before the texts leaves the texts unclipped.
  out.push_back("\\endpsclip");
  for (std::string& l : texts.writeLatex(f, links))
    out.push_back(std::move(l));
  out.push_back("\\end{pspicture}");
  out.push_back("");
  out.push_back("\\end{document}");
  return out;
}

} // namespace relvista
