/*
 * Maps world coordinates to window pixels for one window's frame. Each of the two grids, GrH and
 * GrV, uses an arithmetic, logarithmic or projective scale, the last a perspective set by eye
 * height and distance. resize derives the plot area, the pixels per unit (pX_/uX_, pY_/uY_) and
 * the axis positions; it must run after any change of bounds, fonts or size, which is why
 * setRanges, zoom and loadDefaults end with it. The mapping functions, clipping, tick lists and
 * drawing all read those values. Drawing also fills a 50 by 50 cell grid of codes that codeAt
 * later uses for picking.
 */
#include "GCRepere.h"

#include "ColorNames.h"
#include "FontText.h"
#include "Formula.h"
#include "IniFile.h"
#include "LabelMarkup.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "PixelRound.h"
#include "SymbolFont.h"

#include <QPoint>
#include <algorithm>
#include <cmath>

namespace relvista {
namespace {

// The picking grid has kCells by kCells cells spread over the plot area.
constexpr int kCells = 50;
constexpr int kMaxTicks = 2000; // more graduations than pixels is bad input, not a reason to hang

// ROUND of the frame: halves away from zero, clamped so that absurd world values
// cannot overflow a pixel coordinate.
int roundPixel(double v) {
  // A NaN fails v == v; it is sent far off screen instead of being converted to int.
  if (!(v == v)) return -1000000;
  // Example: 3e9 becomes 1e6, well inside int range.
  v = std::clamp(v, -1e6, 1e6);
  return static_cast<int>(roundHalfAway(v));
}

// The largest power of ten not above half the range. Example: range 10 gives log10(5) = 0.70,
// floor 0, unit 1; range 0.3 gives log10(0.15) = -0.82, floor -1, unit 0.1.
double unitOf(double range) { return std::pow(10.0, std::floor(std::log10(range / 2))); }

std::string str(const QString& s) { return s.toStdString(); }
QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The cells exist before resize runs, since resize leads on to drawing that registers into them.
GCRepere::GCRepere(int window, int clientWidth, int clientHeight) : Fenetre(window) {
  cells_.resize(kCells * kCells);
  resize(clientWidth, clientHeight);
}

// ---- settings file ----

void GCRepere::loadDefaults(const IniFile& ini) {
  const QString r = QStringLiteral("Repère");
  // Only the text "1" turns a flag on; any other or missing value turns it off.
  Polaire = ini.readString(r, "Polair") == "1";
  Ortho = ini.readString(r, "Ortho") == "1";
  OrigineX = ini.readInteger(r, QStringLiteral("Début.x"));
  OrigineY = ini.readInteger(r, QStringLiteral("Début.y"));
  setEye(str(ini.readString(r, "Hauteur_oeil")), str(ini.readString(r, "Distance_oeil")));
  Horizon = ini.readInteger(r, "Horizon");
  // A colour text that cannot be parsed keeps the current colour.
  auto color = [&](const QString& s, TColor def) {
    TColor c;
    return TextToColor(str(ini.readString(s, "Couleur")), c) ? c : def;
  };
  auto axis = [&](const QString& s, GCBase& a) {
    a.Visible = ini.readString(s, "Visible") == "1";
    a.Couleur = color(s, a.Couleur);
    a.Epaisseur = ini.readInteger(s, QStringLiteral("Epaisseur"));
    // Style is clamped to 0..4; Epaisseur is read unchecked.
    a.Style = static_cast<std::uint8_t>(std::clamp(ini.readInteger(s, "Style"), 0, 4));
  };
  axis(QStringLiteral("Axe Horizontal"), GrH.Axe);
  axis(QStringLiteral("Axe Vertical"), GrV.Axe);
  auto grille = [&](const QString& s, GCGrille& g) {
    g.Lateral = ini.readString(s, QStringLiteral("Latéral")) == "1";
    g.Decalage = std::clamp(ini.readInteger(s, QStringLiteral("Décalage")), 0, 10000);
    g.VecteurUnitaire = ini.readString(s, "Vecteur unitaire") == "1";
    // A grid is itself a GCBase, so its line settings come through the same keys as an axis, read
    // from the grid's own section.
    axis(s, g);
    g.Pas1 = str(ini.readString(s, "Pas 1er"));
    g.Pas2 = str(ini.readString(s, "Pas 2nd"));
    g.Debut = str(ini.readString(s, QStringLiteral("Début")));
    g.Echelle = GCGrille::scaleFromText(str(ini.readString(s, "Type")));
    g.setBounds(str(ini.readString(s, "Xinf")), str(ini.readString(s, "Xsup")));
    g.Graduation = ini.readString(s, "Graduation") == "1";
    TextToFont(str(ini.readString(s, "Fonte")), g.FonteGrad);
  };
  grille(QStringLiteral("Gr. Horizontale"), GrH);
  grille(QStringLiteral("Gr. Verticale"), GrV);
  // Recomputes the whole layout from what was just read. resize sets OrigineX and OrigineY again
  // from the margins.
  resize(LargeurClient, HauteurClient);
}

void GCRepere::saveSettings(IniFile& ini) const {
  const QString r = QStringLiteral("Repère");
  ini.writeString(r, "Polair", Polaire ? "1" : "0");
  ini.writeString(r, "Ortho", Ortho ? "1" : "0");
  ini.writeInteger(r, QStringLiteral("Début.x"), OrigineX);
  ini.writeInteger(r, QStringLiteral("Début.y"), OrigineY);
  // The eye values and, further on, the bounds are saved as the texts that were typed, not as
  // evaluated numbers, so the expressions read back as they were entered.
  ini.writeString(r, "Distance_oeil", qs(DistanceOeilTexte));
  ini.writeString(r, "Hauteur_oeil", qs(HauteurOeilTexte));
  ini.writeInteger(r, "Horizon", Horizon);
  auto axis = [&](const QString& s, const GCBase& a) {
    ini.writeString(s, "Visible", a.Visible ? "1" : "0");
    ini.writeString(s, "Couleur", qs(ColorToText(a.Couleur)));
    ini.writeInteger(s, "Epaisseur", a.Epaisseur);
    ini.writeInteger(s, "Style", a.Style);
  };
  axis(QStringLiteral("Axe Horizontal"), GrH.Axe);
  axis(QStringLiteral("Axe Vertical"), GrV.Axe);
  auto grille = [&](const QString& s, const GCGrille& g) {
    ini.writeString(s, QStringLiteral("Latéral"), g.Lateral ? "1" : "0");
    ini.writeInteger(s, QStringLiteral("Décalage"), g.Decalage);
    ini.writeString(s, "Vecteur unitaire", g.VecteurUnitaire ? "1" : "0");
    axis(s, g);
    ini.writeString(s, "Type", GCGrille::scaleWord(g.Echelle));
    ini.writeString(s, "Xinf", qs(g.XinfTexte));
    ini.writeString(s, "Xsup", qs(g.XsupTexte));
    ini.writeString(s, QStringLiteral("Début"), qs(g.Debut));
    ini.writeString(s, "Pas 1er", qs(g.Pas1));
    ini.writeString(s, "Pas 2nd", qs(g.Pas2));
    ini.writeString(s, "Graduation", g.Graduation ? "1" : "0");
    ini.writeString(s, "Fonte", qs(FontToText(g.FonteGrad)));
  };
  grille(QStringLiteral("Gr. Horizontale"), GrH);
  grille(QStringLiteral("Gr. Verticale"), GrV);
}

// ---- layout ----

void GCRepere::resize(int clientWidth, int clientHeight) {
  // Negative client sizes count as zero.
  LargeurClient = std::max(clientWidth, 0);
  HauteurClient = std::max(clientHeight, 0);
  // The left margin is the lateral offset, else room for graduation labels as large as the font
  // size, else nothing. Example: no lateral offset, graduations on, font size 10: OrigineX is 10.
  OrigineX = GrH.Lateral ? GrH.Decalage : (GrH.Graduation ? GrH.FonteGrad.Size : 0);
  OrigineY = GrV.Graduation ? GrV.FonteGrad.Size : 0;
  // At least 2 pixels, so that the plot never collapses to nothing.
  Largeur = std::max(2, LargeurClient - OrigineX);
  Hauteur = std::max(2, HauteurClient - OrigineY - (GrV.Lateral ? GrV.Decalage : 0));
  // Orthonormal means the same pixels per world unit on both axes. The dimension with more pixels
  // per unit is shrunk to match the other, and centred.
  if (Ortho) {
    const double dx = GrH.Xsup - GrH.Xinf, dy = GrV.Xsup - GrV.Xinf;
    const double g = Largeur / dx, h = Hauteur / dy;
    bool lost = false;
    // Example: Largeur 800, Hauteur 400, both ranges 10: g = 80, h = 40, so w = 400, OrigineX
    // moves by 200 and Largeur becomes 400.
    if (g > h) {
      const int w = roundPixel(dx * h);
      if (w < 100)
        lost = true;
      else {
        OrigineX += (Largeur - w) / 2;
        Largeur = w;
      }
    } else if (h > g) {
      const int ht = roundPixel(dy * g);
      if (ht < 100)
        lost = true;
      else {
        OrigineY += (Hauteur - ht) / 2;
        Hauteur = ht;
      }
    }
    // When the shrunk side would drop under 100 pixels, orthonormality is switched off and the
    // callback tells the owner.
    if (lost) {
      Ortho = 0;
      if (OnOrthoLost) OnOrthoLost();
      ModelMessage("Impossible de respecter l'orthonormalit\xC3\xA9!");
    }
  }
  // Only the margins are scaled by Echelle; Largeur and Hauteur keep their values.
  if (Echelle != 1.0) {
    OrigineX = roundPixel(OrigineX * Echelle);
    OrigineY = roundPixel(OrigineY * Echelle);
  }
  // Units before axes: computeAxes goes through XToPixel and YToPixel, which need the new pX_,
  // uX_, pY_ and uY_.
  computeUnits();
  computeAxes();
}

void GCRepere::computeUnits() {
  // p is a whole number of pixels per unit u, at least 1. Example: w = 401, range 10, u = 1 gives
  // p = 40.
  auto arith = [](const GCGrille& g, int w, double& u, int& p) {
    const double range = g.Xsup - g.Xinf;
    u = unitOf(range);
    p = std::max(1, roundPixel((w - 1) * u / range));
  };
  // u is the power of ten at or below Xinf, and p the whole pixels per decade. Example: Xinf 1,
  // Xsup 1000, w = 301 gives 3 decades and p = 100.
  auto logarithmic = [](const GCGrille& g, int w, double& u, int& p) {
    u = std::pow(10.0, std::floor(std::log10(g.Xinf)));
    const double decades = std::log10(g.Xsup) - std::log10(g.Xinf);
    p = std::max(1, static_cast<int>(std::clamp(std::trunc((w - 1) / decades), 1.0, 1e6)));
  };
  // A logarithmic grid whose lower bound is not positive is mapped arithmetically.
  if (GrH.Echelle == ScaleLog && GrH.Xinf > 0)
    logarithmic(GrH, Largeur, uX_, pX_);
  else
    arith(GrH, Largeur, uX_, pX_);
  if (GrV.Echelle == ScaleLog && GrV.Xinf > 0)
    logarithmic(GrV, Hauteur, uY_, pY_);
  else
    arith(GrV, Hauteur, uY_, pY_);
  // The projective unit comes from the eye height, just as the arithmetic one comes from the
  // range.
  uProj_ = std::pow(10.0, std::floor(std::log10(HauteurOeil / 4)));
  pProj_ = std::max(1, roundPixel((Horizon - Haut) * uProj_ / HauteurOeil));
}

// The value the axes start from: Xinf on a logarithmic scale, else 0 brought into the range, e.g.
// range [2, 5] gives 2.
double GCRepere::x0() const {
  if (GrH.Echelle == ScaleLog) return GrH.Xinf;
  return std::clamp(0.0, GrH.Xinf, GrH.Xsup);
}

double GCRepere::y0() const {
  if (GrV.Echelle == ScaleLog) return GrV.Xinf;
  return std::clamp(0.0, GrV.Xinf, GrV.Xsup);
}

// The second coordinate given to XToPixel matters only on a projective scale; the values chosen
// keep logarithmic mapping away from non-positive inputs.
void GCRepere::computeAxes() {
  // A lateral or logarithmic axis keeps to the border; otherwise the axis goes
  // through zero, or to the border nearest to it when zero is out of range.
  const double yw = GrV.Echelle == ScaleLog ? 1.0 : 0.0;
  if (GrH.Echelle == ScaleLog || GrH.Lateral || GrH.Xinf >= 0)
    ColonneAxeY = XToPixel(GrH.Xinf, yw);
  else if (GrH.Xsup <= 0)
    ColonneAxeY = XToPixel(GrH.Xsup, yw);
  else
    ColonneAxeY = XToPixel(0, yw);
  const double xw = GrH.Echelle == ScaleLog ? GrH.Xinf : 0.0;
  if (GrV.Echelle == ScaleLog || GrV.Lateral || GrV.Xinf >= 0)
    LigneAxeX = YToPixel(xw, GrV.Xinf);
  else if (GrV.Xsup <= 0)
    LigneAxeX = YToPixel(xw, GrV.Xsup);
  else
    LigneAxeX = YToPixel(xw, 0);
}

// Both grids are set even when the first is rejected, then the layout is recomputed. The result is
// false if either bound pair was refused.
bool GCRepere::setRanges(const std::string& xinf, const std::string& xsup, const std::string& yinf,
                         const std::string& ysup) {
  const bool a = GrH.setBounds(xinf, xsup);
  const bool b = GrV.setBounds(yinf, ysup);
  resize(LargeurClient, HauteurClient);
  return a && b;
}

// The texts are kept even when invalid, so they are saved as typed.
bool GCRepere::setEye(const std::string& height, const std::string& distance) {
  HauteurOeilTexte = height;
  DistanceOeilTexte = distance;
  // EvalFailed is cleared before each evaluation, and the first result is kept in fe so the second
  // evaluation cannot hide it.
  EvalFailed = false;
  const double e = EvaluateConstantText(height);
  const bool fe = EvalFailed;
  EvalFailed = false;
  const double d = EvaluateConstantText(distance);
  // Zero, negative, NaN or infinite values leave the eye as it was. On success only the units are
  // recomputed, not the axes.
  if (fe || EvalFailed || !(e > 0) || !(d > 0) || !std::isfinite(e) || !std::isfinite(d)) return false;
  HauteurOeil = e;
  DistanceOeil = d;
  computeUnits();
  return true;
}

// A factor above 1 narrows the range around its middle. Arithmetic example: [0, 10] with factor 2
// gives m = 5, h = 2.5, so [2.5, 7.5]. Logarithmic: the geometric mean stays fixed and the ratio
// is divided, so [1, 100] with factor 10 gives about [3.16, 31.6].
void GCRepere::zoom(double factor) {
  auto one = [&](GCGrille& g) {
    double a, b;
    if (g.Echelle == ScaleLog) {
      const double c = std::sqrt(g.Xinf * g.Xsup), f = std::sqrt(g.Xsup / g.Xinf / factor);
      a = c / f;
      b = c * f;
    } else {
      const double m = (g.Xinf + g.Xsup) / 2, h = (g.Xsup - m) / factor;
      a = m - h;
      b = m + h;
    }
    // The bounds go back through text, so the stored bound texts match the new values.
    g.setBounds(FormatReal(a), FormatReal(b));
  };
  // A zero, negative or NaN factor does nothing.
  if (!(factor > 0)) return;
  one(GrH);
  one(GrV);
  resize(LargeurClient, HauteurClient);
}

// ---- mapping ----

int GCRepere::horizonRow() const { return plotBottom() - (Horizon - Haut); }

// Arithmetic example: OrigineX 10, Xinf 0, pX_ 40, uX_ 1, x = 2.5 gives 10 + 1 + 100 = 111.
int GCRepere::XToPixel(double x, double y) const {
  if (GrH.Echelle == ScaleLog) {
    // A non-positive x has no logarithm; it is sent far to the left.
    if (!(x > 0)) return -1000000;
    return OrigineX + 1 + roundPixel(std::log10(x / GrH.Xinf) * pX_);
  }
  if (GrH.Echelle == ScaleProj) {
    // At or behind the eye the perspective is undefined; the left edge of the plot is returned.
    if (y + DistanceOeil <= 0) return OrigineX;
    x = x * DistanceOeil / (y + DistanceOeil);
  }
  return OrigineX + 1 + roundPixel((x - GrH.Xinf) * pX_ / uX_);
}

// Pixel y grows downwards, so Xsup maps to the top row OrigineY + 1 and smaller values map lower.
int GCRepere::YToPixel(double, double y) const {
  if (GrV.Echelle == ScaleLog) {
    // A non-positive y is sent far below the plot.
    if (!(y > 0)) return 1000000;
    return Hauteur + OrigineY - roundPixel(std::log10(y / GrV.Xinf) * pY_);
  }
  if (GrV.Echelle == ScaleProj) {
    if (y + DistanceOeil <= 0) return plotBottom();
    const double yp = HauteurOeil - y * HauteurOeil / (y + DistanceOeil);
    return plotBottom() - roundPixel((HauteurOeil - yp) * pProj_ / uProj_);
  }
  return OrigineY + 1 + roundPixel((GrV.Xsup - y) * pY_ / uY_);
}

// The inverse of XToPixel and YToPixel. y is found first because the projective x depends on it.
void GCRepere::pixelToWorld(int px, int py, double& x, double& y) const {
  if (GrV.Echelle == ScaleLog)
    y = GrV.Xinf * std::pow(10.0, static_cast<double>(Hauteur + OrigineY - py) / pY_);
  else if (GrV.Echelle == ScaleProj) {
    const double yp = HauteurOeil - static_cast<double>(plotBottom() - py) * uProj_ / pProj_;
    // At or past the horizon there is no finite world y; 1e11 stands for far away.
    y = yp <= 0 ? 1 / 1e-11 : HauteurOeil * DistanceOeil / yp - DistanceOeil;
  } else
    y = GrV.Xsup - static_cast<double>(py - OrigineY - 1) * uY_ / pY_;
  if (GrH.Echelle == ScaleLog)
    x = GrH.Xinf * std::pow(10.0, static_cast<double>(px - OrigineX - 1) / pX_);
  else {
    x = GrH.Xinf + static_cast<double>(px - OrigineX - 1) * uX_ / pX_;
    if (GrH.Echelle == ScaleProj) x = y + DistanceOeil > 0 ? x * (y + DistanceOeil) / DistanceOeil : 1 / 1e-11;
  }
}

// Shows decades on a logarithmic axis and projected values on a projective one. Any text in
// exponent form is shown as "0".
void GCRepere::statusTexts(double x, double y, std::string& xs, std::string& ys) const {
  double sx = x, sy = y;
  if (GrH.Echelle == ScaleLog) sx = x > 0 ? std::log10(x) : 0;
  if (GrV.Echelle == ScaleLog) sy = y > 0 ? std::log10(y) : 0;
  if (GrH.Echelle == ScaleProj && y + DistanceOeil > 0) sx = x * DistanceOeil / (y + DistanceOeil);
  if (GrV.Echelle == ScaleProj && y + DistanceOeil > 0) sy = HauteurOeil - y * HauteurOeil / (y + DistanceOeil);
  xs = FormatReal(sx);
  ys = FormatReal(sy);
  if (xs.find('E') != std::string::npos) xs = "0";
  if (ys.find('E') != std::string::npos) ys = "0";
}

// Bounds are inclusive; a non-positive coordinate is outside on a logarithmic axis.
bool GCRepere::outside(double x, double y) const {
  if (GrH.Echelle == ScaleLog && x <= 0) return true;
  if (GrV.Echelle == ScaleLog && y <= 0) return true;
  return x < GrH.Xinf || x > GrH.Xsup || y < GrV.Xinf || y > GrV.Xsup;
}

bool GCRepere::pixelOutside(int px, int py) const {
  return px < plotLeft() || px > plotRight() || py < plotTop() || py > plotBottom();
}

// Codes: 1 left, 2 right, 3 bottom, 4 top; 0 when the segment does not leave the plot. It relies
// on clipSegment setting the crossed bound exactly.
int GCRepere::borderCrossed(double x1, double y1, double x2, double y2) const {
  double bx, by;
  if (!clipSegment(x1, y1, x2, y2, bx, by)) return 0;
  if (bx == GrH.Xinf) return 1;
  if (bx == GrH.Xsup) return 2;
  if (by == GrV.Xinf) return 3;
  return 4;
}

// Only a segment going from inside to outside is cut. Otherwise the function returns false and
// leaves bx and by unset.
bool GCRepere::clipSegment(double x1, double y1, double x2, double y2, double& bx, double& by) const {
  if (!outside(x2, y2) || outside(x1, y1)) return false;
  // Along a logarithmic axis the segment is straight in decades, so it is cut there.
  const bool lx = GrH.Echelle == ScaleLog, ly = GrV.Echelle == ScaleLog;
  auto fx = [&](double v) { return lx ? std::log10(v) : v; };
  auto fy = [&](double v) { return ly ? std::log10(v) : v; };
  // Heading towards a non-positive coordinate on a logarithmic axis, the exit is the lower bound
  // of that coordinate; the other coordinate keeps the first point's value.
  if ((lx && x2 <= 0) || (ly && y2 <= 0)) {
    // Towards a non-positive coordinate the segment leaves through the lower border.
    bx = lx && x2 <= 0 ? GrH.Xinf : x2;
    by = ly && y2 <= 0 ? GrV.Xinf : y2;
    if (!(lx && x2 <= 0)) bx = x1;
    if (!(ly && y2 <= 0)) by = y1;
    return true;
  }
  const double ax = fx(x1), ay = fy(y1), dx = fx(x2) - ax, dy = fy(y2) - ay;
  double t = 1;
  int which = 0;
  // Each axis tests only the border its direction heads to, and the smallest fraction t of the
  // segment over both axes wins.
  auto limit = [&](double d, double from, double lo, double hi, int lowCode, int highCode) {
    if (d < 0 && from + d < lo) {
      const double s = (lo - from) / d;
      if (s < t) t = s, which = lowCode;
    } else if (d > 0 && from + d > hi) {
      const double s = (hi - from) / d;
      if (s < t) t = s, which = highCode;
    }
  };
  limit(dx, ax, fx(GrH.Xinf), fx(GrH.Xsup), 1, 2);
  limit(dy, ay, fy(GrV.Xinf), fy(GrV.Xsup), 3, 4);
  // Example: x in [0, 10], from (5, 5) to (15, 5): dx = 10, t = 0.5, so cx = 10, which is 2, and
  // bx = Xsup.
  double cx = ax + t * dx, cy = ay + t * dy;
  if (lx) cx = std::pow(10.0, cx);
  if (ly) cy = std::pow(10.0, cy);
  // The crossed border's value is set exactly, so that callers can tell which one it was.
  if (which == 1) cx = GrH.Xinf;
  if (which == 2) cx = GrH.Xsup;
  if (which == 3) cy = GrV.Xinf;
  if (which == 4) cy = GrV.Xsup;
  bx = cx;
  by = cy;
  return true;
}

// ---- picking ----

void GCRepere::resetPicking() {
  // lastCell_ is reset too, or the shortcut in registerPixel would skip a code in an emptied cell.
  for (auto& c : cells_) c.clear();
  lastCell_ = -1;
}

void GCRepere::registerPixel(int px, int py, int code) {
  // With /49 + 1 the 50 cells always span the full width. Example: Largeur 490 gives cells 11
  // pixels wide.
  const int cw = Largeur / 49 + 1, ch = Hauteur / 49 + 1;
  const int dx = px - OrigineX, dy = py - OrigineY;
  // Pixels left of or above the origin, or past the last cell, are not registered.
  if (dx < 0 || dy < 0) return;
  const int cx = dx / cw, cy = dy / ch;
  if (cx >= kCells || cy >= kCells) return;
  // A curve registers pixel after pixel of the same cell: the last one met
  // is known to hold the code already.
  const int at = cy * kCells + cx;
  // Skips the search when the same curve hits the cell it hit last.
  if (at == lastCell_ && code == lastCode_) return;
  auto& cell = cells_[static_cast<std::size_t>(at)];
  if (std::find(cell.begin(), cell.end(), code) == cell.end()) cell.push_back(code);
  lastCell_ = at;
  lastCode_ = code;
}

// Returns 0 for an empty cell and the code itself when alone. With several codes, -4 is preferred,
// then -5, and otherwise -255 means ambiguous; only then is candidates filled.
int GCRepere::codeAt(int px, int py, std::vector<int>* candidates) const {
  if (candidates) candidates->clear();
  const int cw = Largeur / 49 + 1, ch = Hauteur / 49 + 1;
  const int dx = px - OrigineX, dy = py - OrigineY;
  if (dx < 0 || dy < 0 || dx / cw >= kCells || dy / ch >= kCells) return 0;
  const auto& cell = cells_[static_cast<std::size_t>((dy / ch) * kCells + dx / cw)];
  if (cell.empty()) return 0;
  if (cell.size() == 1) return cell[0];
  if (candidates) *candidates = cell;
  if (std::find(cell.begin(), cell.end(), -4) != cell.end()) return -4;
  if (std::find(cell.begin(), cell.end(), -5) != cell.end()) return -5;
  return -255;
}

void GCRepere::registerLine(int x1, int y1, int x2, int y2, int code) {
  // One sample per pixel along the longer direction, so no cell along the line is skipped. Longer
  // lines are not registered at all.
  const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  if (n > 100000) return;
  for (int k = 0; k <= n; ++k) {
    const double t = n ? static_cast<double>(k) / n : 0;
    registerPixel(roundPixel(x1 + t * (x2 - x1)), roundPixel(y1 + t * (y2 - y1)), code);
  }
}

// ---- graduations ----

std::vector<GCRepere::Tick> GCRepere::ticks(bool horizontal) const {
  std::vector<Tick> out;
  ticks(horizontal, out);
  return out;
}

// G.steps gives the first major value g, the major step M and the minor step m. When it fails the
// list stays empty.
void GCRepere::ticks(bool horizontal, std::vector<Tick>& out) const {
  const GCGrille& G = horizontal ? GrH : GrV;
  out.clear();
  double g, M, m;
  if (!G.steps(g, M, m)) return;
  const double lower = G.Xinf, upper = G.Xsup;
  auto major = [&](double v, bool labelled) {
    bool symbol = false;
    std::string text = G.label(v, symbol);
    out.push_back({v, true, labelled && G.Graduation, std::move(text), symbol});
  };
  auto minor = [&](double v) { out.push_back({v, false, false, {}, false}); };
  // Logarithmic: majors at each power of ten and minors at 2 to 9 times it, at most 400 decades.
  // The 1e-12 margin keeps a bound that equals a power of ten.
  if (G.Echelle == ScaleLog) {
    double v = g > 0 ? g : std::pow(10.0, std::floor(std::log10(lower)));
    const double top = upper * (1 + 1e-12);
    for (int n = 0; v <= top && n < 400; ++n, v *= 10) {
      major(v, true);
      for (int k = 2; k <= 9 && k * v <= top; ++k) minor(k * v);
    }
    return;
  }
  const bool polarAngles = Polaire && !horizontal;
  // For polar display the vertical grid carries angles, which stop below 180 degrees.
  const double stop = polarAngles ? 180.0 : upper;
  if (M > 0) {
    double first = g;
    // On a projective vertical scale the first major moves up to the first value that is not
    // negative. Example: g = -3, M = 2 gives -3 + 2·2 = 1.
    if (G.Echelle == ScaleProj && !horizontal && first < 0) first += std::ceil(-first / M) * M;
    const double eps = M * 1e-9;
    // Example: g 0, M 2, upper 10 gives count 5 and majors 0, 2, ..., 10. More than kMaxTicks
    // steps gives no majors at all.
    const double count = std::floor((stop - first) / M + 1e-9);
    if (count >= 0 && count <= kMaxTicks) {
      for (int k = 0; k <= static_cast<int>(count); ++k) {
        const double v = first + k * M;
        if (polarAngles && v >= 180) break;
        // On the horizontal grid, majors below the lower bound are listed unlabelled.
        major(v, !horizontal || v >= lower - eps);
        if (m > 0 && M / m <= kMaxTicks)
          for (int j = 1; v + j * m < v + M - m * 1e-9 && v + j * m <= upper + m * 1e-9; ++j) minor(v + j * m);
      }
    }
  }
  // Minors below the first major, down to the lower bound.
  if (m > 0 && (g - lower) / m <= kMaxTicks)
    for (int j = 1; g - j * m >= lower - m * 1e-9; ++j) minor(g - j * m);
}

// ---- drawing ----

void GCRepere::draw(Canvas& c) {
  // Pen, brush and font are restored at the end, so drawing the frame leaves the canvas as it was.
  const Pen pen = c.pen();
  const Brush brush = c.brush();
  const Font font = c.font();
  c.setBrush(Brush{CouleurFond, BrushStyle::Solid});
  if (FillBackground) c.fillRect(QRect(0, 0, LargeurClient, HauteurClient));
  if (RepereVisible) {
    // Only the grids are clipped to the plot; axes, arrows and labels may stand in the margins.
    c.setClipRect(QRect(plotLeft(), plotTop(), Largeur, Hauteur));
    drawGrids(c);
    c.clearClip();
    drawAxes(c);
    drawUnitVectors(c);
    drawGraduations(c);
    drawNames(c);
  }
  c.setPen(pen);
  c.setBrush(brush);
  c.setFont(font);
}

namespace {

// Grid lines closer than this many pixels would fill the plot with the grid's
// colour: such a grid is thinned.
constexpr int MinGridGap = 4;

// Which lines of an arithmetic grid are drawn: minor lines only when they
// stand MinGridGap pixels apart, major lines one in `every` when they do not.
struct GridThinning {
  // When false, no minor lines are kept.
  bool minors = true;
  int every = 1;
  // `n` counts the major lines met so far.
  bool keeps(bool major, int& n) const {
    // Minor lines are not counted in n; only majors are, to keep one in every.
    if (!major) return minors;
    return n++ % every == 0;
  }
};

// Only arithmetic grids are thinned. Example: majors 1.5 pixels apart give every = ceil(4 / 1.5) =
// 3, so one major line in 3 is kept.
template <class ToPixel>
GridThinning thinning(const GCGrille& G, double g, double M, double m, ToPixel pixel) {
  GridThinning t;
  if (G.Echelle != ScaleArith) return t;
  if (m > 0) t.minors = std::abs(pixel(g + m) - pixel(g)) >= MinGridGap;
  if (M > 0) {
    // Measured over many steps: a step may be well under one pixel.
    const double gap = std::abs(pixel(g + 64 * M) - pixel(g)) / 64.0;
    if (gap < MinGridGap) t.every = static_cast<int>(std::ceil(MinGridGap / std::max(gap, 1.0 / 64)));
  }
  return t;
}

} // namespace

void GCRepere::drawGrids(Canvas& c) {
  double g, M, m;
  c.setBrushStyle(BrushStyle::Clear);
  // The pixel bounds of the grid lines; on a projective vertical scale the lines stop at the
  // horizon.
  const int left = XToPixel(GrH.Xinf, 0), right = XToPixel(GrH.Xsup, 0);
  const int top = GrV.Echelle == ScaleProj ? horizonRow() : YToPixel(0, GrV.Xsup);
  const int bottom = YToPixel(0, GrV.Xinf);
  auto row = [&](int y, const Pen& p) {
    c.setPen(p);
    c.moveTo(left, y);
    c.lineTo(right + 1, y);
  };
  auto col = [&](int x, const Pen& p) {
    c.setPen(p);
    c.moveTo(x, top);
    c.lineTo(x, bottom + 1);
  };
  auto minorPen = [](const GCGrille& G) {
    Pen p = G.pen();
    p.Width = std::max(1, G.Epaisseur / 2);
    return p;
  };
  const double xc = x0(), yc = y0();

  // Lines across the plot at values of y (or the radial lines in polar display).
  if (GrV.Visible && GrV.steps(g, M, m)) {
    const Pen major = GrV.pen(), minorP = minorPen(GrV);
    if (Polaire && GrV.Echelle != ScaleLog) {
      auto radial = [&](double deg, const Pen& p) {
        // At multiples of 180 degrees the line lies on the horizontal axis, and at 90 degrees the
        // tangent is undefined; neither is drawn.
        if (std::fabs(std::fmod(deg, 180.0)) < 1e-9 || std::fabs(deg - 90) < 1e-9) return;
        const double t = std::tan(deg * M_PI / 180);
        c.setPen(p);
        c.moveTo(XToPixel(GrH.Xinf, 0), YToPixel(0, GrH.Xinf * t));
        c.lineTo(XToPixel(GrH.Xsup, 0), YToPixel(0, GrH.Xsup * t));
      };
      // The step count is checked first, so a tiny step cannot loop for ever.
      if (M > 0 && (180 - g) / M <= kMaxTicks)
        for (double th = g; th < 180; th += M) {
          radial(th, major);
          if (m > 0 && M / m <= kMaxTicks)
            for (double u = th + m; u < th + M - 1e-9 && u < 180; u += m) radial(u, minorP);
        }
    } else if (GrV.Echelle == ScaleProj) {
      Pen dotted = major;
      dotted.Style = PenStyle::Dot;
      row(horizonRow(), dotted);
      if (M > 0) {
        double v = g;
        // Lines start at the first non-negative multiple of M, as the ticks do.
        if (v < 0) v += std::ceil(-v / M) * M;
        for (int n = 0; n < kMaxTicks && v <= GrV.Xsup; ++n, v += M) row(YToPixel(0, v), major);
      }
    } else {
      const GridThinning thin = thinning(GrV, g, M, m, [&](double v) { return YToPixel(0, v); });
      int n = 0;
      ticks(false, tickBuffer_);
      for (const Tick& t : tickBuffer_) {
        // Ticks above Xsup or below the first major g are skipped, with a small relative
        // tolerance.
        if (t.value > GrV.Xsup * (1 + 1e-12) + 1e-12 || t.value < g - 1e-12 * std::fabs(g)) continue;
        if (!thin.keeps(t.major, n)) continue;
        Pen p = t.major ? major : minorP;
        // On a logarithmic grid the major lines are always solid.
        if (GrV.Echelle == ScaleLog && t.major) p.Style = PenStyle::Solid;
        row(YToPixel(0, t.value), p);
      }
    }
  }
  // Lines across the plot at values of x (or the circles in polar display).
  if (GrH.Visible && GrH.steps(g, M, m)) {
    const Pen major = GrH.pen(), minorP = minorPen(GrH);
    if (Polaire) {
      // Circles run up to the larger of the two upper bounds, centred on x0() and y0().
      const double rmax = std::max(GrH.Xsup, GrV.Xsup);
      auto circle = [&](double r, const Pen& p) {
        if (r <= 0) return;
        c.setPen(p);
        c.ellipse(XToPixel(xc - r, 0), YToPixel(0, yc + r), XToPixel(xc + r, 0) + 1, YToPixel(0, yc - r) + 1);
      };
      if (GrH.Echelle == ScaleLog) {
        ticks(true, tickBuffer_);
        for (const Tick& t : tickBuffer_) circle(t.value, t.major ? major : minorP);
      } else if (M > 0 && (rmax - g) / M <= kMaxTicks) {
        for (double v = g; v <= rmax + 1e-12; v += M) {
          circle(v, major);
          if (m > 0 && M / m <= kMaxTicks)
            for (double u = v + m; u < v + M - 1e-9 && u <= rmax; u += m) circle(u, minorP);
        }
      }
    } else if (GrH.Echelle == ScaleProj) {
      // Lines of constant x run towards the vanishing point on the horizon.
      if (M > 0 && (GrH.Xsup - g) / M <= kMaxTicks) {
        const double ys = std::max(GrV.Xinf, 0.0);
        // The vanishing column is where x = 0 maps without perspective; lines start at y =
        // max(Yinf, 0).
        const int vx = OrigineX + 1 + roundPixel((0 - GrH.Xinf) * pX_ / uX_);
        c.setPen(major);
        for (double v = g; v <= GrH.Xsup + 1e-12; v += M) {
          c.moveTo(XToPixel(v, ys), YToPixel(v, ys));
          c.lineTo(vx, GrV.Echelle == ScaleProj ? horizonRow() : top);
        }
      }
    } else {
      const GridThinning thin = thinning(GrH, g, M, m, [&](double v) { return XToPixel(v, 0); });
      int n = 0;
      ticks(true, tickBuffer_);
      for (const Tick& t : tickBuffer_) {
        if (t.value > GrH.Xsup * (1 + 1e-12) + 1e-12 || t.value < g - 1e-12 * std::fabs(g)) continue;
        if (!thin.keeps(t.major, n)) continue;
        Pen p = t.major ? major : minorP;
        if (GrH.Echelle == ScaleLog && t.major) p.Style = PenStyle::Solid;
        col(XToPixel(t.value, 0), p);
      }
    }
  }
}

void GCRepere::drawAxes(Canvas& c) {
  const double s = Echelle;
  const double yw = GrV.Echelle == ScaleLog ? 1.0 : 0.0;
  const double xw = GrH.Echelle == ScaleLog ? GrH.Xinf : 0.0;
  if (GrH.Axe.Visible) {
    const int row = LigneAxeX;
    const int xl = XToPixel(GrH.Xinf, yw), xr = XToPixel(GrH.Xsup, yw);
    c.setPen(GrH.Axe.pen());
    c.moveTo(xl, row);
    c.lineTo(xr, row);
    c.setBrush(Brush{GrH.Axe.Couleur, BrushStyle::Solid});
    // Arrowhead 7 pixels long and 4 pixels to each side, notched back to 4 pixels at the middle.
    const QPoint head[] = {{xr - 7, row - 4}, {xr, row}, {xr - 7, row + 4}, {xr - 4, row}};
    c.setPenStyle(PenStyle::Solid);
    c.polygon(head, 4);
    // Picking codes: -2 for the horizontal axis, -3 for the vertical one and -1 for their
    // crossing.
    registerLine(xl, row, xr, row, -2);
    if (GrH.Echelle == ScaleProj) {
      Pen dotted = GrH.Axe.pen();
      dotted.Style = PenStyle::Dot;
      c.setPen(dotted);
      const int hr = horizonRow();
      c.moveTo(xl, hr);
      c.lineTo(xr, hr);
      Font f = GrH.FonteGrad;
      f.Size = std::max(1, roundPixel(f.Size * s));
      f.Color = GrH.Axe.Couleur;
      c.setFont(f);
      c.setBrushStyle(BrushStyle::Clear);
      c.textOut(xl + 2, hr - c.textHeight(QStringLiteral("Horizon")) - 1, QStringLiteral("Horizon"));
    }
  }
  if (GrV.Axe.Visible) {
    const int col = ColonneAxeY;
    const int yb = GrV.Echelle == ScaleProj ? plotBottom() : YToPixel(xw, GrV.Xinf);
    const int yt = GrV.Echelle == ScaleProj ? horizonRow() : YToPixel(xw, GrV.Xsup);
    c.setPen(GrV.Axe.pen());
    c.moveTo(col, yb);
    c.lineTo(col, yt);
    c.setBrush(Brush{GrV.Axe.Couleur, BrushStyle::Solid});
    c.setPenStyle(PenStyle::Solid);
    const QPoint head[] = {{col - 4, yt + 7}, {col, yt}, {col + 4, yt + 7}, {col, yt + 4}};
    c.polygon(head, 4);
    registerLine(col, yb, col, yt, -3);
  }
  registerPixel(ColonneAxeY, LigneAxeX, -1);
}

void GCRepere::drawUnitVectors(Canvas& c) {
  const double xs = x0(), ys = y0();
  auto vector = [&](const GCGrille& G, int x1, int y1, int x2, int y2, int code) {
    // A start at or left of column 0, or at or above row 0, includes the off-screen values for
    // unmappable points; no vector is drawn.
    if (x1 <= 0 || y1 <= 0) return;
    Pen p = G.Axe.pen();
    // One pixel wider than the axis, so the vector stands out over it.
    p.Width = G.Axe.Epaisseur + 1;
    p.Style = PenStyle::Solid;
    c.setPen(p);
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len > 0) {
      // The head is set back 7 pixels along the unit direction and 5 pixels to each side.
      const double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
      const QPoint head[] = {{x2, y2},
                             {roundPixel(x2 - 7 * ux - 5 * uy), roundPixel(y2 - 7 * uy + 5 * ux)},
                             {roundPixel(x2 - 7 * ux + 5 * uy), roundPixel(y2 - 7 * uy - 5 * ux)}};
      p.Width = 1;
      c.setPen(p);
      c.setBrush(Brush{G.Axe.Couleur, BrushStyle::Solid});
      c.polygon(head, 3);
    }
    // The tip is registered as -4 or -5, the codes codeAt prefers in a shared cell.
    registerPixel(x2, y2, code);
  };
  // Drawn only on arithmetic grids, from the origin point to one unit along the axis.
  if (GrH.Echelle == ScaleArith && GrH.VecteurUnitaire && GrH.Axe.Visible) {
    const double yy = GrV.Echelle == ScaleArith ? ys : GrV.Xinf;
    vector(GrH, XToPixel(xs, yy), YToPixel(xs, yy), XToPixel(xs + uX_, yy), YToPixel(xs + uX_, yy), -4);
  }
  if (GrV.Echelle == ScaleArith && GrV.VecteurUnitaire && GrV.Axe.Visible) {
    const double xx = GrH.Echelle == ScaleArith ? xs : GrH.Xinf;
    vector(GrV, XToPixel(xx, ys), YToPixel(xx, ys), XToPixel(xx, ys + uY_), YToPixel(xx, ys + uY_), -5);
  }
}

// Converted texts are cached by label and symbol flag. The returned reference may be invalidated
// by the next call that adds an entry, so callers copy it.
const QString& GCRepere::shownLabel(const std::string& label, bool symbol) {
  for (const ShownLabel& s : shownLabels_)
    if (s.symbol == symbol && s.label == label) return s.text;
  // Zooming out and in again meets new labels: the list is started afresh now and then.
  if (shownLabels_.size() >= 512) shownLabels_.clear();
  const QString text = QString::fromStdString(label);
  shownLabels_.push_back({label, symbol, symbol ? symbolTextToUnicode(text) : text});
  return shownLabels_.back().text;
}

void GCRepere::drawGraduations(Canvas& c) {
  const double s = Echelle;
  // Labels stand on the background colour, so grid lines never cross their digits.
  c.setBrush(Brush{CouleurFond, BrushStyle::Solid});
  auto labelFont = [&](const GCGrille& G, bool symbol) {
    Font f = G.FonteGrad;
    f.Size = std::max(1, roundPixel(f.Size * s));
    if (symbol) f.Name = symbolFontStandIn();
    return f;
  };
  auto shown = [this](const Tick& t) -> const QString& { return shownLabel(t.label, t.symbol); };
  const int gap = roundPixel(5 * s);
  const double yw = GrV.Echelle == ScaleLog ? 1.0 : 0.0;
  const double xw = GrH.Echelle == ScaleLog ? GrH.Xinf : 0.0;

  if (GrH.Axe.Visible) {
    const bool small = Hauteur < 100;
    // Half lengths of the ticks, scaled by Echelle; a plot under 100 pixels high gets half-size
    // ticks.
    const int bigHalf = small ? roundPixel(2 * s) : 2 * roundPixel(2 * s);
    const int smallHalf = small ? roundPixel(s) : 2 * roundPixel(s);
    const int row = LigneAxeX;
    ticks(true, tickBuffer_);
    for (const Tick& t : tickBuffer_) {
      if (t.value > GrH.Xsup * (1 + 1e-12) + 1e-12) continue;
      const int x = XToPixel(t.value, yw);
      const int half = t.major ? bigHalf : smallHalf;
      c.setPen(GrH.Axe.pen());
      c.setPenStyle(PenStyle::Solid);
      c.moveTo(x, row - half);
      c.lineTo(x, row + half + 1);
      if (!t.labelled) continue;
      c.setFont(labelFont(GrH, t.symbol));
      c.setFontColor(GrH.Axe.Couleur);
      const QString text = shown(t);
      const QSize ext = c.textExtent(text);
      int lx = x - ext.width() / 2;
      // The label is centred on the tick but kept within the plot's width.
      lx = std::clamp(lx, plotLeft(), std::max(plotLeft(), plotRight() - ext.width()));
      int ly = row + gap;
      // A label that would pass the bottom of the plot goes above the axis instead.
      if (ly + ext.height() > plotBottom()) ly = row - gap - ext.height();
      c.textOut(lx, ly, text);
    }
  }
  if (GrV.Axe.Visible) {
    const bool small = Largeur < 120;
    const int bigHalf = small ? roundPixel(2 * s) : 2 * roundPixel(2 * s);
    const int smallHalf = small ? roundPixel(s) : 2 * roundPixel(s);
    const int col = ColonneAxeY;
    const double radius = std::min(GrH.Xsup, GrV.Xsup);
    ticks(false, tickBuffer_);
    for (const Tick& t : tickBuffer_) {
      if (!Polaire && t.value > GrV.Xsup * (1 + 1e-12) + 1e-12) continue;
      // Polar angle labels stand where the angle's ray meets the circle of radius min(GrH.Xsup,
      // GrV.Xsup).
      if (Polaire && GrV.Echelle != ScaleLog) {
        if (!t.labelled) continue;
        const double a = t.value * M_PI / 180;
        const int px = XToPixel(xw + radius * std::cos(a), 0), py = YToPixel(0, radius * std::sin(a));
        c.setFont(labelFont(GrV, t.symbol));
        c.setFontColor(GrV.Axe.Couleur);
        const QString text = shown(t);
        const QSize ext = c.textExtent(text);
        c.textOut(px - 5 - ext.width(), py - 1 - ext.height(), text);
        continue;
      }
      // Negative values are not shown on a projective vertical scale.
      if (GrV.Echelle == ScaleProj && t.value < 0) continue;
      const int y = YToPixel(xw, t.value);
      const int half = t.major ? bigHalf : smallHalf;
      c.setPen(GrV.Axe.pen());
      c.setPenStyle(PenStyle::Solid);
      c.moveTo(col - half, y);
      c.lineTo(col + half + 1, y);
      if (!t.labelled) continue;
      c.setFont(labelFont(GrV, t.symbol));
      c.setFontColor(GrV.Axe.Couleur);
      const QString text = shown(t);
      const QSize ext = c.textExtent(text);
      int lx = col - gap - ext.width();
      // On the right of the axis the tick would run into a minus sign: the label clears it.
      if (lx < 2) lx = col + gap + bigHalf;
      // The labels of the end ticks are kept whole inside the window. The
      // scale is a whole number of pixels per unit, so the tick of a bound may
      // fall a pixel or two past the plot area: its label is kept all the same.
      int ly = y - ext.height() / 2;
      // The tolerance is relative to the range, so rounding error at either bound still counts as
      // in range.
      const double slack = 1e-9 * std::max(1.0, std::fabs(GrV.Xsup - GrV.Xinf));
      const bool inRange = t.value >= GrV.Xinf - slack && t.value <= GrV.Xsup + slack;
      if ((y >= plotTop() && y <= plotBottom()) || inRange)
        ly = std::clamp(ly, 0, std::max(0, HauteurClient - ext.height()));
      c.textOut(lx, ly, text);
    }
  }
}

void GCRepere::drawNames(Canvas& c) {
  const double yw = GrV.Echelle == ScaleLog ? 1.0 : 0.0;
  const double xw = GrH.Echelle == ScaleLog ? GrH.Xinf : 0.0;
  const TextLinks none;
  auto width = [&](const GCTexte& t) {
    Font f = t.Fonte;
    f.Size = std::max(1, roundPixel(f.Size * Echelle));
    const Font saved = c.font();
    c.setFont(f);
    const int w = DrawLabelMarkup(c, 0, 0, t.substitute(t.Modele, none), false).width;
    c.setFont(saved);
    return w;
  };
  // Names stand beside the arrowheads, inside the plot area.
  if (GrH.Axe.Visible && GrH.Nom.Visible) {
    const int xr = XToPixel(GrH.Xsup, yw);
    const int row = LigneAxeX;
    // Just above the axis, or 20 pixels below it when the name would come within 14 pixels of the
    // top.
    const int y = row - 6 < plotTop() + 14 ? row + 20 : row - 6;
    // Right-aligned 2 pixels before the arrow tip, with the width measured in the font scaled by
    // Echelle.
    const int x = xr - width(GrH.Nom) - 2;
    DrawTelling(GrH.Nom.Problem, [this] { return GrH.Nom.definitionKey(); }, [&] {
      GrH.Nom.draw(c, x, y, Echelle, none);
      return true;
    });
  }
  if (GrV.Axe.Visible && GrV.Nom.Visible) {
    const int yt = GrV.Echelle == ScaleProj ? horizonRow() : YToPixel(xw, GrV.Xsup);
    const int col = ColonneAxeY;
    const int w = width(GrV.Nom);
    // Beside the arrowhead, past the labels when they stand on the right of the axis.
    int labels = 0;
    if (GrV.Graduation) {
      const Font saved = c.font();
      ticks(false, tickBuffer_);
      for (const Tick& t : tickBuffer_)
        if (t.labelled) {
          Font f = GrV.FonteGrad;
          f.Size = std::max(1, roundPixel(f.Size * Echelle));
          c.setFont(f);
          const int lw = c.textWidth(shownLabel(t.label, false));
          // The same rule as in drawGraduations: a label that would start left of column 2 stands
          // right of the axis, and the name must clear it.
          if (col - roundPixel(5 * Echelle) - lw < 2) labels = std::max(labels, lw + roundPixel(5 * Echelle) + 4);
        }
      c.setFont(saved);
    }
    // Right of the axis past any labels there, or left of it when it would pass the right edge of
    // the plot.
    const int x = col + 8 + labels + w > plotRight() ? col - 8 - w : col + 8 + labels;
    DrawTelling(GrV.Nom.Problem, [this] { return GrV.Nom.definitionKey(); }, [&] {
      GrV.Nom.draw(c, x, yt + 12, Echelle, none);
      return true;
    });
  }
}

} // namespace relvista
