#pragma once
// The small movable panel floating over the plot that shows the selected
// object's formula typeset. It keeps the formula display control out of the
// window's headers.
#include "Colors.h"

#include <QFrame>
#include <QPoint>
#include <QString>

class TMathExpress;

class TFormulaPanel : public QFrame {
public:
  explicit TFormulaPanel(QWidget* parent = nullptr);

  // The caption (a typed formula with markup for its domain); the panel takes the formula's size
  // plus 6 pixels in each direction.
  void SetFormula(const QString& markup);
  QString Formula() const;
  void SetBackground(TColor c);
  TColor Background() const { return Background_; }
  QSize FormulaSize() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  void fit();

  TMathExpress* Formula_ = nullptr;
  QString Text_; // as given: the control keeps a tidied copy
  TColor Background_ = clWhite;
  QPoint Grab_;
};
