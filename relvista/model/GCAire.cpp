/*
 * Paints regions of the plane into a pixel bitmap and describes them as text. GCAire colours the
 * pixels where its parsed conjunction of inequations holds. GCProcDyn colours pixels by how many
 * steps an iterated map takes to escape, or by the level band of a function. GCTrAire colours a
 * pixel when one of its preimages under transformation 19 to 33 lies in its mother area, following
 * the chain of mothers to a root area. paint calls prepare and evaluateDefinition, then shares the
 * rows among worker threads that call the virtual colourRow and colourAt; only a complete painting
 * replaces Bitmap.
 */
#include "GCAire.h"

#include "ComplexEvaluator.h"
#include "CurveState.h"
#include "GCGrille.h"
#include "GCOperations.h"
#include "GCRepere.h"
#include "ModelMessages.h"
#include "NumberFormat.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace relvista {

const std::array<const char*, 8> AreaBrushStyleNames = {
    "Plein", "Transparent", "Hachures horizontales", "Hachures verticales", "Hachures diagonales avant",
    "Hachures diagonales arri\xC3\xA8re", "Quadrillage", "Quadrillage diagonal"};
const std::array<const char*, 13> AreaSuperpositionNames = {
    "DstInvert", "MergeCopy", "MergePaint", "NotSrcCopy", "NotSrcErase", "PatCopy", "PatInvert",
    "PatPaint",  "SrcAnd",    "SrcCopy",    "SrcErase",   "SrcInvert",   "SrcPaint"};

const char* const MotherNotFoundMessage = "Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !";
const char* const EditMotherMessage = "Modifier la m\xC3\xA8re !";

namespace {

// Below this value, a determinant, distance, denominator or scale factor counts as zero, and the
// point gets no preimage.
constexpr double Tiny = 1e-11;
constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;
// Longest chain of transformed mothers followed; a longer one is taken for a loop.
constexpr int MaxMotherChain = 64;
// The cancellation flag of the painting this worker serves: long escape-time
// iterations look at it now and then, so that one pixel cannot hold a
// cancellation back for long.
thread_local const std::atomic<bool>* workerCancel = nullptr;
// The escape loops test the step index i, so the flag is read when i is 4095, 8191 and so on.
constexpr long long CancelCheckPeriod = 4096;

bool workerCancelled() { return workerCancel && workerCancel->load(std::memory_order_relaxed); }

} // namespace

// ---- AreaBitmap ----

void AreaBitmap::reset(int left, int top, int width, int height, TColor background) {
  Left = left;
  Top = top;
  // Negative sizes give an empty bitmap. Every pixel starts with the background colour and
  // unpainted, so pixels that no worker marks keep the background.
  Width = std::max(width, 0);
  Height = std::max(height, 0);
  Background = background;
  const std::size_t n = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  Pixels.assign(n, background);
  Painted.assign(n, 0);
}

// An explicit count is capped at 256. Otherwise the hardware count is used, but never less than 2,
// which also covers hardware_concurrency returning 0.
unsigned AreaThreadCount(const AreaPaintControl& control) {
  if (control.Threads > 0) return std::min(control.Threads, 256u);
  return std::max(2u, std::thread::hardware_concurrency());
}

// ---- GCAire ----

GCAire::GCAire(int number, int window) : GCAire('A', number, window) {}

GCAire::GCAire(char kind, int number, int window) : GCCourbe(kind, number, window) {
  // Areas are not functions that formulas could call.
  unregisterName();
  Couleur = 0xFFFF;
  // Default names count from zero: area number 1 is named a0.
  Nom = "a" + std::to_string(number - 1);
}

GCAire::~GCAire() = default;

void GCAire::assign(const GCCourbe& other) {
  GCCourbe::assign(other);
  if (const auto* a = dynamic_cast<const GCAire*>(&other)) {
    Nom = a->Nom;
    StyleBrosse = a->StyleBrosse;
    Superposition = a->Superposition;
    Polaire = a->Polaire;
    Complexe = a->Complexe;
    // The parsed relations are left alone: a painting may be reading them;
    // the next painting parses the new texts.
    Relations = a->Relations;
  }
  // Repeated after the base assignment, so the area stays out of the names that formulas can call,
  // as in the constructor.
  unregisterName();
}

std::unique_ptr<GCCourbe> GCAire::clone(int number, int window) const {
  auto a = std::make_unique<GCAire>(number, window);
  // Only the definition is copied. The name comes from the new number, and the bitmap and measure
  // start empty.
  a->copyDefinitionFrom(*this);
  return a;
}

void GCAire::copyDefinitionFrom(const GCAire& a) {
  Couleur = a.Couleur;
  Style = a.Style;
  Epaisseur = a.Epaisseur;
  Visible = a.Visible;
  Params = a.Params;
  Extra1 = a.Extra1;
  Extra2 = a.Extra2;
  StyleBrosse = a.StyleBrosse;
  Superposition = a.Superposition;
  Polaire = a.Polaire;
  Complexe = a.Complexe;
  Relations = a.Relations;
}

// A parse failure here makes paint return Refused before any bitmap is made.
bool GCAire::prepare() { return ParseRelations(Relations, Inequations); }

bool GCAire::evaluateDefinition() {
  if (!evaluateParams()) {
    ModelMessage("Erreur dans les param\xC3\xA8tres de l'aire " + Nom + " !");
    return false;
  }
  return true;
}

bool GCAire::colourAt(double x, double y, const RelationProbe& probe, TColor& colour) const {
  if (!ConjunctionHolds(Inequations, x, y, probe)) return false;
  colour = Couleur;
  return true;
}

long long GCAire::colourRow(int n, const double* xs, const double* ys, const RelationProbe& probe,
                            TColor* colours, std::uint8_t* painted) const {
  // The whole-row path is taken only for plain 'A' areas. Derived types that reach this method use
  // the per-pixel loop, which calls their own colourAt. Pixels that fail are left untouched in
  // both paths, and the result counts the pixels painted in this row.
  if (Type == 'A' && ConjunctionRowReady(Inequations)) {
    // Per worker thread, kept from row to row.
    thread_local std::vector<std::uint8_t> holds;
    holds.resize(static_cast<std::size_t>(std::max(n, 0)));
    const long long count = ConjunctionRow(Inequations, n, xs, ys, probe, holds.data());
    for (int k = 0; k < n; ++k)
      if (holds[static_cast<std::size_t>(k)]) {
        colours[k] = Couleur;
        painted[k] = 1;
      }
    return count;
  }
  long long count = 0;
  for (int k = 0; k < n; ++k) {
    TColor colour;
    if (colourAt(xs[k], ys[k], probe, colour)) {
      colours[k] = colour;
      painted[k] = 1;
      ++count;
    }
  }
  return count;
}

namespace {
std::atomic<bool> paintingNow{false};
}

// True from the moment paint takes the flag until it returns.
bool AreaPaintingInProgress() { return paintingNow.load(); }

AreaPaintResult GCAire::paint(const GCRepere& frame, const AreaPaintControl& control) {
  // A painting asked for from the progress callback (the window's event loop)
  // would recompile definitions that the running workers read: it waits for
  // the next repaint instead.
  bool expected = false;
  // Only one painting runs at a time. A second call while the flag is set returns Cancelled at
  // once and leaves Bitmap alone. The Release guard clears the flag on every return path, Refused
  // included.
  if (!paintingNow.compare_exchange_strong(expected, true)) return AreaPaintResult::Cancelled;
  struct Release {
    ~Release() { paintingNow = false; }
  } release;
  if (!prepare() || !evaluateDefinition()) return AreaPaintResult::Refused;

  AreaBitmap picture;
  // The bitmap starts one pixel right of and below the frame origin and has the frame's width and
  // height.
  picture.reset(frame.OrigineX + 1, frame.OrigineY + 1, frame.Largeur, frame.Hauteur, frame.CouleurFond);
  const int width = picture.Width, height = picture.Height;

  RelationProbe probe;
  probe.Epsilon = CurveState.Epsilon;
  probe.Polar = paintsPolar();
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  frame.pixelToWorld(picture.Left, picture.Top, x0, y0);
  frame.pixelToWorld(picture.Left + 1, picture.Top, x1, y1);
  frame.pixelToWorld(picture.Left, picture.Top + 1, x2, y2);
  // The pixel size is taken from the two neighbours of the top-left pixel. Mesure later uses this
  // single pixel area for every painted pixel.
  probe.PixelWidth = std::fabs(x1 - x0);
  probe.PixelHeight = std::fabs(y2 - y0);

  // The abscissae of the first row's pixels. A pixel's ordinate depends on
  // its row only, and its abscissa on its column only unless the horizontal
  // scale is projective: then every row has these abscissae.
  std::vector<double> firstX(static_cast<std::size_t>(std::max(width, 0)));
  for (int col = 0; col < width; ++col) {
    double y;
    frame.pixelToWorld(picture.Left + col, picture.Top, firstX[static_cast<std::size_t>(col)], y);
  }
  const bool sameAbscissae = frame.GrH.Echelle != ScaleProj;
  // For plain rectangular areas, the first-row abscissae are handed to the conjunction once,
  // before any worker starts.
  if (Type == 'A' && !probe.Polar && ConjunctionRowReady(Inequations))
    TabulateColumns(Inequations, width, firstX.data(), probe);

  // What the workers need of this thread's evaluator state.
  const std::array<double, 10> params = ParamValues;
  const std::array<double, 10> state = StateValues;

  // There are never more workers than rows. A frame one pixel high gets one worker, and an empty
  // frame still gets one, which finds no row and stops.
  const unsigned threads = std::min<unsigned>(AreaThreadCount(control), static_cast<unsigned>(std::max(height, 1)));
  // Rows are handed out by fetch_add, so each row goes to exactly one worker. That worker writes
  // only its own row's slice of Pixels and Painted, so the bitmap needs no lock.
  std::atomic<int> nextRow{0};
  std::atomic<long long> rowsDone{0};
  std::atomic<long long> painted{0};
  std::atomic<bool> stopped{false};
  std::atomic<unsigned> running{threads};
  std::mutex mutex;
  std::condition_variable finished;
  std::exception_ptr failure;

  auto cancelled = [&] { return control.Cancel && control.Cancel->load(std::memory_order_relaxed); };

  auto work = [&] {
    // Stored per thread so the escape loops inside colourRow can see the cancellation without it
    // being passed down.
    workerCancel = control.Cancel;
    try {
      // The evaluator values are taken from the snapshots made on the calling thread before this
      // worker evaluates any formula.
      ParamValues = params;
      StateValues = state;
      EvalFailed = false;
      long long count = 0;
      std::vector<double> xs(static_cast<std::size_t>(width)), ys(static_cast<std::size_t>(width));
      for (;;) {
        if (stopped.load(std::memory_order_relaxed) || cancelled()) {
          stopped = true;
          break;
        }
        const int row = nextRow.fetch_add(1);
        if (row >= height) break;
        const std::size_t base = static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        if (sameAbscissae && width > 0) {
          double x, y;
          frame.pixelToWorld(picture.Left, picture.Top + row, x, y);
          std::copy(firstX.begin(), firstX.end(), xs.begin());
          std::fill(ys.begin(), ys.end(), y);
        } else {
          for (int col = 0; col < width; ++col)
            frame.pixelToWorld(picture.Left + col, picture.Top + row, xs[static_cast<std::size_t>(col)],
                               ys[static_cast<std::size_t>(col)]);
        }
        count += colourRow(width, xs.data(), ys.data(), probe, picture.Pixels.data() + base,
                           picture.Painted.data() + base);
        // A row cut short by a cancellation is not counted as done.
        if (cancelled()) {
          stopped = true;
          break;
        }
        rowsDone.fetch_add(1);
      }
      // Each worker adds its total once, when it leaves, rather than once per pixel.
      painted.fetch_add(count);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
      stopped = true;
    }
    workerCancel = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    // running is lowered under the same mutex that the waiting thread holds while it checks
    // running, so the last worker's notification falls inside that wait.
    if (--running == 0) finished.notify_all();
  };

  std::vector<std::thread> pool;
  pool.reserve(threads);
  try {
    for (unsigned k = 0; k < threads; ++k) pool.emplace_back(work);
  } catch (...) {
    // No more threads to be had: the ones started do the work alone.
    const unsigned missing = threads - static_cast<unsigned>(pool.size());
    std::lock_guard<std::mutex> lock(mutex);
    running -= missing;
    if (pool.empty()) {
      running = 1;
      pool.emplace_back(work);
    }
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (running > 0) {
      // The loop wakes at least every 20 ms to report progress. The lock is released around the
      // callback because workers need it to finish.
      finished.wait_for(lock, std::chrono::milliseconds(20));
      if (running > 0 && control.Progress && height > 0) {
        const double fraction = static_cast<double>(rowsDone.load()) / height;
        lock.unlock();
        control.Progress(fraction);
        lock.lock();
      }
    }
  }
  for (std::thread& t : pool) t.join();
  LastRowsDone = rowsDone.load();
  EvalFailed = false;
  // Any exception from a worker is reported as lack of memory and refuses the painting; the
  // previous Bitmap stays.
  if (failure) {
    ModelMessage("M\xC3\xA9moire insuffisante pour peindre l'aire " + Nom + ".");
    return AreaPaintResult::Refused;
  }
  // A cancelled painting keeps the previous Bitmap, NbPixels and Mesure, while LastRowsDone
  // records how far it got.
  if (LastRowsDone < height) return AreaPaintResult::Cancelled;

  Bitmap = std::move(picture);
  NbPixels = painted.load();
  // For example, 1000 painted pixels of 0.01 by 0.02 world units give a Mesure of 0.2.
  Mesure = static_cast<double>(NbPixels) * probe.PixelWidth * probe.PixelHeight;
  if (control.Progress) control.Progress(1.0);
  return AreaPaintResult::Painted;
}

QImage GCAire::image() const {
  // The image is at least 1 by 1 even for an empty bitmap. Unpainted pixels already hold the
  // background colour, so every pixel is copied as it is.
  QImage img(std::max(Bitmap.Width, 1), std::max(Bitmap.Height, 1), QImage::Format_RGB32);
  img.fill(toQColor(Bitmap.Background));
  for (int row = 0; row < Bitmap.Height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
    for (int col = 0; col < Bitmap.Width; ++col) {
      const TColor c = Bitmap.at(col, row);
      line[col] = qRgb(colorRed(c), colorGreen(c), colorBlue(c));
    }
  }
  return img;
}

void GCAire::drawBitmap(Canvas& canvas) const {
  if (Bitmap.empty()) return;
  // Unpainted pixels become fully transparent, so whatever the canvas already shows stays visible
  // under them.
  QImage img(Bitmap.Width, Bitmap.Height, QImage::Format_ARGB32);
  for (int row = 0; row < Bitmap.Height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
    for (int col = 0; col < Bitmap.Width; ++col) {
      const TColor c = Bitmap.at(col, row);
      line[col] = Bitmap.paintedAt(col, row) ? qRgb(colorRed(c), colorGreen(c), colorBlue(c)) : qRgba(0, 0, 0, 0);
    }
  }
  canvas.drawImage(Bitmap.Left, Bitmap.Top, img);
}

bool GCAire::draw(Canvas& canvas, GCRepere& frame) {
  // A cancelled painting still draws the previous bitmap. Only a refused one makes draw report
  // failure.
  const AreaPaintResult r = paint(frame, Control);
  if (Visible) drawBitmap(canvas);
  return r != AreaPaintResult::Refused;
}

std::string GCAire::headLine() const {
  return "--> Aire n\xC2\xB0" + std::to_string(Numero) + " : " + Nom;
}

std::string GCAire::coordinatesName() const {
  return Polaire ? "Coordonn\xC3\xA9" "es polaires" : "Coordonn\xC3\xA9" "es rectangulaires";
}

void GCAire::describeParameters(std::vector<std::string>& out) const {
  out.push_back("** Param\xC3\xA8tres **");
  // Always lists the ten parameters a0 to a9.
  for (int i = 0; i < 10; ++i) out.push_back("a" + std::to_string(i) + "= " + Params[static_cast<std::size_t>(i)]);
}

void GCAire::describe(std::vector<std::string>& out) const {
  out.push_back(headLine());
  out.push_back("Mesure= " + FormatReal(Mesure));
  out.push_back("** Syst\xC3\xA8me d'in\xC3\xA9quations **");
  out.push_back(coordinatesName());
  for (const std::string& r : Relations) out.push_back(r);
  describeParameters(out);
}

// ---- GCProcDyn ----

GCProcDyn::GCProcDyn(char kind, int number, int window) : GCAire(kind, number, window) {
  const std::string n = std::to_string(number);
  switch (kind) {
  case 'J':
    Nom = "Julia_" + n;
    FormuleX = "X^2-Y^2-0.75";
    FormuleY = "2*X*Y+0.1";
    break;
  case 'M':
    Nom = "Mandelbrot_" + n;
    FormuleX = "X^2-Y^2+A";
    FormuleY = "2*X*Y+B";
    break;
  default:
    Nom = "Niveaux_" + n;
    Seuil = "16";
    Xo = "-5";
    Yo = "5";
    FormuleX = "X^2+Y^2";
    FormuleY = "x";
    break;
  }
  // The iterated formulas also serve as the area's relation texts, and each setter refreshes them.
  Relations = formulaLines();
}

void GCProcDyn::assign(const GCCourbe& other) {
  GCAire::assign(other);
  if (const auto* p = dynamic_cast<const GCProcDyn*>(&other)) copyProcessFrom(*p);
}

void GCProcDyn::copyProcessFrom(const GCProcDyn& p) {
  Seuil = p.Seuil;
  NbIterations = p.NbIterations;
  Xo = p.Xo;
  Yo = p.Yo;
  FormuleX = p.FormuleX;
  FormuleY = p.FormuleY;
  FichierPalette = p.FichierPalette;
  Couleurs = p.Couleurs;
  Periode = p.Periode;
  Relations = formulaLines();
}

std::unique_ptr<GCCourbe> GCProcDyn::clone(int number, int window) const {
  auto p = std::make_unique<GCProcDyn>(Type, number, window);
  p->copyDefinitionFrom(*this);
  p->copyProcessFrom(*this);
  return p;
}

std::vector<std::string> GCProcDyn::formulaLines() const { return {FormuleX, FormuleY}; }

void GCProcDyn::setFormulaLines(const std::vector<std::string>& lines) {
  FormuleX = lines.size() > 0 ? lines[0] : std::string();
  // A missing second line becomes "x" for level areas, the same default as the constructor's.
  FormuleY = lines.size() > 1 ? lines[1] : std::string(Type == 'N' ? "x" : "");
  Relations = formulaLines();
}

std::string TooManyAreaIterationsMessage() {
  return "Trop d'it\xC3\xA9rations : " + std::to_string(MaxAreaIterations) + " au plus par point.";
}

bool GCProcDyn::loadPalette(std::string* error) {
  std::string err;
  Palette256 p;
  if (!ReadPaletteFile(PalettePath(FichierPalette), p, err)) {
    if (error) *error = err;
    return false;
  }
  Couleurs = p;
  return true;
}

bool GCProcDyn::prepare() {
  ComplexSteps.clear();
  Relations = formulaLines();
  // YIsArgument is switched off for compiling and restored afterwards, even when a compilation
  // fails. The second formula is not compiled for level areas or complex iteration, which use F1
  // only.
  const bool saved = YIsArgument;
  YIsArgument = false;
  const bool first = CompileFormula(FormuleX, F1);
  const bool second = Type == 'N' || Complexe || CompileFormula(FormuleY, F2);
  YIsArgument = saved;
  if (!first) {
    ModelMessage("Erreur de syntaxe dans le libell\xC3\xA9 n\xC2\xB0" "1");
    return false;
  }
  if (!second) {
    ModelMessage("Erreur de syntaxe dans le libell\xC3\xA9 n\xC2\xB0" "2");
    return false;
  }
  // Lanes serves only real two-formula iteration, and ComplexSteps serves only complex iteration.
  // Either one is cleared when it does not apply or fails to compile, and colourRow then takes a
  // slower path instead of failing.
  if (Type == 'N' || Complexe || !Lanes.compile(F1, F2)) Lanes.clear();
  if (Type == 'N' || !Complexe || !ComplexSteps.compile(F1)) ComplexSteps.clear();
  return true;
}

bool GCProcDyn::evaluateDefinition() {
  if (!GCAire::evaluateDefinition()) return false;
  const bool levels = Type == 'N';
  auto value = [](const std::string& text, const char* caption, double& out) {
    EvalFailed = false;
    const double v = EvaluateConstantText(text);
    if (EvalFailed || !std::isfinite(v)) {
      EvalFailed = false;
      ModelMessage(std::string("Erreur de syntaxe dans ") + caption);
      return false;
    }
    out = v;
    return true;
  };
  if (!value(Seuil, levels ? "Niveaux :" : "Seuil :", SeuilValeur) ||
      !value(Xo, levels ? "Zmin" : "Xo", XoValeur) || !value(Yo, levels ? "Zmax" : "Yo", YoValeur))
    return false;
  // For level areas, Seuil is the number of levels and Xo and Yo are Zmin and Zmax. The count must
  // lie between 1 and 1e9, and Zmin must be strictly below Zmax.
  if (levels) {
    if (!(SeuilValeur >= 1) || SeuilValeur > 1e9) {
      ModelMessage("Le nombre de niveaux doit \xC3\xAAtre au moins 1.");
      return false;
    }
    if (!(YoValeur > XoValeur)) {
      ModelMessage("Zmin doit \xC3\xAAtre inf\xC3\xA9rieur \xC3\xA0 Zmax.");
      return false;
    }
  } else if (NbIterations < 1) {
    ModelMessage("Le nombre d'it\xC3\xA9rations doit \xC3\xAAtre au moins 1.");
    return false;
  }
  return true;
}

long long GCProcDyn::escapeCount(double x, double y) const {
  double zx = x, zy = y;
  // For Mandelbrot, the pixel becomes parameters 0 and 1 and iteration starts from (Xo, Yo). For
  // Julia, iteration starts from the pixel itself.
  if (Type == 'M') {
    ParamValues[0] = x;
    ParamValues[1] = y;
    zx = XoValeur;
    zy = YoValeur;
  }
  const long long limit = NbIterations;
  long long i = 0;
  if (Complexe) {
    // The do loop always takes at least one step. The step number goes to StateValues[1]; in the
    // real branch, the current ordinate goes to StateValues[0] before each formula, with the
    // abscissa as argument.
    do {
      if (i % CancelCheckPeriod == CancelCheckPeriod - 1 && workerCancelled()) return -1;
      StateValues[1] = static_cast<double>(i);
      if (!EvaluateComplexParts(F1, zx, zy, zx, zy)) return -1;
      ++i;
    } while (zx * zx + zy * zy <= SeuilValeur && i < limit);
  } else {
    do {
      if (i % CancelCheckPeriod == CancelCheckPeriod - 1 && workerCancelled()) return -1;
      StateValues[1] = static_cast<double>(i);
      StateValues[0] = zy;
      // Both new coordinates are computed from the old pair before either one is replaced.
      const double nx = EvaluateFormula(F1, zx);
      if (EvalFailed) return -1;
      StateValues[0] = zy;
      const double ny = EvaluateFormula(F2, zx);
      if (EvalFailed) return -1;
      zx = nx;
      zy = ny;
      ++i;
    } while (zx * zx + zy * zy <= SeuilValeur && i < limit);
  }
  // Returns the step at which |z|² first exceeded Seuil, for example 3 if that happened on the
  // third step, or NbIterations if it never did. -1 means a cancellation or failed evaluation, and
  // the pixel stays unpainted.
  return zx * zx + zy * zy > SeuilValeur ? i : limit;
}

long long GCProcDyn::levelAt(double x, double y, bool polar) const {
  double arg = x;
  if (polar) {
    arg = PolarAngle(x, y);
    StateValues[0] = std::hypot(x, y);
  } else {
    StateValues[0] = y;
  }
  const double z = EvaluateFormula(F1, arg);
  if (EvalFailed) return -1;
  const double n = std::floor(SeuilValeur);
  // With 16 levels from -5 to 5, each band is 0.625 wide. So z = 0 gives 8, and z = 5 gives 16,
  // which is still accepted. z = -6 gives -1.6, truncated to -1 and rejected, while z = -5.3 gives
  // -0.48 and lands in band 0.
  const double u = std::trunc((z - XoValeur) / ((YoValeur - XoValeur) / n));
  if (!(u >= 0 && u <= n)) return -1;
  return static_cast<long long>(u);
}

bool GCProcDyn::colourAt(double x, double y, const RelationProbe& probe, TColor& colour) const {
  long long index;
  if (Type == 'N') {
    index = levelAt(x, y, probe.Polar);
    if (index < 0) return false;
  } else {
    const long long count = escapeCount(x, y);
    if (count < 0) return false;
    colour = escapeColour(count);
    return true;
  }
  colour = Couleurs[static_cast<std::size_t>(PaletteIndex(index, Periode))];
  return true;
}

TColor GCProcDyn::escapeColour(long long count) const {
  // A point that never escaped takes palette colour 0.
  return Couleurs[static_cast<std::size_t>(PaletteIndex(count >= NbIterations ? 0 : count, Periode))];
}

long long GCProcDyn::colourRow(int n, const double* xs, const double* ys, const RelationProbe& probe,
                               TColor* colours, std::uint8_t* painted) const {
  // Three paths: compiled complex steps first, then compiled lanes for the real formulas, then the
  // base class's per-pixel colourAt. The first two pick the start point the same way escapeCount
  // does.
  if (ComplexSteps.compiled()) {
    long long count = 0;
    for (int k = 0; k < n; ++k) {
      double zx = xs[k], zy = ys[k];
      if (Type == 'M') {
        ParamValues[0] = xs[k];
        ParamValues[1] = ys[k];
        zx = XoValeur;
        zy = YoValeur;
      }
      const long long c = ComplexSteps.escapeCount(zx, zy, SeuilValeur, NbIterations, workerCancel);
      if (c < 0) continue;
      colours[k] = escapeColour(c);
      painted[k] = 1;
      ++count;
    }
    return count;
  }
  if (!Lanes.compiled()) return GCAire::colourRow(n, xs, ys, probe, colours, painted);
  EscapeLanes::Points points;
  points.Count = n;
  points.X = xs;
  points.Y = ys;
  points.AreParameters = Type == 'M';
  points.StartX = XoValeur;
  points.StartY = YoValeur;
  points.Threshold = SeuilValeur;
  points.Limit = NbIterations;
  points.Cancel = workerCancel;
  // Per worker thread, kept from row to row.
  thread_local std::vector<long long> counts;
  counts.resize(static_cast<std::size_t>(n));
  // If the lanes cannot count the row, no pixel of that row is painted.
  if (!Lanes.counts(points, counts.data())) return 0;
  long long count = 0;
  for (int k = 0; k < n; ++k) {
    const long long c = counts[static_cast<std::size_t>(k)];
    if (c < 0) continue;
    colours[k] = escapeColour(c);
    painted[k] = 1;
    ++count;
  }
  return count;
}

void GCProcDyn::describe(std::vector<std::string>& out) const {
  out.push_back(headLine());
  out.push_back("Mesure= " + FormatReal(Mesure));
  out.push_back("** Processus dynamique **");
  if (Type == 'N') {
    out.push_back("Zones de niveau");
    out.push_back(coordinatesName());
    out.push_back("z = f(x,y) = " + FormuleX);
    out.push_back("Nombre de niveaux : " + Seuil);
    out.push_back("Zmin : " + Xo);
    out.push_back("Zmax : " + Yo);
  } else {
    out.push_back(Type == 'J' ? "Ensemble de Julia" : "Ensemble de Mandelbrot");
    if (Complexe) {
      out.push_back("Zn+1 = f(z) = " + FormuleX);
    } else {
      out.push_back("Xn+1 = f(x,y) = " + FormuleX);
      out.push_back("Yn+1 = g(x,y) = " + FormuleY);
    }
    out.push_back("Nombre maximal d'it\xC3\xA9rations : " + std::to_string(NbIterations));
    out.push_back("Seuil (module infini) : " + Seuil);
    if (Type == 'M') {
      out.push_back("Xo= " + Xo);
      out.push_back("Yo= " + Yo);
    }
  }
  describeParameters(out);
}

// ---- GCTrAire ----

GCTrAire::GCTrAire(char kind, int number, int window) : GCAire(kind, number, window) {}

void GCTrAire::assign(const GCCourbe& other) {
  GCAire::assign(other);
  if (const auto* t = dynamic_cast<const GCTrAire*>(&other)) {
    CodeTransformation = t->CodeTransformation;
    Coefficients = t->Coefficients;
    Mere1 = t->Mere1;
    Mere = t->Mere;
  }
}

std::unique_ptr<GCCourbe> GCTrAire::clone(int number, int window) const {
  auto t = std::make_unique<GCTrAire>(Type, number, window);
  t->copyDefinitionFrom(*this);
  t->CodeTransformation = CodeTransformation;
  t->Coefficients = Coefficients;
  t->Mere1 = Mere1;
  t->Mere = Mere;
  return t;
}

bool GCTrAire::findMother() {
  // The mother is looked up by its stamp each time. An area named as its own mother counts as not
  // found.
  Mere = dynamic_cast<GCAire*>(FindCurveByStamp(Mere1));
  if (Mere == this) Mere = nullptr;
  if (!Mere) {
    ModelMessage(MotherNotFoundMessage);
    return false;
  }
  return true;
}

bool GCTrAire::chainIsSound() const {
  const GCAire* a = this;
  // Walks at most 64 links. Returns true on reaching an area that is not transformed, and false on
  // a missing mother or a longer chain.
  for (int depth = 0; depth < MaxMotherChain; ++depth) {
    const auto* t = dynamic_cast<const GCTrAire*>(a);
    if (!t) return true;
    if (!t->Mere) return false;
    a = t->Mere;
  }
  return false;
}

// Returns the first ancestor that is not a transformed area, or null when a mother is missing or
// the chain passes 64 links.
GCAire* GCTrAire::rootArea() const {
  GCAire* a = Mere;
  for (int depth = 0; a && depth < MaxMotherChain; ++depth) {
    auto* t = dynamic_cast<GCTrAire*>(a);
    if (!t) return a;
    a = t->Mere;
  }
  return nullptr;
}

bool GCTrAire::prepare() {
  // Only codes 19 to 33 have a case in preimages.
  if (CodeTransformation < 19 || CodeTransformation > 33) {
    ModelMessage("Transformation inconnue : " + std::to_string(CodeTransformation) + ".");
    return false;
  }
  // Every link of the chain is looked up again: a mother may have been deleted.
  GCTrAire* link = this;
  for (int depth = 0; depth < MaxMotherChain; ++depth) {
    if (!link->findMother()) return false;
    auto* next = dynamic_cast<GCTrAire*>(link->Mere);
    if (!next) break;
    // A chain that returns to this area is refused at once. A loop that avoids this area, such as
    // B to C to B, runs the loop 64 times and is then refused by chainIsSound.
    if (next == this) {
      ModelMessage(MotherNotFoundMessage);
      return false;
    }
    link = next;
  }
  if (!chainIsSound()) {
    ModelMessage(MotherNotFoundMessage);
    return false;
  }
  GCAire* root = rootArea();
  if (!root) {
    ModelMessage(MotherNotFoundMessage);
    return false;
  }
  // Only the root's relations are parsed; the links contribute only coefficients.
  return root->prepare();
}

bool GCTrAire::evaluateDefinition() {
  // Coefficients of each link with that link's parameters, then the root's
  // own parameters, which its definition reads while painting.
  GCTrAire* link = this;
  for (int depth = 0; link && depth < MaxMotherChain; ++depth) {
    if (!link->evaluateParams()) {
      ModelMessage("Erreur dans les param\xC3\xA8tres de l'aire " + link->Nom + " !");
      return false;
    }
    for (int i = 0; i < 6; ++i) {
      EvalFailed = false;
      const double v = EvaluateConstantText(link->Coefficients[static_cast<std::size_t>(i)]);
      if (EvalFailed || !std::isfinite(v)) {
        EvalFailed = false;
        ModelMessage("Erreur dans coefficient n\xC2\xB0" + std::to_string(i + 1));
        return false;
      }
      link->ValeursCoef[static_cast<std::size_t>(i)] = v;
    }
    // The walk ends at the first mother that is not transformed, which prepare has already
    // checked.
    link = dynamic_cast<GCTrAire*>(link->Mere);
  }
  GCAire* root = rootArea();
  return root && root->evaluateDefinition();
}

bool GCTrAire::paintsPolar() const {
  const GCAire* root = rootArea();
  return root && root->paintsPolar();
}

// Fills in up to two preimages of (x, y) and returns how many there are. A degenerate case or a
// non-finite result gives 0, and the pixel stays unpainted.
int GCTrAire::preimages(double x, double y, double xs[2], double ys[2]) const {
  const auto& p = ValeursCoef;
  auto one = [&](double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return 0;
    xs[0] = a;
    ys[0] = b;
    return 1;
  };
  switch (CodeTransformation) {
  case 19: return one(x, 2 * p[0] - y);
  case 20: return one(2 * p[0] - x, y);
  case 21: { // a reflection is its own inverse
    const double m = p[0] * p[0];
    return one((x * (1 - m) + 2 * p[0] * (y - p[1])) / (m + 1), (2 * (p[1] + p[0] * x) - y * (1 - m)) / (m + 1));
  }
  case 22: return one(2 * p[0] - x, 2 * p[1] - y);
  case 23:
  case 32: {
    // (a z + b) / (c z + d) is undone by (d w - b) / (-c w + a).
    const double a = p[0], b = p[1], c = p[2], d = p[3];
    if (std::fabs(a * d - b * c) < Tiny) return 0;
    // The complex quotient (d w - b) / (-c w + a) with w = x + iy, written out in real and
    // imaginary parts.
    const double nr = d * x - b, ni = d * y;
    const double dr = -c * x + a, di = -c * y;
    const double m = dr * dr + di * di;
    if (m < Tiny) return 0;
    return one((nr * dr + ni * di) / m, (ni * dr - nr * di) / m);
  }
  case 24: { // the inversion is its own inverse
    const double dx = x - p[0], dy = y - p[1];
    const double r = std::hypot(dx, dy);
    if (r < Tiny) return 0;
    const double a = PolarAngle(dx, dy);
    return one(p[0] + p[2] * std::cos(a) / r, p[1] + p[2] * std::sin(a) / r);
  }
  case 25: return one(x - p[0], y - p[1]);
  case 26:
  case 28: {
    // Undoes a rotation of p[2] degrees about (p[0], p[1]), and for code 28 a scaling by p[3] as
    // well. With the origin as centre, an angle of 0 and a factor of 2, (4, 2) goes back to (2,
    // 1).
    const double k = CodeTransformation == 28 ? p[3] : 1.0;
    if (std::fabs(k) < Tiny) return 0;
    const double a = -p[2] * DegreesToRadians;
    const double c = std::cos(a), s = std::sin(a);
    const double dx = (x - p[0]) / k, dy = (y - p[1]) / k;
    return one(p[0] + dx * c - dy * s, p[1] + dx * s + dy * c);
  }
  case 27: {
    if (std::fabs(p[2]) < Tiny) return 0;
    // Undoes a scaling by p[2] about (p[0], p[1]); a factor of 2 about the origin takes (4, 2)
    // back to (2, 1).
    return one(p[0] + (x - p[0]) / p[2], p[1] + (y - p[1]) / p[2]);
  }
  case 29:
  case 30:
  case 31: {
    // x' = p3 + p1 x + p2 y, y' = p4 x + p5 y + p6, solved for x and y.
    const double det = p[0] * p[4] - p[1] * p[3];
    if (std::fabs(det) < Tiny) return 0;
    const double u = x - p[2], v = y - p[5];
    return one((u * p[4] - p[1] * v) / det, (p[0] * v - p[3] * u) / det);
  }
  case 33: {
    // w = (z + 1/z) / 2 has the two preimages z = w ± sqrt(w² - 1).
    const double qr = x * x - y * y - 1, qi = 2 * x * y;
    const double m = std::hypot(qr, qi);
    // The principal square root of q = w² - 1. For w = 0, q is -1 and the preimages are i and -i.
    // For w = 1, q is 0, both roots coincide, and only z = 1 is returned.
    double sr = std::sqrt(std::max(0.0, (m + qr) / 2));
    double si = std::sqrt(std::max(0.0, (m - qr) / 2));
    if (qi < 0) si = -si;
    int n = 0;
    for (int sign : {1, -1}) {
      const double zr = x + sign * sr, zi = y + sign * si;
      if (zr * zr + zi * zi < Tiny * Tiny) continue; // (0, 0) has no image
      xs[n] = zr;
      ys[n] = zi;
      ++n;
      if (sr == 0 && si == 0) break;
    }
    return n;
  }
  default: return 0;
  }
}

bool GCTrAire::inverse(double x, double y, double& xs, double& ys) const {
  double a[2], b[2];
  if (preimages(x, y, a, b) == 0) return false;
  xs = a[0];
  ys = b[0];
  return true;
}

bool GCTrAire::colourAt(double x, double y, const RelationProbe& probe, TColor& colour) const {
  if (!Mere) return false;
  double xs[2], ys[2];
  const int n = preimages(x, y, xs, ys);
  for (int k = 0; k < n; ++k) {
    TColor c;
    if (Mere->colourAt(xs[k], ys[k], probe, c)) {
      // The first preimage found inside the mother decides. Type 'T' paints in the area's own
      // colour; other types keep the mother's colour.
      colour = Type == 'T' ? Couleur : c;
      return true;
    }
  }
  return false;
}

void GCTrAire::describe(std::vector<std::string>& out) const {
  out.push_back(headLine());
  out.push_back("Mesure= " + FormatReal(Mesure));
  out.push_back("** R\xC3\xA9gion transform\xC3\xA9" "e **");
  out.push_back(AreaTransformName(CodeTransformation));
  for (int i = 0; i < 6; ++i)
    out.push_back("Coef[" + std::to_string(i + 1) + "]= " + Coefficients[static_cast<std::size_t>(i)]);
  // The mother is found by stamp again instead of read from Mere, so a mother deleted since the
  // last painting is shown as not found.
  const GCAire* mother = dynamic_cast<const GCAire*>(FindCurveByStamp(Mere1));
  out.push_back("R\xC3\xA9gion m\xC3\xA8re : " + (mother ? mother->Nom : std::string("introuvable")));
  describeParameters(out);
}

std::string AreaTransformName(int code) { return UnaryOperationName(code); }

// Any kind other than A, J, M, N, P or T gives null.
std::unique_ptr<GCAire> CreateArea(char kind, int number, int window) {
  switch (kind) {
  case 'A': return std::make_unique<GCAire>(number, window);
  case 'J': case 'M': case 'N': return std::make_unique<GCProcDyn>(kind, number, window);
  case 'P': case 'T': return std::make_unique<GCTrAire>(kind, number, window);
  default: return nullptr;
  }
}

} // namespace relvista
