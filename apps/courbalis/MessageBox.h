#pragma once
// Every question and warning of the plotter goes through one replaceable
// function, so that headless tests can answer instead of a user and never
// block on a modal box.
#include <QMessageBox>
#include <QString>
#include <functional>

struct MessageRequest {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QString Caption;
  QString Text;
  QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
  QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

using MessageHook =
    std::function<QMessageBox::StandardButton(QWidget* parent, const MessageRequest&)>;

// The function in force; by default a modal QMessageBox.
MessageHook& messageHook();
QMessageBox::StandardButton showMessage(QWidget* parent, const MessageRequest& request);
