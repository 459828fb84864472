/*
 * Builds the widgets that the curve definition dialogs share and checks a proposed curve name.
 * Each factory creates a widget owned by the given parent and sets it to the curve's stored value,
 * kept inside the widget's range. The family radios go into one row of the caller's form. The name
 * check walks every curve in the shared curve state. The colour style picks its caption colour
 * from the background's grey level.
 */
#include "CurveDialogFields.h"

#include "CurveState.h"
#include "GCCourbe.h"
#include "TsaisieY.h"

#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

using namespace relvista;

QSpinBox* NewPenWidthBox(int width, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(1, 10);
  // A stored width outside 1 to 10 shows as the nearest bound, e.g. 0 shows as 1 and 15 as 10.
  box->setValue(std::clamp(width, 1, 10));
  return box;
}

QSpinBox* NewDelayBox(int delay, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(0, 65500);
  // The box itself keeps the delay within 0 to 65500; each arrow step moves it by 1000.
  box->setSingleStep(1000);
  box->setValue(delay);
  return box;
}

QComboBox* NewLineStyleBox(int style, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const char* s : {"Plein", "Tiret", "Pointillé", "Tiret-Point", "Tiret-Point-Point"})
    box->addItem(QString::fromUtf8(s));
  // The index follows the order of the five captions above. Clamping always selects a real item: a
  // negative style selects "Plein" and anything above 4 selects the last caption.
  box->setCurrentIndex(std::clamp(style, 0, 4));
  return box;
}

QComboBox* NewPointModeBox(int mode, QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const char* s : {"Point seul", "Coordonnées", "Projections", "Chemin aller", "Chemin retour",
                        "Lignes de rappel", "Origine"})
    box->addItem(QString::fromUtf8(s));
  // Same rule for the seven captions: an index outside 0..6 falls on the first or last item, so
  // the combo always shows a selection.
  box->setCurrentIndex(std::clamp(mode, 0, 6));
  return box;
}

FamilyRadios AddFamilyRadios(QFormLayout* form, QWidget* parent, bool creation) {
  FamilyRadios r{new QRadioButton(QStringLiteral("aucun"), parent), new QRadioButton(QStringLiteral("manuels"), parent),
                 new QRadioButton(QStringLiteral("automatiques"), parent)};
  auto* row = new QHBoxLayout;
  for (QRadioButton* b : {r.none, r.manual, r.automatic}) row->addWidget(b);
  // "aucun" starts checked. When an existing curve is being changed, it is also the only enabled
  // choice.
  r.none->setChecked(true);
  r.manual->setEnabled(creation);
  r.automatic->setEnabled(creation);
  form->addRow(row);
  return r;
}

QString CurveNameProblem(const QString& name, const GCCourbe& self) {
  if (name.isEmpty()) return QStringLiteral("Vous n'avez pas donné de nom à la courbe.");
  // The comparison ignores case and skips `self`, so a curve may keep its own name. For example,
  // "F1" is refused when another curve is named "f1".
  for (GCCourbe* other : CurveState.AllCurves)
    if (other != &self && QString::fromStdString(other->Nom).compare(name, Qt::CaseInsensitive) == 0)
      return QStringLiteral("Il y a déjà une courbe appelée ") + name;
  if (TsaisieY::isPredefinedName(name))
    return name + QStringLiteral(": Nom interdit ! Réservé aux fonctions prédéfinies.");
  // An empty string means the name is accepted; callers test for emptiness.
  return {};
}

QString ColourButtonStyle(TColor colour) {
  const QColor q = toQColor(colour);
  return QStringLiteral("background-color: %1; color: %2;")
      .arg(q.name(), qGray(q.rgb()) < 128 ? QStringLiteral("white") : QStringLiteral("black"));
}
