#pragma once
// Shared by the export tests: a typical plot picture, independent readers
// run as programs, and small file helpers.
#include "Graph_Unit.h"
#include "Traceurfx.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace exporttest {

struct ToolRun {
  int Exit = -1;
  QByteArray Out;
  QByteArray Err;
};

inline bool haveTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

inline ToolRun runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  ToolRun r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
  return r;
}

#define REQUIRE_TOOL(name)                                                                                   \
  if (!exporttest::haveTool(name)) GTEST_SKIP() << name << " is not installed"

inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A plot as a lesson shows it: a red parabola two pixels wide, a blue line,
// grid and axes on the default background.
inline void fillPlot(TTraceurfx& plot, int w, int h) {
  plot.resize(w, h);
  plot.show();
  QCoreApplication::processEvents();
  plot.SetSuspended(true);
  plot.SetXmin(-5);
  plot.SetXmax(5);
  plot.SetYmin(-4);
  plot.SetYmax(6);
  plot.SetShowGrille(true);
  auto f = std::make_unique<TFonction>();
  f->SetFormula("x^2-2");
  f->Pen = {clRed, 2, PenStyle::Solid};
  plot.Graphes().AddFonction(std::move(f));
  auto d = std::make_unique<TDroite>();
  d->SetA(1);
  d->SetB(-1);
  d->SetC(1);
  d->Pen = {clBlue, 1, PenStyle::Solid};
  plot.Graphes().AddDroite(std::move(d));
  plot.SetSuspended(false);
  plot.Redraw();
}

// Colour distance on the largest channel.
inline int colourGap(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace exporttest
