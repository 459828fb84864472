#pragma once
// The 56-colour palette, the palette control that picks one of its cells (or
// "Auto"), and the hidden panel whose controls drop down in a popup window.
#include "Colors.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

constexpr int XLColorCount = 56;
using TXLPalette = std::array<TColor, XLColorCount>;

// The shared palette, indices 0 to 55: rows of eight, five rows in the main
// block and two below the separator.
const TXLPalette& XLGlobalPalette();

class TXLColorBox : public QWidget {
public:
  explicit TXLColorBox(QWidget* parent = nullptr);

  bool ShowAuto() const { return ShowAuto_; }
  void setShowAuto(bool on);
  bool Global() const { return Global_; }
  void setGlobal(bool on);
  int ActiveIndex() const { return ActiveIndex_; }
  // Values below -1 are ignored, values above 55 mean "Auto" (-1).
  void setActiveIndex(int index);
  int ItemHeight() const { return ItemHeight_; }
  void setItemHeight(int h) { ItemHeight_ = h; }

  // The palette colour, or clNone outside 0..55 (so "Auto" gives no colour).
  TColor ColorAt(int index) const;
  // Selects the first cell of exactly that colour, else "Auto".
  void SelectColor(TColor color);

  // Height of the "Auto" button: the font height + 9 pixels.
  int AutoButtonHeight() const;
  // The cell under a point: 0..55, -1 for "Auto", -2 for none.
  int IndexAt(QPoint p) const;
  // Where a cell (0..55) or the "Auto" button (-1) is drawn.
  QRect ItemRect(int index) const;

  std::function<void(QObject* Sender)> OnChange; // after ActiveIndex changed
  // A press and release of the left button inside the control.
  std::function<void(QObject* Sender)> OnClick;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  const TColor* colors() const { return Global_ ? XLGlobalPalette().data() : Own_.data(); }
  int paletteTop() const { return ShowAuto_ ? AutoButtonHeight() : 0; }
  void selectAt(QPoint p);

  bool ShowAuto_ = true;
  bool Global_ = true;
  int ActiveIndex_ = -1;
  int ItemHeight_ = 0;
  bool pressed_ = false;
  TXLPalette Own_;
};

// The window that holds a popup panel's controls while it is open.
class TPopup;

// A hidden panel: its controls are designed on it and moved into a popup
// window while the drop-down is open.
class TXLPopupPanel : public QWidget {
public:
  explicit TXLPopupPanel(QWidget* parent = nullptr);
  ~TXLPopupPanel() override;

  // Opens the drop-down below the anchor; alignment 0: left edges aligned,
  // 1: right edges aligned, 2: centred.
  void Popup(QWidget* anchor, int alignment = 0);
  // Closes after the current event has been handled.
  void ClosePopup();
  bool IsOpen() const { return popup_ != nullptr; }
  // The open popup window, or nullptr.
  QWidget* PopupWindow() const;

  std::function<void(QObject* Sender)> OnClose;

private:
  friend class TPopup;
  void popupHidden();
  void finishClose();

  TPopup* popup_ = nullptr;
  bool closing_ = false;
};
