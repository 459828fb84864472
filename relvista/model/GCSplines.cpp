// Bézier and B-spline curves on the points of a point data file.
#include "ComputedPointSink.h"
#include "GCComputedKinds.h"
#include "PointData.h"

#include <algorithm>
#include <cmath>

namespace relvista {

namespace {

// De Casteljau's construction, as many lerps as control point pairs at each level.
void casteljau(const std::vector<double>& xs, const std::vector<double>& ys, double t, std::vector<double>& bx,
               std::vector<double>& by, double& x, double& y) {
  bx = xs;
  by = ys;
  for (std::size_t level = bx.size(); level > 1; --level)
    for (std::size_t i = 0; i + 1 < level; ++i) {
      bx[i] = (1 - t) * bx[i] + t * bx[i + 1];
      by[i] = (1 - t) * by[i] + t * by[i + 1];
    }
  x = bx[0];
  y = by[0];
}

// Parameter values a, a + p, ... below b, then b.
std::vector<double> steps(double b, double p) {
  std::vector<double> out;
  for (long long k = 0;; ++k) {
    const double t = static_cast<double>(k) * p;
    if (!(t < b)) break;
    out.push_back(t);
  }
  out.push_back(b);
  return out;
}

// The data file at its path, or under its file name in the work folder.
bool readDataFile(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  if (ReadTextLines(path, lines)) return true;
  const auto slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  lines.clear();
  return !name.empty() && ReadTextLines(CurveState.WorkFolder + "/" + name, lines);
}

} // namespace

std::vector<PointRecord> BezierPoints(const std::vector<double>& xs, const std::vector<double>& ys, double p) {
  std::vector<PointRecord> out;
  if (xs.empty() || xs.size() != ys.size() || !(p > 0)) return out;
  std::vector<double> bx, by;
  for (double t : steps(1, p)) {
    PointRecord r{t, 0, 0, out.empty() ? PenStart : PenJoin};
    casteljau(xs, ys, t, bx, by, r.x, r.y);
    out.push_back(r);
  }
  return out;
}

std::vector<PointRecord> BSplinePoints(const std::vector<double>& xs, const std::vector<double>& ys, double p) {
  const std::size_t m = xs.size();
  if (m < 4) return BezierPoints(xs, ys, p);
  std::vector<PointRecord> out;
  if (ys.size() != m || !(p > 0)) return out;
  const double top = static_cast<double>(m - 3);
  // Clamped uniform knots: four zeros, 1, 2, ..., four times m - 3.
  auto knot = [&](long long i) { return std::clamp(static_cast<double>(i - 3), 0.0, top); };
  for (double u : steps(top, p)) {
    long long k = static_cast<long long>(std::trunc(u)) + 3;
    k = std::min<long long>(k, static_cast<long long>(m) - 1); // u = m - 3 lies in the last span
    double dx[4], dy[4];
    for (int j = 0; j < 4; ++j) {
      dx[j] = xs[static_cast<std::size_t>(j + k - 3)];
      dy[j] = ys[static_cast<std::size_t>(j + k - 3)];
    }
    for (int r = 1; r <= 3; ++r)
      for (int j = 3; j >= r; --j) {
        const double lo = knot(j + k - 3), hi = knot(j + 1 + k - r);
        const double a = hi > lo ? (u - lo) / (hi - lo) : 0;
        dx[j] = (1 - a) * dx[j - 1] + a * dx[j];
        dy[j] = (1 - a) * dy[j - 1] + a * dy[j];
      }
    out.push_back(PointRecord{u, dx[3], dy[3], out.empty() ? PenStart : PenJoin});
  }
  return out;
}

bool GCC::drawSpline(Canvas& canvas, GCRepere& frame) {
  evaluateParams();
  auto refuse = [&](const std::string& message) { return refuseOnce(message); };
  double p = 0;
  EvalFailed = false;
  p = EvaluateConstantText(Reglage2);
  const bool bad = EvalFailed || !std::isfinite(p);
  EvalFailed = false;
  if (bad || !(p > 0) || (Type == 'B' && !(p < 1)))
    return refuse("Pas=" + Reglage2 + ":" + (Type == 'B' ? "le pas doit v\xC3\xA9rifier 0 < p < 1" : "le pas de calcul doit \xC3\xAAtre >0"));
  std::vector<std::string> lines;
  if (!readDataFile(Libelle1, lines)) return refuse(Libelle1 + " : Fichier introuvable!");
  // Every valid point of the file is a control point; lines that fail are skipped.
  std::vector<double> xs, ys;
  for (const std::string& l : lines) {
    const PointDataLine item = ParsePointDataLine(l, false);
    if (item.kind != PointDataLine::Point) continue;
    if (xs.size() >= MaxControlPoints)
      return refuse("Trop de points de contr\xC3\xB4le dans " + Libelle1 + " : " + std::to_string(MaxControlPoints) + " au plus.");
    xs.push_back(item.x);
    ys.push_back(item.y);
  }
  if (xs.empty())
    return refuse("Impossible de tracer la courbe! Le fichier d\xC3\xA9sign\xC3\xA9 n'est pas un fichier de points");
  const double m = static_cast<double>(xs.size());
  const double samples = Type == 'B' ? 1 / p + 2 : std::max(1.0, m - 3) / p + 2;
  // De Casteljau costs m² / 2 steps per sample, de Boor a fixed count.
  const double work = Type == 'B' || m < 4 ? samples * m * m / 2 : samples * 20;
  if (!(samples < static_cast<double>(MaxCurvePoints)) || !(work < 50.0 * static_cast<double>(MaxCurveEvaluations)))
    return refuse("Calcul trop long : " + Nom + " demanderait trop de points ; augmentez le pas.");
  refusalCleared();
  const std::vector<PointRecord> pts = Type == 'B' ? BezierPoints(xs, ys, p) : BSplinePoints(xs, ys, p);
  ComputedPointSink sink(*this, canvas, frame);
  if (!sink.open()) return false;
  for (const PointRecord& r : pts) sink.add(r.t, r.x, r.y);
  sink.finish();
  return true;
}

} // namespace relvista
