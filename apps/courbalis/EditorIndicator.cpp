#include "EditorIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

// Draws the editor's 16×16 status picture: a green disc with a white tick for index 0, and a red
// disc with a white cross for any other index. A hint text for the indicator sits beside it.
QPixmap editorIndicatorPicture(int index) {
  QPixmap pm(16, 16);
  // Transparent, so only the disc shows.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (index == 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 60));
    // The 15-pixel disc is inset half a pixel so its antialiased edge stays inside the pixmap.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPen tick(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(tick);
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(4.2, 8.4);
    path.lineTo(6.9, 11.0);
    path.lineTo(11.8, 5.2);
    p.drawPath(path);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 30));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // Round caps soften the cross's ends; it needs no join because its strokes are separate lines.
    QPen cross(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(cross);
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
  }
  return pm;
}

QString editorIndicatorHint() {
  return QStringLiteral("indique s'il y des erreurs ");
}
