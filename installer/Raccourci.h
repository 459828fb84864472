#pragma once
// Shortcut maker. A shortcut here is a freedesktop ".desktop" launcher; the
// quick-launch stand-in is a symbolic link in ~/.local/bin, which puts the
// program on the command line's PATH.
#include "OutsideFiles.h"

#include <QString>

class TRaccourci {
public:
  enum TDestination { Bureau, QuiqLunch, Menu_Progs, Menu_Demarrer };

  TRaccourci();

  QString SourceFile;
  QString ShortcutName;   // follows the source file while AutoName is on
  bool AutoName = true;
  QString ShortcutFolder; // the desktop folder at creation
  QString Description;
  QString GenericName;
  QString WorkingFolder;  // empty: the source file's folder
  QString IconFile;
  int IconIndex = 0;
  // Launcher extras: the menu categories and the document types it opens.
  QString Categories = QStringLiteral("Education;Math;");
  QString MimeType;

  TDestination Destination() const { return Destination_; }
  // Also moves the shortcut folder to that destination's folder.
  void SetDestination(TDestination d);

  // What Create writes: the launcher's path and text, or the link. The name
  // gets the ".desktop" extension when it has another one (a link in the
  // quick-launch folder is named after the program file instead).
  OutsidePlan Plan() const;
  // Writes the shortcut, whatever is at its path (the caller asked first),
  // and returns its path; empty on failure, with the French reason. What
  // was written, and the folders made for it, are recorded in `list`.
  QString Create(FileList* list = nullptr, QString* reason = nullptr);
  // Writes a planned launcher or link as Create does.
  static QString Write(const OutsidePlan& plan, FileList& list, QString* reason = nullptr);

  // The Exec value for `program` with the desktop-entry quoting rules; a
  // trailing " %f" when the launcher takes a document.
  static QString ExecLine(const QString& program, bool takesFile);

private:
  TDestination Destination_ = Bureau;
};
