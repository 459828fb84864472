#pragma once
// The print dialog "imprimer": the printer and its properties, orientation,
// colours, margins, copies per sheet with their spacing, number of copies
// and a live preview of the sheet. Confirming copies the choices into the
// print options; cancelling changes nothing.
#include "OptionImpression.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TPrintPreview;

class TPrintForm : public QDialog {
public:
  explicit TPrintForm(QWidget* parent = nullptr);
  ~TPrintForm() override;

  // The options, for the program's lifetime.
  TOptionImpression Options;
  // The printer the options print on: the one chosen in the list.
  QPrinter& Printer() { return *Printer_; }

  // Fills the printer list (the system's printers, then the entry that
  // prints into a PDF file) and selects the current printer.
  void FillPrinters();
  // Copies the controls into Options (what "Ok" does).
  void ApplyToOptions();
  // The entry of the printer list that prints into a PDF file.
  static const QString PdfFileEntry;
  // Asked for the PDF file's path when that entry is chosen; a file dialog
  // when unset. Empty means the user gave up.
  std::function<QString(QWidget* parent)> AskPdfPath;

  // Centimetres in a spin box to whole millimetres, rounded down.
  static int CentimetresToMm(double cm);

  // Controls, named as the program names them.
  QComboBox* ComboNomImpr = nullptr;
  // The table of values on pages of their own after the plot (off by default).
  QCheckBox* CheckTableau = nullptr;
  QPushButton* ButtonProprietes = nullptr;
  QRadioButton* RadioPortrait = nullptr;
  QRadioButton* RadioPaysage = nullptr;
  QRadioButton* RadioCouleur = nullptr;
  QRadioButton* RadioNoirBlanc = nullptr;
  QDoubleSpinBox* EditHaut = nullptr;
  QDoubleSpinBox* EditGauche = nullptr;
  QDoubleSpinBox* EditBas = nullptr;
  QDoubleSpinBox* EditDroite = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QDoubleSpinBox* EditEspace = nullptr;
  QLabel* LabelEspace = nullptr;
  QSpinBox* EditCopies = nullptr;
  TPrintPreview* Apercu = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonAnnuler = nullptr;

  int exec() override;
  void accept() override;

private:
  void printerChosen(int index);
  void refreshPreview();
  std::unique_ptr<QPrinter> Printer_;
};
