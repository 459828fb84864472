// The plot window's graphical entry of point lists (freehand, point by point,
// broken line), the point tool that moves the points of a list, the
// background picture and the window size.
#include "TForm1.h"

#include "CurveState.h"
#include "GCL.h"
#include "GCOperUnaire.h"
#include "NumberFormat.h"
#include "PointData.h"
#include "TEditForm.h"
#include "TMainForm.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>

using namespace relvista;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// The help texts stay on until the user turns them off, for the rest of the run.
struct EntryHelp {
  // One flag per entry kind, indexed as entryIndex gives them: 0 freehand, 1 point by point, 2
  // broken line.
  bool shown[3] = {true, true, true};
};
// A single instance for the whole program, shared by every plot window.
EntryHelp entryHelp;

// Any action that is neither of the first two counts as the broken line.
int entryIndex(const TForm1& w, const QAction* item) {
  if (item == w.freehandAction()) return 0;
  if (item == w.pointByPointAction()) return 1;
  return 2;
}

// Help file names, indexed like entryHelp.shown.
const char* const kHelpFiles[] = {"MLMess.txt", "PtMess.txt", "LgnBrMess.txt"};

// How near the cursor (in pixels) a point of a list must lie to be taken.
constexpr int kPointReach = 4;

// A free point on a curve (operation 17) whose mother is a function of x: the
// point tool slides it along the mother by its parameter 9.
GCOperUnaire* slidingPoint(GCCourbe* c) {
  auto* op = dynamic_cast<GCOperUnaire*>(c);
  // Returns the curve only when it is an operation-17 curve whose mother, found by stamp, has type
  // D, J, S or Y.
  if (!op || op->Operation != 17) return nullptr;
  const GCCourbe* mother = FindCurveByStamp(op->Mere1);
  return mother && std::strchr("DJSY", mother->Type) ? op : nullptr;
}

} // namespace

// ---- graphical entry ----

void TForm1::chooseGraphicEntry(QAction* item) {
  // The item's check state has already flipped when this runs from the menu.
  const bool starting = item->isChecked();
  // Unchecking ends the entry, which may turn its points into a curve.
  if (!starting) {
    endGraphicEntry(item);
    return;
  }
  // One entry at a time: another one under way ends first.
  for (QAction* other : {freehand_, pointByPoint_, brokenLine_})
    if (other != item && other->isChecked()) {
      // Unchecked and ended before the editor is cleared below, so the other entry's curve is made
      // from its own lines.
      other->setChecked(false);
      endGraphicEntry(other);
    }
  const int k = entryIndex(*this, item);
  // The shared editor collects the new entry's lines, one "x;y" per point.
  TEditForm::shared().clear();
  if (item == pointByPoint_) MouseMode = ToolPointByPoint;
  else if (item == brokenLine_) MouseMode = ToolBrokenLine;
  else MouseMode = ToolIdle; // freehand strokes start at each press
  // Clears the vertices and drag state left by an earlier entry, and forgets any rubber line so it
  // will not be XOR-ed again.
  PlotState.PolygonPoints.clear();
  PlotState.DragInProgress = false;
  rubberShown_ = false;
  if (TMainForm* m = mainForm()) {
    m->refreshToolButtons(menuItems());
    // The help text is read from the shipped file on every start. A true answer means "do not show
    // again" and clears the flag for the rest of the run.
    if (entryHelp.shown[k]) {
      const QString name = QString::fromLatin1(kHelpFiles[k]);
      QFile f(m->shippedFile(name));
      if (!f.open(QIODevice::ReadOnly)) {
        showMessage(name + QStringLiteral(" : Fichier introuvable!"));
      } else {
        const QString text = QString::fromUtf8(f.readAll());
        // showHelp, when set, replaces the standard help box. The menu caption loses its '&' for
        // the title.
        const bool never = showHelp ? showHelp(item->text().remove(QLatin1Char('&')), text)
                                    : ShowHelpText(this, item->text().remove(QLatin1Char('&')), text);
        if (never) entryHelp.shown[k] = false;
      }
    }
  }
  if (!TEditForm::shared().isVisible()) TEditForm::shared().show();
}

void TForm1::endGraphicEntry(QAction* item) {
  eraseBrokenLineRubber();
  PlotState.PolygonPoints.clear();
  PlotState.DragInProgress = false;
  // Only entry modes fall back to idle; another tool's mode is left alone.
  if (MouseMode == ToolPointByPoint || MouseMode == ToolBrokenLine || MouseMode == ToolFreehand) MouseMode = ToolIdle;
  if (TMainForm* m = mainForm()) m->refreshToolButtons(menuItems());
  TEditForm& editor = TEditForm::shared();
  bool anyPoint = false;
  // Only lines that ParsePointDataLine reads as points count towards making a curve.
  for (const QString& l : editor.lines())
    if (ParsePointDataLine(ss(l), false).kind == PointDataLine::Point) anyPoint = true;
  // An entry without a single point makes no curve.
  if (!anyPoint) {
    invalidate();
    return;
  }
  // The work folder is copied into the shared state before PointsFilePath builds the path.
  if (TMainForm* m = mainForm()) CurveState.WorkFolder = ss(m->WorkFolder);
  const int n = nextCurveNumber();
  const QString path = qs(PointsFilePath(number(), n, ".txt"));
  // If saving fails, no curve is added and the editor keeps its lines.
  if (!editor.saveTo(path)) {
    showMessage(QStringLiteral("Impossible d'écrire le fichier ") + path + QStringLiteral(" !"));
    invalidate();
    return;
  }
  editor.setWindowTitle(path);
  auto list = std::make_unique<GCL>(n, number());
  list->Libelle1 = ss(path);
  list->Tampon = GCCourbe::MakeStamp(n);
  if (item == pointByPoint_ || item == brokenLine_) {
    // Point-by-point lists mark their points with triangles and broken lines with squares, both at
    // width 1 and colour 0xFF0000. Freehand lists keep the default markers.
    list->Point.Forme = item == pointByPoint_ ? MarkerTriangle : MarkerSquare;
    list->Point.Epaisseur = 1;
    list->Point.Couleur = 0xFF0000;
  }
  GCCourbe* added = addCurve(std::move(list));
  // A broken line also gets a plate of type 'A', attached to the new list with argument 0.
  if (item == brokenLine_) {
    auto plate = CreateCurve('A', nextCurveNumber(), number());
    auto* a = static_cast<GCA*>(plate.get());
    a->attach(*added, 0);
    a->Couleur = 0x4080FF;
    addCurve(std::move(plate));
  }
  invalidate();
}

// Converts the pixel to world coordinates and appends them to the editor as "x;y".
void TForm1::appendEntryPoint(QPoint p) {
  double x, y;
  frame().pixelToWorld(p.x(), p.y(), x, y);
  TEditForm::shared().appendLine(qs(FormatReal(x)) + QLatin1Char(';') + qs(FormatReal(y)));
}

void TForm1::xorBrokenLine(QPoint cursor) {
  const auto& v = PlotState.PolygonPoints;
  if (v.empty()) return;
  // Drawing the same figure twice in this raster mode restores the buffer, which lets
  // eraseBrokenLineRubber remove the rubber by drawing it again.
  surfaceImage();
  QPainter p(&buffer_);
  p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
  // With more than two vertices, the rubber is the hatched polygon closed through the cursor. With
  // one or two vertices, it is only the segment from the last vertex to the cursor.
  if (v.size() > 2) {
    QPolygon poly;
    for (const QPoint& q : v) poly << q;
    poly << cursor;
    p.setPen(QPen(toQColor(0x4080FF), 1));
    p.setBrush(QBrush(toQColor(0x4080FF), Qt::DiagCrossPattern));
    p.drawPolygon(poly);
  } else {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(v.back(), cursor);
  }
  surface_->update();
}

void TForm1::eraseBrokenLineRubber() {
  // Erases only a rubber that was drawn; an XOR on an empty slot would mark the buffer instead.
  if (rubberShown_) xorBrokenLine(rubberTo_);
  rubberShown_ = false;
}

bool TForm1::entryPress(QMouseEvent* e, QPoint p) {
  if (e->button() != Qt::LeftButton) return false;
  // With Shift or Ctrl held, a freehand press is not taken as the start of a stroke.
  if (freehand_->isChecked() && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    MouseMode = ToolFreehand;
    appendEntryPoint(p);
    return true;
  }
  // Each press adds a vertex. The rubber is erased first so the XOR image stays consistent.
  if (brokenLine_->isChecked() && MouseMode == ToolBrokenLine) {
    eraseBrokenLineRubber();
    PlotState.PolygonPoints.push_back(p);
    PlotState.DragInProgress = true;
    return true;
  }
  // Point-by-point presses are taken here, but the point itself is added on release.
  return MouseMode == ToolPointByPoint;
}

bool TForm1::entryMove(QMouseEvent*, QPoint p) {
  switch (MouseMode) {
  case ToolFreehand:
    // Strokes draw only while a button is held; moves without one are still consumed.
    if (!pressed_) return true;
    {
      surfaceImage();
      QPainter painter(&buffer_);
      painter.setPen(QPen(Qt::black, 1));
      // Draws the segment from the previous stroke point, then records the cursor as the new
      // previous point and appends it.
      painter.drawLine(DragLast, p);
    }
    surface_->update();
    DragLast = p;
    appendEntryPoint(p);
    return true;
  case ToolBrokenLine:
    if (PlotState.DragInProgress && !PlotState.PolygonPoints.empty()) {
      eraseBrokenLineRubber();
      // Erases the old rubber, draws a new one to the cursor and remembers the cursor for the next
      // erase.
      xorBrokenLine(p);
      rubberTo_ = p;
      rubberShown_ = true;
    }
    return true;
  case ToolPointByPoint: return true;
  default: return false;
  }
}

bool TForm1::entryRelease(QMouseEvent* e, QPoint p) {
  switch (MouseMode) {
  case ToolFreehand:
    appendEntryPoint(p);
    // "/" separates this stroke from the next one in the editor.
    TEditForm::shared().appendLine(QStringLiteral("/"));
    MouseMode = ToolIdle; // the item stays checked: the next press starts a new stroke
    return true;
  case ToolPointByPoint: {
    // A release of any other button is consumed but adds nothing.
    if (e->button() != Qt::LeftButton) return true;
    {
      surfaceImage();
      QPainter painter(&buffer_);
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPoint(LastDownX, LastDownY), 2, 2);
    }
    surface_->update();
    // The point is taken at the press position, not the release position.
    appendEntryPoint(QPoint(LastDownX, LastDownY)); // each point stands alone
    TEditForm::shared().appendLine(QStringLiteral("/"));
    return true;
  }
  case ToolBrokenLine: {
    // A release of any other button removes the rubber and stops following the cursor; the
    // vertices placed so far stay.
    if (e->button() != Qt::LeftButton) {
      eraseBrokenLineRubber();
      PlotState.DragInProgress = false;
      return true;
    }
    if (PlotState.PolygonPoints.empty()) return true;
    eraseBrokenLineRubber();
    const QPoint v = PlotState.PolygonPoints.back();
    {
      surfaceImage();
      QPainter painter(&buffer_);
      painter.setPen(QPen(Qt::black, 1));
      // From the second vertex on, the fixed edge from the previous vertex is drawn. Every vertex
      // gets a circle of radius 3.
      if (PlotState.PolygonPoints.size() > 1)
        painter.drawLine(PlotState.PolygonPoints[PlotState.PolygonPoints.size() - 2], v);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(v, 3, 3);
    }
    surface_->update();
    appendEntryPoint(v);
    // The rubber keeps following the cursor until the next press.
    PlotState.DragInProgress = true;
    (void)p;
    return true;
  }
  default: return false;
  }
}

// ---- the point tool ----

bool TForm1::startPointTool(int hit) {
  // The tool takes either a point list or a sliding point; any other curve refuses it.
  auto* list = dynamic_cast<GCL*>(Curves.lookup(hit));
  if (!list) {
    GCOperUnaire* point = slidingPoint(Curves.lookup(hit));
    if (!point) return false;
    ParamText = qs(point->Params[9]); // what "no" restores when the tool ends
    MouseMode = ToolPoint;
    pointCurve_ = hit;
    movingLine_ = -1;
    PlotState.PointGrabbed = false;
    PointCandidates.clear();
    PointCandidateIndex = 0;
    SeveralPoints = false;
    invalidate();
    surfaceImage();
    return true;
  }
  const QString data = qs(list->dataPath());
  // The backup sits beside the data file with the same base name, e.g. data/f3.txt is backed up as
  // data/f3.svg. The old backup is removed first because QFile::copy does not overwrite.
  const QString backup = QFileInfo(data).path() + QLatin1Char('/') + QFileInfo(data).completeBaseName() +
                         QStringLiteral(".svg");
  QFile::remove(backup);
  // Without a backup, the tool does not start.
  if (!QFile::copy(data, backup)) {
    showMessage(data + QStringLiteral(" : Fichier introuvable!"));
    return false;
  }
  MouseMode = ToolPoint;
  pointCurve_ = hit;
  movingLine_ = -1;
  PlotState.PointGrabbed = false;
  PointCandidates.clear();
  PointCandidateIndex = 0;
  SeveralPoints = false;
  invalidate();
  surfaceImage();
  // List points are marked at once; a sliding point is marked only once it moves.
  markPointList();
  return true;
}

void TForm1::markPointList() {
  const GCCourbe* c = Curves.lookup(pointCurve_);
  if (!c || MouseMode != ToolPoint) return;
  QPainter p(&buffer_);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  GCRepere& f = frame();
  for (const PointRecord& r : c->Points) {
    // Points with a failed pen and points outside the frame are skipped. Every other point gets a
    // 6×6 square centred on its pixel.
    if (r.pen == PenFailed || f.outside(r.x, r.y)) continue;
    p.drawRect(f.XToPixel(r.x, r.y) - 3, f.YToPixel(r.x, r.y) - 3, 6, 6);
  }
  surface_->update();
}

void TForm1::searchPointCandidates(QPoint at) {
  GCRepere& f = frame();
  // A press outside the frame keeps the previous candidates and grab state.
  if (f.pixelOutside(at.x(), at.y())) return;
  PointCandidates.clear();
  PointCandidateIndex = 0;
  auto* c = dynamic_cast<GCL*>(Curves.lookup(pointCurve_));
  if (c) {
    std::vector<std::string> lines;
    ReadTextLines(c->dataPath(), lines);
    // A list point is a candidate when it lies within kPointReach pixels in both x and y, e.g. 4
    // right and 3 down qualifies, 5 right does not. Its text is the data line number, a backslash
    // and that line.
    for (std::size_t k = 0; k < c->Points.size() && k < c->LineOfPoint.size(); ++k) {
      const PointRecord& r = c->Points[k];
      const int dx = f.XToPixel(r.x, r.y) - at.x(), dy = f.YToPixel(r.x, r.y) - at.y();
      if (std::abs(dx) > kPointReach || std::abs(dy) > kPointReach) continue;
      const int line = c->LineOfPoint[k];
      // A line index past the end of the file gives empty text.
      const std::string text = line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)] : "";
      PointCandidates << QString::number(line) + QLatin1Char('\\') + qs(text);
    }
  } else if (GCOperUnaire* point = slidingPoint(Curves.lookup(pointCurve_))) {
    // The sliding point matches on x alone, and its candidate text is its parameter 9.
    for (const PointRecord& r : point->Points)
      if (r.pen != PenFailed && std::abs(f.XToPixel(r.x, r.y) - at.x()) <= kPointReach)
        PointCandidates << QStringLiteral("0\\") + qs(point->Params[9]);
  }
  SeveralPoints = PointCandidates.size() > 1;
  PlotState.PointGrabbed = !PointCandidates.isEmpty();
  if (!PlotState.PointGrabbed) {
    // No hit gives the closed hand and an empty status; a hit gives the open hand.
    surface_->setCursor(Qt::ClosedHandCursor);
    setStatus(QString());
    return;
  }
  surface_->setCursor(Qt::OpenHandCursor);
  QString status = QStringLiteral("Point sur f") + QString::number(pointCurve_);
  if (SeveralPoints) status += QStringLiteral(" ambigu (touche TAB pour choisir)");
  setStatus(status);
}

void TForm1::cyclePointCandidates() {
  if (PointCandidates.isEmpty()) return;
  // The index wraps, e.g. with 3 candidates it goes 0, 1, 2, 0.
  PointCandidateIndex = (PointCandidateIndex + 1) % static_cast<int>(PointCandidates.size());
  setStatus(PointCandidates[PointCandidateIndex]);
}

void TForm1::movePoint(QPoint at) {
  auto* c = dynamic_cast<GCL*>(Curves.lookup(pointCurve_));
  // For a sliding point, the cursor's world x becomes parameter 9. Nothing moves until movingLine_
  // has been set to 0 or more.
  if (GCOperUnaire* point = c ? nullptr : slidingPoint(Curves.lookup(pointCurve_)); point && movingLine_ >= 0) {
    double x, y;
    frame().pixelToWorld(at.x(), at.y(), x, y);
    point->Params[9] = FormatReal(x);
    point->Points.clear();
    // Derived curves lose their points too, and every plot window redraws.
    for (GCCourbe* d : DerivedCurvesOf(*point)) d->Points.clear();
    if (TMainForm* m = mainForm()) {
      for (FrameWindow* w : m->openWindows())
        if (auto* t = qobject_cast<TForm1*>(w)) t->redrawDoubleBuffer();
    } else {
      redrawDoubleBuffer();
    }
    markPointList();
    setStatus(QStringLiteral("Déplacer le point"));
    return;
  }
  if (!c || movingLine_ < 0) return;
  std::vector<std::string> lines;
  const std::string path = c->dataPath();
  // The file is read again on each move. An unreadable file or a line index past its end leaves
  // everything unchanged.
  if (!ReadTextLines(path, lines) || movingLine_ >= static_cast<int>(lines.size())) return;
  const PointDataLine old = ParsePointDataLine(lines[static_cast<std::size_t>(movingLine_)], c->Polar);
  double x, y;
  frame().pixelToWorld(at.x(), at.y(), x, y);
  const std::string xy = FormatReal(x) + ";" + FormatReal(y);
  static const char* const markers[] = {"", "->", "<-", "<>"};
  std::string line;
  // A marked line keeps its marker prefix but drops any label. An unmarked line keeps its label
  // after the new coordinates, e.g. label "A" gives "x;y;A".
  if (old.marker)
    line = markers[old.marker] + xy;
  else
    line = old.label.empty() ? xy : xy + ";" + old.label;
  lines[static_cast<std::size_t>(movingLine_)] = line;
  // QSaveFile replaces the file only at commit, so a failed write leaves the old data in place.
  // Every line is written with a CRLF ending.
  QSaveFile out(qs(path));
  if (!out.open(QIODevice::WriteOnly)) return;
  for (const std::string& l : lines) out.write(QByteArray::fromStdString(l) + "\r\n");
  if (!out.commit()) return;
  // Every window that shows the list follows it.
  QList<TForm1*> windows;
  if (TMainForm* m = mainForm()) {
    for (FrameWindow* w : m->openWindows())
      if (auto* t = qobject_cast<TForm1*>(w)) windows << t;
  } else {
    windows << this;
  }
  for (TForm1* w : windows) w->redrawDoubleBuffer();
  markPointList();
  setStatus(QStringLiteral("Déplacer le point"));
}

void TForm1::leavePointTool() {
  MouseMode = ToolIdle;
  PlotState.PointGrabbed = false;
  movingLine_ = -1;
  surface_->unsetCursor();
  auto* c = dynamic_cast<GCL*>(Curves.lookup(pointCurve_));
  // Without the callback, the answer is Cancel, which keeps the changes already written.
  const int answer = askYesNoCancel ? askYesNoCancel(QStringLiteral("Voulez-vous enregistrer les modifications ?"))
                                    : QMessageBox::Cancel;
  // "No" restores the sliding point's parameter 9 from the text kept when the tool started.
  if (GCOperUnaire* point = c ? nullptr : slidingPoint(Curves.lookup(pointCurve_)); point && answer == QMessageBox::No) {
    point->Params[9] = ParamText.toStdString();
    point->Points.clear();
  }
  if (answer == QMessageBox::No && c) {
    const QString data = qs(c->dataPath());
    const QString backup = QFileInfo(data).path() + QLatin1Char('/') + QFileInfo(data).completeBaseName() +
                           QStringLiteral(".svg");
    // "No" puts the backup back over a list's data file when the backup exists. The data file is
    // removed first because copy does not overwrite.
    if (QFile::exists(backup)) {
      QFile::remove(data);
      QFile::copy(backup, data);
    }
  }
  // pointCurve_ at 0 means the tool holds no curve.
  pointCurve_ = 0;
  if (TMainForm* m = mainForm()) {
    for (FrameWindow* w : m->openWindows())
      if (auto* t = qobject_cast<TForm1*>(w)) t->invalidate();
  } else {
    invalidate();
  }
}

// ---- background picture and size ----

bool TForm1::loadBackgroundPicture(const QString& path, bool stretch) {
  QImageReader reader(path);
  // Applies the orientation the image file records, such as EXIF rotation.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) {
    // Qt's reasons are English: each kind of failure gets its French words.
    QString why;
    switch (reader.error()) {
    case QImageReader::FileNotFoundError: why = QStringLiteral("fichier introuvable"); break;
    case QImageReader::DeviceError: why = QStringLiteral("lecture impossible"); break;
    case QImageReader::UnsupportedFormatError: why = QStringLiteral("format d'image non pris en charge"); break;
    case QImageReader::InvalidDataError: why = QStringLiteral("données d'image invalides"); break;
    default: why = QStringLiteral("erreur inconnue"); break;
    }
    showMessage(path + QStringLiteral(" : image illisible (") + why + QStringLiteral(") !"));
    return false;
  }
  // The picture is kept as RGB32 with its path and stretch flag. FrameDirty is set and the window
  // is marked for redraw.
  PictureBitmap = image.convertToFormat(QImage::Format_RGB32);
  PictureFile = path;
  StretchPicture = stretch ? 1 : 0;
  BackgroundMode = 1;
  FrameDirty = true;
  invalidate();
  return true;
}

void TForm1::clearBackgroundPicture() {
  PictureBitmap = QImage();
  PictureFile.clear();
  BackgroundMode = 0;
  invalidate();
}

void TForm1::drawBackground(QImage& target) const {
  if (PictureBitmap.isNull()) return;
  QPainter p(&target);
  // In the target's logical pixels, whatever its ratio.
  const QSize size = target.deviceIndependentSize().toSize();
  if (StretchPicture) {
    p.drawImage(QRect(QPoint(0, 0), size), PictureBitmap);
  } else {
    // An unstretched picture is centred at its own pixel size. A picture wider than the target
    // gets a negative offset and is cropped on both sides, e.g. 500 wide on 400 starts at -50.
    p.drawImage((size.width() - PictureBitmap.width()) / 2, (size.height() - PictureBitmap.height()) / 2,
                PictureBitmap);
  }
}

void TForm1::setSurfaceSize(int width, int height) {
  // Both sides are clamped to 80..1024, the same range as the size dialog's boxes.
  width = std::clamp(width, 80, 1024);
  height = std::clamp(height, 80, 1024);
  // extra is what the window adds around the drawing surface, so the surface itself ends up at the
  // requested size.
  const QSize extra = size() - surface_->size();
  // Inside an MDI sub-window, the sub-window is resized instead, and its own frame is added as
  // well.
  if (auto* sub = qobject_cast<QWidget*>(parentWidget()); sub && sub->inherits("QMdiSubWindow")) {
    const QSize frameExtra = sub->size() - this->size();
    sub->resize(QSize(width, height) + extra + frameExtra);
  } else {
    resize(QSize(width, height) + extra);
  }
}

void TForm1::changeSize() {
  QDialog d(this);
  d.setWindowTitle(QStringLiteral("Taille de la fenêtre de tracé"));
  auto* layout = new QVBoxLayout(&d);
  auto* group = new QGroupBox(QStringLiteral("Dimensions en pixels"), &d);
  auto* form = new QFormLayout(group);
  auto* w = new QSpinBox(group);
  auto* h = new QSpinBox(group);
  for (QSpinBox* b : {w, h}) {
    b->setRange(80, 1024);
    b->setSingleStep(10);
  }
  // The boxes start at the current surface size.
  w->setValue(surface_->width());
  h->setValue(surface_->height());
  form->addRow(QStringLiteral("Largeur :"), w);
  form->addRow(QStringLiteral("Hauteur :"), h);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  layout->addWidget(buttons);
  // Only OK applies the new size; the values pass through setSurfaceSize's clamping.
  if (d.exec() == QDialog::Accepted) setSurfaceSize(w->value(), h->value());
}
