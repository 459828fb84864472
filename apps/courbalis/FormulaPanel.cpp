#include "FormulaPanel.h"

#include "UnitLatex.h"

#include <QMouseEvent>

TFormulaPanel::TFormulaPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FormulaPanel"));
  setAutoFillBackground(true);
  setFrameShape(QFrame::Box);
  Latex_ = new TLatex(this);
  Latex_->move(3, 3);
  Latex_->setScript(QStringLiteral("?"));
  SetBackground(clWhite);
  fit();
}

void TFormulaPanel::SetFormula(const QString& markup) {
  Latex_->setScript(markup);
  fit();
}

QString TFormulaPanel::Formula() const {
  return Latex_->Script();
}

QSize TFormulaPanel::FormulaSize() const {
  return Latex_->size();
}

void TFormulaPanel::SetBackground(TColor c) {
  Background_ = c;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, toQColor(c));
  setPalette(pal);
}

void TFormulaPanel::fit() {
  Latex_->adjustSize();
  resize(Latex_->width() + 6, Latex_->height() + 6);
}

void TFormulaPanel::mousePressEvent(QMouseEvent* event) {
  Grab_ = event->globalPosition().toPoint() - pos();
}

void TFormulaPanel::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - Grab_);
}
