// A document as the open dialog's preview meets it: read into the
// off-screen plot with every key's rule, then drawn. The input is the "lopt"
// stream itself, so the fuzzer works on the keys and values directly.
#include "PlotDocument.h"
#include "VTraceurfx.h"

#include <QGuiApplication>
#include <QImage>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_plotdocument";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  TVuvFile f;
  f.OptionLines = TVuvFile::DecodeLines(std::span<const uint8_t>(data, size));
  f.CommentLines = {u"commentaire"};
  TVirtualTraceurfx plot;
  plotdoc::loadDocument(plot, f);
  QImage img(120, 80, QImage::Format_RGB32);
  ::Canvas canvas(&img);
  plot.DrawTo(canvas, QRect(5, 5, 110, 70), true);
  return 0;
}
