#pragma once
// The compact colour chooser: a swatch and a drop button; either drops down
// the 56-colour palette with its "Auto" entry and a button that opens the
// system's colour dialog.
#include "Colors.h"
#include "XLColors.h"

#include <QWidget>
#include <functional>

class QPushButton;
class QToolButton;

// A rectangle of one colour, sunken in a frame or outlined; clNone shows "Auto".
class TColorSwatch : public QWidget {
public:
  explicit TColorSwatch(QWidget* parent = nullptr, bool sunken = true);

  TColor Color() const { return Color_; }
  void setColor(TColor c);

  std::function<void(QObject* Sender)> OnClick;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  TColor Color_ = clBlack;
  bool sunken_;
};

class TMyComboColor : public QWidget {
public:
  explicit TMyComboColor(QWidget* parent = nullptr);

  // The swatch's colour.
  TColor SelectedColor() const;
  // Sets the swatch and fires OnColorChange, even when the colour is the same.
  void setSelectedColor(TColor color);

  std::function<void(QObject* Sender)> OnColorChange;

  // Opens the palette below the control, its selection on the colour in use.
  void DropDown();
  bool DroppedDown() const;

  // The children, by the names the layouts know them by.
  TColorSwatch* PanelColor;
  QToolButton* Image1;
  TXLPopupPanel* XLPopupPanel1;
  TXLColorBox* XLColorBox1;
  QPushButton* MoreColorsButton; // "Autres couleurs..."
  TColorSwatch* ShapeColor;

  // Asks the user for a colour starting from `color`; true when confirmed.
  // Replaceable, so that tests never block on a modal dialog.
  static std::function<bool(QWidget* parent, TColor& color)>& colorChooser();

  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void paletteClicked();
  void popupClosed();
  void moreColors();
  void setSwatch(TColor color);

  bool chosen_ = false;
};
