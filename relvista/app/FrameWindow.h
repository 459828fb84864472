#pragma once
// The child window that holds one frame. It stands where the plot window will
// stand: it draws the frame at the settings' defaults, follows resizes, shows
// the mouse position and asks before closing.
#include "GCRepere.h"

#include <QWidget>

class IniFile;

class FrameWindow : public QWidget {
  Q_OBJECT
public:
  FrameWindow(int number, const QString& caption, TColor background, int clientWidth, int clientHeight,
              QWidget* parent = nullptr);

  int number() const { return number_; }
  relvista::GCRepere& frame() { return frame_; }
  const relvista::GCRepere& frame() const { return frame_; }
  // The rendered frame at the current size (what the window shows), at
  // `ratio` device pixels per logical pixel.
  QImage render(qreal ratio = 1);
  // Keyboard zoom in place (factor > 1 zooms in).
  virtual void zoom(double factor);
  virtual void toggleOrtho();
  // The window's menu bar items, which tool bar buttons follow (none until plot windows carry menus).
  virtual QList<QAction*> menuItems() const { return {}; }

  // Answers the close question; tests replace it.
  std::function<bool(const QString& question)> confirmClose;

signals:
  void mouseAt(int px, int py, double x, double y);
  void orthoChanged(bool on);
  void wheelZoom(bool zoomIn);

protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void wheelEvent(QWheelEvent*) override;
  void closeEvent(QCloseEvent*) override;

public:
  QSize sizeHint() const override { return hint_; }

protected:
  // The size the window asks for: its client size, plus what a subclass lays over it.
  void setSizeHint(QSize size) { hint_ = size; }

private:
  int number_;
  relvista::GCRepere frame_;
  QSize hint_;
};
