/*
 * Keeps one window's areas as shared pointers and links them to the global curve registry. The add
 * method appends an area once and, the first time any list takes it, enters it in
 * CurveState.AllCurves and records its "stamp;points file" pair in PointFiles; remove drops only
 * this list's share. Lookups scan the list by number, stamp or address, and choose filters by kind
 * letter and asks the Chooser hook. paintAll, describeAll and writeAll walk the areas in list
 * order. The free functions search the registry instead, so they see the areas of every window.
 */
#include "GCListAires.h"

#include "CurveState.h"
#include "ModelMessages.h"
#include "RvcFile.h"

#include <algorithm>

namespace relvista {

// Empty until the program sets it; choose then works without a dialog.
std::function<int(const std::string&, const std::vector<std::string>&)> GCListAires::Chooser;

GCAire* GCListAires::add(std::shared_ptr<GCAire> area) {
  if (!area) return nullptr;
  GCAire* a = area.get();
  // The duplicate test compares shared pointers, so adding an area already held keeps a single
  // entry but still returns it.
  if (std::find(Aires.begin(), Aires.end(), area) == Aires.end()) Aires.push_back(std::move(area));
  auto& all = CurveState.AllCurves;
  // Listed belongs to the area, not to the list: a second window adding the same area does not
  // register it again, so AllCurves and PointFiles each hold it once.
  if (!a->Listed) {
    all.push_back(a);
    a->Listed = true;
    CurveState.PointFiles.push_back(a->Tampon + ";" + a->FichierPoints);
  }
  return a;
}

bool GCListAires::remove(const GCAire* area) {
  for (auto it = Aires.begin(); it != Aires.end(); ++it)
    if (it->get() == area) {
      // The registry forgets the area when its last list lets it go (its destructor).
      Aires.erase(it);
      return true;
    }
  return false;
}

bool GCListAires::remove(int number) {
  GCAire* a = find(number);
  return a && remove(a);
}

GCAire* GCListAires::find(int number) const {
  for (const auto& a : Aires)
    if (a->Numero == number) return a.get();
  return nullptr;
}

GCAire* GCListAires::findByStamp(const std::string& stamp) const {
  for (const auto& a : Aires)
    if (a->Tampon == stamp) return a.get();
  return nullptr;
}

std::shared_ptr<GCAire> GCListAires::shared(const GCAire* area) const {
  for (const auto& a : Aires)
    if (a.get() == area) return a;
  return nullptr;
}

GCAire* GCListAires::choose(const std::string& kinds) const {
  std::vector<GCAire*> candidates;
  std::vector<std::string> lines;
  for (const auto& a : Aires)
    if (kinds.find(a->Type) != std::string::npos) {
      candidates.push_back(a.get());
      lines.push_back(std::to_string(a->Numero) + " : " + a->Nom);
    }
  if (candidates.empty()) {
    ModelMessage("Aucune aire dans cette fen\xC3\xAAtre!");
    return nullptr;
  }
  // Without a chooser a single candidate is taken as is; two or more give nullptr, the same as a
  // cancellation.
  if (!Chooser) return candidates.size() == 1 ? candidates.front() : nullptr;
  const int k = Chooser("Choix d'une r\xC3\xA9gion", lines);
  // Any index outside the candidates, -1 included, is treated as a cancellation.
  if (k < 0 || k >= static_cast<int>(candidates.size())) return nullptr;
  return candidates[static_cast<std::size_t>(k)];
}

AreaPaintResult GCListAires::paintAll(const GCRepere& frame, const AreaPaintControl& control) {
  std::vector<GCAire*> visible;
  for (const auto& a : Aires)
    if (a->Visible) visible.push_back(a.get());
  AreaPaintResult result = AreaPaintResult::Painted;
  for (std::size_t k = 0; k < visible.size(); ++k) {
    AreaPaintControl step = control;
    if (control.Progress) {
      const double n = static_cast<double>(visible.size());
      // Maps each area's own 0..1 progress into its slice of the whole: with 4 visible areas, the
      // third at half way reports (2 + 0.5) / 4 = 0.625. The lambda holds control by reference and
      // lives only in step, which ends with this iteration.
      step.Progress = [&control, k, n](double f) { control.Progress((static_cast<double>(k) + f) / n); };
    }
    const AreaPaintResult r = visible[k]->paint(frame, step);
    if (r == AreaPaintResult::Cancelled) return r;
    // A refusal is remembered but painting goes on with the next area; only a cancellation stops
    // the loop early.
    if (r == AreaPaintResult::Refused) result = r;
  }
  return result;
}

void GCListAires::describeAll(std::vector<std::string>& out) const {
  for (const auto& a : Aires) {
    a->describe(out);
    out.push_back(" ");
  }
}

GCAire* FindAreaByStamp(const std::string& stamp) {
  // An empty stamp never matches, even against a curve whose stamp is empty.
  if (stamp.empty()) return nullptr;
  for (GCCourbe* c : CurveState.AllCurves)
    if (c->Tampon == stamp)
      if (auto* a = dynamic_cast<GCAire*>(c)) return a;
  return nullptr;
}

bool AreaMeasureByStamp(const std::string& stamp, double& measure) {
  const GCAire* a = FindAreaByStamp(stamp);
  if (!a) return false;
  measure = a->Mesure;
  return true;
}

void GCListAires::writeAll(std::vector<std::string>& out) const {
  for (const auto& a : Aires) WriteAreaRecord(*a, out);
}

} // namespace relvista
