#pragma once
// The plotted objects (functions y = f(x) on a domain, straight lines
// ax + by + c = 0), their ordered list, and the plot plane: the mapping between
// world coordinates and the pixels of a drawing surface, with the drawing
// primitives that the plot view, the off-screen plot and printing share.
#include "Aires.h"
#include "CalcExpress.h"
#include "Canvas.h"
#include "Colors.h"
#include "Intervalle.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Plot plane
// ---------------------------------------------------------------------------

class TMyPlan {
public:
  TMyPlan() = default;

  // Bounds: a value that would not keep Xmin < Xmax (Ymin < Ymax) is ignored.
  double Xmin() const { return Xmin_; }
  double Xmax() const { return Xmax_; }
  double Ymin() const { return Ymin_; }
  double Ymax() const { return Ymax_; }
  void SetXmin(double x);
  void SetXmax(double x);
  void SetYmin(double y);
  void SetYmax(double y);
  // Both bounds of an axis through the setters above, in the order that lets
  // them accept a range lying wholly beyond the current one.
  void SetXRange(double lo, double hi);
  void SetYRange(double lo, double hi);

  // Size of the drawn area in pixels; the scale of the axis follows.
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  void SetWidth(int w);
  void SetHeight(int h);

  // Pixels per world unit, kept equal to Width / (Xmax - Xmin) and
  // Height / (Ymax - Ymin) by the setters.
  double ScaleX() const { return ScaleX_; }
  double ScaleY() const { return ScaleY_; }

  // Copies the look and the bounds (through SetXRange and SetYRange, so the
  // copy shows the source's view wherever the target's was), the offsets, and
  // the size when `withSize`. Canvas and dots per mm stay.
  void Assign(const TMyPlan& source, bool withSize);

  // Rounds to the nearest pixel (halves to even), saturating at +-29999 so
  // that huge values never reach the drawing surface. NaN gives 0.
  static int ClampPixel(double v);
  QPoint WorldToPixel(double x, double y) const;
  // For mouse positions: no offset and no one-pixel correction.
  QPointF PixelToWorld(int px, int py) const;

  // Drawing with the canvas's current pen. The arrowheads are filled gray.
  void DrawSegment(double x0, double y0, double x1, double y1);
  void DrawHLine(double y, bool arrow = false, bool smallArrow = false);
  void DrawVLine(double x, bool arrow = false, bool smallArrow = false);
  void DrawTickX(int halfLength, double x, double y);

  // Selects a copy of the canvas font turned by `degrees` (counter-clockwise)
  // and makes the brush transparent, so text is written without a background.
  static void SetTextAngle(::Canvas& canvas, int degrees);
  // Writes `text` turned by `degrees` next to the pixel of (x, y): on its left
  // or right, above or below, with a gap of 4 pixels. The canvas font and
  // brush are restored afterwards.
  void DrawRotatedLabel(const QString& text, int degrees, bool above, bool left, double x,
                        double y);

  ::Canvas* Canvas = nullptr; // not owned
  int OffsetX = 0;            // top-left corner of the drawn area on the surface
  int OffsetY = 0;
  TColor GridColor = clBlack;
  TColor AxesColor = clBlack;
  bool ShowGradSec = true;
  int DotsPerMmX = 1; // 1 on screen; device dots per mm on a printer
  int DotsPerMmY = 1;

private:
  void updateScaleX();
  void updateScaleY();

  // Kept consistent with the size and bounds from the start, so that a plane
  // whose size happens to be the default one maps correctly too.
  double ScaleX_ = 100.0 / 20;
  double ScaleY_ = 100.0 / 10;
  int Width_ = 100;
  int Height_ = 100;
  double Xmin_ = -10;
  double Xmax_ = 10;
  double Ymin_ = -5;
  double Ymax_ = 5;
};

// ---------------------------------------------------------------------------
// Plotted objects
// ---------------------------------------------------------------------------

constexpr uint8_t GraphKindFonction = 0;
constexpr uint8_t GraphKindDroite = 1;

class TGraphe {
public:
  virtual ~TGraphe() = default;
  TGraphe& operator=(const TGraphe&) = delete;

  // A new 16x16 picture in the pen colour on a white background.
  virtual QImage GetIcon() const = 0;
  virtual void Draw(TMyPlan& plan);

  // Copies Name, Visible and the pen.
  void Assign(const TGraphe& source);

  uint8_t Kind;     // GraphKindFonction or GraphKindDroite
  ::Pen Pen;        // black, width 1, solid
  std::string Name; // UTF-8
  bool Visible = true;

protected:
  explicit TGraphe(uint8_t kind, std::string name);
  TGraphe(const TGraphe&) = delete;
};

class TFonction : public TGraphe {
public:
  TFonction();
  TFonction(const TFonction& source); // default construction, then Assign
  TFonction& operator=(const TFonction&) = delete;

  QImage GetIcon() const override;
  void Draw(TMyPlan& plan) override;

  // Adds Domain, A, B and the evaluator (recompiled from the source's text,
  // with its current x).
  void Assign(const TFonction& source);

  // Recompiles only when the text differs from the last one handed over. A
  // text the function editor would refuse (a name other than x, e and pi, an
  // unknown function, "1e3") is kept, so that it is saved as it was read, but
  // not compiled: every such name would stand for x and the curve would be
  // something else than what is written. FormulaFault then says why.
  void SetFormula(const std::string& text);
  // The expression text as the evaluator keeps it.
  const std::string& Formula() const;
  // The value at x; Evaluator.Error and Evaluator.ErrCode tell how it went.
  double Eval(double x);
  // Samples the function at every pixel column of the plane and hands each
  // pen-down run of pixels to `sink` (a run of one pixel is a lone point the
  // pen moves to). With `rowEvaluation` the row is evaluated in double where
  // that provably gives the same pixels, else sample by sample in 80 bits.
  void SampleRuns(const TMyPlan& plan, bool rowEvaluation,
                  const std::function<void(const QPoint*, int)>& sink);
  // Opens the function information dialog (through InfoHook; nothing when unset).
  void ShowInfo();
  // "IR", "\left[{A ; B}\right]", "\left]{-\infty ; B}\right]" or
  // "\left[{A ; +\infty}\right[".
  std::string DomainMarkup() const;

  TCalcfx Evaluator;
  std::string LastFormula;
  // Why the formula is not drawn (French), or empty.
  std::string FormulaFault;
  // Why the function draws nothing or not what it says (French), or empty:
  // FormulaFault, or a domain [a ; b] whose bounds are reversed.
  std::string Fault() const;
  TIntervalle Domain = IR;
  // The domain as a closed range, with infinite ends for IR and the
  // half-lines; and whether x lies in it.
  void DomainRange(double& lo, double& hi) const;
  bool InDomain(long double x) const;
  // Draws through the row evaluation (the same pixels, faster); off, every
  // sample goes through the 80-bit evaluator.
  bool RowEvaluation = true;
  double A = -5;
  double B = 5;

  // Installed by the application: the function editor (true when the user
  // confirmed it) and the information dialog.
  static std::function<bool(TFonction&)> EditorHook;
  static std::function<void(TFonction&)> InfoHook;
};

class TDroite : public TGraphe {
public:
  TDroite();
  TDroite(const TDroite& source); // default construction, then Assign
  TDroite& operator=(const TDroite&) = delete;

  QImage GetIcon() const override;
  void Draw(TMyPlan& plan) override;

  // Adds Equation, AutoEquation and the coefficients, without rebuilding the text.
  void Assign(const TDroite& source);

  double A() const { return A_; }
  double B() const { return B_; }
  double C() const { return C_; }
  // A changed coefficient rebuilds Equation when AutoEquation is on.
  void SetA(double v);
  void SetB(double v);
  void SetC(double v);

  // The text of ax + by + c = 0 with tidy signs, e.g. "x-y=0", "2y-3=0".
  std::string BuildEquation() const;

  std::string Equation; // as shown to the user, UTF-8
  bool AutoEquation = true;

  // Installed by the application: the line editor (true when confirmed).
  static std::function<bool(TDroite&)> EditorHook;

private:
  double A_ = 1;
  double B_ = -1;
  double C_ = 0;
};

// Opens the editor of the object's kind; true when the user confirmed it.
// False for other kinds and when the application installed no editor.
bool Edit(TGraphe& graph);
// "f(x)= formula" for a function, "(D): equation" for a line, else empty.
std::string Caption(const TGraphe& graph);
// Formula markup: the function's caption followed by "  ; x\in " and its
// domain; for a line the same as Caption.
std::string FullCaption(const TGraphe& graph);
// What documents store: the formula, or "A;B;C" for a line.
std::string ParamsText(const TGraphe& graph);

// ---------------------------------------------------------------------------
// Ordered list of plotted objects; owns them. Order is drawing order.
// ---------------------------------------------------------------------------

class TGraphes {
public:
  TGraphes() = default;
  explicit TGraphes(TMyPlan* plan) : Plan(plan) {}
  TGraphes(const TGraphes&) = delete;
  TGraphes& operator=(const TGraphes&) = delete;

  int Count() const { return static_cast<int>(Items_.size()); }
  // The object at i, or nullptr beyond the last index (and for i < 0).
  TGraphe* Graph(int i) const;
  // "F" for a function, "D" for a line; empty beyond the last index.
  std::string Tag(int i) const;

  // Replaces the content with copies of source's objects; with `monochrome`
  // every copy's pen is black.
  void AssignFrom(const TGraphes& source, bool monochrome);

  // Append the object itself (the list takes it over) or a copy of it.
  TFonction* AddFonction(std::unique_ptr<TFonction> f);
  TFonction* AddFonction(const TFonction& f);
  TDroite* AddDroite(std::unique_ptr<TDroite> d);
  TDroite* AddDroite(const TDroite& d);
  // Dispatches on Kind; other kinds append nothing and give nullptr.
  TGraphe* AddGraph(std::unique_ptr<TGraphe> g);
  TGraphe* AddGraph(const TGraphe& g);

  // Frees and removes, with the areas of that object (the others follow
  // the objects' new places); an index out of range is ignored.
  void Delete(int i);
  void Clear();

  // The areas first (shaded under the curves), then the objects.
  void DrawAll();
  // Pen widths are multiplied by factor for the drawing (printing), then
  // divided again.
  void DrawAllScaled(int factor);

  TMyPlan* Plan = nullptr; // not owned
  // The document's areas and primitives, by the indices of their functions.
  std::vector<TAire> Aires;
  std::vector<TPrimitive> Primitives;

private:
  struct Entry {
    std::string Tag;
    std::unique_ptr<TGraphe> Graph;
  };
  std::vector<Entry> Items_;
};
