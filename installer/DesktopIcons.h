#pragma once
// The program's icons, and its documents', in the user's hicolor icon theme
// ($XDG_DATA_HOME/icons/hicolor), where menus and file managers look them
// up by name. The payload carries them in the theme's layout under "icons/".
#include "OutsideFiles.h"

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

class PayloadArchive;

class DesktopIcons {
public:
  static QString ThemeFolder();
  // Where each icon of the payload goes in the theme, with its bytes.
  static std::vector<OutsidePlan> Plans(const PayloadArchive& archive);
  // For installations that recorded nothing outside their folder: removes
  // the theme's icons that `files` names and that still hold the bytes of
  // the installed copy in `folder`, and the theme folders that leaves
  // empty; returns the paths removed.
  static QStringList RemoveUnrecorded(const QString& folder, const std::vector<std::string>& files);
};
