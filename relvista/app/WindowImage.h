#pragma once
// The picture of a plot window written to a file: JPEG, bitmap and PNG
// pictures, SVG (where the tool once wrote Windows metafiles), PDF, and a
// LaTeX document drawing with PSTricks. Every kind is drawn by the same
// drawing code as the screen.
#include <QImage>
#include <QString>
#include <functional>

class QByteArray;
class QIODevice;
class QMenu;
class QPaintDevice;
class QWidget;
class TForm1;

namespace relvista {
class GCDessin;
class GCListTextes;
class GCRepere;
} // namespace relvista

// What a window shows; the frame's client size is the picture's size.
struct PlotPicture {
  relvista::GCRepere* Frame = nullptr;
  relvista::GCDessin* Curves = nullptr;
  relvista::GCListTextes* Texts = nullptr;
  QImage Background; // the picture layer, when shown
  bool Stretch = false;
};

// Paints the background, the picture layer, the frame, the curves and the
// texts on a device at least as large as the frame's client size.
void PaintPlot(QPaintDevice* device, const PlotPicture& plot);

// The kind of picture a file name asks for by its extension: "jpg", "bmp",
// "png", "svg", "pdf" or "tex"; empty when none of these.
QString PlotFileKind(const QString& path);

// Codes the picture of that kind ("jpg", "bmp", "png", "svg", "pdf" or
// "tex") into memory; false with a French reason. The PSTricks text is made
// of the curves' points as last computed (drawing the picture computes them).
bool EncodePlot(const QString& kind, const PlotPicture& plot, QByteArray& bytes, QString& reason);

// Writes `bytes` whole into an open device (a file device flushed too);
// false with the French reason of the device's failure ("disque plein",
// "permission refusée", ...), never a library's English text.
bool WriteWholeTo(QIODevice& device, const QByteArray& bytes, QString& reason);

// The picture of that kind written into an open device: coded in memory
// first, so that no picture library writes part of it to the device or
// speaks of a failure in its own words; false with a French reason.
bool WritePlotTo(QIODevice& device, const QString& kind, const PlotPicture& plot, QString& reason);

// Writes the picture by the file's extension; false with a French message
// "Impossible d'écrire PATH : REASON". The file is written completely or not
// at all: through a temporary file in the same folder renamed over it, so an
// older file of that name stays whole and no cut file is left when the
// writing fails.
bool WritePlotFile(const QString& path, const PlotPicture& plot, QString& error);

// The window's "&Enregistrer" picture items: the save dialog for the kind,
// then the file. False when cancelled or failed (told through the window).
bool SaveWindowImage(TForm1* window, const QString& kind);
// Appends the picture items to the window's "&Enregistrer" menu.
void AddImageExportItems(TForm1* window, QMenu* saveMenu);
// The same without a dialog.
bool WriteWindowImage(TForm1* window, const QString& path, QString& error);

struct WindowImageHooks {
  // The save dialog: title, filter and default extension; empty when cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& filter,
                        const QString& suffix)>
      saveFile;
  WindowImageHooks();
};
extern WindowImageHooks WindowImageDialogs;
