// The documents shipped with the plotter, the open dialog's preview and the
// function gallery.
#include "ExampleDocuments.h"
#include "FonctionsPage.h"
#include "OpenPreviewDialog.h"
#include "Traceurfx.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Counts the pixels of r, bounds included, whose RGB differs from white; alpha is masked off. r
// must lie inside img.
int nonWhite(const QImage& img, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

} // namespace

TEST(DocumentFiles, ShippedDocumentsAllLoadWithFormulasThatCompile) {
  QTemporaryDir dir;
  // 12 example documents and one gallery document per item are written, then every .cbl of both
  // folders must load with at least one graph, a commentary and functions whose formulas compile.
  ASSERT_EQ(WriteExampleDocuments(dir.filePath("Exemples")), 12);
  ASSERT_EQ(WriteGalleryDocuments(dir.filePath("help")), GalleryItems().size());
  for (const char* folder : {"Exemples", "help"}) {
    const QDir d(dir.filePath(folder));
    for (const QString& name : d.entryList({"*.cbl"})) {
      SCOPED_TRACE(name.toStdString());
      TTraceurfx plot;
      ASSERT_TRUE(plot.LoadFromFile(d.filePath(name)));
      EXPECT_GE(plot.Graphes().Count(), 1);
      EXPECT_FALSE(plot.Commentaire.isEmpty());
      for (int i = 0; i < plot.Graphes().Count(); ++i) {
        if (auto* fn = dynamic_cast<TFonction*>(plot.Graphes().Graph(i))) {
          EXPECT_FALSE(fn->Evaluator.SyntaxError) << fn->Formula();
        }
      }
    }
  }
  for (const QString& item : GalleryItems())
    EXPECT_TRUE(QFile::exists(QDir(dir.filePath("help")).filePath(item + ".cbl"))) << item.toStdString();
}

TEST(DocumentFiles, OpenDialogPreviewsDocumentsAndRefusesOthers) {
  QTemporaryDir dir;
  TTraceurfx plot;
  plot.resize(400, 300);
  auto f = std::make_unique<TFonction>();
  f->SetFormula("x^2-1");
  plot.Graphes().AddFonction(std::move(f));
  plot.SetCouleurFond(255); // red background shows the picture is drawn
  plot.Commentaire = {QStringLiteral("première ligne"), QStringLiteral("seconde")};
  const QString doc = dir.filePath("doc.cbl");
  ASSERT_TRUE(plot.SaveToFile(doc));
  const QString junk = dir.filePath("junk.cbl");
  {
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("hello");
  }

  TOpenPreviewDialog d;
  // A document previews with its formula, its commentary lines joined by a newline, and a picture
  // whose corner pixel (3, 3) has the document's red background.
  ASSERT_TRUE(d.OpenPreviewDialog1PreviewFile(doc));
  EXPECT_TRUE(d.PreviewFormula().contains(QStringLiteral("x^2-1")));
  EXPECT_EQ(d.PreviewText(), QStringLiteral("première ligne\nseconde"));
  EXPECT_EQ(d.Picture().pixel(3, 3) & 0xFFFFFF, 0xFF0000u) << "the document's background";

  // A file that is not a document says why, in the words of opening it;
  // a folder or no selection says nothing.
  const struct {
    QString path;
    QString text;
  } refused[] = {
      {junk, QStringLiteral("Ce fichier n'est pas un document Courbalis.")},
      {dir.filePath("absent.cbl"), QStringLiteral("Fichier introuvable !")},
      {dir.path(), QString()},
      {QString(), QString()},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path.toStdString());
    // Each refusal returns false and leaves "?" as formula. The text is the message of opening the
    // file, empty for a folder or no path; the picture's top 20 rows stay white while its middle
    // band of 24 rows has more than 20 non-white pixels.
    EXPECT_FALSE(d.OpenPreviewDialog1PreviewFile(c.path));
    EXPECT_EQ(d.PreviewFormula(), QStringLiteral("?"));
    EXPECT_EQ(d.PreviewText(), c.text);
    const QImage& p = d.Picture();
    EXPECT_EQ(nonWhite(p, QRect(0, 0, p.width(), 20)), 0);
    EXPECT_GT(nonWhite(p, QRect(0, p.height() / 2 - 12, p.width(), 24)), 20) << "\"fichier invalide\"";
  }

  // The first function's caption carries its name.
  plot.Graphes().Graph(0)->Name = "g";
  // After renaming the first function g and saving again, the caption starts with "g(x)= ".
  ASSERT_TRUE(plot.SaveToFile(doc));
  ASSERT_TRUE(d.OpenPreviewDialog1PreviewFile(doc));
  EXPECT_TRUE(d.PreviewFormula().startsWith(QStringLiteral("g(x)= x^2-1"))) << d.PreviewFormula().toStdString();
}

TEST(DocumentFiles, GalleryLoadsTheItemsDocuments) {
  QTemporaryDir dir;
  ASSERT_EQ(WriteGalleryDocuments(dir.path()), GalleryItems().size());
  // Setting Folder lists the 10 items; choosing row 1 loads exp's document into the title, the
  // text and the plot.
  TFonctionsPage page;
  page.Folder = dir.path();
  ASSERT_EQ(page.Items->count(), 10);
  EXPECT_EQ(page.Items->item(6)->text(), QStringLiteral("Tan - Tg"));
  page.Items->setCurrentRow(1);
  EXPECT_EQ(page.Title->text(), QStringLiteral("Exponentielle : exp"));
  EXPECT_TRUE(page.Text->text().contains(QStringLiteral("exp(0) = 1")));
  ASSERT_EQ(page.Traceurfx1->Graphes().Count(), 1);
  EXPECT_EQ(ParamsText(*page.Traceurfx1->Graphes().Graph(0)), "exp(x)");

  // A document that cannot be read is said as opening it would say it, and
  // the plot keeps what it showed.
  page.Folder = dir.filePath("missing");
  // From a missing folder LoadItem(0) fails: the title still takes the item's name "ln", the text
  // gives the message with the native path, and the plot keeps exp(x).
  EXPECT_FALSE(page.LoadItem(0));
  EXPECT_EQ(page.Title->text(), QStringLiteral("ln"));
  EXPECT_EQ(page.Text->text(), QStringLiteral("Fichier introuvable !\n") +
                                   QDir::toNativeSeparators(dir.filePath("missing/ln.cbl")));
  ASSERT_EQ(page.Traceurfx1->Graphes().Count(), 1);
  EXPECT_EQ(ParamsText(*page.Traceurfx1->Graphes().Graph(0)), "exp(x)");
  page.Folder = dir.path();
  {
    QFile damaged(dir.filePath("ln.cbl"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("pas un document");
  }
  // A damaged file gives the other message, with a colon; the plot's commentary is still that of
  // the exp document.
  EXPECT_FALSE(page.LoadItem(0));
  EXPECT_EQ(page.Text->text(), QStringLiteral("Ce fichier n'est pas un document Courbalis :\n") +
                                   QDir::toNativeSeparators(dir.filePath("ln.cbl")));
  EXPECT_EQ(page.Traceurfx1->Commentaire.value(0), QStringLiteral("Exponentielle : exp"));
}
