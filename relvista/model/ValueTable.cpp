/*
 * Computes what the value table shows apart from its grid: headings and rows from curve records,
 * population statistics with a least-squares line, formula texts for the derived columns, and a
 * small cell formula evaluator. The evaluator is a recursive-descent parser whose precedence runs
 * expression (+, −), term (*, /), unary signs, power and primary. It reads cells only through the
 * caller's CellValueFn and holds no sheet of its own. Saving and copying a selection likewise read
 * cells only through a CellTextFn.
 */
#include "ValueTable.h"

#include "Formula.h"
#include "NumberFormat.h"
#include "Regression.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace relvista {

std::string ValueTableHeading(int column, bool polar) {
  if (column == 1) return polar ? " Rho " : " Abscisses ";
  // The literal is split after the escape so that the following 'e' is not read as one more hex
  // digit of it.
  if (column == 2)
    return polar ? " Theta \xC2\xB0 "
                 : " Ordonn\xC3\xA9"
                   "es ";
  return " ";
}

std::vector<std::pair<double, double>> ValueTableRows(const std::vector<PointRecord>& records,
                                                      bool polar) {
  std::vector<std::pair<double, double>> rows;
  rows.reserve(records.size());
  for (const PointRecord& r : records) {
    if (!polar) {
      rows.emplace_back(r.x, r.y);
      continue;
    }
    // The origin keeps the angle 0.
    rows.emplace_back(std::hypot(r.x, r.y), PolarAngle(r.x, r.y) * 57.295779513082320877);
  }
  return rows;
}

namespace {

// Needs a non-empty v; the deviation divides by n (population), and a single value gets 0.
void spread(const std::vector<double>& v, double& lo, double& hi, double& mean, double& sd,
            double& median) {
  lo = hi = v.front();
  double sum = 0;
  for (double x : v)
    lo = std::min(lo, x), hi = std::max(hi, x), sum += x;
  const double n = static_cast<double>(v.size());
  mean = sum / n;
  double squares = 0;
  for (double x : v)
    squares += (x - mean) * (x - mean);
  sd = v.size() > 1 ? std::sqrt(squares / n) : 0.0;
  median = Median(v);
}

} // namespace

SheetStatistics ComputeSheetStatistics(const std::vector<double>& xs,
                                       const std::vector<double>& ys) {
  SheetStatistics s;
  // Only the first min(size) pairs are used; with no pair every field stays 0.
  s.n = std::min(xs.size(), ys.size());
  if (s.n == 0) return s;
  const std::vector<double> x(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(s.n));
  const std::vector<double> y(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(s.n));
  spread(x, s.minX, s.maxX, s.meanX, s.sdX, s.medianX);
  spread(y, s.minY, s.maxY, s.meanY, s.sdY, s.medianY);
  const double n = static_cast<double>(s.n);
  double cov = 0;
  for (std::size_t i = 0; i < s.n; ++i)
    cov += (x[i] - s.meanX) * (y[i] - s.meanY);
  s.covariance = cov / n;
  // Constant columns have no correlation and no slope: both are left at 0
  // rather than divided by zero.
  s.r = s.sdX > 0 && s.sdY > 0 ? s.covariance / (s.sdX * s.sdY) : 0.0;
  // Least squares: slope is covariance over the variance of x, and the line passes through the two
  // means.
  s.slope = s.sdX > 0 ? s.covariance / (s.sdX * s.sdX) : 0.0;
  s.intercept = s.meanY - s.slope * s.meanX;
  double rs = 0, rss = 0;
  for (std::size_t i = 0; i < s.n; ++i)
    rs += y[i] - s.slope * x[i] - s.intercept;
  // The residual mean is taken out before squaring; for a least-squares line it is near 0,
  // differing only by rounding.
  const double rm = rs / n;
  for (std::size_t i = 0; i < s.n; ++i) {
    const double e = y[i] - s.slope * x[i] - s.intercept - rm;
    rss += e * e;
  }
  s.residualSd = std::sqrt(rss / n);
  // Rescaled to a divisor of n − 2: with 4 rows the population value is multiplied by √2.
  if (s.n > 2) s.residualSd *= std::sqrt(n / (n - 2));
  s.residualKnown = s.n >= 3;
  return s;
}

std::string AffineFitText(const SheetStatistics& s) {
  return "Y= " + FormatReal(s.slope) + "X+ " + FormatReal(s.intercept);
}

std::string SheetColumnHeading(SheetColumn kind) {
  switch (kind) {
  case SheetColumn::Predictions:
    return " Pr\xC3\xA9visions ";
  case SheetColumn::Residuals:
    return " R\xC3\xA9sidus ";
  default:
    return " Ecarts standardis\xC3\xA9s ";
  }
}

std::string SheetColumnFormula(SheetColumn kind, const SheetStatistics& s, int row,
                               double epsilon) {
  const std::string a = FormatReal(s.slope), b = FormatReal(s.intercept), k = std::to_string(row);
  switch (kind) {
  case SheetColumn::Predictions:
    // The formatted coefficients are bracketed so that a negative one cannot merge with the sign
    // before it.
    return "(" + a + ")*A" + k + "+(" + b + ")";
  case SheetColumn::Residuals:
    return "B" + k + "-(" + a + ")*A" + k + "-(" + b + ")";
  default:
    // Written with ! so that a NaN deviation also gives the error text.
    if (!(s.residualSd > epsilon)) return "Erreur (div. par 0)";
    return "(B" + k + "-(" + a + ")*A" + k + "-(" + b + "))/" + FormatReal(s.residualSd);
  }
}

std::string TranslateSheetFunctions(const std::string& text) {
  static const std::pair<const char*, const char*> names[] = {
      {"somme", "sum"},      {"moyenne", "average"}, {"ecartypeP", "stdevP"}, {"varianceP", "varP"},
      {"ecartype", "stdev"}, {"variance", "var"},    {"racine", "sqrt"},
  };
  std::string out = text;
  for (const auto& [from, to] : names) {
    const std::string f = from, t = to;
    // Matching is case-sensitive and also inside longer words; the search resumes after the
    // inserted name, so a replacement is never scanned again.
    for (std::size_t at = out.find(f); at != std::string::npos; at = out.find(f, at + t.size()))
      out.replace(at, f.size(), t);
  }
  return out;
}

bool ParseCellRef(const std::string& text, CellRef& out) {
  std::size_t i = 0;
  int column = 0;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) {
    // Letters are read as bijective base 26: AB gives 1 × 26 + 2 = 28. At most three letters and
    // seven digits are taken, which keeps column and row within int; row 0, or text with no
    // digits, fails.
    column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    if (++i > 3) return false;
  }
  if (i == 0 || i == text.size() || text.size() - i > 7) return false;
  int row = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    row = row * 10 + (text[i] - '0');
  }
  if (row < 1) return false;
  out = {column, row};
  return true;
}

std::string CellName(int column, int row) {
  std::string letters;
  // Inverse of ParseCellRef: 28 gives 27 % 26 → B, then (28 − 1) / 26 = 1 → A, so AB.
  for (int c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

namespace {

// Recursive descent over the cell formula text, with a depth bound so that a
// hostile text cannot exhaust the stack.
class SheetParser {
public:
  SheetParser(const std::string& text, const CellValueFn& cell) : s_(text), cell_(cell) {}

  // The whole text must be consumed and the result finite; fail() keeps only the first message.
  bool run(double& value, std::string& message) {
    bool ok = expression(value);
    skip();
    if (ok && pos_ != s_.size()) ok = fail("Formule incorrecte : " + s_);
    if (ok && !std::isfinite(value)) ok = fail("Calcul impossible");
    if (!ok) message = message_;
    return ok;
  }

private:
  bool fail(const std::string& m) {
    if (message_.empty()) message_ = m;
    return false;
  }
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ')
      ++pos_;
  }
  bool eat(char c) {
    skip();
    if (pos_ < s_.size() && s_[pos_] == c) return ++pos_, true;
    return false;
  }
  bool expression(double& v) {
    // Depth is counted in expression and unary, the two places that recurse through brackets and
    // signs; past 200 levels the parse stops.
    if (++depth_ > 200) return fail("Formule trop complexe");
    if (!term(v)) return false;
    for (;;) {
      double w;
      if (eat('+')) {
        if (!term(w)) return false;
        v += w;
      } else if (eat('-')) {
        if (!term(w)) return false;
        v -= w;
      } else
        break;
    }
    --depth_;
    return true;
  }
  bool term(double& v) {
    if (!unary(v)) return false;
    for (;;) {
      double w;
      if (eat('*')) {
        if (!unary(w)) return false;
        v *= w;
      } else if (eat('/')) {
        if (!unary(w)) return false;
        if (w == 0) return fail("Division par 0");
        v /= w;
      } else
        break;
    }
    return true;
  }
  bool unary(double& v) {
    if (++depth_ > 200) return fail("Formule trop complexe");
    bool ok;
    // A sign binds looser than ^: −2^2 reads as −(2^2) = −4.
    if (eat('-')) {
      ok = unary(v);
      v = -v;
    } else if (eat('+'))
      ok = unary(v);
    else
      ok = power(v);
    --depth_;
    return ok;
  }
  bool power(double& v) {
    if (!primary(v)) return false;
    if (eat('^')) {
      double w;
      // The exponent goes through unary, so 2^-1 is accepted and 2^3^2 groups as 2^(3^2).
      if (!unary(w)) return false;
      v = std::pow(v, w);
      if (!std::isfinite(v)) return fail("Calcul impossible");
    }
    return true;
  }
  std::string word() {
    skip();
    const std::size_t start = pos_;
    while (pos_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[pos_])))
      ++pos_;
    return s_.substr(start, pos_ - start);
  }
  bool cellValue(const CellRef& r, double& v, bool& empty) {
    if (!cell_ || !cell_(r.column, r.row, v, empty))
      return fail("Cellule " + CellName(r.column, r.row) + " incorrecte");
    return true;
  }
  bool primary(double& v) {
    skip();
    if (pos_ >= s_.size()) return fail("Formule incompl\xC3\xA8te");
    if (eat('(')) {
      if (!expression(v)) return false;
      if (!eat(')')) return fail("Parenth\xC3\xA8se manquante");
      return true;
    }
    const char c = s_[pos_];
    // strtod reads the longest number it can, an exponent included, and pos_ then moves past it.
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const char* begin = s_.c_str() + pos_;
      char* end = nullptr;
      v = std::strtod(begin, &end);
      if (end == begin) return fail("Nombre incorrect");
      pos_ += static_cast<std::size_t>(end - begin);
      return true;
    }
    std::string w = word();
    if (w.empty()) return fail("Formule incorrecte : " + s_);
    CellRef ref;
    // A word that parses as a cell reference is always taken as a cell; any other word must be
    // followed by a bracket to be a function.
    if (ParseCellRef(w, ref)) {
      bool empty = false;
      if (!cellValue(ref, v, empty)) return false;
      if (empty) v = 0;
      return true;
    }
    // Lowered so that stdevP and STDEVP both match the lower-case names of apply().
    std::transform(w.begin(), w.end(), w.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (!eat('(')) return fail("Fonction inconnue : " + w);
    std::vector<double> values;
    if (!arguments(values)) return false;
    return apply(w, values, v);
  }
  bool arguments(std::vector<double>& values) {
    if (eat(')')) return true;
    do {
      // A range A1:B3, else an expression.
      skip();
      // The position is saved because, when no colon follows, the word just read belongs to an
      // ordinary expression.
      const std::size_t save = pos_;
      const std::string first = word();
      CellRef a, b;
      if (ParseCellRef(first, a) && eat(':')) {
        if (!ParseCellRef(word(), b)) return fail("Plage incorrecte");
        const int c1 = std::min(a.column, b.column), c2 = std::max(a.column, b.column);
        const int r1 = std::min(a.row, b.row), r2 = std::max(a.row, b.row);
        // Corners may come in any order; more than a million cells is refused before any of them
        // is read.
        if (static_cast<long>(c2 - c1 + 1) * (r2 - r1 + 1) > 1000000)
          return fail("Plage trop grande");
        for (int c = c1; c <= c2; ++c)
          for (int r = r1; r <= r2; ++r) {
            double v;
            bool empty = false;
            if (!cellValue({c, r}, v, empty)) return false;
            if (!empty) values.push_back(v);
          }
        // In a do-while, continue goes to the separator test, so a range may be followed by
        // further arguments.
        continue;
      }
      pos_ = save;
      double v;
      if (!expression(v)) return false;
      values.push_back(v);
    } while (eat(';') || eat(','));
    if (!eat(')')) return fail("Parenth\xC3\xA8se manquante");
    return true;
  }
  bool apply(const std::string& f, const std::vector<double>& x, double& v) {
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (double a : x)
      sum += a;
    auto variance = [&](double divisor) {
      double m = sum / n, q = 0;
      for (double a : x)
        q += (a - m) * (a - m);
      return q / divisor;
    };
    // A sum of no values is 0; sqrt takes exactly one non-negative value.
    if (f == "sum") return v = sum, true;
    if (f == "sqrt") {
      if (x.size() != 1 || x[0] < 0) return fail("Calcul impossible");
      return v = std::sqrt(x[0]), true;
    }
    // Population forms divide by n and need one value; the sample forms below divide by n − 1 and
    // need two. Example: 1 and 3 give varp 1 and var 2.
    if (f == "average" || f == "varp" || f == "stdevp") {
      if (x.empty()) return fail("Division par 0");
      if (f == "average") return v = sum / n, true;
      v = variance(n);
      if (f == "stdevp") v = std::sqrt(v);
      return true;
    }
    if (f == "var" || f == "stdev") {
      if (x.size() < 2) return fail("Division par 0");
      v = variance(n - 1);
      if (f == "stdev") v = std::sqrt(v);
      return true;
    }
    return fail("Fonction inconnue : " + f);
  }

  const std::string& s_;
  const CellValueFn& cell_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string message_;
};

} // namespace

bool EvaluateSheetFormula(const std::string& text, const CellValueFn& cell, double& value,
                          std::string& message) {
  // Texts over 4096 bytes are refused before any parsing.
  if (text.size() > 4096) {
    message = "Formule trop longue";
    return false;
  }
  SheetParser parser(text, cell);
  return parser.run(value, message);
}

std::vector<std::string> SavedSelectionLines(const std::vector<CellBlock>& blocks,
                                             const CellTextFn& text) {
  std::vector<std::string> lines;
  if (blocks.empty()) return lines;
  // A single block saves, for each row, either its left and right cells as left;right; (columns
  // between them are left out) or its one cell alone.
  if (blocks.size() == 1) {
    const CellBlock& b = blocks.front();
    for (int r = b.top; r <= b.bottom; ++r)
      lines.push_back(b.right > b.left ? text(b.left, r) + ";" + text(b.right, r) + ";"
                                       : text(b.left, r));
    return lines;
  }
  // With several blocks only the first two are used, pairing their left columns row by row down to
  // the shorter block.
  const CellBlock& a = blocks[0];
  const CellBlock& b = blocks[1];
  const int rows = std::min(a.bottom - a.top, b.bottom - b.top) + 1;
  for (int k = 0; k < rows; ++k)
    lines.push_back(text(a.left, a.top + k) + ";" + text(b.left, b.top + k) + ";");
  return lines;
}

std::string WithTextExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return path.substr(0, dot) + ".txt";
  return path + ".txt";
}

std::string TabSeparatedText(const CellBlock& b, const CellTextFn& text) {
  std::string out;
  for (int r = b.top; r <= b.bottom; ++r) {
    for (int c = b.left; c <= b.right; ++c) {
      if (c > b.left) out += '\t';
      out += text(c, r);
    }
    // Rows carry no trailing tab, and every row, the last included, ends with a newline.
    out += '\n';
  }
  return out;
}

} // namespace relvista
