#pragma once
// A small colour field of the side panel: a swatch button that opens the
// colour dialog and reports the chosen colour as 0x00BBGGRR.
#include "Colors.h"

#include <QToolButton>
#include <functional>

class TColorField : public QToolButton {
  Q_OBJECT
public:
  explicit TColorField(QWidget* parent = nullptr);

  TColor Color() const { return Color_; }
  // Shows the colour without telling anyone.
  void SetColor(TColor c);

  // Asks the user for a colour; replaceable so tests never block.
  static std::function<bool(QWidget* parent, TColor& color)>& chooser();

signals:
  void colorChanged(TColor c);

private:
  void pick();
  TColor Color_ = clBlack;
};
