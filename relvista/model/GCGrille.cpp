/*
 * Sets up the defaults of one axis, which differ for a horizontal and a vertical axis, and
 * converts scale types to and from text. setBounds and steps evaluate the user's texts through the
 * shared EvalFailed flag. setBounds commits numeric bounds only when the range is usable. label
 * writes a graduation either as a plain number with its unit or as a multiple of pi for the Symbol
 * font.
 */
#include "GCGrille.h"

#include "Formula.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace relvista {

GCGrille::GCGrille(bool horizontal) : Orientation(horizontal ? 1 : 0) {
  Couleur = 0xFFFF00;
  Axe.Couleur = 0x808080;
  FonteGrad.Name = QStringLiteral("Arial");
  FonteGrad.Size = 8;
  Nom.Modele = horizontal ? "x" : "y";
  Nom.Fonte.Name = QStringLiteral("Times New Roman");
  Nom.Fonte.Size = 10;
  Nom.Fonte.Italic = true;
  // The name sits at world (5, 0.2) for x, the right end of the default -5..5 range, and at (0.2,
  // 5) for y, the top end.
  if (horizontal)
    Nom.setWorldPosition("5", "0.2");
  else
    Nom.setWorldPosition("0.2", "5");
}

const char* GCGrille::scaleWord(std::uint8_t scale) {
  return scale == ScaleLog ? "log" : scale == ScaleProj ? "proj" : "arith";
}

std::uint8_t GCGrille::scaleFromText(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  // A blank text gives arithmetic; "  log" gives ScaleLog, whatever its case.
  if (first == std::string::npos) return ScaleArith;
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[first])));
  return c == 'L' ? ScaleLog : c == 'P' ? ScaleProj : ScaleArith;
}

bool GCGrille::setBounds(const std::string& inf, const std::string& sup) {
  // The texts are kept even when the bounds are rejected, so the texts can then differ from Xinf
  // and Xsup.
  XinfTexte = inf;
  XsupTexte = sup;
  EvalFailed = false;
  const double a = EvaluateConstantText(inf);
  // The flag is saved because each evaluation starts by clearing it; after both, EvalFailed tells
  // whether either failed.
  const bool fa = EvalFailed;
  EvalFailed = false;
  const double b = EvaluateConstantText(sup);
  const bool failed = fa || EvalFailed;
  EvalFailed = failed;
  // Rejected ranges include sup not above inf, a logarithmic scale starting at or below 0, and a
  // width that overflows, such as -1e308 to 1e308.
  if (failed || !std::isfinite(a) || !std::isfinite(b) || !(b > a) || (b - a) < 1e-300 ||
      !RangeProblem(a, b).empty() || (Echelle == ScaleLog && a <= 0))
    return false;
  Xinf = a;
  Xsup = b;
  return true;
}

std::string GCGrille::RangeProblem(double lower, double upper) {
  // Only finite bounds whose difference overflows to infinity are reported here.
  if (std::isfinite(lower) && std::isfinite(upper) && !std::isfinite(upper - lower))
    return "Intervalle trop grand : de " + FormatReal(lower) + " \xC3\xA0 " + FormatReal(upper) +
           ", sa largeur d\xC3\xA9passe les nombres calculables.";
  return {};
}

bool GCGrille::steps(double& start, double& major, double& minor) const {
  auto eval = [](const std::string& t, double& v) {
    EvalFailed = false;
    v = EvaluateConstantText(t);
    return !EvalFailed && std::isfinite(v);
  };
  if (!eval(Debut, start) || !eval(Pas1, major)) return false;
  // A minor step that does not evaluate is taken as 0 and still returns true; start or major
  // failing returns false.
  if (!eval(Pas2, minor)) minor = 0;
  return true;
}

std::string GCGrille::label(double value, bool& symbol) const {
  std::string upper = Pas1;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // "pi" in Pas1, in any case, switches to multiples of pi: the value is divided by M_PI, so 1/2
  // is written "p/2", -1/2 "-p/2", 3/4 "3p/4", 2 "2p". The unit is not appended in this mode.
  symbol = upper.find("PI") != std::string::npos;
  if (!symbol) return FormatRealAs(Format, value) + Unite;
  const std::string s = FormatRealAs(Format, value / M_PI);
  if (s == "0") return "0";
  if (s == "1") return "p";
  if (s == "-1") return "-p";
  if (const auto slash = s.find('/'); slash != std::string::npos) {
    std::string num = s.substr(0, slash);
    if (num == "1") num.clear();
    if (num == "-1") num = "-";
    return num + "p/" + s.substr(slash + 1);
  }
  return s + "p";
}

} // namespace relvista
