#pragma once
// A curve derived from two mother curves (kind O), possibly of other windows:
// at each drawing it reads both mothers' points files in parallel (or their
// formulas, for composition, convolution and intersection) and draws the
// result of its operation.
#include "GCCourbe.h"
#include "GCOperations.h"

#include <array>
#include <string>
#include <vector>

namespace relvista {

class GCOperBinaire : public GCOperation { // O
public:
  GCOperBinaire(char kind, int number, int window);

  int Operation = 0;
  std::array<std::string, 3> P;

  // Sets the code and presets the three parameter texts the code starts with.
  void setOperation(int code);
  // Takes the two mothers: their stamps as references 1 and 2, and this curve
  // in their derived lists.
  void attach(GCCourbe& first, GCCourbe& second);

  void assign(const GCCourbe& other) override;
  std::unique_ptr<GCCourbe> clone(int number, int window) const override;
  void describe(std::vector<std::string>& out) const override;

  // The last distance computed (operations 12 to 14).
  double distance() const { return distance_; }

private:
  bool compute(GCCourbe& m1, GCCourbe& m2, const std::vector<PointRecord>& a, const std::vector<PointRecord>& b,
               const GCRepere& frame, std::vector<PointRecord>& out, std::vector<std::string>& errors);
  bool drawFromMothers(Canvas& canvas, GCRepere& frame) override;
  void drawAssociationArrows(Canvas& canvas, GCRepere& frame) const;

  double distance_ = 0;
};

} // namespace relvista
