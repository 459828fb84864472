#pragma once
// A plotted object as the analysis beside the engine sees it.
#include "PointsOfInterest.h"

#include <optional>

class TGraphe;

// A function whose formula is drawn (sampled through the analysis's row
// wrapper, on its domain), or a line; nothing for a refused formula or
// another kind. The object's evaluator is used as it is: it must outlive
// the result.
std::optional<analysis::PlotObject> AnalysisObjectOf(TGraphe& g);

// What a point of interest is, in French (UTF-8), as the window's list and
// "--points" name it: "racine", "minimum local", ..., "intersection avec".
const char* PointKindLabel(analysis::PointKind kind);
