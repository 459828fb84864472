#include "PointsOfInterest.h"

#include "CalcExpress.h"
#include "DoubleOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace analysis {

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

int signOf(long double v) { return (v > 0) - (v < 0); }

// The sample positions of one scan over [Lo, Hi], as the root search
// computes its own scans: a function sampled here once is not evaluated
// again when a search (of its roots or of its intersections, over all of
// the grid or part of it) asks for the same x.
struct Grid {
  double Lo = 0, Hi = 0;
  int N = 2;
  std::vector<double> X;

  Grid(double lo, double hi, int n) : Lo(lo), Hi(hi), N(std::max(n, 2)) {
    X.resize(static_cast<size_t>(N) + 1);
    // As the search computes them, to within the few doubles that indexOf
    // lets pass (a product instead of a quotient per sample).
    const long double a = lo, width = static_cast<long double>(hi) - lo, each = width / N;
    for (int j = 0; j <= N; ++j)
      X[static_cast<size_t>(j)] = j == N ? hi : static_cast<double>(a + each * j);
    Slack = 16 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(lo), std::fabs(hi));
    Scale = N / (hi - lo);
  }
  double step() const { return (Hi - Lo) / N; }
  // The index of x when it is one of the samples, else -1. A search over
  // part of the grid computes the same positions from other ends: a few
  // doubles apart is the same sample.
  int indexOf(double x) const {
    if (!(x >= Lo && x <= Hi) || !(Hi > Lo)) return -1;
    // Off by a rounding from the quotient at most: only a position halfway
    // between two samples could round either way, and it matches neither.
    const double t = std::isfinite(Scale) ? (x - Lo) * Scale : (x - Lo) / (Hi - Lo) * N;
    // t >= 0: rounding to nearest without a library call.
    const long j = static_cast<long>(t + 0.5);
    if (j < 0 || j > N) return -1;
    const double at = X[static_cast<size_t>(j)];
    if (at == x) return static_cast<int>(j);
    // Positions computed from the ends carry their rounding, a few doubles
    // of the larger end (far more than of x itself near 0).
    return std::fabs(at - x) <= Slack ? static_cast<int>(j) : -1;
  }
  double Slack = 0;
  double Scale = 0; // samples per unit of x
};

// Counts evaluations against one budget for the whole analysis, so that a
// document of many oscillating objects still ends.
struct Budget {
  std::int64_t Left = 0;
  bool Spent = false;
  bool take() {
    if (Left <= 0) {
      Spent = true;
      return false;
    }
    --Left;
    return true;
  }
};

// A function restricted to [Lo, Hi] (its domain within the view), with its
// values at the samples of its own grid kept.
class Curve {
public:
  Curve(const SampledFunction& f, double lo, double hi, int samples, Budget& budget,
        const PlotObject* row = nullptr)
      : f_(f), budget_(budget), Lo(lo), Hi(hi), grid_(lo, hi, samples) {
    const size_t count = grid_.X.size();
    Y.resize(count);
    Ok.resize(count);
    YD.resize(count);
    std::vector<unsigned char> vouched(count, 0);
    if (row && row->Row && row->Row(grid_.X.data(), count, Y.data(), vouched.data())) budget_.Left -= count / 4;
    for (size_t j = 0; j < count; ++j) {
      Ok[j] = vouched[j] ? std::isfinite(Y[j]) : direct(grid_.X[j], Y[j]);
      YD[j] = Ok[j] ? static_cast<double>(Y[j]) : 0;
    }
    OkBefore.resize(count + 1);
    OkBefore[0] = 0;
    for (size_t j = 0; j < count; ++j)
      OkBefore[j + 1] = OkBefore[j] + (Ok[j] != 0);
  }

  // f(x) for x in [Lo, Hi] where f is defined and finite.
  bool eval(double x, long double& y) const {
    const int j = grid_.indexOf(x);
    if (j >= 0) {
      y = Y[static_cast<size_t>(j)];
      return Ok[static_cast<size_t>(j)];
    }
    return direct(x, y);
  }

  // The same, but a kept sample only at its own x: where a few doubles
  // matter (the last x where the formula is defined).
  bool evalExact(double x, long double& y) const {
    const int j = grid_.indexOf(x);
    if (j >= 0 && grid_.X[static_cast<size_t>(j)] == x) {
      y = Y[static_cast<size_t>(j)];
      return Ok[static_cast<size_t>(j)];
    }
    return direct(x, y);
  }

  const Grid& grid() const { return grid_; }

private:
  bool direct(double x, long double& y) const {
    if (!(x >= Lo && x <= Hi) || !f_) return false;
    if (!budget_.take()) return false;
    if (!f_(x, y)) return false;
    return std::isfinite(y);
  }

  const SampledFunction& f_;
  Budget& budget_;

public:
  double Lo, Hi;
  std::vector<long double> Y;
  std::vector<double> YD; // Y rounded, for quick looks over all samples
  std::vector<char> Ok;
  // Breaks[j]: the curve changes sign between samples j and j + 1 without
  // a root there (a pole or a jump, which the root search turned down).
  std::vector<char> Breaks;
  // Counts of the samples before j that are defined, and of the breaks
  // before j: whole stretches of samples told alike at a glance.
  std::vector<int> OkBefore, BreaksBefore;

private:
  Grid grid_;
};

// The slope's sign at x: two fourth-order centred differences (steps h and
// 2h) combined to sixth order, exact for polynomials up to degree 6. With a
// step that follows the scan's, the sign is right to within a few doubles of
// the extremum of a smooth curve: the rounding of f in 80 bits is far below
// what the step sees, and the error of the differences below that.
template <class Eval>
bool slopeAt(const Eval& eval, double x, double h, long double& d) {
  long double f1, f2, f3, f4, f5, f6;
  if (!eval(x - 4 * h, f1) || !eval(x - 2 * h, f2) || !eval(x - h, f3) || !eval(x + h, f4) ||
      !eval(x + 2 * h, f5) || !eval(x + 4 * h, f6))
    return false;
  const long double near = 8 * (f4 - f3) - (f5 - f2), far = 8 * (f5 - f2) - (f6 - f1);
  d = 32 * near - far;
  return true;
}

// A zero of the slope in [a, b] (slopes da and db of opposite signs):
// false position with the Illinois change, bisecting whenever it stalls.
template <class Eval>
std::optional<double> zeroOfSlope(const Eval& eval, double a, double b, long double da, long double db, double h,
                                  double floor) {
  int side = 0;
  double lastWidth = b - a;
  floor = std::max(floor, std::numeric_limits<double>::denorm_min());
  for (int it = 0; it < 200; ++it) {
    const double width = b - a;
    if (width <= 4 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b)) ||
        width <= floor)
      break;
    double x;
    if (it % 3 == 2 && width > lastWidth / 2) {
      x = a + width / 2;
    } else {
      x = static_cast<double>(b - db * (static_cast<long double>(b) - a) / (db - da));
      // Close to the zero the step lands on an end: the next double inwards
      // settles which side the zero is on.
      if (x >= b) x = std::nextafter(b, a);
      else if (x <= a) x = std::nextafter(a, b);
      if (!(x > a && x < b)) x = a + width / 2;
    }
    if (it % 3 == 2) lastWidth = width;
    long double dx;
    if (!slopeAt(eval, x, h, dx)) return std::nullopt;
    if (dx == 0) return x;
    if (signOf(dx) == signOf(db)) {
      b = x;
      db = dx;
      if (side == 1) da /= 2;
      side = 1;
    } else {
      a = x;
      da = dx;
      if (side == -1) db /= 2;
      side = -1;
    }
  }
  return a + (b - a) / 2;
}

// The extrema of one curve, from the samples of its grid.
class ExtremumSearch {
public:
  ExtremumSearch(const Curve& c, const std::vector<Zero>& roots, int maxPoints)
      : c_(c), roots_(roots), max_(maxPoints) {
    dx_ = c.grid().step();
  }

  // `lowEnd`/`highEnd`: the curve's ends are bounds of its domain (not only
  // of the view), where an extremum can lie.
  std::vector<Extremum> run(bool lowEnd, bool highEnd) {
    const Grid& g = c_.grid();
    const int n = g.N;
    if (lowEnd && c_.Ok[0]) edge(g.X[0], +1);
    // Runs of equal samples: a smooth extremum may fall between two samples
    // that round alike; a longer run is a plateau, not a point.
    struct Run {
      int From, To;
    };
    std::vector<Run> runs(static_cast<size_t>(n) + 1);
    {
      // Written in place: one per sample on most curves.
      const char* ok = c_.Ok.data();
      const double* yd = c_.YD.data();
      size_t count = 0;
      for (int j = 0; j <= n;) {
        int k = j;
        if (ok[j])
          while (k < n && ok[k + 1] && yd[k + 1] == yd[j])
            ++k;
        runs[count++] = {j, k};
        j = k + 1;
      }
      runs.resize(count);
    }
    // candidate[r]: +1 a maximum, -1 a minimum among the samples.
    std::vector<signed char> candidate(runs.size(), 0);
    for (size_t r = 1; r + 1 < runs.size(); ++r) {
      const Run &p = runs[r - 1], &m = runs[r], &q = runs[r + 1];
      if (!c_.Ok[size_t(m.From)] || !c_.Ok[size_t(p.To)] || !c_.Ok[size_t(q.From)]) continue;
      if (m.To - m.From > 1) continue;
      // In doubles: differences below their rounding are no extrema to
      // look for.
      const double y = c_.YD[size_t(m.From)], yp = c_.YD[size_t(p.To)], yq = c_.YD[size_t(q.From)];
      if (yp < y && yq < y) candidate[r] = 1;
      if (yp > y && yq > y) candidate[r] = -1;
      // The last sample before a pole and the first after it look like
      // extrema; the root search has already told the pole apart.
      if (candidate[r] && !c_.Breaks.empty())
        for (int u = p.To; u < q.From; ++u)
          if (c_.Breaks[size_t(u)]) candidate[r] = 0;
    }
    // A chain of three extrema or more a few samples apart: the curve
    // oscillates about as fast as the scan (sin(1/x) near 0) and what lies
    // between the samples is not known. Two alone are the sides of a pole
    // or a jump, which the refinement turns down.
    constexpr size_t Near = 3;
    std::vector<char> dense(runs.size(), 0);
    for (size_t r = 1; r + 1 < runs.size();) {
      if (!candidate[r]) {
        ++r;
        continue;
      }
      size_t end = r, count = 1;
      for (;;) {
        size_t next = end + 1;
        while (next + 1 < runs.size() && next <= end + Near && !candidate[next])
          ++next;
        if (next + 1 >= runs.size() || next > end + Near) break;
        end = next;
        ++count;
      }
      if (count >= 3)
        for (size_t k = r; k <= end; ++k)
          dense[k] = 1;
      r = end + 1;
    }
    for (size_t r = 1; r + 1 < runs.size(); ++r) {
      if (!candidate[r]) continue;
      if (dense[r]) {
        more_ = true;
        continue;
      }
      if (full()) break;
      interior(runs[r - 1].To, runs[r + 1].From, candidate[r] > 0);
    }
    // Where the formula's own domain ends between two samples.
    for (int j = 0; j < n && !full(); ++j)
      if (c_.Ok[size_t(j)] != c_.Ok[size_t(j + 1)]) formulaEdge(j);
    if (highEnd && c_.Ok[size_t(n)] && !full()) edge(g.X[size_t(n)], -1);

    std::sort(found_.begin(), found_.end(), [](const Extremum& a, const Extremum& b) { return a.X < b.X; });
    found_.erase(std::unique(found_.begin(), found_.end(),
                             [](const Extremum& a, const Extremum& b) { return a.X == b.X; }),
                 found_.end());
    return found_;
  }

  bool more() const { return more_; }

private:
  bool full() {
    if (static_cast<int>(found_.size()) >= max_) {
      more_ = true;
      return true;
    }
    return false;
  }

  bool slope(double x, long double& d) const {
    return slopeAt([this](double t, long double& y) { return c_.eval(t, y); }, x, dx_ / 16, d);
  }
  std::optional<double> slopeZero(double a, double b, long double da, long double db) const {
    return zeroOfSlope([this](double t, long double& y) { return c_.eval(t, y); }, a, b, da, db, dx_ / 16,
                       1e-16 * (c_.Hi - c_.Lo));
  }

  // Whether f at x, of value v, is a maximum (or minimum) that the curve
  // reaches continuously from the sides in `sides` (+1 right, -1 left, 0
  // both): the gap to the neighbours falls as they come closer (it would
  // stay at a jump and grow at a pole).
  bool settles(double x, long double v, bool maximum, int sides) const {
    const double far = dx_ / 8, near = dx_ / 800;
    for (int side : {-1, 1}) {
      if (sides != 0 && side != sides) continue;
      long double yf, yn;
      if (!c_.eval(x + side * far, yf) || !c_.eval(x + side * near, yn)) return false;
      const long double df = maximum ? v - yf : yf - v;
      const long double dn = maximum ? v - yn : yn - v;
      if (!(df > 0) || !(dn >= 0) || dn > df / 2) return false;
    }
    return true;
  }

  void add(double x, long double v, bool maximum) {
    // The search ends within a few doubles of the view's width of the
    // extremum: an extremum at 0 is written 0, not 1E-17.
    if (std::fabs(x) <= 1e-15 * (c_.Hi - c_.Lo) && 0 >= c_.Lo && 0 <= c_.Hi) {
      long double at0;
      if (c_.eval(0, at0) && (maximum ? at0 >= v : at0 <= v)) {
        x = 0;
        v = at0;
      }
    }
    if (x == 0) x = 0;
    found_.push_back({x, static_cast<double>(v), maximum});
  }

  // An extremum between samples i and k (the samples between them alike).
  void interior(int i, int k, bool maximum) {
    const Grid& g = c_.grid();
    const double a = g.X[size_t(i)], b = g.X[size_t(k)];
    // A root the curve only touches is this extremum, found exactly.
    // (Two roots there are a crossing each, with the extremum between.)
    if (signOf(c_.Y[size_t(i)]) == signOf(c_.Y[size_t(k)]) && c_.Y[size_t(i)] != 0) {
      const Zero* touching = nullptr;
      int count = 0;
      for (const Zero& z : roots_)
        if (z.Lo > a && z.Lo < b) {
          touching = &z;
          ++count;
        }
      long double v;
      if (count == 1 && touching->IsPoint() && c_.eval(touching->Lo, v)) {
        add(touching->Lo, v, maximum);
        return;
      }
    }
    // The slope changes sign in one of the gaps between the samples.
    std::vector<double> xs;
    for (int j = i; j <= k; ++j)
      xs.push_back(g.X[size_t(j)]);
    long double prev = 0;
    if (!slope(xs[0], prev)) return;
    const int want = maximum ? 1 : -1; // the slope's sign left of the extremum
    for (size_t j = 1; j < xs.size(); ++j) {
      long double d;
      if (!slope(xs[j], d)) return;
      if (signOf(prev) == want && signOf(d) != want) {
        const std::optional<double> x = d == 0 ? std::optional<double>(xs[j]) : slopeZero(xs[j - 1], xs[j], prev, d);
        long double v;
        if (x && c_.eval(*x, v) && settles(*x, v, maximum, 0)) add(*x, v, maximum);
        return;
      }
      prev = d;
    }
  }

  // An end of the domain at x, the curve defined on the side `inward`: an
  // extremum when the curve moves away from f(x) continuously.
  void edge(double x, int inward) {
    long double v, y;
    if (!c_.evalExact(x, v) || !c_.eval(x + inward * dx_ / 8, y) || y == v) return;
    const bool maximum = y < v;
    if (settles(x, v, maximum, inward)) add(x, v, maximum);
  }

  // Samples j and j + 1 on both sides of an end of the formula's own domain:
  // the last double where it is defined, an extremum when the formula is
  // undefined beyond it (not a hole of one point, such as (x²-1)/(x-1) at 1).
  void formulaEdge(int j) {
    const Grid& g = c_.grid();
    const bool up = c_.Ok[size_t(j)] != 0; // defined on the left
    std::int64_t ki = keyOf(g.X[size_t(up ? j : j + 1)]), ko = keyOf(g.X[size_t(up ? j + 1 : j)]);
    for (int steps = 0; steps < 80 && (up ? ko - ki : ki - ko) > 1; ++steps) {
      const std::int64_t km = up ? ki + (ko - ki) / 2 : ko + (ki - ko) / 2;
      long double y;
      if (c_.evalExact(fromKey(km), y))
        ki = km;
      else
        ko = km;
    }
    const double x = fromKey(ki);
    long double y;
    const double outward = up ? 1 : -1;
    if (c_.evalExact(x + outward * dx_ / 1024, y) || c_.evalExact(x + outward * dx_ / 64, y)) return;
    edge(x, up ? -1 : 1);
  }

  const Curve& c_;
  const std::vector<Zero>& roots_;
  int max_;
  double dx_ = 0;
  bool more_ = false;
  std::vector<Extremum> found_;
};

// [lo, hi] of a function object within the view; empty when lo > hi.
void span(const PlotObject& o, double xlo, double xhi, double& lo, double& hi) {
  lo = std::max(xlo, o.DomainLo);
  hi = std::min(xhi, o.DomainHi);
}

class Analysis {
public:
  Analysis(const std::vector<PlotObject>& objects, double xlo, double xhi, const RootSearch& search)
      : objects_(objects), xlo_(xlo), xhi_(xhi), search_(search) {
    budget_.Left = std::max<std::int64_t>(search.MaxEvaluations, 0);
  }

  PointsResult run() {
    curves_.resize(objects_.size());
    result_.MoreOf.assign(objects_.size(), 0);
    for (size_t i = 0; i < objects_.size(); ++i) {
      const PlotObject& o = objects_[i];
      first_ = int(i);
      second_ = -1;
      if (o.IsLine) {
        line(int(i));
        continue;
      }
      double lo, hi;
      span(o, xlo_, xhi_, lo, hi);
      if (!(lo <= hi) || !o.F) continue;
      curves_[i] = std::make_unique<Curve>(o.F, lo, hi, search_.Samples, budget_, &o);
      function(int(i), lo, hi);
    }
    for (size_t i = 0; i < objects_.size(); ++i)
      for (size_t j = i + 1; j < objects_.size(); ++j)
        intersection(int(i), int(j));
    std::stable_sort(result_.Points.begin(), result_.Points.end(),
                     [](const PointOfInterest& a, const PointOfInterest& b) {
                       if (a.Object != b.Object) return a.Object < b.Object;
                       if (a.Kind != b.Kind) return a.Kind < b.Kind;
                       if (a.Other != b.Other) return a.Other < b.Other;
                       return a.X < b.X;
                     });
    if (budget_.Spent) {
      result_.More = true;
      result_.MoreOf.assign(objects_.size(), 1);
    }
    return std::move(result_);
  }

private:
  void add(PointKind kind, int object, double x, double y, int other = -1, double xHi = Inf) {
    PointOfInterest p;
    p.Kind = kind;
    p.Object = object;
    p.Other = other;
    p.X = x == 0 ? 0.0 : x;
    p.Y = y == 0 ? 0.0 : y;
    p.XHi = xHi == Inf ? p.X : xHi;
    result_.Points.push_back(p);
  }

  // The objects being analysed, for MoreOf.
  int first_ = -1, second_ = -1;
  void more() {
    result_.More = true;
    for (int i : {first_, second_})
      if (i >= 0) result_.MoreOf[size_t(i)] = 1;
  }

  // The zeros of d over [lo, hi] by the root search, counted against the
  // budget.
  RootsResult search(const SampledFunction& d, double lo, double hi, int samples, int maxZeros) {
    std::int64_t calls = 0;
    const SampledFunction counted = [&](double x, long double& y) {
      ++calls;
      return d(x, y);
    };
    RootSearch s = search_;
    s.MaxEvaluations = budget_.Left;
    s.Samples = samples;
    s.MaxZeros = maxZeros;
    RootsResult r = FindRoots(counted, lo, hi, s);
    // The curves count their own evaluations; the search's calls that reach
    // kept samples cost little, but a search never runs past the budget.
    budget_.Left -= calls / 8;
    if (budget_.Left < 0) {
      budget_.Left = 0;
      budget_.Spent = true;
    }
    return r;
  }

  // The zeros of d over [lo, hi]. With the grid (which spans [lo, hi]; the
  // samples of d worth a look in hits_, from keep), the root search runs only
  // around the samples where it could find something: a
  // sign change, a zero, a smallest |d| between two larger ones of its sign
  // (a root touched), an end of the domain. Elsewhere it would scan and
  // find nothing; a full-screen view of ten functions and their 45 pairs
  // is then analysed within a few milliseconds.
  RootsResult zerosOf(const SampledFunction& d, double lo, double hi, const Grid* grid = nullptr) {
    const int maxZeros = std::max(search_.MaxZeros, 0);
    RootsResult all;
    if (!grid) {
      all = search(d, lo, hi, search_.Samples, maxZeros);
    } else {
      const int n = grid->N;
      // Samples within Margin of a flagged one, as runs: the windows
      // searched (hits_ is in increasing order).
      int from = 0, to = -1;
      auto window = [&](int j, int k) {
        if (k <= j) return true;
        const int left = maxZeros - static_cast<int>(all.Zeros.size());
        if (left <= 0) {
          all.More = true;
          return false;
        }
        RootsResult r = search(d, grid->X[size_t(j)], grid->X[size_t(k)], k - j, left);
        all.More = all.More || r.More;
        all.Zeros.insert(all.Zeros.end(), r.Zeros.begin(), r.Zeros.end());
        return true;
      };
      bool going = true;
      for (int h : hits_) {
        const int a = std::max(h - Margin, 0), b = std::min(h + Margin, n);
        if (to >= from && a <= to + 1) {
          to = std::max(to, b);
          continue;
        }
        if (to >= from && (budget_.Spent || !(going = window(from, to)))) break;
        from = a;
        to = b;
      }
      if (going && to >= from && !budget_.Spent) window(from, to);
      if (static_cast<int>(all.Zeros.size()) > maxZeros) {
        all.Zeros.resize(size_t(maxZeros));
        all.More = true;
      }
      // The windows' samples are the grid's to within a few doubles: a zero
      // found on (or an interval of zeros ending at) a sample where d is
      // exactly 0 is that sample, 0 and not 3E-14.
      auto snap = [&](double& x) {
        const int j = grid->indexOf(x);
        if (j < 0 || grid->X[size_t(j)] == x) return;
        long double y;
        if (d(grid->X[size_t(j)], y) && y == 0) x = grid->X[size_t(j)];
      };
      for (Zero& z : all.Zeros) {
        const bool point = z.IsPoint();
        snap(z.Lo);
        if (point) z.Hi = z.Lo;
        else snap(z.Hi);
      }
    }
    if (all.More) more();
    touching(d, all.Zeros, (hi - lo) / std::max(search_.Samples, 2), lo, hi);
    return all;
  }

  // A root that d only touches (x^2 at 0, exp(x) and its tangent y = x + 1)
  // is known from the values of d alone only as far as their rounding lets
  // it be (about 1E-10 where d is a difference of close numbers): it is where
  // the slope of d changes sign, which is found to the last digits.
  static void touching(const SampledFunction& d, std::vector<Zero>& zeros, double dx, double lo, double hi) {
    const double delta = dx / 8, h = dx / 16;
    const auto eval = [&d](double t, long double& y) { return d(t, y); };
    for (Zero& z : zeros) {
      if (!z.IsPoint()) continue;
      const double x = z.Lo;
      // d keeps its sign on both sides and grows away from the root, as a
      // smooth curve does (not an oscillation faster than the scan).
      // Most zeros are crossings, told from the outer pair alone.
      long double left, right, nearLeft, nearRight, sa, sb;
      if (!d(x - delta, left) || !d(x + delta, right) || left == 0 || right == 0 || (right < 0) != (left < 0))
        continue;
      if (!d(x - delta / 4, nearLeft) || !d(x + delta / 4, nearRight))
        continue;
      const bool negative = left < 0;
      if (nearLeft == 0 || nearRight == 0 || (nearLeft < 0) != negative || (nearRight < 0) != negative ||
          std::fabs(nearLeft) >= std::fabs(left) || std::fabs(nearRight) >= std::fabs(right))
        continue;
      if (!slopeAt(eval, x - delta, h, sa) || !slopeAt(eval, x + delta, h, sb) || sa == 0 || sb == 0 ||
          (sa < 0) == (sb < 0))
        continue;
      const std::optional<double> t = zeroOfSlope(eval, x - delta, x + delta, sa, sb, h, 1e-16 * (hi - lo));
      if (!t || std::fabs(*t - x) > delta / 2) continue;
      double best = *t;
      // Within the search's last digits of 0, and no farther from zero there.
      long double at0, atBest;
      if (best != 0 && std::fabs(best) <= 1e-15 * (hi - lo) && x - delta <= 0 && 0 <= x + delta && d(0, at0) &&
          d(best, atBest) && std::fabs(at0) <= std::fabs(atBest))
        best = 0;
      z.Lo = z.Hi = best;
    }
  }

  // The values the windowed search reads, from kept samples: f - g (g a
  // curve on the same grid, a line, or nothing).
  // A sign change of f - g across a pole or a jump of f or g is that
  // break, already turned down by the search of the curve alone: it is not
  // searched again for each pair (a tangent's six poles in view met by every
  // other curve).
  void keep(const Curve& f, const Curve* g, const PlotObject* line, const std::vector<char>* gBreaks) {
    const size_t count = f.Y.size();
    const int n = static_cast<int>(count) - 1;
    // The breaks of both, without a copy when each has one per sample.
    noBreaks_.resize(count, 0);
    const char* fb = f.Breaks.size() == count ? f.Breaks.data() : noBreaks_.data();
    const char* gb = gBreaks && gBreaks->size() == count ? gBreaks->data() : noBreaks_.data();
    if ((!f.Breaks.empty() && f.Breaks.size() != count) || (gBreaks && !gBreaks->empty() && gBreaks->size() != count)) {
      breaks_.assign(count, 0);
      for (size_t j = 0; j < f.Breaks.size() && j < count; ++j)
        breaks_[j] = f.Breaks[j] || (gBreaks && j < gBreaks->size() && (*gBreaks)[j]);
      fb = breaks_.data();
      gb = noBreaks_.data();
    }
    // Stretches of samples where both are defined with no break can be told
    // from the values alone (and those where either is undefined hold
    // nothing); not when the breaks had to be gathered above.
    Stretches st;
    st.FOk = f.OkBefore.data();
    st.GOk = g ? g->OkBefore.data() : nullptr;
    st.FBreaks = f.BreaksBefore.size() == count + 1 ? f.BreaksBefore.data() : nullptr;
    st.GBreaks = g && g->BreaksBefore.size() == count + 1 ? g->BreaksBefore.data() : nullptr;
    st.Usable = f.OkBefore.size() == count + 1 && (!g || g->OkBefore.size() == count + 1) &&
                (f.Breaks.empty() || st.FBreaks) && (!g || g->Breaks.empty() || st.GBreaks) && fb != breaks_.data();
    // A difference too small for doubles to be sure of its sign is a zero to
    // look at closely. The values at samples where either is undefined are
    // never looked at.
    const double* y = f.YD.data();
    const char* fok = f.Ok.data();
    auto differ = [](double a, double b) {
      const double d = a - b;
      return std::fabs(d) > 1e-13 * (std::fabs(a) + std::fabs(b)) ? d : 0.0;
    };
    if (g) {
      const double* z = g->YD.data();
      const char* gok = g->Ok.data();
      auto value = [=](int j) { return differ(y[j], z[j]); };
      flag(n, value, [=](int j) { return fok[j] & gok[j]; }, fb, gb, st);
    } else if (line) {
      const double* x = f.grid().X.data();
      const double a = -line->A / line->B, c = -line->C / line->B;
      auto value = [=](int j) { return differ(y[j], a * x[j] + c); };
      flag(n, value, [=](int j) { return static_cast<int>(fok[j]); }, fb, gb, st);
    } else {
      auto value = [=](int j) { return y[j]; };
      flag(n, value, [=](int j) { return static_cast<int>(fok[j]); }, fb, gb, st);
    }
  }

  // Two doubles and their comparison masks: vectors of GCC and clang alike,
  // whatever the processor (without these the compiler takes the samples
  // one by one).
  using Doubles = double __attribute__((vector_size(16)));
  using Masks = std::int64_t __attribute__((vector_size(16)));

  struct Stretches {
    const int *FOk = nullptr, *GOk = nullptr, *FBreaks = nullptr, *GBreaks = nullptr;
    bool Usable = false;
  };

  // Whether a sample may hold something, from its value (here, ok) and its
  // neighbours' (an end is its own neighbour).
  static int look(double yl, double y, double yr, int left, int here, int right, int brk) {
    const int neg = y < 0, negl = yl < 0, negr = yr < 0;
    const int edge = (here ^ left) | (here ^ right);
    const int zero = here & (y == 0);
    const int change = here & right & (neg ^ negr) & (yr != 0) & (brk == 0);
    const int touch = here & left & right & ((neg ^ negl) == 0) & ((neg ^ negr) == 0) &
                      (std::fabs(y) < std::fabs(yl)) & (std::fabs(y) <= std::fabs(yr));
    return edge | zero | change | touch;
  }

  // hits_: the samples 0..n that may hold a zero of the values given (a
  // sign change, a zero, a smallest |d| between two larger ones of its sign
  // (a root touched), an end of the domain). Most samples hold nothing: they
  // are looked at a block at a time, without a branch per sample, where the
  // block and its two neighbours are all defined with no break.
  template <class Value, class Defined>
  void flag(int n, const Value& value, const Defined& defined, const char* fb, const char* gb,
            const Stretches& st) {
    hits_.clear();
    auto one = [&](int j) {
      const double y = value(j);
      const int here = defined(j);
      const double yl = j > 0 ? value(j - 1) : y, yr = j < n ? value(j + 1) : y;
      const int left = j > 0 ? defined(j - 1) : here, right = j < n ? defined(j + 1) : here;
      if (look(yl, y, yr, left, here, right, fb[j] | gb[j])) hits_.push_back(j);
    };
    one(0);
    if (n < 1) return;
    constexpr int Block = 64;
    static_assert(Block % 2 == 0, "the blocks are taken two samples at a time");
    int j = 1;
    while (j < n) {
      const int end = std::min(j + Block, n); // samples j .. end - 1
      if (st.Usable && end - j == Block) {
        // Samples j - 1 .. end.
        const int fOk = st.FOk[end + 1] - st.FOk[j - 1];
        const int gOk = st.GOk ? st.GOk[end + 1] - st.GOk[j - 1] : Block + 2;
        if (fOk == 0 || gOk == 0) {
          j = end;
          continue;
        }
        const int breaks = (st.FBreaks ? st.FBreaks[end] - st.FBreaks[j] : 0) +
                           (st.GBreaks ? st.GBreaks[end] - st.GBreaks[j] : 0);
        if (fOk == Block + 2 && gOk == Block + 2 && breaks == 0) {
          double v[Block + 2], m[Block + 2];
          for (int i = 0; i < Block + 2; ++i) {
            v[i] = value(j - 1 + i);
            m[i] = std::fabs(v[i]);
          }
          // look() with every sample defined and no break, two samples at
          // a time: -1 in hit where a sample may hold something.
          std::int64_t hit[Block];
          Masks any = {0, 0};
          const Doubles zero = {0, 0};
          for (int i = 0; i < Block; i += 2) {
            Doubles yl, y, yr, ml, my, mr;
            std::memcpy(&yl, v + i, sizeof yl);
            std::memcpy(&y, v + i + 1, sizeof y);
            std::memcpy(&yr, v + i + 2, sizeof yr);
            std::memcpy(&ml, m + i, sizeof ml);
            std::memcpy(&my, m + i + 1, sizeof my);
            std::memcpy(&mr, m + i + 2, sizeof mr);
            const Masks neg = y < zero, negl = yl < zero, negr = yr < zero;
            const Masks h = (my == zero) | ((neg ^ negr) & (mr != zero)) |
                            (~((neg ^ negl) | (neg ^ negr)) & (my < ml) & (my <= mr));
            std::memcpy(hit + i, &h, sizeof h);
            any |= h;
          }
          if (any[0] | any[1])
            for (int i = 0; i < Block; ++i)
              if (hit[i]) hits_.push_back(j + i);
          j = end;
          continue;
        }
      }
      for (; j < end; ++j)
        one(j);
    }
    one(n);
  }

  // Samples searched on each side of one that may hold a zero: as far as
  // the root search looks around a sign change for a finer scan.
  static constexpr int Margin = 3;
  std::vector<char> breaks_, noBreaks_;
  std::vector<int> hits_;

  // Where the curve alone changes sign between two samples with no root
  // found there.
  static void breaks(Curve& c, const RootsResult& roots) {
    const Grid& g = c.grid();
    c.Breaks.assign(g.X.size(), 0);
    size_t r = 0;
    for (int j = 0; j < g.N; ++j) {
      const size_t u = size_t(j);
      if (!c.Ok[u] || !c.Ok[u + 1]) continue;
      // The rounded values tell the sign when neither rounded to 0 (most
      // samples); the 80-bit ones otherwise.
      const double a = c.YD[u], b = c.YD[u + 1];
      if (a != 0 && b != 0 && (a < 0) == (b < 0)) continue;
      if (c.Y[u] == 0 || c.Y[u + 1] == 0 || (c.Y[u] < 0) == (c.Y[u + 1] < 0)) continue;
      while (r < roots.Zeros.size() && roots.Zeros[r].Hi < g.X[u])
        ++r;
      const bool root = r < roots.Zeros.size() && roots.Zeros[r].Lo <= g.X[u + 1];
      c.Breaks[u] = !root && !roots.More;
    }
    c.BreaksBefore.resize(c.Breaks.size() + 1);
    c.BreaksBefore[0] = 0;
    for (size_t j = 0; j < c.Breaks.size(); ++j)
      c.BreaksBefore[j + 1] = c.BreaksBefore[j] + (c.Breaks[j] != 0);
  }

  void function(int i, double lo, double hi) {
    const Curve& c = *curves_[size_t(i)];
    const SampledFunction f = [&c](double x, long double& y) { return c.eval(x, y); };
    keep(c, nullptr, nullptr, nullptr);
    const RootsResult roots = zerosOf(f, lo, hi, &c.grid());
    breaks(*curves_[size_t(i)], roots);
    for (const Zero& z : roots.Zeros)
      add(z.IsPoint() ? PointKind::Root : PointKind::ZeroInterval, i, z.Lo, 0, -1, z.Hi);
    const PlotObject& o = objects_[size_t(i)];
    ExtremumSearch extrema(c, roots.Zeros, std::max(search_.MaxZeros, 0));
    for (const Extremum& e : extrema.run(o.DomainLo >= xlo_, o.DomainHi <= xhi_))
      add(e.Maximum ? PointKind::Maximum : PointKind::Minimum, i, e.X, e.Y);
    if (extrema.more()) more();
    long double y0;
    if (lo <= 0 && 0 <= hi && c.eval(0, y0)) add(PointKind::YIntercept, i, 0, static_cast<double>(y0));
  }

  void line(int i) {
    const PlotObject& o = objects_[size_t(i)];
    const long double a = o.A, b = o.B, c = o.C;
    if (b != 0) {
      if (a != 0) {
        const double x = static_cast<double>(-c / a);
        if (x >= xlo_ && x <= xhi_) add(PointKind::Root, i, x, 0);
      } else if (c == 0) {
        add(PointKind::ZeroInterval, i, xlo_, 0, -1, xhi_);
      }
      if (xlo_ <= 0 && 0 <= xhi_) add(PointKind::YIntercept, i, 0, static_cast<double>(-c / b));
    } else if (a != 0) {
      const double x = static_cast<double>(-c / a);
      if (x >= xlo_ && x <= xhi_) add(PointKind::Root, i, x, 0);
    }
  }

  // y of a line that is not vertical.
  static long double lineAt(const PlotObject& o, double x) {
    return -(static_cast<long double>(o.A) * x + o.C) / o.B;
  }

  void intersection(int i, int j) {
    first_ = i;
    second_ = j;
    const PlotObject &p = objects_[size_t(i)], &q = objects_[size_t(j)];
    if (p.IsLine && q.IsLine) return lines(i, j);
    if (p.IsLine || q.IsLine) return functionAndLine(p.IsLine ? j : i, p.IsLine ? i : j, i, j);
    const Curve *f = curves_[size_t(i)].get(), *g = curves_[size_t(j)].get();
    if (!f || !g) return;
    const double lo = std::max(f->Lo, g->Lo), hi = std::min(f->Hi, g->Hi);
    if (!(lo <= hi)) return;
    const SampledFunction d = [f, g](double x, long double& y) {
      long double a, b;
      if (!f->eval(x, a) || !g->eval(x, b)) return false;
      y = a - b;
      return true;
    };
    const bool shared = f->Lo == g->Lo && f->Hi == g->Hi;
    if (shared) keep(*f, g, nullptr, &g->Breaks);
    const RootsResult r = zerosOf(d, lo, hi, shared ? &f->grid() : nullptr);
    for (const Zero& z : r.Zeros) {
      long double y;
      if (f->eval(z.Lo, y)) add(PointKind::Intersection, i, z.Lo, static_cast<double>(y), j, z.Hi);
    }
  }

  void functionAndLine(int fi, int li, int i, int j) {
    const Curve* f = curves_[size_t(fi)].get();
    if (!f) return;
    const PlotObject& l = objects_[size_t(li)];
    if (l.B == 0) {
      if (l.A == 0) return;
      const double x = static_cast<double>(-static_cast<long double>(l.C) / l.A);
      long double y;
      if (x >= f->Lo && x <= f->Hi && f->eval(x, y)) add(PointKind::Intersection, i, x, static_cast<double>(y), j);
      return;
    }
    const SampledFunction d = [f, &l](double x, long double& y) {
      long double a;
      if (!f->eval(x, a)) return false;
      y = a - lineAt(l, x);
      return true;
    };
    keep(*f, nullptr, &l, nullptr);
    const RootsResult r = zerosOf(d, f->Lo, f->Hi, &f->grid());
    for (const Zero& z : r.Zeros) {
      long double y;
      if (f->eval(z.Lo, y)) add(PointKind::Intersection, i, z.Lo, static_cast<double>(y), j, z.Hi);
    }
  }

  void lines(int i, int j) {
    const PlotObject &p = objects_[size_t(i)], &q = objects_[size_t(j)];
    const long double det = static_cast<long double>(p.A) * q.B - static_cast<long double>(q.A) * p.B;
    if (det == 0) {
      // Parallel; the same line when the equations are proportional. A
      // vertical line has no interval of x to give.
      const bool same = static_cast<long double>(p.A) * q.C == static_cast<long double>(q.A) * p.C &&
                        static_cast<long double>(p.B) * q.C == static_cast<long double>(q.B) * p.C;
      if (same && p.B != 0) add(PointKind::Intersection, i, xlo_, static_cast<double>(lineAt(p, xlo_)), j, xhi_);
      return;
    }
    const long double x = (static_cast<long double>(p.B) * q.C - static_cast<long double>(q.B) * p.C) / det;
    const long double y = (static_cast<long double>(q.A) * p.C - static_cast<long double>(p.A) * q.C) / det;
    const double xd = static_cast<double>(x);
    if (xd >= xlo_ && xd <= xhi_) add(PointKind::Intersection, i, xd, static_cast<double>(y), j);
  }

  const std::vector<PlotObject>& objects_;
  double xlo_, xhi_;
  RootSearch search_;
  Budget budget_;
  std::vector<std::unique_ptr<Curve>> curves_;
  PointsResult result_;
};

} // namespace

PointsResult FindPointsOfInterest(const std::vector<PlotObject>& objects, double xlo, double xhi,
                                  const RootSearch& search) {
  if (!std::isfinite(xlo) || !std::isfinite(xhi) || !(xlo < xhi)) return {};
  return Analysis(objects, xlo, xhi, search).run();
}

std::vector<Extremum> FindExtrema(const SampledFunction& f, double lo, double hi, const RootSearch& search,
                                  bool* more) {
  if (more) *more = false;
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi) || !f) return {};
  Budget budget;
  budget.Left = std::max<std::int64_t>(search.MaxEvaluations, 0);
  const Curve c(f, lo, hi, search.Samples, budget);
  // Touching roots make exact extrema.
  const SampledFunction cached = [&c](double x, long double& y) { return c.eval(x, y); };
  RootSearch rest = search;
  rest.MaxEvaluations = budget.Left;
  const RootsResult roots = FindRoots(cached, lo, hi, rest);
  ExtremumSearch s(c, roots.Zeros, std::max(search.MaxZeros, 0));
  std::vector<Extremum> out = s.run(true, true);
  if (more) *more = s.more() || budget.Spent;
  return out;
}

PlotObject FormulaObject(TCalcfx& formula, double domainLo, double domainHi) {
  PlotObject o;
  o.F = SampleFormula(formula);
  o.DomainLo = domainLo;
  o.DomainHi = domainHi;
  o.Row = [&formula](const double* xs, size_t n, long double* ys, unsigned char* ok) {
    std::vector<double> values(n), bounds(n);
    std::vector<unsigned char> sure(n);
    if (!formula.EvalRow(xs, n, values.data(), bounds.data(), sure.data())) return false;
    for (size_t i = 0; i < n; ++i) {
      // Only values whose sign the bound leaves no doubt about: zeros and
      // near-zeros, where roots are, come from the 80-bit evaluation.
      ok[i] = sure[i] && std::isfinite(values[i]) && std::fabs(values[i]) > 4 * bounds[i];
      if (ok[i]) ys[i] = values[i];
    }
    return true;
  };
  return o;
}

SampledFunction SampleFormula(TCalcfx& formula) {
  return [&formula](double x, long double& y) {
    y = formula.EvalX(x);
    return !formula.Error;
  };
}

} // namespace analysis
