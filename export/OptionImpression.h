#pragma once
// The print options, one object for the program's lifetime, filled by the
// print dialog when the user confirms it.
#include <QString>
#include <cstdint>

struct TOptionImpression {
  bool Landscape = false;
  QString JobTitle = QStringLiteral("courbalis");
  QString FooterLeft = QStringLiteral("Courbalis 1.8");
  QString FooterRight = QStringLiteral("www.courbalis.com");
  bool Monochrome = true; // every object printed in black
  int16_t Copies = 1;
  // Millimetres.
  int32_t MarginLeft = 25;
  int32_t MarginTop = 15;
  int32_t MarginRight = 25;
  int32_t MarginBottom = 25;
  uint8_t PerSheet = 1;  // copies of the plot on one sheet, 1 to 4
  uint16_t Spacing = 10; // millimetres between copies on one sheet
};
