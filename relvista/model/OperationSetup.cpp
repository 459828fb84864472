#include "OperationSetup.h"

#include "GCOperations.h"
#include "NumberFormat.h"

#include <algorithm>
#include <cstring>

namespace relvista {

namespace {

bool oneOf(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

bool refusedOnPlates(int code) { return code == 1 || (code >= 8 && code <= 15) || code == 17 || code >= 34; }

// First and last parameter values of the records a curve drew.
bool recordedRange(const GCCourbe& c, double& first, double& last, double& firstX) {
  std::vector<PointRecord> pts = c.Points;
  if (pts.empty()) ReadPointsFile(c.FichierPoints, pts);
  if (pts.empty()) return false;
  first = pts.front().t;
  last = pts.back().t;
  firstX = pts.front().x;
  return true;
}

} // namespace

std::string UnaryOperationRefusal(int code, char kind) {
  const std::string letter(1, kind);
  if (oneOf(kind, "AK")) {
    if (refusedOnPlates(code)) return "Type = " + letter + ": op\xC3\xA9ration non d\xC3\xA9" "finie pour les plaques polygonales !";
    return "";
  }
  const std::string other = "Type = " + letter + ": op\xC3\xA9ration non d\xC3\xA9" "finie pour ce type de courbe !";
  if (code == 39 && kind != 'Y') return other;
  if (code == 9 && kind == 'N') return other;
  if ((code == 51 || code == 52 || (code >= 58 && code <= 62)) && !oneOf(kind, "PTXY")) return other;
  if (UnaryOperationName(code).empty()) return other;
  return "";
}

std::unique_ptr<GCOperUnaire> MakeUnaryOperation(GCCourbe& mother, const UnaryOperationRequest& rq, int number,
                                                 int window) {
  auto c = std::make_unique<GCOperUnaire>(UnaryOperationIsKindU(rq.code) ? 'U' : 'Q', number, window);
  c->setOperation(rq.code);
  c->P = rq.params;
  c->attach(mother);
  // The domain follows the mother's kind.
  double first = 0, last = 0, firstX = 0;
  const bool drawn = recordedRange(mother, first, last, firstX);
  if (oneOf(mother.Type, "BCW")) {
    const auto* g = dynamic_cast<const GCC*>(&mother);
    const std::string start = mother.Type == 'C' && g ? g->Reglage1 : FormatReal(drawn ? firstX : 0);
    c->Debut = c->Fin = start;
    c->Pas = mother.Type == 'C' && g ? g->Reglage2 : "0.1";
  } else if (mother.Type == 'L') {
    c->Debut = "0";
    c->Fin = "0";
    c->Pas = "0.1";
  } else if (mother.Type == 'N') {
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
  if (rq.code == 38) {
    c->Debut = rq.start;
    c->Fin = rq.end;
    c->Pas = rq.step;
  }
  if (rq.code != 17) c->setName(rq.prefix + mother.Nom);
  c->Libelle1 = rq.prefix + mother.Nom;
  c->Libelle2 = rq.comment;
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

} // namespace relvista
