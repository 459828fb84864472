#pragma once
// User menu configuration files: one line per item of a plot window's menu bar,
// depth first, "+" (enabled and visible) or "-" (disabled and hidden), two
// blanks per nesting level below the top menus, then the caption.
#include <QList>
#include <QString>
#include <QStringList>

class QAction;

// The lines that describe the current menus.
QStringList menuConfigLines(const QList<QAction*>& topMenus);
// Applies lines to the menus in the same order; a file shorter than the menu
// leaves the remaining items as they are.
void applyMenuConfigLines(const QStringList& lines, const QList<QAction*>& topMenus);

// Reads a file (UTF-8, else Windows-1252); false when it cannot be opened.
bool readMenuConfigFile(const QString& path, QStringList& lines);
// Writes through a temporary file, so a failure keeps the old file.
bool writeMenuConfigFile(const QString& path, const QStringList& lines);
