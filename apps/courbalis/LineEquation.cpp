#include "LineEquation.h"

#include "CalcExpress.h"

#include <cmath>
#include <string_view>

namespace {

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

// One side of the equation at the three sample points; false when it does not
// compile or any sample fails.
bool sampleSide(std::string_view side, long double (&at)[3]) {
  TCalcfxy calc;
  if (calc.Check(std::string(side))) return false; // lowers the case: X and Y are x and y
  static constexpr long double points[3][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (int k = 0; k < 3; ++k) {
    at[k] = calc.EvalXY(points[k][0], points[k][1]);
    if (calc.Error) return false;
  }
  return true;
}

} // namespace

LineEquation readLineEquation(const std::string& text) {
  LineEquation r;
  const std::string::size_type eq = text.find('=');
  if (eq == std::string::npos) {
    r.Status = LineEquationStatus::NoEqualSign;
    return r;
  }
  long double l[3], rr[3];
  if (!sampleSide(trimmed(std::string_view(text).substr(0, eq)), l) ||
      !sampleSide(trimmed(std::string_view(text).substr(eq + 1)), rr))
    return r;
  const long double a = (l[1] - l[0]) - (rr[1] - rr[0]);
  const long double b = (l[2] - l[0]) - (rr[2] - rr[0]);
  const long double c = l[0] - rr[0];
  r.A = static_cast<double>(a);
  r.B = static_cast<double>(b);
  r.C = static_cast<double>(c);
  // Sides near the top of the extended range can give coefficients that a
  // double cannot hold; such a line could not be drawn or stored.
  if (!std::isfinite(r.A) || !std::isfinite(r.B) || !std::isfinite(r.C) || (r.A == 0 && r.B == 0))
    return r;
  r.Status = LineEquationStatus::Ok;
  return r;
}
