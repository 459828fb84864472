/*
 * Routes the plot picture to its export targets. The extension picks a format, SaveImage runs the
 * matching encoder and writes the bytes, ExportPdf wraps a JPEG copy in a one-page TDocPDF, and
 * CopyToClipboard puts the bitmap on the system clipboard. Failures come back as French texts in
 * the optional error string, except clipboard failures, which are shown at once.
 */
#include "PlotExport.h"

#include "DocPDF.h"
#include "HKStreamCol.h"
#include "ImageWriters.h"
#include "SystemErrorText.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>

#include <filesystem>

const QString UnsupportedFormatText = QStringLiteral(" Format insupportable dans cette version");
const QString ClipboardErrorText =
    QStringLiteral("erreur inconue .\r\nle programme ne peut pas copier l'image !");
std::function<void(const QString& text)> ClipboardMessageHook;

TImageFormat ImageFormatFromPath(const QString& path, bool allowPdf) {
  // Only the file name is searched, so a dot in a folder name is never taken as an extension.
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return TImageFormat::Unknown;
  // The extension keeps its dot and is compared case-sensitively; "plot.PNG" and a name with no
  // dot both give Unknown.
  const QString ext = name.mid(dot);
  if (ext == QLatin1String(".jpeg") || ext == QLatin1String(".jpg")) return TImageFormat::Jpeg;
  if (ext == QLatin1String(".bmp")) return TImageFormat::Bmp;
  if (ext == QLatin1String(".psd")) return TImageFormat::Psd;
  if (ext == QLatin1String(".png")) return TImageFormat::Png;
  if (ext == QLatin1String(".gif")) return TImageFormat::Gif;
  if (allowPdf && ext == QLatin1String(".pdf")) return TImageFormat::Pdf;
  return TImageFormat::Unknown;
}

QString WriteErrorText(const QString& path, const QString& reason) {
  // The path is shown with the platform's separators; the reason goes on a second line only when
  // there is one.
  QString text = QStringLiteral("Impossible d'écrire le fichier \"%1\".").arg(QDir::toNativeSeparators(path));
  if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
  return text;
}

namespace {

bool writeBytes(const std::vector<uint8_t>& bytes, const QString& path, QString* error) {
  try {
    // The UTF-16 path keeps non-ASCII file names intact; failures of writeFileReplacing arrive as
    // exceptions and are turned into a French reason.
    writeFileReplacing(std::filesystem::path(path.toStdU16String()), bytes);
  } catch (const std::exception& e) {
    if (error) *error = frenchReasonForException(e, true);
    return false;
  }
  return true;
}

} // namespace

bool SaveImage(const QImage& drawing, const QString& path, TImageFormat format, QString* error) {
  std::vector<uint8_t> bytes;
  switch (format) {
  case TImageFormat::Jpeg:
    // JPEG is always written at quality 90.
    bytes = EncodeJpeg(drawing, 90);
    break;
  case TImageFormat::Png:
    bytes = EncodePng(drawing);
    break;
  case TImageFormat::Psd:
    bytes = EncodePsd(drawing);
    break;
  case TImageFormat::Bmp:
    bytes = EncodeBmp(drawing);
    break;
  case TImageFormat::Gif:
    bytes = EncodeGif(drawing);
    break;
  // PDF goes through ExportPdf instead, so here it counts as unsupported like an unknown
  // extension.
  case TImageFormat::Pdf:
  case TImageFormat::Unknown:
    if (error) *error = UnsupportedFormatText;
    return false;
  }
  // Every encoder reports a null picture or an encoding failure as an empty result, and nothing is
  // written then.
  if (bytes.empty()) {
    if (error) *error = QStringLiteral("L'image est vide ou n'a pas pu être codée.");
    return false;
  }
  return writeBytes(bytes, path, error);
}

QString PdfTitle(const QString& documentPath) {
  return documentPath.isEmpty() ? QStringLiteral("Sans titre") : QFileInfo(documentPath).fileName();
}

bool ExportPdf(const QImage& drawing, const QString& path, const QString& title, bool open, QString* error) {
  if (drawing.isNull()) {
    if (error) *error = QStringLiteral("L'image est vide.");
    return false;
  }
  TDocPDF doc;
  // toStdString gives UTF-8, which is the encoding TInfosPDF expects.
  doc.Info.Title = title.toStdString();
  doc.Info.Subject = "graphe d'une fonction mathémtique";
  doc.Info.Author = "Courbalis";
  doc.Info.Keywords = "mathématique, fonction";
  // The page is one point per picture pixel, so a picture drawn at the origin fills the page
  // exactly.
  doc.PageWidth = drawing.width();
  doc.PageHeight = drawing.height();
  if (!doc.AddPicture(drawing, true)) {
    if (error) *error = QStringLiteral("L'image n'a pas pu être codée.");
    return false;
  }
  // Index 0 is the one picture just stored, placed at the page's top-left corner.
  doc.DrawPicture(0, 0, 0);
  return doc.SaveToFile(path, open, error);
}

bool CopyToClipboard(const QImage& drawing) {
  bool ok = false;
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !drawing.isNull()) {
    // setImage reports nothing, so success is checked by reading the clipboard's data back.
    clipboard->setImage(drawing);
    const QMimeData* data = clipboard->mimeData();
    ok = data && data->hasImage();
  }
  if (!ok) {
    // The hook lets tests and non-interactive runs receive the message instead of a modal box.
    if (ClipboardMessageHook)
      ClipboardMessageHook(ClipboardErrorText);
    else
      QMessageBox::critical(nullptr, QStringLiteral("Courbalis"), ClipboardErrorText);
  }
  return ok;
}
