/*
 * Shared machinery for operation curves. It finds a mother by its stamp in CurveState.AllCurves
 * and gets a mother's points, first from memory, then by a silent recompute, then from its points
 * file. It collects the curves derived from a curve breadth-first and holds the name tables for
 * one- and two-curve operation codes. GCRelNum::writeAndDraw writes the points, error and legend
 * files and plots the records. GCOperation::draw sets busy_ around drawFromMothers, so a mother
 * reached again through ReadMotherPoints, which can draw that mother, is refused instead of
 * recursing.
 */
#include "GCOperations.h"

#include "FileErrorText.h"
#include "CurveState.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "PointsFile.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>

namespace relvista {

// Linear scan over every registered curve, so when two curves carry the same stamp the first one
// in the registry wins.
GCCourbe* FindCurveByStamp(const std::string& stamp) {
  // An empty stamp matches nothing, even a curve whose own Tampon is empty.
  if (stamp.empty()) return nullptr;
  for (GCCourbe* c : CurveState.AllCurves)
    if (c->Tampon == stamp) return c;
  return nullptr;
}

bool ReadMotherPoints(GCCourbe& mother, Canvas& canvas, GCRepere& frame, std::vector<PointRecord>& out) {
  // The points kept in memory are those of the mother's last computation. A
  // mother without them changed since (or was never drawn): its points file
  // may be stale, and its window may repaint after this one, so it computes
  // again here first.
  if (!mother.Points.empty()) {
    // The whole vector is copied, so the caller may keep it while the mother recomputes later.
    out = mother.Points;
    return true;
  }
  // Computed for its points only: nothing shown, nothing registered for picking.
  const std::uint8_t visible = mother.Visible, silent = mother.Silent;
  // Visible and Silent are saved first and restored after draw, so the mother's own display
  // settings come back unchanged once its points are computed.
  mother.Visible = 0;
  mother.Silent = 1;
  mother.draw(canvas, frame);
  mother.Visible = visible;
  mother.Silent = silent;
  // A draw that refused or failed leaves Points empty (writeAndDraw clears them on a file error),
  // which sends the call on to the file.
  if (!mother.Points.empty()) {
    out = mother.Points;
    return true;
  }
  // Last resort: the points file from an earlier run. It returns false when it cannot be read, for
  // instance after refuse removed it.
  return ReadPointsFile(mother.FichierPoints, out);
}

// Breadth-first walk. Direct derivees come first, then theirs, and each curve appears once.
// Example: A has derivees B and C, and B has derivee C; the result is B, C.
std::vector<GCCourbe*> DerivedCurvesOf(const GCCourbe& mother) {
  std::vector<GCCourbe*> out;
  std::vector<const GCCourbe*> todo{&mother};
  for (std::size_t i = 0; i < todo.size(); ++i)
    for (GCCourbe* d : todo[i]->Derivees) {
      // A cycle of references must not loop.
      if (d == &mother || std::find(out.begin(), out.end(), d) != out.end()) continue;
      // The check against out is a linear search, so the cost grows with the square of the number
      // of derived curves.
      out.push_back(d);
      todo.push_back(d);
    }
  return out;
}

// Codes index a fixed table of names; any code outside 0 to 62 gives an empty string.
std::string UnaryOperationName(int code) {
  switch (code) {
  case 0: return "Oppos\xC3\xA9" "e";
  case 1: return "Inverse";
  case 2: return "Puissance n-i\xC3\xA8me";
  case 3: return "Valeur absolue";
  case 4: return "Partie positive";
  case 5: return "Partie n\xC3\xA9gative";
  case 6: return "Ecr\xC3\xA9t\xC3\xA9" "e";
  case 7: return "Multipli\xC3\xA9" "e par un nombre";
  case 8: return "P\xC3\xA9riodis\xC3\xA9" "e";
  case 9: return "D\xC3\xA9" "cim\xC3\xA9" "e";
  case 10: return "R\xC3\xA9gression";
  case 11: return "M\xC3\xA9" "dianes mobiles (centr\xC3\xA9" "es)";
  case 12: return "Moyennes mobiles (centr\xC3\xA9" "es)";
  case 13: return "Regression affine glissante";
  case 14: return "D\xC3\xA9velopp\xC3\xA9" "e";
  case 15: return "Podaire";
  case 16: return "Transformation quelconque";
  case 17: return "Point libre sur courbe";
  case 18: return "Trac\xC3\xA9 en sens inverse";
  case 19: return "R\xC3\xA9" "flexion (sym\xC3\xA9trie) d'axe horizontal";
  case 20: return "R\xC3\xA9" "flexion (sym\xC3\xA9trie) d'axe vertical";
  case 21: return "R\xC3\xA9" "flexion (sym\xC3\xA9trie) d'axe oblique";
  case 22: return "Sym\xC3\xA9trie centrale";
  case 23: return "Inversion complexe";
  case 24: return "Inversion g\xC3\xA9om\xC3\xA9trique";
  case 25: return "Translation";
  case 26: return "Rotation";
  case 27: return "Homoth\xC3\xA9tie";
  case 28: return "Similitude";
  case 29: return "Affinit\xC3\xA9 d'axe horizontal";
  case 30: return "Affinit\xC3\xA9 d'axe vertical";
  case 31: return "Affinit\xC3\xA9";
  case 32: return "Homographie";
  case 33: return "Transformation de Joukovski";
  case 34: return "Transformation de Fourier discr\xC3\xA8te";
  case 35: return "Projection orthogonale sur un axe horizontal";
  case 36: return "Projection orthogonale sur un axe oblique";
  case 37: return "Projection orthogonale sur un axe vertical";
  case 38: return "Transform\xC3\xA9" "e de Laplace";
  case 39: return "N-i\xC3\xA8me compos\xC3\xA9" "e";
  case 40: return "Transformation complexe";
  case 41: return "Histogramme";
  case 42: return "Point particulier sur courbe";
  case 43: return "Tangente \xC3\xA0 une courbe";
  case 44: return "Lissage \xC3\xA0 noyau gaussien";
  case 45: return "Projection horizontale sur une courbe x=f(y)";
  case 46: return "Projection verticale sur une courbe y=f(x)";
  case 47: return "Enveloppe inf\xC3\xA9rieure";
  case 48: return "Enveloppe sup\xC3\xA9rieure";
  case 49: return "Composante en X";
  case 50: return "Composante en Y";
  case 51: return "Blocage retard";
  case 52: return "Blocage avance";
  case 53: return "Primitive discr\xC3\xA8te";
  case 54: return "Normale \xC3\xA0 une courbe";
  case 55: return "Cercle de courbure d'une courbe";
  case 56: return "Centre de courbure d'une courbe";
  case 57: return "Norme";
  case 58: return "Blocage mini";
  case 59: return "Blocage moyenne";
  case 60: return "Blocage maxi";
  case 61: return "Blocage m\xC3\xA9" "dian";
  case 62: return "Blocage quelconque";
  default: return "";
  }
}

// The two mothers' names are set into the operation's notation; an unknown code gives an empty
// string.
std::string BinaryOperationName(int code, const std::string& a, const std::string& b) {
  switch (code) {
  case 0: return a + " + " + b;
  case 1: return a + " - " + b;
  case 2: return a + " x " + b;
  case 3: return a + " / " + b;
  case 4: return a + " o " + b;
  case 5: return a + " * " + b;
  case 6: return "Sup(" + a + "," + b + ")";
  case 7: return "Inf(" + a + "," + b + ")";
  case 8: return "(" + a + " , " + b + ")";
  case 9: return "Fusion(" + a + "," + b + ")";
  case 10: return "TFDr(" + a + " + I." + b + ")";
  case 11: return a + " n " + b;
  case 12: return "DistL1(" + a + "," + b + ")";
  case 13: return "DistL2(" + a + "," + b + ")";
  case 14: return "DistLoo(" + a + "," + b + ")";
  case 15: return a + " --> " + b;
  case 16: return a + " U " + b;
  default: return "";
  }
}

// Kind U covers codes 0 to 9, 39, 41, 47 to 52 and 57 to 62. Example: code 10 gives false (kind
// Q), and code 50 gives true.
bool UnaryOperationIsKindU(int code) {
  return (code >= 0 && code <= 9) || code == 39 || code == 41 || (code >= 47 && code <= 52) ||
         (code >= 57 && code <= 62);
}

// Writes the computed records and their errors to this curve's files and plots them. Derived
// curves read what is stored here.
bool GCRelNum::writeAndDraw(Canvas& canvas, GCRepere& frame, const std::vector<PointRecord>& records,
                            const std::vector<std::string>& errors) {
  PointsFileWriter file;
  TextLinesWriter errorFile;
  // The path is stored before any file is opened, so FichierPoints names the current file even
  // when opening fails.
  FichierPoints = PointsFilePath(Fenetre, Numero);
  // All three files must open. Evaluation stops at the first that fails, and the message names the
  // points file with the errno of that failure.
  if (!file.open(FichierPoints) || !errorFile.open(PointsFilePath(Fenetre, Numero, ".err")) ||
      !legendFile_.open(PointsFilePath(Fenetre, Numero, ".lgd"))) {
    ModelMessage(CannotCreateFileMessage(FichierPoints, errno));
    // Cleared so that ReadMotherPoints, called by a derived curve, does not return points from an
    // earlier computation.
    Points.clear();
    return false;
  }
  // The error file is complete and closed before any drawing starts.
  for (const std::string& e : errors) errorFile.line(e);
  errorFile.close();
  // Points are replaced before plotting, so any later reader of this curve sees exactly the
  // records written to the file.
  Points = records;
  // HadFailures depends only on whether error lines were given, not on the pen states of the
  // records.
  HadFailures = !errors.empty();
  Plotter plot(*this, canvas, frame);
  for (const PointRecord& r : Points) {
    file.write(r);
    // A failed record is still written to the file, but the line breaks there: the next good point
    // starts afresh instead of being joined across the gap.
    if (r.pen == PenFailed) {
      plot.havePrev = false;
      continue;
    }
    plot.point(r.t, r.x, r.y, r.pen);
  }
  // A failed close is reported only after drawing, and the function still returns true because the
  // curve was drawn from memory.
  const bool written = file.close();
  legendFile_.close();
  FieldValues.t.reset();
  FieldValues.x.reset();
  FieldValues.y.reset();
  drawArrows(canvas, frame);
  reportFailures();
  if (!written) ModelMessage("Erreur d'\xC3\xA9" "criture du fichier " + FichierPoints + " !");
  return true;
}

// The result of std::remove is ignored, so a points file that is already absent does not matter.
bool GCOperation::refuse(const std::string& message) {
  std::remove(PointsFilePath(Fenetre, Numero).c_str());
  return refuseOnce(message);
}

// busy_ is already set only when this curve's own drawFromMothers is still running further up the
// call stack, that is, when a chain of mothers leads back to it.
bool GCOperation::draw(Canvas& canvas, GCRepere& frame) {
  // Mothers that lead back to this curve (a damaged file) would compute forever.
  if (busy_) return refuse("Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
  busy_ = true;
  const bool drawn = drawFromMothers(canvas, frame);
  // Reset after each pass, so the next drawing is not taken for a cycle.
  busy_ = false;
  return drawn;
}

} // namespace relvista
