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

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A side's values at the m (at most Lanes) points of one set, from its column
// table where the point's abscissa is the one tabulated for its column.
void sideBlock(const FormulaLanes& side, const SideColumns::Set* table, int m, const int* col, const double* arg,
               const double* state, double* v, std::uint8_t* failed) {
  if (!table) {
    side.evaluate(m, arg, state, v, failed);
    return;
  }
  int missing[Lanes];
  double marg[Lanes], mstate[Lanes], mv[Lanes];
  std::uint8_t mf[Lanes];
  int misses = 0;
  const std::size_t size = table->X.size();
  for (int k = 0; k < m; ++k) {
    const std::size_t c = static_cast<std::size_t>(col[k]);
    if (c < size && sameBits(table->X[c], arg[k])) {
      v[k] = table->Value[c];
      failed[k] = table->Failed[c];
    } else {
      missing[misses] = k;
      marg[misses] = arg[k];
      mstate[misses] = state[k];
      ++misses;
    }
  }
  if (misses == 0) return;
  side.evaluate(misses, marg, mstate, mv, mf);
  for (int j = 0; j < misses; ++j) {
    v[missing[j]] = mv[j];
    failed[missing[j]] = mf[j];
  }
}

// compareAt at the m (at most Lanes) points (px[k], py[k]) of a set.
void compareBlock(const GCIneq& r, int set, int m, const int* col, const double* px, const double* py,
                  const RelationProbe& probe, std::int8_t* c) {
  double arg[Lanes], state[Lanes], a[Lanes], b[Lanes];
  std::uint8_t fa[Lanes], fb[Lanes];
  if (probe.Polar) {
    for (int k = 0; k < m; ++k) {
      arg[k] = PolarAngle(px[k], py[k]);
      state[k] = std::hypot(px[k], py[k]);
    }
  } else {
    std::memcpy(arg, px, sizeof(double) * static_cast<std::size_t>(m));
    std::memcpy(state, py, sizeof(double) * static_cast<std::size_t>(m));
  }
  const auto table = [&](const SideColumns& t) -> const SideColumns::Set* {
    return !probe.Polar && !t.Sets[set].X.empty() ? &t.Sets[set] : nullptr;
  };
  sideBlock(r.LGauche, table(r.CGauche), m, col, arg, state, a, fa);
  sideBlock(r.LDroite, table(r.CDroite), m, col, arg, state, b, fb);
  const double eps = probe.Epsilon;
  switch (r.TypeIneq) {
  case IneqLess:
    for (int k = 0; k < m; ++k) c[k] = static_cast<std::int8_t>(a[k] < b[k]);
    break;
  case IneqGreater:
    for (int k = 0; k < m; ++k) c[k] = static_cast<std::int8_t>(a[k] > b[k]);
    break;
  case IneqLessEqual:
    for (int k = 0; k < m; ++k) c[k] = static_cast<std::int8_t>(a[k] <= b[k] || std::fabs(a[k] - b[k]) <= eps);
    break;
  case IneqGreaterEqual:
    for (int k = 0; k < m; ++k) c[k] = static_cast<std::int8_t>(a[k] >= b[k] || std::fabs(a[k] - b[k]) <= eps);
    break;
  default:
    for (int k = 0; k < m; ++k) c[k] = 0;
    break;
  }
  for (int k = 0; k < m; ++k)
    if (fa[k] | fb[k]) c[k] = -1;
}

// compareAt at the n points of a set, block by block.
void compareAll(const GCIneq& r, int set, int n, const int* col, const double* px, const double* py,
                const RelationProbe& probe, std::int8_t* c) {
  for (int k = 0; k < n; k += Lanes)
    compareBlock(r, set, std::min(Lanes, n - k), col + k, px + k, py + k, probe, c + k);
}

// The working arrays of a row, per worker thread, kept from row to row.
struct RowBuffers {
  std::vector<int> col, ncol, nj;
  std::vector<double> x, y, nx, ny;
  std::vector<std::int8_t> c, nc;
  std::vector<std::uint8_t> ok;
  void fit(std::size_t n) {
    if (col.size() >= n) return;
    col.resize(n), ncol.resize(n), nj.resize(n);
    x.resize(n), y.resize(n), nx.resize(n), ny.resize(n);
    c.resize(n), nc.resize(n), ok.resize(n);
  }
};

} // namespace

void TabulateColumns(std::vector<GCIneq>& relations, int n, const double* xs, const RelationProbe& probe) {
  std::vector<int> col(static_cast<std::size_t>(std::max(n, 0)));
  std::vector<double> x(col.size()), dummy(col.size(), 0.0);
  for (int k = 0; k < n; ++k) col[static_cast<std::size_t>(k)] = k;
  for (GCIneq& r : relations) {
    for (int side = 0; side < 2; ++side) {
      const FormulaLanes& lanes = side == 0 ? r.LGauche : r.LDroite;
      SideColumns& t = side == 0 ? r.CGauche : r.CDroite;
      t = SideColumns{};
      if (probe.Polar || !lanes.compiled() || lanes.readsState0() || n <= 0) continue;
      for (int set = 0; set < 3; ++set) {
        for (int k = 0; k < n; ++k)
          x[static_cast<std::size_t>(k)] = set == 0 ? xs[k] : set == 1 ? xs[k] + probe.PixelWidth / 2 : xs[k] + probe.PixelWidth;
        SideColumns::Set& s = t.Sets[set];
        s.X = x;
        s.Value.resize(x.size());
        s.Failed.resize(x.size());
        for (int k = 0; k < n; k += Lanes)
          lanes.evaluate(std::min(Lanes, n - k), x.data() + k, dummy.data() + k, s.Value.data() + k, s.Failed.data() + k);
      }
    }
  }
}

// The same decisions as GCIneq::holds, taken for every point still in: the
// comparison at the point, then for the non-strict relations that failed
// there the two neighbouring points in turn, each only where still needed.
long long ConjunctionRow(const std::vector<GCIneq>& relations, int n, const double* xs, const double* ys,
                         const RelationProbe& probe, std::uint8_t* holds) {
  thread_local RowBuffers b;
  b.fit(static_cast<std::size_t>(std::max(n, 0)));
  int* col = b.col.data();
  double *x = b.x.data(), *y = b.y.data();
  std::int8_t* c = b.c.data();
  std::uint8_t* ok = b.ok.data();
  int m = n;
  for (int k = 0; k < n; ++k) {
    holds[k] = 0;
    col[k] = k;
    x[k] = xs[k];
    y[k] = ys[k];
  }
  for (const GCIneq& r : relations) {
    if (m == 0) break;
    compareAll(r, 0, m, col, x, y, probe, c);
    for (int j = 0; j < m; ++j) ok[j] = c[j] == 1;
    if (r.TypeIneq == IneqLessEqual || r.TypeIneq == IneqGreaterEqual) {
      for (int set = 1; set <= 2; ++set) {
        // The points that failed the comparison so far, moved to the neighbouring point.
        int t = 0;
        for (int j = 0; j < m; ++j) {
          if (c[j] != 0 || ok[j]) continue;
          b.nj[static_cast<std::size_t>(t)] = j;
          b.ncol[static_cast<std::size_t>(t)] = col[j];
          if (set == 1) {
            b.nx[static_cast<std::size_t>(t)] = x[j] + probe.PixelWidth / 2;
            b.ny[static_cast<std::size_t>(t)] = y[j] + probe.PixelHeight / 2;
          } else {
            b.nx[static_cast<std::size_t>(t)] = x[j] + probe.PixelWidth;
            b.ny[static_cast<std::size_t>(t)] = y[j] - probe.PixelHeight / 2;
          }
          ++t;
        }
        if (t == 0) break;
        compareAll(r, set, t, b.ncol.data(), b.nx.data(), b.ny.data(), probe, b.nc.data());
        for (int i = 0; i < t; ++i)
          if (b.nc[static_cast<std::size_t>(i)] == 1) ok[b.nj[static_cast<std::size_t>(i)]] = 1;
      }
    }
    // Keep the points that hold, in place.
    int kept = 0;
    for (int j = 0; j < m; ++j) {
      const bool good = c[j] < 0 ? r.Negation != 0 : (r.Negation ? !ok[j] : ok[j] != 0);
      if (!good) continue;
      col[kept] = col[j];
      x[kept] = x[j];
      y[kept] = y[j];
      ++kept;
    }
    m = kept;
  }
  for (int j = 0; j < m; ++j) holds[col[j]] = 1;
  return m;
}

} // namespace relvista
