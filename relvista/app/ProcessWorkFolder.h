#pragma once
// Each running curve tool keeps its working files (points, error, legend and
// data files) in a folder of its own inside the temp folder, "relvista-" +
// its process id: two instances, or two exports, never read each other's
// curves. The folder goes when the process ends; folders left by processes
// that no longer run are removed when the next one starts.
#include <QString>

// Makes the folder of this process inside `tempFolder` (created when
// missing) after removing the leftovers of dead processes; returns its path,
// or an empty text when it cannot be made. `made` tells whether it was made
// now (rather than already there for this process).
QString CreateProcessWorkFolder(const QString& tempFolder, bool* made = nullptr);
// Removes the folder and everything in it.
void RemoveProcessWorkFolder(const QString& folder);
// Removes the folders of processes that no longer run.
void RemoveStaleWorkFolders(const QString& tempFolder);
