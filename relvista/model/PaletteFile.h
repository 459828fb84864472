#pragma once
// The colour palettes of the escape-time pictures and level zones: 256 colours
// kept in ".map" files of the "Palettes" folder under the program folder, one
// line "r g b" per entry, and the period that repeats the first entries.
#include "Colors.h"

#include <array>
#include <string>
#include <vector>

namespace relvista {

using Palette256 = std::array<TColor, 256>;

constexpr int PaletteMinPeriod = 3;
constexpr int PaletteMaxPeriod = 256;
constexpr const char* DefaultPaletteFile = "GCPal0.map";
// Largest palette file read; larger is bad input.
constexpr std::size_t PaletteMaxFileSize = 1 << 20;

// The folder where palettes are saved and looked for first; the program sets
// it at start ("." until then).
extern std::string PalettesFolder;
// The folders of the palettes the program ships, looked for after it.
extern std::vector<std::string> ShippedPalettesFolders;
// The palette file of that name (the file's own folder is dropped) in the
// first of those folders that holds it; PalettesFolder + "/" + name when
// none does.
std::string PalettePath(const std::string& fileName);

// A palette to start from when no file is read: entry 0 black, then a colour wheel.
Palette256 DefaultPalette();

// Reads the first three blank-separated integers of each line; entries past
// the last line are white. Values are clamped to 0..255.
Palette256 ParsePaletteLines(const std::vector<std::string>& lines);
// The 256 lines of a palette file.
std::vector<std::string> PaletteLines(const Palette256& palette);

// False with `error` set when the file cannot be read; `palette` untouched then.
bool ReadPaletteFile(const std::string& path, Palette256& palette, std::string& error);
// Writes through a temporary file so that a failure keeps the previous file.
bool WritePaletteFile(const std::string& path, const Palette256& palette, std::string& error);
// The ".map" files of the palettes folders, each name once, sorted.
std::vector<std::string> ListPaletteFiles();

// The period clamped to 3..256.
int ClampPeriod(int period);
// The entry that colour number i shows with that period (entries past the
// period repeat the ones a period before them; entry `period` keeps its own).
int PaletteIndex(long long i, int period);
// The palette as drawn with that period.
Palette256 PeriodicPalette(const Palette256& palette, int period);
// Puts the colour into every entry (cell mod period) + j * period below 256.
void SetPaletteCell(Palette256& palette, int period, int cell, TColor colour);

} // namespace relvista
