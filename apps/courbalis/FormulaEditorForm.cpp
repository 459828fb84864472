/*
 * Base of the formula editors. The constructor makes the shared widgets. A subclass then calls
 * beginLayout, adds its own rows to the layout it returns, and calls endLayout, which builds the
 * pen fields and fixes the size. Each showing of the dialog focuses and selects the formula field,
 * and setIndicator swaps the indicator picture. invalidNameText builds the refusal text for a
 * name.
 */
#include "FormulaEditorForm.h"

#include "PlotDocument.h"

#include "EditorIndicator.h"
#include "MathExpress.h"
#include "MyComboColorUnit.h"
#include "MyText.h"
#include "PenCombos.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

TFormulaEditorForm::TFormulaEditorForm(QWidget* parent, const QString& name, const QString& title)
    : QDialog(parent) {
  setObjectName(name);
  setWindowTitle(title);
  setModal(true);
  Image1 = makeIndicator();
  ScrollBox1 = makeFormulaScrollBox(MathExpress1);
  MyComboColor1 = new TMyComboColor;
  MyComboColor1->setObjectName(QStringLiteral("MyComboColor1"));
  BtnOk = new QPushButton(QStringLiteral("Ok"));
  BtnAnnuler = new QPushButton(QStringLiteral("Annuler"));
  connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

TFormulaEditorForm::~TFormulaEditorForm() = default;

QVBoxLayout* TFormulaEditorForm::beginLayout(QComboBox* name, TMyText* formula,
                                             const QString& widestCaption) {
  // Kept because selectFormula uses it on every show, so beginLayout must run before the dialog is
  // first shown.
  Formula_ = formula;
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(10, 10, 10, 10);
  v->setSpacing(8);
  v->addLayout(nameRow(name, formula, widestCaption));
  v->addLayout(formulaRow(formula, Image1));
  v->addWidget(ScrollBox1);
  return v;
}

void TFormulaEditorForm::endLayout(QVBoxLayout* v, TPenstyleCombo* style, TPenWidthCombo* width) {
  // PenFields_ is made only here, so it stays null until a subclass calls endLayout.
  PenFields_ = std::make_unique<TPenFields>(style, width, MyComboColor1);
  v->addWidget(penBox(style, width, MyComboColor1));
  v->addLayout(buttonRow(BtnOk, BtnAnnuler));
  // sizeHint is read after every row has been added. The width is at least 460 pixels, and the
  // height is whatever the layout asks for.
  setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void TFormulaEditorForm::setIndicator(int index) {
  IndicatorIndex_ = index;
  Image1->setPixmap(editorIndicatorPicture(index));
}

void TFormulaEditorForm::selectFormula() {
  QLineEdit* edit = Formula_->edit();
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
}

void TFormulaEditorForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The base handling runs first. Selecting the whole formula means that typing replaces it.
  selectFormula();
}

QString invalidNameText(const QString& name) {
  return QStringLiteral("Le nom « %1 » ne peut pas être enregistré. Un nom commence par une lettre (ou "
                        "\\Delta), suivie de lettres, de chiffres, d'apostrophes ou d'indices (f, g1, f', "
                        "C_f) ; %2 caractères au plus, sans espace.")
      .arg(name)
      .arg(plotdoc::MaxNameLength);
}
