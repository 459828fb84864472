#include "GCPoint.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace relvista {

const char* MarkerShapeName(int shape) {
  static const char* const names[] = {"trait |", "plus +", "\xC3\xA9toile *", "cercle o",
                                      "triangle", "carr\xC3\xA9", "pentagone", "demi-cercle"};
  return shape >= 0 && shape < 8 ? names[shape] : "";
}

void GCPoint::draw(Canvas& c, int px, int py, TColor curveColour) const {
  if (!Visible) return;
  const Pen savedPen = c.pen();
  const Brush savedBrush = c.brush();
  c.setPen(Pen{curveColour, 1, PenStyle::Solid});
  if (Rempli) c.setBrush(Brush{Couleur, BrushStyle::Solid});
  const int s = Epaisseur;
  // The turn is worked out for the shapes that have corners: a dot, the
  // usual marker of a plotted point, needs none.
  double co = 1, si = 0;
  bool turned = false;
  auto rot = [&](double x, double y) {
    if (!turned) {
      const double th = Angle * M_PI / 180.0;
      co = std::cos(th);
      si = std::sin(th);
      turned = true;
    }
    return QPoint(px + static_cast<int>(std::lround(co * (x - px) - si * (y - py))),
                  py + static_cast<int>(std::lround(si * (x - px) + co * (y - py))));
  };
  auto seg = [&](double x1, double y1, double x2, double y2) {
    const QPoint a = rot(x1, y1), b = rot(x2, y2);
    c.moveTo(a.x(), a.y());
    c.lineTo(b.x(), b.y());
  };
  switch (Forme) {
  case MarkerBar: seg(px, py + s, px, py - s); break;
  case MarkerPlus:
    seg(px, py + s, px, py - s);
    seg(px + s, py, px - s, py);
    break;
  case MarkerStar:
    seg(px, py + s, px, py - s);
    seg(px + s, py, px - s, py);
    seg(px + s - 1, py + s - 1, px - s + 1, py - s + 1);
    seg(px + s - 1, py - s + 1, px - s + 1, py + s - 1);
    break;
  case MarkerCircle:
    if (s <= 1)
      c.setPixel(px, py, Couleur);
    else
      c.ellipse(px - s + 1, py - s + 1, px + s - 1, py + s - 1);
    break;
  case MarkerTriangle: {
    const double h = s * std::sqrt(3.0) / 2;
    const QPoint p[] = {rot(px - h, py + s / 2.0), rot(px + h, py + s / 2.0), rot(px, py - s)};
    c.polygon(p, 3);
    break;
  }
  case MarkerSquare: {
    const QPoint p[] = {rot(px - s, py - s), rot(px + s, py - s), rot(px + s, py + s), rot(px - s, py + s)};
    c.polygon(p, 4);
    break;
  }
  case MarkerPentagon: {
    const QPoint first = rot(px, py + s);
    QPoint p[5];
    p[0] = first;
    const double turns[] = {2 * M_PI / 5, 4 * M_PI / 5, -4 * M_PI / 5, -2 * M_PI / 5};
    for (int i = 0; i < 4; ++i) {
      const double a = turns[i], ca = std::cos(a), sa = std::sin(a);
      const double dx = first.x() - px, dy = first.y() - py;
      p[i + 1] = QPoint(px + static_cast<int>(std::lround(ca * dx - sa * dy)),
                        py + static_cast<int>(std::lround(sa * dx + ca * dy)));
    }
    c.polygon(p, 5);
    break;
  }
  case MarkerHalfCircle: {
    // From the start point (px, py + s) counter-clockwise to (px, py - s), both
    // turned by the angle: on screen (y down) that is the right half turned.
    QPainter* p = c.painter();
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(toQColor(curveColour), 1));
    const QRect box(px - s, py - s, 2 * s, 2 * s);
    // Qt angles are counter-clockwise on screen in 1/16 degree; the start point
    // below the centre is at -90 degrees, turned by the marker's angle (which
    // turns clockwise on screen since pixel y grows downwards).
    const int start = static_cast<int>(std::lround((-90.0 - Angle) * 16));
    if (Rempli) {
      p->setBrush(toQColor(Couleur));
      p->drawPie(box, start, 180 * 16);
    } else {
      p->setBrush(Qt::NoBrush);
      p->drawArc(box, start, 180 * 16);
    }
    p->restore();
    break;
  }
  default: break;
  }
  c.setPen(savedPen);
  c.setBrush(savedBrush);
}

} // namespace relvista
