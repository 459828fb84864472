#pragma once
// "Editer une fonction": the modal editor of one plotted function, with its
// name, its formula checked and typeset while it is typed, its domain and its
// pen. Created on first use and kept.
#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TBoundSpinBox;
class TFonction;
class TMathExpress;
class TPenFields;
class TMyComboColor;
class TMyText;
class TPenIntervalsCombo;
class TPenWidthCombo;
class TPenstyleCombo;

class TFonctionEditeurForm : public QDialog {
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

  // 0 while the formula is correct, 1 while it has an error.
  int IndicatorIndex() const { return IndicatorIndex_; }

  QComboBox* FonctionCaption = nullptr;
  TMyText* FonctionFormule = nullptr;
  QLabel* Image1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  TMathExpress* MathExpress1 = nullptr;
  TPenIntervalsCombo* FonctionInterval = nullptr;
  TBoundSpinBox* Fonction_a = nullptr;
  TBoundSpinBox* Fonction_b = nullptr;
  TPenstyleCombo* FonctionStyle = nullptr;
  TPenWidthCombo* FonctionWidth = nullptr;
  TMyComboColor* MyComboColor1 = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnAnnuler = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void nameChanged();
  void formulaChanged();
  void intervalChanged();
  void setIndicator(int index);
  void selectFormula();

  int IndicatorIndex_ = 0;
  std::unique_ptr<TPenFields> PenFields_;
};
