// Files that are not what their name says: a pipe, a device behind a link, a
// folder, a file past its limit, a palette of garbage, an escape-time picture
// that would never finish. Every reader of the curve tool refuses them in
// French, at once and without reading them whole.
#include "BoundedFile.h"
#include "CurveState.h"
#include "GCAire.h"
#include "PaletteFile.h"
#include "PointsFile.h"
#include "RvcFile.h"
#include "WaveFile.h"

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace relvista;

namespace {

// Every path is made inside a fresh temporary folder that QTemporaryDir deletes with the fixture.
class HostileFilesTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
  // Makes a named pipe, readable and writable only by the owner. The path is returned even if
  // mkfifo failed, and the expectation records that failure.
  std::string fifo(const std::string& name) const {
    const std::string p = path(name);
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
    return p;
  }
  // Makes a symbolic link to /dev/zero, a device that never reaches end of file, so a reader that
  // does not check the file kind first would never stop.
  std::string linkToZero(const std::string& name) const {
    const std::string p = path(name);
    EXPECT_EQ(::symlink("/dev/zero", p.c_str()), 0);
    return p;
  }
  std::string folder(const std::string& name) const {
    const std::string p = path(name);
    EXPECT_EQ(::mkdir(p.c_str(), 0700), 0);
    return p;
  }
  // The ofstream is a temporary, so it is flushed and closed at the end of the statement, before
  // any reader opens the file.
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string p = path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  QTemporaryDir dir;
};

// Each reader in turn; each returns its French refusal, or "" when it read.
using ReaderCall = std::function<std::string(const std::string& path)>;

// Each adapter turns a reader's own signature into the common form: an empty string on success,
// otherwise that reader's message.
std::string windowReader(const std::string& p) {
  RvcLines lines;
  std::string error;
  return LoadRvcLines(p, lines, error) ? std::string() : error;
}
std::string textReader(const std::string& p) {
  std::vector<std::string> lines;
  std::string why;
  return ReadTextLines(p, lines, &why) ? std::string() : why;
}
// The palette starts from the default and is compared after a refusal, so a reader that fills part
// of the table before failing is caught.
std::string paletteReader(const std::string& p) {
  Palette256 palette = DefaultPalette();
  const Palette256 before = palette;
  std::string error;
  if (ReadPaletteFile(p, palette, error)) return {};
  EXPECT_EQ(palette, before); // a refused palette changes nothing
  return error;
}
std::string soundReader(const std::string& p) {
  WaveHeader h;
  std::string error;
  return ReadWaveHeader(p, h, error) ? std::string() : error;
}
// Limit of 16 bytes. A refusal must leave bytes empty, so no partial content leaks out.
std::string smallReader(const std::string& p) {
  std::string bytes, error;
  const bool ok = ReadBoundedFile(p, 16, bytes, error);
  EXPECT_TRUE(ok || bytes.empty());
  return ok ? std::string() : error;
}

TEST_F(HostileFilesTest, EveryReaderRefusesWhatIsNoFileOrTooLarge) {
  std::string palette;
  // 256 lines of 7 bytes each; substr(7) drops exactly the first line and leaves 255.
  for (int i = 0; i < 256; ++i) palette += "0 0 0\r\n";
  struct Case {
    const char* what;
    ReaderCall read;
    std::function<std::string()> make;
    const char* said; // "" when the file is read
  };
  const std::vector<Case> cases = {
      {"fenêtre: tube", windowReader, [&] { return fifo("x.rvc"); }, "fichier ordinaire"},
      {"fenêtre: lien vers /dev/zero", windowReader, [&] { return linkToZero("z.rvc"); }, "fichier ordinaire"},
      {"fenêtre: dossier", windowReader, [&] { return folder("d.rvc"); }, "est un dossier"},
      {"fenêtre: absente", windowReader, [&] { return path("absent.rvc"); }, "introuvable"},
      {"données: lien vers /dev/zero", textReader, [&] { return linkToZero("z.txt"); }, "fichier ordinaire"},
      {"données: tube", textReader, [&] { return fifo("v.txt"); }, "fichier ordinaire"},
      {"palette: lien vers /dev/zero", paletteReader, [&] { return linkToZero("z.map"); }, "fichier ordinaire"},
      {"palette: octets quelconques", paletteReader,
       [&] {
         static const char garbage[] = "\x89PNG\r\n\x1a\n\xff\xfe garbage 12 300 7\n";
         return file("g.map", std::string(garbage, sizeof garbage - 1));
       },
       "n'est pas une palette"},
      {"palette: 255 lignes", paletteReader, [&] { return file("c.map", palette.substr(7)); }, "256 lignes"},
      {"palette: valeur 256", paletteReader, [&] { return file("v.map", "256 0 0\r\n" + palette.substr(7)); },
       "de 0 \xC3\xA0 255"},
      {"palette: quatre nombres", paletteReader, [&] { return file("q.map", "1 2 3 4\r\n" + palette.substr(7)); },
       "trois nombres"},
      {"palette: juste", paletteReader, [&] { return file("ok.map", palette + "\r\n"); }, ""},
      {"son: tube", soundReader, [&] { return fifo("s.wav"); }, "fichier ordinaire"},
      {"limite: au-delà", smallReader, [&] { return file("17", std::string(17, 'a')); }, "plus de 16 octets"},
      {"limite: juste", smallReader, [&] { return file("16", std::string(16, 'a')); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // make runs here, so each hostile file is created just before its reader runs.
    const std::string said = c.read(c.make());
    // An empty expected text means the read must succeed; otherwise the refusal only has to
    // contain the expected words.
    if (*c.said == 0) EXPECT_EQ(said, "");
    else EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// The iteration count of a Julia or Mandelbrot area: past the limit a file is
// refused, saying why, so that every file opened finishes painting.
TEST_F(HostileFilesTest, AnAreaOfTooManyIterationsIsRefused) {
  // The limit itself is accepted, one more is refused, and a very large count is refused the same
  // way.
  for (const auto& [iterations, accepted] : {std::pair{MaxAreaIterations, true}, std::pair{MaxAreaIterations + 1, false},
                                             std::pair{2000000000, false}}) {
    SCOPED_TRACE(iterations);
    // The work folder is set to the temporary folder before the area is built, so anything it
    // writes stays there.
    CurveState.WorkFolder = dir.path().toStdString();
    GCProcDyn area('M', 1, 1);
    area.NbIterations = iterations;
    RvcWindow w;
    w.HasFrame = true;
    w.AreasOut.push_back(&area);
    std::vector<std::string> told;
    RvcReadContext ctx;
    ctx.TempFolder = dir.path().toStdString();
    ctx.Message = [&told](const std::string& m) { told.push_back(m); };
    RvcWindow r;
    // The window is written with the area and read back. A refused iteration count makes the read
    // fail and leaves no area in the result.
    EXPECT_EQ(ReadRvcWindow(WriteRvcWindow(w), r, ctx), accepted);
    EXPECT_EQ(r.Areas.size(), accepted ? 1u : 0u);
    if (!accepted) {
      ASSERT_FALSE(told.empty());
      // The message is looked up within the first text reported, so extra wording around it does
      // not matter.
      EXPECT_NE(told[0].find("Trop d'it\xC3\xA9rations : 100000 au plus"), std::string::npos) << told[0];
    }
  }
}

} // namespace
