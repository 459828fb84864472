#pragma once
// "Editer une droite": the modal editor of one straight line, typed as any
// linear equation in x and y and shown typeset while it is typed; on "Ok" the
// equation is read into the line's coefficients. Created on first use and
// kept.
#include "LineEquation.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TDroite;
class TMathExpress;
class TPenFields;
class TMyComboColor;
class TMyText;
class TPenWidthCombo;
class TPenstyleCombo;

class TDroiteEditeurForm : public QDialog {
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

  // 0 while the equation can be typeset, 1 while it cannot.
  int IndicatorIndex() const { return IndicatorIndex_; }

  QComboBox* DroiteCaption = nullptr;
  TMyText* DroiteFormule = nullptr;
  QLabel* Image1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  TMathExpress* MathExpress1 = nullptr;
  TPenstyleCombo* DroiteStyle = nullptr;
  TPenWidthCombo* DroiteWidth = nullptr;
  TMyComboColor* MyComboColor1 = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnAnnuler = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void nameChanged();
  void equationChanged();
  void setIndicator(int index);
  void selectEquation();
  void refuse(const QString& text);

  int IndicatorIndex_ = 0;
  std::unique_ptr<TPenFields> PenFields_;
  LineEquation Read_;
};
