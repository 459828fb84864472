#include "GCIneq.h"

#include "ModelMessages.h"

#include <cmath>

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
  return true;
}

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
  switch (TypeIneq) {
  case IneqLess: return a < b;
  case IneqGreater: return a > b;
  case IneqLessEqual: return a <= b || std::fabs(a - b) <= epsilon;
  case IneqGreaterEqual: return a >= b || std::fabs(a - b) <= epsilon;
  default: return 0; // equalities cover no area
  }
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
