// Saving and loading the plot view's document.
#include "PlotDocument.h"
#include "Traceurfx.h"

bool TTraceurfx::SaveToFile(const QString& path) const {
  return plotdoc::buildDocument(*this).SaveFile(plotdoc::toPath(path));
}

bool TTraceurfx::LoadFromFile(const QString& path) {
  TVuvFile f;
  f.LoadFile(plotdoc::toPath(path));
  return plotdoc::loadDocument(*this, f);
}
