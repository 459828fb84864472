#pragma once
// Owner-drawn drop-down lists of the editors: pen styles, pen widths and
// domain kinds. Each item is drawn through the canvas on white.
#include "Canvas.h"
#include "Colors.h"
#include "Intervalle.h"

#include <QComboBox>
#include <cstdint>
#include <functional>

// What the three lists share: fixed-height owner-drawn items, 81 pixels wide
// by default, item 0 selected once filled, OnChange when the user picks.
class TPenCombo : public QComboBox {
public:
  explicit TPenCombo(QWidget* parent = nullptr);

  // Draws item `index` into `rect`, which it fills white first.
  virtual void DrawItem(Canvas& cv, int index, const QRect& rect) const = 0;
  // Height of an item: 16 pixels at 96 dots per inch, following the
  // screen's scaling and never below the font's height.
  int ItemHeight() const;

  std::function<void(QObject* Sender)> OnChange; // the user picked an item

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  void showPopup() override;

protected:
  void paintEvent(QPaintEvent* event) override;
};

// Solid, dash, dot, dash-dot, dash-dot-dot, and clear when EnableClear.
class TPenstyleCombo : public TPenCombo {
public:
  explicit TPenstyleCombo(QWidget* parent = nullptr);

  // The selected item as a pen style; Solid when nothing is selected.
  PenStyle LineStyle() const;
  // A style without an item keeps the selection.
  void setLineStyle(PenStyle style);
  bool EnableClear() const { return count() > 5; }
  void setEnableClear(bool on);
  TColor LineColor() const { return LineColor_; }
  void setLineColor(TColor c);

  void DrawItem(Canvas& cv, int index, const QRect& rect) const override;

private:
  TColor LineColor_ = clBlack;
};

// Widths 1 to 5.
class TPenWidthCombo : public TPenCombo {
public:
  explicit TPenWidthCombo(QWidget* parent = nullptr);

  // Item index + 1; 1 when nothing is selected.
  uint8_t LineWidth() const;
  // A width without an item (0, 6 and above) keeps the selection.
  void setLineWidth(uint8_t width);
  TColor LineColor() const { return LineColor_; }
  void setLineColor(TColor c);

  void DrawItem(Canvas& cv, int index, const QRect& rect) const override;

private:
  TColor LineColor_ = clBlack;
};

// The four domain kinds: IR, [ a , b ], ] -inf , b ], [ a , +inf [.
class TPenIntervalsCombo : public TPenCombo {
public:
  explicit TPenIntervalsCombo(QWidget* parent = nullptr);

  // The selected kind; IR when nothing is selected.
  TIntervalle IntervalType() const;
  // A value without an item keeps the selection.
  void setIntervalType(TIntervalle kind);

  void DrawItem(Canvas& cv, int index, const QRect& rect) const override;
};
