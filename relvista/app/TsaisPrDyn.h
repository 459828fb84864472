#pragma once
// "Saisie d'un processus dynamique": the definition dialog of the sequences
// (curve kind N, sub-types 1 to 6) and of the dynamic processes of the areas
// (Julia and Mandelbrot sets, level zones). The dialog works on a plain
// definition record that the commands fill from the object and take back.
#include "Colors.h"
#include "PaletteFile.h"
#include "TPaletteGrid.h"
#include "TsaisieY.h"

#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

enum class DynTarget { Sequence, Julia, Mandelbrot, Levels };

// Everything the dialog shows and edits.
struct DynDefinition {
  DynTarget Target = DynTarget::Sequence;
  int SousType = 1; // sequences: 1 to 6
  std::string Nom;
  std::string Formule1, Formule2; // the fields' texts (for sequences 1 to 3 the one formula)
  std::string Xo = "0", Yo = "0"; // initial texts; level zones: Zmin and Zmax
  std::string Debut = "0", Fin = "10"; // visible iterations of a sequence
  std::string Iterations = "100";      // most iterations of a process
  std::string Seuil = "100";           // threshold, or number of levels
  bool Complexe = false, Polaire = false;
  std::array<std::string, 10> Params{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  // Drawing of a sequence.
  int Epaisseur = 1, Style = 0, ModePoint = 0;
  TColor Couleur = clBlack;
  bool Connecte = true, Baton = false;
  int MarkerShape = 3, MarkerSize = 1, MarkerFilled = 0;
  TColor MarkerColour = clBlack;
  // Palette of a process.
  PaletteColours Palette = relvista::DefaultPalette();
  std::string PaletteFile = "GCPal0.map";
  int Period = 256;
};

// A formula pair that "Processus &existant" offers, with the text shown in the choice.
struct ExistingFormulas {
  QString Caption;
  QString Formula1, Formula2;
};

class TsaisPrDyn : public QDialog {
  Q_OBJECT
public:
  // `programFolder` holds the "Palettes" folder.
  TsaisPrDyn(const DynDefinition& def, bool creation, const QString& programFolder, QWidget* parent = nullptr);

  // Runs every check; each failure is shown; true when none failed.
  bool check();
  // Writes the fields into the record.
  void takeValues(DynDefinition& def) const;
  FamilyChoice family() const;

  // Hooks; tests replace them.
  std::function<void(const QString&)> showMessage;
  std::function<QString()> choosePaletteSaveFile; // empty: cancelled
  // Lists for "Processus &existant": areas J, M, N of every window, sequences
  // that are systems, and curves of kinds "DEHIJNPRSTXY" (their names).
  std::function<std::vector<ExistingFormulas>()> existingAreas;
  std::function<std::vector<ExistingFormulas>()> existingSystems;
  std::function<QStringList()> existingCurveNames;
  // Opens the formula pop-up of a field at a point (formulaMenu); tests replace it.
  std::function<void(QLineEdit*, const QPoint&)> openFormulaMenu;
  // Picks one caption among several (an item dialog); -1 when cancelled.
  std::function<int(const QString& title, const QStringList& items)> chooseItem;

  QLineEdit* formula1() const { return formula1_; }
  QLineEdit* formula2() const { return formula2_; }
  QLabel* formula1Caption() const { return formula1Caption_; }
  QLabel* formula2Caption() const { return formula2Caption_; }
  QLineEdit* start() const { return start_; }
  QLineEdit* end() const { return end_; }
  QLineEdit* iterations() const { return iterations_; }
  QLabel* iterationsCaption() const { return iterationsCaption_; }
  QLineEdit* threshold() const { return threshold_; }
  QLabel* thresholdCaption() const { return thresholdCaption_; }
  QLineEdit* initial1() const { return init1_; }
  QLineEdit* initial2() const { return init2_; }
  QLabel* initial1Caption() const { return init1Caption_; }
  QLabel* initial2Caption() const { return init2Caption_; }
  QLineEdit* name() const { return name_; }
  QComboBox* systemKind() const { return systemKind_; }
  QCheckBox* complexForm() const { return complex_; }
  QCheckBox* polarForm() const { return polar_; }
  QGroupBox* coloursGroup() const { return colours_; }
  QListWidget* paletteFiles() const { return paletteFiles_; }
  TPaletteGrid* paletteGrid() const { return grid_; }
  QSpinBox* period() const { return period_; }
  QPushButton* savePaletteButton() const { return savePalette_; }
  QSpinBox* width() const { return width_; }
  QComboBox* style() const { return style_; }
  QComboBox* pointMode() const { return pointMode_; }
  QCheckBox* connected() const { return connected_; }
  QCheckBox* bars() const { return bars_; }
  QPushButton* pointStyleButton() const { return pointStyle_; }
  QRadioButton* noFamily() const { return none_; }
  QRadioButton* manualFamily() const { return manual_; }
  QRadioButton* autoFamily() const { return auto_; }
  QWidget* drawingGroup() const { return drawing_; }
  QWidget* visibleIterationsBox() const { return visibleBox_; }
  TColor colour() const { return colour_; }
  void setColour(TColor c);

  // Loads a palette file of the "Palettes" folder into the grid (the list's choice).
  bool loadPalette(const QString& fileName);
  // "&Sauver la palette active" to a path; selects the file when it is in the folder.
  bool savePalette(const QString& path);
  // The formula pop-up of a field (predefined functions and "Processus &existant").
  void formulaMenu(QLineEdit* edit, const QPoint& at);
  // The actions of "Processus &existant".
  void copyExistingArea();
  void copyExistingSystem();
  void appendExistingCurve();

  void done(int r) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent*) override;

private:
  void configure();
  void updateComplex();
  void updateConnected();
  void fillPaletteList();
  QString paletteFolder() const;

  DynDefinition def_;
  bool creation_;
  QString programFolder_;
  QLineEdit* lastClicked_ = nullptr;
  QPoint pressAt_;

  QGroupBox* definition_;
  QLabel* formula1Caption_;
  QLabel* formula2Caption_;
  QLineEdit* formula1_;
  QLineEdit* formula2_;
  QComboBox* systemKind_;
  QCheckBox* complex_;
  QCheckBox* polar_;
  QGroupBox* initialGroup_;
  QLabel* init1Caption_;
  QLabel* init2Caption_;
  QLineEdit* init1_;
  QLineEdit* init2_;
  QLabel* thresholdCaption_;
  QLineEdit* threshold_;
  QLabel* iterationsCaption_;
  QLineEdit* iterations_;
  QWidget* visibleBox_;
  QLineEdit* start_;
  QLineEdit* end_;
  QWidget* drawing_;
  QSpinBox* width_;
  QComboBox* style_;
  QLabel* styleCaption_;
  QComboBox* pointMode_;
  QLabel* pointModeCaption_;
  QPushButton* colourButton_;
  QCheckBox* connected_;
  QCheckBox* bars_;
  QPushButton* pointStyle_;
  QGroupBox* colours_;
  QListWidget* paletteFiles_;
  TPaletteGrid* grid_;
  QSpinBox* period_;
  QPushButton* savePalette_;
  QRadioButton* none_;
  QRadioButton* manual_;
  QRadioButton* auto_;
  QLabel* nameCaption_;
  QLineEdit* name_;
  TColor colour_ = clBlack;
};
