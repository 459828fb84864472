#pragma once
// The one-line dialog that replaces a title or a name ("Changement de titre").
#include <QDialog>

#include <functional>

class QLineEdit;

class Tdialogtitre : public QDialog {
  Q_OBJECT
public:
  Tdialogtitre(const QString& title, const QString& label, const QString& text, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QString text() const;
  // Tells what is wrong with the text (empty when it is accepted); a refused
  // text keeps the dialog open on its message.
  std::function<QString(const QString&)> check;
  std::function<void(const QString&)> showMessage;

  void accept() override;

private:
  QLineEdit* edit_;
};
