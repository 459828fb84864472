// Number texts of the curve tool: the general conversion used everywhere, the six
// display formats of graduations and tables, and the helpers that write parameter
// values into formula texts. Always "." as decimal separator, whatever the locale.
#pragma once

#include <string>

namespace relvista {

// Display format numbers.
enum : int {
  FormatGeneral = 0,
  FormatGrouped = 1,
  FormatScientific = 2,
  FormatEngineering = 3,
  FormatPercent = 4,
  FormatFraction = 5,
};

// Shortest readable text, with DisplayWidth and DisplayDecimals (Formula.h).
std::string FormatReal(double x);
std::string FormatRealAs(int format, double x);

struct Fraction {
  double numerator = 0;
  double denominator = 1;
};
Fraction NearestFraction(double x);

// Text helpers.
std::string RepeatText(const std::string& text, int count);
std::string ReplaceWord(const std::string& text, const std::string& word,
                        const std::string& replacement);
// The formula text with every parameter name (personal parameters first, then the
// letters of ParamValues with their numbered and primed forms) replaced by its
// value, in parentheses when negative.
std::string PutParamValues(const std::string& text);

} // namespace relvista
