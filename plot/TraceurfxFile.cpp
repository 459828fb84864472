// Saving and loading the plot view's document.
#include "PlotDocument.h"
#include "SystemErrorText.h"
#include "Traceurfx.h"

bool TTraceurfx::SaveToFile(const QString& path) const {
  QString ignored;
  return SaveToFile(path, ignored);
}

bool TTraceurfx::SaveToFile(const QString& path, QString& reason) const {
  int err = 0;
  const bool ok = plotdoc::buildDocument(*this).SaveFile(plotdoc::toPath(path), &err);
  reason = ok ? QString() : frenchReasonForErrno(err, true);
  return ok;
}

bool TTraceurfx::LoadFromFile(const QString& path) {
  TVuvFile f;
  f.LoadFile(plotdoc::toPath(path));
  return plotdoc::loadDocument(*this, f);
}
