/*
 * Turns a start, end and step into a curve's argument values, or into a count of them, and sizes
 * integrations against MaxCurvePoints and MaxCurveEvaluations. fits() reuses values() rather than
 * count(), so a domain accepted anywhere is exactly one that can be drawn.
 */
#include "SteppedDomain.h"

#include "Formula.h"
#include "GCComputedKinds.h"
#include "GCRepere.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace relvista {

namespace {
constexpr double Limit = static_cast<double>(MaxCurvePoints);
}

double SteppedDomain::count() const {
  // Unusable steps or bounds count as 0 values. Linear example: start 0, end 1, step 0.3 gives
  // ceil(3.33) + 1 = 5, namely 0, 0.3, 0.6, 0.9 and the end 1.
  if (!(Step > 0) || !std::isfinite(Start) || !std::isfinite(End) || End < Start) return 0;
  if (Random) return std::round((End - Start) / Step);
  // The values below the end, then the end itself.
  if (!LogAxis || Start <= 0) return std::ceil((End - Start) / Step) + 1;
  // Decade by decade: each holds about (decade width / its step) values.
  double t = Start, s = Step, decade = Start, n = 0;
  // Counting stops past about 2 × Limit, so a tiny step ends the loop early with a count already
  // over the limit. Example: start 1, end 100, step 1 adds 9 for 1..9, then 9 for 10..90 with step
  // 10, giving 19.
  while (t < End && n <= 2 * Limit) {
    const double top = std::min(10 * decade, End);
    const double k = std::max(1.0, std::ceil((top - t) / s));
    n += k;
    t += k * s;
    if (t >= 10 * decade) decade *= 10, s *= 10;
  }
  return n + 1;
}

bool SteppedDomain::values(std::vector<double>& out) const {
  out.clear();
  // A step or bounds that cannot be used are their callers' refusal: nothing to make.
  if (!(Step > 0) || !std::isfinite(Start) || !std::isfinite(End) || End < Start) return true;
  // Clearly past the limit: refused before anything is made.
  if (!(count() <= Limit + 2)) return false;
  if (Random) {
    const double n = count();
    if (n > Limit) return false;
    out.reserve(static_cast<std::size_t>(n));
    for (long long k = 0; k < static_cast<long long>(n); ++k) out.push_back(Start + UniformRandom() * (End - Start));
    return true;
  }
  const bool log = LogAxis && Start > 0;
  double t = Start, s = Step, decade = Start;
  for (long long k = 0;; ++k) {
    if (out.size() >= static_cast<std::size_t>(MaxCurvePoints)) {
      out.clear();
      return false;
    }
    out.push_back(t);
    double next;
    if (log) {
      next = t + s;
      if (next >= 10 * decade) {
        decade *= 10;
        s *= 10;
      }
    } else {
      // Each linear value is computed from Start rather than by repeated addition, so rounding
      // does not build up over many steps.
      next = Start + static_cast<double>(k + 1) * Step;
    }
    if (!(next < End)) break;
    t = next;
  }
  // The end is added only when farther than Epsilon from the last value; otherwise that value
  // stands for it.
  if (End - out.back() > Epsilon) {
    if (out.size() >= static_cast<std::size_t>(MaxCurvePoints)) {
      out.clear();
      return false;
    }
    out.push_back(End);
  }
  return true;
}

bool SteppedDomain::fits() const {
  std::vector<double> scratch;
  return values(scratch);
}

double EquationSteps(double x0, double start, double end, double h) {
  h = std::fabs(h);
  // Distances on the wrong side of x0 count as 0. Example: x0 0, start −1, end 2.5, h 1 gives
  // round(2.5) + 1 = 4 here, while the trunc of SystemSteps gives 2 + 1 = 3.
  return std::max(0.0, std::round((end - x0) / h)) + std::max(0.0, std::round((x0 - start) / h));
}

double SystemSteps(double x0, double start, double end, double h) {
  h = std::fabs(h);
  return std::max(0.0, std::trunc((end - x0) / h)) + std::max(0.0, std::trunc((x0 - start) / h));
}

bool IntegrationFits(double steps, int evaluations) {
  return steps < Limit && steps * evaluations < static_cast<double>(MaxCurveEvaluations);
}

bool ArgumentAxisIsLog(char kind, const GCRepere& frame) {
  return (kind == 'X' || kind == 'I' ? frame.GrV.Echelle : frame.GrH.Echelle) == ScaleLog;
}

std::string TooManyPointsMessage(const std::string& name, const std::string& step, double count) {
  return "Trop de points pour " + name + " : le pas " + step + " donnerait " + FormatReal(count) + " points (" +
         std::to_string(MaxCurvePoints) + " au plus). Augmentez le pas.";
}

} // namespace relvista
