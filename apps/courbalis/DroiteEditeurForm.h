#pragma once
// "Editer une droite": the modal editor of one straight line, typed as any
// linear equation in x and y and shown typeset while it is typed; on "Ok" the
// equation is read into the line's coefficients. Created on first use and
// kept.
#include "FormulaEditorForm.h"
#include "LineEquation.h"

class QComboBox;
class TDroite;
class TMyText;
class TPenWidthCombo;
class TPenstyleCombo;

class TDroiteEditeurForm : public TFormulaEditorForm {
  Q_OBJECT
public:
  explicit TDroiteEditeurForm(QWidget* parent = nullptr);
  ~TDroiteEditeurForm() override;

  // Fills the dialog from the line and shows it modally. On "Ok" the line
  // takes the results and true is returned; on "Annuler", Escape or closing
  // it is left unchanged.
  bool EditDroite(TDroite& d);

  void LoadFrom(const TDroite& d);
  // Only after the dialog was accepted: the coefficients are those that "Ok"
  // read.
  void SaveTo(TDroite& d) const;

  // Reads the equation; closes with success only when it gives a line.
  void OkClick();

  QComboBox* DroiteCaption = nullptr;
  TMyText* DroiteFormule = nullptr;
  TPenstyleCombo* DroiteStyle = nullptr;
  TPenWidthCombo* DroiteWidth = nullptr;

private:
  void nameChanged();
  void equationChanged();
  void refuse(const QString& text);

  LineEquation Read_;
};
