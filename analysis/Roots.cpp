#include "Roots.h"

#include "CalcExpress.h"
#include "DoubleOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace analysis {

namespace {

// The number of doubles from a to b, without overflow.
std::uint64_t span(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

std::int64_t advance(std::int64_t a, std::uint64_t by) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + by);
}

int signOf(long double y) { return (y > 0) - (y < 0); }

// A crossing is a root when |f| at the refined bracket is this small beside
// its ends' values at the start; across a pole it grows, across a jump it
// stays.
constexpr long double CrossingShrink = 1e-8L;
// An extremum touches zero when |f| there is this small beside the samples
// around it.
constexpr long double TouchTolerance = 1e-12L;

// Points this few doubles apart are one root.
constexpr std::uint64_t SameRootUlps = 64;

struct Sample {
  double X = 0;
  long double Y = 0;
  bool Ok = false;
  bool zero() const { return Ok && Y == 0; }
  bool signed_() const { return Ok && Y != 0; }
};

class Search {
public:
  Search(const SampledFunction& f, const RootSearch& s) : f_(f), s_(s) {}

  RootsResult run(double lo, double hi) {
    if (lo == hi) {
      Sample p = sample(lo);
      if (p.zero()) zeros_.push_back({lo, lo});
    } else {
      bool carry = false;
      scan(lo, hi, std::max(s_.Samples, 2), 0, carry);
    }
    return finish();
  }

private:
  bool eval(double x, long double& y) {
    ++evaluations_;
    if (!f_(x, y)) return false;
    return std::isfinite(y);
  }

  Sample sample(double x) {
    Sample p;
    p.X = x;
    p.Ok = eval(x, p.Y);
    return p;
  }

  bool stopped() {
    if (evaluations_ > s_.MaxEvaluations) {
      more_ = true;
      return true;
    }
    // A little beyond the bound: what is found while one sample interval is
    // worked on may lie just left of what was found before it.
    if (static_cast<std::int64_t>(zeros_.size()) > std::int64_t(s_.MaxZeros) + 2) {
      zeros_ = merged(std::move(zeros_));
      if (static_cast<std::int64_t>(zeros_.size()) > std::int64_t(s_.MaxZeros) + 2) {
        more_ = true;
        return true;
      }
    }
    return false;
  }

  void addPoint(double x) {
    if (x == 0) x = 0; // no "-0"
    zeros_.push_back({x, x});
  }

  // [lo, hi] with n + 1 samples. Below the first level the ends are samples
  // of the level above, whose zeros that level reports.
  // Returns the sign changes the scan saw, at all its levels.
  // `carry`: the finer scan of the interval just left of this one found the
  // oscillation outrunning it at its right end (and says so on return for
  // this one's right end).
  int scan(double lo, double hi, int n, int depth, bool& carry) {
    // Most scans are short (the finer ones, the windows of the points of
    // interest, which run by the hundred): those keep their samples and
    // marks on the stack.
    constexpr int Short = 32;
    Sample shortSamples[Short + 1];
    char shortMarks[5 * Short + 1];
    std::vector<Sample> longSamples;
    std::vector<char> longMarks;
    if (n > Short) {
      longSamples.resize(static_cast<size_t>(n) + 1);
      longMarks.resize(5 * static_cast<size_t>(n) + 1);
    }
    Sample* const s = n > Short ? longSamples.data() : shortSamples;
    char* const marks = n > Short ? longMarks.data() : shortMarks;
    std::memset(marks, 0, 5 * static_cast<size_t>(n) + 1);
    const long double a = lo, width = static_cast<long double>(hi) - lo;
    for (int j = 0; j <= n; ++j) {
      const double x = j == n ? hi : static_cast<double>(a + width * j / n);
      s[j] = sample(x);
    }
    char* const crossing = marks;
    char* const dense = crossing + n;
    char* const rough = dense + n; // n + 1 of them
    char* const finer = rough + n + 1;
    char* const done = finer + n;
    for (int j = 0; j < n; ++j) // a sign change between samples j and j + 1
      crossing[j] = s[j].signed_() && s[j + 1].signed_() && signOf(s[j].Y) != signOf(s[j + 1].Y);
    // Sign changes on both sides of a sample: the scan is about as fine as
    // the oscillation, and an interval may hide more roots than it shows.
    for (int j = 0; j < n; ++j)
      dense[j] = crossing[j] && ((j > 0 && crossing[j - 1]) || (j + 1 < n && crossing[j + 1]));
    // Where three samples do not look like a smooth curve (the middle one
    // strays from its neighbours' mean by half their size, or one of them is
    // undefined) the scan may be too coarse for what lies between them.
    for (int i = 1; i < n; ++i) {
      if (!s[i - 1].Ok || !s[i].Ok || !s[i + 1].Ok) {
        rough[i] = 1;
        continue;
      }
      const long double d = std::fabs(s[i - 1].Y - 2 * s[i].Y + s[i + 1].Y);
      const long double m = std::max({std::fabs(s[i - 1].Y), std::fabs(s[i].Y), std::fabs(s[i + 1].Y)});
      rough[i] = d > m / 2;
    }
    auto unresolved = [&](int j) { return rough[j] || rough[j + 1]; };
    // Intervals scanned again finer: near an oscillation as fine as the
    // scan, and where the curve is rough next to a sign change. Roughness
    // carries the finer scan along to its neighbours: an even number of
    // roots between two samples shows no sign change.
    const bool deeper = depth < s_.MaxDepth;
    if (deeper) {
      for (int j = 0; j < n; ++j) {
        for (int i = std::max(j - 2, 0); i <= std::min(j + 2, n - 1); ++i)
          if (dense[i] || (i >= j - 1 && i <= j + 1 && crossing[i] && unresolved(j))) finer[j] = 1;
      }
      // A finer scan that still sees several sign changes is inside the
      // oscillation: all of it that looks rough goes finer again.
      int changes = 0;
      for (int j = 0; j < n; ++j)
        changes += crossing[j];
      if (depth > 0 && changes >= 2)
        for (int j = 0; j < n; ++j)
          if (unresolved(j)) finer[j] = 1;
      for (int j = 1; j < n; ++j)
        if (finer[j - 1] && unresolved(j)) finer[j] = 1;
      for (int j = n - 2; j >= 0; --j)
        if (finer[j + 1] && unresolved(j)) finer[j] = 1;
    }

    int seen = 0;
    for (int j = 0; j < n; ++j)
      seen += crossing[j];
    // A finer scan that finds several sign changes in one interval shows the
    // oscillation outruns this scan there: its neighbours are scanned finer
    // too, forwards as they come and backwards at once.
    bool inner = false; // the carry between neighbouring finer scans
    auto finerScan = [&](int j) {
      done[j] = 1;
      const int found = scan(s[j].X, s[j + 1].X, std::max(s_.Subdivision, 2), depth + 1, inner);
      seen += found;
      return found >= 2;
    };
    carry = carry && deeper;
    for (int j = 0; j <= n; ++j) {
      if (stopped()) return seen;
      // A run of exact zeros: a root, or an interval of them.
      if (s[j].zero() && (j == 0 || !s[j - 1].zero())) {
        int k = j;
        while (k < n && s[k + 1].zero())
          ++k;
        if (k == j) {
          if (depth == 0 || (j != 0 && j != n)) addPoint(s[j].X);
        } else {
          const double left = j == 0 ? s[0].X : zeroEdge(s[j - 1].X, s[j].X);
          const double right = k == n ? s[n].X : zeroEdge(s[k + 1].X, s[k].X);
          zeros_.push_back({left == 0 ? 0.0 : left, right == 0 ? 0.0 : right});
        }
      }
      // An extremum between samples that keeps its sign at the samples.
      if (j > 0 && j < n && s[j - 1].signed_() && s[j].signed_() && s[j + 1].signed_() &&
          signOf(s[j - 1].Y) == signOf(s[j].Y) && signOf(s[j].Y) == signOf(s[j + 1].Y) &&
          std::fabs(s[j].Y) < std::fabs(s[j - 1].Y) && std::fabs(s[j].Y) <= std::fabs(s[j + 1].Y))
        extremum(s[j - 1], s[j], s[j + 1]);
      if (j == n) break;
      if (finer[j] || carry) {
        carry = finerScan(j);
        const bool after = inner;
        for (int k = j - 1; carry && k >= 0 && !done[k] && !stopped(); --k) {
          inner = false;
          if (!finerScan(k)) break;
        }
        inner = after;
        continue;
      }
      inner = false;
      carry = false;
      // Where the formula's own domain begins or ends.
      if (s[j].Ok != s[j + 1].Ok) domainEdge(s[j], s[j + 1]);
      if (crossing[j]) {
        if (dense[j]) more_ = true; // finer than the finest scan
        if (auto r = refineCrossing(s[j], s[j + 1])) addPoint(*r);
      }
    }
    carry = carry || inner;
    return seen;
  }

  // A sign change closed in on down to two neighbouring doubles: false
  // position with the Illinois change, which takes a smooth root in a dozen
  // steps, and bisection over the doubles whenever three steps did not
  // halve the bracket (near a pole, a jump or a root of high order), so that
  // it never takes more than about three times the 64 halvings.
  std::optional<double> refineCrossing(const Sample& p, const Sample& q) {
    std::int64_t ka = keyOf(p.X), kb = keyOf(q.X);
    long double ya = p.Y, yb = q.Y;
    long double wa = ya, wb = yb; // the values the false position weighs
    const long double start = std::max(std::fabs(p.Y), std::fabs(q.Y));
    const int sa = signOf(ya);
    int kept = 0; // which end was kept last: -1 the left, 1 the right
    std::uint64_t before = span(ka, kb);
    for (int step = 0; span(ka, kb) > 1; ++step) {
      std::int64_t km;
      if (ka < 0 && kb > 0) {
        // Zero first when the bracket holds it: roots there are common, and
        // found exactly.
        km = 0;
      } else if (step % 3 == 2 && span(ka, kb) > before / 2) {
        km = advance(ka, span(ka, kb) / 2);
      } else {
        const long double xa = fromKey(ka), xb = fromKey(kb);
        const double x = static_cast<double>(xb - wb * (xb - xa) / (wb - wa));
        km = std::isfinite(x) ? keyOf(x) : ka;
        // Close to the root one end gives the same double again: the next
        // one inwards settles which side the root is on.
        if (std::isfinite(x) && km >= kb) km = advance(kb, ~std::uint64_t(0));
        else if (std::isfinite(x) && km <= ka) km = advance(ka, 1);
        if (!(km > ka && km < kb)) km = advance(ka, span(ka, kb) / 2);
      }
      if (step % 3 == 2) before = span(ka, kb);
      const double x = fromKey(km);
      long double y;
      if (!eval(x, y)) return std::nullopt; // a hole in the domain: no root to claim
      if (y == 0) return x;
      if (signOf(y) == sa) {
        ka = km;
        ya = wa = y;
        if (kept == 1) wb /= 2;
        kept = 1;
      } else {
        kb = km;
        yb = wb = y;
        if (kept == -1) wa /= 2;
        kept = -1;
      }
    }
    const bool left = std::fabs(ya) <= std::fabs(yb);
    const long double m = left ? std::fabs(ya) : std::fabs(yb);
    if (!(m <= CrossingShrink * start)) return std::nullopt; // a pole or a jump
    return fromKey(left ? ka : kb);
  }

  // The extremum of f between p and r (m the smallest |f| of the three):
  // a ternary search over the doubles. It touches zero, crosses it (two
  // roots), or stays clear of it.
  void extremum(const Sample& p, const Sample& m, const Sample& r) {
    const int sign = signOf(m.Y);
    auto g = [&](double x, long double& v) {
      if (!eval(x, v)) return false;
      v *= sign;
      return true;
    };
    std::int64_t ka = keyOf(p.X), kb = keyOf(r.X);
    double best = m.X;
    long double bestValue = std::fabs(m.Y);
    while (span(ka, kb) > 2) {
      const std::uint64_t third = span(ka, kb) / 3;
      const std::int64_t k1 = advance(ka, third), k2 = advance(kb, -third);
      const double x1 = fromKey(k1), x2 = fromKey(k2);
      long double g1, g2;
      if (!g(x1, g1) || !g(x2, g2)) return; // not defined throughout
      if (g1 < bestValue) {
        best = x1;
        bestValue = g1;
      }
      if (g2 < bestValue) {
        best = x2;
        bestValue = g2;
      }
      if (bestValue <= 0) break;
      // Both inner points within a quarter of the least value above it: on
      // a smooth curve what is left to descend in the bracket is of that
      // order, so the extremum stays clear of zero and is no root (most
      // extrema of a curve are such; the search would go on to the last
      // double for nothing).
      if (bestValue > TouchTolerance * std::max(std::fabs(p.Y), std::fabs(r.Y)) &&
          std::max(g1, g2) - bestValue < bestValue / 4)
        return;
      if (g1 < g2)
        kb = k2;
      else
        ka = k1;
    }
    if (bestValue < 0) {
      // Beyond zero: a root on each side of the extremum.
      Sample mid;
      mid.X = best;
      mid.Y = bestValue * sign;
      mid.Ok = true;
      if (auto a = refineCrossing(p, mid)) addPoint(*a);
      if (auto b = refineCrossing(mid, r)) addPoint(*b);
      return;
    }
    const long double around = std::max(std::fabs(p.Y), std::fabs(r.Y));
    if (bestValue == 0 || bestValue <= TouchTolerance * around) addPoint(best);
  }

  // The first double from `outside` (f not zero there, or undefined) towards
  // `inside` (f exactly zero) where f is exactly zero.
  double zeroEdge(double outside, double inside) {
    std::int64_t ko = keyOf(outside), ki = keyOf(inside);
    const bool up = ko < ki;
    while ((up ? span(ko, ki) : span(ki, ko)) > 1) {
      const std::int64_t km = up ? advance(ko, span(ko, ki) / 2) : advance(ki, span(ki, ko) / 2);
      long double y;
      if (eval(fromKey(km), y) && y == 0)
        ki = km;
      else
        ko = km;
    }
    return fromKey(ki);
  }

  // Between a sample where f is defined and one where it is not: the last
  // double where it is defined is a root when f is exactly zero there.
  void domainEdge(const Sample& p, const Sample& q) {
    const Sample& in = p.Ok ? p : q;
    const Sample& out = p.Ok ? q : p;
    if (in.Y == 0) return; // a sample, reported as such
    std::int64_t ki = keyOf(in.X), ko = keyOf(out.X);
    const bool up = ki < ko;
    long double yi = in.Y;
    while ((up ? span(ki, ko) : span(ko, ki)) > 1) {
      const std::int64_t km = up ? advance(ki, span(ki, ko) / 2) : advance(ko, span(ko, ki) / 2);
      long double y;
      if (eval(fromKey(km), y)) {
        ki = km;
        yi = y;
      } else {
        ko = km;
      }
    }
    if (yi == 0) addPoint(fromKey(ki));
  }

  // In increasing order, each root once.
  static std::vector<Zero> merged(std::vector<Zero> zeros) {
    std::sort(zeros.begin(), zeros.end(),
              [](const Zero& a, const Zero& b) { return a.Lo < b.Lo || (a.Lo == b.Lo && a.Hi > b.Hi); });
    std::vector<Zero> out;
    for (const Zero& z : zeros) {
      // The same root found twice (from both sides of a sample, or inside an
      // interval of zeros) is one.
      if (!out.empty() && z.Lo <= out.back().Hi) {
        out.back().Hi = std::max(out.back().Hi, z.Hi);
        continue;
      }
      // The same root reached at two levels of the scan may differ in its
      // last bits.
      if (!out.empty() && z.IsPoint() && out.back().IsPoint() &&
          span(keyOf(out.back().Hi), keyOf(z.Lo)) <= SameRootUlps)
        continue;
      out.push_back(z);
    }
    return out;
  }

  RootsResult finish() {
    RootsResult r;
    r.Zeros = merged(std::move(zeros_));
    r.More = more_;
    if (static_cast<std::int64_t>(r.Zeros.size()) > s_.MaxZeros) {
      r.Zeros.resize(static_cast<size_t>(std::max(s_.MaxZeros, 0)));
      r.More = true;
    }
    return r;
  }

  const SampledFunction& f_;
  const RootSearch& s_;
  std::vector<Zero> zeros_;
  std::int64_t evaluations_ = 0;
  bool more_ = false;
};

} // namespace

RootsResult FindRoots(const SampledFunction& f, double lo, double hi, const RootSearch& search) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo <= hi) || !f) return {};
  return Search(f, search).run(lo, hi);
}

RootsResult FindRoots(TCalcfx& formula, double lo, double hi, const RootSearch& search) {
  return FindRoots(
      [&formula](double x, long double& y) {
        y = formula.EvalX(x);
        return !formula.Error;
      },
      lo, hi, search);
}

} // namespace analysis
