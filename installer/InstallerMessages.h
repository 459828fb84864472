#pragma once
// Every question and message of the installer and the uninstaller goes
// through one replaceable function, so that headless tests answer instead of
// a user and never block on a modal box.
#include <QMessageBox>
#include <QString>
#include <QStringList>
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

// Paths for a message, one a line, the first ten only and then how many in
// all: a long list would make the box taller than the screen.
QString pathsForMessage(const QStringList& paths);
