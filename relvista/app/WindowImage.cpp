#include "WindowImage.h"
#include "FrenchFileDialog.h"
#include "FileErrorText.h"

#include "TextCommands.h"

#include "CurveState.h"
#include "GCDessin.h"
#include "GCListTextes.h"
#include "GCRepere.h"
#include "TForm1.h"
#include "WindowPSTricks.h"

#include <cerrno>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

using namespace relvista;

WindowImageHooks WindowImageDialogs;

WindowImageHooks::WindowImageHooks() {
  saveFile = [](QWidget* parent, const QString& title, const QString& filter,
                const QString& suffix) {
    return frenchSaveFileName(parent, title, QString(), filter, suffix);
  };
}

namespace {

// Screen resolution of the vector pictures, so that their text has the size it has on screen.
constexpr int kScreenDpi = 96;

} // namespace

void PaintPlot(QPaintDevice* device, const PlotPicture& plot) {
  GCRepere& f = *plot.Frame;
  const QSize size(f.LargeurClient, f.HauteurClient);
  QPainter painter(device);
  painter.setClipRect(QRect(QPoint(0, 0), size));
  const bool picture = !plot.Background.isNull();
  if (picture) {
    painter.fillRect(QRect(QPoint(0, 0), size), toQColor(f.CouleurFond));
    if (plot.Stretch)
      painter.drawImage(QRect(QPoint(0, 0), size), plot.Background);
    else
      painter.drawImage((size.width() - plot.Background.width()) / 2,
                        (size.height() - plot.Background.height()) / 2, plot.Background);
  }
  // The window's map of what was drawn where stays that of the screen.
  const bool picking = CurveState.PickingEnabled;
  CurveState.PickingEnabled = false;
  {
    Canvas c(&painter);
    f.FillBackground = !picture;
    f.draw(c);
    f.FillBackground = true;
    if (plot.Curves) plot.Curves->drawAll(c, f, false);
    if (plot.Texts) plot.Texts->drawAll(c, f, WindowTextLinks());
  }
  CurveState.PickingEnabled = picking;
}

QString PlotFileKind(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return QStringLiteral("jpg");
  for (const char* k : {"bmp", "png", "svg", "pdf", "tex"})
    if (ext == QLatin1String(k)) return QString::fromLatin1(k);
  return {};
}

bool WritePlotFile(const QString& path, const PlotPicture& plot, QString& error) {
  const QString kind = PlotFileKind(path);
  if (kind.isEmpty()) {
    error = QStringLiteral("Format d'image inconnu pour ") + path +
            QStringLiteral(" (extensions possibles : .jpg, .bmp, .png, .svg, .pdf, .tex)");
    return false;
  }
  const GCRepere& f = *plot.Frame;
  const QSize size(std::max(1, f.LargeurClient), std::max(1, f.HauteurClient));
  QSaveFile file(path);
  auto cannot = [&](const QString& why) {
    error = QStringLiteral("Impossible d'écrire ") + path + QStringLiteral(" : ") + why;
    return false;
  };
  // The system's reason, in French rather than in its own English words.
  auto reason = [](int err) { return QString::fromStdString(relvista::FrenchReasonForErrno(err, true)); };
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return cannot(reason(errno));
  if (kind == QLatin1String("tex")) {
    QByteArray text;
    for (const std::string& l : WriteWindowPSTricks(f, *plot.Curves, *plot.Texts, WindowTextLinks()))
      text += QByteArray::fromStdString(l) + "\r\n";
    file.write(text);
  } else if (kind == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(kScreenDpi);
    svg.setTitle(QStringLiteral("Relvista"));
    svg.setDescription(QStringLiteral("Relvista 4"));
    PaintPlot(&svg, plot);
  } else if (kind == QLatin1String("pdf")) {
    QPdfWriter pdf(&file);
    pdf.setResolution(kScreenDpi);
    pdf.setCreator(QStringLiteral("Relvista 4"));
    pdf.setPageLayout(QPageLayout(
        QPageSize(QSizeF(size.width() * 72.0 / kScreenDpi, size.height() * 72.0 / kScreenDpi),
                  QPageSize::Point),
        QPageLayout::Portrait, QMarginsF()));
    PaintPlot(&pdf, plot);
  } else {
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(f.CouleurFond));
    PaintPlot(&image, plot);
    QImageWriter writer(&file, kind.toLatin1());
    if (kind == QLatin1String("jpg")) writer.setQuality(90);
    if (!writer.write(image))
      return cannot(writer.error() == QImageWriter::DeviceError ? reason(errno)
                                                                : QStringLiteral("format d'image non pris en charge"));
  }
  const int err = errno;
  if (file.error() != QFileDevice::NoError) return cannot(reason(err));
  errno = 0;
  if (!file.commit()) return cannot(reason(errno));
  return true;
}

bool WriteWindowImage(TForm1* w, const QString& path, QString& error) {
  w->surfaceImage(); // the frame takes the surface's size and the curves their points
  PlotPicture plot;
  plot.Frame = &w->Frame();
  plot.Curves = &w->Curves;
  plot.Texts = &w->Texts;
  if (w->BackgroundMode == 2 && !w->AreaLayer.isNull()) {
    // The areas were composed over the background picture already.
    plot.Background = w->AreaLayer;
  } else if (w->BackgroundMode != 0 && !w->PictureBitmap.isNull()) {
    plot.Background = w->PictureBitmap;
    plot.Stretch = w->StretchPicture != 0;
  }
  return WritePlotFile(path, plot, error);
}

bool SaveWindowImage(TForm1* w, const QString& kind) {
  struct Item {
    const char* kind;
    const char* filter;
  };
  static const Item items[] = {{"jpg", "*.jpg (*.jpg)"}, {"bmp", "*.bmp (*.bmp)"},
                               {"svg", "*.svg (*.svg)"}, {"tex", "*.tex (*.tex)"},
                               {"png", "*.png (*.png)"}, {"pdf", "*.pdf (*.pdf)"}};
  QString filter;
  for (const Item& i : items)
    if (kind == QLatin1String(i.kind)) filter = QString::fromLatin1(i.filter);
  if (filter.isEmpty()) return false;
  QString path = WindowImageDialogs.saveFile(w, QStringLiteral("Enregistrer"), filter, kind);
  if (path.isEmpty()) return false;
  if (PlotFileKind(path) != kind) path += QLatin1Char('.') + kind;
  QString error;
  if (!WriteWindowImage(w, path, error)) {
    if (w->showMessage) w->showMessage(error);
    return false;
  }
  return true;
}

void AddImageExportItems(TForm1* w, QMenu* save) {
  static const struct {
    const char* caption;
    const char* kind;
  } items[] = {{"&JPEG", "jpg"},           {"&Bitmap", "bmp"}, {"&Metafile", "svg"},
               {"Tex (&PSTricks)", "tex"}, {"&PNG", "png"},    {"P&DF", "pdf"}};
  for (const auto& i : items) {
    const QString kind = QString::fromLatin1(i.kind);
    save->addAction(QString::fromLatin1(i.caption), w, [w, kind] { SaveWindowImage(w, kind); });
  }
}
