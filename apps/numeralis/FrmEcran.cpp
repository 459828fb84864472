/*
 * Shows the display's formula in a window of its own. ShowFormula copies the display's font, text
 * colour, background and formula into the child TMathExpress and paints the window background to
 * match. It then sizes the window from the display and places it centred across the screen, 4
 * pixels from the top. center keeps the child at its size hint in the middle of the window and
 * runs again after every resize. A press on the window, or on the formula through the event
 * filter, closes it.
 */
#include "FrmEcran.h"

#include "MathExpress.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

TFrmEcran::TFrmEcran(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), MathExpress(new TMathExpress(this)) {
  setObjectName(QStringLiteral("FrmEcran"));
  setWindowTitle(QStringLiteral("Ecran"));
  setAutoFillBackground(true);
  MathExpress->setObjectName(QStringLiteral("MathExpress"));
  // Without this filter a press on the formula would go to the child and leave the window open.
  MathExpress->installEventFilter(this);
}

void TFrmEcran::ShowFormula(const TMathExpress& display) {
  MathExpress->setFontName(display.fontName());
  MathExpress->setFontSize(display.fontSize());
  MathExpress->setColor(display.Color());
  MathExpress->setBackColor(display.BackColor());
  MathExpress->setFormule(display.Formule());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, toQColor(display.BackColor()));
  setPalette(pal);

  // The window adds margins to the display's size, with a floor: a display 200×30 gives 300×140,
  // and one 400×80 gives 464×170.
  const int w = std::max(display.width() + 64, 300);
  const int h = std::max(display.height() + 90, 140);
  resize(w, h);
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  // With no screen found, a 1024×768 area at the origin stands in for it.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  move(area.x() + (area.width() - w) / 2, area.y() + 4);
  center();
  show();
  raise();
}

void TFrmEcran::center() {
  const QSize s = MathExpress->sizeHint();
  MathExpress->resize(s);
  MathExpress->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

void TFrmEcran::resizeEvent(QResizeEvent*) {
  center();
}

void TFrmEcran::mousePressEvent(QMouseEvent*) {
  close();
}

bool TFrmEcran::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MathExpress && event->type() == QEvent::MouseButtonPress) {
    close();
    // Returning true consumes the press, so the formula itself never sees it.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
