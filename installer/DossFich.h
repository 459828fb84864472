#pragma once
// Folder utility: the special folders of the user's session. Per-user
// stand-ins for the Windows folders, all under the home folder so that an
// installation needs no administrator:
//   program files   $XDG_DATA_HOME             (~/.local/share)
//   programs menu   $XDG_DATA_HOME/applications
//   desktop         the XDG desktop folder     (~/Desktop or its translation)
//   quick launch    ~/.local/bin               (a link to the program, on the PATH)
//   application data, where the uninstall records are kept: $XDG_CONFIG_HOME
#include <QString>

class TDossFich {
public:
  static QString ProgramFiles();
  static QString Programs();
  static QString Desktop();
  static QString QuickLaunch();
  static QString AppData();
  // `folder` + "/" + `name`, without doubling a trailing separator.
  static QString Join(const QString& folder, const QString& name);
};
