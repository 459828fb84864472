#pragma once
// Root of the curve tool's drawn objects: visibility, selection, picking and
// pen settings shared by curves, markers, texts, grids and axis lines.
#include "Canvas.h"

#include <cstdint>

namespace relvista {

struct GCBase {
  std::uint8_t Visible = 1;
  std::uint8_t Selected = 0;
  std::uint8_t Silent = 0;
  TColor Couleur = clBlack;
  std::uint8_t Style = 0; // "Plein", "Tiret", "Pointillé", "Tiret-Point", "Tiret-Point-Point"
  std::int32_t Epaisseur = 1;

  virtual ~GCBase() = default;
  Pen pen() const { return Pen{Couleur, Epaisseur, penStyleOf(Style)}; }

  static PenStyle penStyleOf(int index) {
    switch (index) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    case 4: return PenStyle::DashDotDot;
    default: return PenStyle::Solid;
    }
  }
};

} // namespace relvista
