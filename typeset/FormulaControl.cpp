#include "FormulaControl.h"

#include "Canvas.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

TFormulaControl::TFormulaControl(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted from the picture: no background to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFormulaControl::setPixelFormat(TPixelFormat f) {
  if (f == pixelFormat_) return;
  pixelFormat_ = f;
  relayoutAndRepaint();
}

void TFormulaControl::setMinHeight(int h) {
  if (h == minHeight_) return;
  minHeight_ = h;
  relayoutAndRepaint();
}

void TFormulaControl::relayoutAndRepaint() {
  relayout();
  update();
}

void TFormulaControl::setPictureRatio(qreal ratio) {
  if (ratio == ratio_) return;
  ratio_ = ratio;
  relayoutAndRepaint();
}

QSize TFormulaControl::logicalSize(const QImage& picture) {
  const qreal r = picture.devicePixelRatio();
  return r == 1 ? picture.size() : QSize(qRound(picture.width() / r), qRound(picture.height() / r));
}

QSize TFormulaControl::wantedSize() const {
  const QImage* p = picture();
  const int w = p ? logicalSize(*p).width() : 0;
  const int h = p ? logicalSize(*p).height() : 0;
  return QSize(w, std::max(h, minHeight_));
}

void TFormulaControl::fitToPicture() {
  setFixedSize(wantedSize().expandedTo(QSize(0, 0)));
}

QSize TFormulaControl::sizeHint() const {
  return wantedSize().expandedTo(QSize(0, 0));
}

void TFormulaControl::paintEvent(QPaintEvent*) {
  // Moved to a screen of another ratio: drawn again for it.
  if (const QImage* p = picture(); p && !p->isNull() && p->devicePixelRatio() != pictureRatio()) relayout();
  QPainter painter(this);
  Canvas canvas(&painter);
  canvas.setBrush(Brush{fillColor(), BrushStyle::Solid});
  canvas.fillRect(rect());
  const QImage* p = picture();
  if (!p || p->isNull()) return;
  const int h = logicalSize(*p).height();
  const int y = h < height() ? (height() - h) / 2 : 0;
  // A picture of the screen's ratio covers its logical size pixel for pixel.
  canvas.drawImage(0, y, *p);
}

void TFormulaControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The picture decides the size; any other size is taken back.
  if (picture() && event->size() != wantedSize()) fitToPicture();
}
