// The documents that ship with the plotter open unchanged under the editors'
// rules: no function of the examples or of the gallery is refused, so none
// stops being drawn.
#include "ExampleDocuments.h"
#include "Graph_Unit.h"
#include "VTraceurfx.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ShippedDocuments, EveryFunctionIsDrawnAsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString examples = dir.filePath(QStringLiteral("Exemples"));
  const QString gallery = dir.filePath(QStringLiteral("help"));
  ASSERT_GT(WriteExampleDocuments(examples), 0);
  ASSERT_GT(WriteGalleryDocuments(gallery), 0);
  int functions = 0;
  for (const QString& folder : {examples, gallery}) {
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.cbl")}, QDir::Files)) {
      SCOPED_TRACE(file.fileName().toStdString());
      TVirtualTraceurfx plot;
      ASSERT_TRUE(plot.LoadFromFile(file.filePath()));
      EXPECT_FALSE(plot.LoadedPartly);
      for (int i = 0; i < plot.Graphes().Count(); ++i) {
        const auto* f = dynamic_cast<const TFonction*>(plot.Graphes().Graph(i));
        if (!f) continue;
        ++functions;
        EXPECT_EQ(f->Fault(), "") << f->Formula();
      }
    }
  }
  EXPECT_GT(functions, 10);
}
