#pragma once
// The points a teacher looks for on a plot: the roots, the local extrema
// and the y-intercept of each function, and the intersections of each pair
// of functions and lines, inside a view. Plain C++ over the root search:
// the window only asks and draws the answer.
#include "Roots.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace analysis {

// A plotted object as the analysis sees it: a function y = F(x) on its
// domain [DomainLo, DomainHi] (infinite bounds allowed), or a straight line
// A x + B y + C = 0.
struct PlotObject {
  bool IsLine = false;
  SampledFunction F; // functions only
  // Optional, functions only: F at a whole row of x at once, much quicker
  // than one x at a time for the first scan. Sets ok[i] for the values it
  // vouches for (as F would give them, to a rounding that keeps their sign);
  // the others are asked of F. False when it has no row form.
  std::function<bool(const double* xs, size_t n, long double* ys, unsigned char* ok)> Row;
  double DomainLo = -1.0 / 0.0;
  double DomainHi = 1.0 / 0.0;
  double A = 0, B = 0, C = 0; // lines only
};

enum class PointKind : std::uint8_t {
  Root,         // f(x) = 0 (a line's x-intercept too)
  ZeroInterval, // f identically 0 on [X, XHi]
  Minimum,      // local minimum
  Maximum,      // local maximum
  YIntercept,   // (0 ; f(0))
  Intersection, // of Object and Other
};

struct PointOfInterest {
  PointKind Kind = PointKind::Root;
  int Object = 0;  // index in the list given
  int Other = -1;  // the second object of an intersection
  double X = 0;
  double Y = 0;
  double XHi = 0;  // end of a ZeroInterval (or of an interval of intersection)
};

struct PointsResult {
  std::vector<PointOfInterest> Points; // by object, then kind, then x
  // More points of some kind lie in the view than were reported (an
  // infinity of roots near an essential singularity): said, not listed.
  bool More = false;
  // The same for each object given: its own points or its intersections.
  std::vector<char> MoreOf;
};

// Every point of interest of `objects` with x in [xlo, xhi], each function
// inside its domain. Functions that are defined nowhere in the view give
// nothing. Exact to 1e-12 relative (absolute near 0) on smooth functions;
// poles and jumps are never roots, and an extremum is a point where the
// function is defined and continuous (a domain bound can be one).
PointsResult FindPointsOfInterest(const std::vector<PlotObject>& objects, double xlo, double xhi,
                                  const RootSearch& search = {});

// Local extrema of f on [lo, hi] (the ends included when f is defined there
// and is extreme there).
struct Extremum {
  double X = 0;
  double Y = 0;
  bool Maximum = false;
};
std::vector<Extremum> FindExtrema(const SampledFunction& f, double lo, double hi, const RootSearch& search = {},
                                  bool* more = nullptr);

// A compiled formula of the plotter as the analysis samples it: evaluated in
// 80 bits, undefined where the evaluator refuses x. The formula must outlive
// the function returned, which leaves its X, Error and ErrCode as the last
// evaluation set them.
SampledFunction SampleFormula(TCalcfx& formula);

// A function object of the analysis for a compiled formula on its domain
// (infinite bounds allowed), with F and the row evaluation of the engine.
PlotObject FormulaObject(TCalcfx& formula, double domainLo = -1.0 / 0.0, double domainHi = 1.0 / 0.0);

} // namespace analysis
