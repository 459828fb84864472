/*
 * Builds the print dialog and turns its choices into the print options and the QPrinter it owns.
 * exec refills the printer list each time the dialog opens. Choosing a printer or the trailing PDF
 * entry switches the printer between native and PDF output, and any change of orientation,
 * margins, spacing or copies per sheet redraws the preview. Margins and spacing are edited in
 * centimetres and stored in millimetres through CentimetresToMm. On Ok a PDF output first asks for
 * a file name, then ApplyToOptions copies the controls into Options before the dialog closes.
 */
#include "PrintForm.h"

#include "FrenchFileDialog.h"

#include "PrintPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

const QString TPrintForm::PdfFileEntry = QStringLiteral("Fichier PDF");

namespace {

QDoubleSpinBox* centimetres(double value, double maximum) {
  auto* box = new QDoubleSpinBox;
  box->setDecimals(2);
  box->setRange(0, maximum);
  box->setSingleStep(0.1);
  box->setValue(value);
  // The C locale keeps the decimal point a dot whatever the system language, so values parse the
  // same everywhere.
  box->setLocale(QLocale::c());
  return box;
}

} // namespace

int TPrintForm::CentimetresToMm(double cm) {
  // Through the spin box's integer units of 1/10000, so that 2.3 cm is
  // 23 mm and not 22 from a binary 22.999...
  const long long units = std::llround(cm * 10000);
  // Positive values are truncated: 2.35 cm gives 23500 units and 23 mm. A negative value is
  // rounded away from zero, so -0.01 cm gives -100 units and -1 mm.
  return static_cast<int>(units >= 0 ? units / 1000 : -((-units + 999) / 1000));
}

// The dialog owns its printer and keeps its settings across exec calls, including those changed
// through the properties dialog.
TPrintForm::TPrintForm(QWidget* parent) : QDialog(parent), Printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setObjectName(QStringLiteral("PrintForm"));
  setWindowTitle(QStringLiteral("imprimer"));

  auto* printerBox = new QGroupBox(QStringLiteral("Imprimante"));
  auto* pl = new QHBoxLayout(printerBox);
  pl->addWidget(new QLabel(QStringLiteral("Nom :")));
  ComboNomImpr = new QComboBox;
  ComboNomImpr->setObjectName(QStringLiteral("ComboNomImpr"));
  ComboNomImpr->setMinimumWidth(220);
  pl->addWidget(ComboNomImpr, 1);
  ButtonProprietes = new QPushButton(QStringLiteral("Propriétés"));
  pl->addWidget(ButtonProprietes);

  auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"));
  auto* ol = new QVBoxLayout(orientationBox);
  RadioPortrait = new QRadioButton(QStringLiteral("Portrait"));
  RadioPaysage = new QRadioButton(QStringLiteral("Paysage"));
  // Landscape and colour are the dialog's initial choices, which differ from the Landscape and
  // Monochrome defaults of TOptionImpression.
  RadioPaysage->setChecked(true);
  ol->addWidget(RadioPortrait);
  ol->addWidget(RadioPaysage);

  auto* colourBox = new QGroupBox(QStringLiteral("Gestion des couleurs"));
  auto* cl = new QVBoxLayout(colourBox);
  RadioCouleur = new QRadioButton(QStringLiteral("Couleur"));
  RadioNoirBlanc = new QRadioButton(QStringLiteral("Noir et blanc"));
  RadioCouleur->setChecked(true);
  cl->addWidget(RadioCouleur);
  cl->addWidget(RadioNoirBlanc);

  auto* marginBox = new QGroupBox(QStringLiteral("Marges (en cintimétre )"));
  auto* ml = new QGridLayout(marginBox);
  // Margins start at 1 cm and are limited to 0..10 cm; spacing starts at 0.6 cm with a limit of 5
  // cm.
  EditHaut = centimetres(1, 10);
  EditGauche = centimetres(1, 10);
  EditBas = centimetres(1, 10);
  EditDroite = centimetres(1, 10);
  ml->addWidget(new QLabel(QStringLiteral("Haut")), 0, 0);
  ml->addWidget(EditHaut, 0, 1);
  ml->addWidget(new QLabel(QStringLiteral("Gauche")), 0, 2);
  ml->addWidget(EditGauche, 0, 3);
  ml->addWidget(new QLabel(QStringLiteral("Bas")), 1, 0);
  ml->addWidget(EditBas, 1, 1);
  ml->addWidget(new QLabel(QStringLiteral("Droite")), 1, 2);
  ml->addWidget(EditDroite, 1, 3);

  auto* sheetLayout = new QGridLayout;
  sheetLayout->addWidget(new QLabel(QStringLiteral("dupliquer sur feuille ")), 0, 0);
  ComboBox1 = new QComboBox;
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // The item index plus one is the number of copies per sheet, 1 to 4.
  ComboBox1->addItems({QStringLiteral("une fois"), QStringLiteral("deux fois"), QStringLiteral("trois fois"),
                       QStringLiteral("quatre fois")});
  sheetLayout->addWidget(ComboBox1, 0, 1);
  LabelEspace = new QLabel(QStringLiteral("Espace"));
  sheetLayout->addWidget(LabelEspace, 1, 0);
  EditEspace = centimetres(0.6, 5);
  sheetLayout->addWidget(EditEspace, 1, 1);
  sheetLayout->addWidget(new QLabel(QStringLiteral("Nombre de copies")), 2, 0);
  EditCopies = new QSpinBox;
  EditCopies->setRange(1, 100);
  EditCopies->setValue(1);
  sheetLayout->addWidget(EditCopies, 2, 1);
  CheckTableau = new QCheckBox(QStringLiteral("Imprimer aussi le &tableau de valeurs"));
  CheckTableau->setAccessibleName(QStringLiteral("Imprimer aussi le tableau de valeurs"));
  sheetLayout->addWidget(CheckTableau, 3, 0, 1, 2);

  auto* previewBox = new QGroupBox(QStringLiteral("Aperçu"));
  auto* vl = new QVBoxLayout(previewBox);
  Apercu = new TPrintPreview;
  vl->addWidget(Apercu, 0, Qt::AlignCenter);

  ButtonOk = new QPushButton(QStringLiteral("Ok"));
  ButtonOk->setDefault(true);
  ButtonAnnuler = new QPushButton(QStringLiteral("Annuler"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonAnnuler);

  auto* choices = new QHBoxLayout;
  choices->addWidget(orientationBox);
  choices->addWidget(colourBox);
  auto* leftColumn = new QVBoxLayout;
  leftColumn->addLayout(choices);
  leftColumn->addWidget(marginBox);
  leftColumn->addLayout(sheetLayout);
  leftColumn->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(leftColumn);
  middle->addWidget(previewBox);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(printerBox);
  layout->addLayout(middle);
  layout->addLayout(buttons);
  // A fixed-size constraint stops the dialog from being resized beyond what its contents need.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ButtonOk, &QPushButton::clicked, this, &TPrintForm::accept);
  connect(ButtonAnnuler, &QPushButton::clicked, this, &TPrintForm::reject);
  connect(ComboNomImpr, &QComboBox::activated, this, [this](int i) { printerChosen(i); });
  connect(ButtonProprietes, &QPushButton::clicked, this, [this] {
    // The page setup dialog edits Printer_ directly, so paper and source choices carry over to
    // printing.
    QPageSetupDialog dialog(Printer_.get(), this);
    dialog.exec();
  });
  for (QRadioButton* r : {RadioPortrait, RadioPaysage})
    connect(r, &QRadioButton::toggled, this, [this] { refreshPreview(); });
  for (QDoubleSpinBox* box : {EditHaut, EditGauche, EditBas, EditDroite, EditEspace})
    connect(box, &QDoubleSpinBox::valueChanged, this, [this] { refreshPreview(); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { refreshPreview(); });
  // Run once so that the preview and the enabled state of the spacing box match the initial
  // controls.
  refreshPreview();
}

TPrintForm::~TPrintForm() = default;

void TPrintForm::FillPrinters() {
  ComboNomImpr->clear();
  const QStringList names = QPrinterInfo::availablePrinterNames();
  ComboNomImpr->addItems(names);
  // The PDF entry is always appended last, and printerChosen relies on that position.
  ComboNomImpr->addItem(PdfFileEntry);
  int current = -1;
  // Only a native printer is looked up by name; an empty name falls back to the system default
  // printer.
  if (Printer_->outputFormat() == QPrinter::NativeFormat) {
    QString name = Printer_->printerName();
    if (name.isEmpty()) name = QPrinterInfo::defaultPrinterName();
    current = static_cast<int>(names.indexOf(name));
  }
  // When no listed printer matches, the PDF entry is chosen if there are no printers or the output
  // is already PDF; otherwise the first printer is chosen.
  if (current < 0) current = names.isEmpty() || Printer_->outputFormat() == QPrinter::PdfFormat
                                 ? ComboNomImpr->count() - 1
                                 : 0;
  ComboNomImpr->setCurrentIndex(current);
  // Applied explicitly because setCurrentIndex does not emit activated, which is the signal
  // connected to printerChosen.
  printerChosen(current);
}

void TPrintForm::printerChosen(int index) {
  // Both the text and the last position are checked, so a real printer that happens to be named
  // "Fichier PDF" is still used as a printer.
  if (ComboNomImpr->itemText(index) == PdfFileEntry && index == ComboNomImpr->count() - 1) {
    Printer_->setOutputFormat(QPrinter::PdfFormat);
    // A PDF page is drawn at the resolution of a common office printer.
    Printer_->setResolution(600);
  } else {
    Printer_->setOutputFormat(QPrinter::NativeFormat);
    Printer_->setPrinterName(ComboNomImpr->itemText(index));
  }
}

void TPrintForm::refreshPreview() {
  // Spacing only matters with two or more copies per sheet, so its box and label are disabled for
  // one copy.
  const bool several = ComboBox1->currentIndex() > 0;
  EditEspace->setEnabled(several);
  LabelEspace->setEnabled(several);
  Apercu->SetLayout(RadioPaysage->isChecked(), ComboBox1->currentIndex() + 1,
                    CentimetresToMm(EditGauche->value()), CentimetresToMm(EditHaut->value()),
                    CentimetresToMm(EditDroite->value()), CentimetresToMm(EditBas->value()),
                    CentimetresToMm(EditEspace->value()));
}

void TPrintForm::ApplyToOptions() {
  Options.Landscape = RadioPaysage->isChecked();
  Options.Copies = static_cast<int16_t>(EditCopies->value());
  Options.MarginTop = CentimetresToMm(EditHaut->value());
  Options.MarginLeft = CentimetresToMm(EditGauche->value());
  Options.MarginBottom = CentimetresToMm(EditBas->value());
  Options.MarginRight = CentimetresToMm(EditDroite->value());
  // The spin box range of 0..5 cm gives at most 50 mm, which fits the unsigned 16-bit field.
  Options.Spacing = static_cast<uint16_t>(CentimetresToMm(EditEspace->value()));
  Options.Monochrome = RadioNoirBlanc->isChecked();
  Options.PerSheet = static_cast<uint8_t>(ComboBox1->currentIndex() + 1);
}

int TPrintForm::exec() {
  // Refilled on every opening so that printers added or removed since the last one appear, and the
  // previous choice is selected again.
  FillPrinters();
  refreshPreview();
  return QDialog::exec();
}

void TPrintForm::accept() {
  // Accepting this override in PDF mode requires a file path before the options are taken.
  if (Printer_->outputFormat() == QPrinter::PdfFormat) {
    QString path;
    // The hook replaces the file dialog, for example in tests.
    if (AskPdfPath) {
      path = AskPdfPath(this);
    } else {
      QFileDialog dialog(this, QStringLiteral("Imprimer dans un fichier"), QString(),
                         QStringLiteral("Portable document (*.pdf)"));
      frenchFileDialog(dialog);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) path = dialog.selectedFiles().first();
    }
    // An empty path, whether from cancelling or from the hook, returns without accepting, so the
    // options stay unchanged.
    if (path.isEmpty()) return; // the dialog stays open
    // Only a name with no suffix gets ".pdf"; a name such as "plot.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    Printer_->setOutputFileName(path);
  }
  // Options are written only on a confirmed Ok, just before the dialog closes with Accepted.
  ApplyToOptions();
  QDialog::accept();
}
