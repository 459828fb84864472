#pragma once
// The files an installation writes outside its folder (launchers, icons,
// the document type) follow the folder's own rule. One already there is
// replaced only when it holds what would be written, or what an earlier
// installation of the same product wrote and nobody changed since; anything
// else is the user's, and replacing it needs their word. What is written is
// recorded in the file list with its sum, and so are the folders made for
// it, so that the uninstaller removes exactly that and only while unchanged.
#include "InstallInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A file to write outside the folder: its content, or a link's target.
struct OutsidePlan {
  QString Path;
  QByteArray Content;
  QString LinkTarget; // when set, a symbolic link is made instead
};

// True when writing `plan` would lose something: the path holds a file or
// link that is neither what would be written nor, as recorded in
// `earlier`, what an earlier installation wrote.
bool OutsideConflict(const OutsidePlan& plan, const std::vector<OutsideFile>& earlier);

// The folders from the first missing one down to `folder`, outermost
// first; empty when `folder` exists.
QStringList MissingFolders(const QString& folder);
// Records `folders` (made by the installation) in `list`, once each.
void RecordFolders(FileList& list, const QStringList& folders);

// Writes `plan` (a file through a temporary one, so that an interrupted
// write never leaves half a launcher; a link replacing the one there) and
// records it with the folders made for it. False, with the French reason,
// on failure.
bool WriteOutside(const OutsidePlan& plan, FileList& list, QString* reason = nullptr);

// The uninstaller's side: removes the recorded files and links found as
// they were written, provided they lie under one of `roots` (a damaged list
// must not reach elsewhere). `changed` receives the files kept because they
// changed. Returns what was removed.
QStringList RemoveOutsideFiles(const FileList& list, const QStringList& roots, QStringList* changed);
// Then the recorded folders that are empty, deepest first.
QStringList RemoveOutsideFolders(const FileList& list);
