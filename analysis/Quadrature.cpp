#include "Quadrature.h"

#include "FloatText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

namespace analysis {

namespace {

// Gauss-Kronrod 7-15: the abscissae of the 15-point Kronrod rule on [-1, 1]
// (the odd ones, 1, 3, 5, are the 7-point Gauss rule's), largest first.
constexpr long double Xk[8] = {
    0.991455371120812639206854697526329L, 0.949107912342758524526189684047851L,
    0.864864423359769072789712788640926L, 0.741531185599394439863864773280788L,
    0.586087235467691130294144845693013L, 0.405845151377397166906606412076961L,
    0.207784955007898467600689403773245L, 0.000000000000000000000000000000000L};
constexpr long double Wk[8] = {
    0.022935322010529224963732008058970L, 0.063092092629978553290700663189204L,
    0.104790010322250183839876322541518L, 0.140653259715525918745189590510238L,
    0.169004726639267902826583426598550L, 0.190350578064785409913256402421014L,
    0.204432940075298892414161999234649L, 0.209482141084727828012999174891714L};
constexpr long double Wg[4] = {0.129484966168869693270611432679082L, 0.279705391489276667901467771423780L,
                               0.381830050505118944950369775488975L, 0.417959183673469387755102040816327L};

// An interval, its estimates, and how its error went when it was split off
// its parent.
struct Piece {
  long double A = 0, B = 0;
  long double Value = 0;
  long double Error = 0;
  long double Abs = 0; // integral of |f|, for the rounding floor
  long double Peak = 0; // the largest |f| at the nodes
  bool operator<(const Piece& o) const { return Error < o.Error; }
};

// A piece this narrow beside the interval, where f is this much larger than
// its mean over the interval, holds a pole: halving it again only finds f
// larger. A jump needs pieces as narrow, but stays bounded.
constexpr long double PoleWidth = 1e-9L;
constexpr long double PolePeak = 1e8L;
constexpr int MaxPieces = 4000;

std::string number(long double x, int digits = 15) { return formatGeneral(x == 0 ? 0.0L : x, digits); }

// The middle of a piece with the digits its width gives it, no more.
std::string place(long double a, long double b) {
  const long double m = (a + b) / 2, w = b - a;
  int digits = 15;
  if (w > 0 && m != 0) digits = static_cast<int>(std::floor(std::log10(std::fabs(m) / w)));
  return number(m, std::clamp(digits, 1, 15));
}

class Integrator {
public:
  explicit Integrator(const SampledFunction& f) : f_(f) {}

  // f at x, or false (with the place kept) where it is not defined or not
  // finite.
  bool at(long double x, long double& y) {
    const double xd = static_cast<double>(x);
    const bool defined = f_(xd, y) && std::isfinite(y);
    if (!defined || std::fabs(y) > 1e300L) {
      where_ = xd;
      huge_ = defined;
      return false;
    }
    return true;
  }

  // Why the last evaluation was refused, for the user.
  std::string fault() const {
    if (huge_)
      return "La fonction est trop grande en x = " + number(where_) + " : l'aire n'est pas calculée.";
    return "La fonction n'est pas définie en x = " + number(where_) + " : l'aire n'existe pas.";
  }

  bool rule(Piece& p) {
    const long double c = (p.A + p.B) / 2, h = (p.B - p.A) / 2;
    long double fc;
    if (!at(c, fc)) return false;
    long double kronrod = fc * Wk[7], gauss = fc * Wg[3], absolute = std::fabs(fc) * Wk[7];
    long double values[15];
    values[7] = fc;
    p.Peak = std::fabs(fc);
    for (int i = 0; i < 7; ++i) {
      long double lo, hi;
      if (!at(c - h * Xk[i], lo) || !at(c + h * Xk[i], hi)) return false;
      values[i] = lo;
      values[14 - i] = hi;
      p.Peak = std::max({p.Peak, std::fabs(lo), std::fabs(hi)});
      kronrod += Wk[i] * (lo + hi);
      absolute += Wk[i] * (std::fabs(lo) + std::fabs(hi));
      if (i % 2 == 1) gauss += Wg[i / 2] * (lo + hi);
    }
    // How far f strays from its mean over the piece: the scale against which
    // QUADPACK judges the Gauss-Kronrod difference.
    const long double mean = kronrod / 2;
    long double spread = Wk[7] * std::fabs(fc - mean);
    for (int i = 0; i < 7; ++i)
      spread += Wk[i] * (std::fabs(values[i] - mean) + std::fabs(values[14 - i] - mean));
    p.Value = kronrod * h;
    p.Abs = absolute * std::fabs(h);
    spread *= std::fabs(h);
    long double error = std::fabs((kronrod - gauss) * h);
    if (spread != 0 && error != 0) error = spread * std::min(1.0L, std::pow(200 * error / spread, 1.5L));
    const long double rounding = 50 * std::numeric_limits<long double>::epsilon() * p.Abs;
    p.Error = std::max(error, rounding);
    evaluations_ += 15;
    return true;
  }

  double where_ = 0;
  bool huge_ = false;
  int evaluations_ = 0;

private:
  const SampledFunction& f_;
};

IntegralResult refuse(std::string why) {
  IntegralResult r;
  r.Fault = std::move(why);
  return r;
}

std::string notDefined(double x) {
  return "La fonction n'est pas définie en x = " + number(x) + " : l'aire n'existe pas.";
}

} // namespace

IntegralResult Integrate(const SampledFunction& f, double a, double b, double relTolerance, double absTolerance) {
  if (!std::isfinite(a) || !std::isfinite(b))
    return refuse("Les bornes de l'intégrale doivent être des nombres finis.");
  if (!f) return refuse(notDefined(a));
  // Backwards is the opposite of forwards, to the last bit.
  if (b < a) {
    IntegralResult r = Integrate(f, b, a, relTolerance, absTolerance);
    if (r.Ok) r.Value = -r.Value;
    if (r.Value == 0) r.Value = 0;
    return r;
  }
  Integrator in(f);
  // The rules never sample the ends: a formula undefined there (ln(x) at 0)
  // is refused as it is anywhere else.
  long double ya;
  if (!in.at(a, ya) || (b != a && !in.at(b, ya))) return refuse(in.fault());
  if (a == b) {
    IntegralResult r;
    r.Ok = true;
    return r;
  }
  const long double relative = std::max(relTolerance, 0.0), absolute = std::max(absTolerance, 0.0);

  std::priority_queue<Piece> pieces;
  Piece whole;
  whole.A = a;
  whole.B = b;
  if (!in.rule(whole)) return refuse(in.fault());
  long double value = whole.Value, error = whole.Error, abs = whole.Abs;
  pieces.push(whole);
  // Pieces that cannot be halved any more (a jump at the last bit), kept
  // aside with their error.
  std::vector<Piece> settled;
  auto done = [&] {
    const long double tolerance = std::max({absolute, relative * std::fabs(value),
                                            100 * std::numeric_limits<double>::epsilon() * abs});
    return error <= tolerance;
  };
  while (!done()) {
    if (pieces.empty()) break; // only pieces at the last bit are left
    if (static_cast<int>(pieces.size()) >= MaxPieces) {
      const Piece& worst = pieces.top();
      return refuse("L'intégrale ne se stabilise pas près de x = " + place(worst.A, worst.B) +
                    " : l'aire n'est pas calculée.");
    }
    const Piece p = pieces.top();
    pieces.pop();
    if (p.B - p.A < PoleWidth * (static_cast<long double>(b) - a) &&
        p.Peak > PolePeak * abs / (static_cast<long double>(b) - a))
      return refuse("La fonction n'est pas bornée au voisinage de x = " + place(p.A, p.B) +
                    " : l'aire n'existe pas.");
    const long double m = static_cast<long double>(static_cast<double>((p.A + p.B) / 2));
    if (!(m > p.A && m < p.B) || (p.B - p.A) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(m)) {
      settled.push_back(p);
      continue;
    }
    Piece left, right;
    left.A = p.A;
    left.B = m;
    right.A = m;
    right.B = p.B;
    if (!in.rule(left) || !in.rule(right)) return refuse(in.fault());
    value += left.Value + right.Value - p.Value;
    error += left.Error + right.Error - p.Error;
    abs += left.Abs + right.Abs - p.Abs;
    pieces.push(left);
    pieces.push(right);
  }
  if (!done()) {
    // Left with pieces at the last bit whose error is still above the
    // tolerance: the digits asked for are not there.
    const long double tolerance = std::max({absolute, relative * std::fabs(value),
                                            100 * std::numeric_limits<double>::epsilon() * abs});
    if (!(error <= 1000 * tolerance)) {
      const Piece* worst = nullptr;
      for (const Piece& p : settled)
        if (!worst || p.Error > worst->Error) worst = &p;
      const std::string at = worst ? place(worst->A, worst->B) : number((static_cast<long double>(a) + b) / 2);
      return refuse("L'intégrale ne se stabilise pas près de x = " + at + " : l'aire n'est pas calculée.");
    }
  }
  // The running sums drift as pieces come and go: the result is their sum
  // afresh, smallest first.
  std::vector<long double> parts;
  long double totalError = 0;
  for (const Piece& p : settled) {
    parts.push_back(p.Value);
    totalError += p.Error;
  }
  for (; !pieces.empty(); pieces.pop()) {
    parts.push_back(pieces.top().Value);
    totalError += pieces.top().Error;
  }
  std::sort(parts.begin(), parts.end(), [](long double x, long double y) { return std::fabs(x) < std::fabs(y); });
  long double total = 0;
  for (long double v : parts)
    total += v;
  // An area beyond the doubles is no number to show.
  if (!(std::fabs(total) <= std::numeric_limits<double>::max()))
    return refuse("L'aire est trop grande pour être calculée.");
  IntegralResult r;
  r.Ok = true;
  r.Value = static_cast<double>(total);
  if (r.Value == 0) r.Value = 0;
  r.ErrorEstimate = static_cast<double>(totalError);
  return r;
}

} // namespace analysis
