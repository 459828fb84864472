// Shows a window made from a sound file, a window with curves, the print
// dialog and the sound dialogs, prints the curve window to a PDF file and
// writes what they look like to pictures (run under a display to look at them).
#include "GCCourbe.h"
#include "MenuConfig.h"
#include "SoundCommands.h"
#include "TForm1.h"
#include "TFormImp.h"
#include "TMainForm.h"
#include "WaveFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <cmath>

using namespace relvista;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir(out).mkpath(QStringLiteral("Menus"));
  {
    // The menu file of these menus, so that every caption is the window's own.
    TForm1 probe(1, QStringLiteral("probe"), clWhite, 400, 400);
    writeMenuConfigFile(out + QStringLiteral("/Menus/defaut.txt"),
                        menuConfigLines(probe.menuItems()));
  }
  // Two seconds of a 440 Hz tone fading out, 8000 samples a second.
  std::vector<double> ys;
  for (int i = 0; i < 16000; ++i)
    ys.push_back(std::exp(-i / 6000.0) * std::sin(2 * M_PI * 440 * i / 8000.0));
  std::string error;
  const QString wave = out + QStringLiteral("/tone.wav");
  WriteCurveWave(wave.toStdString(), ys, 0, WaveMono16, error);

  TMainForm form(out, out + QStringLiteral("/look.ini"));
  form.TempFolder = out;
  form.resize(1400, 900);
  form.show();
  auto* w = qobject_cast<TForm1*>(form.openWindows().value(0));
  auto c = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
  c->setLabels("3*SIN(X)", "");
  c->Couleur = clRed;
  c->Epaisseur = 2;
  c->Nom = "sinus";
  w->addCurve(std::move(c));
  auto d = std::make_unique<GCY>('Y', w->nextCurveNumber(), w->number());
  d->setLabels("X*X/4-2", "");
  d->Couleur = clBlue;
  d->Nom = "parabole";
  w->addCurve(std::move(d));

  SoundDialogs.askTextFiles = [](QWidget*, const QString&, const WaveHeader&, QString&, QString&,
                                 QString&) { return true; };
  TForm1* sound = ConvertWaveFile(&form, wave, [](const QString&) {});
  if (sound) qobject_cast<QMdiSubWindow*>(sound->parentWidget())->move(560, 0);

  TFormImp printDialog;
  printDialog.title()->setText(QStringLiteral("Sinus et parabole"));
  printDialog.legend()->setChecked(true);
  printDialog.show();
  printDialog.move(120, 560);
  TCrbToWav soundDialog;
  soundDialog.show();
  soundDialog.move(620, 560);
  WaveHeader h;
  ReadWaveHeader(wave.toStdString(), h, error);
  TWavToTxt textDialog(wave, h);
  textDialog.show();
  textDialog.move(900, 560);

  // The system print dialog as "&Imprimer" opens it.
  QPrinter systemPrinter(QPrinter::HighResolution);
  QPrintDialog systemDialog(&systemPrinter);
  systemDialog.setOption(QAbstractPrintDialog::PrintSelection, true);
  systemPrinter.setPrintRange(QPrinter::Selection);
  systemDialog.open();
  systemDialog.move(1000, 100);

  QTimer::singleShot(1500, [&] {
    systemDialog.grab().save(out + QStringLiteral("/system-print-dialog.png"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(600);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out + QStringLiteral("/print.pdf"));
    QString message;
    PrintWindow(w, printer, printDialog.request(), message);
    printDialog.grab().save(out + QStringLiteral("/print-dialog.png"));
    soundDialog.grab().save(out + QStringLiteral("/sound-dialog.png"));
    textDialog.grab().save(out + QStringLiteral("/text-dialog.png"));
    form.grab().save(out + QStringLiteral("/windows.png"));
    // Listening goes on without holding the program, sound device or not.
    SoundHooks().play(wave);
  });
  QTimer::singleShot(4000, [] { QCoreApplication::exit(0); });
  return app.exec();
}
