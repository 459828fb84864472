/*
 * Every installer message goes through a replaceable hook whose default is a modal, always-on-top
 * QMessageBox; an emptied hook falls back to the same box.
 */
#include "InstallerMessages.h"

namespace {
QMessageBox::StandardButton modalBox(QWidget* parent, const InstallerMessage& m) {
  QMessageBox box(m.Icon, m.Caption, m.Text, m.Buttons, parent);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (m.DefaultButton != QMessageBox::NoButton) box.setDefaultButton(m.DefaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

InstallerMessageHook& installerMessageHook() {
  // Initialised once; tests replace it through the returned reference.
  static InstallerMessageHook hook = modalBox;
  return hook;
}

QMessageBox::StandardButton showInstallerMessage(QWidget* parent, const InstallerMessage& m) {
  InstallerMessageHook& hook = installerMessageHook();
  return hook ? hook(parent, m) : modalBox(parent, m);
}

QString pathsForMessage(const QStringList& paths) {
  constexpr qsizetype shown = 10;
  QString text = paths.mid(0, shown).join(QStringLiteral("\r\n"));
  // For 25 paths this shows ten lines and then "... (25 en tout)".
  if (paths.size() > shown) text += QStringLiteral("\r\n... (%1 en tout)").arg(paths.size());
  return text;
}
