#pragma once
// The areas of one plot window, in painting order. An area may be shown by
// several windows (shared after reading a file that names it twice), so the
// list shares ownership. Adding registers the area in the curve registry
// under its stamp, so that texts and transformed areas find it.
#include "GCAire.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace relvista {

class GCListAires {
public:
  std::vector<std::shared_ptr<GCAire>> Aires;

  // Picks one line among the descriptions: title and lines, returns the index
  // or -1 when cancelled. The program points it at its choice dialog.
  static std::function<int(const std::string& title, const std::vector<std::string>& lines)> Chooser;

  GCAire* add(std::shared_ptr<GCAire> area);
  template <class Area> GCAire* add(std::unique_ptr<Area> area) {
    return add(std::shared_ptr<GCAire>(std::move(area)));
  }
  // Removes the area of that number; false when there is none.
  bool remove(int number);
  bool remove(const GCAire* area);
  GCAire* find(int number) const;
  GCAire* findByStamp(const std::string& stamp) const;
  std::shared_ptr<GCAire> shared(const GCAire* area) const;
  bool empty() const { return Aires.empty(); }
  std::size_t size() const { return Aires.size(); }

  // "Choix d'une région" among this window's areas ("Aucune aire dans cette
  // fenêtre!" when there is none); nullptr when cancelled.
  GCAire* choose(const std::string& kinds = "AJMNPT") const;

  // Paints every visible area in order; stops at a cancellation. Progress
  // runs from 0 to 1 over the whole list.
  AreaPaintResult paintAll(const GCRepere& frame, const AreaPaintControl& control);
  // The descriptions of every area, each followed by a line holding one blank.
  void describeAll(std::vector<std::string>& out) const;
  // The area records (without the framing lines of the window file).
  void writeAll(std::vector<std::string>& out) const;
};

// The area registered under that stamp (any window), or nullptr.
GCAire* FindAreaByStamp(const std::string& stamp);
// The measure of the area registered under that stamp, for the texts that show
// it; false when no area has that stamp.
bool AreaMeasureByStamp(const std::string& stamp, double& measure);

} // namespace relvista
