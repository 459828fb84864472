#pragma once
// What the formula display controls share: a picture drawn once per layout,
// copied on every repaint, and a size that follows the picture.
#include "Colors.h"
#include "PixelFormat.h"

#include <QImage>
#include <QWidget>


class TFormulaControl : public QWidget {
public:
  explicit TFormulaControl(QWidget* parent = nullptr);

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void setPixelFormat(TPixelFormat f);

  int minHeight() const { return minHeight_; }
  void setMinHeight(int h);

  // The picture the control shows, or nullptr before the first good layout.
  virtual const QImage* picture() const = 0;

  QSize sizeHint() const override;

  // The ratio the picture is drawn at: the screen's, or the one set (0: the
  // screen's).
  qreal pictureRatio() const { return ratio_ > 0 ? ratio_ : devicePixelRatioF(); }
  void setPictureRatio(qreal ratio);
  // A picture's size in logical pixels.
  static QSize logicalSize(const QImage& picture);

protected:
  // Lays out again; true when the control took a new picture and size.
  virtual bool relayout() = 0;
  void relayoutAndRepaint();
  // The colour around a picture lower than the control.
  virtual TColor fillColor() const = 0;
  // Width of the picture, height of the picture or minHeight if larger.
  QSize wantedSize() const;
  void fitToPicture();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  TPixelFormat pixelFormat_ = TPixelFormat::pf24bit;
  int minHeight_ = -1;
  qreal ratio_ = 0;
};
