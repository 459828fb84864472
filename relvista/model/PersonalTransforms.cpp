/*
 * Reads personal transformations from groups of eight text lines (name, six coefficient texts,
 * operation code) and writes one back as eight lines in the same order the parser reads them.
 */
#include "PersonalTransforms.h"

#include <charconv>

namespace relvista {

namespace {

std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

} // namespace

std::vector<PersonalTransform> ParsePersonalTransforms(const std::vector<std::string>& lines) {
  std::vector<PersonalTransform> out;
  // Steps eight lines at a time; with 17 lines, two groups are read and the last line is dropped.
  for (std::size_t at = 0; at + 8 <= lines.size(); at += 8) {
    PersonalTransform t;
    t.Name = trimmed(lines[at]);
    for (std::size_t k = 0; k < 6; ++k) t.Coefficients[k] = trimmed(lines[at + 1 + k]);
    const std::string code = trimmed(lines[at + 7]);
    // The code must use up the whole trimmed line, so "12x" is refused even though it starts with
    // a number.
    const auto r = std::from_chars(code.data(), code.data() + code.size(), t.Code);
    if (t.Name.empty() || code.empty() || r.ec != std::errc() || r.ptr != code.data() + code.size() || t.Code < 0 ||
        t.Code > 62)
      continue;
    out.push_back(t);
  }
  return out;
}

std::vector<std::string> PersonalTransformLines(const PersonalTransform& t) {
  std::vector<std::string> out{t.Name};
  out.insert(out.end(), t.Coefficients.begin(), t.Coefficients.end());
  out.push_back(std::to_string(t.Code));
  return out;
}

} // namespace relvista
