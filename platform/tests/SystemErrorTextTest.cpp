// Reasons shown to users are French and name the real cause, whatever
// English text the system or Qt produced.
#include "SystemErrorText.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

// ENOENT depends on the direction. When writing, the missing part is taken to be the folder; when
// reading, the file itself. A zero errno gives no reason at all.
TEST(SystemErrorText, ErrnoNamesTheCauseInFrench) {
  struct Case {
    int err;
    bool writing;
    const char* reason;
  };
  const Case cases[] = {
      {ENOENT, true, "dossier introuvable"},
      {ENOENT, false, "fichier introuvable"},
      {ENOTDIR, true, "dossier introuvable"},
      {EACCES, true, "permission refusée"},
      {EPERM, false, "permission refusée"},
      {ENOSPC, true, "disque plein"},
      {EROFS, true, "support en lecture seule"},
      {0, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frenchReasonForErrno(c.err, c.writing), QString::fromUtf8(c.reason)) << c.err;
  // No number, known or not, falls back to the system's English wording.
  for (int err = 1; err < 140; ++err) {
    const QString reason = frenchReasonForErrno(err, true);
    EXPECT_FALSE(reason.isEmpty()) << err;
    EXPECT_NE(reason, qt_error_string(err)) << err;
  }
}

TEST(SystemErrorText, FileDeviceFailuresGetTheirRealReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  QFile missingFolder(dir.filePath(QStringLiteral("absent/x.png")));
  EXPECT_FALSE(missingFolder.open(QIODevice::WriteOnly));
  // Opening a file in a folder that does not exist fails, and writing is asked for, so the reason
  // names the folder.
  EXPECT_EQ(frenchReasonForFileError(missingFolder, true), QStringLiteral("dossier introuvable"));

  QFile missingFile(dir.filePath(QStringLiteral("absent.cbl")));
  EXPECT_FALSE(missingFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(frenchReasonForFileError(missingFile), QStringLiteral("fichier introuvable"));

  // QSaveFile writes through a temporary file, yet it still reports the missing folder.
  QSaveFile inMissingFolder(dir.filePath(QStringLiteral("absent/y.png")));
  EXPECT_FALSE(inMissingFolder.open(QIODevice::WriteOnly));
  EXPECT_EQ(frenchReasonForFileError(inMissingFolder, true), QStringLiteral("dossier introuvable"));

  // /dev/full opens, but every write fails with a full disk. Unbuffered makes write() fail at once
  // instead of at a later flush. Where the device cannot be opened, the check is skipped.
  QFile full(QStringLiteral("/dev/full"));
  if (full.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    EXPECT_EQ(full.write("abc", 3), -1);
    EXPECT_EQ(frenchReasonForFileError(full, true), QStringLiteral("disque plein"));
  }

  QFile fine(dir.filePath(QStringLiteral("ok.txt")));
  ASSERT_TRUE(fine.open(QIODevice::WriteOnly));
  // A device that has no error gives an empty reason.
  EXPECT_EQ(frenchReasonForFileError(fine, true), QString());
}

// Here the reason comes from examining the path itself. A missing parent and a parent that is a
// regular file both give "dossier introuvable". An existing folder at the target gives "un dossier
// porte ce nom". A new name in an existing folder gives nothing.
TEST(SystemErrorText, PathExaminedWhenTheSystemSaidNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile blocker(dir.filePath(QStringLiteral("fichier")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(frenchReasonForPath(dir.filePath(QStringLiteral("absent/sous/x.png")), true),
            QStringLiteral("dossier introuvable"));
  EXPECT_EQ(frenchReasonForPath(dir.filePath(QStringLiteral("fichier/x.png")), true),
            QStringLiteral("dossier introuvable"));
  EXPECT_EQ(frenchReasonForPath(dir.path(), true), QStringLiteral("un dossier porte ce nom"));
  EXPECT_EQ(frenchReasonForPath(dir.filePath(QStringLiteral("nouveau.png")), true), QString());
  EXPECT_EQ(frenchReasonForPath(dir.filePath(QStringLiteral("absent.cbl")), false),
            QStringLiteral("fichier introuvable"));
}
