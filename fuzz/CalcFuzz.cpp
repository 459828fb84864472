// The plotter's and calculator's engine: any text compiles or fails with a
// flag, and evaluation never lets an infinity or NaN out.
#include "CalcExpress.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    TCalcfx f;
    f.Compile(text);
    for (long double x : {0.0L, -1.5L, 2.0L, 1e300L, -7e-5L}) {
      const long double y = f.EvalX(x);
      if (!std::isfinite(y)) __builtin_trap();
    }
  }
  {
    TCalc c;
    for (auto mode : {degree, radian, gradian}) {
      c.AngleMode = mode;
      const long double y = c.Calc(text);
      if (!std::isfinite(y)) __builtin_trap();
    }
    (void)c.Check(text);
  }
  {
    TCalcfxy g;
    g.Compile(text);
    if (!std::isfinite(g.EvalXY(0.5L, -3.0L))) __builtin_trap();
  }
  return 0;
}
