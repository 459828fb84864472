#pragma once
// The program's icons, and its documents', in the user's hicolor icon theme
// ($XDG_DATA_HOME/icons/hicolor), where menus and file managers look them
// up by name. The payload carries them in the theme's layout under "icons/".
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class DesktopIcons {
public:
  static QString ThemeFolder();
  // Copies the installed files named "icons/..." of `files` from `folder`
  // into the theme; returns the paths written.
  static QStringList Install(const QString& folder, const std::vector<std::string>& files);
  // Removes from the theme the icons `files` names, and the theme folders
  // that leaves empty; returns the paths removed.
  static QStringList Remove(const std::vector<std::string>& files);
};
