/*
 * Converts model colours to QColor and back; clNone maps to transparent, and invalid or
 * transparent QColors map to clNone.
 */
#include "Colors.h"

#include <QColor>

QColor toQColor(TColor c) {
  if (c == clNone) return QColor(Qt::transparent);
  return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

TColor fromQColor(const QColor& c) {
  if (!c.isValid() || c.alpha() == 0) return clNone;
  return rgbColor(c.red(), c.green(), c.blue());
}
