#pragma once
// Where a program finds the files it ships (examples, gallery, help pages,
// menu files, palettes) and where it writes its own.
//
// Shipped files are looked for next to the program first, so that the build
// tree and the setup wizard's installs keep working as they are; then in the
// data folder of the prefix the program is installed under
// (<prefix>/bin/<program> → <prefix>/share/<program>/); then in
// /usr/share/<program>/, where the suite's package puts them.
//
// Files a program writes (settings, saved menus and palettes, working files)
// go next to it when that folder is writable, and into the user's data
// folder ($XDG_DATA_HOME/<program>, ~/.local/share/<program>) otherwise.
#include <QString>
#include <QStringList>

// The name of the program's folder under share/ ("courbalis", "numeralis",
// "relvista"). Each program's main sets it; by default it is the
// executable's name.
void setShippedProgramName(const QString& name);
QString shippedProgramName();

// The folders shipped files are looked for in, best first, for the program
// named `programName` whose executable lies in `programFolder`; only folders
// that exist are listed, each once.
QStringList shippedFolders(const QString& programFolder, const QString& programName);

// The first of those folders holding `relative` (a file, or a folder such as
// "Exemples"). When none holds it, the path next to the program, so that a
// message names the place a user would look first. An empty `programFolder`
// stands for the running program's folder.
QString shippedPath(const QString& relative, const QString& programFolder = {});

// Whether a program in `programFolder` (empty: the running program's) keeps
// the files it writes beside itself: the folder is writable and is not an
// installed program's (under /usr, or a prefix whose share/ holds the
// program's shipped files), so that even an administrator's run never
// writes into the system's folders.
bool programFolderTakesFiles(const QString& programFolder = {});

// The folder where a program writes its own files: its own folder when it
// takes files, else the user's data folder for the program
// ($XDG_DATA_HOME/<program>), created on demand.
QString writableProgramFolder(const QString& programFolder = {});

// The user's settings folder for the running program
// ($XDG_CONFIG_HOME/<program>), created on demand.
QString userSettingsFolder();
