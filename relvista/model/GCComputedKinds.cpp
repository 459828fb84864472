/*
 * Draws the curve kinds whose points are computed here rather than read: derivatives of a formula
 * (D) or of a mother curve's points (G), differential equations of order 1 to 9 (E), planar
 * systems (H), integrals (J), periodic extensions (R), series (S), implicit curves and conics (I)
 * and sequences (N). Each draw method keeps one order: parameters evaluated and labels compiled,
 * definition texts turned into constants, the amount of work checked against the limits,
 * RefusalTold cleared, then a ComputedPointSink opened, fed with add, fail and lift, and finished.
 * Every refusal goes through refuse(), which clears Points and shows its message only when it is
 * new for that definition. Evaluation shares global state (EvalFailed, EvalMessage, StateValues,
 * YIsArgument), so each method clears EvalFailed before returning.
 */
#include "GCComputedKinds.h"

#include "ComputedPointSink.h"
#include "CurveState.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "NumericalCalculus.h"
#include "SteppedDomain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace relvista {

// Tolerance handed to RombergIntegral by J curves whose NbSimpson is 0.
double IntegralTolerance = 1e-8;

namespace {

const char* const kFaultText = ComputedFaultText;
const char* const kTooMuchWork = "Calcul trop long : ";

// The test on c is needed because strchr also finds the terminating null, so a zero kind letter
// would otherwise match every set.
bool oneOf(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

// Evaluates a definition text; false (and the value untouched) when it fails.
bool constant(const std::string& text, double& v) {
  // EvalFailed is cleared before and after, so neither an earlier failure nor this one leaks into
  // the next evaluation; an infinite or NaN result counts as a failure too.
  EvalFailed = false;
  const double r = EvaluateConstantText(text);
  const bool ok = !EvalFailed && std::isfinite(r);
  EvalFailed = false;
  if (ok) v = r;
  return ok;
}

// One evaluation with the fault text ready for the failures that carry no message of their own.
double evaluate(const FormulaNode& f, double x) {
  // On failure EvalMessage keeps whatever the evaluator wrote, or kFaultText when it wrote
  // nothing; on success the caller's previous message comes back, so a caller can rely on
  // EvalMessage only after a failure.
  EvalFailed = false;
  const std::string before = EvalMessage;
  EvalMessage = kFaultText;
  const double v = EvaluateFormula(f, x);
  if (!EvalFailed && !std::isfinite(v)) EvalFailed = true;
  if (!EvalFailed) EvalMessage = before;
  return v;
}

std::string tooMuchWork(const GCCourbe& c) {
  return std::string(kTooMuchWork) + c.Nom + " demanderait plus de " + std::to_string(MaxCurveEvaluations) +
         " \xC3\xA9valuations. Augmentez le pas ou r\xC3\xA9" "duisez les bornes.";
}

// Central difference tables of the derivatives of orders 1 to 5.
struct DiffRow {
  int m;
  double c[5];
  double q;
};
// Order 1 reads (45(y1 - y-1) - 9(y2 - y-2) + (y3 - y-3)) / (60h); order 2 gives 270, -27, 2 over
// 180, and the centre weight -2(270 - 27 + 2) = -490 comes from the even-order difference in
// drawDiscrete.
const DiffRow kDiff[5] = {{3, {45, -9, 1}, 60},
                          {3, {270, -27, 2}, 180},
                          {4, {-488, 338, -72, 7}, 240},
                          {4, {-1952, 676, -96, 7}, 240},
                          {5, {1938, -1872, 783, -152, 13}, 288}};

} // namespace

namespace {

// Tells a refusal once per definition (repaints do not repeat it); false.
bool refuse(GCCourbe& c, std::string& told, const std::string& message) {
  // The key joins the message with both labels: repainting the same definition with the same
  // problem stays quiet, while another message or an edited label shows again. Returning false
  // lets callers write return refuse(...).
  const std::string key = message + "\n" + c.Libelle1 + "\n" + c.Libelle2;
  if (key != told) ModelMessage(message);
  told = key;
  c.Points.clear();
  return false;
}

// Parameters evaluated, label 1 (and label 2 when `two`) compiled with Y read as the kind says.
bool prepare(GCRelNum& c, bool two, std::string& told) {
  // With `two`, label 2 is compiled with YIsArgument set to the opposite of what the kind says
  // about reading Y from the state, and the flag is put back afterwards. The refusal names label 2
  // only when label 1 compiled, that is the label that failed.
  c.evaluateParams();
  bool ok = c.compile();
  if (ok && two) {
    const bool saved = YIsArgument;
    YIsArgument = !KindReadsStateY(c.Type);
    DisposeFormula(c.Formule2);
    c.Compiled2 = CompileFormula(c.Libelle2, c.Formule2);
    YIsArgument = saved;
    ok = c.Compiled2;
  }
  if (!ok) return refuse(c, told, "Pb de libell\xC3\xA9 !\r" + (c.Compiled1 ? c.Libelle2 : c.Libelle1));
  return true;
}

// The stepped domain of a GCY curve, its refusals told once.
bool domain(GCY& c, const GCRepere& frame, std::vector<double>& args, std::string& told) {
  // The message hook is swapped out so that anything argumentValues reports is captured; the hook
  // is restored before refuse(), so the message is shown once per definition instead of at every
  // repaint.
  auto savedHook = ShowModelMessage;
  std::string message;
  ShowModelMessage = [&](const std::string& m) { message = m; };
  const bool ok = c.argumentValues(frame, args);
  ShowModelMessage = savedHook;
  if (!message.empty()) refuse(c, told, message);
  return ok;
}

// The curve with that stamp, among every curve alive.
GCCourbe* curveByStamp(const std::string& stamp) {
  // An empty stamp matches nothing; otherwise the first curve with that stamp in
  // CurveState.AllCurves wins.
  if (stamp.empty()) return nullptr;
  for (GCCourbe* c : CurveState.AllCurves)
    if (c->Tampon == stamp) return c;
  return nullptr;
}

} // namespace

std::string TooManyIterationsMessage(const std::string& name) {
  return "Trop d'it\xC3\xA9rations pour " + name + " : " + std::to_string(MaxSequenceIterations) + " au plus.";
}

// ---- D, G ----

void GCDG::assign(const GCCourbe& other) {
  // Ordre is copied only from another GCDG; the base fields are copied in every case.
  if (const auto* o = dynamic_cast<const GCDG*>(&other)) Ordre = o->Ordre;
  GCY::assign(other);
}

bool GCDG::draw(Canvas& canvas, GCRepere& frame) {
  if (Type == 'D') return drawDerivative(canvas, frame);
  if (Type == 'G') return drawDiscrete(canvas, frame);
  return GCY::draw(canvas, frame);
}

void GCDG::describe(std::vector<std::string>& out) const {
  GCY::describe(out);
  out.push_back("Ordre n= " + std::to_string(Ordre));
}

// Only label 1 is compiled. A step that does not evaluate, or is not positive, falls back to
// 0.125, and the derivative is taken with a tenth of it: Pas "0.5" gives h = 0.05.
bool GCDG::drawDerivative(Canvas& canvas, GCRepere& frame) {
  if (!prepare(*this, false, RefusalTold)) return false;
  if (Ordre < 1 || Ordre > 5) return refuse(*this, RefusalTold, "L'ordre de d\xC3\xA9rivation doit \xC3\xAAtre compris entre 1 et 5");
  std::vector<double> args;
  if (!domain(*this, frame, args, RefusalTold)) return false;
  double step = 0.125;
  if (!constant(Pas, step) || !(step > 0)) step = 0.125; // imposed values leave the step to its default
  const double h = step / 10;
  // Cleared only once every check has passed, so a later refusal of the same kind is told again.
  RefusalTold.clear();
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  for (double x : args) {
    // Reset per point, so one failing abscissa does not mark the following ones as failed.
    EvalFailed = false;
    EvalMessage = kFaultText;
    const double d = DerivativeOfFormula(Formule1, Ordre, h, x);
    if (EvalFailed || !std::isfinite(d)) sink.fail(x, EvalMessage);
    else sink.add(x, x, d);
  }
  EvalFailed = false;
  sink.finish();
  return true;
}

// The G kind differentiates the points of a mother curve, so no formula is compiled; only the
// parameters are evaluated.
bool GCDG::drawDiscrete(Canvas& canvas, GCRepere& frame) {
  evaluateParams();
  if (Ordre < 1 || Ordre > 5) return refuse(*this, RefusalTold, "L'ordre de d\xC3\xA9rivation doit \xC3\xAAtre compris entre 1 et 5");
  GCCourbe* mother = curveByStamp(Mere1);
  std::vector<PointRecord> source;
  if (mother) {
    // A mother that has no points in memory and whose point file cannot be read is drawn first to
    // fill its Points.
    if (mother->Points.empty() && !ReadPointsFile(mother->FichierPoints, mother->Points)) {
      // Computed once, out of sight and out of reach of the mouse. A chain of
      // mothers that loops back (a damaged file) stops instead of recursing forever.
      static int depth = 0;
      // The static depth counts nested mother drawings across recursive calls; 32 levels at most.
      if (depth >= 32) return refuse(*this, RefusalTold, "Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
      const auto visible = mother->Visible;
      const auto silent = mother->Silent;
      // Hidden and silent for the duration of the drawing; both flags are restored afterwards,
      // whatever draw returned.
      mother->Visible = 0;
      mother->Silent = 1;
      ++depth;
      mother->draw(canvas, frame);
      --depth;
      mother->Visible = visible;
      mother->Silent = silent;
    }
    source = mother->Points;
  } else {
    // A mother known only through the list of point files.
    bool found = false;
    // Each line is "stamp;path"; the first line whose stamp equals Mere1 is read, and a read
    // failure ends the search as not found.
    for (const std::string& line : CurveState.PointFiles) {
      const auto semi = line.find(';');
      if (semi != std::string::npos && !Mere1.empty() && line.compare(0, semi, Mere1) == 0) {
        found = ReadPointsFile(line.substr(semi + 1), source);
        break;
      }
    }
    if (!found) return refuse(*this, RefusalTold, "Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
  }
  std::vector<PointRecord> pts;
  // Failed points of the mother carry no usable value and are left out before the stencil is
  // applied.
  for (const PointRecord& r : source)
    if (r.pen != PenFailed) pts.push_back(r);
  const DiffRow& row = kDiff[Ordre - 1];
  const std::size_t m = static_cast<std::size_t>(row.m);
  // The stencil needs m points on each side: order 1 (m = 3) needs at least 7 values, and the
  // first and last m values never get a derivative.
  if (pts.size() < 2 * m + 1) return refuse(*this, RefusalTold, "Trop peu de valeurs dans le fichier m\xC3\xA8re");
  RefusalTold.clear();
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  const bool odd = Ordre % 2 == 1;
  // For each centre i, all 2m consecutive spacings between i - m and i + m are checked; one below
  // 0.001 makes that point a failure rather than a huge quotient.
  for (std::size_t i = m; i + m < pts.size(); ++i) {
    bool close = false;
    for (std::size_t a = i - m; a < i + m; ++a)
      if (std::fabs(pts[a + 1].x - pts[a].x) < 0.001) close = true;
    if (close) {
      sink.fail(pts[i].t, "D\xC3\xA9riv\xC3\xA9" "e incalculable : abscisses voisines distantes de moins de 0.001");
      continue;
    }
    // Each pair of neighbours at rank j brings its own spacing.
    double d = 0;
    for (std::size_t j = 1; j <= m; ++j) {
      // Each pair gets its own spacing, half the distance between its two abscissae divided by j,
      // which equals the common step when the mother's abscissae are evenly spaced.
      const double hj = (pts[i + j].x - pts[i - j].x) / (2.0 * static_cast<double>(j));
      // Odd orders use the antisymmetric difference y(i+j) - y(i-j), even orders the symmetric
      // y(i+j) + y(i-j) - 2y(i).
      const double dj = odd ? pts[i + j].y - pts[i - j].y : pts[i + j].y + pts[i - j].y - 2 * pts[i].y;
      d += row.c[j - 1] * dj / std::pow(hj, Ordre);
    }
    // The point keeps the mother's parameter t and abscissa; only the ordinate is the derivative.
    sink.add(pts[i].t, pts[i].x, d / row.q);
  }
  sink.finish();
  return true;
}

// ---- E ----

void GCE::assign(const GCCourbe& other) {
  if (const auto* o = dynamic_cast<const GCE*>(&other)) {
    Conditions = o->Conditions;
    ValeursConditions = o->ValeursConditions;
  }
  GCDG::assign(other);
}

void GCE::describe(std::vector<std::string>& out) const {
  GCDG::describe(out);
  out.push_back("*** Conditions initiales ***");
  out.push_back("Xo= " + Conditions[0]);
  // One line per initial value after Xo, as many as the order, at most nine.
  static const char* const names[] = {"Yo", "Y'o", "Y''o", "Y(3)o", "Y(4)o", "Y(5)o", "Y(6)o", "Y(7)o", "Y(8)o"};
  for (int k = 0; k < Ordre && k < 9; ++k) out.push_back(std::string(names[k]) + "= " + Conditions[static_cast<std::size_t>(k) + 1]);
}

// Conditions[0] is x0 and Conditions[1..n] are y, y', ... y(n-1) at x0; all must evaluate before
// anything is drawn.
bool GCE::draw(Canvas& canvas, GCRepere& frame) {
  if (!prepare(*this, false, RefusalTold)) return false;
  if (Ordre < 1 || Ordre > 9) return refuse(*this, RefusalTold, "L'ordre de l'\xC3\xA9quation doit \xC3\xAAtre compris entre 1 et 9");
  const int n = Ordre;
  for (int k = 0; k <= n; ++k)
    if (!constant(Conditions[static_cast<std::size_t>(k)], ValeursConditions[static_cast<std::size_t>(k)]))
      return refuse(*this, RefusalTold, "Condition initiale incorrecte : " + Conditions[static_cast<std::size_t>(k)]);
  double start = 0, end = 0, h = 0;
  if (!constant(Debut, start)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans D\xC3\xA9" "but du domaine");
  if (!constant(Fin, end)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Fin du domaine");
  if (!constant(Pas, h)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans le pas du trac\xC3\xA9");
  if (start > end) return refuse(*this, RefusalTold, "d\xC3\xA9" "but > fin !");
  if (h == 0) return refuse(*this, RefusalTold, "Le pas de calcul doit \xC3\xAAtre non nul");
  // The sign of the step is dropped once zero is excluded; the direction comes from going both
  // ways from x0.
  h = std::fabs(h);
  const double x0 = ValeursConditions[0];
  // Steps are rounded to the nearest whole number and clamped at 0: start -1, end 2.3, x0 0, h 0.5
  // gives 5 forward and 2 backward steps.
  const double forward = std::max(0.0, std::round((end - x0) / h));
  const double backward = std::max(0.0, std::round((x0 - start) / h));
  // Checked before any integration; the message counts every point, x0 included.
  if (!IntegrationFits(EquationSteps(x0, start, end, h), 4))
    return refuse(*this, RefusalTold, TooManyPointsMessage(Nom, Pas, forward + backward + 1));
  RefusalTold.clear();

  using State = std::array<double, 10>;
  // Ten entries cover order 9; only the first n are used.
  State y0{};
  for (int k = 0; k < n; ++k) y0[static_cast<std::size_t>(k)] = ValeursConditions[static_cast<std::size_t>(k) + 1];
  // The derivative of (y, y', ..., y[n-1]); false when F fails.
  auto slope = [&](double x, const State& y, State& dy) {
    for (int k = 0; k + 1 < n; ++k) dy[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k) + 1];
    for (int k = 0; k < n; ++k) StateValues[static_cast<std::size_t>(k)] = y[static_cast<std::size_t>(k)];
    dy[static_cast<std::size_t>(n - 1)] = evaluate(Formule1, x);
    return !EvalFailed;
  };
  // Classical fourth-order Runge–Kutta with four slope evaluations; a non-finite component after
  // the step counts as a failure with the generic message.
  auto rk4 = [&](double x, State& y, double step) {
    State k1{}, k2{}, k3{}, k4{}, t{};
    if (!slope(x, y, k1)) return false;
    for (int k = 0; k < n; ++k) t[k] = y[k] + step / 2 * k1[k];
    if (!slope(x + step / 2, t, k2)) return false;
    for (int k = 0; k < n; ++k) t[k] = y[k] + step / 2 * k2[k];
    if (!slope(x + step / 2, t, k3)) return false;
    for (int k = 0; k < n; ++k) t[k] = y[k] + step * k3[k];
    if (!slope(x + step, t, k4)) return false;
    for (int k = 0; k < n; ++k) {
      y[k] += step / 6 * (k1[k] + 2 * k2[k] + 2 * k3[k] + k4[k]);
      if (!std::isfinite(y[k])) {
        EvalMessage = kFaultText;
        return false;
      }
    }
    return true;
  };
  // Points are kept only within the domain widened by a millionth of the step. In the example
  // above the fifth forward step lands on 2.5 beyond the end 2.3, so it is computed but not added.
  const double slack = h * 1e-6;
  auto inDomain = [&](double x) { return x >= start - slack && x <= end + slack; };

  // The backward part is drawn in increasing abscissae, so it is computed first.
  struct Sample {
    double x, y;
    bool failed;
    std::string message;
  };
  // The backward part is integrated from x0 with step -h and kept, then replayed in reverse so the
  // sink receives increasing abscissae. A failure is stored as the last sample and stops the
  // backward part.
  std::vector<Sample> back;
  {
    State y = y0;
    const long long steps = static_cast<long long>(backward);
    for (long long k = 1; k <= steps; ++k) {
      const double x = x0 - static_cast<double>(k - 1) * h;
      const double xn = x0 - static_cast<double>(k) * h;
      if (!rk4(x, y, -h)) {
        back.push_back({xn, 0, true, EvalMessage});
        break;
      }
      if (inDomain(xn)) back.push_back({xn, y[0], false, {}});
    }
  }
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  for (auto it = back.rbegin(); it != back.rend(); ++it) {
    if (it->failed) sink.fail(it->x, it->message);
    else sink.add(it->x, it->x, it->y);
  }
  // x0 outside the domain only lifts the pen, so the two parts are not joined across it.
  if (inDomain(x0)) sink.add(x0, x0, y0[0]);
  else sink.lift();
  State y = y0;
  const long long steps = static_cast<long long>(forward);
  for (long long k = 1; k <= steps; ++k) {
    const double x = x0 + static_cast<double>(k - 1) * h;
    const double xn = x0 + static_cast<double>(k) * h;
    if (!rk4(x, y, h)) {
      sink.fail(xn, EvalMessage);
      break;
    }
    if (inDomain(xn)) sink.add(xn, xn, y[0]);
  }
  EvalFailed = false;
  sink.finish();
  return true;
}

// ---- H, J, R, S ----

void GCRS::assign(const GCCourbe& other) {
  if (const auto* o = dynamic_cast<const GCRS*>(&other)) {
    Texte1 = o->Texte1;
    Texte2 = o->Texte2;
    Valeur1 = o->Valeur1;
    Valeur2 = o->Valeur2;
    Xo = o->Xo;
    Yo = o->Yo;
    NbSimpson = o->NbSimpson;
  }
  GCY::assign(other);
}

// For H, Aleatoire marks the polar form.
void GCRS::describe(std::vector<std::string>& out) const {
  GCY::describe(out);
  switch (Type) {
  case 'H':
    out.push_back("*** Conditions initiales ***");
    out.push_back("Xo = " + FormatReal(Xo) + " ; Yo = " + FormatReal(Yo));
    if (Aleatoire) out.push_back("Coord. polaires");
    break;
  case 'J':
    out.push_back("Borne inf= " + Texte1);
    out.push_back("Borne sup= " + Texte2);
    out.push_back(NbSimpson > 0 ? "Simpson : " + std::to_string(NbSimpson) + " intervalles doubles" : std::string("Romberg"));
    break;
  case 'R':
    out.push_back("P\xC3\xA9riode : [" + Texte1 + " ; " + Texte2 + "]");
    break;
  default:
    out.push_back("Borne inf= " + Texte1);
    out.push_back("Borne sup= " + Texte2);
    break;
  }
}

bool GCRS::draw(Canvas& canvas, GCRepere& frame) {
  if (Type == 'H') return drawSystem(canvas, frame);
  if (oneOf(Type, "JRS")) return drawFunction(canvas, frame);
  return GCY::draw(canvas, frame);
}

// Both labels are compiled: one gives the x component of the velocity and the other the y
// component (or theta' and r' in polar form). The bounds must satisfy low < high strictly.
bool GCRS::drawSystem(Canvas& canvas, GCRepere& frame) {
  if (!prepare(*this, true, RefusalTold)) return false;
  double low = 0, high = 0, h = 0;
  if (!constant(Debut, low)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Borne inf\xC3\xA9rieure");
  if (!constant(Fin, high)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Borne sup\xC3\xA9rieure");
  if (!constant(Pas, h)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans le pas du trac\xC3\xA9");
  if (h == 0) return refuse(*this, RefusalTold, "Le pas de calcul doit \xC3\xAAtre non nul");
  if (low > high) return refuse(*this, RefusalTold, "Attention : Borne inf > Borne sup !");
  if (low == high) return refuse(*this, RefusalTold, "Attention : Borne inf >= Borne sup !");
  h = std::fabs(h);
  // Unlike E, the step counts are truncated: low -1, high 2.3, Xo 0, h 0.5 gives 4 forward and 2
  // backward steps.
  const double forward = std::max(0.0, std::trunc((high - Xo) / h));
  const double backward = std::max(0.0, std::trunc((Xo - low) / h));
  // A step costs up to four velocity evaluations of two formulas each, hence 8 evaluations per
  // step.
  if (!IntegrationFits(SystemSteps(Xo, low, high, h), 8))
    return refuse(*this, RefusalTold, TooManyPointsMessage(Nom, Pas, forward + backward + 1));
  RefusalTold.clear();
  const bool polar = Aleatoire != 0;
  // The velocity at (x, y); false when a formula fails.
  auto velocity = [&](double x, double y, double& vx, double& vy) {
    if (polar) {
      const double r = std::hypot(x, y);
      const double theta = PolarAngle(x, y);
      StateValues[0] = r;
      const double tp = evaluate(Formule1, theta);
      if (EvalFailed) return false;
      StateValues[0] = r;
      const double rp = evaluate(Formule2, theta);
      if (EvalFailed) return false;
      vx = std::cos(theta) * rp - y * tp;
      vy = std::sin(theta) * rp + x * tp;
    } else {
      // Cartesian form: Y is written into the state before each formula and X is the argument.
      StateValues[0] = y;
      vx = evaluate(Formule1, x);
      if (EvalFailed) return false;
      StateValues[0] = y;
      vy = evaluate(Formule2, x);
      if (EvalFailed) return false;
    }
    return std::isfinite(vx) && std::isfinite(vy);
  };
  enum class Step { Moved, Rest, Failed };
  // One step of length h along the trajectory: every stage uses the unit velocity.
  auto advance = [&](double& x, double& y, double step) {
    double vx, vy;
    if (!velocity(x, y, vx, vy)) return Step::Failed;
    // A speed below 0.01 is a rest point and ends the path in that direction without a failure.
    if (vx * vx + vy * vy < 1e-4) return Step::Rest;
    double k[4][2];
    double px = x, py = y;
    // Every stage is normalised to unit speed, so each step moves about |step| along the curve,
    // and the parameter t = Xo ± k·h counts arc length rather than abscissa.
    for (int s = 0; s < 4; ++s) {
      if (s > 0) {
        const double f = s == 3 ? step : step / 2;
        px = x + f * k[s - 1][0];
        py = y + f * k[s - 1][1];
        if (!velocity(px, py, vx, vy)) return Step::Failed;
      }
      const double norm = std::hypot(vx, vy);
      if (!(norm > 1e-12)) return Step::Rest;
      k[s][0] = vx / norm;
      k[s][1] = vy / norm;
    }
    x += step / 6 * (k[0][0] + 2 * k[1][0] + 2 * k[2][0] + k[3][0]);
    y += step / 6 * (k[0][1] + 2 * k[1][1] + 2 * k[2][1] + k[3][1]);
    return Step::Moved;
  };
  struct Sample {
    double t, x, y;
    bool failed;
    std::string message;
  };
  std::vector<Sample> back;
  {
    double x = Xo, y = Yo;
    for (long long k = 1; k <= static_cast<long long>(backward); ++k) {
      const double t = Xo - static_cast<double>(k) * h;
      const Step s = advance(x, y, -h);
      // A failure adds a failure sample and stops; a rest point only stops.
      if (s == Step::Failed) back.push_back({t, 0, 0, true, EvalMessage});
      if (s != Step::Moved) break;
      back.push_back({t, x, y, false, {}});
    }
  }
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  for (auto it = back.rbegin(); it != back.rend(); ++it) {
    if (it->failed) sink.fail(it->t, it->message);
    else sink.add(it->t, it->x, it->y);
  }
  // The start point is always drawn; there is no domain to check it against.
  sink.add(Xo, Xo, Yo);
  double x = Xo, y = Yo;
  for (long long k = 1; k <= static_cast<long long>(forward); ++k) {
    const double t = Xo + static_cast<double>(k) * h;
    const Step s = advance(x, y, h);
    if (s == Step::Failed) sink.fail(t, EvalMessage);
    if (s != Step::Moved) break;
    sink.add(t, x, y);
  }
  EvalFailed = false;
  sink.finish();
  return true;
}

// J, R and S read their bounds from Texte1 and Texte2 into Valeur1 and Valeur2, which are kept on
// the curve.
bool GCRS::drawFunction(Canvas& canvas, GCRepere& frame) {
  if (!prepare(*this, false, RefusalTold)) return false;
  if (!constant(Texte1, Valeur1))
    return refuse(*this, RefusalTold, "Erreur de syntaxe dans Borne inf\xC3\xA9rieure : " + Texte1);
  if (!constant(Texte2, Valeur2))
    return refuse(*this, RefusalTold, "Erreur de syntaxe dans Borne sup\xC3\xA9rieure : " + Texte2);
  const double a = Valeur1, b = Valeur2;
  if (Type == 'R' && a == b)
    return refuse(*this, RefusalTold, "Fonction p\xC3\xA9riodique : les bornes de la p\xC3\xA9riode doivent \xC3\xAAtre distinctes !");
  if (Type == 'J' && NbSimpson < 0)
    return refuse(*this, RefusalTold, "Le nombre d'intervalles de Simpson doit \xC3\xAAtre positif ou nul");
  std::vector<double> args;
  if (!domain(*this, frame, args, RefusalTold)) return false;
  // Work per point: one evaluation, the terms of the series, or the integration's samples.
  double perPoint = 1;
  const double first = std::trunc(a), last = std::trunc(b);
  if (Type == 'S') perPoint = last >= first ? last - first + 1 : 0;
  if (Type == 'J') perPoint = NbSimpson > 0 ? 2.0 * NbSimpson + 1 : 4097;
  // Written as a negated comparison so that a NaN product also refuses.
  if (!(perPoint * static_cast<double>(args.size()) <= static_cast<double>(MaxCurveEvaluations)))
    return refuse(*this, RefusalTold, tooMuchWork(*this));
  RefusalTold.clear();
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  for (double x : args) {
    double y = 0;
    EvalFailed = false;
    switch (Type) {
    case 'R': {
      // The abscissa is folded into the period through the fractional part of s: a = 0, b = 2 and
      // x = 5 give s = 2.5 and the formula is evaluated at 1.
      const double s = (x - a) / (b - a);
      y = evaluate(Formule1, a + (s - std::floor(s)) * (b - a));
      break;
    }
    // StateValues[1] carries the summation rank k, and the summation stops at the first failing
    // term; a sum that overflows counts as a failure.
    case 'S':
      for (double k = first; k <= last && !EvalFailed; k += 1) {
        StateValues[1] = k;
        y += evaluate(Formule1, x);
      }
      if (!EvalFailed && !std::isfinite(y)) {
        EvalFailed = true;
        EvalMessage = kFaultText;
      }
      break;
    default: { // J
      // The point's abscissa goes into StateValues[0], so the integrand can depend on it while it
      // is integrated over [a, b].
      StateValues[0] = x;
      const std::string before = EvalMessage;
      // A failure inside the integration reports this message; on success the previous message is
      // restored, as in evaluate().
      EvalMessage = "Erreur dans l'int\xC3\xA9grale num\xC3\xA9rique";
      EvalFailed = false;
      double err = 0;
      y = NbSimpson > 0 ? SimpsonIntegral(Formule1, NbSimpson, a, b) : RombergIntegral(Formule1, IntegralTolerance, a, b, err);
      if (!EvalFailed && !std::isfinite(y)) EvalFailed = true;
      if (!EvalFailed) EvalMessage = before;
      break;
    }
    }
    if (EvalFailed) sink.fail(x, EvalMessage);
    else sink.add(x, x, y);
  }
  EvalFailed = false;
  sink.finish();
  return true;
}

// ---- I ----

void GCI::assign(const GCCourbe& other) {
  if (const auto* o = dynamic_cast<const GCI*>(&other)) Coefficients = o->Coefficients;
  GCY::assign(other);
}

void GCI::describe(std::vector<std::string>& out) const {
  GCY::describe(out);
  // SousType 1 is a line with coefficients A, B, C and SousType 2 a conic with A to F; the
  // analysis lines follow the coefficients.
  if (SousType == 1 || SousType == 2) {
    static const char* const names[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < (SousType == 1 ? 3 : 6); ++i) out.push_back(std::string(names[i]) + "= " + Coefficients[static_cast<std::size_t>(i)]);
    for (const std::string& l : Analyse) out.push_back(l);
  }
}

// Builds the equation from the coefficient texts: "1", "-2", "3" for a line give
// "(1)x+(-2)y+(3)=0".
std::string GCI::description1() const {
  if (SousType != 1 && SousType != 2) return GCY::description1();
  static const char* const line[] = {"x", "y", ""};
  static const char* const conic[] = {"x\xC2\xB2", "xy", "y\xC2\xB2", "x", "y", ""};
  const char* const* terms = SousType == 1 ? line : conic;
  std::string out;
  for (int i = 0; i < (SousType == 1 ? 3 : 6); ++i) {
    if (i) out += "+";
    out += "(" + Coefficients[static_cast<std::size_t>(i)] + ")" + terms[i];
  }
  return out + "=0";
}

bool GCI::draw(Canvas& canvas, GCRepere& frame) {
  if (SousType == 1 || SousType == 2) return drawConic(canvas, frame);
  return drawGeneral(canvas, frame);
}

// The implicit curve F(x, y) = 0 is drawn line by line: for each ordinate of the stepped domain,
// its roots in x are searched across the frame's horizontal range.
bool GCI::drawGeneral(Canvas& canvas, GCRepere& frame) {
  if (!prepare(*this, false, RefusalTold)) return false;
  double start = 0, end = 0, step = 0;
  if (!constant(Debut, start)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans D\xC3\xA9" "but du domaine");
  if (!constant(Fin, end)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Fin du domaine");
  if (!constant(Pas, step) || !(step > 0))
    return refuse(*this, RefusalTold, "Pas=" + Pas + ":" + "le pas de calcul doit \xC3\xAAtre >0");
  const RootSearchSettings rs = RootSearch;
  if (rs.SubIntervals < 1) return refuse(*this, RefusalTold, "Le nombre de sous-intervalles doit \xC3\xAAtre au moins 1");
  if (!(rs.PrecisionX > 0)) return refuse(*this, RefusalTold, "La pr\xC3\xA9" "cision en x doit \xC3\xAAtre strictement positive");
  // The ordinates: stepped, by decades on a logarithmic vertical axis, the end itself last.
  std::vector<double> ys;
  SteppedDomain domain;
  domain.Start = start, domain.End = end, domain.Step = step;
  domain.LogAxis = ArgumentAxisIsLog(Type, frame);
  domain.Epsilon = CurveState.Epsilon;
  if (!domain.values(ys)) return refuse(*this, RefusalTold, TooManyPointsMessage(Nom, Pas, domain.count()));
  // Each search samples every sub-interval end and bisects the brackets.
  const double bisections = std::max(1.0, std::ceil(std::log2(std::max(1.0, (frame.GrH.Xsup - frame.GrH.Xinf) / rs.SubIntervals / rs.PrecisionX))));
  if (!(static_cast<double>(ys.size()) * (rs.SubIntervals + 1) * (1 + bisections / 4) <= static_cast<double>(MaxCurveEvaluations)))
    return refuse(*this, RefusalTold, tooMuchWork(*this));
  RefusalTold.clear();
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  // Connected, the roots of successive lines are chained into pieces: a root
  // continues the piece that ended nearest to it on the line before, when close enough.
  struct Piece {
    std::vector<std::array<double, 2>> pts;
    bool open = true;
  };
  std::vector<Piece> pieces;
  std::vector<std::pair<double, std::string>> failures;
  // How far a root may be from a piece's last abscissa and still continue it: step 0.1, width 10
  // and 100 sub-intervals give max(0.4, 0.2) = 0.4.
  const double gap = std::max(4 * step, 2 * (frame.GrH.Xsup - frame.GrH.Xinf) / rs.SubIntervals);
  for (double y : ys) {
    // Y is state entry 0 for this kind; the formula evaluation leaves it alone.
    auto f = [&](double x) {
      StateValues[0] = y;
      return evaluate(Formule1, x);
    };
    EvalFailed = false;
    EvalMessage = kFaultText;
    const std::vector<double> roots = FindRootValues(f, rs.SubIntervals, frame.GrH.Xinf, frame.GrH.Xsup, rs.PrecisionX, rs.PrecisionY);
    const bool failed = EvalFailed;
    // Not connected: each root is an isolated point, the pen lifted before it, and a failure is
    // told on its own line.
    if (!Connecte) {
      for (double x : roots) {
        sink.lift();
        sink.add(y, x, y);
      }
      if (failed) sink.fail(y, EvalMessage);
      sink.lift();
      continue;
    }
    if (failed) failures.emplace_back(y, EvalMessage);
    std::vector<std::size_t> open;
    for (std::size_t k = 0; k < pieces.size(); ++k)
      if (pieces[k].open) open.push_back(k);
    std::vector<bool> taken(open.size(), false);
    // Roots are matched greedily in the order found, each to the nearest piece not yet taken on
    // this line; on equal distances the later piece wins because of <=. A root with no piece
    // within the gap starts a new one.
    for (double x : roots) {
      std::size_t best = open.size();
      double bestDist = gap;
      for (std::size_t k = 0; k < open.size(); ++k) {
        const double d = std::fabs(pieces[open[k]].pts.back()[0] - x);
        if (!taken[k] && d <= bestDist) best = k, bestDist = d;
      }
      if (best < open.size()) {
        taken[best] = true;
        pieces[open[best]].pts.push_back({x, y});
      } else {
        pieces.push_back(Piece{{{x, y}}, true});
      }
    }
    // An open piece that received no root on this line is closed for good, so a root that turns up
    // later starts a new piece.
    for (std::size_t k = 0; k < open.size(); ++k)
      if (!taken[k]) pieces[open[k]].open = false;
  }
  // Connected pieces are only sent once every line is solved, each after a lift, followed by the
  // failures of the lines.
  for (const Piece& piece : pieces) {
    sink.lift();
    for (const auto& p : piece.pts) sink.add(p[1], p[0], p[1]);
  }
  for (const auto& [y, message] : failures) sink.fail(y, message);
  EvalFailed = false;
  sink.finish();
  return true;
}

bool GCI::drawConic(Canvas& canvas, GCRepere& frame) {
  evaluateParams();
  double k[6] = {0, 0, 0, 0, 0, 0};
  const int count = SousType == 1 ? 3 : 6;
  for (int i = 0; i < count; ++i)
    if (!constant(Coefficients[static_cast<std::size_t>(i)], k[i]))
      return refuse(*this, RefusalTold, "Erreur dans coefficient n\xC2\xB0" + std::to_string(i + 1));
  // A line is analysed as a conic with zero quadratic coefficients. The analysis lines are kept
  // even when the conic cannot be drawn, so describe() can show why.
  const ConicAnalysis c = SousType == 1 ? AnalyseConic(0, 0, 0, k[0], k[1], k[2]) : AnalyseConic(k[0], k[1], k[2], k[3], k[4], k[5]);
  Analyse = c.description;
  if (!c.drawable()) {
    Points.clear();
    return refuse(*this, RefusalTold, c.drawMessage());
  }
  double start = -5, end = 5, step = 0.125;
  if (!constant(Pas, step) || !(step > 0))
    return refuse(*this, RefusalTold, "Pas=" + Pas + ":" + "le pas de calcul doit \xC3\xAAtre >0");
  // An ellipse or a circle is drawn over the parameter range [-pi, pi]; the other kinds use the
  // domain texts.
  if (c.kind == ConicKind::Ellipse || c.kind == ConicKind::Circle) {
    start = -M_PI;
    end = M_PI;
  } else {
    if (!constant(Debut, start)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans D\xC3\xA9" "but du domaine");
    if (!constant(Fin, end)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Fin du domaine");
  }
  if (!((end - start) / step < static_cast<double>(MaxCurvePoints)))
    return refuse(*this, RefusalTold, "Trop de points pour " + Nom + " : augmentez le pas.");
  RefusalTold.clear();
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  const bool hyperbola = c.kind == ConicKind::Hyperbola || c.kind == ConicKind::EquilateralHyperbola;
  double prev = 0;
  bool havePrev = false;
  // On a hyperbola, t = 0 is skipped and a change of sign of t lifts the pen, so the two branches
  // are not joined.
  auto put = [&](double t) {
    if (hyperbola) {
      if (t == 0) return;
      if (havePrev && (t > 0) != (prev > 0)) sink.lift(); // the other branch
    }
    double x, y;
    c.pointAt(t, x, y);
    sink.add(t, x, y);
    prev = t;
    havePrev = true;
  };
  double t = start;
  // t is recomputed as start + (i + 1)·step instead of summed, so no rounding accumulates; the end
  // itself is added last. Start -pi, end pi and step 1 give -pi, -pi + 1, ..., -pi + 6, then pi.
  for (long long i = 0; t < end; ++i) {
    put(t);
    t = start + static_cast<double>(i + 1) * step;
  }
  put(end);
  sink.finish();
  return true;
}

// ---- N ----

void GCN::assign(const GCCourbe& other) {
  if (const auto* o = dynamic_cast<const GCN*>(&other)) {
    XoTexte = o->XoTexte;
    YoTexte = o->YoTexte;
    Xo = o->Xo;
    Yo = o->Yo;
    PremiereIteration = o->PremiereIteration;
    NbIterations = o->NbIterations;
  }
  GCRelNum::assign(other);
}

void GCN::describe(std::vector<std::string>& out) const {
  GCCourbe::describe(out);
  out.push_back("*** Conditions initiales ***");
  out.push_back("Xo = " + XoTexte + " ; Yo = " + YoTexte);
  out.push_back("Nombre d'it\xC3\xA9rations : " + std::to_string(NbIterations));
  out.push_back("D\xC3\xA9" "but des it\xC3\xA9rations visibles : " + std::to_string(PremiereIteration));
  out.push_back("Fin des it\xC3\xA9rations visibles : " + std::to_string(NbIterations));
}

bool GCN::draw(Canvas& canvas, GCRepere& frame) {
  // When computesHere() is false, the curve is drawn by the base class.
  if (!computesHere()) return GCCourbe::draw(canvas, frame);
  if (!prepare(*this, true, RefusalTold)) return false;
  if (!constant(XoTexte, Xo)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Xo : " + XoTexte);
  if (!constant(YoTexte, Yo)) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Yo : " + YoTexte);
  if (NbIterations < 0) return refuse(*this, RefusalTold, "Le nombre d'it\xC3\xA9rations doit \xC3\xAAtre positif ou nul");
  if (PremiereIteration > NbIterations) return refuse(*this, RefusalTold, "Attention : D\xC3\xA9" "but > Fin !");
  if (NbIterations > MaxSequenceIterations) return refuse(*this, RefusalTold, TooManyIterationsMessage(Nom));
  const double n0 = std::trunc(Xo);
  // The starting rank trunc(Xo) must stay within 1e15, far below 2^53, so that n0 + k remains an
  // exact integer in a double.
  if (!std::isfinite(n0) || std::fabs(n0) > 1e15) return refuse(*this, RefusalTold, "Erreur de syntaxe dans Xo : " + XoTexte);
  RefusalTold.clear();
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  // Ranks before PremiereIteration are computed but not drawn: with 10 iterations and a first
  // visible rank of 3, ranks 3 to 10 give 8 points.
  auto visible = [&](int k) { return k >= PremiereIteration; };
  const int sub = SousType;
  // Explicit form: u(n) from label 2 with n in StateValues[1]; a failing rank is told and the next
  // ranks are still computed.
  if (sub == 1) {
    for (int k = 0; k <= NbIterations; ++k) {
      const double n = n0 + k;
      StateValues[1] = n;
      const double u = evaluate(Formule2, n);
      if (!visible(k)) continue;
      if (EvalFailed) sink.fail(n, EvalMessage);
      else sink.add(n, n, u);
    }
  } else if (sub == 2) {
    // Recurrence from u = Yo at rank n0: each term is label 2 applied to the previous one, its
    // rank in StateValues[1]; the first failure ends the sequence.
    double u = Yo;
    for (int k = 0; k <= NbIterations; ++k) {
      const double n = n0 + k;
      if (k > 0) {
        StateValues[1] = n - 1; // the rank of the term the formula starts from
        StateValues[0] = u;
        u = evaluate(Formule2, u);
        if (EvalFailed) {
          if (visible(k)) sink.fail(n, EvalMessage);
          break;
        }
      }
      if (visible(k)) sink.add(n, n, u);
    }
  } else if (sub == 3) {
    // The staircase: from (u_k, u_k+1) across to the diagonal and up to the next.
    double u = Xo;
    // Each point pairs u_k with f(u_k), the rank k being the parameter, and f(u_k) becomes the
    // next u.
    for (int k = 0; k <= NbIterations; ++k) {
      StateValues[1] = k;
      StateValues[0] = u;
      const double v = evaluate(Formule1, u);
      if (EvalFailed) {
        if (visible(k)) sink.fail(k, EvalMessage);
        break;
      }
      if (visible(k)) sink.add(k, u, v);
      u = v;
    }
  } else {
    // Two-term recurrence from (Xo, Yo): both formulas read the old x and y, and the pair is
    // replaced only when both succeed. Subtype 4 draws (x, y), 5 draws x against k and any other
    // draws y against k.
    double x = Xo, y = Yo;
    for (int k = 0; k <= NbIterations; ++k) {
      if (k > 0) {
        StateValues[1] = k - 1;
        StateValues[0] = y;
        const double nx = evaluate(Formule1, x);
        if (!EvalFailed) {
          StateValues[1] = k - 1;
          StateValues[0] = y;
          const double ny = evaluate(Formule2, x);
          if (!EvalFailed) x = nx, y = ny;
        }
        if (EvalFailed) {
          if (visible(k)) sink.fail(k, EvalMessage);
          break;
        }
      }
      if (!visible(k)) continue;
      if (sub == 4) sink.add(k, x, y);
      else if (sub == 5) sink.add(k, k, x);
      else sink.add(k, k, y);
    }
  }
  EvalFailed = false;
  sink.finish();
  return true;
}

} // namespace relvista
