/*
 * Parses single lines of point data files and places point labels. ParsePointDataLine sorts a line
 * into a point, pen lift, label font, failure or nothing. SplitPointLabel takes a position code
 * and pixel offsets out of a point's label, and PlacePointLabel turns that code and the label size
 * into a top-left corner. A line whose numbers fail keeps its text for the caller.
 */
#include "PointData.h"

#include "Formula.h"

#include <cmath>
#include <cstring>

namespace relvista {

PointLabelOffsets LabelOffsets;

namespace {

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The first ";", else the first blank, else the first tab.
std::size_t separator(const std::string& s) {
  for (char c : {';', ' ', '\t'}) {
    const auto p = s.find(c);
    if (p != std::string::npos) return p;
  }
  return std::string::npos;
}

bool number(std::string text, double& v) {
  for (char& c : text)
    if (c == ',') c = '.';
  text = trim(text);
  if (text.empty()) return false;
  // EvalFailed is shared. It is cleared before evaluating so an earlier failure is not read as
  // this one, and cleared after so this one does not carry into the next evaluation; decimal
  // commas become dots first, so "1,5" gives 1.5.
  EvalFailed = false;
  v = EvaluateConstantText(text);
  const bool ok = !EvalFailed && std::isfinite(v);
  EvalFailed = false;
  return ok;
}

} // namespace

PointDataLine ParsePointDataLine(const std::string& raw, bool polar) {
  PointDataLine out;
  std::string line = trim(raw);
  if (line.empty()) return out;
  if (line == "/") {
    out.kind = PointDataLine::PenUp;
    return out;
  }
  // The section sign is accepted in its two-byte UTF-8 form or as a single byte, and the font text
  // starts after those two bytes or that one byte.
  if (line.rfind("\xC2\xA7", 0) == 0 || line[0] == '\xA7') {
    out.kind = PointDataLine::LabelFont;
    out.fontText = line.substr(line[0] == '\xA7' ? 1 : 2);
    return out;
  }
  if (line.rfind("->", 0) == 0) out.marker = 1;
  else if (line.rfind("<-", 0) == 0) out.marker = 2;
  else if (line.rfind("<>", 0) == 0) out.marker = 3;
  if (out.marker) line = trim(line.substr(2));
  const auto s1 = separator(line);
  if (s1 == std::string::npos) return out; // no separator: no point
  const std::string first = line.substr(0, s1);
  std::string rest = line.substr(s1 + 1);
  // Blanks and tabs after the first separator are dropped, so "1 ; 2" gives first "1 " (trimmed
  // when evaluated) and second "2".
  rest.erase(0, rest.find_first_not_of(" \t") == std::string::npos ? rest.size() : rest.find_first_not_of(" \t"));
  const auto s2 = separator(rest);
  const std::string second = s2 == std::string::npos ? rest : rest.substr(0, s2);
  if (s2 != std::string::npos) out.label = trim(rest.substr(s2 + 1));
  double a, b;
  if (!number(first, a) || !number(second, b)) {
    out.kind = PointDataLine::Failed;
    out.failedText = line;
    return out;
  }
  if (polar) {
    const double th = b * M_PI / 180;
    out.x = a * std::cos(th);
    out.y = a * std::sin(th);
  } else {
    out.x = a;
    out.y = b;
  }
  out.kind = PointDataLine::Point;
  return out;
}

namespace {

// A position code with its optional offsets, taking the whole of `word`.
bool positionCode(const std::string& word, PointLabel& l) {
  static const char* const codes[] = {"hg", "hd", "bd", "bg", "h", "d", "b", "g"};
  for (const char* code : codes) {
    const std::size_t n = std::strlen(code);
    if (word.compare(0, n, code) != 0) continue;
    if (word.size() == n) {
      l.code = code;
      return true;
    }
    if (word[n] != '(' || word.back() != ')') continue;
    const std::string inside = word.substr(n + 1, word.size() - n - 2);
    const auto comma = inside.find(',');
    l.code = code;
    l.dx = std::atoi(inside.substr(0, comma).c_str());
    l.dy = comma != std::string::npos ? std::atoi(inside.substr(comma + 1).c_str()) : 0;
    return true;
  }
  return false;
}

} // namespace

PointLabel SplitPointLabel(const std::string& label) {
  PointLabel l;
  l.text = label;
  static const char* const codes[] = {"hg", "hd", "bd", "bg", "h", "d", "b", "g"};
  // A leading code: "hd(3,-2) A" gives code hd, dx 3, dy -2, text "A"; a bare leading letter such
  // as "b 12" gives code b and text "12".
  for (const char* code : codes) {
    const std::size_t n = std::strlen(code);
    if (label.compare(0, n, code) != 0) continue;
    const char after = label.size() > n ? label[n] : '\0';
    // A code stands alone, or is followed by its offsets or by a blank and the text.
    if (after != '\0' && after != '(' && after != ' ') continue;
    // The code is set before the offsets are checked, so an unclosed "(" moves on to the next code
    // with it still set; the clear below undoes that.
    l.code = code;
    std::size_t pos = n;
    if (after == '(') {
      const auto close = label.find(')', n);
      if (close == std::string::npos) continue;
      const std::string inside = label.substr(n + 1, close - n - 1);
      const auto comma = inside.find(',');
      l.dx = std::atoi(inside.substr(0, comma).c_str());
      if (comma != std::string::npos) l.dy = std::atoi(inside.substr(comma + 1).c_str());
      pos = close + 1;
    }
    l.text = trim(label.substr(pos));
    return l;
  }
  l.code.clear();
  // The code may also close the text, as its last word ("A hd").
  const std::string text = trim(label);
  const auto blank = text.find_last_of(" \t");
  // The last word counts only when all of it is a code, with offsets only if it ends in ")", so "A
  // hd(1,2)" gives code hd, dx 1, dy 2, text "A".
  if (blank != std::string::npos && positionCode(text.substr(blank + 1), l)) l.text = trim(text.substr(0, blank));
  return l;
}

void PlacePointLabel(const PointLabel& l, int px, int py, int w, int h, int offsetH, int offsetV, int& left, int& top) {
  const std::string& c = l.code.empty() ? std::string("d") : l.code;
  const char last = c.back(), first = c.front();
  // With no code the label goes as "d". The last letter picks the column: "d" puts it right of the
  // point by offsetH, "g" puts it left by offsetH plus the width, and anything else centres it.
  if (last == 'd')
    left = px + offsetH;
  else if (last == 'g')
    left = px - offsetH - w;
  else
    left = px - w / 2;
  // The first letter picks the row: "h" sets the bottom edge on the point, "b" sets top to py - h
  // + offsetV, and anything else centres it. For "hd" at (50, 100) with w 20, h 12 and offsetH 1,
  // this gives left 51 and top 88, before dx and dy are added.
  if (first == 'h')
    top = py - h;
  else if (first == 'b')
    top = py - h + offsetV;
  else
    top = py - h / 2;
  left += l.dx;
  top += l.dy;
}

} // namespace relvista
