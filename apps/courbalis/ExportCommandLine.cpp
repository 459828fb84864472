#include "ExportCommandLine.h"

#include "Canvas.h"
#include "PlotDocument.h"
#include "PlotExport.h"
#include "VTraceurfx.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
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

int runExport(const ExportCommand& command, QString& error) {
  const TImageFormat format = ImageFormatFromPath(command.Output, true);
  if (format == TImageFormat::Unknown) {
    error = UnsupportedFormatText.trimmed() +
            QStringLiteral(" : \"%1\" (extensions : png, jpg, jpeg, bmp, gif, psd, pdf).").arg(command.Output);
    return 1;
  }
  if (!QFileInfo(command.Document).isFile()) {
    error = QStringLiteral("Fichier introuvable : \"%1\".").arg(command.Document);
    return 1;
  }
  TVirtualTraceurfx plot;
  // The size first: the automatic steps of the document follow it.
  plot.SetWidth(command.Width);
  plot.SetHeight(command.Height);
  if (!plot.LoadFromFile(command.Document)) {
    error = QStringLiteral("Ce fichier n'est pas un document Courbalis valide : \"%1\".").arg(command.Document);
    return 1;
  }
  // A picture of half a document would pass for the whole one: nothing is
  // written.
  if (plot.LoadedPartly) {
    error = plotdoc::partlyReadText(command.Document);
    return 1;
  }
  plot.ShowNombresOX = true;
  plot.ShowNombresOY = true;

  QImage drawing(command.Width, command.Height, QImage::Format_RGB32);
  if (drawing.isNull()) {
    error = QStringLiteral("Mémoire insuffisante pour une image de %1x%2 pixels.").arg(command.Width).arg(command.Height);
    return 1;
  }
  drawing.fill(toQColor(plot.CouleurFond()));
  {
    ::Canvas canvas(&drawing);
    plot.DrawTo(canvas, QRect(0, 0, command.Width, command.Height), false);
  }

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
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Courbalis"));
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
  const int code = runExport(command, error);
  if (code != 0) std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
  return code;
}
