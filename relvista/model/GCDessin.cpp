/*
 * Keeps the curves of one window as owned pointers in the order they were added, and registers
 * each added curve in the shared CurveState: the program-wide curve list and the list of point
 * files. Curves are found by number with a linear scan, so with duplicate numbers the earliest one
 * wins. drawAll draws the frame, then the curves, re-linking each plate to its mother first.
 * listByKinds builds the candidate lines that CandidateNumber parses back, and chooseByKinds
 * passes them through CurveState.ChooseCandidate.
 */
#include "GCDessin.h"

#include "CurveState.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "RvcFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace relvista {

GCCourbe* GCDessin::add(std::unique_ptr<GCCourbe> curve) {
  if (!curve) return nullptr;
  GCCourbe* c = curve.get();
  // The curve is moved to this window before it is stored, so its window matches the one used in
  // the point-file path below.
  if (c->Fenetre != Fenetre) c->setWindow(Fenetre);
  items_.push_back(std::move(curve));
  auto& all = CurveState.AllCurves;
  // A curve whose Listed flag is already set is not appended to AllCurves a second time.
  if (!c->Listed) {
    all.push_back(c);
    c->Listed = true;
  }
  // One "Tampon;path" entry is appended on every add, whether or not the curve was already listed.
  CurveState.PointFiles.push_back(c->Tampon + ";" + PointsFilePath(Fenetre, c->Numero));
  return c;
}

GCCourbe* GCDessin::lookup(int number) const {
  for (const auto& c : items_)
    if (c->Numero == number) return c.get();
  return nullptr;
}

GCCourbe* GCDessin::find(int number) const {
  GCCourbe* c = lookup(number);
  if (!c) ModelMessage("Courbe n\xC2\xB0" + std::to_string(number) + " introuvable !");
  return c;
}

// The pointer returned by take is dropped at the end of this statement, which destroys the curve;
// false when no curve has that number.
bool GCDessin::remove(int number) { return take(number) != nullptr; }

std::unique_ptr<GCCourbe> GCDessin::take(int number) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if ((*it)->Numero == number) {
      std::unique_ptr<GCCourbe> c = std::move(*it);
      // The moved-from slot is empty, and erasing it keeps the list free of null entries; the
      // iterator is not used afterwards.
      items_.erase(it);
      return c;
    }
  return nullptr;
}

void GCDessin::drawAll(Canvas& canvas, GCRepere& frame, bool prepareFrame) {
  // With Visible at 0 not even the frame is prepared.
  if (!Visible) return;
  if (prepareFrame) frame.draw(canvas);
  for (const auto& c : items_) {
    // Mere1 is read with atoi, so text that is not a number gives 0. When no curve has the
    // mother's number, lookup sets Mere to nullptr. The link is rebuilt on every draw, and the
    // dynamic_cast skips a kind 'A' curve that is not a GCA.
    if (c->Type == 'A' && !c->Mere1.empty()) {
      // A plate follows the current points of its mother.
      const int mother = std::atoi(c->Mere1.c_str());
      if (auto* plate = dynamic_cast<GCA*>(c.get())) plate->Mere = lookup(mother);
    }
    DrawCurveTelling(*c, canvas, frame);
  }
}

bool DrawCurveTelling(GCCourbe& c, Canvas& canvas, GCRepere& frame) {
  return DrawTelling(
      c.Problem,
      [&c] {
        // The key joins every record line with a newline, so a change to any written field gives a
        // different key.
        std::vector<std::string> record;
        WriteCurveRecord(c, record);
        std::string key;
        for (const std::string& l : record) key += l + '\n';
        return key;
      },
      [&] { return c.draw(canvas, frame); });
}

std::vector<std::string> GCDessin::listByKinds(const std::string& kinds) const {
  std::vector<std::string> out;
  for (const auto& c : items_) {
    // The upper-cased kind also counts, so kinds "F" matches a curve of kind 'f'.
    const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(c->Type)));
    if (kinds.find(c->Type) == std::string::npos && kinds.find(k) == std::string::npos) continue;
    // For example, window 2, curve 7, kind 'f' gives "2;7\F : ...", and CandidateNumber reads 7
    // back from it.
    out.push_back(std::to_string(Fenetre) + ";" + std::to_string(c->Numero) + "\\" + std::string(1, k) + " : " +
                  c->description1() + "; " + c->description2() + ";" + c->Nom + ProblemMark(c->Problem));
  }
  return out;
}

int CandidateNumber(const std::string& line) {
  const auto a = line.find(';');
  if (a == std::string::npos) return -1;
  const auto b = line.find('\\', a + 1);
  if (b == std::string::npos) return -1;
  const std::string n = line.substr(a + 1, b - a - 1);
  // One to six decimal digits are accepted, which keeps stoi within int range; anything else gives
  // -1.
  if (n.empty() || n.size() > 6 || !std::all_of(n.begin(), n.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return -1;
  return std::stoi(n);
}

GCCourbe* GCDessin::chooseByKinds(const std::string& kinds) const {
  CurveState.Candidates = listByKinds(kinds);
  if (CurveState.Candidates.empty()) {
    ModelMessage("Non disponible : aucune courbe (des types requis) trac\xC3\xA9" "e!");
    return nullptr;
  }
  // When no chooser is installed, nullptr is returned without a message.
  if (!CurveState.ChooseCandidate) return nullptr;
  const int i = CurveState.ChooseCandidate(CurveState.Candidates);
  // A negative or too large index from the chooser gives nullptr.
  if (i < 0 || i >= static_cast<int>(CurveState.Candidates.size())) return nullptr;
  return find(CandidateNumber(CurveState.Candidates[static_cast<std::size_t>(i)]));
}

std::string GCDessin::nameOf(int number) const {
  const GCCourbe* c = lookup(number);
  return c ? c->Nom : std::string();
}

bool GCDessin::extremeOrdinates(double& ymin, double& ymax) const {
  bool any = false;
  for (const auto& c : items_) {
    double a, b;
    if (!c->extremeOrdinates(a, b)) continue;
    // The first curve that has extremes seeds both bounds; when no curve has any, false is
    // returned and the outputs are not touched.
    if (!any) ymin = a, ymax = b, any = true;
    ymin = std::min(ymin, a);
    ymax = std::max(ymax, b);
  }
  return any;
}

} // namespace relvista
