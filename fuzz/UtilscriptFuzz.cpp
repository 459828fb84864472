// Syntax check and markup conversion of typed formulas.
#include "utilscript.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto check = CheckSyntax(text);
  if (check.position < 0) __builtin_trap();
  (void)ToMarkup(text);
  (void)DecodePacked(text);
  return 0;
}
