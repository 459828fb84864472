#pragma once
// The plotter's documents as a file type of the desktop: the shared-MIME-info
// package the payload carries (the one the suite's Debian package installs,
// declaring "application/x-courbalis" for "*.cbl" with its magic), and the
// programs menu launcher as its default application in mimeapps.list.
#include "OutsideFiles.h"

#include <QString>

class PayloadArchive;

inline const QString CblMimeType = QStringLiteral("application/x-courbalis");

class DocumentType {
public:
  // The package file: $XDG_DATA_HOME/mime/packages/courbalis-cbl.xml.
  static QString PackagePath();
  // The user's mimeapps.list.
  static QString MimeAppsPath();
  // The package file with the bytes of the payload's "mime/<program>.xml";
  // an empty path when the payload has none.
  static OutsidePlan PackagePlan(const PayloadArchive& archive, const QString& program);
  // The default application the user chose for the type, when it is
  // another than `desktopId` ("Dovrane-Courbalis.desktop"); else empty.
  static QString OtherDefault(const QString& desktopId);
  // Makes `desktopId` the type's default application and refreshes the
  // desktop's databases, the package file being written already.
  static bool Associate(const QString& desktopId);
  // Removes the association where it still names `desktopId`, and the
  // compiled database once no package is left beside it.
  static void Unregister(const QString& desktopId);
};
