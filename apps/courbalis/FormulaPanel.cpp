/*
 * A framed panel holding a typeset formula control at (3,3). Each new formula resizes the panel
 * around the control, and the background colour goes to both the panel and the control. A
 * left-button drag moves the panel while keeping it inside its parent.
 */
#include "FormulaPanel.h"

#include "MathExpress.h"

#include <QMouseEvent>

#include <algorithm>

TFormulaPanel::TFormulaPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FormulaPanel"));
  setAutoFillBackground(true);
  setFrameShape(QFrame::Box);
  Formula_ = new TMathExpress(this);
  Formula_->move(3, 3);
  Formula_->setFontSize(16);
  SetFormula(QStringLiteral("?"));
  SetBackground(clWhite);
  fit();
}

void TFormulaPanel::SetFormula(const QString& markup) {
  Text_ = markup;
  Formula_->setFormule(markup);
  fit();
}

QString TFormulaPanel::Formula() const {
  return Text_;
}

QSize TFormulaPanel::FormulaSize() const {
  return Formula_->size();
}

void TFormulaPanel::SetBackground(TColor c) {
  Background_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, toQColor(c));
  setPalette(pal);
  Formula_->setBackColor(c);
  Formula_->Relayout();
}

void TFormulaPanel::fit() {
  // A 3-pixel margin on each side: a 100×20 formula gives a 106×26 panel.
  resize(Formula_->width() + 6, Formula_->height() + 6);
}

void TFormulaPanel::mousePressEvent(QMouseEvent* event) {
  // Remembers the offset between the cursor and the panel's position. Each move subtracts it, so
  // the panel keeps its place under the cursor.
  Grab_ = event->globalPosition().toPoint() - pos();
}

void TFormulaPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  QPoint to = event->globalPosition().toPoint() - Grab_;
  // Kept wholly over the plot: a panel dragged past its edge could not be
  // reached again.
  if (const QWidget* p = parentWidget()) {
    // With a parent 400 wide and a panel 106 wide, x is held to 0..294. std::max keeps the upper
    // bound at 0 when the panel is wider than its parent.
    to.setX(std::clamp(to.x(), 0, std::max(0, p->width() - width())));
    to.setY(std::clamp(to.y(), 0, std::max(0, p->height() - height())));
  }
  move(to);
}
