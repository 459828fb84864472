// "courbalis --export": the arguments, and the program itself run with no
// display at all.
#include "ExportCommandLine.h"
#include "FormCourbalis.h"
#include "MessageBox.h"
#include "SaveDialog.h"
#include "Traceurfx.h"

#include <QDir>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exit stays -1 when the program timed out or did not end normally, and then Err stays empty.
struct ProgramRun {
  int Exit = -1;
  QString Err;
};

// The program as a batch script starts it: no display, no platform named.
ProgramRun runProgram(const QStringList& args) {
  // The display and platform variables are removed, so the child starts as if from a batch script
  // with no display.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
    env.remove(name);
  p.setProcessEnvironment(env);
  // The program's path comes from the COURBALIS_BINARY macro.
  p.start(QStringLiteral(COURBALIS_BINARY), args);
  ProgramRun r;
  // After 60 seconds the child is killed and reaped, so a hung export makes its case fail instead
  // of blocking the run.
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  // A crash is reported as -1, the same as a timeout, so it never looks like a real exit code.
  r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

// Before each test, SetUp writes cours.cbl to a fresh temporary folder: a 500×400 plot holding one
// red parabola, x^2-3.
class ExportCommandLineTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT in SetUp stops the test before it uses a folder that could not be made.
    ASSERT_TRUE(dir.isValid());
    document = dir.filePath("cours.cbl");
    TTraceurfx plot;
    plot.resize(500, 400);
    auto f = std::make_unique<TFonction>();
    f->SetFormula("x^2-3");
    f->Pen = {clRed, 2, PenStyle::Solid};
    plot.Graphes().AddFonction(std::move(f));
    ASSERT_TRUE(plot.SaveToFile(document));
  }
  QTemporaryDir dir;
  QString document;
};

} // namespace

// With no --size the size is 800×600. --size may come before the two paths, and "X" works as a
// separator as well as "x". The command is refused for a missing or extra path, a --size with no
// value, a zero, negative or too large side, a separator other than x, or a missing --export, and
// each refusal sets a message.
TEST(ExportCommandArguments, AreReadOrRefusedWithAMessage) {
  const struct {
    QStringList args;
    bool ok;
    int w, h;
  } cases[] = {
      {{"--export", "a.png", "b.cbl"}, true, 800, 600},
      {{"--export", "a.png", "b.cbl", "--size", "640x480"}, true, 640, 480},
      {{"--export", "--size", "32X20", "a.png", "b.cbl"}, true, 32, 20},
      {{"--export", "a.png"}, false, 0, 0},
      {{"--export", "a.png", "b.cbl", "c"}, false, 0, 0},
      {{"--export", "a.png", "b.cbl", "--size"}, false, 0, 0},
      {{"--export", "a.png", "b.cbl", "--size", "0x10"}, false, 0, 0},
      {{"--export", "a.png", "b.cbl", "--size", "100000x10"}, false, 0, 0},
      {{"--export", "a.png", "b.cbl", "--size", "-5x10"}, false, 0, 0},
      {{"--export", "a.png", "b.cbl", "--size", "640*480"}, false, 0, 0},
      {{"a.png", "b.cbl"}, false, 0, 0},
  };
  for (const auto& c : cases) {
    ExportCommand command;
    QString error;
    // parseExportCommand returns whether the arguments were read, and it fills error when they
    // were not.
    EXPECT_EQ(parseExportCommand(c.args, command, error), c.ok) << c.args.join(' ').toStdString();
    if (c.ok) {
      EXPECT_EQ(command.Output, "a.png");
      EXPECT_EQ(command.Document, "b.cbl");
      EXPECT_EQ(QSize(command.Width, command.Height), QSize(c.w, c.h));
    } else {
      EXPECT_FALSE(error.isEmpty());
    }
  }
}

TEST_F(ExportCommandLineTest, EveryFormatIsWrittenWithoutADisplay) {
  // Each raster format is written at 320×200 and read back with QImage to check the size.
  for (const char* name : {"out.png", "out.jpg", "out.jpeg", "out.bmp", "out.gif"}) {
    const QString out = dir.filePath(name);
    const ProgramRun r = runProgram({"--export", out, document, "--size", "320x200"});
    EXPECT_EQ(r.Exit, 0) << name << " " << r.Err.toStdString();
    const QImage back(out);
    EXPECT_EQ(back.size(), QSize(320, 200)) << name;
  }
  // The plot is drawn: the red parabola crosses the picture.
  const QImage png(dir.filePath("out.png"));
  // Strongly red pixels (red above 200, green below 80) are counted. More than 100 shows the red
  // curve was drawn, not only the background and the axes.
  int red = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x)
      red += qRed(png.pixel(x, y)) > 200 && qGreen(png.pixel(x, y)) < 80;
  EXPECT_GT(red, 100);

  const ProgramRun psd = runProgram({"--export", dir.filePath("out.psd"), document});
  EXPECT_EQ(psd.Exit, 0) << psd.Err.toStdString();
  QFile f(dir.filePath("out.psd"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // With no --size the picture is 800×600. The expected file size is a fixed 40 bytes plus three
  // bytes for each pixel: 40 + 3·480000 = 1440040 bytes.
  EXPECT_EQ(f.size(), 26 + 12 + 2 + 3 * 800 * 600); // the default size

  // An odd size shows the PDF page takes the --size pixels as points with two decimals. The title
  // is the document's file name.
  const ProgramRun pdf = runProgram({"--export", dir.filePath("out.pdf"), document, "--size", "631x371"});
  EXPECT_EQ(pdf.Exit, 0) << pdf.Err.toStdString();
  QFile p(dir.filePath("out.pdf"));
  ASSERT_TRUE(p.open(QIODevice::ReadOnly));
  const QByteArray bytes = p.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-1.3\n"));
  EXPECT_TRUE(bytes.contains("/MediaBox [0 0 631.00 371.00 ]"));
  EXPECT_TRUE(bytes.contains("/Title (cours.cbl)\n"));
}

TEST_F(ExportCommandLineTest, FailuresExitWithAClearMessage) {
  // These are inputs that must fail: a file that is not a plot, and a folder whose name ends in
  // .cbl.
  QFile notADocument(dir.filePath("notes.cbl"));
  ASSERT_TRUE(notADocument.open(QIODevice::WriteOnly));
  notADocument.write("just some notes, not a plot");
  notADocument.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir("dossier.cbl"));
  // A function the editor would refuse: exported without it, and said.
  const QString refused = dir.filePath("refuse.cbl");
  {
    TTraceurfx plot;
    auto f = std::make_unique<TFonction>();
    f->Name = "g";
    f->SetFormula("sqrt(x)");
    plot.Graphes().AddFonction(std::move(f));
    ASSERT_TRUE(plot.SaveToFile(refused));
  }
  // Unreadable input, a refused format or a missing output folder exits with 1. Bad arguments exit
  // with 2. A refused function only gives a message and exit 0. An upper-case extension counts as
  // an unknown format, and the missing-folder check covers PDF as well as raster output.
  const struct {
    QStringList args;
    int exit;
    const char* message;
  } cases[] = {
      {{"--export", dir.filePath("a.png"), dir.filePath("missing.cbl")}, 1, "Fichier introuvable"},
      {{"--export", dir.filePath("a.png"), dir.filePath("notes.cbl")}, 1, "pas un document Courbalis"},
      {{"--export", dir.filePath("a.png"), dir.filePath("dossier.cbl")}, 1, "mais un dossier"},
      {{"--export", dir.filePath("r.png"), refused}, 0, "g(x) = sqrt(x) : Fonction inconnue : « sqrt »"},
      {{"--export", dir.filePath("a.tiff"), document}, 1, "Format insupportable"},
      {{"--export", dir.filePath("a.PNG"), document}, 1, "Format insupportable"},
      {{"--export", dir.filePath("no/such/folder/a.png"), document}, 1, "dossier introuvable"},
      {{"--export", dir.filePath("no/such/folder/a.pdf"), document}, 1, "dossier introuvable"},
      {{"--export", dir.filePath("a.png")}, 2, "usage"},
      {{"--export", dir.filePath("a.png"), document, "--size", "9x99999"}, 2, "Taille invalide"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = runProgram(c.args);
    EXPECT_EQ(r.Exit, c.exit) << c.args.join(' ').toStdString() << " " << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.message))) << r.Err.toStdString();
    // The messages are the program's own French text and must not pass on system error strings.
    EXPECT_FALSE(r.Err.contains("denied") || r.Err.contains("No such")) << "no English system text";
  }
  // None of the failing cases left a.png behind, while the case with the refused function did
  // write its picture.
  EXPECT_FALSE(QFile::exists(dir.filePath("a.png")));
  EXPECT_TRUE(QFile::exists(dir.filePath("r.png")));
}

// A document cut short is not exported as if it were whole: the message
// says it is damaged, the status is 1 and no picture is written.
TEST_F(ExportCommandLineTest, ADamagedDocumentIsToldAndNothingWritten) {
  TTraceurfx plot;
  plot.resize(500, 400);
  // 300 functions make a file long enough that its first half still holds many whole ones.
  for (int i = 0; i < 300; ++i) {
    auto f = std::make_unique<TFonction>();
    f->SetFormula("x^2-" + std::to_string(i));
    plot.Graphes().AddFonction(std::move(f));
  }
  const QString whole = dir.filePath("grand.cbl");
  ASSERT_TRUE(plot.SaveToFile(whole));
  QFile in(whole);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  QFile cut(dir.filePath("coupe.cbl"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // Only the first half of the bytes is kept, which cuts the document partway through.
  cut.write(bytes.left(bytes.size() / 2));
  cut.close();

  const ProgramRun r = runProgram({"--export", dir.filePath("coupe.png"), cut.fileName()});
  EXPECT_EQ(r.Exit, 1);
  EXPECT_TRUE(r.Err.contains(QString::fromUtf8("endommagé"))) << r.Err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("coupe.png")));
  // The whole file exports, so the failure above comes from the cut and not from the plot.
  const ProgramRun ok = runProgram({"--export", dir.filePath("grand.png"), whole});
  EXPECT_EQ(ok.Exit, 0) << ok.Err.toStdString();

  // The plot reads what the first half holds, and says it is partial.
  TTraceurfx back;
  // LoadFromFile returns true on the cut file but sets LoadedPartly. Between 30 and 300 functions
  // are read, each with its own formula in order, so a partial read keeps an unbroken leading run.
  ASSERT_TRUE(back.LoadFromFile(cut.fileName()));
  EXPECT_TRUE(back.LoadedPartly);
  EXPECT_GT(back.Graphes().Count(), 30);
  EXPECT_LT(back.Graphes().Count(), 300);
  for (int i = 0; i < back.Graphes().Count(); ++i)
    EXPECT_EQ(static_cast<TFonction*>(back.Graphes().Graph(i))->Formula(), "x^2-" + std::to_string(i));
  // Loading the whole file clears LoadedPartly again.
  ASSERT_TRUE(back.LoadFromFile(whole));
  EXPECT_FALSE(back.LoadedPartly);
  EXPECT_EQ(back.Graphes().Count(), 300);
}

// The command line writes the picture the window's "Exporter comme image"
// writes for the same document at the same size, pixel for pixel: labels of
// half steps up to 10, labels of small steps written upright, grid, curves.
TEST_F(ExportCommandLineTest, TheSamePicturesAsTheWindowsExport) {
  // Three views with fixed bounds and steps: half steps with no grid, small steps with a grid, and
  // wide unequal steps with a grid.
  const struct {
    const char* Name;
    double Xmin, Xmax, Ymin, Ymax, StepX, StepY;
    bool Grid;
  } cases[] = {
      {"demi", -1.3, 10.4, -1.2, 10.3, 0.5, 0.5, false},
      {"fin", -0.12, 0.43, -0.3, 0.21, 0.05, 0.05, true},
      {"large", -10, 10, -5, 12, 2.5, 0.5, true},
  };
  QString answer;
  std::vector<MessageRequest> asked;
  // Message boxes are recorded and answered with their default button. The save dialog answers
  // with whatever path is in answer.
  messageHook() = [&](QWidget*, const MessageRequest& r) {
    asked.push_back(r);
    return r.DefaultButton;
  };
  saveDialogHook() = [&](QWidget*, const SaveDialogRequest&) { return answer; };
  // The window keeps its settings in the temporary folder. It is shown and events are processed so
  // it is laid out before the first export.
  TFormCourbalis form(dir.filePath("courbalis.ini"));
  form.show();
  QCoreApplication::processEvents();
  for (const auto& c : cases) {
    const QString document = dir.filePath(QString::fromUtf8(c.Name) + ".cbl");
    {
      TTraceurfx plot;
      plot.resize(500, 400);
      // Automatic graduation is turned off so the steps set here are the ones saved.
      plot.SetAutoGrad(false);
      plot.SetXmin(c.Xmin);
      plot.SetXmax(c.Xmax);
      plot.SetYmax(c.Ymax);
      plot.SetYmin(c.Ymin);
      plot.SetPasGraduX(c.StepX);
      plot.SetPasGraduY(c.StepY);
      plot.SetShowGrille(c.Grid);
      for (const char* formula : {"x^2-3", "sin(8x)", "1/x"}) {
        auto f = std::make_unique<TFonction>();
        f->SetFormula(formula);
        f->Pen = {clRed, 2, PenStyle::Solid};
        plot.Graphes().AddFonction(std::move(f));
      }
      ASSERT_TRUE(plot.SaveToFile(document));
    }
    ASSERT_TRUE(form.Open(document)) << c.Name;
    // The document must load with the step it was saved with, or the two pictures would not be
    // comparable.
    ASSERT_EQ(form.MyTraceurfx->PasGraduY(), c.StepY);
    answer = dir.filePath(QString::fromUtf8(c.Name) + "-fenetre.png");
    // The window's image export writes to answer through the hooked save dialog.
    form.Enregistrercommeimage1->trigger();
    const QImage window(answer);
    ASSERT_FALSE(window.isNull()) << c.Name;

    const QString out = dir.filePath(QString::fromUtf8(c.Name) + "-commande.png");
    // The command is given the window picture's own size, so both pictures have the same
    // dimensions.
    const ProgramRun r = runProgram({"--export", out, document, "--size",
                                     QStringLiteral("%1x%2").arg(window.width()).arg(window.height())});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QImage command(out);
    ASSERT_EQ(command.size(), window.size()) << c.Name;
    // Every pixel is compared exactly, and a single difference fails the view.
    int differ = 0;
    for (int y = 0; y < window.height(); ++y)
      for (int x = 0; x < window.width(); ++x)
        differ += window.pixel(x, y) != command.pixel(x, y);
    EXPECT_EQ(differ, 0) << c.Name << ": pixels that differ";
  }
  // Neither the window nor the loading asked anything through a message box.
  EXPECT_TRUE(asked.empty());
  messageHook() = nullptr;
  saveDialogHook() = nullptr;
}
