/*
 * Builds a curve from two mother curves found by stamp. drawFromMothers reads both mothers'
 * points, runs compute for the chosen operation code and hands the records to writeAndDraw.
 * compute either pairs records by index, with a domain check for pointwise codes, or compiles its
 * own formulas from the mothers' names and labels. It marks failed records with PenFailed and adds
 * an error line for each. Messages raised during compute are captured rather than shown, so a
 * failure becomes the curve's refusal text. setOperation presets the parameter texts P that
 * compute evaluates later, and attach puts the curve in each mother's derived list.
 */
#include "GCOperBinaire.h"

#include "CurveState.h"
#include "Fourier.h"
#include "GCOperations.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "NumericalCalculus.h"

#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace relvista {

namespace {

// Below this a divisor is treated as zero, and a standard deviation as null.
constexpr double Tiny = 1e-11;
const char* const kDivision = "division par 0 !";

// A formula compiled for the operation itself, released with it.
struct OwnFormula {
  FormulaNode node;
  bool ok = false;
  // Compiles with the global YIsArgument set as requested and restores the previous value
  // afterwards, so later compilations elsewhere see the setting unchanged.
  OwnFormula(const std::string& text, bool yIsArgument) {
    const bool saved = YIsArgument;
    YIsArgument = yIsArgument;
    ok = CompileFormula(text, node);
    YIsArgument = saved;
  }
  ~OwnFormula() { DisposeFormula(node); }
  // Copying is forbidden because two copies would dispose the same node twice.
  OwnFormula(const OwnFormula&) = delete;
  OwnFormula& operator=(const OwnFormula&) = delete;
};

std::string errorLine(double t, const std::string& message) {
  return "variable=" + FormatReal(t) + " ; " + message;
}

// Clears EvalFailed both before and after, so a stale failure neither spoils this result nor leaks
// into the next evaluation; ok reports only this text.
double evaluateText(const std::string& text, bool& ok) {
  EvalFailed = false;
  const double v = EvaluateConstantText(text);
  ok = !EvalFailed;
  EvalFailed = false;
  return v;
}

} // namespace

GCOperBinaire::GCOperBinaire(char kind, int number, int window) : GCOperation(kind, number, window) {}

void GCOperBinaire::setOperation(int code) {
  Operation = code;
  switch (code) {
  // Convolution starts with bounds -10 and 10 and 300 integration steps; code 9 starts with two
  // block sizes of 0, and code 11 with 10 subdivisions and two values for the root search.
  case 5: P = {"-10", "10", "300"}; break;
  case 9: P = {"0", "0", ""}; break;
  case 10: P = {"0", "", ""}; break;
  case 11: P = {"10", "0.0001", "1"}; break;
  case 15: P = {"1", "", ""}; break;
  default: P = {"", "", ""}; break;
  }
  // Codes 12 to 14 draw a single distance segment, which is drawn thicker.
  if (code >= 12 && code <= 14) Epaisseur = 3;
}

void GCOperBinaire::attach(GCCourbe& first, GCCourbe& second) {
  Mere1 = first.Tampon;
  Mere2 = second.Tampon;
  // Both mothers may be the same curve; the find test keeps this curve listed once in each derived
  // list.
  for (GCCourbe* m : {&first, &second})
    if (std::find(m->Derivees.begin(), m->Derivees.end(), this) == m->Derivees.end()) m->Derivees.push_back(this);
}

void GCOperBinaire::assign(const GCCourbe& other) {
  // Operation and parameters are copied only from another binary operation; everything else comes
  // from GCY::assign.
  if (const auto* o = dynamic_cast<const GCOperBinaire*>(&other)) {
    Operation = o->Operation;
    P = o->P;
  }
  GCY::assign(other);
}

std::unique_ptr<GCCourbe> GCOperBinaire::clone(int number, int window) const {
  auto c = std::make_unique<GCOperBinaire>(Type, number, window);
  c->assign(*this);
  return c;
}

bool GCOperBinaire::drawFromMothers(Canvas& canvas, GCRepere& frame) {
  GCCourbe* m1 = FindCurveByStamp(Mere1);
  GCCourbe* m2 = FindCurveByStamp(Mere2);
  const char* missing = "Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !";
  // A curve that is its own mother would read its own output, so that case is refused like a
  // missing mother.
  if (!m1 || !m2 || m1 == this || m2 == this) return refuse(missing);
  std::vector<PointRecord> a, b;
  if (!ReadMotherPoints(*m1, canvas, frame, a)) return refuse(missing);
  // The same mother taken twice is read once and copied.
  if (m2 == m1) b = a;
  else if (!ReadMotherPoints(*m2, canvas, frame, b)) return refuse(missing);
  evaluateParams();
  std::vector<PointRecord> out;
  std::vector<std::string> errors;
  std::string refusal;
  {
    auto savedHook = ShowModelMessage;
    // compute reports through ModelMessage; while this hook is in place those messages fill
    // refusal instead of being shown, and only the last one is kept.
    ShowModelMessage = [&](const std::string& m) { refusal = m; };
    const bool ok = compute(*m1, *m2, a, b, frame, out, errors);
    ShowModelMessage = savedHook;
    if (!ok) return refuse(refusal.empty() ? std::string("Trac\xC3\xA9 impossible!") : refusal);
  }
  refusalCleared();
  const bool drawn = writeAndDraw(canvas, frame, out, errors);
  // Association arrows are added only for code 15, and only once the segments themselves have been
  // drawn.
  if (drawn && Operation == 15) drawAssociationArrows(canvas, frame);
  return drawn;
}

bool GCOperBinaire::compute(GCCourbe& m1, GCCourbe& m2, const std::vector<PointRecord>& a,
                            const std::vector<PointRecord>& b, const GCRepere& frame, std::vector<PointRecord>& out,
                            std::vector<std::string>& errors) {
  const int code = Operation;
  // Records pair by index, so the extra records of the longer mother are ignored.
  std::size_t n = std::min(a.size(), b.size());
  // Point-to-point operations on two curves of the harmonised kinds pair the
  // records of equal domain values: the variable of the curve (for a curve
  // derived by an operation, its mother's), the abscissa of a chronicle. A
  // mother changed since the harmonisation (another first value or step) no
  // longer pairs: nothing is drawn from mismatched records. Only the last pair
  // may differ, where one domain ends on its end value between two steps:
  // that pair is left out.
  static constexpr const char* harmonised = "CDEGJOQRSY";
  // Pointwise means codes 0 to 3 (except between two point lists, which combine as complex
  // numbers), the max and min codes 6 and 7, code 8 and the distances 12 to 14.
  const bool pointwise = (code <= 3 && !(m1.Type == 'L' && m2.Type == 'L')) || code == 6 || code == 7 ||
                         code == 8 || (code >= 12 && code <= 14);
  if (pointwise && std::strchr(harmonised, m1.Type) && std::strchr(harmonised, m2.Type)) {
    // A mother of kind C is compared on x; every other kind is compared on t.
    auto domainValue = [](const GCCourbe& m, const PointRecord& r) { return m.Type == 'C' ? r.x : r.t; };
    std::size_t mismatched = 0, last = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i].pen == PenFailed || b[i].pen == PenFailed) continue;
      const double u = domainValue(m1, a[i]), v = domainValue(m2, b[i]);
      // The tolerance is relative: two values near 1000 may differ by up to 1e-6 and still pair.
      if (std::fabs(u - v) > 1e-9 * std::max({1.0, std::fabs(u), std::fabs(v)})) ++mismatched, last = i;
    }
    // Example: with n = 10, if only pair 9 differs, n drops to 9 and that pair is skipped. A
    // single mismatch at pair 4, or two mismatches anywhere, refuses the drawing.
    if (mismatched > 1 || (mismatched == 1 && last + 1 != n)) {
      ModelMessage("Abscisses des courbes m\xC3\xA8res diff\xC3\xA9rentes : harmoniser leurs domaines (premi\xC3\xA8res "
                   "valeurs et pas) !");
      return false;
    }
    if (mismatched == 1) --n;
  }
  // Records read in parallel; a failure on either side is a failure of the result.
  auto parallel = [&](auto&& f) {
    for (std::size_t i = 0; i < n; ++i) {
      const PointRecord& ra = a[i];
      const PointRecord& rb = b[i];
      if (ra.pen == PenFailed || rb.pen == PenFailed) {
        out.push_back(PointRecord{ra.t, 0, 0, PenFailed});
        continue;
      }
      // The result keeps the first mother's t and x, and it starts a new stroke if either mother
      // starts one there.
      PointRecord r{ra.t, ra.x, 0, ra.pen == PenStart || rb.pen == PenStart ? PenStart : PenJoin};
      std::string err;
      if (!f(ra, rb, r, err) || !std::isfinite(r.x) || !std::isfinite(r.y)) {
        out.push_back(PointRecord{ra.t, 0, 0, PenFailed});
        // A failure without a message of its own, a non-finite result included, is reported as a
        // division by zero.
        errors.push_back(errorLine(ra.t, err.empty() ? std::string(kDivision) : err));
        continue;
      }
      out.push_back(r);
    }
    return true;
  };
  const bool lists = m1.Type == 'L' && m2.Type == 'L';
  bool ok1, ok2, ok3;
  switch (code) {
  case 0: case 1: case 2: case 3:
    return parallel([&](const PointRecord& p, const PointRecord& q, PointRecord& r, std::string& err) {
      if (lists) {
        // Points of two lists combine as complex numbers x + iy.
        double x = 0, y = 0;
        switch (code) {
        case 0: x = p.x + q.x, y = p.y + q.y; break;
        case 1: x = p.x - q.x, y = p.y - q.y; break;
        // Multiplication: (1+2i)(3+4i) gives x = 3 - 8 = -5 and y = 4 + 6 = 10.
        case 2: x = p.x * q.x - p.y * q.y, y = p.x * q.y + p.y * q.x; break;
        default: {
          // Division multiplies by the conjugate over the squared modulus: (1+2i)/(1+i) gives m =
          // 2, x = (1 + 2)/2 = 1.5 and y = (2 - 1)/2 = 0.5.
          const double m = q.x * q.x + q.y * q.y;
          if (m < Tiny) return err = kDivision, false;
          x = (p.x * q.x + p.y * q.y) / m, y = (p.y * q.x - p.x * q.y) / m;
        }
        }
        r.x = x, r.y = y;
        return true;
      }
      switch (code) {
      case 0: r.y = p.y + q.y; break;
      case 1: r.y = p.y - q.y; break;
      case 2: r.y = p.y * q.y; break;
      default:
        if (std::fabs(q.y) < Tiny) return err = kDivision, false;
        r.y = p.y / q.y;
      }
      return true;
    });
  case 4: {
    // Composition applies the first mother's compiled formula to each ordinate of the second, r.y
    // = f(q.y), and keeps the second mother's x and t.
    const auto* f = dynamic_cast<const GCRelNum*>(&m1);
    if (!f || !f->Compiled1) {
      ModelMessage("Erreur dans le libell\xC3\xA9 de la premi\xC3\xA8re fonction");
      return false;
    }
    return parallel([&](const PointRecord&, const PointRecord& q, PointRecord& r, std::string& err) {
      EvalFailed = false;
      r.x = q.x;
      r.t = q.t;
      r.y = EvaluateFormula(f->Formule1, q.y);
      if (EvalFailed) {
        EvalFailed = false;
        err = EvalMessage;
        return false;
      }
      return true;
    });
  }
  case 5: {
    // Convolution integrates m1(x)*m2(y-x) with Simpson's rule over [p1, p2] in p3 steps, for each
    // argument value y. The argument is passed in through StateValues[0].
    OwnFormula f(m1.Nom + "(x)*" + m2.Nom + "(y-x)", false);
    const double lo = evaluateText(P[0], ok1), hi = evaluateText(P[1], ok2), count = evaluateText(P[2], ok3);
    if (!f.ok) {
      ModelMessage("Impossible de dessiner la convol\xC3\xA9" "e!");
      return false;
    }
    // The step count must lie in 0..32767 before it is rounded to an int.
    if (!ok1 || !ok2 || !ok3 || !(count >= 0 && count <= 32767)) {
      ModelMessage("Param\xC3\xA8tres de la convolution incorrects !");
      return false;
    }
    std::vector<double> args;
    if (!argumentValues(frame, args)) return false;
    std::uint8_t next = PenStart;
    for (double y : args) {
      StateValues[0] = y;
      EvalFailed = false;
      const double v = SimpsonIntegral(f.node, static_cast<int>(std::lround(count)), lo, hi);
      if (EvalFailed || !std::isfinite(v)) {
        EvalFailed = false;
        out.push_back(PointRecord{y, 0, 0, PenFailed});
        errors.push_back(errorLine(y, EvalMessage));
        next = PenStart;
        continue;
      }
      out.push_back(PointRecord{y, y, v, next});
      // A point after a failure always starts a new stroke; the other points join only when
      // Connecte is set.
      next = Connecte ? PenJoin : PenStart;
    }
    return true;
  }
  case 6: case 7:
    for (std::size_t i = 0; i < n; ++i) {
      // Code 6 keeps the larger ordinate and code 7 the smaller; ties go to the first mother, and
      // a failed record on one side yields the other side's record.
      const bool firstWins = code == 6 ? a[i].y >= b[i].y : a[i].y <= b[i].y;
      const PointRecord& w = a[i].pen == PenFailed ? b[i] : (b[i].pen == PenFailed ? a[i] : (firstWins ? a[i] : b[i]));
      out.push_back(PointRecord{a[i].t, a[i].x, w.y, w.pen});
    }
    return true;
  case 8:
    return parallel([](const PointRecord& p, const PointRecord& q, PointRecord& r, std::string&) {
      r.x = p.y, r.y = q.y;
      return true;
    });
  case 9: {
    // Interleaving takes k1 records of the first mother, then k2 of the second, again and again
    // until one side runs out in the middle of a block. With k1 = 2 and k2 = 1 the order is a0 a1
    // b0 a2 a3 b1, and so on.
    const double k1 = std::round(evaluateText(P[0], ok1)), k2 = std::round(evaluateText(P[1], ok2));
    if (!ok1 || !ok2) {
      ModelMessage("Erreur dans coefficient n\xC2\xB0" + std::string(ok1 ? "2" : "1"));
      return false;
    }
    if (k1 < 0 || k2 < 0) {
      ModelMessage("Nombre de valeurs n\xC3\xA9gatif! Op\xC3\xA9ration impossible.");
      return false;
    }
    // With both counts zero the loop below would never end, so the result is left empty.
    if (k1 + k2 == 0) return true;
    double start = 0, step = 0;
    // New abscissas are start + k*step taken from the first mother's range; they stay 0 when that
    // mother is not a GCY.
    if (const auto* y = dynamic_cast<const GCY*>(&m1)) {
      start = evaluateText(y->Debut, ok1);
      step = evaluateText(y->Pas, ok2);
    }
    std::size_t i = 0, j = 0;
    long long k = 0;
    while (true) {
      bool exhausted = false;
      for (long c = 0; c < k1; ++c, ++i) {
        if (i >= a.size()) { exhausted = true; break; }
        out.push_back(PointRecord{a[i].t, start + static_cast<double>(k++) * step, a[i].y, a[i].pen});
      }
      if (exhausted) break;
      for (long c = 0; c < k2; ++c, ++j) {
        if (j >= b.size()) { exhausted = true; break; }
        out.push_back(PointRecord{b[j].t, start + static_cast<double>(k++) * step, b[j].y, b[j].pen});
      }
      if (exhausted) break;
    }
    return true;
  }
  case 10: {
    std::vector<double> re, im;
    for (const PointRecord& r : a) re.push_back(r.y);
    for (const PointRecord& r : b) im.push_back(r.y);
    // Each series carries its first abscissa and a step taken from its first two records; a series
    // of one record gets step 0.
    SpectrumSeries sr{re.data(), re.size(), a.empty() ? 0 : a[0].x, a.size() > 1 ? a[1].x - a[0].x : 0};
    SpectrumSeries si{im.data(), im.size(), b.empty() ? 0 : b[0].x, b.size() > 1 ? b[1].x - b[0].x : 0};
    std::vector<double> signalRe, signalIm;
    double dt = 0;
    std::string message;
    if (!InverseSpectrum(sr, si, signalRe, signalIm, dt, message)) {
      ModelMessage(message);
      return false;
    }
    // An empty p1 puts the time origin at 0.
    const double t0 = evaluateText(P[0].empty() ? "0" : P[0], ok1);
    for (std::size_t k = 0; k < signalRe.size(); ++k) {
      const double t = t0 + static_cast<double>(k) * dt;
      out.push_back(PointRecord{t, t, signalRe[k], k ? PenJoin : PenStart});
    }
    return true;
  }
  case 11: {
    // Intersections are the roots of f1 - f2 over [Debut, Fin]. Each root r gives the point (r,
    // f1(r)) with t set to its index, and each point starts its own stroke, so the roots are shown
    // unjoined.
    OwnFormula f1(m1.Libelle1, true), diff(m1.Libelle1 + "-(" + m2.Libelle1 + ")", true);
    if (!f1.ok || !diff.ok) {
      ModelMessage("Erreur dans le libell\xC3\xA9 de la premi\xC3\xA8re fonction");
      return false;
    }
    const double subs = evaluateText(P[0], ok1), px = evaluateText(P[1], ok2), py = evaluateText(P[2], ok3);
    double start, end;
    bool okS, okE;
    start = evaluateText(Debut, okS);
    end = evaluateText(Fin, okE);
    // The subdivision count must lie in 1..1e6.
    if (!ok1 || !ok2 || !ok3 || !okS || !okE || !(subs >= 1 && subs <= 1e6)) {
      ModelMessage("Param\xC3\xA8tres de la recherche des intersections incorrects !");
      return false;
    }
    EvalFailed = false;
    const std::vector<double> roots = FindRootValues(diff.node, static_cast<int>(std::lround(subs)), start, end, px, py);
    EvalFailed = false;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      const double r = roots[i];
      const double y = EvaluateFormula(f1.node, r);
      if (EvalFailed) {
        EvalFailed = false;
        out.push_back(PointRecord{static_cast<double>(i), 0, 0, PenFailed});
        errors.push_back(errorLine(r, EvalMessage));
        continue;
      }
      out.push_back(PointRecord{static_cast<double>(i), r, y, PenStart});
    }
    return true;
  }
  case 12: case 13: case 14: {
    double start, end, step;
    bool okS, okE, okP;
    start = evaluateText(Debut, okS);
    end = evaluateText(Fin, okE);
    step = evaluateText(Pas, okP);
    (void)step;
    if (!okS || !okE || n == 0) {
      ModelMessage("Calculs impossibles !");
      return false;
    }
    double d = 0;
    // For a single pair, the distance is between the two points themselves: for (0,0) and (3,4)
    // codes 12, 13 and 14 give 7, 5 and 4.
    if (n == 1) {
      const double dx = std::fabs(a[0].x - b[0].x), dy = std::fabs(a[0].y - b[0].y);
      d = code == 12 ? dx + dy : (code == 13 ? std::hypot(dx, dy) : std::max(dx, dy));
    } else {
      double sum = 0, sum2 = 0, big = 0, mean = 0;
      for (std::size_t i = 0; i < n; ++i) mean += a[i].y - b[i].y;
      mean /= static_cast<double>(n);
      double var = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const double di = a[i].y - b[i].y;
        sum += std::fabs(di), sum2 += di * di, big = std::max(big, std::fabs(di));
        var += (di - mean) * (di - mean);
      }
      // For several pairs, the distance is the sum, the Euclidean norm or the largest of the
      // absolute ordinate differences.
      d = code == 12 ? sum : (code == 13 ? std::sqrt(sum2) : big);
      // Any p1 other than "0" or empty divides the distance by the sample standard deviation of
      // the differences, which uses n - 1.
      if (P[0] != "0" && !P[0].empty()) {
        const double sd = std::sqrt(var / static_cast<double>(n - 1));
        if (sd < Tiny) {
          ModelMessage("Ecart type des \xC3\xA9" "carts nul : normalisation impossible !");
          return false;
        }
        d /= sd;
      }
    }
    distance_ = d;
    out.push_back(PointRecord{0, start, d, PenStart});
    // The distance is drawn as a horizontal segment at height d from Debut to Fin. When those
    // texts are equal it becomes a vertical segment at Debut from d down to 0.
    if (Fin != Debut) out.push_back(PointRecord{1, end, d, PenJoin});
    else out.push_back(PointRecord{1, start, 0, PenJoin});
    return true;
  }
  case 15:
    for (std::size_t i = 0; i < n; ++i) {
      // A pair with a failed side is skipped; every other pair becomes a separate segment, a start
      // point followed by a joined end point.
      if (a[i].pen == PenFailed || b[i].pen == PenFailed) continue;
      out.push_back(PointRecord{a[i].t, a[i].x, a[i].y, PenStart});
      out.push_back(PointRecord{b[i].t, b[i].x, b[i].y, PenJoin});
    }
    return true;
  case 16:
    for (const PointRecord& r : a) out.push_back(r);
    for (std::size_t i = 0; i < b.size(); ++i) {
      PointRecord r = b[i];
      // The second mother's first point starts a new stroke, so it is not joined to the first
      // mother's last point.
      if (i == 0 && r.pen == PenJoin) r.pen = PenStart;
      out.push_back(r);
    }
    return true;
  default:
    ModelMessage("Op\xC3\xA9ration inconnue : " + std::to_string(code));
    return false;
  }
}

void GCOperBinaire::drawAssociationArrows(Canvas& canvas, GCRepere& frame) const {
  bool ok;
  // p1 selects the heads: 1 puts one at each segment's second point, 2 at its first point, 3 at
  // both, and any other value draws none.
  const int arrows = static_cast<int>(std::lround(evaluateText(P[0].empty() ? "0" : P[0], ok)));
  if (!ok || arrows <= 0 || !Visible) return;
  auto head = [&](const PointRecord& from, const PointRecord& to) {
    const int x1 = frame.XToPixel(from.x, from.y), y1 = frame.YToPixel(from.x, from.y);
    const int x2 = frame.XToPixel(to.x, to.y), y2 = frame.YToPixel(to.x, to.y);
    const double len = std::hypot(x2 - x1, y2 - y1);
    // Zero-length segments get no head.
    if (len <= 0 || len > 1e6) return;
    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    // The head triangle has its tip on the target, with its base 10 pixels back and 4 pixels out
    // on either side along the normal.
    const QPoint p[] = {{x2, y2},
                        {static_cast<int>(std::lround(x2 - 10 * ux - 4 * uy)), static_cast<int>(std::lround(y2 - 10 * uy + 4 * ux))},
                        {static_cast<int>(std::lround(x2 - 10 * ux + 4 * uy)), static_cast<int>(std::lround(y2 - 10 * uy - 4 * ux))}};
    // The canvas pen and brush are saved before the head is drawn and restored after.
    const Pen sp = canvas.pen();
    const Brush sb = canvas.brush();
    canvas.setPen(Pen{Couleur, 1, PenStyle::Solid});
    canvas.setBrush(Brush{Couleur, BrushStyle::Solid});
    canvas.polygon(p, 3);
    canvas.setPen(sp);
    canvas.setBrush(sb);
  };
  // Points are read in the pairs written by code 15: each even index is a start and the following
  // record its end.
  for (std::size_t i = 0; i + 1 < Points.size(); i += 2) {
    if (arrows == 1 || arrows == 3) head(Points[i], Points[i + 1]);
    if (arrows == 2 || arrows == 3) head(Points[i + 1], Points[i]);
  }
}

void GCOperBinaire::describe(std::vector<std::string>& out) const {
  GCY::describe(out);
  const GCCourbe* m1 = FindCurveByStamp(Mere1);
  const GCCourbe* m2 = FindCurveByStamp(Mere2);
  // A mother that cannot be found is named "?".
  out.push_back("Op\xC3\xA9ration : " + BinaryOperationName(Operation, m1 ? m1->Nom : "?", m2 ? m2->Nom : "?"));
  for (int i = 0; i < 3; ++i) out.push_back("p" + std::to_string(i + 1) + "= " + P[i]);
}

} // namespace relvista
