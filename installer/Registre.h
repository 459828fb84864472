#pragma once
// The keyed store standing in for the registry's uninstall records: one
// settings file in the user's configuration folder whose sections are the
// key paths ("SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Courbalis")
// and whose keys are the value names ("DisplayName", "UninstallString",
// "InstallLocation").
#include <QString>
#include <QStringList>

inline const QString UninstallKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

class TRegistre {
public:
  // The store's file: the application-data folder + "/Dovrane/registre.ini".
  static QString StorePath();

  // Each write and deletion is saved at once; false when the store cannot be
  // written (the installation goes on, as with a registry key it cannot open).
  static bool WriteString(const QString& key, const QString& name, const QString& value);
  static QString ReadString(const QString& key, const QString& name);
  static bool KeyExists(const QString& key);
  // Every key of the store.
  static QStringList Keys();
  static bool DeleteKey(const QString& key);
};
