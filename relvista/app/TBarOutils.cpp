/*
 * Edits a ToolBarVisibility: the constructor shows one check box per flag, seeded from the given
 * value, and result() builds a fresh value from the boxes' current states. result() reflects
 * whatever is ticked whether the dialog was accepted or cancelled, so the caller decides from the
 * exec result whether to use it.
 */
#include "TBarOutils.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TBarOutils::TBarOutils(const ToolBarVisibility& v, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Barres d'outils"));
  auto* layout = new QVBoxLayout(this);
  // Each call creates a box, adds it below the previous one and returns it, so the order of the
  // calls below is the order on screen.
  auto box = [&](const QString& text, bool on) {
    auto* c = new QCheckBox(text, this);
    c->setChecked(on);
    layout->addWidget(c);
    return c;
  };
  warnings_ = box(QStringLiteral("Avertissements"), v.warnings);
  standard_ = box(QStringLiteral("Standard"), v.standard);
  oneCurve_ = box(QStringLiteral("Opérations sur 1 courbe"), v.oneCurve);
  geometric_ = box(QStringLiteral("Transformations géométriques"), v.geometric);
  further_ = box(QStringLiteral("Transformations supplémentaires"), v.further);
  statusBar_ = box(QStringLiteral("Barre d'état"), v.statusBar);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

ToolBarVisibility TBarOutils::result() const {
  ToolBarVisibility v;
  v.warnings = warnings_->isChecked();
  v.standard = standard_->isChecked();
  v.oneCurve = oneCurve_->isChecked();
  v.geometric = geometric_->isChecked();
  v.further = further_->isChecked();
  v.statusBar = statusBar_->isChecked();
  return v;
}
