/*
 * Builds the curves that the analysis commands add, without computing them: regression fits,
 * Fourier spectrum parts, special points and density histograms. Each is an operation curve tied
 * to its mother, and some take parts of the mother's look. Dialog text becomes numbers only
 * through evaluates, which clears the shared evaluation failure flag before and after, so bounds,
 * steps and captions come from finite values only. The builders return owned curves, and none of
 * them adds its curve to a window.
 */
#include "AnalysisSetup.h"

#include "Formula.h"
#include "NumberFormat.h"
#include "OperationSetup.h"
#include "Regression.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace relvista {

namespace {

// The flag is cleared first so that a failure left by an earlier evaluation is not blamed on this
// text, and again afterwards so that it does not reach the next one. Infinities and NaN also count
// as failures.
bool evaluates(const std::string& text, double& value) {
  EvalFailed = false;
  value = EvaluateConstantText(text);
  const bool ok = !EvalFailed && std::isfinite(value);
  EvalFailed = false;
  return ok;
}

// Fixed notation right-aligned in the display width, as the spectrum files and
// the sampling captions write numbers.
std::string fixedText(double v) {
  char buf[128];
  const int width = std::clamp(DisplayWidth, 0, 60);
  const int decimals = std::clamp(DisplayDecimals, 0, 30);
  // A fixed print of a value past 1e30 would be too long, so such values and non-finite ones fall
  // back to FormatReal. Below that, at most 31 integer digits, 30 decimals, a sign and a point fit
  // the buffer.
  if (!std::isfinite(v) || std::fabs(v) > 1e30) return FormatReal(v);
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

} // namespace

std::string RegressionExtraParameter(int model, const RegressionSettings& s) {
  // Polynomial fits pass "0" to drop the constant term and "1" to keep it. The other families pass
  // their dialog text unchanged, and any other model passes "1".
  if (model >= ModelPolynomial1 && model <= ModelPolynomial5) return s.noConstant ? "0" : "1";
  if (model >= ModelTrigonometric1 && model <= ModelTrigonometric5) return s.pulsation;
  if (model >= ModelSaturatedExponential && model <= ModelGompertz) return s.bound;
  if (model == ModelHomographic) return s.pole;
  return "1";
}

bool RegressionDomain(const std::vector<PointRecord>& records, std::string& start, std::string& end,
                      std::string& step) {
  if (records.empty()) return false;
  double lo = records.front().x, hi = lo;
  for (const PointRecord& r : records)
    lo = std::min(lo, r.x), hi = std::max(hi, r.x);
  start = FormatReal(lo);
  end = FormatReal(hi);
  // The step spreads the points evenly over the range, whatever their order: x values 10, 0 and 2
  // give start 0, end 10 and step (10 - 0) / 2 = 5.
  step = FormatReal(records.size() > 1 ? (hi - lo) / static_cast<double>(records.size() - 1) : 0.0);
  return true;
}

std::unique_ptr<GCCourbe> MakeRegressionCurve(GCCourbe& mother,
                                              const std::vector<PointRecord>& records, int model,
                                              const RegressionSettings& settings, int number,
                                              int window) {
  if (model == ModelCircle) {
    std::vector<double> xs, ys;
    // Failed points carry no usable coordinates, so only the others feed the circle fit.
    for (const PointRecord& r : records)
      if (r.pen != PenFailed) xs.push_back(r.x), ys.push_back(r.y);
    const CircleFit fit = FitCircle(xs.data(), ys.data(), xs.size());
    // With too few points the regression curve below tells so when drawn.
    if (xs.size() >= 3 && std::isfinite(fit.r)) {
      // The circle is drawn as a parametric curve over one turn, -pi to pi in 180 steps of pi/90,
      // with the mother's parameters, colour and thickness.
      auto c = std::make_unique<GCY>('T', number, window);
      c->Debut = "-pi";
      c->Fin = "pi";
      c->Pas = "pi/90";
      c->Params = mother.Params;
      c->Couleur = mother.Couleur;
      c->Epaisseur = mother.Epaisseur;
      c->setLabels(fit.xFormula, fit.yFormula);
      return c;
    }
  }
  // Every other model, and a circle that could not be fitted, becomes operation 10 with the model
  // number, its extra parameter and four zero parameters.
  UnaryOperationRequest rq;
  rq.code = 10;
  rq.params = {
      std::to_string(model), RegressionExtraParameter(model, settings), "0", "0", "0", "0"};
  auto c = MakeUnaryOperation(mother, rq, number, window);
  c->Type = 'U'; // the regression command makes its curves of kind U
  std::string a, b, h;
  // With no records, the domain set by MakeUnaryOperation is kept.
  if (RegressionDomain(records, a, b, h)) {
    c->Debut = a;
    c->Fin = b;
    c->Pas = h;
  }
  // A fitted curve is a line, not a set of measured points: no markers.
  c->Point.Visible = 0;
  c->ValeursImposees = 0;
  c->FichierValeurs.clear();
  c->setName(GCCourbe::FreeName(number));
  // An empty model name falls back to a generic label, and the power model gets a label of its
  // own.
  c->Libelle1 =
      RegressionModelName(model).empty() ? "R\xC3\xA9gression" : RegressionModelName(model);
  if (model == ModelPower) c->Libelle1 = "R\xC3\xA9gression puissance";
  c->Libelle2 = "de " + mother.Nom;
  return c;
}

std::string SpecialPointsName(int type) {
  switch (type) {
  case 2:
    return "Points d'ordonn\xC3\xA9"
           "e maximale sur ";
  case 3:
    return "Point d'ordonn\xC3\xA9"
           "e de rang N sur ";
  case 4:
    return "Point moyen de ";
  // Type 1 and any unknown type are both named as minimum points.
  default:
    return "Points d'ordonn\xC3\xA9"
           "e minimale sur ";
  }
}

std::unique_ptr<GCOperUnaire> MakeSpecialPointsCurve(GCCourbe& mother, int type,
                                                     const std::string& n, int number, int window) {
  UnaryOperationRequest rq;
  rq.code = 42;
  // Only the N-th point type passes N as text and states it in the comment; every other type
  // passes "1".
  rq.params = {type == 3 ? n : "1", "0", "0", "0", "0", "0"};
  rq.prefix = SpecialPointsName(type);
  rq.comment = type == 3 ? "N = " + n : "";
  auto c = MakeUnaryOperation(mother, rq, number, window);
  c->Type = 'U';
  c->SousType = static_cast<std::uint8_t>(type);
  c->Baton = mother.Baton;
  // The points are shown as filled circle markers in the mother's colour and are not joined by
  // lines.
  c->Connecte = 0;
  c->Point.Visible = 1;
  c->Point.Forme = MarkerCircle;
  c->Point.Epaisseur = 4;
  c->Point.Angle = 0;
  c->Point.Rempli = 1;
  c->Point.Couleur = mother.Couleur;
  return c;
}

const SpectrumPartLook& SpectrumPartLookOf(int part) {
  static const SpectrumPartLook looks[] = {
      {1, "Amplitude (module)", 0xFF00FF, "-0.1", "0.5", "0.1"},
      {2, "Phase (argument)", 0x008080, "-pi/2", "pi/2", "pi/2"},
      {3,
       "Partie r\xC3\xA9"
       "elle",
       0x0000FF, "-0.5", "0.5", "0.1"},
      {4, "Partie imaginaire", 0xFF0000, "-0.5", "0.5", "0.1"},
  };
  // Parts outside 1 to 4 are clamped, so 0 gives the modulus look and 7 the imaginary one.
  return looks[std::clamp(part, 1, 4) - 1];
}

std::unique_ptr<GCOperUnaire> MakeSpectrumCurve(GCCourbe& mother, const FourierChoice& choice,
                                                int part, int number, int window) {
  auto c = std::make_unique<GCOperUnaire>('Q', number, window);
  c->setOperation(34);
  // The operation 34 parameters, in order: the two bound texts, the sample count, the zero-filling
  // flag, the window choice and the displayed part.
  c->P = {choice.start,
          choice.end,
          std::to_string(choice.count),
          choice.zeroFilling ? "1" : "0",
          std::to_string(choice.window),
          std::to_string(part)};
  c->attach(mother);
  c->Params = mother.Params;
  const SpectrumPartLook& look = SpectrumPartLookOf(part);
  c->setName("TFD de " + mother.Nom);
  c->Libelle1 = look.description;
  c->Libelle2 = "TFD de " + mother.Nom;
  c->Couleur = look.colour;
  c->Baton = 1;
  double step = 0, first = 0;
  // The frequency axis is symmetric, from first to -first. When the bounds do not evaluate, the
  // constructor's domain stays.
  if (SpectrumFrequencies(choice, step, first)) {
    c->Debut = FormatReal(first);
    c->Fin = FormatReal(-first);
    c->Pas = FormatReal(step);
  }
  return c;
}

bool SpectrumFrequencies(const FourierChoice& choice, double& step, double& first) {
  double a, b;
  if (!evaluates(choice.start, a) || !evaluates(choice.end, b) || a == b) return false;
  const double t = b - a;
  step = 1.0 / t;
  // With the defaults -5, 5 and 256, t = 10, the step is 0.1 and first is -12.8, so the spectrum
  // spans -12.8 to 12.8; zero filling halves the step to 0.05. Reversed bounds are not refused
  // here and give a negative t; CheckFourierChoice refuses them.
  first = -choice.count / (2.0 * t);
  if (choice.zeroFilling) step /= 2;
  return true;
}

bool SamplingCaptions(const std::string& start, const std::string& end, const std::string& count,
                      std::string& fe, std::string& df) {
  double a, b, n;
  // An empty count is refused before anything is evaluated, and equal bounds are refused so that
  // nothing divides by zero.
  if (count.empty() || !evaluates(start, a) || !evaluates(end, b) || a == b) return false;
  if (!evaluates(count, n)) return false;
  // Fe is the number of samples per unit of the span: 256 samples over -5 to 5 give 25.6. df is
  // the inverse of the span, here 0.1.
  fe = "Fe = " + fixedText(n / (b - a)) + " Hz";
  df = "df =" + fixedText(1.0 / (b - a)) + " Hz";
  return true;
}

std::string CheckFourierChoice(const std::string& start, const std::string& end, bool anyPart) {
  double a, b;
  if (!evaluates(start, a))
    return "Valeur Xd\xC3\xA9"
           "but=" +
           start + " incorrecte.";
  if (!evaluates(end, b)) return "Valeur Xfin=" + end + " incorrecte.";
  // Equal bounds pass this check; SpectrumFrequencies and SamplingCaptions refuse them instead.
  if (a > b)
    return "D\xC3\xA9"
           "but > Fin";
  if (!anyPart) return "Choisir au moins une courbe \xC3\xA0 visualiser !";
  return "";
}

std::unique_ptr<GCOperUnaire> MakeHistogramCurve(GCCourbe& mother, const HistogramSettings& s,
                                                 int number, int window) {
  auto c = std::make_unique<GCOperUnaire>('U', number, window);
  c->setOperation(41);
  // The settings text goes unchanged into the six operation 41 parameters, and the cumulative and
  // variable switches go to SousType and Aleatoire.
  c->P = {s.start, s.end, s.width, s.countMode, s.coordinate, s.limitsFile};
  c->SousType = s.cumulative;
  c->Aleatoire = s.variable;
  c->attach(mother);
  c->Params = mother.Params;
  // The name uses the mother's number, while the label follows the count mode and the coordinate.
  // Any value other than "1" reads as counts and as abscissae.
  c->setName("Histogramme des densit\xC3\xA9s de " + std::to_string(mother.Numero));
  c->Libelle1 = std::string(s.countMode == "1" ? "Fr\xC3\xA9quences" : "Effectifs") + " des " +
                (s.coordinate == "1" ? "ordonn\xC3\xA9"
                                       "es"
                                     : "abscisses");
  c->Libelle2.clear();
  c->Couleur = mother.Couleur;
  c->Epaisseur = mother.Epaisseur;
  c->Debut = "0";
  c->Fin = "0";
  c->Pas = "1";
  return c;
}

double HistogramStep(const HistogramSettings& s) {
  double w = 0, a = 0, b = 0;
  // A width that fails to evaluate or is not positive falls back to a tenth of the range, so width
  // "0" with bounds 0 and 10 gives 1. fabs lets reversed bounds work, and equal or bad bounds give
  // 1.
  if (evaluates(s.width, w) && w > 0) return w;
  if (evaluates(s.start, a) && evaluates(s.end, b) && b != a) return std::fabs(b - a) / 10;
  return 1;
}

} // namespace relvista
