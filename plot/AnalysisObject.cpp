/*
 * Turns a plotted object into the analysis's view of it (a function drawn without fault, or a
 * line) and names each point kind in French for display.
 */
#include "AnalysisObject.h"

#include "Graph_Unit.h"

const char* PointKindLabel(analysis::PointKind kind) {
  switch (kind) {
  case analysis::PointKind::Root: return "racine";
  case analysis::PointKind::ZeroInterval: return "nulle sur l'intervalle";
  case analysis::PointKind::Minimum: return "minimum local";
  case analysis::PointKind::Maximum: return "maximum local";
  case analysis::PointKind::YIntercept: return "ordonnée à l'origine";
  case analysis::PointKind::Intersection: return "intersection avec";
  }
  // Reached only for a value outside the listed kinds; it gives an empty label.
  return "";
}

std::optional<analysis::PlotObject> AnalysisObjectOf(TGraphe& g) {
  if (g.Kind == GraphKindFonction) {
    auto& f = static_cast<TFonction&>(g);
    // A formula the plotter does not draw is not analysed either.
    if (!f.Fault().empty()) return std::nullopt;
    double lo, hi;
    // IR and the half-lines give infinite ends, which are passed on as they are.
    f.DomainRange(lo, hi);
    return analysis::FormulaObject(f.Evaluator, lo, hi);
  }
  if (g.Kind == GraphKindDroite) {
    const auto& d = static_cast<const TDroite&>(g);
    analysis::PlotObject o;
    o.IsLine = true;
    o.A = d.A();
    o.B = d.B();
    o.C = d.C();
    return o;
  }
  return std::nullopt;
}
