/*
 * The modal editor of a line: a name combo, an equation field and pen combos. Every change of name
 * or equation retypesets "(name) :" followed by the equation and sets the indicator from a layout
 * and syntax check. OkClick validates the name, then reads the equation. Only a readable linear
 * equation is stored in Read_ and accepted, and SaveTo writes Read_'s coefficients. EditDroite
 * runs the calls in their required order: LoadFrom, exec (where Ok runs), then SaveTo.
 */
#include "DroiteEditeurForm.h"

#include "EditorLayout.h"
#include "Graph_Unit.h"
#include "MathExpress.h"
#include "MessageBox.h"
#include "MyText.h"
#include "PenCombos.h"
#include "PlotDocument.h"
#include "utilscript.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString captionFor(const QString& name) {
  // "D" gives "(D) :".
  return QStringLiteral("(") + name + QStringLiteral(") :");
}
} // namespace

TDroiteEditeurForm::TDroiteEditeurForm(QWidget* parent)
    : TFormulaEditorForm(parent, QStringLiteral("DroiteEditeurForm"),
                         QStringLiteral("Editer une droite")) {
  // The names offered; editing the combo's text renames the caption through nameChanged.
  DroiteCaption =
      makeNameCombo({QStringLiteral("D"), QStringLiteral("\\Delta"), QStringLiteral("L"),
                     QStringLiteral("K"), QStringLiteral("H"), QStringLiteral("P")});
  DroiteCaption->setObjectName(QStringLiteral("DroiteCaption"));

  DroiteFormule = new TMyText;
  DroiteFormule->setObjectName(QStringLiteral("DroiteFormule"));
  DroiteFormule->setTextSTyle(_Equation);
  DroiteFormule->setMyEditCaption(captionFor(QStringLiteral("D")));

  DroiteStyle = new TPenstyleCombo;
  DroiteStyle->setObjectName(QStringLiteral("DroiteStyle"));
  DroiteWidth = new TPenWidthCombo;
  DroiteWidth->setObjectName(QStringLiteral("DroiteWidth"));

  QVBoxLayout* v = beginLayout(DroiteCaption, DroiteFormule, QStringLiteral("(\\Delta) :"));
  endLayout(v, DroiteStyle, DroiteWidth);

  connect(BtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(DroiteCaption, &QComboBox::editTextChanged, this, [this] { nameChanged(); });
  DroiteFormule->OnTextChange = [this](QObject*) { equationChanged(); };
}

TDroiteEditeurForm::~TDroiteEditeurForm() = default;

void TDroiteEditeurForm::nameChanged() {
  DroiteFormule->setMyEditCaption(captionFor(DroiteCaption->currentText()));
  equationChanged();
}

void TDroiteEditeurForm::equationChanged() {
  const QString text = DroiteFormule->MyEditText();
  // The caption comes first, so the typeset line reads "(D) :2x+3y=6".
  MathExpress1->setFormule(DroiteFormule->MyEditCaption() + text);
  // The display keeps its previous picture when the text cannot be laid out;
  // laying out again tells which case this is. Each side must also pass the
  // line's check, which "Ok" asks for.
  const qsizetype eq = text.indexOf(QLatin1Char('='));
  bool sidesRead = true;
  // The text is split at its first '=': "2x+3y=6" gives "2x+3y" and "6". Without '=' the whole
  // text is the left side and the right side is empty.
  for (const QString& side : {text.left(eq < 0 ? text.size() : eq), eq < 0 ? QString() : text.mid(eq + 1)})
    sidesRead = sidesRead && CheckSyntax(side.toStdString(), kLineSyntax).code == TErr_express::_ok;
  // Index 0 only when the display could lay the text out and both sides pass kLineSyntax;
  // otherwise 1.
  setIndicator(MathExpress1->Relayout() && sidesRead ? 0 : 1);
}

void TDroiteEditeurForm::LoadFrom(const TDroite& d) {
  const QString name = QString::fromStdString(d.Name);
  showName(DroiteCaption, name);
  DroiteFormule->setMyEditCaption(captionFor(name));
  DroiteFormule->setMyEditText(QString::fromStdString(d.Equation));
  PenFields_->Show(d.Pen);
  // Forgets the coefficients a previous Ok read.
  Read_ = LineEquation{};
  equationChanged();
}

void TDroiteEditeurForm::SaveTo(TDroite& d) const {
  d.Name = DroiteCaption->currentText().toStdString();
  PenFields_->Read(d.Pen);
  // The three coefficients are set with AutoEquation off, and Equation is assigned last, after it
  // is back on, so the line ends up with the text as typed.
  d.AutoEquation = false;
  d.SetA(Read_.A);
  d.SetB(Read_.B);
  d.SetC(Read_.C);
  d.AutoEquation = true;
  d.Equation = DroiteFormule->MyEditText().toStdString();
}

void TDroiteEditeurForm::refuse(const QString& text) {
  showMessage(this, {QMessageBox::Warning, QStringLiteral("Erreur"), text,
                     QMessageBox::Ok | QMessageBox::Help, QMessageBox::Ok});
  selectFormula();
}

void TDroiteEditeurForm::OkClick() {
  // The name is checked before the equation; on failure focus goes back to the name combo.
  if (!plotdoc::validName(DroiteCaption->currentText().toStdString())) {
    showMessage(this, {QMessageBox::Warning, QStringLiteral("Erreur"), invalidNameText(DroiteCaption->currentText()),
                       QMessageBox::Ok, QMessageBox::Ok});
    DroiteCaption->setFocus(Qt::OtherFocusReason);
    return;
  }
  const LineEquation r = readLineEquation(DroiteFormule->MyEditText().toStdString());
  // Each failing status shows its own refusal and returns the focus to the equation. Only Ok keeps
  // r and closes the dialog.
  switch (r.Status) {
  case LineEquationStatus::NoEqualSign:
    refuse(QStringLiteral("Symbole d'égalité absent !"));
    return;
  case LineEquationStatus::Malformed:
    refuse(QStringLiteral("Equation male ecrite !"));
    return;
  case LineEquationStatus::Refused:
    // A refused equation adds the reader's own message on a second line.
    refuse(QStringLiteral("Equation male ecrite !\n") + QString::fromStdString(r.Message));
    return;
  case LineEquationStatus::NotLinear:
    refuse(QStringLiteral("Equation male ecrite !\nCe n'est pas l'équation d'une droite : x et y ne "
                          "doivent y figurer qu'au premier degré (par exemple 2x+3y=6)."));
    return;
  case LineEquationStatus::Ok:
    break;
  }
  Read_ = r;
  accept();
}

bool TDroiteEditeurForm::EditDroite(TDroite& d) {
  LoadFrom(d);
  // A rejected dialog writes nothing to the line.
  if (exec() != QDialog::Accepted) return false;
  SaveTo(d);
  return true;
}
