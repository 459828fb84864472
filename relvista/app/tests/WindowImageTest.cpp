// The window's picture in every format, read back by independent tools
// (ImageMagick's identify, rsvg-convert, pdftoppm), the batch export writing
// the same formats, and the menu items at the places the buttons rely on.
#include "WindowImage.h"
#include "OutputFixture.h"
#include "RvcCommands.h"
#include "RvcFile.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>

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
    EXPECT_TRUE(f.readAll().startsWith(c.magic));
    if (QString::fromLatin1(c.file).endsWith("tex")) continue;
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

} // namespace
