#pragma once
// The plotter's on-screen plot control: it owns the plotted objects and their
// plot plane, renders the coordinate frame and the objects into an off-screen
// picture of its own size, and copies that picture when painted, so exposing
// the window never evaluates a function again. It offers the view operations
// (zoom box, zoom in and out, previous view, reset, orthonormal frame) and the
// mouse tools (three pans, three elastic units), and reports the mouse
// position in world coordinates. Whatever the tool, the wheel zooms around the
// cursor, a drag with the middle button pans, and with the keyboard focus "+"
// and "-" zoom around the centre and the arrow keys pan.
#include "Graph_Unit.h"
#include "PixelFormat.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// How the bounds follow size changes.
enum TOptionRepere : uint8_t {
  RepereQcq = 0,        // free frame: bounds stay, scales follow the size
  RepereOrtho = 1,      // orthonormal, anchored at the lower-left corner
  RepereOrthoCentre = 2 // orthonormal, centred on the origin
};

struct TBounds {
  double Xmin = -2.5;
  double Xmax = 2.5;
  double Ymin = -2.5;
  double Ymax = 2.5;
  bool operator==(const TBounds&) const = default;
};

class TTraceurfx;
using TNotifyEvent = std::function<void(TTraceurfx* sender)>;
using TNotifyEventXY = std::function<void(TTraceurfx* sender, double x, double y)>;
using TNotifyEventXmin = std::function<void(TTraceurfx* sender, double x)>;
using TNotifyEventXmax = std::function<void(TTraceurfx* sender, double x)>;
using TNotifyEventYmin = std::function<void(TTraceurfx* sender, double y)>;
using TNotifyEventYmax = std::function<void(TTraceurfx* sender, double y)>;

class TTraceurfx : public QWidget {
public:
  explicit TTraceurfx(QWidget* parent = nullptr);
  ~TTraceurfx() override;
  TTraceurfx(const TTraceurfx&) = delete;
  TTraceurfx& operator=(const TTraceurfx&) = delete;

  // ---- Published properties. Every setter does nothing for an unchanged value.

  // Background; the grid colour follows it (each channel becomes |128 - c|).
  TColor CouleurFond() const { return CouleurFond_; }
  void SetCouleurFond(TColor c);
  // Pen of the frame; rendering draws it two pixels wide.
  const ::Pen& CrayonAxes() const { return CrayonAxes_; }
  void SetCrayonAxes(const ::Pen& pen);
  bool ShowGrille() const { return ShowGrille_; }
  void SetShowGrille(bool v);
  TOptionRepere Repere() const { return Repere_; }
  void SetRepere(TOptionRepere v);

  // Bounds. A value that would not keep Xmin < Xmax (Ymin < Ymax), that is not
  // finite, beyond +-1E100, or that leaves a range too narrow for its
  // magnitude to be sampled pixel by pixel, is ignored. A change fires its
  // event, recomputes the automatic steps, applies the frame mode and redraws.
  double Xmin() const { return Plane_.Xmin(); }
  double Xmax() const { return Plane_.Xmax(); }
  double Ymin() const { return Plane_.Ymin(); }
  double Ymax() const { return Plane_.Ymax(); }
  void SetXmin(double v);
  void SetXmax(double v);
  void SetYmin(double v);
  void SetYmax(double v);
  TBounds Bounds() const { return {Xmin(), Xmax(), Ymin(), Ymax()}; }

  // Main graduation steps; ignored while AutoGrad is on and when not positive.
  double PasGraduX() const { return PasGraduX_; }
  double PasGraduY() const { return PasGraduY_; }
  void SetPasGraduX(double v);
  void SetPasGraduY(double v);
  bool AutoGrad() const { return AutoGrad_; }
  void SetAutoGrad(bool v);

  bool ShowAxes() const { return ShowAxes_; }
  void SetShowAxes(bool v);
  TColor AxesColor() const { return Plane_.AxesColor; }
  void SetAxesColor(TColor c);
  bool ShowGradSec() const { return Plane_.ShowGradSec; }
  void SetShowGradSec(bool v);
  TPixelFormat PixelFormat() const { return PixelFormat_; }
  void SetPixelFormat(TPixelFormat f);

  // The font of the graduation labels ("Miriam Fixed", 8 points, bold, navy).
  const ::Font& PlotFont() const { return PlotFont_; }
  void SetPlotFont(const ::Font& f);

  // Mouse tools: at most one is on; switching one on switches the others off.
  bool BoxZoom() const { return Tool_ == Tool::BoxZoom; }
  bool MoveX() const { return Tool_ == Tool::MoveX; }
  bool MoveY() const { return Tool_ == Tool::MoveY; }
  bool MoveXY() const { return Tool_ == Tool::MoveXY; }
  bool ZoomAxeX() const { return Tool_ == Tool::ZoomAxeX; }
  bool ZoomAxeY() const { return Tool_ == Tool::ZoomAxeY; }
  bool ZoomAxeXY() const { return Tool_ == Tool::ZoomAxeXY; }
  void SetBoxZoom(bool v);
  void SetMoveX(bool v);
  void SetMoveY(bool v);
  void SetMoveXY(bool v);
  void SetZoomAxeX(bool v);
  void SetZoomAxeY(bool v);
  void SetZoomAxeXY(bool v);

  // The document's commentary and its alignment (right-to-left when true).
  QStringList Commentaire;
  bool CommentRightAligned = true;

  // While true, Redraw does nothing: brackets a group of changes.
  bool Suspended() const { return Suspended_; }
  void SetSuspended(bool v) { Suspended_ = v; }

  // ---- Events, fired synchronously.
  TNotifyEvent OnGradChange;     // after the steps changed
  TNotifyEventXY OnCursChange;   // mouse position in world coordinates
  TNotifyEventXmin OnXminChange; // new bound
  TNotifyEventXmax OnXmaxChange;
  TNotifyEventYmin OnYminChange;
  TNotifyEventYmax OnYmaxChange;
  TNotifyEvent OnLoaded; // after a document was loaded

  // Drawn by every rendering on the plane's canvas: under the objects (the
  // shaded areas) and over them (the marked points, the trace cursor).
  std::function<void(TMyPlan&)> DrawUnder;
  std::function<void(TMyPlan&)> DrawOver;

  // Shows the zoom box refusals; a warning QMessageBox when unset.
  std::function<void(const QString& caption, const QString& text)> MessageHook;
  // Installed by the application: the view editor (true when confirmed).
  static std::function<bool(TTraceurfx&)> AxesEditorHook;

  // ---- Operations.

  // Renders and shows the result, unless Suspended.
  void Redraw();
  // Draws DrawOver again over the frame and the objects as the last rendering
  // left them, without drawing the objects again: for a mark that follows the
  // mouse. A full Redraw when there is no such rendering to start from.
  void RedrawOver();
  // Whether renderings keep what RedrawOver starts from: a copy of the whole
  // picture at every redraw, so only while a mark follows the mouse.
  bool KeepOverBase = false;
  // Draws the frame and every object into the off-screen picture.
  void Render();
  // Draws background, axes, graduation, grid and labels with this control's
  // settings on the plane's canvas, inside the plane's area (offsets
  // included). Printing calls it with a plane of its own.
  void DrawFrame(TMyPlan& plan) const;
  // Recomputes the bounds for the current size according to Repere (no events).
  void ApplyRepere();
  // With AutoGrad, sets both steps to the automatic ones and fires OnGradChange.
  void UpdateAutoGrad();

  void ZoomIn();       // keeps the middle three fifths
  void ZoomOut();      // the range grows to 5/3 of its size
  // Back one step through the views left by the zooms (buttons, wheel, "+" and
  // "-") and by the pans of the middle button and the arrow keys, most recent
  // first. Once they are used up it goes back and forth between the last two
  // views, so that right after a single zoom a second call returns.
  void PreviousZoom();
  // At most this many views are remembered; the oldest are forgotten first.
  static constexpr int MaxPreviousViews = 100;
  void ApplyBounds(const TBounds& b);
  void ResetView();       // the bounds of construction, +-2.5
  void MakeOrthonormal(); // the caller redraws

  // Create a default object and open its editor (through TFonction::EditorHook
  // or TDroite::EditorHook); when confirmed the object joins the list, the
  // plot redraws and the object is returned. Cancelled, or no editor
  // installed: nothing is added and nullptr is returned.
  TFonction* InsertFonction();
  TDroite* InsertDroite();
  void SetAllVisible(bool v); // no redraw
  // Takes background, axes colour, pixel format, grid, plane, frame mode,
  // axes, steps and AutoGrad from another plot (no redraw).
  void CopySettingsFrom(const TTraceurfx& other, bool withSize);
  // Opens the view editor through AxesEditorHook; false when none is installed.
  bool EditAxes();

  // The document (".cbl"): view, objects with their names, and commentary.
  // Saving goes through a temporary file renamed over the target and returns
  // false on failure, the previous file then being whole. Loading reads the
  // file into a new document and takes it only when that succeeded: false
  // for a file that is not a plotter document (or cannot be read, or is no
  // file at all), the plot then being exactly as it was, commentary
  // included. In TraceurfxFile.cpp (PlotDocument.h).
  bool SaveToFile(const QString& path) const;
  // The same, giving on failure the French reason (empty when unknown).
  bool SaveToFile(const QString& path, QString& reason) const;
  bool LoadFromFile(const QString& path);
  // The same, giving on failure the French message that says why
  // (plotdoc::loadErrorText, with the path).
  bool LoadFromFile(const QString& path, QString& message);
  // Set by the last load when the document was damaged and only its first
  // part could be read (what was read is shown).
  bool LoadedPartly = false;

  // ---- Access for printing, export, documents and tests.
  TMyPlan& Plane() { return Plane_; }
  const TMyPlan& Plane() const { return Plane_; }
  TGraphes& Graphes() { return Graphes_; }
  const TGraphes& Graphes() const { return Graphes_; }
  // The picture on screen, drawn at the screen's device pixel ratio (its
  // devicePixelRatio() says which; at 1 it is the logical picture itself).
  const QImage& Drawing() const { return Drawing_; }
  // The picture at one pixel per logical pixel, for export, printing and the
  // clipboard: what they write does not depend on the screen.
  QImage Picture();
  // The ratio the view draws at: the screen's, or the one set (0: the screen's).
  qreal DrawingRatio() const;
  void SetDrawingRatio(qreal ratio);
  // The view PreviousZoom goes back to.
  TBounds PreviousBounds() const { return History_.empty() ? PreviousBounds_ : History_.back(); }
  TBounds InitialBounds() const { return InitialBounds_; }
  QPoint LastMouse() const { return LastMouse_; }

  // The automatic step for a range shown on `pixels` pixels: 1, 2 or 5 times
  // a power of ten.
  static double AutoStep(double range, int pixels);
  // The decimal exponent of the last digit a step needs (2.5 gives -1, 20
  // gives 1), at most MaxStepDigits significant digits.
  static int StepResolution(double step);
  static constexpr int MaxStepDigits = 6;
  // A graduation label: the position written in the general format with the
  // digits that the step needs ("2.5", "7.5", "1E1" for the step 2.5).
  static QString LabelText(double position, double step);
  struct Label {
    double Position;
    QString Text;
  };
  // The labels of one axis on [lo, hi] with this step, in increasing order.
  static std::vector<Label> Labels(double lo, double hi, double step);
  static TColor GridColorFor(TColor background);
  // Whether [lo, hi] can be shown: finite, ordered, within +-1E100, and wide
  // enough for its magnitude that one pixel's step still moves x.
  static bool ValidRange(double lo, double hi);

  // Graduation loops stop drawing a level beyond this many positions.
  static constexpr int MaxTicks = 4000;

  // The indices [first, last] of the multiples k·step to draw on [lo, hi]:
  // within the closed range, or strictly inside it with `strict` (the caller
  // then skips k = 0). False when there is nothing sensible to draw.
  static bool TickIndices(double lo, double hi, double step, bool strict, double& first,
                          double& last);
  // One axis's graduation on a plane: the main step split into ten, five or
  // one secondary steps as its length in pixels allows, and the secondary
  // ticks' half-length.
  struct Graduation {
    double Sub;
    double Main;
    int Half;
  };
  static Graduation GraduationOf(const TMyPlan& plan, double step, bool alongX);
  // A tick across its axis at v: vertical on the x axis, horizontal on the y
  // axis.
  static void DrawTick(TMyPlan& plan, bool alongX, int half, double v);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // One bound through its setter: [low, high] is the range it would make.
  void SetBound(double v, double low, double high, void (TMyPlan::*set)(double),
                double (TTraceurfx::*shown)() const, const TNotifyEventXmin& event);
  enum class Tool : uint8_t { None, BoxZoom, MoveX, MoveY, MoveXY, ZoomAxeX, ZoomAxeY, ZoomAxeXY };
  void setTool(Tool t, bool on);
  void updateCursor();
  void applySize(int w, int h);
  void applyRepere(double scaleX, double scaleY);
  void zoomBy(double divisor);
  // One wheel step: the range multiplied by `factor` around the world point
  // shown at `pixel`, which stays there. False (nothing changed) when the
  // result cannot be shown. Neither redraws nor fires the events.
  bool zoomAround(QPointF pixel, double factor);
  // Moves the view by (dx, dy) world units, firing the events of each axis
  // that moved; no redraw. False when nothing moved.
  bool panBy(double dx, double dy);
  // What one arrow key moves the view by along an axis.
  double arrowStep(bool alongX) const;
  // Remembers a view for PreviousZoom.
  void recordView(const TBounds& view);
  // Sets both bounds of an axis on the plane in an order the plane accepts;
  // false (nothing changed) when the range is not valid.
  bool setPlaneX(double lo, double hi);
  bool setPlaneY(double lo, double hi);
  void fireBounds();
  void showMessage(const QString& text);
  // What a move with the left button alone does with the current tool.
  void drag(QPoint p);
  void boxZoomRelease(QPoint p);
  // The open painter of the picture, in the state a new one starts in.
  QPainter* drawingPainter();
  // Closes the painter: before the picture is replaced.
  void releaseDrawing();
  void drawGraduation(TMyPlan& plan, int w, bool alongX) const;
  void drawLabelsX(TMyPlan& plan) const;
  void drawLabelsY(TMyPlan& plan) const;

  TMyPlan Plane_;
  TGraphes Graphes_;
  QImage Drawing_;
  QImage SavedDrawing_;
  // The picture's painter stays open from one render to the next (declared
  // after the picture, so that it closes first).
  std::unique_ptr<QPainter> Painter_;
  qreal DrawingRatio_ = 0;
  // A picture of the plane's size at `ratio`, filled with the background.
  QImage newDrawing(qreal ratio) const;
  // Draws the frame and the objects with `painter`; with `keepBase`, keeps
  // the picture as it is before DrawOver in OverBase_ (the on-screen picture).
  void renderWith(QPainter* painter, bool keepBase = false);
  // The plane draws on `canvas` with the plot's font and the frame's pen,
  // the brush in the background colour with `background`'s style.
  void startCanvas(::Canvas& canvas, BrushStyle background);
  // The on-screen picture before DrawOver, for RedrawOver; kept only while
  // DrawOver is set and KeepOverBase asks for it.
  QImage OverBase_;
  bool OverBaseValid_ = false;
  // The earlier views, most recent last; PreviousBounds_ is the one to go
  // back to once they are used up.
  std::vector<TBounds> History_;
  TBounds PreviousBounds_;
  // The middle-button pan: where the mouse was, and whether this drag has
  // been remembered as a view yet.
  bool MiddlePanning_ = false;
  bool MiddlePanRecorded_ = false;
  QPoint MiddleLast_;
  // Wheel angle not yet turned into zoom steps (a touchpad sends small ones).
  int WheelRest_ = 0;
  TBounds InitialBounds_;
  QPoint LastMouse_;
  QPoint BoxStart_;
  bool BoxDragging_ = false;
  bool BoxShown_ = false; // the box was drawn during the drag
  bool Suspended_ = false;

  TColor CouleurFond_ = 15724527;
  ::Pen CrayonAxes_{clBlack, 2, PenStyle::Solid};
  bool ShowGrille_ = false;
  TOptionRepere Repere_ = RepereQcq;
  double PasGraduX_ = 1;
  double PasGraduY_ = 1;
  bool AutoGrad_ = true;
  bool ShowAxes_ = true;
  TPixelFormat PixelFormat_ = pf8bit;
  ::Font PlotFont_;
  Tool Tool_ = Tool::None;
};
