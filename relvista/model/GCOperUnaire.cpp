/*
 * Derives a new curve from one mother curve by a numbered unary operation. drawFromMothers finds
 * the mother by its stamp, reads its point records and parses the numeric parameter texts into v_.
 * It then runs compute while catching the messages compute posts, and finally writes and draws the
 * records that compute produced. compute dispatches on Operation to point-by-point transforms,
 * resamplings and smoothings of point data, fits, spectra, integrals, and tangent or curvature
 * constructions that need the mother's formulas. A failure at one argument becomes a PenFailed
 * record plus an error line; a failure of the whole operation returns false after a message. The
 * evaluator's global EvalFailed flag is cleared around each evaluation, so one failure does not
 * leak into the next.
 */
#include "GCOperUnaire.h"

#include "ComplexEvaluator.h"
#include "CurveState.h"
#include "Fourier.h"
#include "GCOperations.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "NumericalCalculus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace relvista {

// Folder in which operation 34 writes its spectrum files; by default the current directory.
std::string GCOperUnaire::SpectrumFolder = ".";

namespace {

// Divisors, determinants and distances below this count as zero. For example, y = 1e-12 makes
// operation 1 record a division failure instead of returning 1e12.
constexpr double Tiny = 1e-11;
constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;

const char* const kOrderMessage = "L'ordre (nbr. de valeurs) doit \xC3\xAAtre un entier >0";
const char* const kTooFewMessage = "Trop peu de valeurs dans le fichier m\xC3\xA8re.";
const char* const kImpossible = "Trac\xC3\xA9 impossible!";
const char* const kDivision = "division par 0 !";

// Which parameter texts are formulas or file names rather than numbers.
bool parameterIsText(int code, int index) {
  // Parameters flagged here are left at 0 in v_ by drawFromMothers, and compute reads them from P
  // as text. For example, operation 16 compiles its two formulas from P[0] and P[1], and operation
  // 41 reads a file name from P[5].
  switch (code) {
  case 10: return index == 1 || index == 2; // constant-term switch, extra text of the fit
  case 16: return index <= 1;
  case 40: case 45: case 46: return index == 0;
  case 41: return index == 5;
  default: return false;
  }
}

// A compiled formula of the operation's own (transformations by formula).
struct OwnFormula {
  FormulaNode node;
  bool ok = false;
  // Compiles with the global YIsArgument switched only for the duration of the compile, then
  // restores it, so later compilations keep their own setting. Callers must test ok before
  // evaluating node.
  OwnFormula(const std::string& text, bool yIsArgument) {
    const bool saved = YIsArgument;
    YIsArgument = yIsArgument;
    ok = CompileFormula(text, node);
    YIsArgument = saved;
  }
  // The node is disposed when the owner goes out of scope; copying is deleted so that only one
  // object ever disposes a given node.
  ~OwnFormula() { DisposeFormula(node); }
  OwnFormula(const OwnFormula&) = delete;
  OwnFormula& operator=(const OwnFormula&) = delete;
};

// The valid records of a points file.
std::vector<PointRecord> validPoints(const std::vector<PointRecord>& in) {
  // Keeps the records in their original order and drops only the failed ones. Index-based
  // operations therefore count valid points only.
  std::vector<PointRecord> v;
  v.reserve(in.size());
  for (const PointRecord& r : in)
    if (r.pen != PenFailed) v.push_back(r);
  return v;
}

// The mother's value at an argument, when it is defined by formulas.
bool motherPoint(const GCCourbe& mother, double t, double& x, double& y) {
  // Returns false without touching EvalFailed when the mother is not a GCY, is not computed here,
  // or lacks a first compiled formula. On an evaluation failure, EvalFailed stays set, which lets
  // operation 17 tell the two cases apart.
  const auto* m = dynamic_cast<const GCY*>(&mother);
  if (!m || !m->computesHere() || !m->Compiled1) return false;
  m->pointAt(t, x, y);
  return !EvalFailed;
}

// Accepts only kinds P, T, X and Y. T and P need both compiled formulas; X and Y need only the
// first.
bool motherHasFormulas(const GCCourbe& mother) {
  const auto* m = dynamic_cast<const GCY*>(&mother);
  return m && std::string("PTXY").find(mother.Type) != std::string::npos && m->Compiled1 &&
         (m->Compiled2 || (mother.Type != 'T' && mother.Type != 'P'));
}

double evaluateText(const std::string& text, bool& ok) {
  // The flag is cleared before evaluating so a stale failure cannot reject good text, and cleared
  // after so this failure does not reach later evaluations; ok carries the result.
  EvalFailed = false;
  const double v = EvaluateConstantText(text);
  ok = !EvalFailed;
  EvalFailed = false;
  return v;
}

// Slope dy/dx of a formula curve at parameter t, by the first derivative.
bool slopeAt(const GCY& m, double h, double t, double& slope) {
  // h is the derivative step at parameter t. Y gives dy/dx = f'(t) directly. X takes 1/f'(t) and
  // refuses a vertical tangent. T divides y' by x'.
  const FormulaNode& f = m.Formule1;
  auto d = [&](const FormulaNode& n) { return DerivativeOfFormula(n, 1, h, t); };
  EvalFailed = false;
  switch (m.Type) {
  case 'Y': slope = d(f); return !EvalFailed;
  case 'X': {
    const double dx = d(f);
    if (EvalFailed || std::fabs(dx) < Tiny) return false;
    slope = 1 / dx;
    return true;
  }
  case 'T': {
    const double dx = d(f);
    if (EvalFailed) return false;
    const double dy = d(m.Formule2);
    if (EvalFailed || std::fabs(dx) < Tiny) return false;
    slope = dy / dx;
    return true;
  }
  case 'P': {
    const double r = EvaluateFormula(f, t);
    if (EvalFailed) return false;
    const double a = EvaluateFormula(m.Formule2, t);
    if (EvalFailed) return false;
    const double dr = d(f);
    if (EvalFailed) return false;
    const double da = d(m.Formule2);
    if (EvalFailed) return false;
    // For a polar curve x = r cos a and y = r sin a, these are the derivatives by the product and
    // chain rules.
    const double dx = dr * std::cos(a) - r * std::sin(a) * da;
    const double dy = dr * std::sin(a) + r * std::cos(a) * da;
    // A near-zero dx means a vertical tangent, which has no finite slope, so the slope is refused.
    if (std::fabs(dx) < Tiny) return false;
    slope = dy / dx;
    return true;
  }
  default: return false;
  }
}

} // namespace

// The failed record keeps t but has x = y = 0. The error line is prefixed with the formatted
// argument, and hadFailure marks the output as partial.
void GCOperUnaire::Output::fail(double t, const std::string& message) {
  points.push_back(PointRecord{t, 0, 0, PenFailed});
  errors.push_back("variable=" + FormatReal(t) + " ; " + message);
  hadFailure = true;
}

GCOperUnaire::GCOperUnaire(char kind, int number, int window) : GCOperation(kind, number, window) {}

// Operation 17 yields a single point, so it is named "M" followed by the curve number and is not
// connected. Operation 42 yields isolated points and is disconnected too.
void GCOperUnaire::setOperation(int code) {
  Operation = code;
  if (code == 17) {
    setName("M" + std::to_string(Numero));
    Connecte = 0;
  }
  if (code == 42) Connecte = 0;
}

// Stores the mother's Tampon stamp, which drawFromMothers later resolves. It registers this curve
// among the mother's Derivees only once, even when attach is called again.
void GCOperUnaire::attach(GCCourbe& mother) {
  Mere1 = mother.Tampon;
  if (std::find(mother.Derivees.begin(), mother.Derivees.end(), this) == mother.Derivees.end())
    mother.Derivees.push_back(this);
}

// Operation and parameters are copied only when the source is also a unary operation. The base
// fields are copied in every case.
void GCOperUnaire::assign(const GCCourbe& other) {
  if (const auto* o = dynamic_cast<const GCOperUnaire*>(&other)) {
    Operation = o->Operation;
    P = o->P;
  }
  GCY::assign(other);
}

// The copy keeps this curve's Type but takes the given number and window.
std::unique_ptr<GCCourbe> GCOperUnaire::clone(int number, int window) const {
  auto c = std::make_unique<GCOperUnaire>(Type, number, window);
  c->assign(*this);
  return c;
}

// The mother must exist and must not be this curve itself, since a curve cannot derive from its
// own records.
bool GCOperUnaire::drawFromMothers(Canvas& canvas, GCRepere& frame) {
  GCCourbe* mother = FindCurveByStamp(Mere1);
  if (!mother || mother == this) return refuse("Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
  std::vector<PointRecord> in;
  if (!ReadMotherPoints(*mother, canvas, frame, in)) return refuse("Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
  // Each numeric parameter is parsed into v_; text parameters stay 0. The first parameter that
  // does not parse refuses the drawing, naming its one-based position.
  evaluateParams();
  for (int i = 0; i < 6; ++i) {
    v_[i] = 0;
    if (parameterIsText(Operation, i)) continue;
    bool ok;
    v_[i] = evaluateText(P[i], ok);
    if (!ok) return refuse("Erreur dans coefficient n\xC2\xB0" + std::to_string(i + 1));
  }
  Output out;
  std::string refusal;
  {
    // Refusals of the computation go through refuse() so that repaints do not repeat them.
    auto savedHook = ShowModelMessage;
    // While compute runs, messages are captured rather than shown; if several are posted, the last
    // one wins.
    ShowModelMessage = [&](const std::string& m) { refusal = m; };
    const bool ok = compute(*mother, in, frame, out);
    ShowModelMessage = savedHook;
    // The hook is restored before refuse is called, so refuse reports through the normal path. An
    // empty capture falls back to the generic message.
    if (!ok) return refuse(refusal.empty() ? std::string(kImpossible) : refusal);
  }
  // Reached only after compute succeeded, including partial results with failed records.
  refusalCleared();
  return writeAndDraw(canvas, frame, out.points, out.errors);
}

// The negated comparisons also reject NaN. An empty result means both values are acceptable.
std::string GCOperUnaire::SmoothingProblem(double bandWidth, double deviation) {
  if (!(bandWidth > Tiny)) return "La largeur de bande des x doit \xC3\xAAtre un r\xC3\xA9" "el >0";
  if (!(deviation > Tiny)) return "L'\xC3\xA9" "cart type du noyau doit \xC3\xAAtre un r\xC3\xA9" "el >0";
  return {};
}

// Fills out.points with records of argument, abscissa, ordinate and pen state. Returns false only
// when the whole operation is impossible, after posting a message. Per-argument failures go
// through out.fail, and the function still returns true.
bool GCOperUnaire::compute(GCCourbe& mother, const std::vector<PointRecord>& in, const GCRepere& frame, Output& out) {
  const int code = Operation;
  // p holds the parsed numeric parameters; text parameters are read from P instead.
  const auto& p = v_;
  auto& pts = out.points;

  // Point-by-point transforms: the mother's parameter value and pen state kept.
  auto pointwise = [&](const std::function<bool(double& x, double& y, std::string& err)>& f) {
    // Failed mother records pass through unchanged. A transform that fails or gives a non-finite
    // coordinate becomes a failed record, by default with the division message. This helper
    // returns true in every case.
    for (const PointRecord& r : in) {
      if (r.pen == PenFailed) {
        pts.push_back(r);
        continue;
      }
      double x = r.x, y = r.y;
      std::string err;
      if (!f(x, y, err) || !std::isfinite(x) || !std::isfinite(y)) {
        out.fail(r.t, err.empty() ? std::string(kDivision) : err);
        continue;
      }
      pts.push_back(PointRecord{r.t, x, y, r.pen});
    }
    return true;
  };
  // Multiplies by the conjugate of the denominator. Example: a=0, b=1, c=1, d=0 gives 1/z; for z =
  // 1+i, m = 2, and the result is (0.5, -0.5), that is (1-i)/2.
  auto homography = [&](double a, double b, double c, double d) {
    return pointwise([=](double& x, double& y, std::string& err) {
      // (a z + b) / (c z + d) with z = x + iy and real coefficients.
      const double nr = a * x + b, ni = a * y;
      const double dr = c * x + d, di = c * y;
      const double m = dr * dr + di * di;
      if (m < Tiny) {
        err = kDivision;
        return false;
      }
      x = (nr * dr + ni * di) / m;
      y = (ni * dr - nr * di) / m;
      return true;
    });
  };
  // The order must be a whole number from 1 to 1e6; NaN fails the first test.
  auto order = [&](int& n) {
    const double v = p[0];
    if (!(v >= 1) || v != std::floor(v) || v > 1e6) {
      ModelMessage(kOrderMessage);
      return false;
    }
    n = static_cast<int>(v);
    return true;
  };
  // Uses this curve's own Debut, Fin and Pas texts, not the mother's. Returns true only when all
  // three parse.
  auto domain = [&](double& start, double& end, double& step) {
    bool a, b, c;
    start = evaluateText(Debut, a);
    end = evaluateText(Fin, b);
    step = evaluateText(Pas, c);
    return a && b && c;
  };

  switch (code) {
  // Negates each ordinate; the abscissa is untouched.
  case 0: return pointwise([](double&, double& y, std::string&) { y = -y; return true; });
  case 1:
    return pointwise([](double&, double& y, std::string& err) {
      // Reciprocal of the ordinate; a near-zero y fails that point only.
      if (std::fabs(y) < Tiny) return err = kDivision, false;
      y = 1 / y;
      return true;
    });
  case 2: {
    // The exponent is |p1| rounded, and a negative p1 takes the reciprocal. Example: p1 = -2 and y
    // = 3 give 9, then 1/9. An exponent of 0 gives 1.
    const double n = std::round(std::fabs(p[0]));
    const bool reciprocal = p[0] < 0;
    return pointwise([=](double&, double& y, std::string& err) {
      double v = 1;
      // Small powers multiply as they always did; a huge n must not loop n times.
      if (n <= 64)
        for (int k = 0; k < static_cast<int>(n); ++k) v *= y;
      else
        v = std::pow(y, n);
      if (reciprocal) {
        if (std::fabs(v) < Tiny) return err = kDivision, false;
        v = 1 / v;
      }
      y = v;
      return true;
    });
  }
  case 3: return pointwise([](double&, double& y, std::string&) { y = std::fabs(y); return true; });
  // Positive part: negative ordinates become 0.
  case 4: return pointwise([](double&, double& y, std::string&) { y = y >= 0 ? y : 0; return true; });
  // Negative part: positive ordinates become 0.
  case 5: return pointwise([](double&, double& y, std::string&) { y = y <= 0 ? y : 0; return true; });
  case 6:
    return pointwise([&](double&, double& y, std::string&) {
      // Clamps y to p1 from above and to p2 from below.
      y = y > p[0] ? p[0] : (y < p[1] ? p[1] : y);
      return true;
    });
  case 7: return pointwise([&](double&, double& y, std::string&) { y *= p[0]; return true; });
  case 8: {
    // The motif is the valid points with x in [p1, p2]. It is repeated from x = p3 to p4, keeping
    // its internal spacings.
    std::vector<PointRecord> motif;
    for (const PointRecord& r : validPoints(in))
      if (r.x >= p[0] && r.x <= p[1]) motif.push_back(r);
    if (motif.size() < 2 || !(motif[1].x - motif[0].x > 0)) {
      ModelMessage("Motif de p\xC3\xA9riodisation insuffisant !");
      return false;
    }
    // Every odd repetition is altered: mode 1 sets it to zero, mode 2 negates it, and any other
    // value leaves it unchanged.
    const int mode = static_cast<int>(std::lround(p[4]));
    const double gap = motif[1].x - motif[0].x; // between the end of a motif and the next start
    double x = p[2];
    // Stops at p4 or at MaxCurvePoints records, whichever comes first.
    for (long rep = 0; x <= p[3] && pts.size() < static_cast<std::size_t>(MaxCurvePoints); ++rep) {
      for (std::size_t i = 0; i < motif.size() && x <= p[3]; ++i) {
        if (i > 0) x += motif[i].x - motif[i - 1].x;
        if (x > p[3]) break;
        double y = motif[i].y;
        if (rep % 2 == 1) y = mode == 1 ? 0 : (mode == 2 ? -y : y);
        pts.push_back(PointRecord{motif[i].t, x, y, pts.empty() ? PenStart : PenJoin});
      }
      // Consecutive copies are separated by the motif's first spacing.
      x += gap;
    }
    return true;
  }
  case 9: {
    // Takes records in blocks of kept+skipped. Example: p1=2 and p2=3 give blocks of 5. A
    // non-negative p3 keeps positions 0 and 1 of each block; a negative p3 keeps positions 2 to 4.
    const double kept = std::round(p[0]), skipped = std::round(p[1]);
    if (kept < 0 || skipped < 0) {
      ModelMessage("Nombre de valeurs n\xC3\xA9gatif! Op\xC3\xA9ration impossible.");
      return false;
    }
    const long long block = static_cast<long long>(kept + skipped);
    if (block <= 0) return true;
    double start, end, step;
    domain(start, end, step);
    long long k = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
      const long long pos = static_cast<long long>(i) % block;
      const bool keep = p[2] >= 0 ? pos < kept : pos >= block - static_cast<long long>(skipped);
      if (!keep) continue;
      PointRecord r = in[i];
      // The kept records are renumbered in abscissa from this curve's start by its step; failed
      // records keep their failed pen.
      r.x = start + static_cast<double>(k++) * step;
      if (r.pen != PenFailed) r.pen = pts.empty() || pts.back().pen == PenFailed ? PenStart : PenJoin;
      pts.push_back(r);
    }
    return true;
  }
  case 10: {
    // p1 selects the regression model; abscissas and ordinates come from the valid points only.
    const auto v = validPoints(in);
    std::vector<double> xs, ys;
    for (const PointRecord& r : v) xs.push_back(r.x), ys.push_back(r.y);
    const int model = static_cast<int>(std::lround(p[0]));
    // The circle is drawn by its parameter, with centre (a, b) and radius r.
    if (model == ModelCircle) {
      // Three points at least fix a circle.
      if (xs.size() < 3) {
        ModelMessage(RegressionErrorText(RegressionTooFewPoints));
        return false;
      }
      const CircleFit c = FitCircle(xs.data(), ys.data(), xs.size());
      regression_ = RegressionResult{};
      regression_.formula = c.xDescription + " ; " + c.yDescription;
      regression_.coefficients = {c.a, c.b, c.r};
      // Gives 181 points, from -π to π in steps of 2 degrees.
      for (int k = 0; k <= 180; ++k) {
        const double t = -M_PI + k * M_PI / 90;
        pts.push_back(PointRecord{t, c.r * std::cos(t) + c.a, c.r * std::sin(t) + c.b, k ? PenJoin : PenStart});
      }
      return true;
    }
    // p2 holds the constant-term switch of the polynomials and the extra text
    // (pulsation, bound, pole) of the other models.
    const bool polynomial = model >= ModelPolynomial1 && model <= ModelPolynomial5;
    // Polynomial models take P[1] as the constant-term switch and P[2] as extra text. Other models
    // get "1" as the switch and P[1] as extra text.
    regression_ = FitRegression(model, polynomial ? P[1] : "1", polynomial ? P[2] : P[1], xs, ys);
    if (regression_.error != RegressionOk) {
      ModelMessage(regression_.formula);
      return false;
    }
    // The fitted formula text is compiled here, then evaluated at this curve's argument values.
    OwnFormula f(regression_.formula, true);
    if (!f.ok) {
      ModelMessage("Pb de libell\xC3\xA9 !\r" + regression_.formula);
      return false;
    }
    std::vector<double> args;
    if (!argumentValues(frame, args)) return false;
    std::uint8_t next = PenStart;
    for (double t : args) {
      EvalFailed = false;
      const double y = EvaluateFormula(f.node, t);
      if (EvalFailed) {
        EvalFailed = false;
        out.fail(t, EvalMessage);
        next = PenStart;
        continue;
      }
      pts.push_back(PointRecord{t, t, y, next});
      // When Connecte is 0, every point starts a new stroke; a failed argument always breaks the
      // line.
      next = Connecte ? PenJoin : PenStart;
    }
    return true;
  }
  case 11: case 12: case 13: {
    int n;
    if (!order(n)) return false;
    const auto v = validPoints(in);
    // A centred mean of even order uses one more value. Example: n=4 gives a window of 5; the
    // median and regression keep n.
    const std::size_t window = code == 12 && n % 2 == 0 ? static_cast<std::size_t>(n) + 1 : static_cast<std::size_t>(n);
    if (v.size() < window) {
      out.errors.push_back(kTooFewMessage);
      out.hadFailure = true;
      return true;
    }
    for (std::size_t i = 0; i + window <= v.size(); ++i) {
      // For an odd window, lo and hi are the same middle point. For an even window, they are the
      // middle pair (window 4: offsets 1 and 2), and the result sits at their midpoint.
      const PointRecord& lo = v[i + (window - 1) / 2];
      const PointRecord& hi = v[i + window / 2];
      const double xc = (lo.x + hi.x) / 2, tc = (lo.t + hi.t) / 2;
      double y = 0;
      if (code == 11) {
        std::vector<double> ys;
        for (std::size_t k = 0; k < window; ++k) ys.push_back(v[i + k].y);
        y = Median(ys);
      } else if (code == 12) {
        for (std::size_t k = 0; k < window; ++k)
          y += (window != static_cast<std::size_t>(n) && (k == 0 || k + 1 == window) ? 0.5 : 1.0) * v[i + k].y;
        y /= n;
      } else {
        // Least-squares line over the window, evaluated at the centre abscissa.
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (std::size_t k = 0; k < window; ++k) {
          const PointRecord& r = v[i + k];
          sx += r.x, sy += r.y, sxx += r.x * r.x, sxy += r.x * r.y;
        }
        const double det = window * sxx - sx * sx;
        if (std::fabs(det) < Tiny) {
          // When the abscissas in the window coincide, no line is defined, and the centre
          // ordinates are averaged instead.
          y = (lo.y + hi.y) / 2;
        } else {
          const double b = (window * sxy - sx * sy) / det, a = (sy - b * sx) / window;
          y = a + b * xc;
        }
      }
      pts.push_back(PointRecord{tc, xc, y, pts.empty() ? PenStart : PenJoin});
    }
    return true;
  }
  case 14: case 15: {
    double step = 0;
    // The exact formula path is used only when the mother has formulas and its step parses as
    // positive. Derivatives then use a tenth of that step.
    bool formulas = motherHasFormulas(mother);
    if (formulas) {
      bool ok;
      step = evaluateText(static_cast<const GCY&>(mother).Pas, ok) / 10;
      formulas = ok && step > 0;
    }
    const auto v = validPoints(in);
    std::vector<double> xs, ys;
    for (const PointRecord& r : v) xs.push_back(r.x), ys.push_back(r.y);
    std::uint8_t next = PenStart;
    // The formula path walks every record and uses t. The data path walks valid points only, so
    // index i matches xs and ys.
    const std::vector<PointRecord>& source = formulas ? in : v;
    for (std::size_t i = 0; i < source.size(); ++i) {
      const PointRecord& r = source[i];
      if (r.pen == PenFailed) {
        pts.push_back(r);
        next = PenStart;
        continue;
      }
      double x = 0, y = 0, radius = 0, angle = 0;
      EvalFailed = false;
      bool ok;
      if (formulas) {
        const auto& m = static_cast<const GCY&>(mother);
        const FormulaNode* second = (m.Type == 'T' || m.Type == 'P') ? &m.Formule2 : nullptr;
        ok = code == 14 ? CurvatureCentreAt(m.Type, m.Formule1, second, step, r.t, radius, angle, x, y)
                        : PedalPointOfFormula(m.Type, m.Formule1, second, step, r.t, p[0], p[1], x, y);
      } else {
        ok = code == 14 ? EvoluteOfData(xs.data(), ys.data(), xs.size(), i, radius, x, y)
                        : PedalPointOfData(xs.data(), ys.data(), xs.size(), i, p[0], p[1], x, y);
      }
      if (!ok || EvalFailed) {
        EvalFailed = false;
        out.fail(r.t, EvalMessage);
        next = PenStart;
        continue;
      }
      pts.push_back(PointRecord{r.t, x, y, next});
      next = PenJoin;
    }
    return true;
  }
  case 16: {
    // Both formulas take the old abscissa as argument; the old ordinate is passed through
    // StateValues[0].
    OwnFormula fx(P[0], false), fy(P[1], false);
    if (!fx.ok || !fy.ok) {
      ModelMessage("Erreur dans transformation quelconque!");
      return false;
    }
    return pointwise([&](double& x, double& y, std::string& err) {
      StateValues[0] = y;
      EvalFailed = false;
      const double nx = EvaluateFormula(fx.node, x);
      if (!EvalFailed) {
        const double ny = EvaluateFormula(fy.node, x);
        if (!EvalFailed) {
          x = nx, y = ny;
          return true;
        }
      }
      EvalFailed = false;
      err = EvalMessage;
      return false;
    });
  }
  case 17: {
    // The argument is the tenth shared parameter value.
    const double t = ParamValues[9];
    double x, y;
    EvalFailed = false;
    // Clearing the flag first lets a false result with no failure mean that the mother has no
    // formulas.
    if (motherPoint(mother, t, x, y)) {
      pts.push_back(PointRecord{t, x, y, PenStart});
      return true;
    }
    if (EvalFailed) {
      EvalFailed = false;
      out.fail(t, EvalMessage);
      return true;
    }
    // A mother drawn from its points: the record of nearest parameter value.
    const auto v = validPoints(in);
    if (v.empty()) return true;
    // Takes the first record whose t is closest to the wanted argument.
    const auto best = std::min_element(v.begin(), v.end(), [&](const PointRecord& a, const PointRecord& b) {
      return std::fabs(a.t - t) < std::fabs(b.t - t);
    });
    pts.push_back(PointRecord{best->t, best->x, best->y, PenStart});
    return true;
  }
  case 18: {
    // Walks the mother backwards. The pens are rebuilt so that a stroke never starts or continues
    // across a failed record.
    for (std::size_t k = in.size(); k-- > 0;) {
      PointRecord r = in[k];
      if (r.pen != PenFailed) {
        // The join towards the next record of the mother becomes the join back to it.
        const bool joined = k + 1 < in.size() && in[k + 1].pen == PenJoin;
        r.pen = joined && !pts.empty() && pts.back().pen != PenFailed ? PenJoin : PenStart;
      }
      pts.push_back(r);
    }
    return true;
  }
  // Reflection in the horizontal line y = p1.
  case 19: return pointwise([&](double&, double& y, std::string&) { y = 2 * p[0] - y; return true; });
  // Reflection in the vertical line x = p1.
  case 20: return pointwise([&](double& x, double&, std::string&) { x = 2 * p[0] - x; return true; });
  case 21: {
    // Reflection in the line y = p1 x + p2, where m is the square of the slope. Example: p1=1 and
    // p2=0 give m=1, and the transform swaps x and y.
    const double m = p[0] * p[0];
    return pointwise([&, m](double& x, double& y, std::string&) {
      const double nx = (x * (1 - m) + 2 * p[0] * (y - p[1])) / (m + 1);
      const double ny = (2 * (p[1] + p[0] * x) - y * (1 - m)) / (m + 1);
      x = nx, y = ny;
      return true;
    });
  }
  case 22:
    return pointwise([&](double& x, double& y, std::string&) {
      // Point symmetry about (p1, p2).
      x = 2 * p[0] - x, y = 2 * p[1] - y;
      return true;
    });
  // Both codes apply the same Möbius map with real coefficients p1 to p4.
  case 23: case 32: return homography(p[0], p[1], p[2], p[3]);
  case 24:
    return pointwise([&](double& x, double& y, std::string& err) {
      const double dx = x - p[0], dy = y - p[1];
      const double r = std::hypot(dx, dy);
      // Inversion with pole (p1, p2) and power p3: the direction is kept and the distance r
      // becomes p3/r. Example: p3=4 and r=2 give a distance of 2.
      if (r < Tiny) return err = "Inverse du p\xC3\xB4le non d\xC3\xA9" "fini", false;
      const double a = PolarAngle(dx, dy);
      x = p[0] + p[2] * std::cos(a) / r;
      y = p[1] + p[2] * std::sin(a) / r;
      return true;
    });
  case 25: return pointwise([&](double& x, double& y, std::string&) { x += p[0], y += p[1]; return true; });
  case 26: case 28: {
    // Rotation by p3 degrees about (p1, p2). Code 28 also scales by p4, which makes it a
    // similarity.
    const double a = p[2] * DegreesToRadians, k = code == 28 ? p[3] : 1.0;
    const double c = std::cos(a), s = std::sin(a);
    return pointwise([&, c, s, k](double& x, double& y, std::string&) {
      const double dx = x - p[0], dy = y - p[1];
      x = p[0] + k * (dx * c - dy * s);
      y = p[1] + k * (dx * s + dy * c);
      return true;
    });
  }
  case 27:
    return pointwise([&](double& x, double& y, std::string&) {
      // Homothety of centre (p1, p2) and ratio p3.
      x = p[0] + (x - p[0]) * p[2], y = p[1] + (y - p[1]) * p[2];
      return true;
    });
  case 29: case 30: case 31:
    return pointwise([&](double& x, double& y, std::string&) {
      // Affine map with x' = p3 + p1 x + p2 y and y' = p4 x + p5 y + p6; note that the two rows
      // order their parameters differently.
      const double nx = p[2] + p[0] * x + p[1] * y, ny = p[3] * x + p[4] * y + p[5];
      x = nx, y = ny;
      return true;
    });
  case 33:
    return pointwise([](double& x, double& y, std::string& err) {
      // Computes (z + 1/z)/2 for z = x + iy; the origin is excluded.
      const double r2 = x * x + y * y;
      if (r2 < Tiny * Tiny) return err = "Transform\xC3\xA9" "e de (0,0) non d\xC3\xA9" "finie", false;
      x = x * (r2 + 1) / (2 * r2), y = y * (r2 - 1) / (2 * r2);
      return true;
    });
  case 34: {
    FourierSource source;
    // A formula mother is sampled through pointAt; any other mother supplies its records'
    // abscissas and ordinates. xs and ys must outlive ComputeSpectrum, since the source only
    // points into them.
    source.kind = mother.Type;
    std::vector<double> xs, ys;
    if (std::string("CDEJRSY").find(mother.Type) != std::string::npos && motherHasFormulas(mother)) {
      source.value = [&mother](double t) {
        double x = 0, y = 0;
        static_cast<const GCY&>(mother).pointAt(t, x, y);
        return y;
      };
    } else {
      for (const PointRecord& r : in) xs.push_back(r.x), ys.push_back(r.y);
      if (std::string("COQU").find(mother.Type) == std::string::npos && std::string("DEJRSY").find(mother.Type) != std::string::npos)
        source.kind = 'C'; // a formula kind drawn from its points file is sampled from it
      source.xs = xs.data();
      source.ys = ys.data();
      source.count = xs.size();
    }
    FourierSampling sampling;
    // p1 and p2 bound the sampled interval, and p3 is the number of samples. A non-zero p4 turns
    // on zero filling, and p5 selects the window.
    sampling.start = p[0];
    sampling.end = p[1];
    sampling.count = std::lround(p[2]);
    sampling.zeroFilling = p[3] != 0;
    sampling.window = static_cast<int>(std::lround(p[4]));
    Spectrum spectrum;
    std::string message;
    if (!ComputeSpectrum(source, sampling, spectrum, message)) {
      // A failed spectrum also hides this curve before refusing.
      Visible = 0;
      ModelMessage(message);
      return false;
    }
    // p6 selects which part of the spectrum is drawn, clamped to 1 to 4.
    const int part = std::clamp(static_cast<int>(std::lround(p[5])), 1, 4);
    const std::vector<double> values = SpectrumPart(spectrum, part);
    // The file name depends on the part and on FourierTransformCounter, and the file lies in
    // SpectrumFolder.
    const std::string path = SpectrumFolder + "/" + SpectrumFileName(part, FourierTransformCounter);
    if (!WriteSpectrumFile(path, values, message)) {
      ModelMessage(message);
      return false;
    }
    // t is the index; x is the frequency, firstFrequency + k times frequencyStep.
    for (std::size_t k = 0; k < values.size(); ++k)
      pts.push_back(PointRecord{static_cast<double>(k), spectrum.firstFrequency + k * spectrum.frequencyStep, values[k],
                                k ? PenJoin : PenStart});
    return true;
  }
  // Every ordinate becomes the constant p1.
  case 35: return pointwise([&](double&, double& y, std::string&) { y = p[0]; return true; });
  case 36:
    return pointwise([&](double& x, double& y, std::string&) {
      // Orthogonal projection onto the line y = p1 x + p2. Example: p1=0 and p2=2 send (x, y) to
      // (x, 2).
      const double h = (x + p[0] * (y - p[1])) / (p[0] * p[0] + 1);
      x = h, y = p[1] + p[0] * h;
      return true;
    });
  case 37: return pointwise([&](double& x, double&, std::string&) { x = p[0]; return true; });
  // Computes the Laplace-type integral F(s) of e^(-s x) y over the data, for s running over this
  // curve's domain.
  case 38: {
    double start, end, step;
    if (!domain(start, end, step)) return false;
    if (start > end) {
      ModelMessage("Trac\xC3\xA9 impossible :\rvaleur sup < valeur inf");
      return false;
    }
    const auto v = validPoints(in);
    if (v.empty()) {
      ModelMessage("Trac\xC3\xA9 impossible :\rcourbe m\xC3\xA8re vide !");
      return false;
    }
    if (step == 0) {
      ModelMessage("Trac\xC3\xA9 impossible :\rpas du trac\xC3\xA9 nul !");
      return false;
    }
    // The step must be positive and must give at most MaxCurvePoints values of s.
    if (step < 0 || (end - start) / step > static_cast<double>(MaxCurvePoints)) {
      ModelMessage("Pas=" + Pas + ":" + "le pas de calcul doit \xC3\xAAtre >0");
      return false;
    }
    std::vector<double> xs, ys(v.size());
    for (const PointRecord& r : v) xs.push_back(r.x);
    std::uint8_t next = PenStart;
    auto one = [&](double s) {
      // Each s reweights every data point before Simpson's rule, so the cost is the number of
      // values times the number of points.
      for (std::size_t i = 0; i < v.size(); ++i) ys[i] = std::exp(-s * v[i].x) * v[i].y;
      EvalFailed = false;
      const double F = SimpsonOfData(xs.data(), ys.data(), xs.size());
      if (EvalFailed || !std::isfinite(F)) {
        EvalFailed = false;
        out.fail(s, "Erreur dans l'int\xC3\xA9grale num\xC3\xA9rique");
        next = PenStart;
        return;
      }
      pts.push_back(PointRecord{s, s, F, next});
      next = PenJoin;
    };
    // This limits the total evaluations before any integration runs.
    if ((end - start) / step * static_cast<double>(v.size()) > static_cast<double>(MaxCurveEvaluations)) {
      ModelMessage("Calcul trop long : le pas " + Pas + " sur " + std::to_string(v.size()) +
                   " points d\xC3\xA9passerait " + std::to_string(MaxCurveEvaluations) + " \xC3\xA9valuations.");
      return false;
    }
    // Each abscissa from the start, so that a step below the spacing of the
    // reals cannot hold the loop in place.
    double s = start;
    // Example: start 0, end 1 and step 0.25 give s = 0, 0.25, 0.5, 0.75, 1, and the last equals
    // the end, so no extra value is added.
    one(s);
    for (long long k = 1; s < end; ++k) {
      s = start + static_cast<double>(k) * step;
      one(s);
    }
    if (s != end) one(end);
    return true;
  }
  case 39: {
    // Needs a compiled GCRelNum mother, whose first formula is iterated on each ordinate.
    const auto* m = dynamic_cast<const GCRelNum*>(&mother);
    const double rounded = std::round(std::fabs(p[0]));
    // The cost check precedes the order check, so an oversized n is reported as too long.
    if (m && m->Compiled1 && rounded * static_cast<double>(in.size()) > static_cast<double>(MaxCurveEvaluations)) {
      ModelMessage("Calcul trop long : " + FormatReal(rounded) + " compositions sur " + std::to_string(in.size()) +
                   " points d\xC3\xA9passeraient " + std::to_string(MaxCurveEvaluations) + " \xC3\xA9valuations.");
      return false;
    }
    const long n = static_cast<long>(rounded);
    if (!m || !m->Compiled1 || n < 1) {
      ModelMessage(!m || !m->Compiled1 ? std::string(kImpossible) : std::string("n doit \xC3\xAAtre un entier strictement positif !"));
      return false;
    }
    return pointwise([&, n](double&, double& y, std::string& err) {
      // The loop runs from 1 to n-1, so n=1 leaves the ordinate unchanged.
      for (long k = 1; k < n; ++k) {
        EvalFailed = false;
        y = EvaluateFormula(m->Formule1, y);
        if (EvalFailed) {
          EvalFailed = false;
          err = EvalMessage;
          return false;
        }
      }
      return true;
    });
  }
  case 40: {
    // The formula is evaluated on the complex number x + iy. Its real and imaginary parts become
    // the new x and y.
    OwnFormula f(P[0], true);
    if (!f.ok) {
      ModelMessage("Erreur dans " + UnaryOperationName(code) + " !");
      return false;
    }
    return pointwise([&](double& x, double& y, std::string& err) {
      ComplexValue z;
      EvaluateComplex(f.node, MakeComplex(x, y), z);
      if (EvalFailed) {
        EvalFailed = false;
        err = EvalMessage;
        return false;
      }
      x = z.re, y = z.im;
      return true;
    });
  }
  case 41: {
    // p5 chooses the value counted: 0 takes the abscissas, anything else the ordinates.
    const auto v = validPoints(in);
    std::vector<double> values;
    for (const PointRecord& r : v) values.push_back(p[4] == 0 ? r.x : r.y);
    std::vector<double> limits;
    bool distinct = false;
    // Regular classes from p1 by width p3. Example: p1=0, p2=10 and p3=2.5 give limits 0, 2.5, 5,
    // 7.5, 10, that is four classes. At most 100000 widths are allowed.
    if (p[2] > 0) {
      if (!(p[1] > p[0]) || (p[1] - p[0]) / p[2] > 100000) {
        ModelMessage("Classes de l'histogramme incorrectes !");
        return false;
      }
      for (long k = 0;; ++k) {
        const double a = p[0] + k * p[2];
        limits.push_back(a);
        if (a >= p[1] - Tiny) break;
      }
    } else if (!P[5].empty() && P[5] != "0") {
      std::vector<std::string> lines;
      if (std::string why; !ReadTextLines(P[5], lines, &why)) {
        ModelMessage(why.empty() ? P[5] + " : Fichier introuvable!" : why);
        return false;
      }
      for (const std::string& l : lines) {
        bool ok;
        const double b = evaluateText(l, ok);
        if (ok) limits.push_back(b);
      }
      std::sort(limits.begin(), limits.end());
      limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
    } else {
      // With no classes given, each distinct value is its own class of width 1.
      distinct = true;
      limits = values;
      std::sort(limits.begin(), limits.end());
      limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
    }
    const double total = static_cast<double>(values.size());
    double cumul = 0;
    // n limits bound n-1 classes; fewer than two limits give none.
    const std::size_t classes = distinct ? limits.size() : (limits.size() < 2 ? 0 : limits.size() - 1);
    for (std::size_t c = 0; c < classes; ++c) {
      double count = 0;
      for (double x : values) {
        // Classes are half-open [a, b), except the last, which also takes its upper limit; so 10
        // falls in [7.5, 10].
        if (distinct ? x == limits[c]
                     : (x >= limits[c] && (x < limits[c + 1] || (c + 2 == limits.size() && x <= limits[c + 1]))))
          count += 1;
      }
      const double width = distinct ? 1.0 : limits[c + 1] - limits[c];
      double h = count / width;
      // A non-zero p4 divides by the number of values, which turns counts into frequencies.
      if (p[3] != 0 && total > 0) h /= total;
      // Sub-type 1 accumulates the heights, giving a cumulative histogram.
      if (SousType == 1) h = cumul += h;
      const double a = limits[c], b = distinct ? limits[c] : limits[c + 1];
      // Each class is drawn as a bar: up the left side, across, down the right side.
      pts.push_back(PointRecord{static_cast<double>(c), a, 0, PenStart});
      pts.push_back(PointRecord{static_cast<double>(c), a, h, PenJoin});
      if (!distinct) {
        pts.push_back(PointRecord{static_cast<double>(c), b, h, PenJoin});
        pts.push_back(PointRecord{static_cast<double>(c), b, 0, PenJoin});
      }
    }
    return true;
  }
  case 42: {
    const auto v = validPoints(in);
    if (v.empty()) return true;
    if (SousType == 3) {
      // Sub-type 3 picks the N-th valid point, counted from 1.
      const long n = std::lround(p[0]);
      if (n < 1 || n > static_cast<long>(v.size())) {
        ModelMessage("Rang N hors de la courbe (1 \xC3\xA0 " + std::to_string(v.size()) + ") !");
        return false;
      }
      const PointRecord& r = v[static_cast<std::size_t>(n - 1)];
      pts.push_back(PointRecord{r.t, r.x, r.y, PenStart});
    } else if (SousType == 4) {
      double sx = 0, sy = 0, st = 0;
      for (const PointRecord& r : v) sx += r.x, sy += r.y, st += r.t;
      const double n = static_cast<double>(v.size());
      // Sub-type 4 gives the centroid: the means of t, x and y over the valid points.
      pts.push_back(PointRecord{st / n, sx / n, sy / n, PenStart});
    } else {
      // Every point that reaches the smallest (sub-type 1) or largest (2) ordinate.
      const bool max = SousType == 2;
      // Exact equality keeps every point at the extreme value, so ties give several isolated
      // points.
      double best = v[0].y;
      for (const PointRecord& r : v) best = max ? std::max(best, r.y) : std::min(best, r.y);
      for (const PointRecord& r : v)
        if (r.y == best) pts.push_back(PointRecord{r.t, r.x, r.y, PenStart});
    }
    return true;
  }
  case 43: case 54: case 55: case 56: {
    // Tangent (43), normal (54), osculating circle (55) and centre of curvature (56), all at the
    // argument p1 of a formula mother.
    if (!motherHasFormulas(mother)) {
      ModelMessage(kImpossible);
      return false;
    }
    const auto& m = static_cast<const GCY&>(mother);
    bool ok;
    const double motherStep = evaluateText(m.Pas, ok);
    // The derivative step is a tenth of the mother's step.
    const double h = motherStep / 10;
    double x0, y0;
    if (!ok || !(h > 0) || !motherPoint(mother, p[0], x0, y0)) {
      EvalFailed = false;
      ModelMessage(kImpossible);
      return false;
    }
    if (code == 43 || code == 54) {
      double m1;
      if (!slopeAt(m, h, p[0], m1) || (code == 54 && std::fabs(m1) < Tiny)) {
        EvalFailed = false;
        ModelMessage(kImpossible);
        return false;
      }
      // The normal's slope is -1 over the tangent's slope, which is why code 54 refuses a flat
      // tangent.
      const double slope = code == 43 ? m1 : -1 / m1;
      const double b = y0 - slope * x0;
      Libelle1 = "y=" + FormatReal(slope) + "*x" + (b < 0 ? "-" : "+") + FormatReal(std::fabs(b));
      // Spreads the segment so that its length along the line is 2·p2, centred on the point of
      // contact. The line is drawn with 51 points.
      const double half = p[1] / std::sqrt(1 + slope * slope);
      const int steps = 50;
      for (int k = 0; k <= steps; ++k) {
        const double x = x0 - half + 2 * half * k / steps;
        pts.push_back(PointRecord{x, x, slope * x + b, k ? PenJoin : PenStart});
      }
      return true;
    }
    const FormulaNode* second = (m.Type == 'T' || m.Type == 'P') ? &m.Formule2 : nullptr;
    double radius, angle, cx, cy;
    EvalFailed = false;
    if (!CurvatureCentreAt(m.Type, m.Formule1, second, h, p[0], radius, angle, cx, cy) || EvalFailed) {
      EvalFailed = false;
      ModelMessage(kImpossible);
      return false;
    }
    if (code == 56) {
      pts.push_back(PointRecord{p[0], cx, cy, PenStart});
      return true;
    }
    const double r = std::fabs(radius);
    Libelle1 = FormatReal(r) + "*cos(t)+" + FormatReal(cx);
    Libelle2 = FormatReal(r) + "*sin(t)+" + FormatReal(cy);
    double t = -M_PI;
    // Samples the circle every 0.1 radian from -π, with the last sample clamped to π.
    for (int k = 0; t < M_PI; ++k) {
      t = -M_PI + 0.1 * k;
      if (t > M_PI) t = M_PI;
      pts.push_back(PointRecord{t, r * std::cos(t) + cx, r * std::sin(t) + cy, k ? PenJoin : PenStart});
    }
    return true;
  }
  case 44: {
    // Kernel smoothing: only points within p2 of the abscissa count, weighted by a Gaussian of
    // deviation p3 in units of the band.
    if (const std::string problem = SmoothingProblem(p[1], p[2]); !problem.empty()) {
      ModelMessage(problem);
      return false;
    }
    const auto v = validPoints(in);
    std::uint8_t next = PenStart;
    for (const PointRecord& r : v) {
      double num = 0, den = 0;
      for (const PointRecord& q : v) {
        if (std::fabs(r.x - q.x) > p[1]) continue;
        // The Gaussian's constant factor cancels in num/den; only the relative weights matter.
        const double u = (r.x - q.x) / p[1] / p[2];
        const double k = std::exp(-u * u / 2) / (p[2] * std::sqrt(2 * M_PI));
        num += k * q.y;
        den += k;
      }
      // No neighbour in the band leaves den at zero, so that point fails.
      if (den < 1e-300) {
        out.fail(r.t, "Lissage impossible : aucune valeur dans la bande");
        next = PenStart;
        continue;
      }
      pts.push_back(PointRecord{r.t, r.x, num / den, next});
      next = PenJoin;
    }
    return true;
  }
  case 45: case 46: {
    // Code 45 sets x to f(y), and 46 sets y to f(x); the formula text is P[0].
    OwnFormula f(P[0], true);
    if (!f.ok) {
      ModelMessage("Erreur dans " + UnaryOperationName(code) + " !");
      return false;
    }
    return pointwise([&](double& x, double& y, std::string& err) {
      EvalFailed = false;
      const double v = EvaluateFormula(f.node, code == 45 ? y : x);
      if (EvalFailed) {
        EvalFailed = false;
        err = EvalMessage;
        return false;
      }
      (code == 45 ? x : y) = v;
      return true;
    });
  }
  case 47: case 48: {
    const auto v = validPoints(in);
    // Local minima (47) or maxima (48) among interior valid points. The comparisons are not
    // strict, so a plateau yields several points.
    for (std::size_t i = 1; i + 1 < v.size(); ++i) {
      const double a = v[i - 1].y, y = v[i].y, b = v[i + 1].y;
      const bool keep = code == 47 ? (a >= y && y <= b) : (a <= y && y >= b);
      if (keep) pts.push_back(PointRecord{v[i].t, v[i].x, y, pts.empty() ? PenStart : PenJoin});
    }
    return true;
  }
  case 49: case 50: {
    double start, end, step;
    domain(start, end, step);
    // Every record, failed ones included, gets abscissa start + k·step. Code 49 moves the old
    // abscissa into y, and 50 keeps y.
    for (std::size_t k = 0; k < in.size(); ++k) {
      PointRecord r = in[k];
      const double value = code == 49 ? r.x : r.y;
      r.x = start + static_cast<double>(k) * step;
      r.y = value;
      pts.push_back(r);
    }
    return true;
  }
  case 51: case 52: case 58: case 59: case 60: case 61: case 62: {
    // Period-wise step functions on a formula mother. 51 takes the value at the start of the
    // period, 52 at the end, 61 at the middle and 62 at fraction p2. 58, 59 and 60 take the
    // minimum, mean and maximum of samples.
    const auto* m = dynamic_cast<const GCY*>(&mother);
    if (!m || std::string("PTXY").find(mother.Type) == std::string::npos || !motherHasFormulas(mother)) {
      ModelMessage("Type = " + std::string(1, mother.Type) + ": op\xC3\xA9ration non d\xC3\xA9" "finie pour ce type de courbe !");
      return false;
    }
    bool ok;
    const double motherStep = evaluateText(m->Pas, ok);
    const double T = p[0];
    // The period p1 must exceed the mother's step, so each period holds more than one sample.
    if (!ok || !(T > motherStep)) {
      ModelMessage("Trac\xC3\xA9 impossible! (p\xC3\xA9riode<=pas)");
      return false;
    }
    // Period limits: the imposed values, or the domain cut by the period.
    std::vector<double> limits;
    // Imposed argument values serve directly as the period limits.
    if (ValeursImposees) {
      std::vector<double> v;
      if (!argumentValues(frame, v)) return false;
      limits = v;
    } else {
      double start, end, step;
      if (!domain(start, end, step) || end < start) return false;
      if ((end - start) / T > static_cast<double>(MaxCurvePoints)) {
        ModelMessage("Trop de points pour " + Nom + " : au plus " + std::to_string(MaxCurvePoints) + " points.");
        return false;
      }
      // The domain is cut every T, and its end closes the list. Example: start 0, end 5 and T=2
      // give limits 0, 2, 4, 5.
      for (long k = 0;; ++k) {
        const double a = start + k * T;
        if (a >= end) {
          limits.push_back(end);
          break;
        }
        limits.push_back(a);
      }
    }
    auto value = [&](double t, double& y) {
      double x;
      return motherPoint(mother, t, x, y);
    };
    for (std::size_t k = 0; k + 1 < limits.size(); ++k) {
      const double a = limits[k], b = limits[k + 1];
      // Without imposed values, the period stays T even for a shorter last interval.
      const double period = ValeursImposees ? b - a : T;
      double y = 0;
      bool good = true;
      switch (code) {
      case 51: good = value(a, y); break;
      case 52: good = value(a + period, y); break;
      case 61: good = value(a + period / 2, y); break;
      case 62: good = value(a + p[1] * period, y); break;
      default: {
        // Minimum, mean or maximum of the samples at the mother's step (ten steps per imposed interval).
        const double h = ValeursImposees ? period / 10 : motherStep;
        // lo and hi start at the first sample. An empty sampling gives a mean of 0.
        double sum = 0, lo = 0, hi = 0;
        long n = 0;
        // The small tolerance keeps the endpoint a + period despite rounding in the repeated
        // additions of h.
        for (double t = a; t <= a + period + 1e-9 * std::fabs(period) && good; t += h) {
          double s;
          good = value(t, s);
          if (!good) break;
          if (n == 0) lo = hi = s;
          lo = std::min(lo, s), hi = std::max(hi, s), sum += s, ++n;
        }
        y = code == 58 ? lo : (code == 60 ? hi : (n ? sum / n : 0));
      }
      }
      if (!good) {
        EvalFailed = false;
        out.fail(a, EvalMessage);
        continue;
      }
      // Each period is drawn as a horizontal segment from a to b at height y.
      pts.push_back(PointRecord{a, a, y, PenStart});
      pts.push_back(PointRecord{b, b, y, PenJoin});
    }
    return true;
  }
  case 53: {
    // Primitive of the data, taking the value p2 at the abscissa p1.
    const auto v = validPoints(in);
    if (v.size() < 2) {
      ModelMessage("Calcul Impossible : trop peu de valeurs !");
      return false;
    }
    // Interpolation and Simpson's widths both require strictly increasing abscissas; equal ones
    // would divide by zero.
    for (std::size_t i = 1; i < v.size(); ++i)
      if (!(v[i].x > v[i - 1].x)) {
        ModelMessage("Calcul impossible : abscisses non strictement croissantes !");
        return false;
      }
    // The value at the start abscissa, by linear interpolation (or extrapolation at the ends).
    const double a = p[0];
    // j indexes the segment around a, clamped to the first or last segment, so a outside the data
    // extrapolates.
    std::size_t j = 1;
    while (j + 1 < v.size() && v[j].x < a) ++j;
    const double ya = v[j - 1].y + (v[j].y - v[j - 1].y) * (a - v[j - 1].x) / (v[j].x - v[j - 1].x);
    // Forward from a: Simpson by pairs of intervals, the last odd one by the trapezoid.
    std::vector<double> fx{a}, fy{ya};
    // Filled from the last point below a down to the first.
    std::vector<double> backX, backY; // from the nearest point below a back to the first
    for (const PointRecord& r : v) {
      if (r.x > a) fx.push_back(r.x), fy.push_back(r.y);
    }
    for (std::size_t k = v.size(); k-- > 0;)
      if (v[k].x < a) backX.push_back(v[k].x), backY.push_back(v[k].y);
    auto cumulative = [](const std::vector<double>& xs, const std::vector<double>& ys) {
      // c[k] = Simpson of the points 0..k, with the same pairing as on the whole table.
      std::vector<double> c(xs.size(), 0.0);
      // Odd k adds the trapezoid of the last interval to the completed pairs; even k closes a pair
      // with Simpson's rule.
      double even = 0; // exact sum over the completed pairs
      for (std::size_t k = 1; k < xs.size(); ++k) {
        if (k % 2 == 1) {
          c[k] = even + (xs[k] - xs[k - 1]) * (ys[k] + ys[k - 1]) / 2;
        } else {
          const double h1 = xs[k - 1] - xs[k - 2], h2 = xs[k] - xs[k - 1];
          // This is Simpson's rule for unequal widths; with h1 = h2 = h it reduces to h/3 (y0 + 4
          // y1 + y2).
          even += (h1 + h2) / 6 *
                  ((2 - h2 / h1) * ys[k - 2] + (h1 + h2) * (h1 + h2) / (h1 * h2) * ys[k - 1] + (2 - h1 / h2) * ys[k]);
          c[k] = even;
        }
      }
      return c;
    };
    // Going down from a, the integral from x_k to a is the table read backwards with its sign changed.
    std::vector<double> bx{a}, by{ya};
    for (std::size_t k = 0; k < backX.size(); ++k) bx.push_back(backX[k]), by.push_back(backY[k]);
    // The backward table has decreasing x, so its widths are negative and its sums already carry
    // the minus sign of an integral from a down to x_k.
    const std::vector<double> down = cumulative(bx, by), up = cumulative(fx, fy);
    // Ascending points consume the backward table from its far end and the forward table from its
    // start. Example: x = 0, 1, 2 and a = 1 make the point at 0 get p2 - (y0+y1)/2.
    std::size_t iu = 1, id = bx.size() - 1;
    for (const PointRecord& r : v) {
      double integral;
      if (r.x < a) integral = down[id--];
      else if (r.x > a) integral = up[iu++];
      else integral = 0;
      pts.push_back(PointRecord{r.t, r.x, p[1] + integral, pts.empty() ? PenStart : PenJoin});
    }
    return true;
  }
  // The ordinate becomes the distance of (x, y) from the origin; x is kept.
  case 57: return pointwise([](double& x, double& y, std::string&) { y = std::sqrt(x * x + y * y); return true; });
  default:
    // Any code without a case is refused, with its number.
    ModelMessage("Op\xC3\xA9ration inconnue : " + std::to_string(code));
    return false;
  }
}

// Adds the operation's name and the six raw parameter texts to the base description.
void GCOperUnaire::describe(std::vector<std::string>& out) const {
  GCY::describe(out);
  out.push_back("Op\xC3\xA9ration : " + UnaryOperationName(Operation));
  for (int i = 0; i < 6; ++i) out.push_back("p" + std::to_string(i + 1) + "= " + P[i]);
  if (Operation == 10) {
    // The regression model is read as an integer from the raw text of the first parameter.
    const int model = std::atoi(P[0].c_str());
    for (const std::string& l : DescribeRegression(model, regression_)) out.push_back(l);
  }
}

} // namespace relvista
