/*
 * A modal one-line editor whose confirmation depends on the optional check callback. accept runs
 * the check on the trimmed text and keeps the dialog open, showing the message, for as long as a
 * problem is reported.
 */
#include "Tdialogtitre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdialogtitre::Tdialogtitre(const QString& title, const QString& label, const QString& text, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(label, this));
  edit_ = new QLineEdit(text, this);
  edit_->setMinimumWidth(320);
  edit_->selectAll();
  layout->addWidget(edit_);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), this);
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  ok->setDefault(true);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tdialogtitre::text() const { return edit_->text(); }

void Tdialogtitre::accept() {
  if (check) {
    // The check sees the trimmed text, but text() still gives the caller the text untrimmed.
    if (const QString problem = check(text().trimmed()); !problem.isEmpty()) {
      if (showMessage) showMessage(problem);
      // Refocusing and selecting the whole entry lets the user retype at once.
      edit_->setFocus();
      edit_->selectAll();
      return;
    }
  }
  QDialog::accept();
}
