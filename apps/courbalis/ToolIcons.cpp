/*
 * Draws every tool-bar picture at run time with QPainter on a transparent 24×24 image and turns it
 * into a QIcon holding two pixmaps: the drawing for the normal state and a greyed copy for the
 * disabled state. drawPicture picks the drawing by ToolIcon and builds it from small helpers
 * (axes, magnifier, arrow, page, diskette, picture). Each helper sets its own pen and brush and
 * leaves them set, so any case that draws after calling a helper sets its pen again first.
 * disabledPicture works only on the finished image, so it can grey any picture.
 */
#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {
// Side in pixels of every picture; the coordinates in drawPicture are written for 24, so changing
// S enlarges the canvas without rescaling the drawings.
constexpr int S = 24;

// Strong colours and dark outlines: the pictures must read at a glance on
// the light tool bar, and stand clearly apart from their greyed versions.
const QColor kOutline(35, 35, 45);
const QColor kBlue(20, 70, 200);
const QColor kRed(210, 25, 25);
const QColor kGreen(20, 140, 40);
const QColor kGold(245, 180, 0);

// Line from `from` to `to` with a head at `to`: u is the unit direction, n its perpendicular, and
// each barb ends 4 px back and 3 px to one side. Example: from (12,12) to (22,12) gives u=(1,0),
// n=(0,1), and barbs to (18,15) and (18,9).
void arrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  const QPointF d = to - from;
  const double len = std::hypot(d.x(), d.y());
  // A zero-length arrow draws only its line and stops here, before the division by len.
  if (len <= 0) return;
  const QPointF u = d / len, n(-u.y(), u.x());
  p.drawLine(to, to - 4 * u + 3 * n);
  p.drawLine(to, to - 4 * u - 3 * n);
}

// Lens of diameter 13 at (3,3), so its centre is (9.5,9.5), where the sign bars cross; handle
// towards the bottom right. The minus bar is drawn for "+" or "-", the upright bar only for "+",
// neither for an empty string.
void magnifier(QPainter& p, const QString& sign) {
  p.setPen(QPen(kOutline, 2));
  p.setBrush(QColor(190, 225, 255));
  p.drawEllipse(QRectF(3, 3, 13, 13));
  p.setPen(QPen(QColor(150, 90, 20), 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(QPen(kBlue, 2.2));
  if (sign.contains(QLatin1Char('-')) || sign.contains(QLatin1Char('+')))
    p.drawLine(QPointF(6, 9.5), QPointF(13, 9.5));
  if (sign.contains(QLatin1Char('+'))) p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
}

// x axis at y=19 and y axis at x=5, so they cross at (5,19), the corner Orthonormal's unit
// segments start from. The 1 px grey pen stays set afterwards.
void axes(QPainter& p) {
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.drawLine(2, 19, 22, 19);
  p.drawLine(5, 2, 5, 22);
}

// A sheet of paper with its top right corner folded.
void page(QPainter& p, QRectF r) {
  // One size for both the cut corner of the outline and the grey triangle, so the two meet.
  const double fold = 6;
  QPainterPath sheet;
  sheet.moveTo(r.left(), r.top());
  sheet.lineTo(r.right() - fold, r.top());
  sheet.lineTo(r.right(), r.top() + fold);
  sheet.lineTo(r.right(), r.bottom());
  sheet.lineTo(r.left(), r.bottom());
  sheet.closeSubpath();
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawPath(sheet);
  // The triangle is left open: its fill still covers the corner, while the pen draws only its two
  // inner edges; the diagonal is already drawn as part of the sheet's outline.
  QPainterPath corner;
  corner.moveTo(r.right() - fold, r.top());
  corner.lineTo(r.right() - fold, r.top() + fold);
  corner.lineTo(r.right(), r.top() + fold);
  p.setBrush(QColor(200, 200, 210));
  p.drawPath(corner);
}

// A diskette: blue body, metal shutter with its slot, white label.
void diskette(QPainter& p, QRectF r) {
  p.setPen(QPen(QColor(10, 30, 90), 1));
  p.setBrush(kBlue);
  p.drawRoundedRect(r, 1.5, 1.5);
  p.setBrush(QColor(215, 220, 230));
  // Centred across the body (0.22 + 0.56 + 0.22 = 1) and covering its top 38%.
  const QRectF shutter(r.left() + r.width() * 0.22, r.top(), r.width() * 0.56, r.height() * 0.38);
  p.drawRect(shutter);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(10, 30, 90));
  // Slot in the shutter's right part, 1.5 px below its top and ending 1 px above its bottom (1.5 +
  // height − 2.5).
  p.drawRect(QRectF(shutter.right() - shutter.width() * 0.38, shutter.top() + 1.5,
                    shutter.width() * 0.22, shutter.height() - 2.5));
  p.setPen(QPen(QColor(10, 30, 90), 1));
  p.setBrush(Qt::white);
  // Label inset 3 px on each side, from 55% of the height down to the bottom edge (0.55 + 0.45 =
  // 1).
  p.drawRect(QRectF(r.left() + 3, r.top() + r.height() * 0.55, r.width() - 6, r.height() * 0.45));
}

// A framed landscape: sky, sun and a green hill.
void picture(QPainter& p, QRectF r) {
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(120, 195, 255));
  p.drawRect(r);
  p.setPen(Qt::NoPen);
  p.setBrush(kGold);
  // A 4 px sun, 2 px in from the frame's top right corner (right − 6 to right − 2).
  p.drawEllipse(QRectF(r.right() - 6, r.top() + 2, 4, 4));
  QPainterPath hill;
  // The hill's corners are inset 0.5 px so its fill stays inside the frame's 1 px outline.
  hill.moveTo(r.left() + 0.5, r.bottom() - 0.5);
  hill.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.42);
  hill.lineTo(r.left() + r.width() * 0.62, r.top() + r.height() * 0.7);
  hill.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.55);
  hill.lineTo(r.right() - 0.5, r.bottom() - 0.5);
  hill.closeSubpath();
  p.setBrush(QColor(40, 160, 50));
  p.drawPath(hill);
}

// The image is filled transparent so that undrawn pixels keep alpha 0; disabledPicture skips
// exactly those.
QImage drawPicture(ToolIcon which) {
  QImage pm(S, S, QImage::Format_ARGB32_Premultiplied);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (which) {
  case ToolIcon::ResetView:
    axes(p);
    p.setPen(QPen(kBlue, 2.2));
    // Angles are in sixteenths of a degree: the arc starts at 30° and turns 300°, leaving a gap on
    // the right. With centre (14,10) and radius 6, the start is near (19.2,7), where the arrow
    // begins and points upwards.
    p.drawArc(QRectF(8, 4, 12, 12), 30 * 16, 300 * 16);
    arrow(p, QPointF(19, 7), QPointF(19.5, 3.5));
    break;
  case ToolIcon::ZoomBox:
    p.setPen(QPen(kOutline, 1, Qt::DotLine));
    // The dotted box is drawn before the lens, so the magnifier covers its corner.
    p.drawRect(QRectF(2.5, 2.5, 14, 11));
    magnifier(p, QString());
    break;
  case ToolIcon::ZoomIn:
    magnifier(p, QStringLiteral("+"));
    break;
  case ToolIcon::ZoomOut:
    magnifier(p, QStringLiteral("-"));
    break;
  case ToolIcon::PreviousZoom:
    magnifier(p, QString());
    p.setPen(QPen(kRed, 2.2));
    arrow(p, QPointF(22, 5), QPointF(12, 5));
    break;
  case ToolIcon::Orthonormal:
    axes(p);
    p.setPen(QPen(kBlue, 2.2));
    // Two 10 px segments from the axes' origin, closed into a dotted square: equal lengths stand
    // for equal units.
    p.drawLine(5, 19, 15, 19);
    p.drawLine(5, 19, 5, 9);
    p.setPen(QPen(kBlue, 1, Qt::DotLine));
    p.drawRect(QRectF(5, 9, 10, 10));
    break;
  case ToolIcon::MoveXY:
  case ToolIcon::MoveX:
  case ToolIcon::MoveY: {
    p.setPen(QPen(kGreen, 2.2));
    const QPointF c(12, 12);
    // MoveXY passes both tests and gets four arrows; MoveX gets only the horizontal pair and MoveY
    // only the vertical pair.
    if (which != ToolIcon::MoveY) {
      arrow(p, c, QPointF(22, 12));
      arrow(p, c, QPointF(2, 12));
    }
    if (which != ToolIcon::MoveX) {
      arrow(p, c, QPointF(12, 2));
      arrow(p, c, QPointF(12, 22));
    }
    break;
  }
  case ToolIcon::UnitXY:
  case ToolIcon::UnitX:
  case ToolIcon::UnitY: {
    axes(p);
    p.setPen(QPen(kRed, 2.2));
    // As for Move: UnitXY gets both bracketed segments, UnitX only the horizontal one and UnitY
    // only the vertical one.
    if (which != ToolIcon::UnitY) {
      p.drawLine(QPointF(9, 16), QPointF(19, 16));
      p.drawLine(QPointF(9, 14), QPointF(9, 18));
      p.drawLine(QPointF(19, 14), QPointF(19, 18));
    }
    if (which != ToolIcon::UnitX) {
      p.drawLine(QPointF(8, 3), QPointF(8, 13));
      p.drawLine(QPointF(6, 3), QPointF(10, 3));
      p.drawLine(QPointF(6, 13), QPointF(10, 13));
    }
    p.setPen(QPen(kOutline, 1));
    // Drawn in the painter's default font, whose size this code does not set.
    p.drawText(QRectF(12, 0, 12, 12), Qt::AlignCenter, QStringLiteral("±"));
    break;
  }
  case ToolIcon::InsertFonction: {
    axes(p);
    QPainterPath path(QPointF(5, 18));
    path.cubicTo(QPointF(10, -2), QPointF(14, 26), QPointF(22, 4));
    p.setPen(QPen(kBlue, 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    break;
  }
  case ToolIcon::Trace: {
    axes(p);
    QPainterPath curve(QPointF(3, 21));
    curve.cubicTo(QPointF(9, 20), QPointF(11, 4), QPointF(21, 4));
    p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    const QPointF at(12, 11.5);
    p.setPen(QPen(kRed, 2));
    p.drawEllipse(at, 4.5, 4.5);
    p.drawLine(at - QPointF(7, 0), at + QPointF(7, 0));
    p.drawLine(at - QPointF(0, 7), at + QPointF(0, 7));
    break;
  }
  case ToolIcon::PointsRemarquables: {
    axes(p);
    // A parabola through the axis: its two roots and its minimum marked.
    QPainterPath curve(QPointF(4, 3));
    // Quadratic whose lowest point, at t = 0.5, is (13, 0.25·3 + 0.5·34 + 0.25·3) = (13,18.5), the
    // third marker. It crosses y=12 at t≈0.18 and t≈0.82, which gives x = 4 + 18t ≈ 7.2 and 18.8,
    // the other two markers.
    curve.quadTo(QPointF(13, 34), QPointF(22, 3));
    p.setPen(QPen(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(kRed, 1.6));
    p.setBrush(Qt::white);
    for (const QPointF& at : {QPointF(7.3, 12), QPointF(18.7, 12), QPointF(13, 18.5)}) p.drawEllipse(at, 2.6, 2.6);
    break;
  }
  case ToolIcon::InsertDroite:
    axes(p);
    p.setPen(QPen(kRed, 2.2));
    p.drawLine(QPointF(3, 21), QPointF(22, 3));
    break;
  case ToolIcon::CopyImage:
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 15, 13));
    picture(p, QRectF(6.5, 7.5, 16, 14));
    break;
  case ToolIcon::ExportImage:
    picture(p, QRectF(2.5, 4.5, 19, 15));
    break;
  case ToolIcon::ExportPdf:
    page(p, QRectF(4.5, 1.5, 15, 21));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // Red band across the sheet; the label below is centred in the same rectangle.
    p.drawRect(QRectF(2, 10, 20, 8));
    p.setPen(Qt::white);
    {
      // Scoped block: the bold 7 px font applies only to the label drawn next.
      QFont f = p.font();
      f.setPixelSize(7);
      f.setBold(true);
      p.setFont(f);
    }
    p.drawText(QRectF(2, 10, 20, 8), Qt::AlignCenter, QStringLiteral("PDF"));
    break;
  case ToolIcon::New:
    page(p, QRectF(4.5, 1.5, 15, 21));
    // A golden star: the sheet is a new one.
    {
      QPainterPath star;
      const QPointF c(8, 17);
      // Eight vertices 45° apart, with radius 5 at even i (0°, 90°, 180°, 270°) and 2 at odd i,
      // giving a four-pointed star centred at (8,17).
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const double r = i % 2 ? 2.0 : 5.0;
        const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
        if (i == 0)
          star.moveTo(pt);
        else
          star.lineTo(pt);
      }
      star.closeSubpath();
      p.setPen(QPen(QColor(170, 110, 0), 0.8));
      p.setBrush(kGold);
      p.drawPath(star);
    }
    break;
  case ToolIcon::Open: {
    // A yellow folder opening towards the viewer.
    p.setPen(QPen(QColor(120, 75, 0), 1));
    p.setBrush(QColor(215, 150, 20));
    QPainterPath back;
    back.moveTo(1.5, 19.5);
    back.lineTo(1.5, 4.5);
    back.lineTo(8.5, 4.5);
    back.lineTo(10.5, 6.5);
    back.lineTo(19.5, 6.5);
    back.lineTo(19.5, 19.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 205, 60));
    QPainterPath front;
    front.moveTo(1.5, 19.5);
    // The front's top edge runs out to x=22.5, past the back's right side at 19.5, so it reads as
    // tipped towards the viewer.
    front.lineTo(5.5, 10.5);
    front.lineTo(22.5, 10.5);
    front.lineTo(19.5, 19.5);
    front.closeSubpath();
    p.drawPath(front);
    break;
  }
  case ToolIcon::Save:
    diskette(p, QRectF(2.5, 2.5, 19, 19));
    break;
  case ToolIcon::SaveAs:
    // A smaller diskette in the top left leaves the bottom right corner for the pencil.
    diskette(p, QRectF(1.5, 1.5, 16, 16));
    // A pencil writing the new name.
    p.setPen(QPen(QColor(120, 20, 20), 1));
    p.setBrush(kRed);
    {
      QPainterPath pencil;
      pencil.moveTo(13, 21);
      pencil.lineTo(21, 13);
      pencil.lineTo(23, 15);
      pencil.lineTo(15, 23);
      pencil.closeSubpath();
      p.drawPath(pencil);
    }
    p.setPen(QPen(kOutline, 1.5));
    // The pencil's tip: a short dark stroke out from its lower corner at (13,21).
    p.drawLine(QPointF(11.5, 22.5), QPointF(13, 21));
    break;
  case ToolIcon::Print:
    // Paper fed in at the top, the printer's body, and the printed sheet
    // with a curve coming out at the bottom.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    // Paper, body, then printed sheet, each drawn over the one before; the sheet (from y=14.5)
    // overlaps the body's bottom (y=17.5).
    p.drawRect(QRectF(6.5, 1.5, 11, 7));
    p.setBrush(QColor(95, 100, 115));
    p.drawRoundedRect(QRectF(1.5, 8.5, 21, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 14.5, 13, 8));
    p.setPen(QPen(kBlue, 1.5));
    p.drawLine(QPointF(7, 21), QPointF(11, 17));
    p.drawLine(QPointF(11, 17), QPointF(17, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QRectF(17.5, 10.5, 2.5, 2.5));
    break;
  }
  // The painter is ended before the image is returned, so every drawing is in the image.
  p.end();
  return pm;
}
} // namespace

// Converts to non-premultiplied ARGB32 so that qGray reads true colours even where a pixel is
// partly transparent.
QImage disabledPicture(const QImage& source) {
  QImage out = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    // Every pixel of this format is 32 bits, so a scan line can be read as an array of QRgb.
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      const int alpha = qAlpha(c);
      if (alpha == 0) continue;
      // Grey levels squeezed into a light band and faded: the shape stays
      // recognisable while nothing in it is dark or coloured.
      const int lum = qGray(c);
      // Maps grey levels 0..255 to 150..226 (255·30/100 = 76, in integer arithmetic), and the next
      // line scales alpha to 55% (255 → 140).
      const int grey = 150 + lum * 30 / 100;
      line[x] = qRgba(grey, grey, grey, alpha * 55 / 100);
    }
  }
  return out;
}

// Draws the picture again on every call; the disabled pixmap comes from that same drawing.
QIcon toolIcon(ToolIcon which) {
  const QImage normal = drawPicture(which);
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(disabledPicture(normal)), QIcon::Disabled);
  return icon;
}
