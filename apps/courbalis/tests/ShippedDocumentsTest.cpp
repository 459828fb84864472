// The documents that ship with the plotter open unchanged under the editors'
// rules: no function of the examples or of the gallery is refused, so none
// stops being drawn.
#include "ExampleDocuments.h"
#include "Graph_Unit.h"
#include "PlotDocument.h"
#include "Traceurfx.h"
#include "VTraceurfx.h"
#include "VuvFile.h"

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

// Written before the areas and primitives existed, the shipped documents
// open and save again key for key, value for value: the new keys appear
// only in documents that have such objects.
TEST(ShippedDocuments, OpenAndSaveAgainKeyForKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString examples = dir.filePath(QStringLiteral("Exemples"));
  ASSERT_GT(WriteExampleDocuments(examples), 0);
  int documents = 0;
  for (const QFileInfo& file : QDir(examples).entryInfoList({QStringLiteral("*.cbl")}, QDir::Files)) {
    SCOPED_TRACE(file.fileName().toStdString());
    TVuvFile stored;
    ASSERT_TRUE(stored.LoadFile(plotdoc::toPath(file.filePath())));
    TTraceurfx plot;
    plot.resize(640, 480);
    ASSERT_TRUE(plotdoc::loadDocument(plot, stored));
    EXPECT_TRUE(plot.Graphes().Aires.empty());
    EXPECT_TRUE(plot.Graphes().Primitives.empty());
    // With automatic graduation the steps follow the plot's size: the
    // only values a plot of another size writes otherwise.
    auto withoutAutoSteps = [](std::vector<std::string> lines) {
      for (size_t i = 0; i + 1 < lines.size(); i += 3)
        if (lines[i] == "_D_Axes_PasGraduX" || lines[i] == "_D_Axes_PasGraduY") lines[i + 1] = "auto";
      return lines;
    };
    ASSERT_TRUE(plot.AutoGrad());
    EXPECT_EQ(withoutAutoSteps(plotdoc::buildDocument(plot).OptionLines), withoutAutoSteps(stored.OptionLines));
    ++documents;
  }
  EXPECT_GT(documents, 5);
}
