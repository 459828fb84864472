#pragma once
// The areas of a plot window: regions painted pixel by pixel into a picture of
// their own. GCAire is a system of inequalities (kind A), GCProcDyn an
// escape-time picture (Julia J, Mandelbrot M) or a map of level zones (N),
// GCTrAire the image of another area by a geometric transform (T for
// inequality systems, P for processes). Painting splits the rows between
// worker threads, each with its own evaluator state; the caller may follow the
// progress and cancel.
#include "ComplexEvaluator.h"
#include "EscapeLanes.h"
#include "GCCourbe.h"
#include "GCIneq.h"
#include "PaletteFile.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QImage;

namespace relvista {

class GCRepere;

// The picture of an area: the plot area's pixels, row by row, as 0x00BBGGRR
// colours. `Painted` marks the pixels the area covers; the others hold the
// background colour. Left and Top place the picture in the window's client area.
struct AreaBitmap {
  int Left = 0, Top = 0;
  int Width = 0, Height = 0;
  TColor Background = clWhite;
  std::vector<TColor> Pixels;
  std::vector<std::uint8_t> Painted;

  bool empty() const { return Width <= 0 || Height <= 0; }
  TColor at(int col, int row) const { return Pixels[static_cast<std::size_t>(row) * Width + col]; }
  bool paintedAt(int col, int row) const { return Painted[static_cast<std::size_t>(row) * Width + col] != 0; }
  void reset(int left, int top, int width, int height, TColor background);
};

// How a painting runs: number of threads (0: every core the machine has, at
// least 2), a progress callback called on the painting thread with the
// fraction of rows done, and a flag that stops the painting when set. The
// callback may run the window's event loop, but nothing that the workers read
// (the area's definition, named curves, auxiliary functions, personal
// parameters) may change until paint() returns: keep the window modal.
struct AreaPaintControl {
  unsigned Threads = 0;
  std::function<void(double fraction)> Progress;
  const std::atomic<bool>* Cancel = nullptr;
};

enum class AreaPaintResult {
  Painted,   // the picture is complete
  Cancelled, // stopped by the flag: the previous picture is kept
  Refused,   // the definition could not be used (a message told why): the previous picture is kept
};

// Whether an area is being painted. One painting runs at a time: a painting
// asked for while another runs (from its progress callback) returns Cancelled
// at once, having changed nothing.
bool AreaPaintingInProgress();

// The number of worker threads a control asks for.
unsigned AreaThreadCount(const AreaPaintControl& control);

// Names of the brush styles and superposition modes (the two style bytes).
extern const std::array<const char*, 8> AreaBrushStyleNames;
extern const std::array<const char*, 13> AreaSuperpositionNames;

class GCAire : public GCCourbe {
public:
  // Kind A; number from the curve counter. Named "a" + (number - 1).
  GCAire(int number, int window);
  ~GCAire() override;

  std::uint8_t StyleBrosse = 0;   // index into AreaBrushStyleNames ("Plein" at creation)
  std::uint8_t Superposition = 8; // index into AreaSuperpositionNames ("SrcAnd" at creation)
  std::uint8_t Polaire = 0;       // "Coordonnées polaires" when set (systems and level zones)
  std::uint8_t Complexe = 0;      // complex form of a process
  std::vector<std::string> Relations; // relation texts (formula lines for processes)
  std::vector<GCIneq> Inequations;    // the parsed relations

  AreaBitmap Bitmap;
  long long NbPixels = 0; // painted pixels of the last complete painting
  double Mesure = 0.0;    // NbPixels times the world area of one pixel
  // Used by draw(): how the window wants its paintings run.
  AreaPaintControl Control;

  void assign(const GCCourbe& other) override;
  std::unique_ptr<GCCourbe> clone(int number, int window) const override;
  bool computesHere() const override { return true; }

  // Rows computed by the last painting (all of them unless it was cancelled).
  long long LastRowsDone = 0;

  // Parses and compiles the definition; false after showing the message.
  virtual bool prepare();
  // Evaluates the ten parameters into ParamValues and the definition's
  // constants (on the calling thread); false after showing the message.
  virtual bool evaluateDefinition();
  // Whether points are read in polar form while painting.
  virtual bool paintsPolar() const { return Polaire != 0; }
  // Paints the area's picture for the frame's plot area.
  virtual AreaPaintResult paint(const GCRepere& frame, const AreaPaintControl& control);
  AreaPaintResult paint(const GCRepere& frame) { return paint(frame, Control); }
  // Paints, then copies the painted pixels onto the canvas.
  bool draw(Canvas& canvas, GCRepere& frame) override;
  // Copies the painted pixels of the kept picture onto the canvas.
  void drawBitmap(Canvas& canvas) const;
  // The kept picture as an image of its size (unpainted pixels in the background colour).
  QImage image() const;

  void describe(std::vector<std::string>& out) const override;
  // "--> Aire n°" + number + " : " + name.
  std::string headLine() const;
  // The coordinate system's name.
  std::string coordinatesName() const;

  // The colour of the world point: false when the area does not cover it.
  // Runs on worker threads: reads only the definition and the calling
  // thread's evaluator state.
  virtual bool colourAt(double x, double y, const RelationProbe& probe, TColor& colour) const;
  // colourAt over the n points (xs[k], ys[k]) of a row: sets colours[k] and
  // painted[k] where the area covers the point and returns how many it
  // covers. Stops early (leaving the row unfinished) when the painting is
  // cancelled.
  virtual long long colourRow(int n, const double* xs, const double* ys, const RelationProbe& probe,
                              TColor* colours, std::uint8_t* painted) const;

protected:
  GCAire(char kind, int number, int window);
  // The persisted fields of the class, without the stamp and number.
  void copyDefinitionFrom(const GCAire& other);
  void describeParameters(std::vector<std::string>& out) const;
};

// Most iterations an escape-time picture may take per pixel: beyond, a school
// machine paints a window for hours. The dialog and the window file reader
// both refuse more.
constexpr std::int32_t MaxAreaIterations = 100000;
std::string TooManyAreaIterationsMessage();

class GCProcDyn : public GCAire {
public:
  // Kinds J, M and N, named "Julia_", "Mandelbrot_" or "Niveaux_" + number.
  GCProcDyn(char kind, int number, int window);

  std::string Seuil = "100";         // escape threshold; number of levels for N ("16")
  std::int32_t NbIterations = 100;
  std::string Xo = "0", Yo = "0";    // start point of M; Zmin and Zmax for N ("-5", "5")
  std::string FormuleX, FormuleY;    // Xn+1 = f(x, y) and Yn+1 = g(x, y), or Zn+1 = f(z) in FormuleX
  std::string FichierPalette = DefaultPaletteFile; // file name, without folder
  Palette256 Couleurs = DefaultPalette();
  std::int32_t Periode = 256;

  FormulaNode F1, F2;
  // F1 and F2 for many points at once, when they allow it (see prepare()).
  EscapeLanes Lanes;
  // F1 of the complex form, compiled for the iteration (see prepare()).
  ComplexIteration ComplexSteps;
  double SeuilValeur = 100.0, XoValeur = 0.0, YoValeur = 0.0;

  void assign(const GCCourbe& other) override;
  std::unique_ptr<GCCourbe> clone(int number, int window) const override;
  bool prepare() override;
  void describe(std::vector<std::string>& out) const override;
  bool colourAt(double x, double y, const RelationProbe& probe, TColor& colour) const override;
  long long colourRow(int n, const double* xs, const double* ys, const RelationProbe& probe, TColor* colours,
                      std::uint8_t* painted) const override;

  // Loads the palette file from the palettes folder; false (palette kept) when it cannot be read.
  bool loadPalette(std::string* error = nullptr);
  // The formula lines in the order the file keeps them.
  std::vector<std::string> formulaLines() const;
  void setFormulaLines(const std::vector<std::string>& lines);

  bool evaluateDefinition() override;

  // Escape count of a start point (J) or of a parameter point (M): the
  // iteration at which x² + y² passed the threshold, or NbIterations when it
  // never did; -1 when an evaluation failed.
  long long escapeCount(double x, double y) const;
  // The level of a point for N: -1 outside 0..n or when the evaluation fails.
  long long levelAt(double x, double y, bool polar) const;
  // The palette colour of an escape count (0 to NbIterations).
  TColor escapeColour(long long count) const;

protected:
  void copyProcessFrom(const GCProcDyn& other);
};

class GCTrAire : public GCAire {
public:
  // Kind T (transformed inequality system) or P (transformed process).
  GCTrAire(char kind, int number, int window);

  std::uint8_t CodeTransformation = 26; // 19 to 33, as the curve operations number them
  std::array<std::string, 6> Coefficients{"0", "0", "0", "0", "0", "0"};
  std::array<double, 6> ValeursCoef{};
  // The mother area's stamp is Mere1; the mother itself is found through the
  // curve registry at each painting (borrowed).
  GCAire* Mere = nullptr;

  void assign(const GCCourbe& other) override;
  std::unique_ptr<GCCourbe> clone(int number, int window) const override;
  bool prepare() override;
  void describe(std::vector<std::string>& out) const override;
  bool colourAt(double x, double y, const RelationProbe& probe, TColor& colour) const override;
  bool evaluateDefinition() override;
  bool paintsPolar() const override;

  // Looks the mother up by stamp; false after "Tracé impossible, mère introuvable !".
  bool findMother();
  // The area at the root of the chain of transformed mothers (nullptr when a link is missing).
  GCAire* rootArea() const;
  // The preimage of a point by this area's transform; false where the inverse is undefined.
  bool inverse(double x, double y, double& xs, double& ys) const;
  // Every preimage of a point (the Joukowski transform has two): their number, 0 to 2.
  int preimages(double x, double y, double xs[2], double ys[2]) const;

private:
  bool chainIsSound() const;
};

extern const char* const MotherNotFoundMessage; // "Tracé impossible, mère introuvable !"
extern const char* const EditMotherMessage;     // "Modifier la mère !"

// The transform's name as descriptions show it ("Rotation", ...).
std::string AreaTransformName(int code);

// Creates an area of the class the kind letter calls for (nullptr for another letter).
std::unique_ptr<GCAire> CreateArea(char kind, int number, int window);

} // namespace relvista
