// Numerical calculus of the curve tool: derivatives, curvature, pedal points,
// roots, integrals and the analysis of conics. Routines work on compiled formulas
// or on plain callbacks and arrays, which the curve model feeds from its curves and
// points files. Failures raise EvalFailed, with a message in EvalMessage where the
// routine has one.
#pragma once

#include "Formula.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace relvista {

// A real function of one argument; it reports failures through EvalFailed, which
// it clears on success, as EvaluateFormula does.
using RealFunction = std::function<double(double)>;

// Root-search settings shared by every window.
struct RootSearchSettings {
  int SubIntervals = 50;
  double PrecisionX = 0.01;
  double PrecisionY = 1.0;
  double Start = -5.0;
  double End = 5.0;
};
extern RootSearchSettings RootSearch;

// Derivative of order 1 to 5 by the central difference tables, with step h > 0.
double DerivativeOfFormula(const FormulaNode& formula, int order, double h, double x);
double DerivativeOfFunction(const RealFunction& f, int order, double h, double x);

// First or second derivative at point i of tabulated data (x increasing or not),
// from point i and its neighbours; abscissae closer than 0.001 fail.
double DerivativeOfData(const double* xs, const double* ys, std::size_t n, std::size_t i,
                        int order);

// Curvature of a curve of kind 'Y' (y = f(x)), 'X' (x = f(y)), 'T' (x = f(t),
// y = g(t)) or 'P' (rho = f(t), theta = g(t); theta = t without a second formula).
// Radius signed; angle of the tangent in radians.
bool CurvatureAt(char kind, const FormulaNode& first, const FormulaNode* second, double step,
                 double t, double& radius, double& angle);
bool CurvatureCentreAt(char kind, const FormulaNode& first, const FormulaNode* second, double step,
                       double t, double& radius, double& angle, double& centreX, double& centreY);

// Centre of curvature at point i of tabulated data y(x).
bool EvoluteOfData(const double* xs, const double* ys, std::size_t n, std::size_t i, double& radius,
                   double& centreX, double& centreY);

// Foot of the perpendicular from the pole to the tangent at parameter t.
bool PedalPointOfFormula(char kind, const FormulaNode& first, const FormulaNode* second,
                         double step, double t, double poleX, double poleY, double& footX,
                         double& footY);
bool PedalPointOfData(const double* xs, const double* ys, std::size_t n, std::size_t i,
                      double poleX, double poleY, double& footX, double& footY);

// Roots on [start, end] cut into `subIntervals` pieces. Failed evaluations skip
// their sub-intervals and leave EvalFailed set at the end; the roots found stay.
std::vector<double> FindRootValues(const RealFunction& f, int subIntervals, double start,
                                   double end, double precisionX, double precisionY);
std::vector<double> FindRootValues(const FormulaNode& formula, int subIntervals, double start,
                                   double end, double precisionX, double precisionY);
std::vector<std::string> FindRoots(const FormulaNode& formula, int subIntervals, double start,
                                   double end, double precisionX, double precisionY);

// Romberg integration; `error` receives the estimate. EvalFailed when the
// tolerance is not reached after 12 levels (the last value is still returned).
double RombergIntegral(const RealFunction& f, double tolerance, double start, double end,
                       double& error);
double RombergIntegral(const FormulaNode& formula, double tolerance, double start, double end,
                       double& error);
// Simpson's rule with n double intervals.
double SimpsonIntegral(const RealFunction& f, int n, double start, double end);
double SimpsonIntegral(const FormulaNode& formula, int n, double start, double end);
// Simpson's rule on tabulated points with unequal spacing.
double SimpsonOfData(const double* xs, const double* ys, std::size_t n);

// Analysis of A x^2 + B xy + C y^2 + D x + E y + F = 0.
enum class ConicKind {
  Ellipse,
  Circle,
  Hyperbola,
  EquilateralHyperbola,
  Parabola,
  Line,
  TwoLines,
  Point,
  NotConic,
};

struct ConicAnalysis {
  ConicKind kind = ConicKind::NotConic;
  std::vector<std::string> description; // first line: "C'est une ellipse", ...
  // Centre (ellipse, circle, hyperbola), vertex (parabola), point (line, point).
  double centreX = 0, centreY = 0;
  // u: major, focal or parabola axis (towards the opening); v: the other axis, or
  // the direction of a line.
  double ux = 1, uy = 0, vx = 0, vy = 1;
  double a = 0, b = 0; // half-lengths; a is the radius of a circle
  double p = 0;        // parameter of a parabola
  double eccentricity = 0;
  double focus1X = 0, focus1Y = 0, focus2X = 0, focus2Y = 0;

  bool drawable() const;
  // Message shown instead of a drawing (empty when the conic is drawn).
  std::string drawMessage() const;
  // Point of the parametrisation: ellipse and circle t in [-pi, pi]; hyperbola
  // one branch for t > 0, the other for t < 0; parabola and line any t.
  void pointAt(double t, double& x, double& y) const;
};

ConicAnalysis AnalyseConic(double A, double B, double C, double D, double E, double F);

} // namespace relvista
