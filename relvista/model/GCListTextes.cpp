#include "GCListTextes.h"

#include <algorithm>

namespace relvista {

GCTexte* GCListTextes::find(int number) const {
  for (const auto& t : items_)
    if (t->Numero == number) return t.get();
  return nullptr;
}

bool GCListTextes::remove(int number) {
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& t) { return t->Numero == number; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

void GCListTextes::drawAll(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const {
  for (const auto& t : items_) t->draw(canvas, frame, links);
}

} // namespace relvista
