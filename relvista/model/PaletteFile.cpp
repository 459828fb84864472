/*
 * Keeps the 256-colour palettes: finds, lists, reads and writes their files, and maps colour
 * counts onto entries under a period. Files are looked for first in PalettesFolder, then in each
 * ShippedPalettesFolders entry, and are saved to PalettesFolder. ReadPaletteFile is strict and
 * wants exactly 256 lines of three numbers. ParsePaletteLines takes what it can and fills the rest
 * with white. Writing goes through a temporary file renamed over the target. PaletteIndex decides
 * which entry a count shows, PeriodicPalette applies it to a whole palette, and SetPaletteCell
 * edits all the entries a period repeats.
 */
#include "PaletteFile.h"

#include "BoundedFile.h"


#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace relvista {

std::string PalettesFolder = ".";
std::vector<std::string> ShippedPalettesFolders;

namespace {
std::vector<std::string> paletteFolders() {
  std::vector<std::string> folders{PalettesFolder};
  folders.insert(folders.end(), ShippedPalettesFolders.begin(), ShippedPalettesFolders.end());
  return folders;
}
} // namespace

std::string PalettePath(const std::string& fileName) {
  std::string name = fileName;
  // Only the file name is kept, whichever slash the path used, so a name picked from another
  // folder is still looked up in the palette folders.
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  std::error_code ec;
  for (const std::string& folder : paletteFolders())
    if (std::filesystem::is_regular_file(folder + "/" + name, ec)) return folder + "/" + name;
  // When no folder holds it, the path in the saving folder is returned, which is where a write
  // would put it.
  return PalettesFolder + "/" + name;
}

Palette256 DefaultPalette() {
  Palette256 p{};
  p[0] = clBlack;
  for (int k = 1; k < 256; ++k) {
    // Hue wheel, one turn every 64 entries, so that neighbouring counts differ.
    const double h = std::fmod((k - 1) * 6.0 / 64.0, 6.0);
    const int i = static_cast<int>(h);
    const double f = h - i;
    const int up = static_cast<int>(std::lround(255 * f)), down = 255 - up;
    int r = 0, g = 0, b = 0;
    switch (i) {
    case 0: r = 255; g = up; break;
    case 1: r = down; g = 255; break;
    case 2: g = 255; b = up; break;
    case 3: g = down; b = 255; break;
    case 4: r = up; b = 255; break;
    default: r = 255; b = down; break;
    }
    p[static_cast<std::size_t>(k)] = rgbColor(r, g, b);
  }
  return p;
}

namespace {

// The next blank-separated integer of the line from `pos`; false when none.
bool nextInteger(const std::string& line, std::size_t& pos, long& value) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
  // Only blanks were left, so there is no integer.
  if (pos >= line.size()) return false;
  std::size_t end = pos;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
  const std::string word = line.substr(pos, end - pos);
  pos = end;
  errno = 0;
  char* stop = nullptr;
  const long v = std::strtol(word.c_str(), &stop, 10);
  // A word with no digits, a non-digit tail or a value beyond long's range is rejected, and pos
  // has already moved past it.
  if (stop == word.c_str() || *stop != '\0' || errno != 0) return false;
  value = v;
  return true;
}

} // namespace

Palette256 ParsePaletteLines(const std::vector<std::string>& lines) {
  Palette256 p;
  p.fill(clWhite);
  for (std::size_t k = 0; k < 256 && k < lines.size(); ++k) {
    std::size_t pos = 0;
    // Missing numbers stay 255, so a line "10 20" gives 10, 20, 255; a bad word stops reading that
    // line.
    long c[3] = {255, 255, 255};
    for (long& v : c)
      if (!nextInteger(lines[k], pos, v)) break;
    // Negative or oversized values are clamped, not refused.
    for (long& v : c) v = std::clamp(v, 0L, 255L);
    p[k] = rgbColor(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]));
  }
  return p;
}

std::vector<std::string> PaletteLines(const Palette256& palette) {
  std::vector<std::string> out;
  out.reserve(256);
  for (TColor c : palette)
    out.push_back(std::to_string(colorRed(c)) + " " + std::to_string(colorGreen(c)) + " " +
                  std::to_string(colorBlue(c)));
  return out;
}

namespace {
// One palette line: exactly three whole numbers 0 to 255 separated by blanks.
bool paletteEntry(const std::string& line, TColor& colour) {
  std::istringstream in(line);
  int v[3];
  for (int& x : v) {
    std::string word;
    // Each word must be one to three digits, which also refuses signs, and its value is then
    // checked against 255.
    if (!(in >> word) || word.size() > 3 || !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    x = std::stoi(word);
    if (x > 255) return false;
  }
  std::string rest;
  // Anything after the third number makes the line invalid.
  if (in >> rest) return false;
  colour = rgbColor(v[0], v[1], v[2]);
  return true;
}
} // namespace

bool ReadPaletteFile(const std::string& path, Palette256& palette, std::string& error) {
  std::error_code ec;
  // A missing file gets its own message; other status failures go on to the bounded read, which
  // reports them.
  if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) {
    error = "Palette introuvable : " + path;
    return false;
  }
  std::string bytes;
  if (!ReadBoundedFile(path, PaletteMaxFileSize, bytes, error)) return false;
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    // Lines may end in CR LF, as WritePaletteFile writes them.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Blank lines after the last entry are what editors leave; nothing else is.
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) lines.pop_back();
  Palette256 read{};
  // After trailing blank lines are dropped exactly 256 must remain; the first failing line stops
  // the checks, and palette is left unchanged.
  bool ok = lines.size() == 256;
  for (std::size_t i = 0; ok && i < 256; ++i) ok = paletteEntry(lines[i], read[i]);
  if (!ok) {
    error = "La palette " + path + " n'est pas une palette : il faut 256 lignes de trois nombres de 0 \xC3\xA0 255.";
    return false;
  }
  palette = read;
  return true;
}

bool WritePaletteFile(const std::string& path, const Palette256& palette, std::string& error) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "Impossible d'\xC3\xA9" "crire la palette " + path + ".";
      return false;
    }
    // Every entry is written with a CR LF ending.
    for (const std::string& l : PaletteLines(palette)) out << l << "\r\n";
    out.flush();
    if (!out) {
      error = "Impossible d'\xC3\xA9" "crire la palette " + path + ".";
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  // path is replaced only once the temporary file is complete; if the rename fails, the temporary
  // file is removed and the old file stays.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "Impossible d'\xC3\xA9" "crire la palette " + path + ".";
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::vector<std::string> ListPaletteFiles() {
  std::vector<std::string> names;
  for (const std::string& folder : paletteFolders()) {
    std::error_code ec;
    // An error ends that folder's listing quietly, and the other folders are still read.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string name = it->path().filename().string();
      std::string ext = it->path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // The extension is compared without case, while the listed name keeps its own case.
      if (ext == ".map") names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  // A name found in several folders is listed once.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

int ClampPeriod(int period) { return std::clamp(period, PaletteMinPeriod, PaletteMaxPeriod); }

int PaletteIndex(long long i, int period) {
  // Entry 256 does not exist: with the longest period the counts wrap after 255.
  const long long p = std::min(ClampPeriod(period), 255);
  if (i <= 0) return 0;
  if (i <= p) return static_cast<int>(i);
  // Counts above the period cycle over 1 to p: with period 10, count 11 gives 1, count 20 gives 10
  // and count 21 gives 1. Counts of 0 or less show entry 0.
  return static_cast<int>((i - 1) % p + 1);
}

Palette256 PeriodicPalette(const Palette256& palette, int period) {
  Palette256 out;
  for (int k = 0; k < 256; ++k) out[static_cast<std::size_t>(k)] = palette[static_cast<std::size_t>(PaletteIndex(k, period))];
  return out;
}

void SetPaletteCell(Palette256& palette, int period, int cell, TColor colour) {
  const int p = ClampPeriod(period);
  if (cell < 0 || cell > 255) return;
  // The loop starts from cell mod period: with period 10, cell 23 sets entries 3, 13, … up to 253.
  // The period here is not capped at 255, so with 256 only the cell itself changes.
  for (int k = cell % p; k < 256; k += p) palette[static_cast<std::size_t>(k)] = colour;
}

} // namespace relvista
