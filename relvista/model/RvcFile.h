#pragma once
// Window files (".rvc") and list files (".rvl") of the curve tool. A window
// file is a text in the 8-bit code page with CR LF line ends; each top-level
// line's first character says what it holds, and the lines after a head line
// belong to it. The model keeps UTF-8 texts: the code page is converted only
// when the file is read or written.
#include "GCAire.h"
#include "GCCourbe.h"
#include "GCRepere.h"
#include "GCTexte.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace relvista {

constexpr const char* RvcHeader = "Relvista 4.29";
// Longest line and largest file a window file may have; longer is bad input.
// The writer refuses to save a window whose file would pass that size, so
// that every file it writes opens again.
constexpr std::size_t RvcMaxLineLength = 1 << 20;
constexpr std::size_t RvcMaxFileSize = 256u << 20;

// A file's lines kept as one text and where each line starts: a file of short
// lines then costs little more than its size, where a string per line would
// cost tens of bytes each (a file of empty lines many times its size).
class RvcLines {
public:
  RvcLines() = default;
  explicit RvcLines(const std::vector<std::string>& lines);
  std::size_t size() const { return starts_.size() - 1; }
  bool empty() const { return size() == 0; }
  std::string operator[](std::size_t i) const { return std::string(view(i)); }
  std::string_view view(std::size_t i) const {
    return std::string_view(text_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  void append(std::string_view line);
  void reserve(std::size_t bytes, std::size_t lines) {
    text_.reserve(bytes);
    starts_.reserve(lines + 1);
  }

private:
  std::string text_;
  std::vector<std::uint32_t> starts_{0}; // each line's start, then the text's end
};

// UTF-8 to Windows-1252 (characters outside it become "?") and back.
std::string Utf8ToCp1252(const std::string& utf8);
std::string Cp1252ToUtf8(const std::string& bytes);

// Splits a file's bytes (8-bit code page, CR LF or LF) into UTF-8 lines.
std::vector<std::string> DecodeRvcLines(const std::string& bytes);
RvcLines DecodeRvcText(const std::string& bytes);
// Joins UTF-8 lines into the file's bytes: code page, each line ended by CR LF.
std::string EncodeRvcLines(const std::vector<std::string>& lines);
// Writes through a temporary file in the same folder, renamed over the target
// once complete, so that a failure never destroys the previous file.
bool SaveRvcLines(const std::string& path, const std::vector<std::string>& lines, std::string& error);
bool SaveRvcLines(const std::string& path, const std::string* first, const std::string* last, std::string& error);
// Lines [from, to) of `lines`.
bool SaveRvcLines(const std::string& path, const RvcLines& lines, std::size_t from, std::size_t to, std::string& error);
// Reads a regular file of at most RvcMaxFileSize bytes (see BoundedFile.h);
// false with a French `error` otherwise.
bool LoadRvcLines(const std::string& path, std::vector<std::string>& lines, std::string& error);
bool LoadRvcLines(const std::string& path, RvcLines& lines, std::string& error);

struct RvcPersonalParam {
  GCParamPerso Param;
  char Key = 0; // 'A'..'Z', 0 when no key is bound
};

// One plot window as its file holds it.
struct RvcWindow {
  std::string MenuFile;
  bool HasSettings = false;
  int DisplayWidth = 10, Decimals = 5;
  double Epsilon = 1e-11;
  int LabelOffsetH = 1, LabelOffsetV = 1;
  std::vector<RvcPersonalParam> Personal;
  bool HasWindowLine = false;
  std::string Caption = "Fen\xC3\xAAtre 1";
  int Left = 0, Top = 0, Height = 508, Width = 508;
  bool HasPicture = false;
  std::string PicturePath;
  bool Stretch = true;
  TColor Surface = clWhite;
  bool HasFrame = false;
  GCRepere Frame{1, 508, 508};
  std::array<double, 10> Params{};
  std::array<std::string, 10> Aux{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  std::string CommentFile;

  // Writing: the window's curves and texts in order (borrowed).
  std::vector<const GCCourbe*> CurvesOut;
  std::vector<const GCTexte*> TextsOut;

  // Reading: the curves and texts made from the file (owned until handed over),
  // and the stamps of curves met again, which the window shares.
  std::vector<std::unique_ptr<GCCourbe>> Curves;
  std::vector<std::unique_ptr<GCTexte>> Texts;
  std::vector<std::string> SharedStamps;

  // Writing: the window's areas in order (borrowed).
  std::vector<const GCAire*> AreasOut;
  // Reading: the areas made from the file, those of other windows it shows too
  // (shared once the open is linked), and the stamps of those met again.
  std::vector<std::shared_ptr<GCAire>> Areas;
  std::vector<std::string> SharedAreaStamps;
  // Set to 2 once an area was read (the window shows its picture layer); -1 otherwise.
  int BackgroundMode = -1;
};

// What one open command shares between the files it reads.
struct RvcReadContext {
  std::string TempFolder = ".";
  int* CurveCounter = nullptr; // the program's curve counter (a local one when null)
  int* TextCounter = nullptr;
  int Window = 1;              // number of the window being read
  // Curves read so far in this open, by stamp (borrowed: the windows own them).
  std::map<std::string, GCCourbe*> ByStamp;
  // Names of the curves already in the windows (compared in upper case).
  std::function<bool(const std::string& name)> NameInUse;
  // Names (in upper case) of the curves read so far in this open.
  std::set<std::string> NamesRead;
  // Told once per message (the reader goes on unless the message says it stops).
  std::function<void(const std::string&)> Message;
  int localCurves = 0, localTexts = 0;
  // Areas read so far in this open, by stamp (borrowed: the windows own them).
  std::map<std::string, GCAire*> AreasByStamp;
};

// The lines of a window file for one window, in order.
std::vector<std::string> WriteRvcWindow(const RvcWindow& w);
// One curve's record (without the data block).
void WriteCurveRecord(const GCCourbe& c, std::vector<std::string>& out);

// One area's record: head line, definition lines, parameters, then the
// palette line of processes or the coefficient and mother lines of
// transformed areas.
void WriteAreaRecord(const GCAire& a, std::vector<std::string>& out);

// Reads a window file's lines into `w`. What cannot be read is told through the
// context and stops the reading; what was read so far stays in `w`. Returns
// false when the reading stopped early.
bool ReadRvcWindow(const RvcLines& lines, RvcWindow& w, RvcReadContext& ctx);
bool ReadRvcWindow(const std::vector<std::string>& lines, RvcWindow& w, RvcReadContext& ctx);

// Drops what a reading made (a file that turned out not to be a window file):
// the context no longer knows its curves and areas.
void ForgetRvcWindow(RvcWindow& w, RvcReadContext& ctx);

// After every file of an open was read: each derived curve finds its mother by
// stamp among the curves read and those already in windows; a curve without
// mother is told ("La courbe ... n'a pas de mère!") and removed. Areas met
// again are shared with the window that named them, and each transformed area
// finds its mother ("Pas de région mère! Supprimer cette région." and removed
// when there is none).
void LinkRvcMothers(std::vector<RvcWindow*>& windows, RvcReadContext& ctx);

// Point-defined kinds whose data file travels in the window file.
bool KindCarriesData(char kind);

// Most windows one list file opens (and one save writes): each costs its
// memory and a moment to open, and the program must stay usable.
constexpr int MaxListWindows = 64;
// "La liste PATH nomme plus de 64 fenêtres : ..."
std::string TooManyListWindowsMessage(const std::string& path);

// The save names: x.rvc, then x1.rvc, x2.rvc, ... for the further windows.
std::string NumberedSavePath(const std::string& first, int k);
// The list file of a save of several windows: the same base name with ".rvl".
std::string ListPathFor(const std::string& first);

} // namespace relvista
