#pragma once
// What the controls' painting shares: a widget's font as the canvas takes it.
#include "Canvas.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

inline Font canvasFont(const QFont& qf, TColor color) {
  Font f;
  f.Name = qf.family();
  f.PixelHeight = QFontInfo(qf).pixelSize();
  f.Bold = qf.bold();
  f.Italic = qf.italic();
  f.Color = color;
  return f;
}

// Text of the controls' items, placed as the canvas places it (by the top-left
// corner of its cell) but smoothed like the rest of the window's text.
inline void uiTextOut(Canvas& cv, int x, int y, const QString& text, const QFont& font,
                      TColor color) {
  QPainter* p = cv.painter();
  p->save();
  p->setRenderHint(QPainter::TextAntialiasing, true);
  p->setFont(font);
  p->setPen(toQColor(color));
  p->drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
  p->restore();
}

inline int uiTextWidth(const QString& text, const QFont& font) {
  return QFontMetrics(font).horizontalAdvance(text);
}
