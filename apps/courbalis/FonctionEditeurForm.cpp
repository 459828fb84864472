/*
 * Edits one TFonction in a modal dialog. LoadFrom fills the fields, exec runs the dialog, and
 * SaveTo writes the fields back. OkClick accepts only a formula that passes both the syntax check
 * and compilation, together with a valid name and a non-empty a_b domain. While the user types,
 * formulaChanged sets the indicator and updates the typeset preview only for correct text. A
 * change of name runs it again so the caption follows.
 */
#include "FonctionEditeurForm.h"

#include "BoundSpinBox.h"
#include "CalcExpress.h"
#include "EditorLayout.h"
#include "Graph_Unit.h"
#include "MathExpress.h"
#include "MessageBox.h"
#include "MyText.h"
#include "PenCombos.h"
#include "PlotDocument.h"
#include "utilscript.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFonctionEditeurForm::TFonctionEditeurForm(QWidget* parent)
    : TFormulaEditorForm(parent, QStringLiteral("FonctionEditeurForm"),
                         QStringLiteral("Editer une fonction")) {
  // These are the offered names, but any other name can be typed and OkClick checks it with
  // plotdoc::validName. "m(x)=" below is passed as the widest caption.
  FonctionCaption = makeNameCombo({QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h"),
                                   QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("m")});
  FonctionCaption->setObjectName(QStringLiteral("FonctionCaption"));

  FonctionFormule = new TMyText;
  FonctionFormule->setObjectName(QStringLiteral("FonctionFormule"));
  FonctionFormule->setTextSTyle(_Normal);
  FonctionFormule->setMyEditCaption(QStringLiteral("f(x)="));

  FonctionInterval = new TPenIntervalsCombo;
  FonctionInterval->setObjectName(QStringLiteral("FonctionInterval"));
  Fonction_a = new TBoundSpinBox;
  Fonction_a->setObjectName(QStringLiteral("Fonction_a"));
  Fonction_b = new TBoundSpinBox;
  Fonction_b->setObjectName(QStringLiteral("Fonction_b"));

  FonctionStyle = new TPenstyleCombo;
  FonctionStyle->setObjectName(QStringLiteral("FonctionStyle"));
  FonctionWidth = new TPenWidthCombo;
  FonctionWidth->setObjectName(QStringLiteral("FonctionWidth"));

  // The domain sits between the typeset formula and the pen.
  QVBoxLayout* v = beginLayout(FonctionCaption, FonctionFormule, QStringLiteral("m(x)="));
  auto* domain = new QGroupBox;
  auto* dg = new QGridLayout(domain);
  dg->setContentsMargins(8, 6, 8, 6);
  dg->setHorizontalSpacing(6);
  dg->addWidget(new QLabel(QStringLiteral("Definie sur :")), 0, 0);
  dg->addWidget(FonctionInterval, 0, 1);
  dg->setColumnMinimumWidth(2, 8);
  dg->addWidget(new QLabel(QStringLiteral("a=")), 0, 3, Qt::AlignRight);
  dg->addWidget(Fonction_a, 0, 4);
  dg->addWidget(new QLabel(QStringLiteral("b=")), 0, 5, Qt::AlignRight);
  dg->addWidget(Fonction_b, 0, 6);
  dg->setColumnStretch(4, 1);
  dg->setColumnStretch(6, 1);
  v->addWidget(domain);
  endLayout(v, FonctionStyle, FonctionWidth);

  connect(BtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  // Fires on each keystroke in the name as well as on a pick from the list.
  connect(FonctionCaption, &QComboBox::editTextChanged, this, [this] { nameChanged(); });
  FonctionFormule->OnTextChange = [this](QObject*) { formulaChanged(); };
  connect(FonctionInterval, &QComboBox::currentIndexChanged, this, [this] { intervalChanged(); });
}

TFonctionEditeurForm::~TFonctionEditeurForm() = default;

void TFonctionEditeurForm::nameChanged() {
  FonctionFormule->setMyEditCaption(FonctionCaption->currentText() + QStringLiteral("(x)="));
  formulaChanged();
}

void TFonctionEditeurForm::formulaChanged() {
  const QString text = FonctionFormule->MyEditText();
  // On an error only the indicator changes, to picture 1; the preview keeps the last correct
  // formula.
  if (CheckSyntax(text.toStdString(), kFunctionSyntax).code != TErr_express::_ok) {
    setIndicator(1);
    return;
  }
  setIndicator(0);
  MathExpress1->setFormule(FonctionFormule->MyEditCaption() + text);
}

void TFonctionEditeurForm::intervalChanged() {
  const TIntervalle kind = FonctionInterval->IntervalType();
  // a_b needs both bounds, b_PInf only a, and MInf_a only b; any other kind disables both fields.
  Fonction_a->setEnabled(kind == a_b || kind == b_PInf);
  Fonction_b->setEnabled(kind == a_b || kind == MInf_a);
}

void TFonctionEditeurForm::LoadFrom(const TFonction& f) {
  const QString name = QString::fromStdString(f.Name);
  showName(FonctionCaption, name);
  FonctionFormule->setMyEditCaption(name + QStringLiteral("(x)="));
  FonctionFormule->setMyEditText(QString::fromStdString(ParamsText(f)));
  PenFields_->Show(f.Pen);
  // The domain and bounds are set first, then intervalChanged and formulaChanged are called by
  // hand. currentIndexChanged fires only on a change, so loading a function of the same kind as
  // the last one would otherwise leave stale enabled fields.
  FonctionInterval->setIntervalType(f.Domain);
  Fonction_a->SetUnits(TBoundSpinBox::toUnits(f.A));
  Fonction_b->SetUnits(TBoundSpinBox::toUnits(f.B));
  intervalChanged();
  formulaChanged();
}

void TFonctionEditeurForm::SaveTo(TFonction& f) const {
  f.Name = FonctionCaption->currentText().toStdString();
  // The formula is kept as the check on "Ok" read it, in lower case: as
  // typed, "Sin(x)" would have been compiled as a product and "X^2" not at
  // all, so the plot would have drawn something else than what was accepted.
  f.SetFormula(CalcLowerCase(FonctionFormule->MyEditText().toStdString()));
  f.Domain = FonctionInterval->IntervalType();
  // Both bounds go through TBoundSpinBox's unit conversion, the reverse of LoadFrom's.
  f.A = TBoundSpinBox::fromUnits(Fonction_a->Units());
  f.B = TBoundSpinBox::fromUnits(Fonction_b->Units());
  PenFields_->Read(f.Pen);
}

void TFonctionEditeurForm::OkClick() {
  auto refuse = [this](const QString& text) {
    showMessage(this, {QMessageBox::Warning, QStringLiteral("Information"), text, QMessageBox::Ok,
                       QMessageBox::Ok});
  };
  // Ok takes only what the live check marks correct: in the evaluator every
  // unknown name would stand for x and the curve drawn would not be the one
  // typed.
  const std::string text = FonctionFormule->MyEditText().toStdString();
  const SyntaxCheckResult check = CheckSyntax(text, kFunctionSyntax);
  TCalcfx calc;
  calc.Compile(CalcLowerCase(text));
  // When both checks fail, the syntax message is the one shown; the compiler's message appears
  // only for text the syntax check accepts.
  if (check.code != TErr_express::_ok || calc.Error) {
    refuse(check.code != TErr_express::_ok ? QString::fromStdString(SyntaxMessage(text, check))
                                           : QString::fromStdString(calc.ErrorMessage()));
    selectFormula();
    return;
  }
  if (!plotdoc::validName(FonctionCaption->currentText().toStdString())) {
    refuse(invalidNameText(FonctionCaption->currentText()));
    // Each refusal leaves the dialog open and moves the focus to the field at fault.
    FonctionCaption->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The comparison is strict and done in units, so a = b = 2 is refused. Other interval kinds
  // accept any pair of bounds.
  if (FonctionInterval->IntervalType() == a_b && !(Fonction_a->Units() < Fonction_b->Units())) {
    refuse(QStringLiteral("Domaine vide : la borne a doit être strictement inférieure à la borne b."));
    Fonction_a->setFocus(Qt::OtherFocusReason);
    return;
  }
  accept();
}

bool TFonctionEditeurForm::EditFonction(TFonction& f) {
  // LoadFrom runs on every call, so the kept dialog never shows a previous function's values.
  LoadFrom(f);
  if (exec() != QDialog::Accepted) return false;
  SaveTo(f);
  return true;
}
