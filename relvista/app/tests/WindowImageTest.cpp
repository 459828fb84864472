// The window's picture in every format, read back by independent tools
// (ImageMagick's identify, rsvg-convert, pdftoppm), the batch export writing
// the same formats, the menu items at the places the buttons rely on, and
// pictures that cannot be written whole: a device that fails, a file size
// limit standing for a full disk, a read-only folder.
#include "WindowImage.h"
#include "OutputFixture.h"
#include "RvcCommands.h"
#include "RvcFile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace relvista;

namespace {

class WindowImageTest : public OutputFixture {
protected:
  void TearDown() override {
    WindowImageDialogs = WindowImageHooks();
    OutputFixture::TearDown();
  }
  // The picture a file renders to, by an independent tool; null when the tool is missing.
  QImage rendered(const QString& path) {
    const QString kind = PlotFileKind(path);
    const QString png = dir.filePath("rendered.png");
    QFile::remove(png);
    if (kind == "svg") {
      if (tool("rsvg-convert").isEmpty()) return {};
      run(tool("rsvg-convert"), {"-o", png, path});
    } else if (kind == "pdf") {
      if (tool("pdftoppm").isEmpty()) return {};
      run(tool("pdftoppm"), {"-r", "96", "-png", "-singlefile", path, dir.filePath("rendered")});
    } else {
      if (tool("convert").isEmpty()) return {};
      run(tool("convert"), {path, png});
    }
    return QImage(png);
  }
  // What the window shows, as its "&Enregistrer" items write it.
  PlotPicture plotOf(TForm1* f) {
    f->surfaceImage();
    PlotPicture plot;
    plot.Frame = &f->Frame();
    plot.Curves = &f->Curves;
    plot.Texts = &f->Texts;
    return plot;
  }
  QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  static int countRed(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        n += qRed(c) > 150 && qGreen(c) < 110 && qBlue(c) < 110;
      }
    return n;
  }
};

TEST_F(WindowImageTest, EveryFormatReadsBackWithTheWindowsSizeAndCurve) {
  addFunction("2*SIN(X)", clRed, 2);
  const QSize size = w->surface()->size();
  const QImage screen = w->surfaceImage();
  const int screenRed = countRed(screen);
  ASSERT_GT(screenRed, 50);
  struct Case {
    const char* file;
    const char* identified; // identify's format name; empty for the vector formats
  } cases[] = {{"w.jpg", "JPEG"}, {"w.bmp", "BMP"}, {"w.png", "PNG"}, {"w.svg", ""}, {"w.pdf", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = dir.filePath(c.file);
    QString error;
    ASSERT_TRUE(WriteWindowImage(w, path, error)) << error.toStdString();
    if (*c.identified && !tool("identify").isEmpty()) {
      const QString info =
          QString::fromLatin1(run(tool("identify"), {"-format", "%m %w %h", path}));
      EXPECT_TRUE(info.startsWith(QString::fromLatin1(c.identified))) << info.toStdString();
      EXPECT_TRUE(info.endsWith(QStringLiteral(" %1 %2").arg(size.width()).arg(size.height())))
          << info.toStdString();
    }
    const QImage back = rendered(path);
    if (back.isNull()) continue; // the tool is not installed
    EXPECT_NEAR(back.width(), size.width(), 1);
    EXPECT_NEAR(back.height(), size.height(), 1);
    // The curve is there, about as much of it as on screen.
    const int n = countRed(back);
    EXPECT_GT(n, screenRed / 2);
    EXPECT_LT(n, screenRed * 3);
    if (QString::fromLatin1(c.file).endsWith("png") ||
        QString::fromLatin1(c.file).endsWith("bmp")) {
      const QImage a = back.convertToFormat(QImage::Format_RGB32),
                   b = screen.convertToFormat(QImage::Format_RGB32);
      int differ = 0;
      for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
          if (a.pixel(x, y) != b.pixel(x, y)) {
            if (differ++ < 5)
              ADD_FAILURE() << x << "," << y << " " << std::hex << a.pixel(x, y) << " "
                            << b.pixel(x, y);
          }
      EXPECT_EQ(differ, 0);
    }
  }
  QFile tex(dir.filePath("w.tex"));
  QString error;
  ASSERT_TRUE(WriteWindowImage(w, tex.fileName(), error)) << error.toStdString();
  ASSERT_TRUE(tex.open(QIODevice::ReadOnly));
  const QByteArray text = tex.readAll();
  EXPECT_TRUE(text.startsWith("\\documentclass{article}\r\n\r\n\\usepackage[dvips]{color}\r\n"));
  EXPECT_TRUE(text.endsWith("\\end{pspicture}\r\n\r\n\\end{document}\r\n"));
  EXPECT_TRUE(text.contains("\\pscustom{\\moveto("));
}

TEST_F(WindowImageTest, FailuresAreToldAndKeepTheOlderFile) {
  const QString older = dir.filePath("old.png");
  {
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("older picture");
  }
  QString error;
  EXPECT_FALSE(WriteWindowImage(w, dir.filePath("w.gif"), error));
  EXPECT_TRUE(error.startsWith("Format d'image inconnu")) << error.toStdString();
  error.clear();
  EXPECT_FALSE(WriteWindowImage(w, dir.filePath("missing/folder/w.png"), error));
  EXPECT_TRUE(error.startsWith("Impossible d'écrire")) << error.toStdString();
  QFile f(older);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "older picture");
}

// Every picture kind the window writes.
const char* const AllKinds[] = {"png", "jpg", "bmp", "svg", "pdf", "tex"};

// A device that takes `room` bytes, then fails as a full disk would, with an
// English error text of its own that no message may repeat.
class FillingDevice : public QIODevice {
public:
  explicit FillingDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
  QByteArray taken;

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    const qint64 n = std::min(size, room_ - taken.size());
    if (n <= 0) {
      setErrorString(QStringLiteral("No space left on device"));
      return -1;
    }
    taken.append(data, n);
    return n;
  }

private:
  qint64 room_;
};

TEST_F(WindowImageTest, AFailingDeviceGivesFalseWithAFrenchReason) {
  addFunction("2*SIN(X)", clRed, 2);
  const PlotPicture plot = plotOf(w);
  for (const char* kind : AllKinds) {
    SCOPED_TRACE(kind);
    QByteArray bytes;
    QString reason;
    ASSERT_TRUE(EncodePlot(kind, plot, bytes, reason)) << reason.toStdString();
    ASSERT_GT(bytes.size(), 200);
    // The whole picture on a device that has room for it.
    QBuffer roomy;
    ASSERT_TRUE(roomy.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WritePlotTo(roomy, kind, plot, reason)) << reason.toStdString();
    // A PDF carries the second it was made in: only its length is the same.
    const bool dated = QString::fromLatin1(kind) == "pdf";
    EXPECT_EQ(roomy.data().size(), bytes.size());
    if (!dated) {
      EXPECT_EQ(roomy.data(), bytes);
    }
    // /dev/full answers every write with ENOSPC.
    QFile full(QStringLiteral("/dev/full"));
    if (full.open(QIODevice::WriteOnly)) {
      reason.clear();
      EXPECT_FALSE(WritePlotTo(full, kind, plot, reason));
      EXPECT_EQ(reason, QStringLiteral("disque plein"));
    }
    // A device that fills up half way through the picture.
    for (const qint64 room : {qint64(0), qint64(100), bytes.size() / 2, bytes.size() - 1}) {
      SCOPED_TRACE(room);
      FillingDevice filling(room);
      reason.clear();
      EXPECT_FALSE(WritePlotTo(filling, kind, plot, reason));
      EXPECT_EQ(reason, QStringLiteral("erreur d'écriture"));
      EXPECT_EQ(filling.taken.size(), room);
      if (!dated) {
        EXPECT_EQ(filling.taken, bytes.left(room));
      }
    }
  }
}

// A file size limit makes writes past it fail (EFBIG) as a full disk fails
// (ENOSPC), for any user: the picture is then absent, never cut.
TEST_F(WindowImageTest, APictureTheDiskCannotHoldLeavesNoCutFile) {
  addFunction("2*SIN(X)", clRed, 2);
  const PlotPicture plot = plotOf(w);
  const QString folder = dir.filePath("out");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* kind : AllKinds) {
    SCOPED_TRACE(kind);
    QByteArray bytes;
    QString reason;
    ASSERT_TRUE(EncodePlot(kind, plot, bytes, reason)) << reason.toStdString();
    const QString older = folder + "/older." + kind, fresh = folder + "/fresh." + kind;
    {
      QFile f(older);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("older picture");
    }
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit small = unlimited;
    small.rlim_cur = static_cast<rlim_t>(bytes.size() / 2);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString errorOlder, errorFresh;
    const bool wroteOlder = WritePlotFile(older, plot, errorOlder);
    const bool wroteFresh = WritePlotFile(fresh, plot, errorFresh);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(wroteOlder);
    EXPECT_FALSE(wroteFresh);
    EXPECT_EQ(errorFresh.toStdString(),
              ("Impossible d'écrire " + fresh + " : fichier trop volumineux").toStdString());
    EXPECT_EQ(errorOlder.toStdString(),
              ("Impossible d'écrire " + older + " : fichier trop volumineux").toStdString());
    // Neither a cut picture nor a temporary file is left; the older file is whole.
    EXPECT_EQ(filesIn(folder), QStringList{QFileInfo(older).fileName()});
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "older picture");
    f.close();
    f.remove();
    // Fichier › Enregistrer writes through the same function and tells why.
    WindowImageDialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
      return folder + "/menu." + kind;
    };
    messages.clear();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::signal(SIGXFSZ, SIG_IGN);
    const bool saved = SaveWindowImage(w, kind);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(),
              ("Impossible d'écrire " + folder + "/menu." + kind + " : fichier trop volumineux")
                  .toStdString());
    EXPECT_TRUE(filesIn(folder).isEmpty()) << filesIn(folder).join(' ').toStdString();
    // Within the limit the same call writes the whole picture.
    QString error;
    ASSERT_TRUE(WritePlotFile(fresh, plot, error)) << error.toStdString();
    QFile back(fresh);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll().size(), bytes.size());
    back.remove();
  }
}

// The temporary file is made beside the target and renamed over it: a folder
// that may not be written refuses it, and says so in French.
TEST_F(WindowImageTest, AReadOnlyFolderIsToldAsPermissionRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  addFunction("2*SIN(X)", clRed, 2);
  const PlotPicture plot = plotOf(w);
  const QString folder = dir.filePath("lecture");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString older = folder + "/older.png";
  {
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("older picture");
  }
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  for (const char* kind : AllKinds) {
    SCOPED_TRACE(kind);
    for (const QString& path : {folder + "/new." + kind, older}) {
      if (path == older && QString::fromLatin1(kind) != "png") continue;
      QString error;
      EXPECT_FALSE(WritePlotFile(path, plot, error));
      EXPECT_EQ(error, "Impossible d'écrire " + path + " : permission refusée");
    }
  }
  // Fichier › Enregistrer tells the same reason through the window.
  WindowImageDialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
    return folder + "/menu.png";
  };
  messages.clear();
  EXPECT_FALSE(SaveWindowImage(w, "png"));
  EXPECT_EQ(messages,
            QStringList{"Impossible d'écrire " + folder + "/menu.png : permission refusée"});
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(filesIn(folder), QStringList{"older.png"});
  QFile f(older);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "older picture");
}

TEST_F(WindowImageTest, MenuItemsAskForTheFileOfTheirKind) {
  QMenu* file = w->windowMenuBar()->actions().value(0)->menu();
  ASSERT_NE(file, nullptr);
  const QList<QAction*> items = file->actions();
  // The main window's buttons designate "&Fenêtres" as item 3, sub-item 0, and
  // "&Nouvelle fenêtre" as item 11.
  ASSERT_GT(items.size(), 11);
  EXPECT_EQ(items[3]->text(), "&Enregistrer");
  EXPECT_EQ(items[4]->text(), "&Imprimer");
  EXPECT_EQ(items[11]->text(), "&Nouvelle fenêtre");
  QMenu* save = items[3]->menu();
  QStringList captions;
  for (QAction* a : save->actions())
    captions << a->text();
  EXPECT_EQ(captions, QStringList({"&Fenêtres", "&Configuration", "&JPEG", "&Bitmap", "&Metafile",
                                   "Tex (&PSTricks)", "&PNG", "P&DF", "&Transfo. perso"}));
  struct Case {
    const char* caption;
    const char* suffix;
    const char* answer; // what the save dialog gives back
    const char* written;
  } cases[] = {
      {"&JPEG", "jpg", "a.jpg", "a.jpg"},     {"&Bitmap", "bmp", "b", "b.bmp"},
      {"&Metafile", "svg", "c.svg", "c.svg"}, {"Tex (&PSTricks)", "tex", "d.tex", "d.tex"},
      {"&PNG", "png", "e.png", "e.png"},      {"P&DF", "pdf", "f.pdf", "f.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QString suffix;
    WindowImageDialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString& s) {
      suffix = s;
      return dir.filePath(QString::fromLatin1(c.answer));
    };
    save->actions()[static_cast<int>(captions.indexOf(QString::fromUtf8(c.caption)))]->trigger();
    EXPECT_EQ(suffix, c.suffix);
    EXPECT_TRUE(QFile::exists(dir.filePath(c.written)));
  }
  // Cancelled: nothing written, nothing told.
  WindowImageDialogs.saveFile = [](QWidget*, const QString&, const QString&, const QString&) {
    return QString();
  };
  EXPECT_FALSE(SaveWindowImage(w, "png"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(WindowImageTest, BatchExportWritesEveryFormat) {
  addFunction("X*X/5", clRed, 1);
  const QString rvc = dir.filePath("batch.rvc");
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, rvc));
  struct Case {
    const char* file;
    const char* magic;
  } cases[] = {
      {"o.png", "\x89PNG"}, {"o.jpg", "\xFF\xD8\xFF"}, {"o.jpeg", "\xFF\xD8\xFF"},  {"o.bmp", "BM"},
      {"o.svg", "<?xml"},   {"o.pdf", "%PDF"},         {"o.tex", "\\documentclass"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QString out, in, error;
    QSize size;
    ASSERT_TRUE(ParseExportArguments({"--export", dir.filePath(c.file), rvc, "--size", "320x240"},
                                     out, in, size, error));
    ASSERT_EQ(ExportWindowFile(out, in, size, error), 0) << error.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_TRUE(written.startsWith(c.magic));
    if (QString::fromLatin1(c.file).endsWith("tex")) {
      // The curve's points are there, computed by the export as by the window's screen.
      EXPECT_TRUE(written.contains("\\pscustom{\\moveto(")) << written.toStdString();
      continue;
    }
    const QImage back = rendered(out);
    if (!back.isNull()) {
      EXPECT_NEAR(back.width(), 320, 1);
      EXPECT_NEAR(back.height(), 240, 1);
      EXPECT_GT(countRed(back), 20);
    }
  }
  QString out, in, error;
  QSize size;
  ASSERT_TRUE(ParseExportArguments({"--export", dir.filePath("o.gif"), rvc}, out, in, size, error));
  EXPECT_EQ(ExportWindowFile(out, in, size, error), 2);
  EXPECT_TRUE(error.startsWith("Format d'image inconnu")) << error.toStdString();
}

// A polar area and its half turn, saved by the program: the export draws both
// areas as the window does, where the mother was once "introuvable".
TEST_F(WindowImageTest, BatchExportDrawsATransformedAreaAsTheWindowDoes) {
  const QString handmade = dir.filePath("rotation.rvc");
  {
    const char* const lines[] = {
        "Relvista 4.29", "\\Menus\\defaut.txt", "[10;5;1.E-11;1;1;",
        "#Rotation;0;0;520;560;f;clWhite;", "$8;8;472;532;0;0;0;0;0;0;0;0;0;0;0;0;",
        "arith;-2;8;-2.5;1;0;v;clGray;1;0;v;clAqua;1;0;f;v;Arial;clBlack;8;0;0;0;0;;",
        "Times New Roman;clBlack;10;0;1;0;0;x;0;3;0;0;",
        "arith;-4;4;-1.5;1;0;v;clGray;1;0;v;clAqua;1;0;f;v;Arial;clBlack;8;0;0;0;0;;",
        "Times New Roman;clBlack;10;0;1;0;0;y;0;3;0;0;", "f;f;v;v;v;", "", " ", " ", " ",
        // The disc R < 1 in polar coordinates, red.
        "@A1/01/2024 10:00:00.000;disque;clRed;0;8;1;1;", "R<1", "0;0;0;0;0;0;0;0;0;0;v;f;",
        // Its rotation (code 26) by 180 degrees about (3, 0), blue: the disc about (6, 0).
        "@T2/01/2024 10:00:00.000;26;tourne;clBlue;0;8;0;0;", "0;0;0;0;0;0;0;0;0;0;v;f;",
        "3;0;180;0;0;0;", "1/01/2024 10:00:00.000;", ""};
    QFile f(handmade);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const char* l : lines)
      f.write(QByteArray(l) + "\r\n");
  }
  ASSERT_EQ(OpenWindowFiles(main.get(), {handmade}), 1);
  auto* opened = qobject_cast<TForm1*>(main->openWindows().last());
  ASSERT_NE(opened, nullptr);
  hook(opened);
  ASSERT_EQ(opened->Areas.size(), 2u);
  opened->surfaceImage();
  QElapsedTimer clock;
  clock.start();
  while (opened->AreaLayer.isNull() && clock.elapsed() < 10000)
    QTest::qWait(20);
  const QImage screen = opened->surfaceImage().convertToFormat(QImage::Format_RGB32);
  auto count = [](const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
  };
  const int red = count(screen, qRgb(255, 0, 0)), blue = count(screen, qRgb(0, 0, 255));
  ASSERT_GT(red, 500);
  ASSERT_GT(blue, 500);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  // Saved by the program, exported at the window's size.
  const QString saved = dir.filePath("saved.rvc");
  ASSERT_TRUE(SaveWindowsTo(main.get(), {opened}, saved));
  // As in a program of its own: no window holds the areas any more.
  opened->confirmClose = nullptr;
  qobject_cast<QMdiSubWindow*>(opened->parentWidget())->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  ASSERT_EQ(main->openWindows().size(), 1);
  const QString png = dir.filePath("rotation.png");
  QString error;
  QStringList warnings;
  ASSERT_EQ(ExportWindowFile(png, saved, screen.size(), error, &warnings), 0)
      << error.toStdString();
  EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
  const QImage picture = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), screen.size());
  // Each area where the window paints it.
  int differ = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      for (const QRgb c : {qRgb(255, 0, 0), qRgb(0, 0, 255)})
        differ += ((screen.pixel(x, y) == c) != (picture.pixel(x, y) == c));
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(count(picture, qRgb(255, 0, 0)), red);
  EXPECT_EQ(count(picture, qRgb(0, 0, 255)), blue);
}

} // namespace
