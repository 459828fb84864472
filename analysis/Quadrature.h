#pragma once
// Definite integrals of a plotted function, for the areas under a curve and
// between two curves and for the primitive curves: adaptive Gauss-Kronrod,
// refusing (with the French reason) an interval where the function is not
// defined or not bounded rather than giving a number.
#include "Roots.h"

#include <string>

namespace analysis {

struct IntegralResult {
  bool Ok = false;
  double Value = 0;         // the integral from A to B (negative for B < A)
  double ErrorEstimate = 0; // absolute
  std::string Fault;        // French, when not Ok: "La fonction n'est pas définie en x = 2 ..."
};

// The integral of f from a to b, to `relTolerance` relative (or
// `absTolerance` absolute when the value is near 0). Refused when f is not
// defined somewhere in [a, b] (outside its domain, a pole) or does not
// settle (a pole that no sample hits, an integrand growing without bound),
// and when the evaluation budget is spent before the tolerance is reached.
IntegralResult Integrate(const SampledFunction& f, double a, double b, double relTolerance = 1e-12,
                         double absTolerance = 1e-14);

} // namespace analysis
