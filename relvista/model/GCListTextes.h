#pragma once
// The free texts of one plot window, in drawing order.
#include "GCTexte.h"

#include <memory>
#include <vector>

namespace relvista {

class GCListTextes {
public:
  void add(std::unique_ptr<GCTexte> text) { items_.push_back(std::move(text)); }
  GCTexte* find(int number) const;
  bool remove(int number);
  std::size_t size() const { return items_.size(); }
  GCTexte& at(std::size_t i) const { return *items_[i]; }
  void drawAll(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const;

private:
  std::vector<std::unique_ptr<GCTexte>> items_;
};

} // namespace relvista
