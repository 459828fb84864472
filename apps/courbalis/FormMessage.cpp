/*
 * Builds a borderless tool window that stays on top, holding one bold label and sized to fit its
 * text. ShowOver sizes it again, centres it on another widget's frame and paints it at once.
 */
#include "FormMessage.h"

#include <QLabel>
#include <QVBoxLayout>

Tform_Message::Tform_Message(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(2);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(24, 16, 24, 16);
  Label1 = new QLabel(QStringLiteral("Recherche de mise à jour ..."), this);
  QFont f = Label1->font();
  f.setBold(true);
  Label1->setFont(f);
  v->addWidget(Label1);
  adjustSize();
}

void Tform_Message::ShowOver(QWidget* over) {
  adjustSize();
  if (over) {
    const QRect r = over->frameGeometry();
    // The panel's centre goes to the centre of the frame. With a frame centred at (500,400) and a
    // 200×60 panel, the panel moves to (400,370).
    move(r.center() - QPoint(width() / 2, height() / 2));
  }
  show();
  raise();
  // repaint paints now rather than on a later pass of the event loop, so the text shows even if
  // the caller goes on working first.
  repaint();
}
