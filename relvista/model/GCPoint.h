#pragma once
// The marker a curve draws at each of its points. Its colour is the fill
// colour, its width field the size.
#include "GCBase.h"

namespace relvista {

enum : std::uint8_t {
  MarkerBar = 0,      // "trait |"
  MarkerPlus = 1,     // "plus +"
  MarkerStar = 2,     // "étoile *"
  MarkerCircle = 3,   // "cercle o"
  MarkerTriangle = 4, // "triangle"
  MarkerSquare = 5,   // "carré"
  MarkerPentagon = 6, // "pentagone"
  MarkerHalfCircle = 7, // "demi-cercle"
};

class GCPoint : public GCBase {
public:
  GCPoint() { Style = 0; Epaisseur = 1; }
  std::uint8_t Rempli = 0;
  std::uint8_t Forme = MarkerCircle;
  std::int32_t Angle = 0; // degrees

  // Draws at (px, py) with the curve's colour, when the marker is visible.
  void draw(Canvas& canvas, int px, int py, TColor curveColour) const;
};

const char* MarkerShapeName(int shape);

} // namespace relvista
