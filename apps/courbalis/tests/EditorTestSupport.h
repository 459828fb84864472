#pragma once
// What the editor tests share: message boxes answered and recorded instead
// of shown, and a way to act inside a modal dialog's own event loop.
#include "MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <vector>

struct RecordedMessages {
  RecordedMessages() {
    messageHook() = [this](QWidget*, const MessageRequest& r) {
      asked.push_back(r);
      return r.DefaultButton;
    };
  }
  ~RecordedMessages() { messageHook() = nullptr; }
  std::vector<MessageRequest> asked;
};

// Runs `act` on the dialog once its modal loop runs; a dialog still open
// afterwards is cancelled, so a failing test never hangs.
inline void whileModal(QDialog& dialog, std::function<void()> act) {
  QTimer::singleShot(0, &dialog, [&dialog, act] {
    act();
    if (dialog.isVisible()) dialog.reject();
  });
}
