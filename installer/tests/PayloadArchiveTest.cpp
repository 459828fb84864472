/*
 * Tests the extraction of the installer's zip payload, the formatting of sizes and the lookup of
 * free space, and the file that records an installation, with gtest. Each PayloadArchive test
 * builds an archive in memory with makeZip, passes its bytes through bytesOf and extracts into a
 * QTemporaryDir, so filesUnder can show what was left on disk. Every failure test checks two
 * things: an InstallError of the expected kind is thrown, and the sandbox ends up empty. The
 * record test writes with WriteInstallInfo, opens the container directly with THKStreams, then
 * gives ReadInstallInfo damaged containers built by hand.
 */
#include "DiskInfo.h"
#include "HKStreamCol.h"
#include "InstallInfo.h"
#include "PayloadArchive.h"
#include "ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Lists every entry below root, hidden and system ones included, as sorted relative paths. An
// empty list therefore means nothing was left, not even an empty folder, and sorting makes the
// comparison independent of directory order.
QStringList filesUnder(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

// Returns the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(PayloadArchive, ExtractsTheTreeWithItsFoldersAndReportsProgressToTheEnd) {
  const std::string big(200000, 'x');
  const QByteArray zip = makeZip({{"courbalis", "#!/bin/sh\n", ZipItem::File, 0755},
                                  {"Exemples/", "", ZipItem::Dir, 0755},
                                  {"Exemples/sinus.cbl", big},
                                  {"Aide/index.htm", "<html></html>"},
                                  {"Aide\\images\\a.png", "png"}});
  PayloadArchive archive(bytesOf(zip));
  // Only file contents count: 10 bytes of script, 200000 of sinus.cbl, 13 of "<html></html>" and 3
  // of "png"; the folder entry adds nothing.
  EXPECT_EQ(archive.TotalSize(), 10u + big.size() + 13u + 3u);
  EXPECT_EQ(archive.FindUnsafeEntry(), "");

  QTemporaryDir sandbox;
  // Neither "new" nor "Dovrane" exists yet, so ExtractAll must create the missing parent folders
  // itself.
  const fs::path base = fs::path(sandbox.path().toStdString()) / "new" / "Dovrane";
  std::vector<int> seen;
  const auto written = archive.ExtractAll(base, [&](int p) { seen.push_back(p); });
  // Four results for five entries: the explicit "Exemples/" folder entry is not among the written
  // paths.
  EXPECT_EQ(written.size(), 4u);
  EXPECT_EQ(readFile(base / "Exemples" / "sinus.cbl"), big);
  // The backslash-separated name must become nested folders rather than one file whose name
  // contains backslashes.
  EXPECT_EQ(readFile(base / "Aide" / "images" / "a.png"), "png");
  // The 0755 mode that makeZip stores in the external attributes must come back on disk as
  // rwxr-xr-x.
  EXPECT_TRUE(fs::status(base / "courbalis").permissions() == (fs::perms::owner_all | fs::perms::group_read |
                                                               fs::perms::group_exec | fs::perms::others_read |
                                                               fs::perms::others_exec));
  // Progress must be reported from 0 through 100 and must never go backwards.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// Every one of these would write outside the installation folder: the whole
// archive is refused before a single byte is written, the good entry
// included.
TEST(PayloadArchive, RefusesEveryEntryThatLeavesTheFolderAndWritesNothing) {
  // Each hostile entry follows a harmless "ok.txt", so the test also shows that the whole archive
  // is checked before anything is written. The entries are a parent step, a parent step after a
  // folder, an absolute path, a parent step with a backslash, a drive letter, and a symlink entry
  // whose target is "/etc".
  const std::vector<ZipItem> hostile = {
      {"../evil.txt", "x"},
      {"Aide/../../evil.txt", "x"},
      {"/tmp/courbalis-evil.txt", "x"},
      {"..\\evil.txt", "x"},
      {"C:/evil.txt", "x"},
      {"lien", "/etc", ZipItem::Symlink, 0777},
  };
  for (const ZipItem& bad : hostile) {
    // Adds the hostile name to any failure reported in this iteration.
    SCOPED_TRACE(bad.Name);
    QTemporaryDir sandbox;
    const QByteArray zip = makeZip({{"ok.txt", "fine"}, bad});
    PayloadArchive archive(bytesOf(zip));
    // The test checks only that a rejected archive gives a non-empty result, not what the text
    // says.
    EXPECT_NE(archive.FindUnsafeEntry(), "");
    const fs::path base = fs::path(sandbox.path().toStdString()) / "inst";
    try {
      archive.ExtractAll(base);
      ADD_FAILURE() << "extracted";
    } catch (const InstallError& e) {
      EXPECT_EQ(e.kind(), InstallError::UnsafeEntry);
    }
    // The whole sandbox is checked, not only base, so even an empty "inst" folder left behind
    // would fail.
    EXPECT_EQ(filesUnder(sandbox.path()), QStringList());
    // This is where the absolute entry would have landed if its path had been followed.
    EXPECT_FALSE(fs::exists("/tmp/courbalis-evil.txt"));
  }
}

TEST(PayloadArchive, AFolderThatBecameALinkIsNotFollowed) {
  QTemporaryDir sandbox, outside;
  const fs::path base = fs::path(sandbox.path().toStdString()) / "inst";
  fs::create_directories(base);
  // The installation's "Aide" folder is made in advance as a link to a second temporary folder.
  // Extraction must throw rather than write index.htm through the link, and that folder must stay
  // empty.
  fs::create_directory_symlink(outside.path().toStdString(), base / "Aide");
  const QByteArray zip = makeZip({{"Aide/index.htm", "x"}});
  PayloadArchive archive(bytesOf(zip));
  EXPECT_THROW(archive.ExtractAll(base), InstallError);
  EXPECT_EQ(filesUnder(outside.path()), QStringList());
}

TEST(PayloadArchive, CorruptOrUnwritableExtractionsLeaveNothingBehind) {
  // The bytes begin with the local header signature but have no valid structure, so constructing
  // the archive already throws.
  EXPECT_THROW(PayloadArchive(bytesOf(QByteArray("PK\x03\x04 not really a zip"))), InstallError);

  // A damaged entry (its checksum no longer matches) stops the extraction
  // and removes what was written before it, folders included.
  QByteArray zip = makeZip({{"a.txt", std::string(5000, 'a')}, {"b/c.txt", std::string(5000, 'c')}});
  QTemporaryDir sandbox;
  // Two levels are missing, so the cleanup must also remove the folders it created, up to "x".
  const fs::path base = fs::path(sandbox.path().toStdString()) / "x" / "inst";
  {
    // Flip a byte of the last entry's compressed data.
    const int local = zip.lastIndexOf(QByteArray("PK\x03\x04", 4));
    // In a local file header the name length is at offset 26 and the extra-field length at 28,
    // both little-endian 16-bit values, after a fixed 30-byte part. The entry data therefore
    // starts at local + 30 + nameLen + extraLen.
    const int nameLen = uchar(zip[local + 26]) | (uchar(zip[local + 27]) << 8);
    const int extraLen = uchar(zip[local + 28]) | (uchar(zip[local + 29]) << 8);
    const int data = local + 30 + nameLen + extraLen;
    // XOR with the non-zero 0x55 always changes the byte, so the entry's data can no longer decode
    // to its original content.
    zip[data + 2] = char(zip[data + 2] ^ 0x55);
  }
  PayloadArchive archive(bytesOf(zip));
  try {
    archive.ExtractAll(base);
    ADD_FAILURE() << "extracted";
  } catch (const InstallError& e) {
    // a.txt was written before the failure, so passing here also requires it to have been removed.
    EXPECT_EQ(e.kind(), InstallError::CorruptArchive);
  }
  EXPECT_EQ(filesUnder(sandbox.path()), QStringList());

  // A folder that cannot be made (a file stands in its way).
  QTemporaryDir other;
  const fs::path file = fs::path(other.path().toStdString()) / "file";
  // A regular file stands where a folder is expected, so creating file/inst must fail.
  std::ofstream(file) << "user";
  PayloadArchive ok(bytesOf(makeZip({{"a.txt", "a"}})));
  try {
    ok.ExtractAll(file / "inst");
    ADD_FAILURE() << "extracted";
  } catch (const InstallError& e) {
    EXPECT_EQ(e.kind(), InstallError::CannotWrite);
  }
  // The user's own file must survive the cleanup, and nothing else may appear beside it.
  EXPECT_EQ(filesUnder(other.path()), QStringList{"file"});
}

// A file-size limit stands in for a full disk: writes beyond it fail as
// they would on a full one.
TEST(PayloadArchive, ADiskThatFillsUpStopsTheExtractionAndRemovesWhatWasWritten) {
  QTemporaryDir sandbox;
  const fs::path base = fs::path(sandbox.path().toStdString()) / "inst";
  const QByteArray zip = makeZip({{"a.txt", std::string(1000, 'a')},
                                  {"Aide/gros.bin", std::string(400 * 1024, 'g')}});
  PayloadArchive archive(bytesOf(zip));
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
  // test process.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // 100 KiB lets a.txt (1000 bytes) through and stops the 400 KiB gros.bin partway through its
  // writing.
  small.rlim_cur = 100 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Starts with a kind other than DiskFull, so the kind check cannot pass by accident if nothing
  // is thrown.
  InstallError::Kind kind = InstallError::CorruptArchive;
  bool thrown = false;
  try {
    archive.ExtractAll(base);
  } catch (const InstallError& e) {
    thrown = true;
    kind = e.kind();
  }
  // The old limit and signal handler are restored before the checks, so later tests can write
  // files normally.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_TRUE(thrown);
  EXPECT_EQ(kind, InstallError::DiskFull);
  EXPECT_EQ(filesUnder(sandbox.path()), QStringList());
}

TEST(DiskInfo, SizesAreShownInOctetsKoMoAndGo) {
  // Below 1024 sizes are whole octets; above that, two decimals in steps of 1024. 1048575 stays in
  // Ko as 1024.00, one short of a Mo, and Go is the largest unit, so 5 TiB reads 5120.00 Go.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0 Octet"},
      {1023, "1023 Octet"},
      {1024, "1.00 Ko"},
      {1536, "1.50 Ko"},
      {1048575, "1024.00 Ko"},
      {1048576, "1.00 Mo"},
      {1073741824, "1.00 Go"},
      {5ull << 40, "5120.00 Go"},
  };
  for (const auto& [n, text] : cases)
    EXPECT_EQ(TDiskInfo::FormatSize(n).toStdString(), text) << n;
}

TEST(DiskInfo, AMissingFolderIsMeasuredOnTheNearestParentThatExists) {
  QTemporaryDir dir;
  // a/b/c does not exist, and the answer still has a value because it comes from the nearest
  // existing parent; an empty path has none.
  EXPECT_TRUE(TDiskInfo::FreeSpace(dir.path() + QStringLiteral("/a/b/c")).has_value());
  EXPECT_FALSE(TDiskInfo::FreeSpace(QString()).has_value());
}

TEST(InstallInfoFile, SixLinesInOneCompressedStreamReadBackAndCorruptionRefused) {
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  const InstallInfo info{folder.string(), "/h/.local/share/applications/Dovrane",
                         "/h/Bureau/Courbalis.desktop", "/h/.local/bin/courbalis",
                         "Courbalis", "courbalis"};
  WriteInstallInfo(folder, info);
  // The second write must succeed although the first one left the file without owner write
  // permission.
  WriteInstallInfo(folder, info); // over the read-only copy of a first installation

  // Read through the container alone: one stream "dat" with six CR LF lines.
  THKStreams container;
  container.LoadFromFile(folder / "inf.dat");
  EXPECT_TRUE(container.Compressed);
  ASSERT_EQ(container.Streams().size(), 1u);
  std::vector<uint8_t> data;
  ASSERT_TRUE(container.GetStream("dat", data));
  EXPECT_EQ(std::string(data.begin(), data.end()),
            folder.string() + "\r\n/h/.local/share/applications/Dovrane\r\n/h/Bureau/"
                              "Courbalis.desktop\r\n/h/.local/bin/courbalis\r\nCourbalis\r\ncourbalis\r\n");
  // The saved file starts with the two bytes "& "; junk.dat below starts the same way but its body
  // is garbage.
  EXPECT_EQ(readFile(folder / "inf.dat").substr(0, 2), "& ");
  const InstallInfo back = ReadInstallInfo(folder / "inf.dat");
  EXPECT_EQ(back.Folder, info.Folder);
  EXPECT_EQ(back.Program, "courbalis");
  EXPECT_EQ(fs::status(folder / "inf.dat").permissions() & fs::perms::owner_write, fs::perms::none);

  // Damaged body, too few lines, a relative folder, a program with a path.
  auto writeDat = [&](const std::string& text) {
    THKStreams c;
    c.AddStream("dat", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    const fs::path p = folder / "bad.dat";
    fs::remove(p);
    c.SaveToFile(p);
    return p;
  };
  // Only two lines instead of six.
  EXPECT_THROW(ReadInstallInfo(writeDat("/a\r\n/b\r\n")), ECorruptFile);
  // The folder line is relative; 231 gives "/" as the folder; 232 gives a program name that
  // contains a path.
  EXPECT_THROW(ReadInstallInfo(writeDat("rel\r\n/b\r\n/c\r\n/d\r\nP\r\np\r\n")), ECorruptFile);
  EXPECT_THROW(ReadInstallInfo(writeDat("/\r\n/b\r\n/c\r\n/d\r\nP\r\np\r\n")), ECorruptFile);
  EXPECT_THROW(ReadInstallInfo(writeDat("/a\r\n/b\r\n/c\r\n/d\r\nP\r\n../p\r\n")), ECorruptFile);
  // Bare LF line ends, with no terminator after the last line, are still accepted.
  EXPECT_NO_THROW(ReadInstallInfo(writeDat("/a\n/b\n/c\n/d\nP\np")));
  std::ofstream(folder / "junk.dat") << "& garbage garbage garbage";
  EXPECT_THROW(ReadInstallInfo(folder / "junk.dat"), ECorruptFile);
}
