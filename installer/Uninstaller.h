#pragma once
// The uninstaller: reads "inf.dat" in the installation folder, then removes
// the installed files, the launchers, the document type and the uninstall
// record. Files the user created in the folder, and installed files the user
// changed, stay.
#include "InstallInfo.h"

#include <QString>
#include <QStringList>

class TUninstaller {
public:
  explicit TUninstaller(QString folder);

  // False (with Error set, nothing removed) when "inf.dat" is missing or
  // corrupt.
  bool ReadInfo();
  const InstallInfo& Info() const { return Info_; }
  QString Product() const { return QString::fromStdString(Info_.Product); }
  QString Error() const { return Error_; }

  // Removes everything the installation made; returns what was removed.
  QStringList Run();
  // Files left in the folder after Run (the user's): those the user created,
  // and the installed files the user changed since (also in Changed).
  QStringList Kept() const { return Kept_; }
  QStringList Changed() const { return Changed_; }

private:
  QString Folder_;
  InstallInfo Info_;
  QString Error_;
  QStringList Kept_;
  QStringList Changed_;
};
