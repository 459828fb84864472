#include "WindowImage.h"
#include "FrenchFileDialog.h"
#include "SystemErrorText.h"

#include "TextCommands.h"

#include "CurveState.h"
#include "GCDessin.h"
#include "GCListTextes.h"
#include "GCRepere.h"
#include "TForm1.h"
#include "WindowPSTricks.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cerrno>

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

bool EncodePlot(const QString& kind, const PlotPicture& plot, QByteArray& bytes, QString& reason) {
  bytes.clear();
  if (kind.isEmpty() || PlotFileKind(QStringLiteral("x.") + kind) != kind) {
    reason = QStringLiteral("format d'image non pris en charge");
    return false;
  }
  const GCRepere& f = *plot.Frame;
  const QSize size(std::max(1, f.LargeurClient), std::max(1, f.HauteurClient));
  if (kind == QLatin1String("tex")) {
    for (const std::string& l : WriteWindowPSTricks(f, *plot.Curves, *plot.Texts, WindowTextLinks()))
      bytes += QByteArray::fromStdString(l) + "\r\n";
    return true;
  }
  // Every library writes into memory, where writing does not fail half way.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (kind == QLatin1String("svg")) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(kScreenDpi);
    svg.setTitle(QStringLiteral("Relvista"));
    svg.setDescription(QStringLiteral("Relvista 4"));
    PaintPlot(&svg, plot);
  } else if (kind == QLatin1String("pdf")) {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(kScreenDpi);
    pdf.setCreator(QStringLiteral("Relvista 4"));
    pdf.setPageLayout(QPageLayout(
        QPageSize(QSizeF(size.width() * 72.0 / kScreenDpi, size.height() * 72.0 / kScreenDpi),
                  QPageSize::Point),
        QPageLayout::Portrait, QMarginsF()));
    PaintPlot(&pdf, plot);
  } else {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
      reason = QStringLiteral("mémoire insuffisante");
      return false;
    }
    image.fill(toQColor(f.CouleurFond));
    PaintPlot(&image, plot);
    QImageWriter writer(&buffer, kind.toLatin1());
    if (kind == QLatin1String("jpg")) writer.setQuality(90);
    if (!writer.write(image)) {
      reason = writer.error() == QImageWriter::UnsupportedFormatError
                   ? QStringLiteral("format d'image non pris en charge")
                   : QStringLiteral("codage de l'image impossible");
      bytes.clear();
      return false;
    }
  }
  buffer.close();
  if (bytes.isEmpty()) {
    reason = QStringLiteral("codage de l'image impossible");
    return false;
  }
  return true;
}

namespace {

// The French reason of a device's failure: a file device's own error (its
// system error number found again), else the error number the writing left.
QString deviceFailure(const QIODevice& device, int err) {
  if (const auto* file = qobject_cast<const QFileDevice*>(&device)) {
    const QString reason = frenchReasonForFileError(*file, true);
    if (!reason.isEmpty()) return reason;
  }
  if (err != 0) return frenchReasonForErrno(err, true);
  return QStringLiteral("erreur d'écriture");
}

} // namespace

bool WriteWholeTo(QIODevice& device, const QByteArray& bytes, QString& reason) {
  if (!device.isOpen() || !device.isWritable()) {
    reason = QStringLiteral("fichier non ouvert en écriture");
    return false;
  }
  errno = 0;
  qint64 done = 0;
  // A write may take part of the bytes (a disk filling up): the rest is
  // written again until the device says why it takes no more.
  while (done < bytes.size()) {
    const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) break;
    done += n;
  }
  bool whole = done == bytes.size();
  // Buffered bytes meet the disk only now: a full disk is told here. (A
  // flush is not tried twice: Qt would write its whole buffer again.)
  if (auto* file = qobject_cast<QFileDevice*>(&device); file && whole)
    whole = file->flush() && file->error() == QFileDevice::NoError;
  if (whole) return true;
  reason = deviceFailure(device, errno);
  return false;
}

bool WritePlotTo(QIODevice& device, const QString& kind, const PlotPicture& plot, QString& reason) {
  QByteArray bytes;
  return EncodePlot(kind, plot, bytes, reason) && WriteWholeTo(device, bytes, reason);
}

bool WritePlotFile(const QString& path, const PlotPicture& plot, QString& error) {
  const QString kind = PlotFileKind(path);
  if (kind.isEmpty()) {
    error = QStringLiteral("Format d'image inconnu pour ") + path +
            QStringLiteral(" (extensions possibles : .jpg, .bmp, .png, .svg, .pdf, .tex)");
    return false;
  }
  auto cannot = [&](const QString& why) {
    error = QStringLiteral("Impossible d'écrire ") + path + QStringLiteral(" : ") + why;
    return false;
  };
  QByteArray bytes;
  QString reason;
  if (!EncodePlot(kind, plot, bytes, reason)) return cannot(reason);
  // A temporary file beside the target, renamed over it once whole: a
  // failure removes it (QSaveFile's destructor) and leaves no cut file.
  QSaveFile file(path);
  errno = 0;
  // Unbuffered: each write reaches the system, which tells at once why it takes no more.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return cannot(deviceFailure(file, errno));
  if (!WriteWholeTo(file, bytes, reason)) return cannot(reason);
  errno = 0;
  if (!file.commit()) return cannot(deviceFailure(file, errno));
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
