#include "CalcNames.h"

namespace {

struct ForeignName {
  std::string_view Foreign, French;
};

// Spellings met in other calculators, spreadsheets and programming
// languages, so that a refusal can say what to write instead.
constexpr std::array<ForeignName, 17> kForeignNames = {{
    {"sqrt", "rac"},
    {"racine", "rac"},
    {"cbrt", "racc"},
    {"asin", "arcsin"},
    {"acos", "arccos"},
    {"atan", "arctan"},
    {"acot", "arccotan"},
    {"arccot", "arccotan"},
    {"acotan", "arccotan"},
    {"cot", "cotan"},
    {"ctg", "cotg"},
    {"ctan", "cotan"},
    {"log", "ln"},
    {"fabs", "abs"},
    {"signum", "sgn"},
    {"sen", "sin"},
    {"ctgh", "cth"},
}};

} // namespace

std::string_view CalcFrenchNameFor(std::string_view lowerName) {
  for (const ForeignName& f : kForeignNames)
    if (f.Foreign == lowerName) return f.French;
  return {};
}
