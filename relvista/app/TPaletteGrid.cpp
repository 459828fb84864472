/*
 * Wraps the area model's palette routines for Qt callers and provides the palette grid widget. The
 * wrappers pass paths as local 8-bit file names, turn the model's std::string errors into QString,
 * and point the model's palette folder globals at the writable and shipped "Palettes" folders. The
 * grid keeps 256 colours and a period. Every change (setColours, setPeriod or a click) applies the
 * period again, repaints and emits changed(). A click reaches the palette only through
 * chooseColour, which opens the colour dialog by default.
 */
#include "TPaletteGrid.h"

#include "PaletteFile.h"
#include "ShippedFiles.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

// The palette rules and files are the area model's; these adapt them to Qt paths.

void ApplyPalettePeriod(PaletteColours& c, int period) { c = relvista::PeriodicPalette(c, period); }

void PaintPaletteCell(PaletteColours& c, int cell, int period, TColor colour) {
  relvista::SetPaletteCell(c, period, cell, colour);
}

bool ReadPaletteMap(const QString& path, PaletteColours& out, QString& error) {
  std::string why;
  if (relvista::ReadPaletteFile(QFile::encodeName(path).toStdString(), out, why)) return true;
  error = QString::fromStdString(why);
  return false;
}

QByteArray PaletteFileText(const PaletteColours& c) {
  QByteArray text;
  // Each line gets a CR LF ending.
  for (const std::string& line : relvista::PaletteLines(c)) text += QByteArray::fromStdString(line) + "\r\n";
  return text;
}

bool WritePaletteMap(const QString& path, const PaletteColours& c, QString& error) {
  std::string why;
  if (relvista::WritePaletteFile(QFile::encodeName(path).toStdString(), c, why)) return true;
  error = QString::fromStdString(why);
  return false;
}

QString PaletteFolder(const QString& programFolder) {
  return QDir(writableProgramFolder(programFolder)).filePath(QStringLiteral("Palettes"));
}

void UsePaletteFolders(const QString& programFolder) {
  const QString own = PaletteFolder(programFolder);
  relvista::PalettesFolder = own.toStdString();
  // The shipped list is emptied first, so calling this again does not pile up folders.
  relvista::ShippedPalettesFolders.clear();
  for (const QString& folder : shippedFolders(programFolder, shippedProgramName())) {
    const QFileInfo palettes(QDir(folder).filePath(QStringLiteral("Palettes")));
    // A shipped folder that resolves to the same place as the writable folder is skipped, so it is
    // not searched twice. A missing writable folder has an empty canonical path and never matches.
    if (palettes.isDir() && palettes.canonicalFilePath() != QFileInfo(own).canonicalFilePath())
      relvista::ShippedPalettesFolders.push_back(palettes.absoluteFilePath().toStdString());
  }
}

// ---- the grid ----

TPaletteGrid::TPaletteGrid(QWidget* parent) : QWidget(parent) {
  colours_ = relvista::DefaultPalette();
  chooseColour = [this](TColor& c) {
    const QColor q = QColorDialog::getColor(toQColor(c), this, QStringLiteral("Couleur"));
    if (!q.isValid()) return false;
    c = fromQColor(q);
    return true;
  };
  // 16 cells of 12 pixels, plus 1 for the closing border line.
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
  // Out-of-range periods are pulled into 3..256; for example, 1 becomes 3 and 1000 becomes 256.
  period_ = std::clamp(p, 3, 256);
  ApplyPalettePeriod(colours_, period_);
  update();
  emit changed();
}

int TPaletteGrid::cellAt(QPoint p) const {
  // The grid is a square of the shorter side minus one, so the border drawn at x = side stays
  // inside the widget.
  const int side = std::min(width(), height()) - 1;
  // Below 16 pixels the cells would have no width. With side 192, the point (100, 40) gives col
  // 1600/192 = 8 and row 640/192 = 3, so cell 56.
  if (side < 16 || p.x() < 0 || p.y() < 0 || p.x() >= side || p.y() >= side) return -1;
  const int col = p.x() * 16 / side, row = p.y() * 16 / side;
  return row * 16 + col;
}

void TPaletteGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int side = std::min(width(), height()) - 1;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      // Edges come from c * side / 16 rather than a fixed width, so rounding is spread over the
      // cells and the last edge lands on side. With side 200, cell 0 spans 0..12 and cell 1 spans
      // 12..25.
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
  // If there is no chooser or the dialog is cancelled, the palette is left unchanged and nothing
  // is emitted.
  if (!chooseColour || !chooseColour(c)) return;
  PaintPaletteCell(colours_, cell, period_, c);
  // The period is applied again after painting, so the colours shown stay periodic.
  ApplyPalettePeriod(colours_, period_);
  update();
  emit changed();
}
