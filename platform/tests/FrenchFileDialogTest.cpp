// Qt's own file dialog shows its columns in French, whatever the locale.
#include "FrenchFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

TEST(FrenchFileDialog, SizesAndTypesAreWordedInFrench) {
  const struct {
    long long bytes;
    const char* text;
  } sizes[] = {{0, "0 octet"}, {1, "1 octet"}, {512, "512 octets"}, {1023, "1023 octets"},
               {1024, "1.0 Ko"}, {1536, "1.5 Ko"}, {5 << 20, "5.0 Mo"}, {3LL << 30, "3.0 Go"}};
  // Sizes below 1024 are counted in octets, singular for 0 and 1. From 1024 on they take one
  // decimal in Ko, Mo or Go: 1536 is 1.5 × 1024, so it gives "1.5 Ko".
  for (const auto& s : sizes) EXPECT_EQ(frenchFileSize(s.bytes), QString::fromUtf8(s.text)) << s.bytes;

  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Exemples")));
  QFile doc(dir.filePath(QStringLiteral("cours.cbl")));
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.write(QByteArray(3000, 'x'));
  doc.close();
  EXPECT_EQ(frenchFileType(QFileInfo(dir.filePath(QStringLiteral("Exemples")))), QStringLiteral("Dossier"));
  // The type of a file comes from its suffix: cours.cbl is shown as "Fichier CBL", and a folder as
  // "Dossier".
  EXPECT_EQ(frenchFileType(QFileInfo(doc.fileName())), QStringLiteral("Fichier CBL"));
}

// The dialog's list, as the user sees it: no "Folder", no "bytes".
TEST(FrenchFileDialog, TheDialogsColumnsShowTheFrenchTexts) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Exemples")));
  QFile doc(dir.filePath(QStringLiteral("cours.cbl")));
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.write(QByteArray(300, 'x'));
  doc.close();

  QFileDialog dialog;
  frenchFileDialog(dialog);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.setDirectory(dir.path());
  // The list is found by the object name Qt's widget-based dialog gives its tree view. Its model
  // holds the texts the columns show.
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  const QModelIndex root = view->rootIndex();
  QElapsedTimer waited;
  waited.start();
  while (model->rowCount(root) < 2 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(model->rowCount(root), 2);
  QStringList shown;
  for (int row = 0; row < 2; ++row) {
    QStringList cells;
    // There are four columns: name, size, type and date. The date depends on when the test runs,
    // so the checks below compare only the start of each row.
    for (int column = 0; column < 4; ++column) cells << model->index(row, column, root).data().toString();
    shown << cells.join(QStringLiteral(" | "));
  }
  // Sorting fixes the order of the rows. "E" (0x45) sorts before "c" (0x63), so the folder comes
  // first.
  shown.sort();
  // A folder's size cell is empty, hence the two spaces between the separators.
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Exemples |  | Dossier | "))) << shown[0].toStdString();
  EXPECT_TRUE(shown[1].startsWith(QStringLiteral("cours.cbl | 300 octets | Fichier CBL | "))) << shown[1].toStdString();
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Type"));
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Taille"));
}

// The static helpers show the same French dialog, and a cancelled one gives
// nothing.
TEST(FrenchFileDialog, TheHelpersShowTheFrenchDialog) {
  QTemporaryDir dir;
  const struct {
    const char* what;
    std::function<QString()> run;
  } helpers[] = {
      {"ouvrir", [&] { return frenchOpenFileName(nullptr, QStringLiteral("Ouvrir"), dir.path(), QStringLiteral("*.rvc")); }},
      {"ouvrir plusieurs",
       [&] { return frenchOpenFileNames(nullptr, QStringLiteral("Ouvrir"), dir.path(), QStringLiteral("*.rvc")).join(' '); }},
      {"enregistrer",
       [&] { return frenchSaveFileName(nullptr, QStringLiteral("Enregistrer"), dir.path(), QStringLiteral("*.rvc"), "rvc"); }},
      {"dossier", [&] { return frenchExistingDirectory(nullptr, QStringLiteral("Dossier"), dir.path()); }},
  };
  for (const auto& h : helpers) {
    QString header, caption;
    // h.run() blocks in the modal dialog's own event loop, and this zero-delay timer fires inside
    // that loop. It records the caption and the size header, then rejects the dialog so that run()
    // returns.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      caption = dialog->windowTitle();
      if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        header = view->model()->headerData(1, Qt::Horizontal).toString();
      dialog->reject();
    });
    // Each helper gives an empty result when cancelled. For several files, the empty list joins to
    // an empty string.
    EXPECT_TRUE(h.run().isEmpty()) << h.what;
    EXPECT_FALSE(caption.isEmpty()) << h.what;
    EXPECT_EQ(header, QStringLiteral("Taille")) << h.what;
  }
}
