/*
 * Builds deterministic, document-like test bytes for a given size and seed, mixing the three-line
 * key/value entries of plotted objects with UTF-16 commentary lines. The result is trimmed to
 * exactly the requested size.
 */
#pragma once
// Document-like bytes for tests and benchmarks: the key lines of many plotted
// objects and a UTF-16 commentary, as a saved plot's inner image holds them.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The same size and seed always give the same bytes, because the generator is seeded here and
// nothing else is random.
inline std::vector<uint8_t> documentLikeBytes(size_t size, unsigned seed = 7) {
  std::mt19937 rng(seed);
  static const char* const formulas[] = {"x^3-x^2-5x+3", "ln(x)", "exp(-x^2/2)", "sin(2x)+cos(x)",
                                         "sqrt(abs(x))", "1/(x-1)", "tan(x)", "arctan(x)*2"};
  static const char16_t* const words[] = {u"الدالة ", u"المشتقة ", u"function ", u"f(x) = ",
                                          u"\\frac{1}{x} ", u"limite ", u"asymptote ", u"x \\to +\\infty "};
  std::vector<uint8_t> out;
  auto text = [&](const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back('\r');
    out.push_back('\n');
  };
  // Writes each UTF-16 unit low byte first, with no byte-order mark.
  auto utf16 = [&](const std::u16string& s) {
    for (char16_t c : s) {
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  };
  for (int i = 0; out.size() < size; ++i) {
    const std::string p = "Grph" + std::to_string(i);
    text("_B_" + p + "_visible"), text(rng() % 4 ? "T" : "F"), text("//");
    text("_I_" + p + "_PenC"), text(std::to_string(rng() % 16777216)), text("//");
    text("_I_" + p + "_PenW"), text(std::to_string(1 + rng() % 4)), text("//");
    text("_S_" + p + "_Type"), text("fnc"), text("//");
    text("_S_" + p + "_Frml"), text(formulas[rng() % 8]), text("//");
    text("_D_" + p + "_min"), text(std::to_string(-static_cast<int>(rng() % 100)) + "." + std::to_string(rng() % 1000)),
        text("//");
    // Every fourth object adds one commentary line of twelve words, so the UTF-16 text lies
    // between the ANSI key lines rather than in a separate block.
    if (i % 4 == 0) {
      for (int w = 0; w < 12; ++w) utf16(words[rng() % 8]);
      utf16(u"\r\n");
    }
  }
  // The loop stops only once the size is reached or passed, so this trims away the overshoot. The
  // last line may end mid-way, without its CR LF.
  out.resize(size);
  return out;
}
