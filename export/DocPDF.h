#pragma once
// A small PDF 1.3 writer that places pictures on pages. The plot export
// makes a one-page document whose page has the size of the plot picture and
// shows it. Pictures are kept in a named-stream container, JPEG data under
// "j_<n>@<width>$<height>" and raw RGB rows under "b_<n>@<width>$<height>";
// the page contents are text buffers, and the whole file (objects, cross-
// reference table with exact byte offsets, trailer) is built in memory.
#include "HKStreamCol.h"

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <vector>

class TDocPDF;

// Base of the writer's objects: each belongs to one document.
class TObjPDF {
public:
  explicit TObjPDF(TDocPDF* owner) : Owner_(owner) {}
  virtual ~TObjPDF() = default;
  TObjPDF(const TObjPDF&) = delete;
  TObjPDF& operator=(const TObjPDF&) = delete;
  TDocPDF* Owner() const { return Owner_; }

private:
  TDocPDF* Owner_;
};

// The information dictionary. Texts are UTF-8 here and written as
// Windows-1252 literal strings.
class TInfosPDF : public TObjPDF {
public:
  explicit TInfosPDF(TDocPDF* owner) : TObjPDF(owner) {}
  std::string Producer = "Courbalis Pdf";
  std::string Title;
  std::string Subject;
  std::string Author;
  std::string Keywords;
  // The producer written in every file whose Producer is not empty.
  static constexpr const char* WrittenProducer = "Courbalis PDF 1.0";
};

// The current font: number 1 to 12 of the standard Type 1 fonts, size in
// points, and whether either changed since the last text operation.
class TFontPDF : public TObjPDF {
public:
  explicit TFontPDF(TDocPDF* owner) : TObjPDF(owner) {}
  int Number() const { return Number_; }
  int Size() const { return Size_; }
  void SetNumber(int n);
  void SetSize(int s);
  bool NumberChanged = false;
  bool SizeChanged = false;
  // "Courier" ... "Helvetica-BoldOblique"; any other number gives "Courier".
  static const char* BaseFontName(int number);

private:
  int Number_ = 1;
  int Size_ = 12;
};

// The current drawing state of the page being drawn on.
class TInfosCanvas : public TObjPDF {
public:
  explicit TInfosCanvas(TDocPDF* owner) : TObjPDF(owner), Font(owner) {}
  TFontPDF Font;
  uint32_t PenColor = 0;      // 0x00BBGGRR
  uint32_t BrushColor = 0xFFFFFF;
  double LineWidth = 1;       // points
};

class TDocPDF {
public:
  static constexpr int MaxPages = 100;
  static constexpr int FontCount = 12;

  TDocPDF();
  TDocPDF(const TDocPDF&) = delete;
  TDocPDF& operator=(const TDocPDF&) = delete;

  std::string Version = "1.3";
  double PageWidth = 595.28; // points, every page
  double PageHeight = 841.89;
  TInfosPDF Info{this};
  TInfosCanvas CanvasState{this};
  THKStreams Images; // the pictures' data, by name
  std::array<std::string, MaxPages> PageContents;
  std::array<bool, FontCount> FontsUsed{};

  int CurrentPage() const { return CurrentPage_; }
  int PageCount() const { return PageCount_; }
  // Ignored for the current page, for 0 and above 100; the page count grows
  // to n when needed.
  void SetPage(int n);

  // A bitmap stored as baseline JPEG (asJpeg) or as raw RGB rows; a null
  // picture is ignored. False when encoding failed (nothing stored).
  bool AddPicture(const QImage& picture, bool asJpeg);
  // A picture that is already JPEG, stored as it is. False (nothing stored)
  // when the data is not a JPEG stream whose size can be read.
  bool AddJpeg(std::span<const uint8_t> jpeg);
  // Places picture `index` (0-based, in the order of the stored names) with
  // its top-left corner `top` points below the page's top and `left` points
  // right of its left edge, at one point per pixel. Beyond the stored
  // pictures nothing happens.
  void DrawPicture(int index, double top, double left);

  // The whole file, as SaveToFile writes it.
  std::string Build();
  // Writes the file through a temporary file renamed over the target, so a
  // failure leaves any previous file whole; with `open` the system's default
  // program shows it. False with `error` set when the file cannot be written.
  bool SaveToFile(const QString& path, bool open, QString* error = nullptr);

  // Object offsets of the last Build, one per object from object 1.
  const std::vector<size_t>& ObjectOffsets() const { return ObjectOffsets_; }
  int ObjectCount() const { return ObjectCount_; }

  // Opens a written file with the system's default program; tests and the
  // command line replace it.
  static std::function<void(const QString& path)> OpenHook;

  // The local time written as CreationDate; tests fix it.
  std::function<std::tm()> Now;

  // Parses a stored picture's name: kind 'j' or 'b', width and height.
  struct PictureName {
    char Kind = 0;
    int Index = 0;
    int Width = 0;
    int Height = 0;
  };
  static bool ParsePictureName(const std::string& name, PictureName& out);
  // "(" + the text escaped as a PDF literal string + ")", in Windows-1252.
  static std::string LiteralString(const std::string& utf8);

private:
  void beginObject(std::string& out);
  void endObject(std::string& out);
  std::string infoDictionary();

  int CurrentPage_ = 1;
  int PageCount_ = 1;
  int PictureCount_ = 0;
  std::vector<size_t> ObjectOffsets_;
  int ObjectCount_ = 0;
};
