// The curve tool's shipped files (menus, palettes, help, examples) are found
// beside the program or, once installed, in its data folder; what it writes
// goes to the user's folders then; and the command-line export paints with
// the shipped palettes whatever the current folder.
#include "PaletteFile.h"
#include "RelvistaSettings.h"
#include "ShippedFiles.h"
#include "TMainForm.h"
#include "TPaletteGrid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QSet<QRgb> paletteColours(const relvista::Palette256& p) {
  QSet<QRgb> out;
  for (int i = 1; i < 256; ++i) out << qRgb(p[i] & 0xFF, (p[i] >> 8) & 0xFF, (p[i] >> 16) & 0xFF);
  return out;
}

// A prefix laid out as the package installs it: bin/ for the program,
// share/<program>/ for what it ships.
class InstalledLayout : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    setShippedProgramName(QStringLiteral("relvista-layout-test"));
    bin = root.filePath("bin");
    share = root.filePath("share/relvista-layout-test");
    QDir().mkpath(bin);
    qputenv("XDG_DATA_HOME", root.filePath("home/data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath("home/config").toLocal8Bit());
    savedPalettes = relvista::PalettesFolder;
    savedShipped = relvista::ShippedPalettesFolders;
  }
  void TearDown() override {
    setShippedProgramName({});
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    relvista::PalettesFolder = savedPalettes;
    relvista::ShippedPalettesFolders = savedShipped;
  }
  QTemporaryDir root;
  QString bin, share;
  std::string savedPalettes;
  std::vector<std::string> savedShipped;
};
} // namespace

TEST_F(InstalledLayout, ShippedFilesComeFromTheDataFolderAndWritesGoToTheUsers) {
  writeFile(share + "/Menus/defaut.txt", "+&Fichier\r\n");
  writeFile(share + "/Aide/index.htm", "<html></html>");
  writeFile(share + "/Exemples/a.rvc", "Relvista 4.29\r\n");
  const QString userData = root.filePath("home/data/relvista-layout-test");

  TMainForm form(bin, root.filePath("relvista.ini"));
  EXPECT_EQ(form.shippedFile("Aide/index.htm"), share + "/Aide/index.htm");
  EXPECT_EQ(form.shippedFile("Exemples"), share + "/Exemples");
  EXPECT_EQ(form.Settings.menuPath(form.ProgramFolder), share + "/Menus/defaut.txt");
  // Nothing is written beside an installed program.
  EXPECT_EQ(form.writableFolder(), userData);
  EXPECT_EQ(form.TempFolder, userData + "/temp");
  EXPECT_TRUE(QFileInfo(form.TempFolder).isDir());
  EXPECT_EQ(form.LastFolder, QDir::homePath() + "/");
  EXPECT_FALSE(QFileInfo::exists(bin + "/temp"));

  // A menu file the user saved wins over the shipped one of the same name.
  writeFile(userData + "/Menus/perso.txt", "+&Fichier\r\n");
  writeFile(share + "/Menus/perso.txt", "-&Fichier\r\n");
  EXPECT_EQ(RelvistaSettings::resolveMenuPath(bin, "Menus\\perso.txt"), userData + "/Menus/perso.txt");
  EXPECT_EQ(RelvistaSettings::resolveMenuPath(bin, "Menus\\defaut.txt"), share + "/Menus/defaut.txt");
}

TEST_F(InstalledLayout, PalettesAreTheUsersThenTheShippedOnes) {
  writeFile(share + "/Palettes/GCPal0.map", "0 0 0\n0 7 100\n");
  writeFile(share + "/Palettes/GCPal1.map", "0 0 0\n1 1 1\n");
  const QString own = root.filePath("home/data/relvista-layout-test/Palettes");
  writeFile(own + "/GCPal1.map", "0 0 0\n9 9 9\n");
  writeFile(own + "/mine.map", "0 0 0\n");

  UsePaletteFolders(bin);
  EXPECT_EQ(PaletteFolder(bin), own);
  EXPECT_EQ(relvista::PalettePath("GCPal0.map"), (share + "/Palettes/GCPal0.map").toStdString());
  EXPECT_EQ(relvista::PalettePath("GCPal1.map"), (own + "/GCPal1.map").toStdString());
  // A name found nowhere is looked for where the user's palettes are saved.
  EXPECT_EQ(relvista::PalettePath("none.map"), (own + "/none.map").toStdString());
  EXPECT_EQ(relvista::ListPaletteFiles(), (std::vector<std::string>{"GCPal0.map", "GCPal1.map", "mine.map"}));
}

#ifdef RELVISTA_BINARY
TEST(CommandLineExport, FractalsArePaintedWithTheShippedPaletteWhateverTheCurrentFolder) {
  const QString program = QStringLiteral(RELVISTA_BINARY);
  const QString programFolder = QFileInfo(program).absolutePath();
  const QString example = programFolder + "/Exemples/Ensemble de Mandelbrot.rvc";
  ASSERT_TRUE(QFileInfo::exists(example));
  relvista::Palette256 shipped{};
  std::string error;
  ASSERT_TRUE(relvista::ReadPaletteFile((programFolder + "/Palettes/GCPal0.map").toStdString(), shipped, error));
  const QSet<QRgb> own = paletteColours(shipped);
  const QSet<QRgb> fallback = paletteColours(relvista::DefaultPalette()) - own;

  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  QProcess p;
  p.setWorkingDirectory(elsewhere.path());
  p.start(program, {"--export", "m.png", example, "--size", "200x160"});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QImage picture(elsewhere.filePath("m.png"));
  ASSERT_FALSE(picture.isNull());
  int fromShipped = 0, fromFallback = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = picture.pixel(x, y) | 0xFF000000;
      fromShipped += own.contains(c);
      fromFallback += fallback.contains(c);
    }
  EXPECT_GT(fromShipped, picture.width() * picture.height() / 4);
  // The grid's cyan is also a colour of the fallback wheel; the painted set
  // is not in it.
  EXPECT_GT(fromShipped, 10 * fromFallback) << fromShipped << " " << fromFallback;
}
#endif
