/*
 * showMessage hands each request to the hook in force, which starts as a modal QMessageBox. An
 * empty hook also falls back to that box.
 */
#include "MessageBox.h"

namespace {
QMessageBox::StandardButton modalBox(QWidget* parent, const MessageRequest& r) {
  QMessageBox box(r.Icon, r.Caption, r.Text, r.Buttons, parent);
  if (r.DefaultButton != QMessageBox::NoButton) box.setDefaultButton(r.DefaultButton);
  // exec returns the value of the standard button that closed the box.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}
} // namespace

MessageHook& messageHook() {
  static MessageHook hook = modalBox;
  return hook;
}

QMessageBox::StandardButton showMessage(QWidget* parent, const MessageRequest& request) {
  MessageHook& hook = messageHook();
  return hook ? hook(parent, request) : modalBox(parent, request);
}
