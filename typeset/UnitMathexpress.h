#pragma once
// Formula layout: markup text -> tree of boxes -> picture.
//
// A formula is parsed into a tree of TFormulaBox (rows, text runs, fractions,
// roots, overlines, scripts, delimited groups), measured bottom-up, positioned
// top-down and drawn once into the root's picture. Display controls copy that
// picture on every repaint and lay out again only when the formula, a font
// setting or a colour changes.
#include "Canvas.h"
#include "Colors.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// Drawing settings shared by every formula of the program. Display controls
// set them before each layout; they are read while a tree is built and drawn.
struct MathSettings {
  int BaseFontSize = 24;
  QString BaseFontName = QStringLiteral("tahoma");
  TColor SymbolColor = rgbColor(128, 0, 0);
  TColor LineColor = rgbColor(0, 64, 128);
};
MathSettings& mathSettings();
// Puts every setting back to its default (tests start from a known state).
void resetMathSettings();

enum TFormulaKind : std::uint8_t {
  fkRow = 0, // a row, or a text run
  fkRoot = 1,
  fkOverline = 2,
  fkFraction = 3,
  fkSuperscript = 4,
  fkSubscript = 5,
  fkScripts = 6, // superscript and subscript
  fkDelimited = 7,
};

// Operand slots of a box.
enum { opBase = 0, opSub = 1, opSup = 2 };   // scripts
enum { opNumerator = 0, opDenominator = 1 }; // fractions
enum { opArgument = 0 };                     // roots, overlines, delimited groups

// How a box is measured and drawn. A script base copies the kind of what it
// holds (so a caller can inspect it) but is still drawn as a row; this keeps
// the drawing independent of that tag.
enum class TBoxShape : std::uint8_t { Row, Run, Root, Overline, Fraction, Scripts, Delimited };

struct TFormulaBox {
  TFormulaBox() = default;
  ~TFormulaBox();
  TFormulaBox(const TFormulaBox&) = delete;
  TFormulaBox& operator=(const TFormulaBox&) = delete;

  std::uint8_t kind = fkRow;
  TBoxShape shape = TBoxShape::Row;
  TFormulaBox* next = nullptr; // next sibling, owned by the parent row
  TFormulaBox* first = nullptr;
  TFormulaBox* last = nullptr;
  bool limits = false;
  std::function<void(int width, int height)> onResize; // root only, before drawing

  std::int32_t x = 0, y = 0;
  std::int32_t width = 0, height = 0;
  std::int32_t ascent = 0;
  std::int32_t middle = 0;

  TColor textColor = clBlack;
  TColor background = clWhite;
  Font font;
  std::unique_ptr<QImage> picture; // root only
  // Root only: device pixels per logical pixel of the picture (a screen
  // scaled to 200 % has 2). Layout is in logical pixels whatever the ratio.
  qreal ratio = 1;
  QImage::Format pixelFormat = QImage::Format_RGB32;

  QString text;           // text runs only
  bool symbolRun = false; // a run of "Symbol" font character codes
  std::unique_ptr<TFormulaBox> operands[3];
  QChar leftDelim, rightDelim; // delimited groups; a null QChar is "none"
  bool tall = false;           // delimited groups: their content holds a construct

  // Sizes of the delimiters, set while measuring.
  std::int32_t leftWidth = 0, rightWidth = 0;

  void append(std::unique_ptr<TFormulaBox> child);
  int ruleThickness() const { return font.Size / 13 + 1; }
};

// An empty row with the base font, the given text colour and a picture whose
// background is `background`.
TFormulaBox* CreateRoot(TColor textColor, TColor background);

// Fills `row` from the markup. Returns the box built for the first construct
// found (the first text run when there is none; nullptr for a text that starts
// with "\displaystyle"). The box belongs to the tree.
TFormulaBox* ParseMarkup(TFormulaBox* row, const QString& markup, bool limits);

// Measures, sizes the root's picture to the tree, fills it with the background,
// calls the root's resize handler, positions the tree at (0, 0) and draws it.
void Render(TFormulaBox* root);

// Releases the whole tree (nullptr is allowed).
void FreeTree(TFormulaBox* root);

// Owning handle for callers that prefer RAII.
struct FormulaTreeDeleter {
  void operator()(TFormulaBox* b) const { FreeTree(b); }
};
using FormulaTree = std::unique_ptr<TFormulaBox, FormulaTreeDeleter>;

// Bounds that keep hostile markup cheap: constructs nested deeper than
// kMaxNesting are skipped, and pictures are cut to kMaxPictureSide pixels a
// side and kMaxPicturePixels in all (the layout keeps its measured size).
constexpr int kMaxNesting = 32;
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPicturePixels = qint64(1) << 25;
