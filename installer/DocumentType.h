#pragma once
// The plotter's documents as a file type of the desktop: the shared-MIME-info
// package the payload carries (the one the suite's Debian package installs,
// declaring "application/x-courbalis" for "*.cbl" with its magic), and the
// programs menu launcher as its default application in mimeapps.list.
#include <QString>

inline const QString CblMimeType = QStringLiteral("application/x-courbalis");

class DocumentType {
public:
  // The package file: $XDG_DATA_HOME/mime/packages/courbalis-cbl.xml.
  static QString PackagePath();
  // The user's mimeapps.list.
  static QString MimeAppsPath();
  // `desktopId` is the launcher's desktop-file id ("Dovrane-Courbalis.desktop");
  // `definition` the installed copy of the package file.
  static bool Register(const QString& desktopId, const QString& definition);
  // Removes the package and the association when it still names `desktopId`.
  static void Unregister(const QString& desktopId);
};
