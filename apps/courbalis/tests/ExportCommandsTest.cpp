// The main window's export, print and copy commands, with the save dialog,
// the print dialog and the message boxes answered by the tests.
#include "DocPDF.h"
#include "FormCourbalis.h"
#include "MessageBox.h"
#include "PlotExport.h"
#include "PrintForm.h"
#include "SaveDialog.h"
#include "Traceurfx.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The hooks are installed before the window exists, so nothing it does reaches a real dialog or
// opens a PDF viewer. TDocPDF::OpenHook records the paths it would open.
class ExportCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    messageHook() = [this](QWidget*, const MessageRequest& r) {
      asked.push_back(r);
      return r.DefaultButton;
    };
    saveDialogHook() = [this](QWidget*, const SaveDialogRequest& r) {
      requests.push_back(r);
      return answer;
    };
    TDocPDF::OpenHook = [this](const QString& path) { opened.push_back(path); };
    form = std::make_unique<TFormCourbalis>(dir.filePath("courbalis.ini"));
    form->show();
    QCoreApplication::processEvents();
    // plotSize is the drawing's size once the shown window is laid out, and it is read before the
    // parabola is added and redrawn.
    plotSize = form->MyTraceurfx->Drawing().size();
    auto f = std::make_unique<TFonction>();
    f->SetFormula("x^2-3");
    f->Pen = {clRed, 2, PenStyle::Solid};
    form->MyTraceurfx->Graphes().AddFonction(std::move(f));
    form->MyTraceurfx->Redraw();
  }
  // The window is destroyed before the hooks are cleared, so anything it does while closing still
  // goes through them.
  void TearDown() override {
    form.reset();
    messageHook() = nullptr;
    saveDialogHook() = nullptr;
    TDocPDF::OpenHook = nullptr;
    TFormCourbalis::PrintDialogHook = nullptr;
  }

  QTemporaryDir dir;
  std::unique_ptr<TFormCourbalis> form;
  std::vector<MessageRequest> asked;
  std::vector<SaveDialogRequest> requests;
  std::vector<QString> opened;
  QString answer;
  QSize plotSize;
};

} // namespace

TEST_F(ExportCommandsTest, TheFourCommandsAreEnabled) {
  for (QAction* a : {form->Enregistrercommeimage1, form->PDF1, form->Imprimer1, form->Copiercommeimage1})
    EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
  // The print dialog is made with the window, so printing reuses it and never has to build one.
  ASSERT_NE(form->PrintForm1, nullptr); // made with the window and kept
}

TEST_F(ExportCommandsTest, ImageExportWritesTheFormatOfTheExtension) {
  answer = dir.filePath("plot.png");
  form->Enregistrercommeimage1->trigger();
  ASSERT_EQ(requests.size(), 1u);
  // The save dialog gets a filter of five formats and the default extension "JPEG". The chosen
  // ".png" still decides the format written.
  EXPECT_EQ(requests[0].Filter, "JPEG(*.jpg,*.jpeg)|*.jpeg|PNG(*.png)|*.png|Photoshop(*.psd)|*.psd|BMP(*.bmp)|*.bmp|"
                                "Gif(*.gif)|*.gif");
  EXPECT_EQ(requests[0].DefaultExt, "JPEG");
  EXPECT_TRUE(asked.empty());
  const QImage back(answer);
  ASSERT_EQ(back.size(), form->MyTraceurfx->Drawing().size());
  // Only the low 24 bits are compared, so a change of alpha between the drawing and the file does
  // not count.
  EXPECT_EQ(back.pixel(10, 10) & 0xFFFFFF, form->MyTraceurfx->Drawing().pixel(10, 10) & 0xFFFFFF);
}

TEST_F(ExportCommandsTest, AnExtensionInCapitalsIsRefusedAndNothingIsWritten) {
  // The upper-case ".PNG" is treated as unknown: an information box is shown and no file is made.
  answer = dir.filePath("plot.PNG");
  form->Enregistrercommeimage1->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Text, " Format insupportable dans cette version");
  EXPECT_EQ(asked[0].Icon, QMessageBox::Information);
  EXPECT_FALSE(QFile::exists(answer));
}

TEST_F(ExportCommandsTest, CancellingTheDialogDoesNothing) {
  // An empty answer stands for a cancelled save dialog. Both commands still ask once, then do
  // nothing.
  answer.clear();
  form->Enregistrercommeimage1->trigger();
  form->PDF1->trigger();
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf", "*.jpeg"}, QDir::Files).isEmpty());
}

// The PDF is written at the chosen path, then opened once through OpenHook. Its title is "Sans
// titre" for a document with no file, and its page is the plot's size in points.
TEST_F(ExportCommandsTest, PdfExportWritesAndOpensTheDocument) {
  answer = dir.filePath("plot.pdf");
  form->PDF1->trigger();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Filter, "Portable document(*.pdf)|*.pdf");
  ASSERT_TRUE(QFile::exists(answer));
  EXPECT_EQ(opened, std::vector<QString>{answer});
  QFile f(answer);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-1.3\n"));
  EXPECT_TRUE(bytes.contains("/Title (Sans titre)\n"));
  EXPECT_TRUE(bytes.contains(QStringLiteral("/MediaBox [0 0 %1.00 %2.00 ]")
                                 .arg(plotSize.width())
                                 .arg(plotSize.height())
                                 .toLatin1()));
}

// A missing folder gives a Critical box that names the path, and nothing is opened.
TEST_F(ExportCommandsTest, AFolderThatCannotBeWrittenIsReported) {
  answer = dir.filePath("missing/plot.pdf");
  form->PDF1->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Icon, QMessageBox::Critical);
  EXPECT_TRUE(asked[0].Text.contains("missing"));
  EXPECT_TRUE(opened.empty());
}

TEST_F(ExportCommandsTest, CopyPutsThePlotOnTheClipboard) {
  // The clipboard is emptied first, so any image found afterwards came from the copy.
  QGuiApplication::clipboard()->clear();
  form->Copiercommeimage1->trigger();
  EXPECT_TRUE(asked.empty());
  const QImage copied = QGuiApplication::clipboard()->image();
  // A width above 100 makes sure the size match is not between two empty images.
  EXPECT_GT(plotSize.width(), 100);
  EXPECT_EQ(copied.size(), plotSize);
}

TEST_F(ExportCommandsTest, PrintingFollowsTheDialog) {
  const QString path = dir.filePath("printed.pdf");
  int shown = 0;
  // This stands in for the modal print dialog. It fills the printer list, picks the last entry and
  // emits activated as a user's choice would, answers the PDF path, then accepts. The file that
  // begins with "%PDF-" shows the last entry printed to that path.
  TFormCourbalis::PrintDialogHook = [&](TPrintForm& f) {
    ++shown;
    f.FillPrinters();
    f.ComboNomImpr->setCurrentIndex(f.ComboNomImpr->count() - 1);
    emit f.ComboNomImpr->activated(f.ComboNomImpr->count() - 1);
    f.AskPdfPath = [&](QWidget*) { return path; };
    f.accept();
    return f.result() == QDialog::Accepted;
  };
  form->Imprimer1->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(asked.empty());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("%PDF-"));

  QFile::remove(path);
  // A hook that reports the dialog as not accepted must print nothing.
  TFormCourbalis::PrintDialogHook = [&](TPrintForm&) { return false; }; // Annuler
  form->Imprimer1->trigger();
  EXPECT_FALSE(QFile::exists(path));
}
