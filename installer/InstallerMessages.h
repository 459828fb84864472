#pragma once
// Every question and message of the installer and the uninstaller goes
// through one replaceable function, so that headless tests answer instead of
// a user and never block on a modal box.
#include <QMessageBox>
#include <QString>
#include <functional>

struct InstallerMessage {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QString Caption;
  QString Text;
  QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
  QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

using InstallerMessageHook =
    std::function<QMessageBox::StandardButton(QWidget* parent, const InstallerMessage&)>;

InstallerMessageHook& installerMessageHook();
QMessageBox::StandardButton showInstallerMessage(QWidget* parent, const InstallerMessage& m);
