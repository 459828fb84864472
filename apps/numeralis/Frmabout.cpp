/*
 * Builds the about box from top to bottom: the program's name, bold and 8 points larger than the
 * default font, a subtitle, the version label, and an Ok button that accepts the dialog.
 */
#include "Frmabout.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmabout::TFrmabout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmabout"));
  setWindowTitle(QStringLiteral("a propos..."));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QStringLiteral("Numeralis"));
  QFont f = name->font();
  f.setPointSize(f.pointSize() + 8);
  f.setBold(true);
  name->setFont(f);
  name->setAlignment(Qt::AlignCenter);
  layout->addWidget(name);
  auto* what = new QLabel(QStringLiteral("Calculatrice scientifique"));
  what->setAlignment(Qt::AlignCenter);
  layout->addWidget(what);
  // LabelVersion is a member, so other code can reach the version label.
  LabelVersion = new QLabel(QStringLiteral("1.1"));
  LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
  LabelVersion->setAlignment(Qt::AlignCenter);
  layout->addWidget(LabelVersion);
  auto* ok = new QPushButton(QStringLiteral("Ok"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // The dialog keeps the size of its layout and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
