/*
 * Draws a positioned text whose template is filled with live values. Drawing first finds the pixel
 * position, either stored or evaluated from world formulas through the frame. chooseTemplate then
 * picks the template and font by testing the conditions, whose two sides are themselves
 * substituted. substitute replaces "&" codes and then "§...§" blocks, and DrawLabelMarkup renders
 * the result. Values come from the TextLinks hooks, the global FieldValues, ParamValues,
 * PersonalParams and formula evaluation through the shared EvalFailed flag, which is cleared
 * before each evaluation and read right after it.
 */
#include "GCTexte.h"

#include "GCIneq.h"
#include "GCRepere.h"
#include "LabelMarkup.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "Formula.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <regex>

namespace relvista {

CurrentFieldValues FieldValues;

namespace {

// The sign takes two bytes in UTF-8, so blocks are searched for as a string and positions move on
// by kSection.size().
const std::string kSection = "\xC2\xA7"; // "§"
constexpr const char* kUnknown = "??";
// The position of a letter here is its index in ParamValues, so "&a" reads ParamValues[0] and "&p"
// reads ParamValues[9].
constexpr const char kLetters[] = {'a', 'b', 'c', 'd', 'g', 'h', 'k', 'l', 'm', 'p'};

std::string number(double v) { return std::isfinite(v) ? FormatReal(v) : kUnknown; }

struct Stats {
  double min = 0, max = 0, mean = 0, var = 0, median = 0;
};

// Takes the vector by value because it sorts it. It needs at least one element, since it
// dereferences min_element and reads v[m - 1]. The variance divides by n, not n - 1. Median
// example: {3, 1, 2, 5} sorts to {1, 2, 3, 5}, m = 2, the count is even, so the median is (2 + 3)
// / 2 = 2.5.
Stats statsOf(std::vector<double> v) {
  Stats s;
  const double n = static_cast<double>(v.size());
  s.min = *std::min_element(v.begin(), v.end());
  s.max = *std::max_element(v.begin(), v.end());
  double sum = 0, sq = 0;
  for (double a : v) sum += a;
  s.mean = sum / n;
  for (double a : v) sq += (a - s.mean) * (a - s.mean);
  s.var = sq / n;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  s.median = v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  return s;
}

// The printf conversion after "%" in a "§formula%spec§" block, accepted only
// when it is a single floating conversion with small width and precision.
bool formatWithSpec(const std::string& spec, double v, std::string& out) {
  // Up to four flags, a width of up to two digits, an optional precision of one or two digits, one
  // floating conversion, then any text without '%'. Only one double is passed, so a spec such as
  // "%d" or "%f%f" is rejected. The caller then falls back to number(v).
  static const std::regex ok(R"(%[-+ 0#]{0,4}[0-9]{0,2}(\.[0-9]{1,2})?[fFeEgG][^%]*)");
  if (!std::regex_match(spec, ok)) return false;
  char buf[256];
  const int n = std::snprintf(buf, sizeof buf, spec.c_str(), v);
  if (n < 0) return false;
  out = buf;
  // The curve tool always writes "." whatever the process locale says.
  const char* point = std::localeconv()->decimal_point;
  // Only a one-character decimal point other than '.' is replaced, so "3,14" from a comma locale
  // becomes "3.14".
  if (point && point[0] && point[0] != '.' && !point[1]) std::replace(out.begin(), out.end(), point[0], '.');
  return true;
}

} // namespace

// Both conditional fonts start equal to the default font.
GCTexte::GCTexte() {
  Fonte.Name = QStringLiteral("Times New Roman");
  Fonte.Size = 10;
  Attribut.FonteVrai = Fonte;
  Attribut.FonteFaux = Fonte;
}

void GCTexte::setWorldPosition(const std::string& x, const std::string& y) {
  XMonde = x.substr(0, 20);
  YMonde = y.substr(0, 20);
  Monde = true;
}

void GCTexte::setPixelPosition(const std::string& x, const std::string& y) {
  auto integer = [](const std::string& t) {
    // Optional spaces, an optional minus and at most nine digits, which keeps std::stoi within
    // int. " -42 " gives -42, while "3.5" or "" gives 1.
    static const std::regex re(R"(\s*-?[0-9]{1,9}\s*)");
    return std::regex_match(t, re) ? std::stoi(t) : 1;
  };
  XPixel = integer(x);
  YPixel = integer(y);
  Monde = false;
}

// The code pass runs before the block pass, so a block may use substituted values, as in
// "§&moyx*2§".
std::string GCTexte::substitute(const std::string& templ, const TextLinks& links) const {
  // Values of the codes, computed on demand: "??" whenever a link cannot answer.
  auto pointValue = [&](int which) -> std::string {
    double x, y, slope;
    if (LienPoint.empty() || !links.point || !links.point(LienPoint, NumPoint, x, y, slope)) return kUnknown;
    switch (which) {
    case 0: return std::to_string(NumPoint);
    case 1: return number(x);
    case 2: return number(y);
    default: return number(slope);
    }
  };
  auto statValue = [&](const std::string& code) -> std::string {
    std::vector<double> xs, ys;
    // Both coordinate lists must be non-empty and of equal length before statsOf runs.
    if (LienStat.empty() || !links.points || !links.points(LienStat, xs, ys) || xs.empty() ||
        xs.size() != ys.size())
      return kUnknown;
    if (code == "cov" || code == "rho2" || code == "rho") {
      const Stats sx = statsOf(xs), sy = statsOf(ys);
      double cov = 0;
      for (std::size_t i = 0; i < xs.size(); ++i) cov += (xs[i] - sx.mean) * (ys[i] - sy.mean);
      cov /= static_cast<double>(xs.size());
      if (code == "cov") return number(cov);
      if (sx.var <= 0 || sy.var <= 0) return kUnknown;
      const double rho = cov / std::sqrt(sx.var * sy.var);
      return number(code == "rho" ? rho : rho * rho);
    }
    // The last letter picks the coordinate and the rest picks the statistic: "moyy" gives the mean
    // of ys. Any other prefix, such as "med", falls through to the median.
    const Stats s = statsOf(code.back() == 'x' ? xs : ys);
    const std::string k = code.substr(0, code.size() - 1);
    if (k == "min") return number(s.min);
    if (k == "max") return number(s.max);
    if (k == "moy") return number(s.mean);
    if (k == "s") return number(std::sqrt(s.var));
    if (k == "v") return number(s.var);
    return number(s.median);
  };
  auto labelValue = [&](const std::string& code) -> std::string {
    std::string l1, l2;
    if (LienLib.empty() || !links.labels || !links.labels(LienLib, l1, l2)) return kUnknown;
    if (code == "lib1") return l1;
    if (code == "lib2") return l2;
    // "elib1" and "elib2" pass the label through PutParamValues, while "lib1" and "lib2" print it
    // raw.
    return PutParamValues(code == "elib1" ? l1 : l2);
  };
  auto current = [](const std::optional<double>& v) { return v ? number(*v) : std::string(kUnknown); };

  static const char* const kFixed[] = {
      "num",  "abs",  "ord",  "pente", "minx", "maxx", "moyx", "sx",   "vx",    "medx",  "miny", "maxy",
      "moyy", "sy",   "vy",   "medy",  "cov",  "rho2", "rho",  "aire0", "lib1", "lib2", "elib1", "elib2",
      "n",    "t",    "x",    "y",     "a",    "b",    "c",    "d",    "g",     "h",     "k",    "l",
      "m",    "p"};

  std::string out;
  std::size_t i = 0;
  while (i < templ.size()) {
    if (templ[i] != '&') {
      out += templ[i++];
      continue;
    }
    // The longest code that stands at this place wins ("&abs" over "&a").
    std::string best;
    bool personal = false;
    for (const char* code : kFixed)
      if (templ.compare(i + 1, std::strlen(code), code) == 0 && std::strlen(code) > best.size()) best = code;
    for (const auto& pp : PersonalParams)
      if (!pp.Name.empty() && templ.compare(i + 1, pp.Name.size(), pp.Name) == 0 && pp.Name.size() > best.size()) {
        best = pp.Name;
        personal = true;
      }
    // A lone '&' or an unknown code is copied unchanged.
    if (best.empty()) {
      out += templ[i++];
      continue;
    }
    i += 1 + best.size();
    if (personal) {
      for (const auto& pp : PersonalParams)
        if (pp.Name == best) {
          EvalFailed = false;
          const double v = EvaluateConstantText(pp.Value);
          out += EvalFailed ? std::string(kUnknown) : number(v);
          break;
        }
    } else if (best == "num" || best == "abs" || best == "ord" || best == "pente") {
      out += pointValue(best == "num" ? 0 : best == "abs" ? 1 : best == "ord" ? 2 : 3);
    } else if (best == "aire0") {
      double m;
      out += (!LienAire.empty() && links.area && links.area(LienAire, m)) ? number(m) : std::string(kUnknown);
    } else if (best.find("lib") != std::string::npos) {
      out += labelValue(best);
    } else if (best.size() >= 2) {
      out += statValue(best);
    } else if (best == "n") {
      out += current(FieldValues.n);
    } else if (best == "t") {
      out += current(FieldValues.t);
    } else if (best == "x") {
      out += current(FieldValues.x);
    } else if (best == "y") {
      out += current(FieldValues.y);
    } else {
      // Any single letter left here is one of kLetters, so "&c" reads ParamValues[2].
      const auto* at = std::find(std::begin(kLetters), std::end(kLetters), best[0]);
      out += number(ParamValues[static_cast<std::size_t>(at - std::begin(kLetters))]);
    }
  }

  // "§formula§" and "§formula%spec§" blocks.
  std::string result;
  std::size_t pos = 0;
  while (true) {
    const std::size_t open = out.find(kSection, pos);
    if (open == std::string::npos) {
      result += out.substr(pos);
      break;
    }
    const std::size_t close = out.find(kSection, open + kSection.size());
    if (close == std::string::npos) {
      ModelMessage("Oubli d'un \xC2\xA7 ?");
      // With an unpaired sign the codes are still replaced, but no block is evaluated.
      return out;
    }
    result += out.substr(pos, open - pos);
    std::string inner = out.substr(open + kSection.size(), close - open - kSection.size());
    std::string spec;
    // The spec runs from the first '%' to the block's end: "§PI%.2f§" evaluates "PI" and prints
    // "3.14".
    if (const std::size_t pc = inner.find('%'); pc != std::string::npos) {
      spec = inner.substr(pc);
      inner.resize(pc);
    }
    EvalFailed = false;
    const double v = EvaluateConstantText(inner);
    std::string shown;
    if (EvalFailed || !std::isfinite(v))
      shown = kUnknown;
    else if (spec.empty() || !formatWithSpec(spec, v, shown))
      shown = number(v);
    result += shown;
    pos = close + kSection.size();
  }
  return result;
}

void GCTexte::chooseTemplate(const TextLinks& links, std::string& templ, Font& font) const {
  templ = Modele;
  font = Fonte;
  // Without conditions the text's own template and font are kept.
  if (Attribut.Conditions.empty()) return;
  enum Op { Lt, Le, Gt, Ge, Eq, Ne };
  struct Relation {
    std::string left, right;
    Op op;
  };
  std::vector<Relation> relations;
  bool wellFormed = true;
  for (std::size_t n = 0; n < Attribut.Conditions.size(); ++n) {
    RelationParts parts;
    if (!SplitRelation(Attribut.Conditions[n], parts)) {
      // Every malformed line is reported before returning, and the text's own template and font
      // are then used.
      ModelMessage(IllDefinedRelationMessage(static_cast<int>(n + 1)));
      wellFormed = false;
      continue;
    }
    Relation r;
    r.left = parts.Gauche;
    r.right = parts.Droite;
    switch (parts.TypeIneq) {
    case IneqLess: r.op = Lt; break;
    case IneqGreater: r.op = Gt; break;
    case IneqLessEqual: r.op = Le; break;
    case IneqGreaterEqual: r.op = Ge; break;
    // Any other kind is equality, or inequality when the relation is negated.
    default: r.op = parts.Negation ? Ne : Eq; break;
    }
    relations.push_back(r);
  }
  if (!wellFormed) return;
  bool holds = true;
  for (const Relation& r : relations) {
    // Both sides are substituted before compiling, so a condition may compare field codes such as
    // "&moyx > 2".
    const std::string l = substitute(r.left, links), rt = substitute(r.right, links);
    FormulaNode a, b;
    // A syntax error counts as a failed relation, so the false template is drawn.
    if (!CompileFormula(l, a) || !CompileFormula(rt, b)) {
      ModelMessage("Erreur de syntaxe dans une condition:" + l + ";" + rt);
      holds = false;
      break;
    }
    EvalFailed = false;
    const double va = EvaluateFormula(a, 0.0);
    bool failed = EvalFailed;
    EvalFailed = false;
    const double vb = EvaluateFormula(b, 0.0);
    failed = failed || EvalFailed;
    bool ok;
    if (failed) {
      ModelMessage("Erreur de calcul!");
      // When an evaluation fails, only an inequality relation counts as holding.
      ok = r.op == Ne;
    } else {
      switch (r.op) {
      case Lt: ok = va < vb; break;
      case Le: ok = va <= vb; break;
      case Gt: ok = va > vb; break;
      case Ge: ok = va >= vb; break;
      case Eq: ok = va == vb; break;
      default: ok = va != vb; break;
      }
    }
    // Conditions are combined with AND, and the first one that fails stops the loop.
    if (!ok) {
      holds = false;
      break;
    }
  }
  templ = holds ? Attribut.TexteVrai : Attribut.TexteFaux;
  font = holds ? Attribut.FonteVrai : Attribut.FonteFaux;
}

bool GCTexte::pixelPosition(const GCRepere& frame, int& px, int& py) const {
  if (!Monde) {
    px = XPixel;
    py = YPixel;
    return true;
  }
  EvalFailed = false;
  const double x = EvaluateConstantText(XMonde);
  const bool fx = EvalFailed;
  EvalFailed = false;
  const double y = EvaluateConstantText(YMonde);
  // If either formula fails, draw(canvas, frame, links) draws nothing.
  if (fx || EvalFailed) return false;
  px = frame.XToPixel(x, y);
  py = frame.YToPixel(x, y);
  return true;
}

void GCTexte::draw(Canvas& canvas, int px, int py, double scale, const TextLinks& links) const {
  if (!Visible) return;
  std::string templ;
  Font font;
  chooseTemplate(links, templ, font);
  // The size never drops below 1: size 10 at scale 0.04 gives lround(0.4) = 0, so 1 is used.
  font.Size = std::max(1, static_cast<int>(std::lround(font.Size * scale)));
  EvalFailed = false;
  const double o = EvaluateConstantText(Orientation);
  // The value is in tenths of a degree. A failed, non-finite or larger-than-1e6 value gives 0,
  // which also keeps the int conversion in range.
  font.Escapement = (EvalFailed || !std::isfinite(o) || std::fabs(o) > 1e6) ? 0 : static_cast<int>(std::lround(o));
  // Pen, font and brush are restored after drawing, so the canvas returns unchanged.
  const Pen savedPen = canvas.pen();
  const Font savedFont = canvas.font();
  const Brush savedBrush = canvas.brush();
  canvas.setFont(font);
  canvas.setPenColor(font.Color);
  canvas.setBrushStyle(BrushStyle::Clear);
  const std::string text = substitute(templ, links);
  const int h = canvas.textHeight(QStringLiteral("X"));
  // The markup takes the top-left corner, so the text is raised by about two thirds of a letter
  // height. With h = 15 that is (30 + 2) / 3 = 10 pixels.
  const MarkupResult r = DrawLabelMarkup(canvas, px, py - (2 * h + 2) / 3, text);
  if (r.error) ModelMessage("erreur de syntaxe");
  canvas.setPen(savedPen);
  canvas.setFont(savedFont);
  canvas.setBrush(savedBrush);
}

void GCTexte::draw(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const {
  int px, py;
  if (pixelPosition(frame, px, py)) draw(canvas, px, py, frame.Echelle, links);
}

void GCTexte::drawTelling(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const {
  DrawTelling(Problem, [this] { return definitionKey(); }, [&] {
    draw(canvas, frame, links);
    return true;
  });
}

std::string GCTexte::definitionKey() const {
  // Fonts, links and pixel positions are not part of the key, so changing them alone does not
  // report a problem again.
  std::string key = Modele + '\n' + XMonde + '\n' + YMonde + '\n' + Orientation + '\n' + Attribut.TexteVrai + '\n' +
                    Attribut.TexteFaux;
  for (const std::string& c : Attribut.Conditions) key += '\n' + c;
  return key;
}

} // namespace relvista
