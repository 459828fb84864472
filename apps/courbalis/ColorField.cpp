/*
 * A click runs pick, which asks the shared chooser for a colour (the colour dialog by default).
 * Only a colour that differs from the current one redraws the swatch and emits colorChanged.
 */
#include "ColorField.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {
bool dialogChooser(QWidget* parent, TColor& color) {
  const QColor c = QColorDialog::getColor(toQColor(color), parent);
  // An invalid colour means the dialog was cancelled.
  if (!c.isValid()) return false;
  color = fromQColor(c);
  return true;
}
} // namespace

std::function<bool(QWidget*, TColor&)>& TColorField::chooser() {
  // One function object shared by every field: assigning through the returned reference replaces
  // the chooser for all of them.
  static std::function<bool(QWidget*, TColor&)> f = dialogChooser;
  return f;
}

TColorField::TColorField(QWidget* parent) : QToolButton(parent) {
  setIconSize(QSize(40, 14));
  setAutoRaise(false);
  SetColor(clBlack);
  connect(this, &QToolButton::clicked, this, &TColorField::pick);
}

void TColorField::SetColor(TColor c) {
  Color_ = c;
  QPixmap swatch(iconSize());
  swatch.fill(toQColor(c));
  QPainter p(&swatch);
  p.setPen(Qt::black);
  // The outline is drawn at width-1 and height-1 so it stays inside the pixmap.
  p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  p.end();
  setIcon(QIcon(swatch));
}

void TColorField::pick() {
  TColor c = Color_;
  auto& f = chooser();
  // No chooser, a cancel or the same colour ends here without a signal.
  if (!f || !f(this, c) || c == Color_) return;
  SetColor(c);
  emit colorChanged(c);
}
