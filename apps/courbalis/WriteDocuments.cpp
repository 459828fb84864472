// Writes the documents shipped next to the plotter: `courbalis_documents
// FOLDER` fills FOLDER/Exemples and FOLDER/help with the plotter's own saving.
#include "ExampleDocuments.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: courbalis_documents FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  const int examples = WriteExampleDocuments(out.filePath(QStringLiteral("Exemples")));
  const int gallery = WriteGalleryDocuments(out.filePath(QStringLiteral("help")));
  if (examples != 12 || gallery != GalleryItems().size()) {
    std::fprintf(stderr, "courbalis_documents: some documents could not be written\n");
    return 1;
  }
  return 0;
}
