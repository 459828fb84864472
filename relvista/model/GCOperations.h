#pragma once
// What the one-curve and two-curve operation curves share: finding a mother
// through the curve registry by its stamp, making sure its points file exists
// before it is read, the operation names shown in descriptions, and drawing a
// list of computed records with the shared point-drawing rules.
#include "GCCourbe.h"

#include <string>
#include <vector>

namespace relvista {

// The curve registered under that stamp (every window's curves), or nullptr.
GCCourbe* FindCurveByStamp(const std::string& stamp);

// The mother's current points: those it keeps from its last computation, else
// computed first (without drawing it or registering it for picking), else its
// points file. False when there are none.
bool ReadMotherPoints(GCCourbe& mother, Canvas& canvas, GCRepere& frame, std::vector<PointRecord>& out);

// Curves computed from this one, directly or through other derived curves, in
// the order they must be recomputed.
std::vector<GCCourbe*> DerivedCurvesOf(const GCCourbe& mother);

// Name of a one-curve operation as descriptions show it ("" for an unknown code).
std::string UnaryOperationName(int code);
// Name of a two-curve operation built around the two mothers' names.
std::string BinaryOperationName(int code, const std::string& first, const std::string& second);

// Whether a one-curve operation code makes a curve of kind U (else kind Q).
bool UnaryOperationIsKindU(int code);

// An operation curve: computed from its mothers' points at each drawing.
class GCOperation : public GCY {
public:
  using GCY::GCY;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  bool computesHere() const override { return true; }

protected:
  // Tells why the curve cannot be drawn (once per definition) and removes its
  // points file too, so that curves derived from it read nothing stale.
  bool refuse(const std::string& message);
  virtual bool drawFromMothers(Canvas& canvas, GCRepere& frame) = 0;

private:
  bool busy_ = false; // set while computing, so that a cycle of mothers stops
};

} // namespace relvista
