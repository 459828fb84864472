/*
 * Converts a Font to and from one line of semicolon-separated fields. FontToText writes the face
 * name, colour, size and four style flags, each followed by ';'. TextToFont splits such a line and
 * reads each field into the matching member of the font it is given.
 */
#include "FontText.h"

#include "ColorNames.h"
#include "Formula.h"

#include <cmath>
#include <vector>

namespace relvista {

std::string FontToText(const Font& f) {
  auto flag = [](bool b) { return std::string(b ? "1;" : "0;"); };
  return f.Name.toStdString() + ";" + ColorToText(f.Color) + ";" + std::to_string(f.Size) + ";" +
         flag(f.Bold) + flag(f.Italic) + flag(f.Underline) + flag(f.StrikeOut);
}

void TextToFont(const std::string& text, Font& f) {
  std::vector<std::string> fields;
  std::string cur;
  for (char ch : text) {
    if (ch == ';') {
      fields.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  // A last field without a closing ';' is still kept, while the closing ';' that FontToText writes
  // adds no empty field.
  if (!cur.empty()) fields.push_back(cur);
  if (fields.size() > 0 && !fields[0].empty()) f.Name = QString::fromStdString(fields[0]);
  if (fields.size() > 1) {
    TColor c;
    if (TextToColor(fields[1], c)) f.Color = c;
  }
  if (fields.size() > 2) {
    EvalFailed = false;
    // The size is read as a constant expression and rounded, so "12.6" gives 13.
    const double size = EvaluateConstantText(fields[2]);
    // Sizes outside what a label can use are bad input, not a reason to allocate huge glyphs.
    if (!EvalFailed && std::isfinite(size) && size >= 1 && size <= 200) f.Size = static_cast<int>(std::lround(size));
  }
  // A flag field that is present but not exactly "1" clears that style.
  bool* flags[] = {&f.Bold, &f.Italic, &f.Underline, &f.StrikeOut};
  for (std::size_t k = 0; k < 4; ++k)
    if (fields.size() > 3 + k) *flags[k] = fields[3 + k] == "1";
}

} // namespace relvista
