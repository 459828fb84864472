// The main window's export and print commands: image files, PDF, printing
// and the clipboard, all from the plot's off-screen drawing.
#include "FormCourbalis.h"
#include "TableauValeursPage.h"

#include "DocPDF.h"
#include "MessageBox.h"
#include "PlotExport.h"
#include "PrintForm.h"
#include "PrintPlot.h"
#include "SaveDialog.h"
#include "Traceurfx.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinter>

// Empty means Imprimer1Click shows PrintForm1 as a modal dialog; when set, its result alone
// decides whether printing goes ahead, and no dialog is shown.
std::function<bool(TPrintForm&)> TFormCourbalis::PrintDialogHook;

namespace {

const QString AppTitle = QStringLiteral("Courbalis");

// Every failed write in this file ends here: a critical box that pairs the path with the reason
// the writer reported through its error text.
void writeFailed(QWidget* parent, const QString& path, const QString& reason) {
  showMessage(parent, {QMessageBox::Critical, AppTitle, WriteErrorText(path, reason), QMessageBox::Ok,
                       QMessageBox::Ok});
}

} // namespace

void TFormCourbalis::Enregistrercommeimage1Click() {
  const QString path = askSavePath(
      this, {QStringLiteral("Exporter comme image..."),
             QStringLiteral("JPEG(*.jpg,*.jpeg)|*.jpeg|PNG(*.png)|*.png|Photoshop(*.psd)|*.psd|BMP(*.bmp)|*.bmp|"
                            "Gif(*.gif)|*.gif"),
             QStringLiteral("JPEG")});
  if (path.isEmpty()) return;
  // The format comes from the chosen path; an Unknown result stops with an information box before
  // anything is written.
  const TImageFormat format = ImageFormatFromPath(path);
  if (format == TImageFormat::Unknown) {
    showMessage(this, {QMessageBox::Information, AppTitle, UnsupportedFormatText, QMessageBox::Ok,
                       QMessageBox::Ok});
    return;
  }
  QString error;
  if (!SaveImage(MyTraceurfx->Picture(), path, format, &error)) writeFailed(this, path, error);
}

void TFormCourbalis::PDF1Click() {
  const QString path = askSavePath(this, {QStringLiteral("Exporter comme document PDF"),
                                          QStringLiteral("Portable document(*.pdf)|*.pdf"), QStringLiteral("pdf")});
  if (path.isEmpty()) return;
  QString error;
  // The document's file name gives the PDF's title through PdfTitle.
  if (!ExportPdf(MyTraceurfx->Picture(), path, PdfTitle(MyPage_.FileName), true, &error))
    writeFailed(this, path, error);
}

void TFormCourbalis::Imprimer1Click() {
  // The print form is created on first use and never replaced, so its printer and options carry
  // over from one print to the next.
  if (!PrintForm1) PrintForm1 = new TPrintForm(this);
  const bool confirmed = PrintDialogHook ? PrintDialogHook(*PrintForm1) : PrintForm1->exec() == QDialog::Accepted;
  if (!confirmed) return;
  // Qt's printing layer reports nothing by itself when a job cannot start.
  // The table of values, when asked for and not empty, on pages of its own.
  std::function<void(QPainter&, QPrinter&, const QRect&)> table;
  // Tables are printed only when the box is ticked, the values page exists and its model has more
  // than one column.
  if (PrintForm1->CheckTableau->isChecked() && TableauValeurs && TableauValeurs->Model()->columnCount() > 1)
    table = [this](QPainter& painter, QPrinter& printer, const QRect& area) {
      painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
      // Each pass opens a new page and draws from `row`; DessinerTableau returns the first row it
      // did not draw. With 100 values and 40 rows per page, the passes start at 0, 40 and 80,
      // giving three pages. A return that does not move forward ends the loop instead of looping
      // forever.
      for (int row = 0; row < TableauValeurs->NombreValeurs();) {
        printer.newPage();
        const int next = TableauValeurs->DessinerTableau(painter, area, row);
        if (next <= row) break; // not even one row fits
        row = next;
      }
    };
  // The warning names the output file when printing to PDF, and the printer otherwise.
  if (!PrintPlot(*MyTraceurfx, PrintForm1->Options, PrintForm1->Printer(), table))
    showMessage(this, {QMessageBox::Warning, AppTitle,
                       QStringLiteral("L'impression n'a pas pu commencer sur \"%1\".")
                           .arg(PrintForm1->Printer().outputFormat() == QPrinter::PdfFormat
                                    ? PrintForm1->Printer().outputFileName()
                                    : PrintForm1->Printer().printerName()),
                       QMessageBox::Ok, QMessageBox::Ok});
}

void TFormCourbalis::Copiercommeimage1Click() {
  // The hook is set only for this copy, so clipboard errors appear as a box over this window. It
  // is cleared afterwards so the lambda, which captures `this`, does not outlive the call.
  ClipboardMessageHook = [this](const QString& text) {
    showMessage(this, {QMessageBox::Critical, AppTitle, text, QMessageBox::Ok, QMessageBox::Ok});
  };
  CopyToClipboard(MyTraceurfx->Picture());
  ClipboardMessageHook = nullptr;
}
