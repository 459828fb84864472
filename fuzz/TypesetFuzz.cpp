// The formula layout: any markup parses, measures and draws within bounds.
#include "UnitMathexpress.h"

#include <QGuiApplication>

// Sets the offscreen platform before the one QGuiApplication is created, so text can be measured
// and drawn with no display; the application stays for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_typeset";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;
  const QString markup = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Each input is laid out twice, once per value of the parse flag, each time into a fresh tree.
  for (bool limits : {false, true}) {
    FormulaTree root(CreateRoot(clBlack, clWhite));
    ParseMarkup(root.get(), markup, limits);
    Render(root.get());
  }
  return 0;
}
