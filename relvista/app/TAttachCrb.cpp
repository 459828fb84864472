/*
 * Builds the modal choice of what the tangent tool draws at a point: five check boxes in a column,
 * stored in boxes_ in the order of captions, above a row with Confirm and Cancel. Point and
 * tangent start checked and the other three start clear; the caller reads the boxes through box()
 * once the dialog returns.
 */
#include "TAttachCrb.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TAttachCrb::TAttachCrb(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Courbes et points associés"));
  auto* layout = new QVBoxLayout(this);
  const QString captions[5] = {QStringLiteral("Point sur courbe"), QStringLiteral("Tangente"),
                               QStringLiteral("Normale"), QStringLiteral("Cercle de courbure"),
                               QStringLiteral("Centre de courbure")};
  for (int i = 0; i < 5; ++i) {
    boxes_[i] = new QCheckBox(captions[i], this);
    layout->addWidget(boxes_[i]);
  }
  boxes_[0]->setChecked(true);
  boxes_[1]->setChecked(true);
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
