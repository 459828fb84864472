#include "ExportCommandLine.h"

#include "PlotDocument.h"
#include "PlotExport.h"
#include "Traceurfx.h"

#include <QApplication>
#include <QImage>
#include <QResizeEvent>
#include <QLocale>
#include <QRegularExpression>

#include <clocale>
#include <cstdio>

namespace {

const QString Usage = QStringLiteral("usage : courbalis --export SORTIE FICHIER.cbl [--size LxH]");

} // namespace

bool isExportCommand(const QStringList& arguments) {
  return !arguments.isEmpty() && arguments.first() == QLatin1String("--export");
}

bool parseExportCommand(const QStringList& arguments, ExportCommand& command, QString& error) {
  ExportCommand c;
  QStringList rest = arguments;
  if (!isExportCommand(rest)) {
    error = Usage;
    return false;
  }
  rest.removeFirst();
  QStringList positional;
  for (qsizetype i = 0; i < rest.size(); ++i) {
    if (rest[i] == QLatin1String("--size")) {
      if (i + 1 >= rest.size()) {
        error = QStringLiteral("Taille manquante après --size.\n") + Usage;
        return false;
      }
      static const QRegularExpression size(QStringLiteral("^(\\d{1,6})[xX](\\d{1,6})$"));
      const QRegularExpressionMatch m = size.match(rest[++i]);
      const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
      const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
      if (w < 1 || h < 1 || w > MaxExportSide || h > MaxExportSide) {
        error = QStringLiteral("Taille invalide : \"%1\" (de 1x1 à %2x%2 pixels).").arg(rest[i]).arg(MaxExportSide);
        return false;
      }
      c.Width = w;
      c.Height = h;
    } else {
      positional << rest[i];
    }
  }
  if (positional.size() != 2) {
    error = Usage;
    return false;
  }
  c.Output = positional[0];
  c.Document = positional[1];
  command = c;
  return true;
}

int runExport(const ExportCommand& command, QString& error, QString* warning) {
  const TImageFormat format = ImageFormatFromPath(command.Output, true);
  if (format == TImageFormat::Unknown) {
    error = UnsupportedFormatText.trimmed() +
            QStringLiteral(" : \"%1\" (extensions : png, jpg, jpeg, bmp, gif, psd, pdf).").arg(command.Output);
    return 1;
  }
  // Read first, with the window's messages: a folder or a device is not
  // "introuvable", and nothing is drawn of a file that is no document.
  plotdoc::Document document;
  if (const plotdoc::LoadResult read = plotdoc::loadFile(command.Document, document); !read) {
    error = plotdoc::loadErrorText(read, command.Document);
    return 1;
  }
  // The picture is the one the window's "Exporter comme image" writes for
  // the same document at the same size: the plot view itself draws it, set
  // up as the main window sets up its plot, never shown.
  TTraceurfx plot;
  plot.SetSuspended(true);
  plot.SetCrayonAxes(::Pen{clBlack, 2, PenStyle::Solid});
  plot.SetPixelFormat(pf24bit);
  plot.SetDrawingRatio(1);
  // The size first: the automatic steps of the document follow it. A widget
  // that is never shown hears of its size only when told.
  const QSize size(command.Width, command.Height);
  const QSize before = plot.size();
  plot.resize(size);
  QResizeEvent resized(size, before);
  QCoreApplication::sendEvent(&plot, &resized);
  plot.SetSuspended(false);
  if (plot.Drawing().size() != size) {
    error = QStringLiteral("Mémoire insuffisante pour une image de %1x%2 pixels.").arg(command.Width).arg(command.Height);
    return 1;
  }
  plotdoc::applyDocument(plot, std::move(document));
  // A picture of half a document would pass for the whole one: nothing is
  // written.
  if (plot.LoadedPartly) {
    error = plotdoc::partlyReadText(command.Document);
    return 1;
  }
  // As the window says on opening: the picture lacks these functions.
  if (warning) *warning = plotdoc::refusedFunctionsText(plot.Graphes());
  plot.Redraw();
  const QImage drawing = plot.Picture();

  QString reason;
  const bool ok = format == TImageFormat::Pdf
                      ? ExportPdf(drawing, command.Output, PdfTitle(command.Document), false, &reason)
                      : SaveImage(drawing, command.Output, format, &reason);
  if (!ok) {
    error = WriteErrorText(command.Output, reason);
    return 1;
  }
  return 0;
}

int exportCommandMain(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  ExportCommand command;
  QString error;
  if (!parseExportCommand(arguments, command, error)) {
    std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
    return 2;
  }
  // No window is opened: the program needs no display, whatever the
  // environment names.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Courbalis"));
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
  QString warning;
  const int code = runExport(command, error, &warning);
  if (code != 0) std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
  if (code == 0 && !warning.isEmpty()) std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
  return code;
}
