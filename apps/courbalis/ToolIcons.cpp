#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr int S = 24;

void arrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  const QPointF d = to - from;
  const double len = std::hypot(d.x(), d.y());
  if (len <= 0) return;
  const QPointF u = d / len, n(-u.y(), u.x());
  p.drawLine(to, to - 4 * u + 3 * n);
  p.drawLine(to, to - 4 * u - 3 * n);
}

void magnifier(QPainter& p, const QString& sign) {
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(3, 3, 13, 13));
  p.setPen(QPen(QColor(120, 80, 30), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(QPen(QColor(20, 20, 120), 2));
  if (sign.contains(QLatin1Char('-')) || sign.contains(QLatin1Char('+')))
    p.drawLine(QPointF(6, 9.5), QPointF(13, 9.5));
  if (sign.contains(QLatin1Char('+'))) p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
}

void axes(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 90), 1));
  p.drawLine(2, 19, 22, 19);
  p.drawLine(5, 2, 5, 22);
}
} // namespace

QIcon toolIcon(ToolIcon which) {
  QPixmap pm(S, S);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor blue(20, 60, 170), red(190, 30, 30);
  switch (which) {
  case ToolIcon::ResetView:
    axes(p);
    p.setPen(QPen(blue, 2));
    p.drawArc(QRectF(8, 4, 12, 12), 30 * 16, 300 * 16);
    arrow(p, QPointF(19, 7), QPointF(19.5, 3.5));
    break;
  case ToolIcon::ZoomBox:
    p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DotLine));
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
    p.setPen(QPen(red, 2));
    arrow(p, QPointF(22, 5), QPointF(12, 5));
    break;
  case ToolIcon::Orthonormal:
    axes(p);
    p.setPen(QPen(blue, 2));
    p.drawLine(5, 19, 15, 19);
    p.drawLine(5, 19, 5, 9);
    p.setPen(QPen(blue, 1, Qt::DotLine));
    p.drawRect(QRectF(5, 9, 10, 10));
    break;
  case ToolIcon::MoveXY:
  case ToolIcon::MoveX:
  case ToolIcon::MoveY: {
    p.setPen(QPen(QColor(30, 110, 30), 2));
    const QPointF c(12, 12);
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
    p.setPen(QPen(red, 2));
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
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawText(QRectF(12, 0, 12, 12), Qt::AlignCenter, QStringLiteral("±"));
    break;
  }
  case ToolIcon::InsertFonction: {
    axes(p);
    QPainterPath path(QPointF(5, 18));
    path.cubicTo(QPointF(10, -2), QPointF(14, 26), QPointF(22, 4));
    p.setPen(QPen(blue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    break;
  }
  case ToolIcon::InsertDroite:
    axes(p);
    p.setPen(QPen(red, 2));
    p.drawLine(QPointF(3, 21), QPointF(22, 3));
    break;
  case ToolIcon::CopyImage:
  case ToolIcon::ExportImage:
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 250, 230));
    p.drawRect(QRectF(3.5, 4.5, 17, 15));
    p.setPen(QPen(blue, 2));
    p.drawLine(QPointF(5, 17), QPointF(11, 9));
    p.drawLine(QPointF(11, 9), QPointF(19, 15));
    if (which == ToolIcon::CopyImage) {
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(0.5, 1.5, 17, 15));
    }
    break;
  case ToolIcon::ExportPdf:
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 15, 21));
    p.setPen(red);
    {
      QFont f = p.font();
      f.setPixelSize(8);
      f.setBold(true);
      p.setFont(f);
    }
    p.drawText(QRectF(4, 8, 16, 10), Qt::AlignCenter, QStringLiteral("PDF"));
    break;
  case ToolIcon::SaveAs:
    p.setPen(QPen(QColor(40, 40, 90), 1));
    p.setBrush(QColor(70, 100, 170));
    p.drawRect(QRectF(2.5, 2.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 2.5, 9, 6));
    p.setPen(QPen(red, 2));
    p.drawLine(QPointF(12, 21), QPointF(21, 12));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawLine(QPointF(11, 22), QPointF(13, 20));
    break;
  case ToolIcon::Print:
    // Paper fed in at the top, the printer's body, and the printed sheet
    // with a curve coming out at the bottom.
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 1.5, 11, 7));
    p.setBrush(QColor(150, 155, 165));
    p.drawRoundedRect(QRectF(1.5, 8.5, 21, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 14.5, 13, 8));
    p.setPen(QPen(blue, 1.5));
    p.drawLine(QPointF(7, 21), QPointF(11, 17));
    p.drawLine(QPointF(11, 17), QPointF(17, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 170, 60));
    p.drawEllipse(QRectF(17.5, 10.5, 2.5, 2.5));
    break;
  }
  p.end();
  return QIcon(pm);
}
