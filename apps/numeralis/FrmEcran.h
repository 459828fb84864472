#pragma once
// The result screen: the display's formula shown large in a stay-on-top tool
// window at the top of the screen; a click anywhere closes it.
#include "Colors.h"

#include <QWidget>

class TMathExpress;

class TFrmEcran : public QWidget {
public:
  explicit TFrmEcran(QWidget* parent = nullptr);

  // Takes the display's formula, font and colours, sizes itself from the
  // display's size and shows itself.
  void ShowFormula(const TMathExpress& display);

  TMathExpress* MathExpress;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void center();
};
