#pragma once
// Pictures drawn at a screen's device pixel ratio, as tests compare them with
// the same picture drawn at ratio 1: what they cover, in logical pixels, and
// whether they are more than that picture enlarged.
#include <QImage>
#include <QRectF>

#include <cmath>

// The ratios the drawing is checked at: a plain screen, 150 % and 200 %.
inline constexpr double kCheckedRatios[] = {1.0, 1.5, 2.0};

// The bounds, in logical pixels, of the pixels of colour `ink` (with
// `besides`, of any other colour) inside the logical rectangle `area`.
inline QRectF inkBounds(const QImage& picture, QRgb ink, const QRectF& area, bool besides = false) {
  const qreal r = picture.devicePixelRatio();
  const int x0 = std::max(0, int(std::floor(area.left() * r))), y0 = std::max(0, int(std::floor(area.top() * r)));
  const int x1 = std::min(picture.width(), int(std::ceil(area.right() * r)));
  const int y1 = std::min(picture.height(), int(std::ceil(area.bottom() * r)));
  int left = x1, right = -1, top = y1, bottom = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (((picture.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF)) != besides) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return QRectF(left / r, top / r, (right + 1 - left) / r, (bottom + 1 - top) / r);
}

// Whether `fine` is nothing but `coarse` (drawn at ratio 1) enlarged pixel by
// pixel to its own ratio: the blocky picture a scaled screen shows of a
// drawing made at 1×.
inline bool isEnlargement(const QImage& fine, const QImage& coarse) {
  const qreal r = fine.devicePixelRatio();
  for (int y = 0; y < fine.height(); ++y)
    for (int x = 0; x < fine.width(); ++x) {
      const int cx = std::min(coarse.width() - 1, int(x / r)), cy = std::min(coarse.height() - 1, int(y / r));
      if ((fine.pixel(x, y) & 0xFFFFFF) != (coarse.pixel(cx, cy) & 0xFFFFFF)) return false;
    }
  return true;
}

// Whether two pictures hold the same pixels, whatever their formats.
inline bool samePixels(const QImage& a, const QImage& b) {
  return a.size() == b.size() &&
         a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}
