#pragma once
// What the function and line editors have in common in their layout: the
// name drop-down, the formula row with its indicator, the typeset preview in
// its scroll box, the pen box and the buttons.
#include "Canvas.h"
#include "Colors.h"

#include <QStringList>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TMathExpress;
class TMyComboColor;
class TMyText;
class TPenWidthCombo;
class TPenstyleCombo;

// Editable, offering `names`; typing never adds to the list.
QComboBox* makeNameCombo(const QStringList& names);
// Shows a name, selecting it in the list when it is one of the offered names.
void showName(QComboBox* combo, const QString& name);
// The 16x16 indicator with its hint, showing picture 0.
QLabel* makeIndicator();
// A white scroll box holding a new formula display at size 18 in
// "Lucida Console"; `display` receives the display.
QScrollArea* makeFormulaScrollBox(TMathExpress*& display);

// The name row; its caption and the formula's share one width, the one that
// `widestCaption` needs, so the name and the formula start at one edge.
QBoxLayout* nameRow(QComboBox* name, TMyText* formula, const QString& widestCaption);
QBoxLayout* formulaRow(TMyText* formula, QLabel* indicator);
QGroupBox* penBox(TPenstyleCombo* style, TPenWidthCombo* width, TMyComboColor* colour);
// "Ok" is the default button, so Enter anywhere in the dialog acts as "Ok".
QBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel);

// The colour picker's "Auto" stands for no colour; a pen of no colour would
// draw nothing, so it takes a plotted object's default pen colour, black.
TColor penColor(TColor picked);

// The pen's three fields of an editor. A style or a width that the lists do
// not offer (a document may hold any width) shows no item and is given back
// unchanged, unless the user picks one: the kept dialog's previous choice
// must not slip into another object.
class TPenFields {
public:
  TPenFields(TPenstyleCombo* style, TPenWidthCombo* width, TMyComboColor* colour);
  void Show(const ::Pen& pen);
  void Read(::Pen& pen) const;

private:
  TPenstyleCombo* Style_;
  TPenWidthCombo* Width_;
  TMyComboColor* Colour_;
  bool KeepStyle_ = false;
  bool KeepWidth_ = false;
  ::Pen Shown_;
};
