/*
 * Creates, edits, paints and composes the areas of plot windows: inequality systems, Julia and
 * Mandelbrot processes, and level zones. A command opens the dialog of the area's kind through
 * editArea, then hands the new or changed areas to AddNewAreas or PaintAreas. PaintAreas checks
 * each definition on the GUI thread, then runs every paint on one worker thread while a progress
 * dialog keeps the event loop turning. ComposeAreas then rebuilds the window's AreaLayer: the
 * background, the picture, then each area's scratch picture laid on with its superposition mode.
 * Painting must come before composing. The paintingNow counter and the window properties
 * "areasScheduled" and "areaLayerBackground" keep repaints from running twice.
 */
#include "AreaCommands.h"

#include "CurveDefinition.h"
#include "GCAire.h"
#include "GCListAires.h"
#include "ModelMessages.h"
#include "PaletteFile.h"
#include "RvcFile.h"
#include "PlotDialogs.h"
#include "SequenceDefinition.h"
#include "TEditForm.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TPaletteGrid.h"
#include "TSaisAire.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTime>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <thread>

using namespace relvista;

// Hook called on every turn of PaintAreas' wait loop with the progress dialog, only when it has
// been set.
std::function<void(QProgressDialog&)> OnAreaProgress;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Number of PaintAreas calls still waiting for their worker; ScheduleAreaPainting postpones its
// painting while this is above zero.
std::atomic<int> paintingNow{0};

// Without a main form, the folder of the running program is used.
QString programFolder(TForm1* w) {
  if (TMainForm* m = w ? w->mainForm() : nullptr) return m->ProgramFolder;
  return QCoreApplication::applicationDirPath();
}

// The plot windows of the main form, with w added at the end when it is not among them, so callers
// always find w; w must not be null.
QList<TForm1*> plotWindows(TForm1* w) {
  QList<TForm1*> out;
  if (TMainForm* m = w->mainForm()) {
    for (FrameWindow* f : m->openWindows())
      if (auto* t = qobject_cast<TForm1*>(f)) out << t;
  }
  if (!out.contains(w)) out << w;
  return out;
}

// The window where a new area goes: the full-screen one when there is one.
TForm1* targetWindow(TForm1* w) {
  // The first full-screen match in window order wins: either t itself is full-screen, or its
  // top-level window is and is not w's own.
  for (TForm1* t : plotWindows(w))
    if (t->isFullScreen() || (t->window() && t->window()->isFullScreen() && t->window() != w->window())) return t;
  return w;
}

// Only while session recording is on; each journal line is stamped with the current time and
// appended to the curve history.
void journal(TForm1* w, const GCAire& a) {
  TMainForm* m = w->mainForm();
  if (!m || !m->Options.SessionRecording) return;
  std::vector<std::string> lines;
  a.journal(lines, ss(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
  for (const std::string& l : lines) m->CurveHistory << qs(l);
}

// EvalFailed is cleared before and after, so a failed evaluation here does not reach later code.
// The value is truncated and clamped to the int range, and a non-finite result gives 0: "12.7"
// gives 12, "-3" gives 0, "1e20" gives 2147483647.
int iterationValue(const std::string& text) {
  EvalFailed = false;
  const double v = EvaluateConstantText(text);
  EvalFailed = false;
  return std::isfinite(v) ? static_cast<int>(std::clamp(std::trunc(v), 0.0, 2147483647.0)) : 0;
}

void wireDialog(TForm1* w, TsaisPrDyn& d) {
  d.showMessage = [w](const QString& t) { w->showMessage(t); };
  WireExistingProcesses(d);
}

// Areas whose picture depends on this one (transformed areas, in any window).
bool derivesFrom(const GCAire& a, const GCAire& mother) {
  // Only transformed areas ('T') and 'P' areas derive, and they name their mother by its Tampon
  // stamp, not by its number.
  return (a.Type == 'T' || a.Type == 'P') && a.Mere1 == mother.Tampon;
}

// Edits an area in the dialog of its kind; true when confirmed.
bool editArea(TForm1* w, GCAire& a, bool creation) {
  // A process area is edited through a DynDefinition copy and written back only after both the
  // dialog and any manual parameters are confirmed. So a cancel at either step leaves the area as
  // it was.
  if (auto* p = dynamic_cast<GCProcDyn*>(&a)) {
    DynDefinition def = ProcessDefinition(*p);
    TsaisPrDyn dialog(def, creation, programFolder(w), w);
    wireDialog(w, dialog);
    if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
    dialog.takeValues(def);
    if (dialog.family() == FamilyChoice::Manual && !EditOwnParameters(w, def.Params)) return false;
    ApplyProcessDefinition(def, *p);
    return true;
  }
  // A 'P' area that is not a process has no editing dialog: the user is told why, and nothing
  // changes.
  if (a.Type == 'P') {
    w->showMessage(QString::fromUtf8(EditMotherMessage));
    return false;
  }
  TSaisAire dialog(a, creation, w);
  dialog.showMessage = [w](const QString& t) { w->showMessage(t); };
  if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
  dialog.takeValues(a);
  // Manual parameters are asked for only when an existing area is changed; on creation
  // DefineInequalitySystem asks for the parameter sets itself.
  if (!creation && dialog.family() == FamilyChoice::Manual && !EditOwnParameters(w, a.Params)) return false;
  return true;
}

// The window mode once its areas changed: areas shown, else its picture, else plain.
void settleBackground(TForm1* w) {
  // An example: a window with no areas but a loaded picture gets mode 1, and one with neither gets
  // mode 0.
  w->BackgroundMode = !w->Areas.empty() ? 2 : !w->PictureBitmap.isNull() ? 1 : 0;
}

QList<Tselectcrb::WindowEntry> otherWindows(TForm1* w) {
  QList<Tselectcrb::WindowEntry> others;
  for (TForm1* t : plotWindows(w))
    if (t != w) others.append({t->number(), t->windowTitle()});
  return others;
}

TForm1* windowNumbered(TForm1* w, int n) {
  for (TForm1* t : plotWindows(w))
    if (t->number() == n) return t;
  return nullptr;
}

// The areas chosen in a selection dialog over the areas of every window.
std::vector<std::pair<TForm1*, GCAire*>> chooseAreas(TForm1* w, const QString& title, const QString& prompt,
                                                      const std::string& kinds) {
  // Lists the areas of window n whose type letter is in kinds, as "number : name" plus the problem
  // mark. The number before the first space is read back from the chosen lines below.
  auto lister = [w, kinds](int n) {
    QStringList out;
    if (TForm1* t = windowNumbered(w, n))
      for (const auto& a : t->Areas.Aires)
        if (kinds.find(a->Type) != std::string::npos)
          out << QString::number(a->Numero) + QStringLiteral(" : ") + qs(a->Nom + ProblemMark(a->Problem));
    return out;
  };
  TMainForm* m = w->mainForm();
  Tselectcrb dialog(title, prompt, w->number(), otherWindows(w), lister, nullptr,
                    m ? m->Settings.FormColour : 0xA0C9F1, w);
  std::vector<std::pair<TForm1*, GCAire*>> out;
  if (RunCurveDialog(dialog) != QDialog::Accepted) return out;
  TForm1* source = windowNumbered(w, dialog.sourceWindow());
  if (!source) return out;
  for (const QString& line : dialog.selected())
    if (GCAire* a = source->Areas.find(line.section(QLatin1Char(' '), 0, 0).toInt())) out.emplace_back(source, a);
  return out;
}

} // namespace

// A cancelled painting leaves no area behind: else a later repaint would start
// its painting again by itself.
bool AddNewAreas(TForm1* w, std::vector<std::unique_ptr<GCAire>> areas) {
  // The mode is set to 2 before painting. On cancel the added areas are removed, the old mode
  // comes back and FrameDirty is cleared so no repaint starts again, and the layer is composed
  // again without them. Only a finished painting is journalled.
  const std::uint8_t previousMode = w->BackgroundMode;
  w->BackgroundMode = 2;
  std::vector<GCAire*> made;
  for (auto& a : areas) made.push_back(w->Areas.add(std::move(a)));
  if (!PaintAreas(w, made)) {
    for (GCAire* a : made) w->Areas.remove(a);
    w->BackgroundMode = previousMode;
    w->FrameDirty = false;
    ComposeAreas(w);
    return false;
  }
  for (GCAire* a : made) journal(w, *a);
  ComposeAreas(w);
  return true;
}

// ---- process record ----

DynDefinition ProcessDefinition(const GCProcDyn& a) {
  // The type letter picks the target: 'J' Julia, 'M' Mandelbrot, any other Levels. The iteration
  // count is carried as text, so the dialog may hold a formula for it.
  DynDefinition d;
  d.Target = a.Type == 'J' ? DynTarget::Julia : a.Type == 'M' ? DynTarget::Mandelbrot : DynTarget::Levels;
  d.Nom = a.Nom;
  d.Formule1 = a.FormuleX;
  d.Formule2 = a.FormuleY;
  d.Xo = a.Xo;
  d.Yo = a.Yo;
  d.Seuil = a.Seuil;
  d.Iterations = std::to_string(a.NbIterations);
  d.Complexe = a.Complexe;
  d.Polaire = a.Polaire;
  d.Params = a.Params;
  d.Palette = a.Couleurs;
  d.PaletteFile = a.FichierPalette;
  d.Period = a.Periode;
  return d;
}

// An empty name keeps the old one. For level zones ('N') the iteration count is left alone,
// complex mode is off and polar may stay. For the other kinds polar is off, and the second formula
// is dropped when complex is on.
void ApplyProcessDefinition(const DynDefinition& d, GCProcDyn& a) {
  if (!d.Nom.empty()) a.Nom = d.Nom;
  a.FormuleX = d.Formule1;
  a.FormuleY = d.Complexe && a.Type != 'N' ? std::string() : d.Formule2;
  a.Xo = d.Xo;
  a.Yo = d.Yo;
  a.Seuil = d.Seuil;
  if (a.Type != 'N') a.NbIterations = iterationValue(d.Iterations);
  a.Complexe = d.Complexe && a.Type != 'N';
  a.Polaire = d.Polaire && a.Type == 'N';
  a.Params = d.Params;
  a.Couleurs = d.Palette;
  a.FichierPalette = d.PaletteFile;
  a.Periode = ClampPeriod(d.Period);
}

// Gathers every process area of every plot window of every top-level main form. The label is "name
// : formula X ; formula Y", and the two formulas are also kept apart.
std::vector<ExistingFormulas> ExistingProcessAreas() {
  std::vector<ExistingFormulas> out;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TMainForm*>(top))
      for (FrameWindow* f : m->openWindows())
        if (auto* t = qobject_cast<TForm1*>(f))
          for (const auto& a : t->Areas.Aires)
            if (const auto* p = dynamic_cast<const GCProcDyn*>(a.get()))
              out.push_back({qs(p->Nom) + QStringLiteral(" : ") + qs(p->FormuleX) + QStringLiteral(" ; ") +
                                 qs(p->FormuleY),
                             qs(p->FormuleX), qs(p->FormuleY)});
  return out;
}

// ---- painting ----

bool AreasPaintingNow() { return paintingNow.load() > 0; }

// Returns false only when the user cancelled; areas whose definition cannot be used are skipped
// and do not count as a failure.
bool PaintAreas(TForm1* w, const std::vector<GCAire*>& areas) {
  // The definitions are checked here, where their messages can be shown; the
  // workers then only compute.
  std::vector<GCAire*> ready;
  std::vector<std::shared_ptr<GCAire>> keep; // alive while the workers paint, whatever the window does
  for (GCAire* a : areas) {
    // Areas are painted again at every change of the frame: a definition
    // that cannot be used is told once, then marked on the area.
    const bool usable = DrawTelling(
        a->Problem,
        [a] {
          // The key is the area's saved record, joined line by line, so any change in the
          // definition gives a different key.
          std::vector<std::string> record;
          WriteAreaRecord(*a, record);
          std::string key;
          for (const std::string& l : record) key += l + '\n';
          return key;
        },
        [a] {
          // A transformed area looks up its mother before it is prepared, since its definition
          // rests on that mother.
          if (auto* t = dynamic_cast<GCTrAire*>(a)) t->findMother();
          return a->prepare() && a->evaluateDefinition();
        });
    if (!usable) continue;
    ready.push_back(a);
    // Kept only when the window's list gives a shared owner for the area.
    if (auto shared = w->Areas.shared(a)) keep.push_back(std::move(shared));
  }
  // Clears any evaluation failure left by the checks above, so it does not reach later code.
  EvalFailed = false;
  // With nothing usable, no worker starts and the painting counts as done.
  if (ready.empty()) return true;
  const GCRepere frame = w->Frame(); // the window may be resized meanwhile
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  std::atomic<int> permille{0};
  std::atomic<bool> cancelled{false};
  // Raised before the worker starts and lowered only after it is joined, so other windows wait for
  // the whole painting.
  ++paintingNow;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The worker captures these locals by reference; the join below, before they go out of scope, is
  // what keeps that valid. The areas are painted one after another against the frame copied above.
  std::thread worker([&] {
    const double n = static_cast<double>(ready.size());
    for (std::size_t k = 0; k < ready.size(); ++k) {
      AreaPaintControl control;
      control.Cancel = &cancel;
      // Overall progress in thousandths: with 4 areas, area k=2 half done (f=0.5) gives 1000*2.5/4
      // = 625.
      control.Progress = [&, k, n](double f) { permille = static_cast<int>(1000 * (static_cast<double>(k) + f) / n); };
      // A cancelled area stops the areas after it; areas painted before it keep their new
      // pictures.
      if (ready[k]->paint(frame, control) == AreaPaintResult::Cancelled) {
        cancelled = true;
        break;
      }
    }
    finished = true;
  });
  {
    QProgressDialog progress(QStringLiteral("Calcul des aires..."), QStringLiteral("&Annuler"), 0, 1000, w);
    progress.setWindowTitle(QStringLiteral("Aires"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only after 500 ms. With auto reset and auto close off, it stays open
    // until this block ends.
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    // Until the progress shows, the user's input waits (nothing may change the
    // areas under the workers); then the window-modal progress blocks the window
    // and only its cancel button answers.
    QTimer tick; // wakes the loop to follow the progress
    // The 30 ms ticks make WaitForMoreEvents return regularly even when no other event comes.
    tick.start(30);
    while (!finished) {
      const bool shown = progress.isVisible();
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents |
                                      (shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents));
      // Clamped below the maximum of 1000, so the dialog never counts itself as complete while the
      // worker still runs.
      progress.setValue(std::clamp(permille.load(), 0, 999));
      if (OnAreaProgress) OnAreaProgress(progress);
    }
  }
  worker.join();
  QApplication::restoreOverrideCursor();
  --paintingNow;
  return !cancelled;
}

void RefreshAreaLayer(TForm1& w, bool frameDirty) {
  // Both sides are at least 1 pixel. A dirty frame or a new surface size needs the areas painted
  // again, and that is deferred to ScheduleAreaPainting.
  const QSize size(std::max(1, w.surface()->width()), std::max(1, w.surface()->height()));
  if (frameDirty || w.AreaLayer.size() != size) {
    ScheduleAreaPainting(&w);
    return;
  }
  // Only the background colour changed: the kept pictures are composed again.
  if (w.property("areaLayerBackground").toUInt() != w.Frame().CouleurFond) {
    std::vector<const GCAire*> list;
    for (const auto& a : w.Areas.Aires) list.push_back(a.get());
    w.AreaLayer = ComposeAreaLayer(size, w.Frame().CouleurFond, w.PictureBitmap, w.StretchPicture != 0, list);
    w.setProperty("areaLayerBackground", static_cast<uint>(w.Frame().CouleurFond));
  }
}

void ScheduleAreaPainting(TForm1* w) {
  // The flag stops a second request before the first one has run. The painting starts from the
  // event loop, not inside the caller.
  if (w->property("areasScheduled").toBool()) return;
  w->setProperty("areasScheduled", true);
  QTimer::singleShot(0, w, [w] {
    if (AreasPaintingNow()) {
      // Another window paints: try again once it is done.
      w->setProperty("areasScheduled", false);
      QTimer::singleShot(50, w, [w] { ScheduleAreaPainting(w); });
      return;
    }
    // Only visible areas are painted.
    std::vector<GCAire*> all;
    for (const auto& a : w->Areas.Aires)
      if (a->Visible) all.push_back(a.get());
    // PaintAreas turns the event loop, so the window may be destroyed meanwhile; then nothing more
    // is done with it.
    const QPointer<TForm1> alive(w);
    PaintAreas(w, all);
    if (!alive) return;
    w->setProperty("areasScheduled", false);
    ComposeAreas(w);
  });
}

// ---- composition ----

QImage AreaScratch(const GCAire& a, TColor background) {
  // The scratch has the size of the area's bitmap, at least 1 by 1, filled with the background. An
  // empty bitmap leaves it plain.
  const AreaBitmap& b = a.Bitmap;
  QImage scratch(std::max(b.Width, 1), std::max(b.Height, 1), QImage::Format_RGB32);
  scratch.fill(toQColor(background));
  if (b.empty()) return scratch;
  // The brush's picture over the area's rectangle: hatching in the area's
  // colour over the background ("Transparent" leaves the background).
  QImage brush(scratch.size(), QImage::Format_RGB32);
  brush.fill(toQColor(background));
  {
    QPainter p(&brush);
    p.fillRect(brush.rect(), QBrush(toQColor(a.Couleur), TSaisAire::brushOf(a.StyleBrosse)));
  }
  // Painted pixels in the area's own colour take the brush pattern's pixel at the same place;
  // pixels of any other colour are copied as they are, and unpainted ones keep the background.
  const QRgb own = toQColor(a.Couleur).rgb();
  for (int row = 0; row < b.Height; ++row) {
    // Reading scan lines as QRgb rests on both pictures being Format_RGB32, 32 bits a pixel.
    auto* out = reinterpret_cast<QRgb*>(scratch.scanLine(row));
    const auto* pattern = reinterpret_cast<const QRgb*>(brush.constScanLine(row));
    for (int col = 0; col < b.Width; ++col) {
      if (!b.paintedAt(col, row)) continue;
      const TColor c = b.at(col, row);
      const QRgb rgb = qRgb(colorRed(c), colorGreen(c), colorBlue(c));
      out[col] = rgb == own ? pattern[col] : rgb;
    }
  }
  return scratch;
}

// The superposition modes are the raster operations of the same names. Qt's
// raster operations cover them, with S the scratch picture, D the layer and P
// the pattern (a plain brush in the area's colour):
//   SrcCopy S: Source            SrcAnd S&D: SourceAndDestination
//   SrcPaint S|D: SourceOrDestination   SrcInvert S^D: SourceXorDestination
//   SrcErase S&~D: SourceAndNotDestination   NotSrcCopy ~S: NotSource
//   NotSrcErase ~(S|D): NotSourceAndNotDestination   MergePaint ~S|D: NotSourceOrDestination
//   DstInvert ~D: NotDestination (over the rectangle)   PatCopy P: Source with the brush
//   PatInvert P^D: SourceXorDestination with the brush
//   MergeCopy S&P: the scratch ANDed with the brush, then copied
//   PatPaint P|~S|D: the scratch inverted, ORed with the brush, then ORed onto the layer.
void ApplySuperposition(QImage& target, const QImage& source, QPoint at, int mode, TColor pattern) {
  // Mode numbers other than those listed, 9 among them, fall to the default, a plain copy.
  const QRect area(at, source.size());
  const QBrush brush(toQColor(pattern));
  QPainter p(&target);
  auto blit = [&](QPainter::CompositionMode m, const QImage& img) {
    p.setCompositionMode(m);
    p.drawImage(at, img);
  };
  auto fill = [&](QPainter::CompositionMode m) {
    p.setCompositionMode(m);
    p.fillRect(area, brush);
  };
  switch (mode) {
  // Filling with NotDestination inverts the layer over the rectangle, whatever the fill colour.
  case 0: // DstInvert
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(area, Qt::black);
    break;
  case 1: { // MergeCopy
    // The scratch is ANDed with the brush in a copy of its own, then copied over the layer.
    QImage s = source.convertToFormat(QImage::Format_RGB32);
    {
      QPainter q(&s);
      q.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
      q.fillRect(s.rect(), brush);
    }
    blit(QPainter::CompositionMode_Source, s);
    break;
  }
  case 2: blit(QPainter::RasterOp_NotSourceOrDestination, source); break; // MergePaint
  case 3: blit(QPainter::RasterOp_NotSource, source); break;              // NotSrcCopy
  case 4: blit(QPainter::RasterOp_NotSourceAndNotDestination, source); break; // NotSrcErase
  case 5: fill(QPainter::CompositionMode_Source); break;                 // PatCopy
  case 6: fill(QPainter::RasterOp_SourceXorDestination); break;          // PatInvert
  case 7: { // PatPaint
    // Inverting the scratch, then ORing the brush into it, before ORing the result onto the layer,
    // gives P|~S|D.
    QImage s = source.convertToFormat(QImage::Format_RGB32);
    {
      QPainter q(&s);
      q.setCompositionMode(QPainter::RasterOp_NotDestination);
      q.fillRect(s.rect(), Qt::black);
      q.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
      q.fillRect(s.rect(), brush);
    }
    blit(QPainter::RasterOp_SourceOrDestination, s);
    break;
  }
  case 8: blit(QPainter::RasterOp_SourceAndDestination, source); break;    // SrcAnd
  case 10: blit(QPainter::RasterOp_SourceAndNotDestination, source); break; // SrcErase
  case 11: blit(QPainter::RasterOp_SourceXorDestination, source); break;    // SrcInvert
  case 12: blit(QPainter::RasterOp_SourceOrDestination, source); break;     // SrcPaint
  default: blit(QPainter::CompositionMode_Source, source); break;           // SrcCopy
  }
}

QImage ComposeAreaLayer(QSize client, TColor background, const QImage& picture, bool stretch,
                        const std::vector<const GCAire*>& areas) {
  // The layer is at least 1 by 1. The picture is stretched over it or centred; a larger picture
  // gets negative offsets and is cropped.
  QImage layer(client.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  layer.fill(toQColor(background));
  if (!picture.isNull()) {
    QPainter p(&layer);
    if (stretch) p.drawImage(layer.rect(), picture);
    else p.drawImage((layer.width() - picture.width()) / 2, (layer.height() - picture.height()) / 2, picture);
  }
  // Areas are laid on in list order, so each later area's mode works on what the earlier ones
  // left. Hidden areas and empty bitmaps are skipped.
  for (const GCAire* a : areas) {
    if (!a->Visible || a->Bitmap.empty()) continue;
    ApplySuperposition(layer, AreaScratch(*a, background), QPoint(a->Bitmap.Left, a->Bitmap.Top), a->Superposition,
                       a->Couleur);
  }
  // Raster operations leave the alpha byte undefined: the layer is opaque.
  for (int row = 0; row < layer.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(layer.scanLine(row));
    for (int col = 0; col < layer.width(); ++col) line[col] |= 0xFF000000u;
  }
  return layer;
}

void ComposeAreas(TForm1* w) {
  std::vector<const GCAire*> list;
  // All areas are passed; hidden ones are filtered out while composing. The background is recorded
  // so RefreshAreaLayer can tell a change of colour alone.
  for (const auto& a : w->Areas.Aires) list.push_back(a.get());
  const QSize size(std::max(1, w->surface()->width()), std::max(1, w->surface()->height()));
  w->AreaLayer = ComposeAreaLayer(size, w->Frame().CouleurFond, w->PictureBitmap, w->StretchPicture != 0, list);
  w->setProperty("areaLayerBackground", static_cast<uint>(w->Frame().CouleurFond));
  w->invalidate();
}

void AddReadAreas(TForm1* w, std::vector<std::shared_ptr<GCAire>>& areas) {
  // The window takes the areas and the vector is emptied. No painting starts here: FrameDirty
  // leaves it to the next refresh.
  if (areas.empty()) return;
  for (auto& a : areas) w->Areas.add(a);
  areas.clear();
  w->BackgroundMode = 2;
  w->FrameDirty = true;
  w->invalidate();
}

void CopyAreasInto(TForm1& from, TForm1& to) {
  for (const auto& a : from.Areas.Aires) {
    // Each copy gets the next curve number of the target window and that window's number. The cast
    // takes the clone of an area to be an area.
    std::unique_ptr<GCCourbe> copy = a->clone(to.nextCurveNumber(), to.number());
    to.Areas.add(std::unique_ptr<GCAire>(static_cast<GCAire*>(copy.release())));
  }
  // When the target ends with no areas, its mode and frame are left as they were.
  if (to.Areas.empty()) return;
  to.BackgroundMode = 2;
  to.FrameDirty = true;
  to.invalidate();
}

// Paints each visible area right away against the given frame, without progress or cancel; only
// areas that report Painted are composed. The layer has no picture and is drawn at the image's
// origin. With none painted, the image is left untouched and false is returned.
bool ExportAreaLayer(QImage& image, const GCRepere& frame, const std::vector<std::shared_ptr<GCAire>>& areas) {
  std::vector<const GCAire*> painted;
  for (const auto& a : areas)
    if (a->Visible && a->paint(frame) == AreaPaintResult::Painted) painted.push_back(a.get());
  if (painted.empty()) return false;
  const QImage layer = ComposeAreaLayer(image.size(), frame.CouleurFond, QImage(), false, painted);
  QPainter(&image).drawImage(0, 0, layer);
  return true;
}

// ---- commands ----

bool DefineInequalitySystem(TForm1* w) {
  // The new areas go to the full-screen plot window when there is one.
  w = targetWindow(w);
  GCAire tmpl(0, w->number());
  // The dialog shows the name the first new area will take.
  const TMainForm* m = w->mainForm();
  // The default name uses the curve counter. It is compared below to tell a name typed in the
  // dialog from the one offered.
  const std::string defaultName = "a" + std::to_string(m ? m->CurveCounter : 0);
  tmpl.Nom = defaultName;
  TSaisAire dialog(tmpl, true, w);
  dialog.showMessage = [w](const QString& t) { w->showMessage(t); };
  if (RunCurveDialog(dialog) != QDialog::Accepted) return false;
  dialog.takeValues(tmpl);
  std::vector<std::array<std::string, 10>> sets;
  // One area is made for each parameter set of the chosen family; no sets, or a refused choice,
  // makes nothing.
  if (!FamilyParameterSets(w, static_cast<int>(dialog.family()), tmpl.Params, sets) || sets.empty()) return false;
  std::vector<std::unique_ptr<GCAire>> made;
  for (const auto& s : sets) {
    std::unique_ptr<GCCourbe> copy = tmpl.clone(w->nextCurveNumber(), w->number());
    auto area = std::unique_ptr<GCAire>(static_cast<GCAire*>(copy.release()));
    area->Params = s;
    // A name typed in the dialog is kept; else each area has its own.
    if (tmpl.Nom != defaultName) area->Nom = tmpl.Nom;
    made.push_back(std::move(area));
  }
  return AddNewAreas(w, std::move(made));
}

bool DefineProcess(TForm1* w, char kind) {
  w = targetWindow(w);
  TMainForm* m = w->mainForm();
  // Mode 2 holds while the dialog is open; the old mode is restored afterwards, so AddNewAreas can
  // bring it back if the painting is cancelled.
  const std::uint8_t previousMode = w->BackgroundMode;
  auto area = std::make_unique<GCProcDyn>(kind, w->nextCurveNumber(), w->number());
  area->loadPalette();
  w->BackgroundMode = 2;
  if (!editArea(w, *area, true)) {
    // The area was numbered by nextCurveNumber before the dialog, and a cancel lowers the curve
    // counter by one.
    if (m) --m->CurveCounter;
    w->BackgroundMode = previousMode;
    return false;
  }
  w->BackgroundMode = previousMode;
  std::vector<std::unique_ptr<GCAire>> made;
  made.push_back(std::move(area));
  if (!AddNewAreas(w, std::move(made))) return false;
  // The new area is already painted, so the frame is not left marked for another painting.
  w->FrameDirty = false;
  return true;
}

bool ModifyArea(TForm1* w, const std::string& kinds) {
  GCAire* a = w->Areas.choose(kinds);
  if (!a) return false;
  // The picture kept is that of the definition before the change: a cancelled
  // painting brings that definition back, else the area would show one
  // definition and save another.
  const std::unique_ptr<GCCourbe> before = a->clone(a->Numero, a->Fenetre);
  before->assign(*a);
  if (!editArea(w, *a, false)) {
    w->FrameDirty = false;
    return false;
  }
  // This window's areas that derive from the changed one are painted again with it.
  std::vector<GCAire*> again{a};
  // The changed area and the areas in this window derived from it are painted together, under one
  // progress dialog.
  for (const auto& other : w->Areas.Aires)
    if (derivesFrom(*other, *a)) again.push_back(other.get());
  if (!PaintAreas(w, again)) {
    // Restoring the copy would also overwrite the stamp, and derived areas find their mother by
    // that stamp, so it is put back.
    const auto stamp = a->Tampon; // areas derived from it name it by its stamp
    a->assign(*before);
    a->Tampon = stamp;
    w->FrameDirty = false;
    ComposeAreas(w);
    return false;
  }
  journal(w, *a);
  // Derived areas in other windows are not painted now: those windows are marked dirty and their
  // painting is scheduled.
  for (TForm1* t : plotWindows(w)) {
    if (t == w) continue;
    bool touched = false;
    for (const auto& other : t->Areas.Aires)
      if (derivesFrom(*other, *a)) touched = true;
    if (touched) {
      t->FrameDirty = true;
      ScheduleAreaPainting(t);
    }
  }
  w->FrameDirty = false;
  ComposeAreas(w);
  return true;
}

void DeleteAreas(TForm1* w) {
  // Areas of any kind can be chosen, all from the one window picked in the dialog; each touched
  // window has its mode settled and is composed again.
  const auto chosen =
      chooseAreas(w, QStringLiteral("Supprimer des aires"), QStringLiteral("Aires à supprimer?"), "AJMNPT");
  QList<TForm1*> touched;
  for (const auto& [t, a] : chosen) {
    t->Areas.remove(a);
    if (!touched.contains(t)) touched << t;
  }
  for (TForm1* t : touched) {
    settleBackground(t);
    ComposeAreas(t);
  }
}

void DuplicateAreas(TForm1* w) {
  const auto chosen =
      chooseAreas(w, QStringLiteral("Dupliquer des aires"), QStringLiteral("Aires à dupliquer?"), "AJMNPT");
  // The copies go into w, whatever window they came from. Each copy is painted on its own, and a
  // cancelled painting stops the copies still to come.
  for (const auto& [t, a] : chosen) {
    std::unique_ptr<GCCourbe> copy = a->clone(w->nextCurveNumber(), w->number());
    auto area = std::unique_ptr<GCAire>(static_cast<GCAire*>(copy.release()));
    // A transformed area has no dialog of its own: its copy is taken as it is.
    if (area->Type != 'P' && !editArea(w, *area, false)) continue;
    std::vector<std::unique_ptr<GCAire>> made;
    made.push_back(std::move(area));
    if (!AddNewAreas(w, std::move(made))) break;
  }
  // Composed at the end in any case, so refused copies leave the layer as it was.
  ComposeAreas(w);
}

void DescribeAreas(TForm1* w) {
  QStringList text;
  // Curves of type 'A' or 'K' are described first, each followed by a blank line, then every area
  // of the window; all of it goes to the shared text editor, shown application-modal.
  for (const auto& c : w->Curves.items())
    if (c->Type == 'A' || c->Type == 'K') {
      std::vector<std::string> lines;
      c->describe(lines);
      for (const auto& l : lines) text << qs(l);
      text << QStringLiteral(" ");
    }
  std::vector<std::string> lines;
  w->Areas.describeAll(lines);
  for (const auto& l : lines) text << qs(l);
  TEditForm& editor = TEditForm::shared();
  editor.showText(text);
  editor.setWindowModality(Qt::ApplicationModal);
  editor.show();
  editor.raise();
}

// ---- menus ----

void FillProcessItems(TForm1* w, QMenu* menu) {
  menu->addAction(QStringLiteral("&Julia"), w, [w] { DefineProcess(w, 'J'); });
  menu->addAction(QStringLiteral("&Mandelbrot"), w, [w] { DefineProcess(w, 'M'); });
}

void FillAreasMenu(TForm1* w, QMenu* menu) {
  UsePaletteFolders(programFolder(w));
  // The area chooser is installed only when none is set yet. It returns the index of the chosen
  // line, or -1 when the choice is cancelled.
  if (!GCListAires::Chooser)
    GCListAires::Chooser = [](const std::string& title, const std::vector<std::string>& lines) {
      QStringList items;
      for (const auto& l : lines) items << qs(l);
      bool ok = false;
      const QString chosen =
          QInputDialog::getItem(QApplication::activeWindow(), qs(title), qs(title), items, 0, false, &ok);
      return ok ? static_cast<int>(items.indexOf(chosen)) : -1;
    };
  QMenu* define = menu->addMenu(QStringLiteral("&Définir"));
  define->addAction(QStringLiteral("&Système d'inéquations"), w, [w] { DefineInequalitySystem(w); });
  FillProcessItems(w, define->addMenu(QStringLiteral("Processus &dynamique")));
  define->addAction(QStringLiteral("&Zones de niveau"), w, [w] { DefineProcess(w, 'N'); });
  QMenu* modify = menu->addMenu(QStringLiteral("&Modifier"));
  modify->addAction(QStringLiteral("&Système d'inéquations"), w, [w] { ModifyArea(w, "AT"); });
  // Both the dynamic process item and the level zone item let any of the 'J', 'M', 'N' and 'P'
  // areas be chosen.
  modify->addAction(QStringLiteral("Processus &dynamique"), w, [w] { ModifyArea(w, "JMNP"); });
  modify->addAction(QStringLiteral("&Zones de niveau"), w, [w] { ModifyArea(w, "JMNP"); });
  menu->addAction(QStringLiteral("&Supprimer"), w, [w] { DeleteAreas(w); });
  menu->addAction(QStringLiteral("D&upliquer"), w, [w] { DuplicateAreas(w); });
  menu->addAction(QStringLiteral("&Aires"), w, [w] { DescribeAreas(w); });
}
