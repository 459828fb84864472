#include "TPaletteGrid.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

void ApplyPalettePeriod(PaletteColours& c, int period) {
  period = std::clamp(period, 3, 256);
  for (int i = period + 1; i < 256; ++i) c[i] = c[i - period];
}

void PaintPaletteCell(PaletteColours& c, int cell, int period, TColor colour) {
  period = std::clamp(period, 3, 256);
  if (cell < 0 || cell > 255) return;
  for (int i = cell % period; i < 256; i += period) c[i] = colour;
}

PaletteColours ShippedPaletteRamp() {
  // Entry 0 (the points that never escape) is black; the others climb a smooth
  // ramp so that neighbouring escape counts stay close in colour.
  PaletteColours p{};
  struct Stop {
    double at, r, g, b;
  };
  static const Stop stops[] = {{0, 0, 7, 100},     {0.16, 32, 107, 203}, {0.42, 237, 255, 255},
                               {0.6425, 255, 170, 0}, {0.8575, 0, 2, 0},   {1, 0, 7, 100}};
  for (int i = 1; i < 256; ++i) {
    const double t = (i - 1) / 254.0;
    int s = 0;
    while (s + 2 < static_cast<int>(std::size(stops)) && t > stops[s + 1].at) ++s;
    const Stop& a = stops[s];
    const Stop& b = stops[s + 1];
    const double u = (t - a.at) / (b.at - a.at);
    auto mix = [u](double x, double y) { return static_cast<int>(std::lround(x + (y - x) * u)); };
    p[i] = rgbColor(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
  }
  p[0] = rgbColor(0, 0, 0);
  return p;
}

bool ReadPaletteMap(const QString& path, PaletteColours& out, QString& error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Impossible de lire le fichier ") + QDir::toNativeSeparators(path) + QStringLiteral(" : ") +
            f.errorString();
    return false;
  }
  PaletteColours p;
  p.fill(rgbColor(255, 255, 255));
  // 256 lines of three small numbers: more than this is not a palette.
  const QByteArray data = f.read(256 * 64);
  const QList<QByteArray> lines = data.split('\n');
  int entry = 0;
  for (int l = 0; l < lines.size() && entry < 256; ++l) {
    QByteArray line = lines[l];
    if (line.endsWith('\r')) line.chop(1);
    if (line.trimmed().isEmpty() && l == lines.size() - 1) break; // the end of the last line
    const QList<QByteArray> parts = line.simplified().split(' ');
    int v[3];
    bool ok = parts.size() >= 3;
    for (int k = 0; ok && k < 3; ++k) {
      v[k] = parts[k].toInt(&ok);
      ok = ok && v[k] >= 0 && v[k] <= 255;
    }
    if (!ok) {
      error = QStringLiteral("Fichier de palette incorrect : ") + QDir::toNativeSeparators(path) +
              QStringLiteral(", ligne %1 (trois entiers de 0 à 255 attendus).").arg(l + 1);
      return false;
    }
    p[entry++] = rgbColor(v[0], v[1], v[2]);
  }
  out = p;
  return true;
}

QByteArray PaletteFileText(const PaletteColours& c) {
  QByteArray text;
  for (TColor colour : c)
    text += QByteArray::number(colorRed(colour)) + ' ' + QByteArray::number(colorGreen(colour)) + ' ' +
            QByteArray::number(colorBlue(colour)) + "\r\n";
  return text;
}

bool WritePaletteMap(const QString& path, const PaletteColours& c, QString& error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(PaletteFileText(c)) < 0 || !f.commit()) {
    error = QStringLiteral("Impossible d'écrire le fichier ") + QDir::toNativeSeparators(path) + QStringLiteral(" : ") +
            f.errorString();
    return false;
  }
  return true;
}

QString PaletteFolder(const QString& programFolder) { return QDir(programFolder).filePath(QStringLiteral("Palettes")); }

// ---- the grid ----

TPaletteGrid::TPaletteGrid(QWidget* parent) : QWidget(parent) {
  colours_ = ShippedPaletteRamp();
  chooseColour = [this](TColor& c) {
    const QColor q = QColorDialog::getColor(toQColor(c), this, QStringLiteral("Couleur"));
    if (!q.isValid()) return false;
    c = fromQColor(q);
    return true;
  };
  setMinimumSize(16 * 12 + 1, 16 * 12 + 1);
  setCursor(Qt::PointingHandCursor);
}

void TPaletteGrid::setColours(const PaletteColours& c) {
  colours_ = c;
  ApplyPalettePeriod(colours_, period_);
  update();
  emit changed();
}

void TPaletteGrid::setPeriod(int p) {
  period_ = std::clamp(p, 3, 256);
  ApplyPalettePeriod(colours_, period_);
  update();
  emit changed();
}

int TPaletteGrid::cellAt(QPoint p) const {
  const int side = std::min(width(), height()) - 1;
  if (side < 16 || p.x() < 0 || p.y() < 0 || p.x() >= side || p.y() >= side) return -1;
  const int col = p.x() * 16 / side, row = p.y() * 16 / side;
  return row * 16 + col;
}

void TPaletteGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int side = std::min(width(), height()) - 1;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const int x0 = c * side / 16, x1 = (c + 1) * side / 16;
      const int y0 = r * side / 16, y1 = (r + 1) * side / 16;
      painter.fillRect(x0, y0, x1 - x0, y1 - y0, toQColor(colours_[r * 16 + c]));
      painter.setPen(QColor(128, 128, 128));
      painter.drawRect(x0, y0, x1 - x0, y1 - y0);
    }
}

void TPaletteGrid::mousePressEvent(QMouseEvent* e) {
  const int cell = cellAt(e->position().toPoint());
  if (cell < 0 || e->button() != Qt::LeftButton) return;
  TColor c = colours_[cell];
  if (!chooseColour || !chooseColour(c)) return;
  PaintPaletteCell(colours_, cell, period_, c);
  ApplyPalettePeriod(colours_, period_);
  update();
  emit changed();
}
