/*
 * Decides whether a one- or two-curve operation applies to its mothers, and prepares the result
 * curve before the operation computes it. UnaryOperationRefusal and BinaryOperationRefusal return
 * a refusal text, or an empty string when the operation applies. MakeUnaryOperation builds a unary
 * result from its mother: kind, operation, parameters, a domain chosen by the mother's kind
 * letter, name and styles. TakeBinaryDomain fills a two-curve result's domain from the first
 * mother. recordedRange serves both by reading the parameter range of the points a curve drew.
 */
#include "OperationSetup.h"

#include "GCOperations.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cstring>

namespace relvista {

namespace {

// The test on c matters because strchr also finds the set's terminating null, so without it a zero
// kind would count as a member of every set.
bool oneOf(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

// Codes refused on kinds A and K: 1, 8 to 15, 17, and every code from 34 upward.
bool refusedOnPlates(int code) { return code == 1 || (code >= 8 && code <= 15) || code == 17 || code >= 34; }

// First and last parameter values of the records a curve drew.
bool recordedRange(const GCCourbe& c, double& first, double& last, double& firstX) {
  // The points held in memory are copied, and when there are none the curve's points file is read
  // into that copy, so the curve itself is not changed here.
  std::vector<PointRecord> pts = c.Points;
  if (pts.empty()) ReadPointsFile(c.FichierPoints, pts);
  // Neither source gave points, so the range is unknown and the outputs keep whatever the caller
  // put in them.
  if (pts.empty()) return false;
  first = pts.front().t;
  last = pts.back().t;
  firstX = pts.front().x;
  return true;
}

} // namespace

std::string UnaryOperationRefusal(int code, char kind) {
  const std::string letter(1, kind);
  // Kinds A and K are judged only by the refused-code list; none of the general checks below apply
  // to them.
  if (oneOf(kind, "AK")) {
    if (refusedOnPlates(code)) return "Type = " + letter + ": op\xC3\xA9ration non d\xC3\xA9" "finie pour les plaques polygonales !";
    return "";
  }
  const std::string other = "Type = " + letter + ": op\xC3\xA9ration non d\xC3\xA9" "finie pour ce type de courbe !";
  // Each check ties codes to kinds: code 39 on a P mother returns the refusal, while 39 on a Y
  // mother goes on to the name check.
  if (code == 39 && kind != 'Y') return other;
  if (code == 9 && kind == 'N') return other;
  if ((code == 51 || code == 52 || (code >= 58 && code <= 62)) && !oneOf(kind, "PTXY")) return other;
  // A code without an operation name is refused for every kind that reaches this point.
  if (UnaryOperationName(code).empty()) return other;
  return "";
}

std::unique_ptr<GCOperUnaire> MakeUnaryOperation(GCCourbe& mother, const UnaryOperationRequest& rq, int number,
                                                 int window) {
  // The kind U or Q is chosen from the code, and the operation and its six parameter texts are set
  // before the mother is attached.
  auto c = std::make_unique<GCOperUnaire>(UnaryOperationIsKindU(rq.code) ? 'U' : 'Q', number, window);
  c->setOperation(rq.code);
  c->P = rq.params;
  c->attach(mother);
  // The domain follows the mother's kind.
  double first = 0, last = 0, firstX = 0;
  // drawn is false when the mother has no recorded points; the kinds that use the range then fall
  // back to 0.
  const bool drawn = recordedRange(mother, first, last, firstX);
  if (oneOf(mother.Type, "BCW")) {
    const auto* g = dynamic_cast<const GCC*>(&mother);
    // A C mother that is a GCC lends its own settings as start and step. Other B, C or W mothers
    // start and end at the first record's x (0 when none) and step 0.1.
    const std::string start = mother.Type == 'C' && g ? g->Reglage1 : FormatReal(drawn ? firstX : 0);
    c->Debut = c->Fin = start;
    c->Pas = mother.Type == 'C' && g ? g->Reglage2 : "0.1";
  } else if (mother.Type == 'L') {
    c->Debut = "0";
    c->Fin = "0";
    c->Pas = "0.1";
  } else if (mother.Type == 'N') {
    // An N mother's domain spans its first and last recorded parameter values, in steps of 1.
    c->Debut = FormatReal(drawn ? first : 0);
    c->Fin = FormatReal(drawn ? last : 0);
    c->Pas = "1";
  } else if (const auto* y = dynamic_cast<const GCY*>(&mother)) {
    c->Debut = y->Debut;
    c->Fin = y->Fin;
    c->Pas = y->Pas;
    c->ValeursImposees = y->ValeursImposees;
    c->FichierValeurs = y->FichierValeurs;
  }
  // Code 38 replaces whatever domain the mother gave with the start, end and step the request
  // carries.
  if (rq.code == 38) {
    c->Debut = rq.start;
    c->Fin = rq.end;
    c->Pas = rq.step;
  }
  // With code 17 the name is left unset, while the first label still gets the prefix followed by
  // the mother's name.
  if (rq.code != 17) c->setName(rq.prefix + mother.Nom);
  c->Libelle1 = rq.prefix + mother.Nom;
  c->Libelle2 = rq.comment;
  // Parameter texts, colour, pen width, line style and each marker setting are copied from the
  // mother.
  c->Params = mother.Params;
  c->Couleur = mother.Couleur;
  c->Epaisseur = mother.Epaisseur;
  c->Style = mother.Style;
  c->Point.Visible = mother.Point.Visible;
  c->Point.Rempli = mother.Point.Rempli;
  c->Point.Forme = mother.Point.Forme;
  c->Point.Angle = mother.Point.Angle;
  c->Point.Epaisseur = mother.Point.Epaisseur;
  c->Point.Couleur = mother.Point.Couleur;
  return c;
}

std::string BinaryOperationRefusal(int code, const GCCourbe& first, const GCCourbe& second) {
  // The checks run in order, so code 11 with two non-Y mothers reports only the first mother.
  if ((code == 4 || code == 5 || code == 11) && first.Type != 'Y')
    return "Type Y obligatoire pour la 1\xC3\xA8re courbe d\xC3\xA9sign\xC3\xA9" "e";
  if ((code == 5 || code == 11) && second.Type != 'Y')
    return "Type Y obligatoire pour la 2\xC3\xA8me courbe d\xC3\xA9sign\xC3\xA9" "e";
  // Codes 9 and 11 are refused when both arguments are the same object, compared by address rather
  // than by content.
  if ((code == 9 || code == 11) && &first == &second) return "M\xC3\xA8res identiques! Op\xC3\xA9ration sans objet.";
  return "";
}

bool TakeBinaryDomain(const GCCourbe& first, const GCCourbe& second, GCY& result) {
  // A C first mother that is a GCC gives its settings as start and step, with end "0". A C mother
  // that is not a GCC gives no domain.
  if (first.Type == 'C') {
    const auto* c = dynamic_cast<const GCC*>(&first);
    if (!c) return false;
    result.Debut = c->Reglage1;
    result.Fin = "0";
    result.Pas = c->Reglage2;
    return true;
  }
  if (first.Type == 'L') {
    // An L first mother needs an L second; the domain is then 0 to 1 in steps of 1.
    if (second.Type != 'L') return false;
    result.Debut = "0";
    result.Fin = "1";
    result.Pas = "1";
    return true;
  }
  if (first.Type == 'N') {
    double a = 0, b = 0, x = 0;
    // An N mother of subtype 0, or one with no recorded points, gives no domain. Otherwise the
    // domain runs from its first to its last recorded parameter, in steps of 1.
    if (first.SousType == 0 || !recordedRange(first, a, b, x)) return false;
    result.Debut = FormatReal(a);
    result.Fin = FormatReal(b);
    result.Pas = "1";
    return true;
  }
  const auto* y = dynamic_cast<const GCY*>(&first);
  // Every other kind must be one of the listed letters and a GCY to lend its domain texts. Unlike
  // MakeUnaryOperation, imposed values are not copied.
  if (!y || !oneOf(first.Type, "DEGHIJOPQRSTUXY")) return false;
  result.Debut = y->Debut;
  result.Fin = y->Fin;
  result.Pas = y->Pas;
  return true;
}

} // namespace relvista
