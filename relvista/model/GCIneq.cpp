#include "GCIneq.h"

#include "ModelMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace relvista {

bool SplitRelation(const std::string& line, RelationParts& out) {
  std::size_t at = 0, len = 1;
  RelationParts r;
  if ((at = line.find('!')) != std::string::npos && at + 1 < line.size() && line[at + 1] == '=') {
    r.TypeIneq = IneqEqual;
    r.Negation = 1;
    len = 2;
  } else if ((at = line.find('<')) != std::string::npos) {
    const bool orEqual = at + 1 < line.size() && line[at + 1] == '=';
    r.TypeIneq = orEqual ? IneqLessEqual : IneqLess;
    len = orEqual ? 2 : 1;
  } else if ((at = line.find('>')) != std::string::npos) {
    const bool orEqual = at + 1 < line.size() && line[at + 1] == '=';
    r.TypeIneq = orEqual ? IneqGreaterEqual : IneqGreater;
    len = orEqual ? 2 : 1;
  } else if ((at = line.find('=')) != std::string::npos) {
    r.TypeIneq = IneqEqual;
    len = (at + 1 < line.size() && line[at + 1] == '=') ? 2 : 1;
  } else {
    return false;
  }
  r.Gauche = line.substr(0, at);
  r.Droite = line.substr(at + len);
  out = std::move(r);
  return true;
}

std::string IllDefinedRelationMessage(int number) {
  return "Relation n\xC2\xB0" + std::to_string(number) + " mal d\xC3\xA9" "finie.";
}

std::string RelationSyntaxMessage(int number) {
  return "Erreur de syntaxe dans la relation n\xC2\xB0" + std::to_string(number);
}

bool GCIneq::parse(const std::string& line, int number, std::string& error) {
  RelationParts parts;
  if (!SplitRelation(line, parts)) {
    error = IllDefinedRelationMessage(number);
    return false;
  }
  Gauche = parts.Gauche;
  Droite = parts.Droite;
  TypeIneq = parts.TypeIneq;
  Negation = parts.Negation;
  // Y is the state value (the ordinate, or the radius in polar form), not the argument.
  const bool saved = YIsArgument;
  YIsArgument = false;
  const bool ok = CompileFormula(Gauche, FGauche) && CompileFormula(Droite, FDroite);
  YIsArgument = saved;
  if (!ok) {
    error = RelationSyntaxMessage(number);
    return false;
  }
  if (!LGauche.compile(FGauche) || !LDroite.compile(FDroite)) {
    LGauche.clear();
    LDroite.clear();
  }
  return true;
}

namespace {

// Both sides' values compared: 1 when the comparison holds (within epsilon
// for the non-strict types), 0 when not.
int compareValues(std::uint8_t type, double a, double b, double epsilon) {
  switch (type) {
  case IneqLess: return a < b;
  case IneqGreater: return a > b;
  case IneqLessEqual: return a <= b || std::fabs(a - b) <= epsilon;
  case IneqGreaterEqual: return a >= b || std::fabs(a - b) <= epsilon;
  default: return 0; // equalities cover no area
  }
}

} // namespace

int GCIneq::compareAt(double x, double y, bool polar, double epsilon) const {
  double arg = x;
  if (polar) {
    arg = PolarAngle(x, y);
    StateValues[0] = std::hypot(x, y);
  } else {
    StateValues[0] = y;
  }
  const double a = EvaluateFormula(FGauche, arg);
  if (EvalFailed) return -1;
  if (polar) StateValues[0] = std::hypot(x, y);
  else StateValues[0] = y;
  const double b = EvaluateFormula(FDroite, arg);
  if (EvalFailed) return -1;
  return compareValues(TypeIneq, a, b, epsilon);
}

bool GCIneq::holds(double x, double y, const RelationProbe& probe) const {
  const int c = compareAt(x, y, probe.Polar, probe.Epsilon);
  bool ok;
  if (c < 0) {
    ok = Negation != 0;
    return ok;
  }
  ok = c == 1;
  if (!ok && (TypeIneq == IneqLessEqual || TypeIneq == IneqGreaterEqual)) {
    // A boundary line thinner than a pixel would vanish between the pixel
    // centres: the pixel also counts when a neighbouring point satisfies it.
    ok = compareAt(x + probe.PixelWidth / 2, y + probe.PixelHeight / 2, probe.Polar, probe.Epsilon) == 1 ||
         compareAt(x + probe.PixelWidth, y - probe.PixelHeight / 2, probe.Polar, probe.Epsilon) == 1;
  }
  return Negation ? !ok : ok;
}

bool ParseRelations(const std::vector<std::string>& lines, std::vector<GCIneq>& out, std::string& error) {
  out.clear();
  std::vector<GCIneq> parsed;
  parsed.reserve(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // A blank line (the memo's last line break) holds no relation.
    if (lines[k].find_first_not_of(" \t\r") == std::string::npos) continue;
    GCIneq r;
    if (!r.parse(lines[k], static_cast<int>(k + 1), error)) return false;
    parsed.push_back(std::move(r));
  }
  out = std::move(parsed);
  return true;
}

bool ParseRelations(const std::vector<std::string>& lines, std::vector<GCIneq>& out) {
  std::string error;
  if (ParseRelations(lines, out, error)) return true;
  ModelMessage(error);
  return false;
}

bool ConjunctionHolds(const std::vector<GCIneq>& relations, double x, double y, const RelationProbe& probe) {
  for (const GCIneq& r : relations)
    if (!r.holds(x, y, probe)) return false;
  return true;
}

} // namespace relvista

namespace relvista {

bool ConjunctionRowReady(const std::vector<GCIneq>& relations) {
  for (const GCIneq& r : relations)
    if (!r.LGauche.compiled() || !r.LDroite.compiled()) return false;
  return true;
}

namespace {

constexpr int Lanes = FormulaLanes::Lanes;

// Four doubles, and four lanes of all bits set (true) or clear (false): the
// blocks below run over Lanes points as vector instructions. Points past the
// row's end are simply never active.
typedef double V __attribute__((vector_size(32)));
typedef long long M __attribute__((vector_size(32)));
// The same, read from memory that may lie on any double's boundary.
typedef double VU __attribute__((vector_size(32), aligned(8), may_alias));
typedef long long MU __attribute__((vector_size(32), aligned(8), may_alias));
constexpr int Groups = Lanes / 4;
#define BROADCAST(d) (V{(d), (d), (d), (d)})
#define MAGNITUDE(v)                                                                                       \
  ((V)((M)(v) & M{0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF}))

#define INLINE [[gnu::always_inline]] inline
#define UNROLL _Pragma("GCC unroll 16")

INLINE bool anyOf(const M* m) {
  M a = M{0, 0, 0, 0};
  UNROLL for (int g = 0; g < Groups; ++g) a |= m[g];
  return (a[0] | a[1] | a[2] | a[3]) != 0;
}

// A side's values at the points of one set, for the points whose failed lane
// is clear on entry (the others stay failed): from its column table where
// every such point's abscissa is the one tabulated for its column.
INLINE void sideBlock(const FormulaLanes& side, const SideColumns::Set* table, int base, const V* arg, const V* state,
               V* v, M* failed) {
  if (table && static_cast<std::size_t>(base + Lanes) <= table->X.size()) {
    const VU* tx = reinterpret_cast<const VU*>(table->X.data() + base);
    M missing = M{0, 0, 0, 0};
    UNROLL for (int g = 0; g < Groups; ++g) missing |= ((M)tx[g] != (M)arg[g]) & ~failed[g];
    if (!(missing[0] | missing[1] | missing[2] | missing[3])) {
      const VU* tv = reinterpret_cast<const VU*>(table->Value.data() + base);
      const MU* tf = reinterpret_cast<const MU*>(table->Failed.data() + base);
      UNROLL for (int g = 0; g < Groups; ++g) {
        v[g] = tv[g];
        failed[g] |= tf[g];
      }
      return;
    }
  }
  side.evaluateBlock(reinterpret_cast<const double*>(arg), reinterpret_cast<const double*>(state),
                     reinterpret_cast<double*>(v), reinterpret_cast<std::int64_t*>(failed));
}

// compareAt at the points (px, py) of a set, the columns from base on, for
// the active points: `fail` where compareAt gives -1, else `hold` where it
// gives 1 (meaningless for the points that are not active).
INLINE void compareBlock(const GCIneq& r, int set, int base, const V* px, const V* py, const M* active,
                  const RelationProbe& probe, M* hold, M* fail) {
  V polarArg[Groups], polarState[Groups], a[Groups], b[Groups];
  M fa[Groups], fb[Groups];
  const V *arg = px, *state = py;
  if (probe.Polar) {
    const double* x = reinterpret_cast<const double*>(px);
    const double* y = reinterpret_cast<const double*>(py);
    const long long* on = reinterpret_cast<const long long*>(active);
    double* pa = reinterpret_cast<double*>(polarArg);
    double* ps = reinterpret_cast<double*>(polarState);
    for (int k = 0; k < Lanes; ++k) {
      pa[k] = on[k] ? PolarAngle(x[k], y[k]) : 0.0;
      ps[k] = on[k] ? std::hypot(x[k], y[k]) : 0.0;
    }
    arg = polarArg;
    state = polarState;
  }
  UNROLL for (int g = 0; g < Groups; ++g) fa[g] = fb[g] = ~active[g];
  const auto table = [&](const SideColumns& t) -> const SideColumns::Set* {
    return !probe.Polar && !t.Sets[set].X.empty() ? &t.Sets[set] : nullptr;
  };
  sideBlock(r.LGauche, table(r.CGauche), base, arg, state, a, fa);
  sideBlock(r.LDroite, table(r.CDroite), base, arg, state, b, fb);
  const V eps = BROADCAST(probe.Epsilon);
  switch (r.TypeIneq) {
  case IneqLess:
    UNROLL for (int g = 0; g < Groups; ++g) hold[g] = a[g] < b[g];
    break;
  case IneqGreater:
    UNROLL for (int g = 0; g < Groups; ++g) hold[g] = a[g] > b[g];
    break;
  case IneqLessEqual:
    UNROLL for (int g = 0; g < Groups; ++g) hold[g] = (a[g] <= b[g]) | (MAGNITUDE(a[g] - b[g]) <= eps);
    break;
  case IneqGreaterEqual:
    UNROLL for (int g = 0; g < Groups; ++g) hold[g] = (a[g] >= b[g]) | (MAGNITUDE(a[g] - b[g]) <= eps);
    break;
  default:
    UNROLL for (int g = 0; g < Groups; ++g) hold[g] = M{0, 0, 0, 0};
    break;
  }
  UNROLL for (int g = 0; g < Groups; ++g) fail[g] = fa[g] | fb[g];
}

// ConjunctionHolds at the m (at most Lanes) points of a row from column base:
// every relation over the points still in, then for the non-strict relations
// that failed at a point the two neighbouring points in turn, each only where
// still needed. The decisions are those of GCIneq::holds.
// Compiled for AVX2 beside the baseline, the helpers above inlined into each.
[[gnu::target_clones("avx2", "default")]] long long conjunctionBlock(const std::vector<GCIneq>& relations, int m, int base, const double* xs,
                           const double* ys, const RelationProbe& probe, std::uint8_t* holds) {
  V x[Groups], y[Groups], nx[2][Groups], ny[2][Groups];
  M alive[Groups];
  {
    double* px = reinterpret_cast<double*>(x);
    double* py = reinterpret_cast<double*>(y);
    long long* on = reinterpret_cast<long long*>(alive);
    for (int k = 0; k < Lanes; ++k) {
      px[k] = k < m ? xs[k] : 0.0;
      py[k] = k < m ? ys[k] : 0.0;
      on[k] = k < m ? -1 : 0;
    }
  }
  bool near[2] = {false, false}; // whether the neighbouring points are computed
  for (const GCIneq& r : relations) {
    if (!anyOf(alive)) break;
    M hold[Groups], fail[Groups], ok[Groups], active[Groups], h[Groups], f[Groups];
    compareBlock(r, 0, base, x, y, alive, probe, hold, fail);
    UNROLL for (int g = 0; g < Groups; ++g) ok[g] = hold[g] & ~fail[g];
    if (r.TypeIneq == IneqLessEqual || r.TypeIneq == IneqGreaterEqual) {
      for (int set = 1; set <= 2; ++set) {
        // The points where the comparison gave 0 and no neighbour held yet.
        UNROLL for (int g = 0; g < Groups; ++g) active[g] = alive[g] & ~fail[g] & ~ok[g];
        if (!anyOf(active)) break;
        V* px = nx[set - 1];
        V* py = ny[set - 1];
        if (!near[set - 1]) {
          near[set - 1] = true;
          // x + w/2, y + h/2 and x + w, y - h/2, as the one-point test adds them.
          const V dx = BROADCAST(set == 1 ? probe.PixelWidth / 2 : probe.PixelWidth);
          const V dy = BROADCAST(probe.PixelHeight / 2);
          UNROLL for (int g = 0; g < Groups; ++g) {
            px[g] = x[g] + dx;
            py[g] = set == 1 ? y[g] + dy : y[g] - dy;
          }
        }
        compareBlock(r, set, base, px, py, active, probe, h, f);
        UNROLL for (int g = 0; g < Groups; ++g) ok[g] |= active[g] & h[g] & ~f[g];
      }
    }
    // A failed comparison holds only for a negated relation; else the negation flips the result.
    const long long n = r.Negation ? -1 : 0;
    const M negated = M{n, n, n, n};
    UNROLL for (int g = 0; g < Groups; ++g) alive[g] &= (fail[g] & negated) | (~fail[g] & (ok[g] ^ negated));
  }
  const long long* on = reinterpret_cast<const long long*>(alive);
  long long count = 0;
  for (int k = 0; k < m; ++k) {
    holds[k] = on[k] != 0;
    count += holds[k];
  }
  return count;
}

} // namespace

void TabulateColumns(std::vector<GCIneq>& relations, int n, const double* xs, const RelationProbe& probe) {
  // Whole blocks: the last one padded with points that are never read.
  const std::size_t size = static_cast<std::size_t>((std::max(n, 0) + Lanes - 1) / Lanes * Lanes);
  const V zeros[Groups] = {};
  for (GCIneq& r : relations) {
    for (int side = 0; side < 2; ++side) {
      const FormulaLanes& lanes = side == 0 ? r.LGauche : r.LDroite;
      SideColumns& t = side == 0 ? r.CGauche : r.CDroite;
      t = SideColumns{};
      if (probe.Polar || !lanes.compiled() || lanes.readsState0() || n <= 0) continue;
      for (int set = 0; set < 3; ++set) {
        SideColumns::Set& s = t.Sets[set];
        s.X.assign(size, 0.0);
        s.Value.assign(size, 0.0);
        s.Failed.assign(size, -1);
        // The abscissae as the one-point test computes them.
        const double dx = set == 1 ? probe.PixelWidth / 2 : probe.PixelWidth;
        for (int k = 0; k < n; ++k) s.X[static_cast<std::size_t>(k)] = set == 0 ? xs[k] : xs[k] + dx;
        for (std::size_t k = 0; k < size; k += Lanes) {
          V x[Groups], v[Groups];
          M f[Groups];
          std::memcpy(x, s.X.data() + k, sizeof x);
          long long* fl = reinterpret_cast<long long*>(f);
          for (int j = 0; j < Lanes; ++j) fl[j] = static_cast<int>(k) + j < n ? 0 : -1;
          lanes.evaluateBlock(reinterpret_cast<const double*>(x), reinterpret_cast<const double*>(zeros),
                              reinterpret_cast<double*>(v), reinterpret_cast<std::int64_t*>(f));
          std::memcpy(s.Value.data() + k, v, sizeof v);
          std::memcpy(s.Failed.data() + k, f, sizeof f);
        }
      }
    }
  }
}

long long ConjunctionRow(const std::vector<GCIneq>& relations, int n, const double* xs, const double* ys,
                         const RelationProbe& probe, std::uint8_t* holds) {
  long long count = 0;
  for (int base = 0; base < n; base += Lanes)
    count += conjunctionBlock(relations, std::min(Lanes, n - base), base, xs + base, ys + base, probe, holds + base);
  return count;
}

} // namespace relvista
