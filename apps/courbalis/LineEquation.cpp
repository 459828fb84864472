#include "LineEquation.h"

#include "CalcExpress.h"
#include "utilscript.h"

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

// The three points that give the coefficients, then points off the axes
// where a linear equation must agree with them.
constexpr int kPoints = 6;
constexpr long double kSamples[kPoints][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 3}, {-1.5L, 0.5L}, {0.25L, -7}};

// One side of the equation at the sample points; false when it does not
// compile or any sample fails.
bool sampleSide(std::string_view side, long double (&at)[kPoints]) {
  TCalcfxy calc;
  if (calc.Check(std::string(side))) return false; // lowers the case: X and Y are x and y
  for (int k = 0; k < kPoints; ++k) {
    at[k] = calc.EvalXY(kSamples[k][0], kSamples[k][1]);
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
  for (const std::string_view side : {std::string_view(text).substr(0, eq), std::string_view(text).substr(eq + 1)}) {
    const SyntaxCheckResult check = CheckSyntax(side, kLineSyntax);
    if (check.code == TErr_express::_ok) continue;
    r.Status = LineEquationStatus::Refused;
    r.Message = SyntaxMessage(side, check);
    return r;
  }
  long double l[kPoints], rr[kPoints];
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
  // The sides go through the store with 15 significant digits, so the
  // agreement is asked to that precision, relative to the size of the terms.
  for (int k = 3; k < kPoints; ++k) {
    const long double x = kSamples[k][0], y = kSamples[k][1];
    const long double expected = a * x + b * y + c;
    const long double scale = std::fabs(a * x) + std::fabs(b * y) + std::fabs(c) + std::fabs(l[k]) + std::fabs(rr[k]);
    if (std::fabs((l[k] - rr[k]) - expected) > 1e-12L * scale) {
      r.Status = LineEquationStatus::NotLinear;
      return r;
    }
  }
  r.Status = LineEquationStatus::Ok;
  return r;
}
