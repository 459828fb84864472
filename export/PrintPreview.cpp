/*
 * Draws a small scale model of the printed sheet. SetLayout stores the orientation, the copy
 * count, the margins and the spacing, then asks for a repaint. On each paint, PageRect centres a
 * fixed page shape, and Frames scales the millimetre values to it at the A4 scale and reuses
 * SheetFrames from the print path. That way the preview splits the page exactly as printing does.
 */
#include "PrintPreview.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kShadow = 8;
constexpr double kA4Short = 210.0; // millimetres
constexpr double kA4Long = 297.0;

void arrow(QPainter& p, QPoint from, QPoint to) {
  p.drawLine(from, to);
  const int s = 3;
  if (from.y() == to.y()) {
    // Only two directions get a correct head: a horizontal arrow pointing right and a vertical one
    // pointing up.
    p.drawLine(to, to + QPoint(-s, -s));
    p.drawLine(to, to + QPoint(-s, s));
  } else {
    p.drawLine(to, to + QPoint(-s, s));
    p.drawLine(to, to + QPoint(s, s));
  }
}

} // namespace

TPrintPreview::TPrintPreview(QWidget* parent) : QWidget(parent) {
  setMinimumSize(sizeHint());
}

void TPrintPreview::SetLayout(bool landscape, int perSheet, int marginLeft, int marginTop, int marginRight,
                              int marginBottom, int spacing) {
  Landscape_ = landscape;
  // Counts outside 1 to 4 fall back to 1, the same case SheetFrames treats as a single frame.
  PerSheet_ = perSheet >= 1 && perSheet <= 4 ? perSheet : 1;
  Margins_[0] = marginLeft;
  Margins_[1] = marginTop;
  Margins_[2] = marginRight;
  Margins_[3] = marginBottom;
  Spacing_ = spacing;
  update();
}

QRect TPrintPreview::PageRect() const {
  const QSize page = Landscape_ ? QSize(200, 150) : QSize(150, 200);
  // The page and its shadow together are centred.
  const int x = (width() - page.width() - kShadow) / 2;
  const int y = (height() - page.height() - kShadow) / 2;
  return QRect(QPoint(x, y), page);
}

std::vector<TSheetFrame> TPrintPreview::Frames() const {
  const QRect page = PageRect();
  // In landscape the 200-pixel width stands for 297 mm, about 1.49 mm a pixel, so a 10 mm margin
  // becomes 7 pixels.
  const double mmPerPixel = (Landscape_ ? kA4Long : kA4Short) / page.width();
  auto px = [&](int mm) { return static_cast<int>(std::lround(mm / mmPerPixel)); };
  // However wide the margins, a sliver of each frame stays visible.
  const int left = std::min(page.left() + px(Margins_[0]), page.center().x() - 8);
  const int top = std::min(page.top() + px(Margins_[1]), page.center().y() - 8);
  const int right = std::max(page.right() + 1 - px(Margins_[2]), page.center().x() + 8);
  const int bottom = std::max(page.bottom() + 1 - px(Margins_[3]), page.center().y() + 8);
  // Spacing is kept between 2 and 20 pixels, so the frames stay apart however small or large the
  // value: 6 mm in landscape becomes 4.
  const int spacing = std::max(2, std::min(px(Spacing_), 20));
  return SheetFrames(left, top, right, bottom, spacing, PerSheet_, Landscape_);
}

void TPrintPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QRect page = PageRect();
  p.fillRect(page.translated(kShadow, kShadow), QColor(128, 128, 128));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(page.adjusted(0, 0, -1, -1));

  for (const TSheetFrame& f : Frames()) {
    // QRect's bottom-right corner is inclusive, so one is taken off to keep the outline inside the
    // frame.
    const QRect r(QPoint(f.L, f.T), QPoint(f.R - 1, f.B - 1));
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(QColor(239, 239, 239));
    p.drawRect(r);
    // A small coordinate frame: both axes with their arrowheads, the
    // origin a little off the lower-left corner.
    p.setPen(QPen(QColor(128, 0, 0), 1));
    const int ox = r.left() + r.width() / 4;
    const int oy = r.bottom() - r.height() / 4;
    arrow(p, QPoint(r.left() + 3, oy), QPoint(r.right() - 3, oy));
    arrow(p, QPoint(ox, r.bottom() - 3), QPoint(ox, r.top() + 3));
  }

  // The count, large, beside the page's upper-left corner.
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(28);
  p.setFont(font);
  p.setPen(QColor(0, 0, 128));
  // The digit's box is at least 24 pixels wide and otherwise fills the space left of the page.
  const QRect digit(0, 0, std::max(24, page.left() - 2), 34);
  p.drawText(digit, Qt::AlignCenter, QString::number(PerSheet_));
}
