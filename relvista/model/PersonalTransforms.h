#pragma once
// Personal transformations: a one-curve transformation kept under a name with
// its operation code and its six coefficient texts, and the text file that
// carries them (eight lines each: the name, the six coefficients, the code).
#include <array>
#include <string>
#include <vector>

namespace relvista {

struct PersonalTransform {
  std::string Name;
  std::array<std::string, 6> Coefficients{"0", "0", "0", "0", "0", "0"};
  int Code = 0;
};

// Every complete group of eight lines; a group whose last line is not an
// operation code (0 to 62) or whose name is empty is skipped, and an
// incomplete last group adds nothing.
std::vector<PersonalTransform> ParsePersonalTransforms(const std::vector<std::string>& lines);
// The eight lines of one transformation.
std::vector<std::string> PersonalTransformLines(const PersonalTransform& t);

} // namespace relvista
