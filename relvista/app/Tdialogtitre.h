#pragma once
// The one-line dialog that replaces a title or a name ("Changement de titre").
#include <QDialog>

class QLineEdit;

class Tdialogtitre : public QDialog {
  Q_OBJECT
public:
  Tdialogtitre(const QString& title, const QString& label, const QString& text, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QString text() const;

private:
  QLineEdit* edit_;
};
