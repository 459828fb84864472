#pragma once
// What every curve definition dialog asks alike: the pen width, the delay,
// the line style and the point mode, each showing a curve's value; and the check
// of the curve's name.
#include "Colors.h"

#include <QString>

class QComboBox;
class QFormLayout;
class QRadioButton;
class QSpinBox;
class QWidget;
namespace relvista {
class GCCourbe;
}

QSpinBox* NewPenWidthBox(int width, QWidget* parent);
QSpinBox* NewDelayBox(int delay, QWidget* parent);
QComboBox* NewLineStyleBox(int style, QWidget* parent);
QComboBox* NewPointModeBox(int mode, QWidget* parent);
struct FamilyRadios {
  QRadioButton* none;
  QRadioButton* manual;
  QRadioButton* automatic;
};
// The row "aucun", "manuels", "automatiques" of the "Paramètres" group, on
// "aucun"; families belong to a new definition, so a curve being changed
// cannot choose them.
FamilyRadios AddFamilyRadios(QFormLayout* form, QWidget* parent, bool creation);
// The message refusing a curve name (empty, taken by another curve, or the
// name of a predefined function); empty when the name will do.
QString CurveNameProblem(const QString& name, const relvista::GCCourbe& self);
// The style sheet of a button showing a colour: the colour as background, its
// caption in white or black, whichever stays readable on it.
QString ColourButtonStyle(TColor colour);
