// The main window's export and print commands: image files, PDF, printing
// and the clipboard, all from the plot's off-screen drawing.
#include "FormCourbalis.h"

#include "DocPDF.h"
#include "MessageBox.h"
#include "PlotExport.h"
#include "PrintForm.h"
#include "PrintPlot.h"
#include "SaveDialog.h"
#include "Traceurfx.h"

#include <QPrinter>

std::function<bool(TPrintForm&)> TFormCourbalis::PrintDialogHook;

namespace {

const QString AppTitle = QStringLiteral("Courbalis");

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
  if (!ExportPdf(MyTraceurfx->Picture(), path, PdfTitle(MyPage_.FileName), true, &error))
    writeFailed(this, path, error);
}

void TFormCourbalis::Imprimer1Click() {
  if (!PrintForm1) PrintForm1 = new TPrintForm(this);
  const bool confirmed = PrintDialogHook ? PrintDialogHook(*PrintForm1) : PrintForm1->exec() == QDialog::Accepted;
  if (!confirmed) return;
  // Qt's printing layer reports nothing by itself when a job cannot start.
  if (!PrintPlot(*MyTraceurfx, PrintForm1->Options, PrintForm1->Printer()))
    showMessage(this, {QMessageBox::Warning, AppTitle,
                       QStringLiteral("L'impression n'a pas pu commencer sur \"%1\".")
                           .arg(PrintForm1->Printer().outputFormat() == QPrinter::PdfFormat
                                    ? PrintForm1->Printer().outputFileName()
                                    : PrintForm1->Printer().printerName()),
                       QMessageBox::Ok, QMessageBox::Ok});
}

void TFormCourbalis::Copiercommeimage1Click() {
  ClipboardMessageHook = [this](const QString& text) {
    showMessage(this, {QMessageBox::Critical, AppTitle, text, QMessageBox::Ok, QMessageBox::Ok});
  };
  CopyToClipboard(MyTraceurfx->Picture());
  ClipboardMessageHook = nullptr;
}
