#pragma once
// What the controls' painting shares: a widget's font as the canvas takes it.
#include "Canvas.h"

#include <QFont>
#include <QFontInfo>

inline Font canvasFont(const QFont& qf, TColor color) {
  Font f;
  f.Name = qf.family();
  f.PixelHeight = QFontInfo(qf).pixelSize();
  f.Bold = qf.bold();
  f.Italic = qf.italic();
  f.Color = color;
  return f;
}
