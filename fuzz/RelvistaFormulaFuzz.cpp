// The curve tool's compiler and evaluator: any text compiles or fails, and
// evaluation ends (failure is a flag, not a crash).
#include "Formula.h"

#include <string>

using namespace relvista;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FormulaNode root;
  if (CompileFormula(text, root)) {
    for (double x : {0.0, -2.5, 3.0, 1e10}) (void)EvaluateFormula(root, x);
  }
  DisposeFormula(root);
  (void)EvaluateConstantText(text);
  return 0;
}
