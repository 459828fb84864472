#pragma once
// Point lists (kind L): the points of a point data file named by the first
// label, drawn with the curve's styles, their labels and segment arrows.
#include "GCCourbe.h"

namespace relvista {

class GCL : public GCCourbe {
public:
  GCL(int number, int window) : GCCourbe('L', number, window) {}
  std::unique_ptr<GCCourbe> clone(int number, int window) const override;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  bool computesHere() const override { return true; }

  // The data file read: the first label, or the work folder's file of that name.
  std::string dataPath() const;
  // For each kept point, the index of its line in the data file.
  std::vector<int> LineOfPoint;
  // Polar data: radius and angle in degrees.
  bool Polar = false;

private:
};

} // namespace relvista
