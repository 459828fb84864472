#pragma once
// Curves whose points come out of a numerical process: n-th derivatives of a
// formula and discrete derivatives of a mother curve (D, G), differential
// equations of order 1 to 5 (E) and first-order systems (H), functions defined
// by an integral (J), periodic functions (R), series of functions (S),
// implicit curves (I) and the six sequence types (N). Each computes into its
// points file and error file and draws point by point like every curve.
#include "CurveState.h"
#include "GCCourbe.h"

#include <array>
#include <string>
#include <vector>

namespace relvista {

class GCRepere;

// Most formula evaluations one computation may spend; definitions that would
// need more (a huge series, a fine Simpson count on a fine step) are refused
// with a message instead of freezing the window.
constexpr long long MaxCurveEvaluations = 30000000;
// Most iterations a sequence draws: one point per iteration from 0, so that
// they fit in a curve. The dialog, the drawing and the window file agree on it.
constexpr int MaxSequenceIterations = static_cast<int>(MaxCurvePoints) - 1;
// "Trop d'itérations pour NAME : 1999999 au plus."
std::string TooManyIterationsMessage(const std::string& name);
// Tolerance of the Romberg integration of kind J when its Simpson count is 0.
extern double IntegralTolerance;

// D, G: order n of the derivative (1 to 5).
class GCDG : public GCY {
public:
  using GCY::GCY;
  int Ordre = 1;

  void assign(const GCCourbe& other) override;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  void describe(std::vector<std::string>& out) const override;
  bool computesHere() const override { return Type == 'D' || Type == 'G'; }

  // The refusal last told, so that repaints do not repeat it.
  std::string RefusalTold;

private:
  bool drawDerivative(Canvas& canvas, GCRepere& frame);
  bool drawDiscrete(Canvas& canvas, GCRepere& frame);
};

// E: y[n] = F(x, y, y', ..., y[n-1]) (label 1), solved by the classical
// Runge-Kutta method from the initial conditions over the curve's domain.
class GCE : public GCDG {
public:
  using GCDG::GCDG;
  // Texts: the initial abscissa x0, then y(x0), y'(x0), ... y[n-1](x0).
  std::array<std::string, 11> Conditions{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  std::array<double, 11> ValeursConditions{};

  void assign(const GCCourbe& other) override;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  void describe(std::vector<std::string>& out) const override;
  bool computesHere() const override { return true; }
};

// H (x' = label 1, y' = label 2 from (Xo, Yo) between the domain bounds, polar
// form while Aleatoire is set), J (integral of label 1 over x from Texte1 to
// Texte2, Y holding the abscissa), R (label 1 periodised over [Texte1, Texte2]),
// S (sum of label 1 for N from Texte1 to Texte2).
class GCRS : public GCY {
public:
  using GCY::GCY;
  std::string Texte1 = "0", Texte2 = "1";
  double Valeur1 = 0, Valeur2 = 1;
  double Xo = 0, Yo = 0;  // H: starting point
  int NbSimpson = 0;      // J: double intervals of Simpson's rule, 0 for Romberg

  void assign(const GCCourbe& other) override;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  void describe(std::vector<std::string>& out) const override;
  bool computesHere() const override { return true; }
  std::string RefusalTold;

private:
  bool drawSystem(Canvas& canvas, GCRepere& frame);
  bool drawFunction(Canvas& canvas, GCRepere& frame);
};

// I: F(x, y) = 0. Sub-type 0: label 1 is F, solved for x on each y of the
// domain. Sub-type 1: the line A x + B y + C = 0 (coefficients 0 to 2).
// Sub-type 2: the conic A x² + B xy + C y² + D x + E y + F = 0.
class GCI : public GCY {
public:
  using GCY::GCY;
  std::array<std::string, 6> Coefficients{"0", "0", "0", "0", "0", "0"};
  std::vector<std::string> Analyse; // the conic's description, after drawing

  void assign(const GCCourbe& other) override;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  void describe(std::vector<std::string>& out) const override;
  bool computesHere() const override { return true; }
  // The line and the conic have no label: lists and hints show their equation.
  std::string description1() const override;
  std::string RefusalTold;

private:
  bool drawGeneral(Canvas& canvas, GCRepere& frame);
  bool drawConic(Canvas& canvas, GCRepere& frame);
};

// N: sequences. Sub-type 1: label 2 is f(n), the terms (n, f(n)) from n = INT(Xo).
// 2: label 2 is f(n, x), x the previous term, from n = INT(Xo) and u = Yo; the
// rank N seen by the formula is that of the previous term. 3: label 1 is f(x),
// the staircase points (u_k, u_k+1) from u_0 = Xo. 4 to 6: the map
// x' = label 1, y' = label 2 (Y in state entry 0) from (Xo, Yo); points (Xn, Yn),
// (n, Xn) or (n, Yn). Term k runs from 0 (the initial one) to NbIterations;
// those from PremiereIteration on are drawn.
class GCN : public GCRelNum {
public:
  using GCRelNum::GCRelNum;
  std::string XoTexte = "0", YoTexte = "0";
  double Xo = 0, Yo = 0;
  int PremiereIteration = 0;
  int NbIterations = 10;

  void assign(const GCCourbe& other) override;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  void describe(std::vector<std::string>& out) const override;
  bool computesHere() const override { return SousType >= 1 && SousType <= 6; }

  std::string RefusalTold;
};

// Bézier and B-spline curves on control points (x, y), parameter step p.
// De Casteljau at t = 0, p, 2p, ... below 1, then 1.
std::vector<PointRecord> BezierPoints(const std::vector<double>& xs, const std::vector<double>& ys, double p);
// Cubic clamped uniform B-spline by de Boor at u = 0, p, ... below m - 3, then
// m - 3. Fewer than four control points give the Bézier curve of those points.
std::vector<PointRecord> BSplinePoints(const std::vector<double>& xs, const std::vector<double>& ys, double p);
// Most control points of a Bézier or B-spline curve.
constexpr std::size_t MaxControlPoints = 100000;

} // namespace relvista
