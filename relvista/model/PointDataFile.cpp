/*
 * Parses a whole point data file in one pass, carrying two pieces of state from line to line. The
 * first is the text of the latest "§" line, given to every later point as its font. The second is
 * a pen-lift flag, set by "/" and used up by the next line that yields a point. ReadPointDataFile
 * only fetches the lines, looking in the work folder when the given path cannot be read.
 */
#include "PointDataFile.h"

#include "CurveState.h"
#include "Formula.h"
#include "PointsFile.h"

#include <cmath>

namespace relvista {

namespace {

const std::string kSection = "\xC2\xA7"; // "§"

std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Position of the separator: the first ";", else the first blank, else the first tab.
std::size_t separator(const std::string& s) {
  std::size_t p = s.find(';');
  if (p == std::string::npos) p = s.find(' ');
  if (p == std::string::npos) p = s.find('\t');
  return p;
}

bool number(std::string text, double& v) {
  for (char& c : text)
    if (c == ',') c = '.';
  text = trim(text);
  if (text.empty()) return false;
  EvalFailed = false;
  v = EvaluateConstantText(text);
  const bool ok = !EvalFailed && std::isfinite(v);
  EvalFailed = false;
  return ok;
}

} // namespace

std::vector<PointDataItem> ParsePointData(const std::vector<std::string>& lines, bool polar) {
  std::vector<PointDataItem> out;
  std::string font;
  // The flag survives blank, font and skipped lines, so "/" followed by an unreadable line still
  // marks the next good point.
  bool lift = false;
  for (const std::string& raw : lines) {
    std::string line = trim(raw);
    if (line.empty()) continue;
    if (line.compare(0, kSection.size(), kSection) == 0) {
      font = line.substr(kSection.size());
      continue;
    }
    if (line == "/") {
      lift = true;
      continue;
    }
    PointDataItem item;
    if (line.compare(0, 2, "->") == 0) item.marker = 1;
    else if (line.compare(0, 2, "<-") == 0) item.marker = 2;
    else if (line.compare(0, 2, "<>") == 0) item.marker = 3;
    if (item.marker) line = trim(line.substr(2));
    const std::size_t s1 = separator(line);
    if (s1 == std::string::npos) continue;
    std::string rest = line.substr(s1 + 1);
    // Only blanks are removed here, not tabs, and the label after the second separator keeps its
    // surrounding blanks.
    rest.erase(0, rest.find_first_not_of(' '));
    const std::size_t s2 = separator(rest);
    const std::string second = s2 == std::string::npos ? rest : rest.substr(0, s2);
    if (s2 != std::string::npos) item.label = rest.substr(s2 + 1);
    double a, b;
    if (!number(line.substr(0, s1), a) || !number(second, b)) continue;
    if (polar) {
      const double t = b * M_PI / 180;
      item.x = a * std::cos(t);
      item.y = a * std::sin(t);
    } else {
      item.x = a;
      item.y = b;
    }
    item.font = font;
    item.newPiece = lift;
    lift = false;
    out.push_back(std::move(item));
  }
  return out;
}

bool ReadPointDataFile(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  if (ReadTextLines(path, lines)) return true;
  // The fallback keeps only the file name: "C:\data\pts.txt" is looked for as "pts.txt" in the
  // work folder.
  const auto slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  lines.clear();
  // A path ending in a separator has no name, so no second read is tried.
  return !name.empty() && ReadTextLines(CurveState.WorkFolder + "/" + name, lines);
}

} // namespace relvista
