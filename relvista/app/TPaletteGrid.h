#pragma once
// The colour palette of a dynamic process: 256 colours shown as a 16 by 16
// grid, repeated with a period, their ".map" text files, and the grid widget
// of the process dialog.
#include "Colors.h"

#include <QString>
#include <QWidget>
#include <array>
#include <functional>

using PaletteColours = std::array<TColor, 256>;

// Entries from period + 1 to 255 take the colour of the entry `period` places
// before them; entry `period` keeps its own. Periods are 3 to 256.
void ApplyPalettePeriod(PaletteColours& colours, int period);
// A click on cell `cell` with colour c: every entry (cell mod period) + j * period below 256.
void PaintPaletteCell(PaletteColours& colours, int cell, int period, TColor c);

// ".map" files: 256 lines "R G B" (decimal 0 to 255). Reading takes the first
// three integers of each line; missing lines are white. False with a French
// message when the file cannot be read.
bool ReadPaletteMap(const QString& path, PaletteColours& out, QString& error);
// Writes the 256 entries; the previous file stays whole when writing fails.
bool WritePaletteMap(const QString& path, const PaletteColours& colours, QString& error);
// The text of a palette file, one line per entry.
QByteArray PaletteFileText(const PaletteColours& colours);
// The folder where palettes are saved and looked for first: "Palettes" in
// the folder where the program in `programFolder` writes its files.
QString PaletteFolder(const QString& programFolder);
// Points the areas' palette lookup at that folder, then at the "Palettes"
// folders the program ships (beside it, then under share/relvista/).
void UsePaletteFolders(const QString& programFolder);

class TPaletteGrid : public QWidget {
  Q_OBJECT
public:
  explicit TPaletteGrid(QWidget* parent = nullptr);
  void setColours(const PaletteColours& colours);
  // The colours as the grid shows them (the period applied).
  const PaletteColours& colours() const { return colours_; }
  void setPeriod(int period);
  int period() const { return period_; }
  // The cell under a point of the widget, -1 outside the grid.
  int cellAt(QPoint p) const;
  // Asks for a colour when a cell is clicked (the colour dialog); tests replace it.
  std::function<bool(TColor& chosen)> chooseColour;

  QSize sizeHint() const override { return {16 * 14 + 1, 16 * 14 + 1}; }

signals:
  void changed();

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

private:
  PaletteColours colours_{};
  int period_ = 256;
};
