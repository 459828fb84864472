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
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace relvista {

constexpr const char* RvcHeader = "Relvista 4.29";
// Longest line and largest file a window file may have; longer is bad input.
constexpr std::size_t RvcMaxLineLength = 1 << 20;
constexpr std::size_t RvcMaxFileSize = 64u << 20;
// Most lines a window file may have: each line costs its text and a string,
// so a file of empty lines would otherwise take many times its size. The
// data blocks it carries hold at most a curve's worth of points.
constexpr std::size_t RvcMaxLines = 4000000;

// UTF-8 to Windows-1252 (characters outside it become "?") and back.
std::string Utf8ToCp1252(const std::string& utf8);
std::string Cp1252ToUtf8(const std::string& bytes);

// Splits a file's bytes (8-bit code page, CR LF or LF) into UTF-8 lines.
std::vector<std::string> DecodeRvcLines(const std::string& bytes);
// Joins UTF-8 lines into the file's bytes: code page, each line ended by CR LF.
std::string EncodeRvcLines(const std::vector<std::string>& lines);
// Writes through a temporary file in the same folder, renamed over the target
// once complete, so that a failure never destroys the previous file.
bool SaveRvcLines(const std::string& path, const std::vector<std::string>& lines, std::string& error);
bool SaveRvcLines(const std::string& path, const std::string* first, const std::string* last, std::string& error);
bool LoadRvcLines(const std::string& path, std::vector<std::string>& lines, std::string& error);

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

// The save names: x.rvc, then x1.rvc, x2.rvc, ... for the further windows.
std::string NumberedSavePath(const std::string& first, int k);
// The list file of a save of several windows: the same base name with ".rvl".
std::string ListPathFor(const std::string& first);

} // namespace relvista
