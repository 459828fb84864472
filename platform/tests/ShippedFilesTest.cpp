// Shipped files are found next to the program first, then in the data folder
// of the prefix it is installed under; files the program writes never go into
// an installed program's folder.
#include "ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A prefix with bin/ and share/<program>/, the way the package lays it out.
class ShippedFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    setShippedProgramName(QStringLiteral("suite-shipped-files-test"));
    bin = root.filePath(QStringLiteral("bin"));
    share = root.filePath(QStringLiteral("share/suite-shipped-files-test"));
    QDir().mkpath(bin);
  }
  void TearDown() override {
    setShippedProgramName({});
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }
  static void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir root;
  QString bin, share;
};
} // namespace

TEST_F(ShippedFilesTest, BesideTheProgramFirstThenTheSharedDataFolder) {
  struct Case {
    const char* name;
    bool beside, shared;
    bool expectBeside; // else the shared folder
  } cases[] = {
      {"only beside (build tree, wizard)", true, false, true},
      {"only in share (package)", false, true, false},
      {"both: beside wins", true, true, true},
      {"nowhere: the path beside is named", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(bin).removeRecursively();
    QDir(share).removeRecursively();
    QDir().mkpath(bin);
    if (c.beside) touch(bin + QStringLiteral("/Palettes/GCPal0.map"));
    if (c.shared) touch(share + QStringLiteral("/Palettes/GCPal0.map"));
    const QString expected = (c.expectBeside ? bin : share) + QStringLiteral("/Palettes/GCPal0.map");
    EXPECT_EQ(QDir::cleanPath(shippedPath(QStringLiteral("Palettes/GCPal0.map"), bin)), QDir::cleanPath(expected));
    // A folder is found the same way as a file.
    if (c.beside || c.shared) {
      EXPECT_EQ(QDir::cleanPath(shippedPath(QStringLiteral("Palettes"), bin)),
                QDir::cleanPath((c.expectBeside ? bin : share) + QStringLiteral("/Palettes")));
    }
  }
}

TEST_F(ShippedFilesTest, FoldersAreListedBestFirstOnlyWhenTheyExist) {
  EXPECT_EQ(shippedFolders(bin, QStringLiteral("suite-shipped-files-test")), QStringList{QDir::cleanPath(bin)});
  QDir().mkpath(share);
  EXPECT_EQ(shippedFolders(bin, QStringLiteral("suite-shipped-files-test")),
            (QStringList{QDir::cleanPath(bin), QDir::cleanPath(share)}));
}

TEST_F(ShippedFilesTest, AnInstalledProgramWritesIntoTheUsersFolders) {
  const QString data = root.filePath(QStringLiteral("home-data"));
  const QString config = root.filePath(QStringLiteral("home-config"));
  qputenv("XDG_DATA_HOME", data.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());

  // A writable folder of its own (the build tree, a wizard install).
  EXPECT_TRUE(programFolderTakesFiles(bin));
  EXPECT_EQ(writableProgramFolder(bin), QDir::cleanPath(bin));

  // Installed under a prefix: even a user who could write there (root
  // after apt-get install) does not.
  QDir().mkpath(share);
  EXPECT_FALSE(programFolderTakesFiles(bin));
  EXPECT_EQ(writableProgramFolder(bin), data + QStringLiteral("/suite-shipped-files-test"));
  EXPECT_TRUE(QFileInfo(data + QStringLiteral("/suite-shipped-files-test")).isDir());
  EXPECT_FALSE(programFolderTakesFiles(QStringLiteral("/usr/bin")));
  EXPECT_FALSE(programFolderTakesFiles(root.filePath(QStringLiteral("missing"))));

  EXPECT_EQ(userSettingsFolder(), config + QStringLiteral("/suite-shipped-files-test"));
  EXPECT_TRUE(QFileInfo(config + QStringLiteral("/suite-shipped-files-test")).isDir());
}
