#pragma once
// "Editer une fonction": the modal editor of one plotted function, with its
// name, its formula checked and typeset while it is typed, its domain and its
// pen. Created on first use and kept.
#include "FormulaEditorForm.h"

class QComboBox;
class TBoundSpinBox;
class TFonction;
class TMyText;
class TPenIntervalsCombo;
class TPenWidthCombo;
class TPenstyleCombo;

class TFonctionEditeurForm : public TFormulaEditorForm {
  Q_OBJECT
public:
  explicit TFonctionEditeurForm(QWidget* parent = nullptr);
  ~TFonctionEditeurForm() override;

  // Fills the dialog from the function and shows it modally. On "Ok" the
  // function takes the results and true is returned; on "Annuler", Escape or
  // closing it is left unchanged.
  bool EditFonction(TFonction& f);

  // The two halves of EditFonction, for callers that show the dialog
  // themselves.
  void LoadFrom(const TFonction& f);
  void SaveTo(TFonction& f) const;

  // Checks the formula; closes with success only when it compiles.
  void OkClick();

  QComboBox* FonctionCaption = nullptr;
  TMyText* FonctionFormule = nullptr;
  TPenIntervalsCombo* FonctionInterval = nullptr;
  TBoundSpinBox* Fonction_a = nullptr;
  TBoundSpinBox* Fonction_b = nullptr;
  TPenstyleCombo* FonctionStyle = nullptr;
  TPenWidthCombo* FonctionWidth = nullptr;

private:
  void nameChanged();
  void formulaChanged();
  void intervalChanged();
};
