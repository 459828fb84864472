#pragma once
// The free texts of one plot window, in drawing order.
#include "GCTexte.h"

#include <memory>
#include <string>
#include <vector>

namespace relvista {

class GCListTextes {
public:
  void add(std::unique_ptr<GCTexte> text) { items_.push_back(std::move(text)); }
  GCTexte* find(int number) const;
  bool remove(int number);
  void removeAt(std::size_t i) {
    if (i < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  std::size_t size() const { return items_.size(); }
  GCTexte& at(std::size_t i) const { return *items_[i]; }
  void drawAll(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const;
  // The texts as PSTricks commands of a LaTeX picture whose origin is the lower
  // bounds of the frame: a line holding one blank, then one "\rput" per text.
  std::vector<std::string> writeLatex(const GCRepere& frame, const TextLinks& links) const;

private:
  std::vector<std::unique_ptr<GCTexte>> items_;
};

} // namespace relvista
