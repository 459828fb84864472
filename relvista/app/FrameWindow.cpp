/*
 * Shows one GCRepere in a widget and turns Qt events into frame changes and signals. Every paint
 * renders the whole frame into a fresh image at the screen's pixel ratio and copies it over the
 * widget; this is why the widget is marked opaque. Resizes and the orthonormal toggle resize the
 * frame first and then schedule a repaint. Mouse moves report both pixel and world coordinates.
 * The wheel and zoom keys only emit wheelZoom and leave the zoom to whoever listens. Closing asks
 * through confirmClose.
 */
#include "FrameWindow.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

FrameWindow::FrameWindow(int number, const QString& caption, TColor background, int clientWidth, int clientHeight,
                         QWidget* parent)
    : QWidget(parent), number_(number), frame_(number, clientWidth, clientHeight), hint_(clientWidth, clientHeight) {
  setWindowTitle(caption);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  frame_.CouleurFond = background;
  // When the frame drops orthonormality itself, listeners hear of it through the same signal as
  // toggleOrtho.
  frame_.OnOrthoLost = [this] { emit orthoChanged(false); };
  resize(clientWidth, clientHeight);
  // No is the default button, so Enter keeps the window open.
  confirmClose = [this](const QString& question) {
    return QMessageBox::question(this, QStringLiteral("Relvista"), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
}

QImage FrameWindow::render(qreal ratio) {
  // Each side is at least 1 logical pixel and is rounded up in device pixels, e.g. 101×50 at ratio
  // 1.5 gives a 152×75 image.
  QImage image(int(std::ceil(std::max(1, width()) * ratio)), int(std::ceil(std::max(1, height()) * ratio)),
               QImage::Format_RGB32);
  // With the ratio set, the canvas draws in logical pixels, and drawImage maps the image back onto
  // the widget one to one.
  image.setDevicePixelRatio(ratio);
  Canvas canvas(&image);
  frame_.resetPicking();
  frame_.draw(canvas);
  return image;
}

void FrameWindow::paintEvent(QPaintEvent*) {
  const QImage image = render(devicePixelRatioF());
  QPainter p(this);
  p.drawImage(0, 0, image);
}

void FrameWindow::resizeEvent(QResizeEvent*) {
  // The frame takes the new size before the repaint is scheduled.
  frame_.resize(width(), height());
  update();
}

void FrameWindow::mouseMoveEvent(QMouseEvent* e) {
  double x, y;
  const QPoint p = e->position().toPoint();
  frame_.pixelToWorld(p.x(), p.y(), x, y);
  emit mouseAt(p.x(), p.y(), x, y);
}

void FrameWindow::zoom(double factor) {
  frame_.zoom(factor);
  update();
}

void FrameWindow::toggleOrtho() {
  // The frame is resized after the flag changes, so its layout follows the new mode before the
  // signal and the repaint.
  frame_.Ortho = frame_.Ortho ? 0 : 1;
  frame_.resize(width(), height());
  emit orthoChanged(frame_.Ortho != 0);
  update();
}

void FrameWindow::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  // "+" or ">" zooms in and "-" or "<" zooms out; any other key goes to QWidget.
  if (t == QLatin1String("+") || t == QLatin1String(">"))
    emit wheelZoom(true);
  else if (t == QLatin1String("-") || t == QLatin1String("<"))
    emit wheelZoom(false);
  else
    QWidget::keyPressEvent(e);
}

void FrameWindow::wheelEvent(QWheelEvent* e) {
  // Only vertical wheel movement counts. The event is accepted either way, so it does not reach
  // the parent.
  if (e->angleDelta().y() != 0) emit wheelZoom(e->angleDelta().y() > 0);
  e->accept();
}

void FrameWindow::closeEvent(QCloseEvent* e) {
  const QString question = windowTitle() + QStringLiteral("\rEtes-vous sûr(e) de vouloir fermer cette fenêtre ?");
  // Without confirmClose, the window closes without asking.
  if (confirmClose && !confirmClose(question)) {
    e->ignore();
    return;
  }
  e->accept();
}
