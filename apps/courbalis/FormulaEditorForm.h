#pragma once
// What the function and line editors share beyond their layout: the
// indicator, the typeset preview, the colour picker, the buttons, the pen
// fields and the formula field that takes the focus when shown.
#include "EditorLayout.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TMathExpress;
class TMyComboColor;
class TMyText;
class TPenWidthCombo;
class TPenstyleCombo;

// Why a name typed in an editor is refused: the document could not keep it.
QString invalidNameText(const QString& name);

class TFormulaEditorForm : public QDialog {
  Q_OBJECT
public:
  ~TFormulaEditorForm() override;

  // 0 while the text can be read (and typeset), 1 while it cannot.
  int IndicatorIndex() const { return IndicatorIndex_; }

  QLabel* Image1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  TMathExpress* MathExpress1 = nullptr;
  TMyComboColor* MyComboColor1 = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnAnnuler = nullptr;

protected:
  TFormulaEditorForm(QWidget* parent, const QString& name, const QString& title);

  // The top of the dialog: name row, formula row and preview; the rows that
  // are the editor's own go below.
  QVBoxLayout* beginLayout(QComboBox* name, TMyText* formula, const QString& widestCaption);
  // The bottom: the pen box over these lists and the buttons; fixes the size.
  void endLayout(QVBoxLayout* v, TPenstyleCombo* style, TPenWidthCombo* width);

  void setIndicator(int index);
  void selectFormula();
  void showEvent(QShowEvent* event) override;

  std::unique_ptr<TPenFields> PenFields_;

private:
  TMyText* Formula_ = nullptr;
  int IndicatorIndex_ = 0;
};
