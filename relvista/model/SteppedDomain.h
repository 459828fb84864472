#pragma once
// The argument values of a stepped domain: start, start + step, ... while
// below the end, then the end itself when it lies more than epsilon beyond
// the last value. On a logarithmic axis (positive start) the step grows
// tenfold each time the argument reaches ten times the current decade start.
// With the random flag, ROUND((end - start) / step) values are drawn in
// [start, end) instead.
//
// The definition dialogs, the drawing and the window file all size their
// work through this one place, so that what a dialog accepts is drawn.
#include "CurveState.h"

#include <string>
#include <vector>

namespace relvista {

class GCRepere;

struct SteppedDomain {
  double Start = 0, End = 0, Step = 0;
  bool LogAxis = false; // the argument's axis is logarithmic (ignored for a start <= 0)
  bool Random = false;
  double Epsilon = 1e-11;

  // How many values the domain gives (a close estimate for a logarithmic
  // axis), without making them: may be huge, never loops long.
  double count() const;
  // The values, at most MaxCurvePoints of them; false (out empty) when there
  // would be more. A step that is not positive or bounds that are not finite
  // give no value (the callers refuse them with their own words).
  bool values(std::vector<double>& out) const;
  // Whether the domain fits, by the same rule as values().
  bool fits() const;
};

// Steps of an integration from x0 towards both bounds with the step h:
// differential equations (kind E) take ROUND(distance / h) steps each way,
// first-order systems (kind H) TRUNC(distance / h).
double EquationSteps(double x0, double start, double end, double h);
double SystemSteps(double x0, double start, double end, double h);
// Whether that many steps, each costing `evaluations` formula evaluations, may be computed.
bool IntegrationFits(double steps, int evaluations);

// Whether the argument of a curve of that kind runs along a logarithmic axis
// of the frame (the y axis for x=f(y) and implicit curves, else the x axis).
bool ArgumentAxisIsLog(char kind, const GCRepere& frame);

// "Trop de points pour NAME : le pas STEP donnerait N points (2000000 au plus). Augmentez le pas."
std::string TooManyPointsMessage(const std::string& name, const std::string& step, double count);

} // namespace relvista
