#pragma once
// Colours are 0x00BBGGRR integers everywhere in the model and in files (red in
// the lowest byte); they become QColor only inside the canvas.
#include <cstdint>

class QColor;

using TColor = std::uint32_t;

constexpr TColor clNone = 0x1FFFFFFF; // "no colour"
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clTeal = 0x808000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clPurple = 0x800080;

constexpr TColor rgbColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int colorRed(TColor c) { return c & 0xFF; }
constexpr int colorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int colorBlue(TColor c) { return (c >> 16) & 0xFF; }

QColor toQColor(TColor c);
TColor fromQColor(const QColor& c);
