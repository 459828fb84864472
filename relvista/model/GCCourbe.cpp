/*
 * Gives curves their shared machinery and the drawing of the kinds computed here. Each curve takes
 * a slot in the shared name table (CurveNames), keeps its points in memory and in a points file,
 * and draws them through a Plotter that handles clipping, joins, sticks, decorations, picking
 * pixels and legends. For formula curves (GCY), draw evaluates the parameters, compiles the
 * labels, builds the argument list, then calls pointAt once per argument, plotting and writing
 * each record as it goes. Plates (GCA) are built from a mother curve's kept points, and chronicles
 * (GCC) from a text file of values. The code relies on shared state that every step reads or
 * resets: EvalFailed, EvalMessage, CurveState and the ShowModelMessage hook.
 */
#include "GCCourbe.h"

#include "FileErrorText.h"
#include "CurveState.h"
#include "SteppedDomain.h"
#include "GCL.h"
#include "GCOperBinaire.h"
#include "GCOperUnaire.h"
#include "GCRepere.h"
#include "LabelMarkup.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "PixelRound.h"

#include <cerrno>
#include <QDateTime>
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace relvista {

namespace {

// Written by pointAt only when an evaluation fails without leaving a message of its own.
const char* const kFaultText = "erreur arithm\xC3\xA9tique (d\xC3\xA9passement de capacit\xC3\xA9 ou op\xC3\xA9ration invalide)";

// The test on c is needed because strchr also finds the terminating null, so '\0' would otherwise
// match every set.
bool oneOf(char c, const char* set) { return c && std::strchr(set, c) != nullptr; }

// "a" + index + "= " + text, built by appending (GCC 12 misreads the prepending form).
std::string paramLine(int i, const std::string& text) {
  // For example, i = 3 and text "2*t" give "a3= 2*t". The index becomes a single character, so
  // only 0 to 9 give a digit.
  std::string s = "a";
  s += static_cast<char>('0' + i);
  s += "= ";
  s += text;
  return s;
}

// Clamping to plus or minus 1e6 before rounding keeps the int conversion in range when a
// coordinate is huge or infinite.
int clampPixel(double v) { return static_cast<int>(roundHalfAway(std::clamp(v, -1e6, 1e6))); }

} // namespace

// For kind 'N' the name depends on the sub-type, and sub-types outside 1 to 6 get the generic
// sequence name. Any letter not listed gives an empty string, and describe prints that empty
// string as is.
std::string KindName(char kind, int subType) {
  switch (kind) {
  case 'A': return "Plaque polygonale";
  case 'B': return "Courbe de B\xC3\xA9zier";
  case 'C': return "Chronique";
  case 'D': return "D\xC3\xA9riv\xC3\xA9" "e n-i\xC3\xA8me";
  case 'E': return "Equation diff\xC3\xA9rentielle d'ordre n";
  case 'G': return "D\xC3\xA9riv\xC3\xA9" "e discr\xC3\xA8te n-i\xC3\xA8me";
  case 'H': return "Syst\xC3\xA8me d'\xC3\xA9quations diff\xC3\xA9rentielles du 1er ordre";
  case 'I': return "Forme implicite";
  case 'J': return "Fonction d\xC3\xA9" "finie par une int\xC3\xA9grale";
  case 'K': return "Plaque transform\xC3\xA9" "e";
  case 'L': return "Liste (nuage) de points";
  case 'N':
    switch (subType) {
    case 1: return "Suite Un=f(n)";
    case 2: return "R\xC3\xA9" "currence Un+1=f(n,Un)";
    case 3: return "\"Escargot\" Un+1=f(Un)";
    case 4: return "Syst\xC3\xA8me d'\xC3\xA9quations de r\xC3\xA9" "currence : points (Xn;Yn)";
    case 5: return "Syst\xC3\xA8me d'\xC3\xA9quations de r\xC3\xA9" "currence : suite Xn";
    case 6: return "Syst\xC3\xA8me d'\xC3\xA9quations de r\xC3\xA9" "currence : suite Yn";
    default: return "Suite";
    }
  case 'O': return "Op\xC3\xA9ration binaire";
  case 'P': return "Forme polaire";
  case 'Q': return "Transform\xC3\xA9" "es";
  case 'R': return "Fonction p\xC3\xA9riodique";
  case 'S': return "S\xC3\xA9rie de fonctions";
  case 'T': return "Forme param\xC3\xA9trique";
  case 'U': return "Op\xC3\xA9ration unaire";
  case 'W': return "Courbe B-spline";
  case 'X': return "Fonction num\xC3\xA9rique x=f(y)";
  case 'Y': return "Fonction num\xC3\xA9rique y=f(x)";
  default: return "";
  }
}

// Because oneOf rejects '\0', the null character is never taken as a curve kind.
bool IsCurveKind(char kind) { return oneOf(kind, EverythingKinds); }
// compile uses this to clear YIsArgument for these kinds, so their formulas read Y from the state
// and not as an argument.
bool KindReadsStateY(char kind) { return oneOf(kind, "EHIJN"); }

// Returns nullptr for an unknown letter, and GCCourbe::clone falls back to a plain GCCourbe in
// that case. 'L' is built without the kind letter.
std::unique_ptr<GCCourbe> CreateCurve(char kind, int number, int window) {
  switch (kind) {
  case 'Y': case 'X': case 'T': case 'P': return std::make_unique<GCY>(kind, number, window);
  case 'B': case 'C': case 'W': return std::make_unique<GCC>(kind, number, window);
  case 'A': return std::make_unique<GCA>(kind, number, window);
  case 'K': return std::make_unique<GCtrA>(kind, number, window);
  case 'N': return std::make_unique<GCN>(kind, number, window);
  case 'H': case 'J': case 'R': case 'S': return std::make_unique<GCRS>(kind, number, window);
  case 'D': case 'G': return std::make_unique<GCDG>(kind, number, window);
  case 'E': return std::make_unique<GCE>(kind, number, window);
  case 'I': return std::make_unique<GCI>(kind, number, window);
  case 'Q': case 'U': return std::make_unique<GCOperUnaire>(kind, number, window);
  case 'O': return std::make_unique<GCOperBinaire>(kind, number, window);
  case 'L': return std::make_unique<GCL>(number, window);
  default: return nullptr;
  }
}

// ---- GCCourbe ----

GCCourbe::GCCourbe(char kind, int number, int window)
    : Fenetre(static_cast<std::int16_t>(window)), Numero(static_cast<std::int16_t>(number)), Type(kind) {
  // Each of the ten parameter texts starts as "0", so evaluateParams always has a text to
  // evaluate.
  Params.fill("0");
  // The stamp is the number followed by the date and time down to milliseconds. assign renews it,
  // so a copy gets a stamp of its own.
  Tampon = MakeStamp(number);
  FichierPoints = PointsFilePath(window, number);
  // The name must be chosen before registerName, which stores Nom in the slot it takes.
  Nom = FreeName(number);
  registerName();
}

GCCourbe::~GCCourbe() {
  unregisterName();
  auto& all = CurveState.AllCurves;
  // The curve is removed from the global list and from every remaining curve's Derivees list, so
  // no curve keeps a pointer to this one after it is gone.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  for (GCCourbe* c : all) {
    auto& d = c->Derivees;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
  }
}

// The search starts at fn<number>, or at fn1 for numbers below 1, and takes the first name the
// table does not hold. For example, number 3 with fn3 taken and fn4 free gives "fn4".
std::string GCCourbe::FreeName(int number) {
  for (int k = std::max(number, 1);; ++k) {
    const std::string candidate = "fn" + std::to_string(k);
    if (CurveNames.find(candidate) == std::string::npos) return candidate;
  }
}

std::string GCCourbe::MakeStamp(int number) {
  return std::to_string(number) +
         QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz")).toStdString();
}

void GCCourbe::registerName() {
  // Slots of deleted curves are reused; the other slots keep their positions,
  // which compiled formulas hold.
  if (const std::size_t k = CurveNames.freeSlot(); k != std::string::npos) {
    CurveNames.setName(k, Nom);
    CurveNames.texts[k] = Libelle1;
    // nameSlot_ is the index that setName, unregisterName and compile later use to reach this
    // curve's entry.
    nameSlot_ = static_cast<int>(k);
    return;
  }
  // With no free slot the entry is appended, and its index is the last one in the table.
  CurveNames.add(Nom, Libelle1, nullptr);
  nameSlot_ = static_cast<int>(CurveNames.names.size()) - 1;
}

void GCCourbe::unregisterName() {
  // The check rejects -1 and any index past the table's end. Setting the slot to -1 afterwards
  // makes a second call do nothing.
  if (nameSlot_ < 0 || nameSlot_ >= static_cast<int>(CurveNames.names.size())) return;
  CurveNames.release(static_cast<std::size_t>(nameSlot_));
  nameSlot_ = -1;
}

void GCCourbe::setName(const std::string& name) {
  Nom = name;
  if (nameSlot_ >= 0) CurveNames.setName(static_cast<std::size_t>(nameSlot_), name);
}

void GCCourbe::setWindow(int window) {
  // A curve drawn from another curve's points (a transformed plate) keeps
  // reading them: only a points file of its own moves with it.
  const bool own = FichierPoints == PointsFilePath(Fenetre, Numero);
  Fenetre = static_cast<std::int16_t>(window);
  const std::string path = PointsFilePath(window, Numero);
  if (own && path != FichierPoints) {
    // The file on disk is renamed only when the path really changes, and then the stored path
    // follows it.
    std::rename(FichierPoints.c_str(), path.c_str());
    FichierPoints = path;
  }
}

// Every one of the ten parameters is tried even after a failure. A parameter that fails keeps its
// previous value in ParamValues and makes the result false. EvalFailed is cleared at the end so
// the caller starts clean.
bool GCCourbe::evaluateParams() const {
  bool ok = true;
  for (int i = 0; i < 10; ++i) {
    EvalFailed = false;
    const double v = EvaluateConstantText(Params[i]);
    if (EvalFailed) {
      ok = false;
      continue;
    }
    ParamValues[i] = v;
  }
  EvalFailed = false;
  return ok;
}

// Copies the display fields and the definition, including the kept Points, so a copy can draw
// before it computes anything. Numero, Fenetre, Nom and FichierPoints stay those of the receiving
// curve. If the curve holds a name slot, that slot's text is updated to the new label.
void GCCourbe::assign(const GCCourbe& o) {
  Visible = o.Visible;
  Silent = o.Silent;
  Couleur = o.Couleur;
  Style = o.Style;
  Epaisseur = o.Epaisseur;
  ModePoint = o.ModePoint;
  Libelle1 = o.Libelle1;
  Libelle2 = o.Libelle2;
  Temporisation = o.Temporisation;
  Connecte = o.Connecte;
  Baton = o.Baton;
  SousType = o.SousType;
  Params = o.Params;
  Mere1 = o.Mere1;
  Mere2 = o.Mere2;
  Point.Visible = o.Point.Visible;
  Point.Rempli = o.Point.Rempli;
  Point.Forme = o.Point.Forme;
  Point.Angle = o.Point.Angle;
  Point.Epaisseur = o.Point.Epaisseur;
  Point.Couleur = o.Point.Couleur;
  Extra1 = o.Extra1;
  Extra2 = o.Extra2;
  Points = o.Points;
  HadFailures = o.HadFailures;
  Tampon = MakeStamp(Numero);
  if (nameSlot_ >= 0) CurveNames.texts[nameSlot_] = Libelle1;
}

// The copy is made by the factory from this curve's kind and then filled by assign.
std::unique_ptr<GCCourbe> GCCourbe::clone(int number, int window) const {
  auto c = CreateCurve(Type, number, window);
  if (!c) c = std::make_unique<GCCourbe>(Type, number, window);
  c->assign(*this);
  return c;
}

bool GCCourbe::draw(Canvas& canvas, GCRepere& frame) {
  // Kinds computed by the operations, areas and computed-kind code draw what
  // their points file holds.
  if (Points.empty()) ReadPointsFile(FichierPoints, Points);
  drawKeptPoints(canvas, frame);
  return true;
}

void GCCourbe::redraw(Canvas& canvas, GCRepere& frame, bool highlight) {
  if (Points.empty()) ReadPointsFile(FichierPoints, Points);
  const std::int32_t saved = Epaisseur;
  // A highlighted curve is drawn with width 3 for this call only, and the saved width is put back
  // afterwards.
  if (highlight) Epaisseur = 3;
  drawKeptPoints(canvas, frame);
  Epaisseur = saved;
}

void GCCourbe::drawKeptPoints(Canvas& canvas, GCRepere& frame) {
  Plotter plot(*this, canvas, frame);
  std::uint8_t next = PenStart;
  for (const PointRecord& r : Points) {
    // A failed record breaks the line: the Plotter forgets its previous point and the next valid
    // point starts a new piece.
    if (r.pen == PenFailed) {
      plot.havePrev = false;
      next = PenStart;
      continue;
    }
    // A recorded start always starts; a recorded join joins only when connected now.
    const std::uint8_t pen = r.pen == PenStart ? static_cast<std::uint8_t>(PenStart) : (Connecte ? next : static_cast<std::uint8_t>(PenStart));
    plot.point(r.t, r.x, r.y, pen);
    // When PenLiftOutside is set, a point outside the frame makes the next point start afresh. For
    // example, with points A inside, B outside and C inside, C is not joined to B.
    next = Connecte && !(CurveState.PenLiftOutside && frame.outside(r.x, r.y)) ? PenJoin : PenStart;
  }
  drawArrows(canvas, frame);
}

// Failed and non-finite ordinates are skipped. For example, ordinates 2, NaN and -1 give ymin = -1
// and ymax = 2. When no point qualifies, the result is false and ymin and ymax are left untouched.
bool GCCourbe::extremeOrdinates(double& ymin, double& ymax) const {
  bool any = false;
  for (const PointRecord& r : Points) {
    if (r.pen == PenFailed || !std::isfinite(r.y)) continue;
    if (!any) ymin = ymax = r.y, any = true;
    ymin = std::min(ymin, r.y);
    ymax = std::max(ymax, r.y);
  }
  return any;
}

bool GCCourbe::parameterNear(const GCRepere& frame, int px, int py, int radius, double& t) const {
  // Starting at radius squared plus 1 lets only points within the radius qualify. For example,
  // with radius 3 the limit is 10: an offset of (3, 0) gives 9 and is taken, while (3, 1) gives 10
  // and is not. The strict comparison keeps the earliest point among equally close ones.
  long best = static_cast<long>(radius) * radius + 1;
  bool found = false;
  for (const PointRecord& r : Points) {
    if (r.pen == PenFailed) continue;
    const long dx = frame.XToPixel(r.x, r.y) - px, dy = frame.YToPixel(r.x, r.y) - py;
    const long d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      t = r.t;
      found = true;
    }
  }
  return found;
}

void GCCourbe::describe(std::vector<std::string>& out) const {
  out.push_back("--> Courbe n\xC2\xB0" + std::to_string(Numero));
  out.push_back("Type= " + std::string(1, Type) + " : " + KindName(Type, SousType));
  out.push_back("Libell\xC3\xA9" "1= " + Libelle1);
  out.push_back("Libell\xC3\xA9" "2= " + Libelle2);
  out.push_back("Nom = " + Nom);
  out.push_back("** Valeurs des param\xC3\xA8tres **");
  for (int i = 0; i < 10; ++i) out.push_back(paramLine(i, Params[i]));
}

// Each entry starts with a blank line and the given time, then records the window as well as the
// definition.
void GCCourbe::journal(std::vector<std::string>& out, const std::string& time) const {
  out.push_back("");
  out.push_back(time);
  out.push_back("--> Courbe n\xC2\xB0" + std::to_string(Numero));
  out.push_back("Fen\xC3\xAAtre n\xC2\xB0" + std::to_string(Fenetre));
  out.push_back("Type= " + std::string(1, Type));
  out.push_back(Libelle1);
  out.push_back(Libelle2);
  out.push_back(Nom);
  for (int i = 0; i < 10; ++i) out.push_back(paramLine(i, Params[i]));
}

void GCCourbe::listErrors(std::vector<std::string>& out) const {
  out.push_back("--> Courbe n\xC2\xB0" + std::to_string(Numero));
  out.push_back("Type= " + std::string(1, Type));
  out.push_back("Libell\xC3\xA9" "1= " + Libelle1);
  out.push_back("Libell\xC3\xA9" "2= " + Libelle2);
  out.push_back("** Liste des erreurs rencontr\xC3\xA9" "es **");
  std::vector<std::string> lines;
  // Reads this curve's error file, written by the last computation, and indents each line by three
  // spaces.
  ReadTextLines(PointsFilePath(Fenetre, Numero, ".err"), lines);
  for (const std::string& l : lines) out.push_back("   " + l);
  out.push_back("** Fin de la liste **");
}

void GCCourbe::reportFailures() const {
  // Nothing is reported when no handler is installed, even if some points failed.
  if (HadFailures && CurveState.OnCurveFailed) CurveState.OnCurveFailed(Nom);
}

void GCCourbe::registerSegment(GCRepere& frame, int x1, int y1, int x2, int y2) const {
  // n is the larger of the two pixel distances. Taking n + 1 samples keeps each step at one pixel
  // at most. For example, from (0,0) to (4,2) n is 4, and the y values 0, 0.5, 1, 1.5, 2 round
  // half away from zero to 0, 1, 1, 2, 2.
  const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  if (n > 20000) return; // a segment longer than any screen comes from clipping limits
  if (n <= 1) {
    // A step of a densely sampled curve: its ends are the pixels the loop below gives.
    frame.registerPixel(x1, y1, Numero);
    if (n == 1) frame.registerPixel(x2, y2, Numero);
    return;
  }
  for (int k = 0; k <= n; ++k) {
    const double t = n ? static_cast<double>(k) / n : 0;
    frame.registerPixel(clampPixel(x1 + t * (x2 - x1)), clampPixel(y1 + t * (y2 - y1)), Numero);
  }
}

void GCCourbe::drawDecoration(Canvas& c, GCRepere& frame, double x, double y, int px, int py, int prevPx,
                              int prevPy, bool havePrev) const {
  // Decorations apply only to the listed kinds and only when ModePoint is not 0. The pen is 1
  // pixel wide, except in mode 6 where it takes the curve's width. The caller's pen is restored at
  // the end.
  if (ModePoint == 0 || !oneOf(Type, "DIJNOPQRSTUXY")) return;
  const Pen saved = c.pen();
  Pen p = saved;
  p.Width = ModePoint == 6 ? Epaisseur : 1;
  c.setPen(p);
  switch (ModePoint) {
  case 1: { // coordinates beside the point
    const Brush b = c.brush();
    c.setBrushStyle(BrushStyle::Clear);
    c.setFontColor(Couleur);
    c.textOut(px + 4, py - 16, QString::fromStdString("(" + FormatReal(x) + ";" + FormatReal(y) + ")"));
    c.setBrush(b);
    break;
  }
  case 2: { // projections on both axes
    Pen d = p;
    d.Style = PenStyle::Dot;
    c.setPen(d);
    c.moveTo(px, py);
    c.lineTo(px, frame.LigneAxeX);
    c.moveTo(px, py);
    c.lineTo(frame.ColonneAxeY, py);
    break;
  }
  case 3: // path forward: across, then up or down
    // havePrev is passed already combined with prevInside, so these paths are drawn only from a
    // previous point that lay inside the frame.
    if (havePrev) {
      c.moveTo(prevPx, prevPy);
      c.lineTo(px, prevPy);
      c.lineTo(px, py);
    }
    break;
  case 4: // path back: up or down, then across
    if (havePrev) {
      c.moveTo(prevPx, prevPy);
      c.lineTo(prevPx, py);
      c.lineTo(px, py);
    }
    break;
  case 5: { // recall line to the x axis
    Pen d = p;
    d.Style = PenStyle::Dot;
    c.setPen(d);
    c.moveTo(px, py);
    c.lineTo(px, frame.LigneAxeX);
    break;
  }
  case 6: // segment from the origin
    c.moveTo(frame.XToPixel(0, 0), frame.YToPixel(0, 0));
    c.lineTo(px, py);
    break;
  default: break;
  }
  c.setPen(saved);
}

void GCCourbe::drawArrows(Canvas& c, GCRepere& frame) const {
  // Value 1 puts a head at the last point, 2 at the first, and 3 at both. Failed records are left
  // out, and at least two valid points are needed.
  const std::uint8_t a = arrows();
  if (!a || !Visible) return;
  std::vector<const PointRecord*> pts;
  for (const PointRecord& r : Points)
    if (r.pen != PenFailed) pts.push_back(&r);
  if (pts.size() < 2) return;
  auto head = [&](const PointRecord& from, const PointRecord& to) {
    const int x1 = frame.XToPixel(from.x, from.y), y1 = frame.YToPixel(from.x, from.y);
    const int x2 = frame.XToPixel(to.x, to.y), y2 = frame.YToPixel(to.x, to.y);
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len <= 0) return;
    // The tip sits on the target point and the base lies 10 pixels back along the segment, 4
    // pixels to each side. For a segment pointing along +x, the corners are (x2-10, y2+4) and
    // (x2-10, y2-4).
    const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    const QPoint p[] = {{x2, y2},
                        {clampPixel(x2 - 10 * ux - 4 * uy), clampPixel(y2 - 10 * uy + 4 * ux)},
                        {clampPixel(x2 - 10 * ux + 4 * uy), clampPixel(y2 - 10 * uy - 4 * ux)}};
    const Pen sp = c.pen();
    const Brush sb = c.brush();
    c.setPen(Pen{Couleur, 1, PenStyle::Solid});
    c.setBrush(Brush{Couleur, BrushStyle::Solid});
    c.polygon(p, 3);
    c.setPen(sp);
    c.setBrush(sb);
  };
  if (a == 1 || a == 3) head(*pts[pts.size() - 2], *pts.back());
  // The start arrow points from the second valid point toward the first.
  if (a == 2 || a == 3) head(*pts[1], *pts[0]);
}

GCCourbe::Plotter::Plotter(GCCourbe& cv, Canvas& canvas, GCRepere& f) : curve(cv), c(canvas), frame(f) {
  // A selected curve is drawn dotted, whatever its own style.
  pen = Pen{cv.Couleur, cv.Epaisseur, cv.Selected ? PenStyle::Dot : GCBase::penStyleOf(cv.Style)};
}

void GCCourbe::Plotter::point(double t, double x, double y, std::uint8_t state) {
  GCCourbe& cv = curve;
  // A point outside the frame draws only the part of its join from the previous inside point to
  // the frame's edge. It is then stored as the previous point, marked outside.
  const bool inside = !frame.outside(x, y);
  const int px = frame.XToPixel(x, y), py = frame.YToPixel(x, y);
  const bool join = state == PenJoin && havePrev && cv.Connecte;
  const bool picking = CurveState.PickingEnabled && !cv.Silent;
  if (cv.Visible) c.setPen(pen);
  if (!inside) {
    // Sticks get no clipped join, and a join needs a previous point that was inside.
    if (havePrev && prevInside && join && !cv.Baton) {
      double bx, by;
      if (frame.clipSegment(prevX, prevY, x, y, bx, by)) {
        const int bpx = frame.XToPixel(bx, by), bpy = frame.YToPixel(bx, by);
        if (picking) cv.registerSegment(frame, prevPx, prevPy, bpx, bpy);
        if (cv.Visible) {
          c.moveTo(prevPx, prevPy);
          c.lineTo(bpx, bpy);
        }
      }
    }
    havePrev = true;
    prevInside = false;
    prevX = x, prevY = y, prevPx = px, prevPy = py;
    return;
  }
  int fromPx = prevPx, fromPy = prevPy;
  const bool sequence = cv.Type == 'N' && cv.SousType >= 3;
  // When coming back inside, the join starts at the frame's edge instead of the outside point's
  // pixel. The inside point goes first, as in the exit case above. Sequences of sub-types 3 to 6
  // skip this step, and drawJoin drops their join from an outside point.
  if (join && !prevInside && !sequence) {
    double bx, by;
    if (frame.clipSegment(x, y, prevX, prevY, bx, by)) {
      fromPx = frame.XToPixel(bx, by);
      fromPy = frame.YToPixel(bx, by);
    }
  }
  const bool drawJoin = join && (prevInside || !sequence);
  if (picking) {
    frame.registerPixel(px, py, cv.Numero);
    // A one-pixel step from the point before holds nothing new: both its
    // ends are registered already, that point's by its own call.
    const bool step = prevInside && std::abs(px - fromPx) <= 1 && std::abs(py - fromPy) <= 1;
    if (drawJoin && !step) cv.registerSegment(frame, fromPx, fromPy, px, py);
  }
  if (cv.Visible) {
    if (cv.Temporisation > 0) {
      volatile long long spin = 0;
      // Each point waits Temporisation × 1000 + 1 loop turns. The volatile counter keeps the
      // compiler from removing the loop.
      const long long n = static_cast<long long>(cv.Temporisation) * 1000 + 1;
      for (long long i = 0; i < n; ++i) spin = spin + 1;
    }
    // Kinds B, L and W ignore the stick setting and always draw as lines.
    if (!cv.Baton || oneOf(cv.Type, "BLW")) {
      cv.drawDecoration(c, frame, x, y, px, py, prevPx, prevPy, havePrev && prevInside);
      if (drawJoin) {
        c.moveTo(fromPx, fromPy);
        c.lineTo(px, py);
      } else {
        c.moveTo(px, py);
      }
      cv.Point.draw(c, px, py, cv.Couleur);
    } else {
      // The foot of the stick is at y = 0 when that point is inside the frame, and otherwise on
      // the row LigneAxeX.
      const int axisRow = frame.outside(x, 0) ? frame.LigneAxeX : frame.YToPixel(x, 0);
      // Sequences of sub-types 3 to 6 drawn as sticks use steps: across from the previous point,
      // then up or down. Sub-type 3, when connected, adds a dotted line down to the axis.
      if (cv.Type == 'N' && cv.SousType >= 3) {
        if (havePrev) {
          c.moveTo(prevPx, prevPy);
          c.lineTo(px, prevPy);
          c.lineTo(px, py);
        }
        if (cv.SousType == 3 && cv.Connecte) {
          Pen d = pen;
          d.Style = PenStyle::Dot;
          c.setPen(d);
          c.moveTo(px, py);
          c.lineTo(px, axisRow);
          c.setPen(pen);
        }
      } else {
        c.moveTo(px, axisRow);
        c.lineTo(px, py);
        // Sequences of sub-types 1 and 2 get a stick without a point marker.
        if (!(cv.Type == 'N' && (cv.SousType == 1 || cv.SousType == 2))) cv.Point.draw(c, px, py, cv.Couleur);
      }
      c.moveTo(px, py);
    }
  }
  // Called for every point inside the frame, so the legend file gets a line even when the curve is
  // hidden.
  cv.drawLegend(c, frame, t, x, y, px, py);
  havePrev = true;
  prevInside = true;
  prevX = x, prevY = y, prevPx = px, prevPy = py;
}

// ---- GCRelNum ----

GCRelNum::GCRelNum(char kind, int number, int window) : GCCourbe(kind, number, window) {
  // The name slot holds no formula until compile succeeds.
  Legende.Modele.clear();
  if (nameSlot_ >= 0) CurveNames.formulas[nameSlot_] = nullptr; // until the first formula compiles
}

GCRelNum::~GCRelNum() {
  // The name slot must not point at the formula once it is gone.
  if (nameSlot_ >= 0 && nameSlot_ < static_cast<int>(CurveNames.formulas.size()))
    CurveNames.formulas[nameSlot_] = nullptr;
}

void GCRelNum::setLabels(const std::string& l1, const std::string& l2) {
  Libelle1 = l1;
  Libelle2 = l2;
  if (nameSlot_ >= 0) CurveNames.texts[nameSlot_] = l1;
  compile();
}

bool GCRelNum::compile() {
  // YIsArgument is global and changed only for the length of the compilation, then put back. Only
  // kinds T and P compile label 2, and the others count it as compiled.
  const bool saved = YIsArgument;
  YIsArgument = !KindReadsStateY(Type);
  const bool two = Type == 'T' || Type == 'P';
  // While recompiling, formulas must not reach this curve's half-built tree.
  if (nameSlot_ >= 0) CurveNames.formulas[nameSlot_] = nullptr;
  DisposeFormula(Formule1);
  DisposeFormula(Formule2);
  Compiled1 = CompileFormula(Libelle1, Formule1);
  Compiled2 = two ? CompileFormula(Libelle2, Formule2) : true;
  YIsArgument = saved;
  // The slot points at the tree only when label 1 compiled, so after a failed compilation formulas
  // that name this curve find no tree.
  if (Compiled1 && nameSlot_ >= 0) CurveNames.formulas[nameSlot_] = &Formule1;
  return Compiled1 && Compiled2;
}

void GCRelNum::assign(const GCCourbe& other) {
  GCCourbe::assign(other);
  if (const auto* o = dynamic_cast<const GCRelNum*>(&other)) {
    ValeursImposees = o->ValeursImposees;
    FichierValeurs = o->FichierValeurs;
    Fleches = o->Fleches;
    Legende.Modele = o->Legende.Modele;
    Legende.Fonte = o->Legende.Fonte;
    Legende.DecalH = o->Legende.DecalH;
    Legende.DecalV = o->Legende.DecalV;
    Legende.ADroite = o->Legende.ADroite;
    Legende.Orientation = o->Legende.Orientation;
  }
  // Recompiling after the copy gives this curve its own compiled trees built from the copied
  // labels.
  compile();
}

void GCRelNum::drawLegend(Canvas& c, GCRepere& frame, double t, double x, double y, int px, int py) {
  // Only kinds P, Q, T, U, X and Y with a non-empty model draw legends. FieldValues carries t, x
  // and y into the substitution.
  if (Legende.Modele.empty() || !oneOf(Type, "PQTUXY")) return;
  FieldValues.t = t;
  FieldValues.x = x;
  FieldValues.y = y;
  const TextLinks none;
  const std::string text = Legende.substitute(Legende.Modele, none);
  const Font saved = c.font();
  c.setFont(Legende.Fonte);
  const int w = DrawLabelMarkup(c, 0, 0, text, false).width;
  c.setFont(saved);
  // The width is measured in the legend's font so that a legend on the left ends DecalH pixels
  // before the point. For example, px = 100, DecalH = 5 and w = 40 give lx = 55.
  const int lx = Legende.ADroite ? px + Legende.DecalH : px - Legende.DecalH - w;
  const int ly = py + Legende.DecalV - 10;
  if (Visible) Legende.draw(c, lx, ly, 1.0, none);
  c.setFont(saved);
  double wx, wy;
  // The legend's position is written in world coordinates with its text, one line per point, to
  // the .lgd file opened by GCY::draw.
  frame.pixelToWorld(lx, ly, wx, wy);
  legendFile_.line(FormatReal(wx) + ";" + FormatReal(wy) + ";" + text);
}

// ---- GCY ----

GCY::GCY(char kind, int number, int window) : GCRelNum(kind, number, window) {}

void GCY::assign(const GCCourbe& other) {
  // The domain is copied only from another GCY, and the base assign then copies the rest and
  // recompiles.
  if (const auto* o = dynamic_cast<const GCY*>(&other)) {
    Debut = o->Debut;
    Fin = o->Fin;
    Pas = o->Pas;
    Aleatoire = o->Aleatoire;
  }
  GCRelNum::assign(other);
}

std::unique_ptr<GCCourbe> GCY::clone(int number, int window) const {
  auto c = CreateCurve(Type, number, window);
  c->assign(*this);
  return c;
}

void GCY::pointAt(double t, double& x, double& y) const {
  EvalFailed = false;
  // The message before the call is swapped aside, not copied, and the fault
  // text is written only when a failure set no message of its own: a curve's
  // points would otherwise each copy both through the heap. The buffer is
  // this call's own, so an evaluation that draws on another curve's points
  // keeps its caller's message.
  std::string before;
  before.swap(EvalMessage);
  auto eval = [&](const FormulaNode& f) { return EvaluateFormula(f, t); };
  // X gives (f(t), t), T gives two formulas, and P is polar. Every other kind gives (t, f(t)). For
  // P, rho = 2 and theta = π/2 give about (0, 2). After a failure x and y may hold partial values,
  // and the caller zeroes them.
  switch (Type) {
  case 'X':
    x = eval(Formule1);
    y = t;
    break;
  case 'T':
    x = eval(Formule1);
    if (!EvalFailed) y = eval(Formule2);
    break;
  case 'P': {
    const double rho = eval(Formule1);
    if (EvalFailed) break;
    const double theta = eval(Formule2);
    if (EvalFailed) break;
    x = rho * std::cos(theta);
    y = rho * std::sin(theta);
    break;
  }
  default:
    x = t;
    y = eval(Formule1);
    break;
  }
  if (!EvalFailed)
    EvalMessage.swap(before);
  else if (EvalMessage.empty())
    EvalMessage.assign(kFaultText);
}

// With imposed values, each line of the file is evaluated. Lines that do not evaluate are skipped
// without a message, and at most MaxCurvePoints values are kept.
bool GCY::argumentValues(const GCRepere& frame, std::vector<double>& out) const {
  out.clear();
  if (ValeursImposees) {
    std::vector<std::string> lines;
    if (std::string why; !ReadTextLines(FichierValeurs, lines, &why)) {
      ModelMessage(why.empty() ? FichierValeurs + " : Fichier introuvable!" : why);
      return false;
    }
    for (const std::string& l : lines) {
      if (out.size() >= static_cast<std::size_t>(MaxCurvePoints)) break;
      EvalFailed = false;
      const double v = EvaluateConstantText(l);
      if (!EvalFailed) out.push_back(v);
    }
    EvalFailed = false;
    return true;
  }
  EvalFailed = false;
  const double step = EvaluateConstantText(Pas);
  // The negated comparison also rejects a NaN step.
  if (EvalFailed || !(step > 0)) {
    // Nothing is drawn; the user is told why once.
    EvalFailed = false;
    ModelMessage("Pas=" + Pas + ":" + "le pas de calcul doit \xC3\xAAtre >0");
    return false;
  }
  EvalFailed = false;
  const double start = EvaluateConstantText(Debut);
  const bool f1 = EvalFailed;
  EvalFailed = false;
  const double end = EvaluateConstantText(Fin);
  // Both bounds are evaluated before the check. The message names the start bound if it failed,
  // and otherwise the end bound.
  if (f1 || EvalFailed) {
    EvalFailed = false;
    ModelMessage("Domaine de " + Nom + " : borne non calculable (" + (f1 ? Debut : Fin) + ") !");
    return false;
  }
  SteppedDomain domain;
  domain.Start = start, domain.End = end, domain.Step = step;
  domain.LogAxis = ArgumentAxisIsLog(Type, frame);
  domain.Random = Aleatoire != 0;
  domain.Epsilon = CurveState.Epsilon;
  // SteppedDomain fills out from the bounds, the step, the axis scale and the random flag. It
  // fails when the domain would give too many points.
  if (!domain.values(out)) {
    ModelMessage(TooManyPointsMessage(Nom, Pas, domain.count()));
    return false;
  }
  return true;
}

// The message is shown only when the key differs from the one refused last, so repeated repaints
// of the same bad definition stay silent. Points is cleared in every case.
bool GCCourbe::refuseOnce(const std::string& key, const std::string& message) {
  if (key != lastRefusal_ && !message.empty()) ModelMessage(message);
  lastRefusal_ = key;
  Points.clear();
  return false;
}

bool GCY::draw(Canvas& canvas, GCRepere& frame) {
  // Kinds not computed here draw whatever their points file holds.
  if (!computesHere()) return GCCourbe::draw(canvas, frame);
  evaluateParams();
  if (!compile()) {
    // Label 2 is blamed only when label 1 compiled. The key joins both labels, so editing either
    // one allows a new message.
    const std::string& bad = Compiled1 ? Libelle2 : Libelle1;
    return refuseOnce("libelle:" + Libelle1 + "\n" + Libelle2, "Pb de libell\xC3\xA9 !\r" + bad);
  }
  std::vector<double> args;
  {
    // Refusals of the domain are told once per definition, not at every repaint.
    auto savedHook = ShowModelMessage;
    const std::string key = "domaine:" + Debut + "\n" + Fin + "\n" + Pas + "\n" + FichierValeurs;
    std::string told;
    ShowModelMessage = [&](const std::string& m) { told = m; };
    const bool ok = argumentValues(frame, args);
    ShowModelMessage = savedHook;
    if (!ok) {
      if (!told.empty()) return refuseOnce(key, told);
      Points.clear();
      return false;
    }
    // When the domain is accepted without any message, the remembered refusal is cleared. A
    // message from an accepted domain is shown unless this key was already told.
    if (told.empty())
      refusalCleared();
    else if (!refusalTold(key))
      ModelMessage(told);
  }
  PointsFileWriter file;
  TextLinesWriter errors;
  const std::string errPath = PointsFilePath(Fenetre, Numero, ".err");
  const std::string lgdPath = PointsFilePath(Fenetre, Numero, ".lgd");
  FichierPoints = PointsFilePath(Fenetre, Numero);
  // All three files must open. Otherwise the message is built from errno and nothing is drawn.
  if (!file.open(FichierPoints) || !errors.open(errPath) || !legendFile_.open(lgdPath)) {
    ModelMessage(CannotCreateFileMessage(FichierPoints, errno));
    Points.clear();
    return false;
  }
  Points.clear();
  Points.reserve(args.size());
  HadFailures = false;
  Plotter plot(*this, canvas, frame);
  std::uint8_t next = PenStart;
  for (double t : args) {
    double x = 0, y = 0;
    pointAt(t, x, y);
    PointRecord r{t, x, y, next};
    // A failed argument writes a line to the error file with its value and message, keeps a failed
    // record with zero coordinates, and breaks the line.
    if (EvalFailed) {
      EvalFailed = false;
      errors.line("variable=" + FormatReal(t) + " ; " + EvalMessage);
      r.pen = PenFailed;
      r.x = r.y = 0;
      HadFailures = true;
      plot.havePrev = false;
      next = PenStart;
    } else {
      plot.point(t, x, y, next);
      next = Connecte && !(CurveState.PenLiftOutside && frame.outside(x, y)) ? PenJoin : PenStart;
    }
    // Every argument yields one record, failed or not, in both the file and Points.
    file.write(r);
    Points.push_back(r);
  }
  const bool written = file.close();
  errors.close();
  legendFile_.close();
  // The legend fields are reset so that substitutions made after drawing do not see the last
  // point's values.
  FieldValues.t.reset();
  FieldValues.x.reset();
  FieldValues.y.reset();
  drawArrows(canvas, frame);
  reportFailures();
  // A write error is reported after the drawing, which still counts as done.
  if (!written) ModelMessage("Erreur d'\xC3\xA9" "criture du fichier " + FichierPoints + " !");
  return true;
}

void GCY::describe(std::vector<std::string>& out) const {
  GCCourbe::describe(out);
  if (ValeursImposees) {
    out.push_back("Valeurs impos\xC3\xA9" "es dans :");
    out.push_back(FichierValeurs);
  } else {
    out.push_back("Xinf= " + Debut);
    out.push_back("Xsup= " + Fin);
    out.push_back("Pas= " + Pas);
  }
  if (Baton) out.push_back("Trac\xC3\xA9 en b\xC3\xA2tons");
  if (Aleatoire) out.push_back("Trac\xC3\xA9 al\xC3\xA9" "atoire");
}

} // namespace relvista

namespace relvista {

// ---- GCA ----

namespace {
// Any closing other than 1 or 2 gives the text for closing on the first point.
const char* closingText(std::uint8_t m) {
  switch (m) {
  case 1: return "l'axe y=0";
  case 2: return "l'origine";
  default: return "le point initial";
  }
}
} // namespace

// The plate keeps the mother's number as text in Mere1 and takes over the mother's parameters and
// colour.
void GCA::attach(GCCourbe& mother, std::uint8_t closing) {
  Mere = &mother;
  Mere1 = std::to_string(mother.Numero);
  Fermeture = closing;
  Libelle1 = "Plaque polygonale issue de " + mother.Nom;
  Libelle2 = std::string("ferm\xC3\xA9" "e sur ") + closingText(closing);
  Params = mother.Params;
  Couleur = mother.Couleur;
}

// With closing 1, the first and last valid points are projected onto y = 0 and added at both ends.
// For example, (1,2) and (3,4) give (1,0), (1,2), (3,4), (3,0). Closing 2 puts the origin first.
// Any other closing uses the valid points alone.
std::vector<PointRecord> GCA::platePoints() const {
  std::vector<PointRecord> out;
  if (!Mere) return out;
  const auto& m = Mere->Points;
  std::vector<PointRecord> valid;
  for (const PointRecord& r : m)
    if (r.pen != PenFailed) valid.push_back(r);
  if (valid.empty()) return out;
  if (Fermeture == 1) {
    PointRecord first = valid.front();
    first.y = 0;
    out.push_back(first);
  } else if (Fermeture == 2) {
    out.push_back(PointRecord{0, 0, 0, PenStart});
  }
  out.insert(out.end(), valid.begin(), valid.end());
  if (Fermeture == 1) {
    PointRecord last = valid.back();
    last.y = 0;
    out.push_back(last);
  }
  return out;
}

double GCA::measure(const std::vector<PointRecord>& p, std::uint8_t closing, bool transformed) {
  double s = 0;
  const std::size_t n = p.size();
  // Trapezoids against y = 0 are summed with their signs. The path above gives 0 + (3-1)(2+4)/2 +
  // 0 = 6. For a transformed plate, heights are taken from the first point's ordinate and each
  // term counts positive.
  if (closing == 1) {
    for (std::size_t i = 1; i < n; ++i) {
      const double term = (p[i].x - p[i - 1].x) * (p[i].y + p[i - 1].y - (transformed ? 2 * p[0].y : 0)) / 2;
      s += transformed ? std::fabs(term) : term;
    }
    return s;
  }
  // Otherwise the polygon is cut into triangles fanned out from the first point, and their
  // absolute areas are added. (0,0), (2,0), (0,2) give |2·2 − 0·0|/2 = 2. Fewer than three points
  // give 0.
  for (std::size_t i = 1; i + 1 < n; ++i)
    s += std::fabs((p[i].x - p[0].x) * (p[i + 1].y - p[0].y) - (p[i].y - p[0].y) * (p[i + 1].x - p[0].x)) / 2;
  return s;
}

bool GCA::draw(Canvas& canvas, GCRepere& frame) {
  if (Type == 'K') {
    // A transformed plate is drawn from the points its transform wrote, read
    // again each time: the transform is computed anew when a mother changes.
    Points.clear();
    ReadPointsFile(FichierPoints, Points);
    Mesure = measure(Points, Fermeture, true);
    fillPlate(canvas, frame);
    return true;
  }
  if (Type != 'A') return GCCourbe::draw(canvas, frame);
  if (!Mere) {
    // The message appears only when a mother was named, and it is not repeated through refuseOnce.
    if (!Mere1.empty()) ModelMessage("Trac\xC3\xA9 impossible, m\xC3\xA8re introuvable !");
    return false;
  }
  Points = platePoints();
  PointsFileWriter file;
  FichierPoints = PointsFilePath(Fenetre, Numero);
  if (!file.open(FichierPoints)) {
    ModelMessage(CannotCreateFileMessage(FichierPoints, errno));
    return false;
  }
  for (const PointRecord& r : Points) file.write(r);
  file.close();
  // The measure of an A plate has its sign set by the order of the points when closing on y = 0.
  Mesure = measure(Points, Fermeture, false);
  fillPlate(canvas, frame);
  return true;
}

void GCA::fillPlate(Canvas& canvas, GCRepere& frame) {
  // At least two points are needed to fill. Only the vertices are registered for picking, not the
  // edges.
  if (!Visible || Points.size() < 2) return;
  std::vector<QPoint> px;
  px.reserve(Points.size());
  for (const PointRecord& r : Points) {
    px.emplace_back(frame.XToPixel(r.x, r.y), frame.YToPixel(r.x, r.y));
    if (CurveState.PickingEnabled && !Silent) frame.registerPixel(px.back().x(), px.back().y(), Numero);
  }
  const Brush sb = canvas.brush();
  const Pen sp = canvas.pen();
  canvas.setPen(Pen{Couleur, 1, Selected ? PenStyle::Dot : PenStyle::Solid});
  canvas.setBrush(Brush{Couleur, brushStyleFromIndex(StyleBrosse)});
  canvas.polygon(px.data(), static_cast<int>(px.size()));
  canvas.setBrush(sb);
  canvas.setPen(sp);
  // After the brush and pen are restored, the pen colour is set to black.
  canvas.setPenColor(clBlack);
}

void GCA::describe(std::vector<std::string>& out) const {
  GCCourbe::describe(out);
  out.push_back("Mesure= " + FormatReal(Mesure));
}

} // namespace relvista

namespace relvista {

// ---- GCC: the chronicle ----

void GCC::assign(const GCCourbe& other) {
  GCCourbe::assign(other);
  if (const auto* o = dynamic_cast<const GCC*>(&other)) {
    Reglage1 = o->Reglage1;
    Reglage2 = o->Reglage2;
  }
}

bool GCC::draw(Canvas& canvas, GCRepere& frame) {
  // B and W draw through drawSpline. Only C reads a file of values, and any other kind draws its
  // kept points.
  if (Type == 'B' || Type == 'W') return drawSpline(canvas, frame);
  if (Type != 'C') return GCCourbe::draw(canvas, frame);
  evaluateParams();
  EvalFailed = false;
  const double step = EvaluateConstantText(Reglage2);
  // The step is checked first, so when both the step and the start are bad, the message names the
  // step.
  const bool badStep = EvalFailed || !(step > 0);
  EvalFailed = false;
  const double start = EvaluateConstantText(Reglage1);
  const bool badStart = EvalFailed;
  EvalFailed = false;
  std::string refusal;
  if (badStep)
    refusal = "Pas=" + Reglage2 + ":" + "le pas de calcul doit \xC3\xAAtre >0";
  else if (badStart)
    refusal = "D\xC3\xA9" "but=" + Reglage1 + " : valeur non calculable !";
  std::vector<std::string> lines;
  if (refusal.empty()) {
    std::string path = Libelle1;
    // The text of label 1 is tried as a path first. If that fails without a reason, the bare file
    // name is looked for in the work folder.
    if (std::string why; !ReadTextLines(path, lines, &why)) {
      // Looked up in the work folder under its file name.
      const auto slash = path.find_last_of("/\\");
      const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
      if (!why.empty()) refusal = why;
      else if (!ReadTextLines(CurveState.WorkFolder + "/" + name, lines, &why))
        refusal = why.empty() ? path + " : Fichier introuvable!" : why;
    }
  }
  if (!refusal.empty()) return refuseOnce(refusal);
  refusalCleared();
  PointsFileWriter file;
  TextLinesWriter errors;
  FichierPoints = PointsFilePath(Fenetre, Numero);
  if (!file.open(FichierPoints) || !errors.open(PointsFilePath(Fenetre, Numero, ".err"))) {
    ModelMessage(CannotCreateFileMessage(FichierPoints, errno));
    Points.clear();
    return false;
  }
  Points.clear();
  HadFailures = false;
  Plotter plot(*this, canvas, frame);
  std::uint8_t next = PenStart;
  // Blank lines before the first value are skipped without counting. After it, a blank line uses
  // up a rank but gives no point. With start 0 and step 1, the lines "", "5", "", "7" give (0,5)
  // and (2,7).
  long long k = -1; // rank of the line after the first non-empty one
  for (const std::string& raw : lines) {
    const auto first = raw.find_first_not_of(" \t");
    const bool blank = first == std::string::npos;
    if (k < 0 && blank) continue;
    ++k;
    if (blank) continue;
    if (Points.size() >= static_cast<std::size_t>(MaxCurvePoints)) break;
    std::string text = raw.substr(first);
    // The point-data reader also takes "," as the decimal separator.
    for (char& ch : text)
      if (ch == ',') ch = '.';
    // The abscissa comes from the rank, and the kept parameter t is the rank itself.
    const double x = start + static_cast<double>(k) * step;
    EvalFailed = false;
    // The earlier message is kept so the code can tell whether the evaluation wrote its own. If it
    // did not, the error line quotes the text that could not be read.
    const std::string before = EvalMessage;
    const double y = EvaluateConstantText(text);
    PointRecord r{static_cast<double>(k), x, y, next};
    if (EvalFailed) {
      EvalFailed = false;
      errors.line("variable=" + FormatReal(x) + " ; " + (EvalMessage == before ? std::string("valeur illisible : ") + text : EvalMessage));
      r.pen = PenFailed;
      r.y = 0;
      HadFailures = true;
      plot.havePrev = false;
      next = PenStart;
    } else {
      // Connection and lifting outside the frame follow the same rule as in GCY::draw.
      plot.point(r.t, x, y, next);
      next = Connecte && !(CurveState.PenLiftOutside && frame.outside(x, y)) ? PenJoin : PenStart;
    }
    file.write(r);
    Points.push_back(r);
  }
  file.close();
  errors.close();
  reportFailures();
  return true;
}

} // namespace relvista
