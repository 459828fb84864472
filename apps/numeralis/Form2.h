#pragma once
// The colour options of the calculator's display: five pickers (numbers,
// mathematical symbols, fraction and root lines, constants, background) and a
// preview that follows every change at once.
#include "Colors.h"

#include <QDialog>

class TMathExpress;
class TMyComboColor;
class QPushButton;

class TForm2 : public QDialog {
public:
  explicit TForm2(QWidget* parent = nullptr);

  // Opens preloaded with the display's colours; on OK gives them to it.
  // Returns true when confirmed.
  bool Execute(TMathExpress& display);

  TMyComboColor* ComboText;     // "لون الأعداد"
  TMyComboColor* ComboSymbols;  // "لون الرموز الرياضية"
  TMyComboColor* ComboLines;    // "لون الكسور و الجذور"
  TMyComboColor* ComboConstants; // "لون الثوابت" (no effect)
  TMyComboColor* ComboBack;     // "لون الخلفية"
  TMathExpress* Preview;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  // Loads the pickers and the preview from a display.
  void Load(const TMathExpress& display);
  // Gives the pickers' colours to a display.
  void Apply(TMathExpress& display) const;

private:
  void previewChanged();
  bool loading_ = false;
};
