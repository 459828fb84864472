/*
 * A dialog with one check box and an "Ok" button. The constructor sets the box from the caller's
 * flag, and Execute writes the box back to the flag only when the dialog is accepted.
 */
#include "FormOptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormOptions::TFormOptions(bool upgrade, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Options"));
  ChecUpdate = new QCheckBox(QStringLiteral("Détecter s'il y a une mise à jour au démarrage"));
  ChecUpdate->setChecked(upgrade);
  ButtonOk = new QPushButton(QStringLiteral("Ok"));
  ButtonOk->setDefault(true);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  auto* main = new QVBoxLayout(this);
  main->addWidget(ChecUpdate);
  main->addLayout(buttons);
  // The dialog keeps its layout's size hint and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormOptions::Execute(bool& upgrade) {
  // Closing the dialog other than by "Ok" leaves `upgrade` as it was.
  if (exec() == QDialog::Accepted) upgrade = ChecUpdate->isChecked();
}
