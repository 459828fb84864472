#pragma once
// "Saisie des contraintes": the relations of an inequality system and the
// drawing attributes of any area (name, coordinates, superposition mode,
// brush style, colour, parameters).
#include "Colors.h"
#include "TsaisieY.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace relvista {
class GCAire;
}

class TSaisAire : public QDialog {
  Q_OBJECT
public:
  TSaisAire(const relvista::GCAire& area, bool creation, QWidget* parent = nullptr);

  // Parses the relations (inequality systems); the parser's message is shown on failure.
  bool check();
  void takeValues(relvista::GCAire& area) const;
  FamilyChoice family() const;
  void done(int r) override;

  std::function<void(const QString&)> showMessage;
  // The colour dialog; tests replace it.
  std::function<bool(TColor&)> chooseColour;

  QPlainTextEdit* relations() const { return relations_; }
  QLineEdit* name() const { return name_; }
  QRadioButton* rectangular() const { return rect_; }
  QRadioButton* polar() const { return polar_; }
  QComboBox* superposition() const { return mode_; }
  QComboBox* brushStyle() const { return style_; }
  QPushButton* colourButton() const { return colourButton_; }
  QWidget* sample() const { return sample_; }
  QRadioButton* noFamily() const { return none_; }
  QRadioButton* manualFamily() const { return manual_; }
  QRadioButton* autoFamily() const { return auto_; }
  TColor colour() const { return colour_; }
  void setColour(TColor c);

  // The brush of a style index ("Plein" ... "Quadrillage diagonal").
  static Qt::BrushStyle brushOf(int style);

private:
  bool systemKind_;
  QPlainTextEdit* relations_;
  QLineEdit* name_;
  QRadioButton* rect_;
  QRadioButton* polar_;
  QComboBox* mode_;
  QComboBox* style_;
  QPushButton* colourButton_;
  QWidget* sample_;
  QRadioButton* none_;
  QRadioButton* manual_;
  QRadioButton* auto_;
  TColor colour_ = 0xFFFF;
};
