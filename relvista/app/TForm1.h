#pragma once
// A plot window of the curve tool: one frame, its curves and texts, the
// window's menus, the mouse tools (zoom rectangle, pan, rescale, distance,
// crosshair), keyboard zoom, hover hints, selection and transport of curves
// and frames between windows.
#include "FrameWindow.h"
#include "GCDessin.h"
#include "GCListAires.h"
#include "GCListTextes.h"

#include <QImage>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

class QMenu;
class QMenuBar;
class TMainForm;

// Mouse tools.
enum MouseTool : std::uint8_t {
  ToolPoint = 0,
  ToolDistance = 1,
  ToolRescaleY = 2,
  ToolRescaleX = 3,
  ToolPan = 4,
  ToolFreehand = 5,
  ToolCrosshair = 6,
  ToolPointByPoint = 7,
  ToolWriteText = 8,
  ToolBrokenLine = 9,
  ToolPrimitive = 10,
  ToolIdle = 11,
  ToolTangent = 12,
  ToolZoomRect = 13,
};

class TForm1;

// Program-wide state of the plot windows.
struct PlotWindowsState {
  int CurrentCurve = 0; // number of the curve the last command or hit designated
  int LastHit = 0;
  QList<int> Selection; // numbers of the selected curves, in the window that shows the handle
  bool FrameSelected = false;
  QPointer<TForm1> SelectionWindow; // the window whose curves are selected
  QPointer<TForm1> DragSourceWindow;
  bool DragMoves = false;
  std::vector<QPoint> PolygonPoints;
  bool PointGrabbed = false;
  bool DragInProgress = false;
  // Curves cut or copied with "Co&uper" or "&Copier", waiting for "C&oller" in
  // any window: copies that outlive the window they came from, outside the
  // program's lists, with the name the curve had.
  struct ClippedCurve {
    std::unique_ptr<relvista::GCCourbe> curve;
    std::string name;
  };
  std::vector<ClippedCurve> CurveClipboard;
};
extern PlotWindowsState PlotState;

class TForm1 : public FrameWindow {
  Q_OBJECT
public:
  TForm1(int number, const QString& caption, TColor background, int clientWidth, int clientHeight,
         QWidget* parent = nullptr);
  ~TForm1() override;

  // Fields of the window.
  int LastDownX = 0, LastDownY = 0;
  std::uint8_t BackgroundMode = 0;
  QString FileName, CommentFile;
  std::uint8_t StretchPicture = 0;
  QString ParamText;
  relvista::GCDessin Curves;
  std::uint8_t MouseMode = ToolIdle;
  std::array<QString, 10> AuxFunctions;
  relvista::GCListTextes Texts;
  relvista::GCListAires Areas;
  QImage AreaLayer; // the areas composed over the background (BackgroundMode 2)
  QPoint DragStart, DragLast;
  double TipX = 0, TipY = 0;
  QImage PictureBitmap, TraceBitmap;
  bool FrameDirty = false;
  int TraceMode = 0;
  bool Ambiguous = false;
  std::vector<int> CandidateCodes;
  int CandidateIndex = 0;
  bool CandidateChosen = false; // a candidate was chosen with TAB since the last press
  QStringList PointCandidates;
  int PointCandidateIndex = 0;
  bool SeveralPoints = false;

  relvista::GCRepere& Frame() { return frame(); }
  QWidget* surface() const { return surface_; }
  QWidget* transportHandle() const { return transport_; }
  QMenuBar* windowMenuBar() const { return menuBar_; }
  QMenu* curvePopup() const { return curvePopup_; }
  QMenu* windowPopup() const { return windowPopup_; }
  QAction* action(const QString& caption) const;
  // The item of that caption under the top menu `topMenu` (sub-menus included).
  QAction* action(const QString& topMenu, const QString& caption) const;
  // The tool items (menu files may change their captions).
  QAction* manualZoomAction() const { return manualZoom_; }
  QAction* distancesAction() const { return distances_; }
  QAction* coordinatesAction() const { return coordinates_; }
  // The check items of the primitive and tangent click tools.
  QAction* PrimitiveItem = nullptr;
  QAction* TangentItem = nullptr;
  QList<QAction*> menuItems() const override;

  // Paint of the drawing surface in the documented order, into the buffer.
  void paintSurface();
  // Redraw through the trace bitmap (animation).
  // Redraw through the trace bitmap (animation); when `recompute` is given, only
  // the curves it accepts compute again.
  void redrawDoubleBuffer(const std::function<bool(const relvista::GCCourbe&)>& recompute = {});
  // The window's picture, drawn at the screen's device pixel ratio (its
  // devicePixelRatio() says which); coordinates on it stay logical.
  const QImage& surfaceImage();
  // The ratio the window draws at: the screen's, or the one set (0: the screen's).
  qreal surfaceRatio() const;
  void setSurfaceRatio(qreal ratio);

  void zoom(double factor) override;
  void toggleOrtho() override;
  // "&Ajuste les ordonnées".
  void adjustOrdinates();
  // Shows the abscissae from xmin to xmax, graduated in round steps, then
  // adjusts the ordinates to the curves.
  void frameAbscissae(double xmin, double xmax);
  // A new window on these world bounds, with this window's settings and curves.
  TForm1* zoomIntoNewWindow(double xmin, double xmax, double ymin, double ymax);
  // "    &Automatique" with the dialog's values; false (with the message) when refused.
  bool automaticZoom(const QString& factor, const QString& x0, const QString& y0);
  // Copies every frame setting of another window, then takes this surface's size.
  void copyFrameSettings(const TForm1& from);

  // Adds a curve with the next curve number of the program.
  relvista::GCCourbe* addCurve(std::unique_ptr<relvista::GCCourbe> curve);
  int nextCurveNumber();

  // Selection and transport.
  void toggleSelection(int code, QPoint at);
  void clearSelection();
  void placeTransport(QPoint at);
  // Drops the current transport at a point of this window's surface.
  void dropTransport(TForm1* source, QPoint at, bool moves);
  void deleteSelection();
  // "Co&uper" and "&Copier": the selected curves go to the curve clipboard
  // (cut takes them out of the window); the window's picture goes to the
  // system clipboard in both cases, for a word processor.
  void copySelection(bool cut);
  // "C&oller": the clipboard's curves join this window under new numbers.
  void pasteCurves();

  // The hint the idle tool shows for a hit code at a pixel.
  QString hoverText(int code, int px, int py) const;
  void cycleCandidates();

  // Interaction hooks (message boxes and dialogs); tests replace them.
  std::function<void(const QString&)> showMessage;
  std::function<bool(const QString&)> askYesNo;
  std::function<void(const QStringList& lines)> onDistance;
  QStringList lastDistanceLines;

  // Graphical entry of point lists ("Saisie &graphique").
  QAction* freehandAction() const { return freehand_; }
  QAction* pointByPointAction() const { return pointByPoint_; }
  QAction* brokenLineAction() const { return brokenLine_; }
  // Choosing an entry item starts that entry, or ends it with a new point list.
  void chooseGraphicEntry(QAction* item);
  // Shows an entry tool's help text; returns true for "Ne plus afficher ce message.".
  std::function<bool(const QString& title, const QString& text)> showHelp;
  // Yes, no or cancel (a QMessageBox::StandardButton).
  std::function<int(const QString&)> askYesNoCancel;
  int pointToolCurve() const { return pointCurve_; }

  // Background picture: loaded behind the curves (BackgroundMode 1).
  bool loadBackgroundPicture(const QString& path, bool stretch);
  void clearBackgroundPicture();
  QString PictureFile;
  // "Changer la &taille": the client size of the drawing surface.
  void setSurfaceSize(int width, int height);

  void setStatus(const QString& text);
  // The surface is painted again at the next paint event.
  void invalidate();
  TMainForm* mainForm() const;

signals:
  void painted();

protected:
  // The menu bar and the surface cover the window: the frame is drawn only in
  // the surface's buffer. A drawing here as well would cost a whole frame at
  // every activation and wipe the picking map that clicks on curves read.
  void paintEvent(QPaintEvent*) override {}
  void resizeEvent(QResizeEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  bool focusNextPrevChild(bool next) override;
  void closeEvent(QCloseEvent*) override;

private:
  friend class PlotSurface;
  friend class TransportHandle;
  void buildMenus();
  void surfacePress(QMouseEvent* e);
  void surfaceMove(QMouseEvent* e);
  void surfaceRelease(QMouseEvent* e);
  void surfaceDoubleClick(QMouseEvent* e);
  void xorLine(QPoint a, QPoint b, bool dotted = false);
  void xorRect(QPoint a, QPoint b);
  void xorCross(QPoint p);
  void releaseDistance(QPoint p);
  void releaseZoomRect(QPoint p);
  void drawTransport();
  void showCurveInfo();
  void describeChosenCurves();
  // Shows lines in the program's text editor.
  void showInEditor(const QStringList& text);
  void duplicateCurve();
  void toggleCurveVisible();
  void changeTitle();
  void changeBackground();
  void toggleFrameVisible();
  void refreshMainMenus();
  // Graphical entry and the point tool.
  bool entryPress(QMouseEvent* e, QPoint p);
  bool entryMove(QMouseEvent* e, QPoint p);
  bool entryRelease(QMouseEvent* e, QPoint p);
  void endGraphicEntry(QAction* item);
  void appendEntryPoint(QPoint p);
  void xorBrokenLine(QPoint cursor);
  void eraseBrokenLineRubber();
  bool startPointTool(int hit);
  void searchPointCandidates(QPoint p);
  void movePoint(QPoint p);
  void leavePointTool();
  void markPointList();
  void cyclePointCandidates();
  void drawBackground(QImage& target) const;
  void changeSize();
  void wireSessionLog();

  QMenuBar* menuBar_ = nullptr;
  QWidget* surface_ = nullptr;
  QWidget* transport_ = nullptr;
  QMenu* curvePopup_ = nullptr;
  QMenu* windowPopup_ = nullptr;
  QAction* manualZoom_ = nullptr;
  QAction* distances_ = nullptr;
  QAction* coordinates_ = nullptr;
  QAction* freehand_ = nullptr;
  QAction* pointByPoint_ = nullptr;
  QAction* brokenLine_ = nullptr;
  QPoint rubberTo_;
  bool rubberShown_ = false;
  int pointCurve_ = 0;   // the point list whose points the point tool moves
  int movingLine_ = -1;  // the data-file line of the point being moved
  QImage buffer_;
  qreal surfaceRatio_ = 0;
  // A picture of `logical` size at the window's ratio.
  QImage newSurfacePicture(QSize logical) const;
  // Whether a picture has the surface's logical size at the window's ratio.
  bool fitsSurface(const QImage& picture, QSize logical) const;
  bool bufferDirty_ = true;
  bool pressed_ = false;
  bool pressMoved_ = false;
  QPoint crossAt_;
  bool crossShown_ = false;
  QPointF lastWorld_;
  QString lastAuxFailures_;
  QPoint dragFrom_; // where the transport drag started, in surface pixels
};
