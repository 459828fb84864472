#pragma once
// The curves of a plot window: the shared base (name, labels, parameters,
// styles, marker, points file), the curves defined by formulas (GCRelNum) and
// the explicit, parametric and polar curves (GCY), with one class per family
// of the other kinds. A curve computes its points into its points file, keeps
// them in memory for redraws, and draws them in the window's frame.
#include "Formula.h"
#include "GCPoint.h"
#include "GCTexte.h"
#include "PointsFile.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace relvista {

class GCRepere;

// Kind letters of every curve, and those of the families the window filters on.
constexpr const char* AllCurveKinds = "BCDEGHIJLNOPQRSTUWXY";
constexpr const char* PlateKinds = "AK";
constexpr const char* EverythingKinds = "AKBCDEGHIJLNOPQRSTUWXY";

// The name shown in descriptions ("Fonction numérique y=f(x)", ...); empty when unknown.
std::string KindName(char kind, int subType = 0);
// Whether the kind letter is one of the kinds.
bool IsCurveKind(char kind);
// Kinds whose Y denotes state entry 0 and not the argument.
bool KindReadsStateY(char kind);

class GCCourbe : public GCBase {
public:
  GCCourbe(char kind, int number, int window);
  ~GCCourbe() override;
  GCCourbe(const GCCourbe&) = delete;
  GCCourbe& operator=(const GCCourbe&) = delete;

  std::string Nom;
  std::int16_t Fenetre = 0;
  std::uint8_t ModePoint = 0; // "Point seul", "Coordonnées", ...
  std::string Tampon;         // identity stamp: number, date and time
  std::string Libelle1, Libelle2;
  std::string FichierPoints;
  std::int16_t Numero = 0;
  std::int32_t Temporisation = 0;
  std::uint8_t Connecte = 1;
  std::uint8_t Baton = 0;
  char Type;
  std::uint8_t SousType = 0;
  std::array<std::string, 10> Params;
  std::string Mere1, Mere2;
  std::vector<GCCourbe*> Derivees; // borrowed
  GCPoint Point;
  std::string Extra1 = "aucun", Extra2 = "aucun";

  // Points of the last computation, as written to the points file.
  std::vector<PointRecord> Points;
  bool HadFailures = false;
  // What the last drawing raised: told once per change of the curve, then
  // shown by its hint and its list line.
  DrawProblem Problem;
  // Whether the curve stands in CurveState.AllCurves (set by the lists that
  // put it there), so that adding many curves needs no search of that list.
  bool Listed = false;

  // Slot 1: copies the persisted fields, takes a new stamp, recompiles.
  virtual void assign(const GCCourbe& other);
  // A new curve of the same kind and class with the same definition.
  virtual std::unique_ptr<GCCourbe> clone(int number, int window) const;
  // Slot 3: computes (where this kind computes here) and draws. False when the
  // computation was refused (a message told why).
  virtual bool draw(Canvas& canvas, GCRepere& frame);
  // Slot 4.
  virtual void describe(std::vector<std::string>& out) const;
  // Slot 5: lines appended to the session journal.
  void journal(std::vector<std::string>& out, const std::string& time) const;
  // Slot 6: the error file listed.
  void listErrors(std::vector<std::string>& out) const;
  // Whether this kind computes its points here (the others are drawn from their points file).
  virtual bool computesHere() const { return false; }
  // Whether the curve's points depend on standard parameter `index` (0 to 9) or on
  // personal parameter `index`; a kind that cannot tell answers yes.
  virtual bool usesParameter(int index) const;
  virtual bool usesPersonalParameter(int index) const;

  // Redraws the points kept from the last computation (from the points file
  // when none are in memory); a highlight draws with width 3.
  void redraw(Canvas& canvas, GCRepere& frame, bool highlight = false);

  // Description texts shown by lists and hints.
  virtual std::string description1() const { return Libelle1; }
  virtual std::string description2() const { return Libelle2; }

  void setName(const std::string& name);
  // Gives the name back to the curves that formulas can call: for a copy kept
  // aside, outside every window.
  void releaseName() { unregisterName(); }
  // Evaluates the ten parameter texts into ParamValues; false when one fails.
  bool evaluateParams() const;
  // The first name "fnK" not yet used by a curve, K starting at `number`.
  static std::string FreeName(int number);
  // Makes a stamp for the curve number with the current date and time.
  static std::string MakeStamp(int number);
  // Moves the curve to another window number (points file renamed accordingly).
  void setWindow(int window);

  // Extreme ordinates of the kept points; false when there is none.
  bool extremeOrdinates(double& ymin, double& ymax) const;
  // The parameter value of the kept point nearest to the pixel, within `radius` pixels.
  bool parameterNear(const GCRepere& frame, int px, int py, int radius, double& t) const;

protected:
  friend class ComputedPointSink;
  // A refusal of the definition named by `key` is told once, not at every
  // repaint; the kept points are dropped. Always false.
  bool refuseOnce(const std::string& key, const std::string& message);
  bool refuseOnce(const std::string& message) { return refuseOnce(message, message); }
  bool refusalTold(const std::string& key) const { return key == lastRefusal_; }
  // The definition computes again: a later refusal is told anew.
  void refusalCleared() { lastRefusal_.clear(); }
  // Point-by-point drawing shared by every kind.
  struct Plotter {
    Plotter(GCCourbe& c, Canvas& canvas, GCRepere& frame);
    // Draws and registers one point; returns the pixel.
    void point(double t, double x, double y, std::uint8_t pen);
    GCCourbe& curve;
    Canvas& c;
    GCRepere& frame;
    bool havePrev = false;
    bool prevInside = false;
    double prevX = 0, prevY = 0;
    int prevPx = 0, prevPy = 0;
    Pen pen;
    Canvas::Batch batch{c}; // the painter is left alone while a curve is drawn
  };
  void registerSegment(GCRepere& frame, int x1, int y1, int x2, int y2) const;
  void drawDecoration(Canvas& c, GCRepere& frame, double x, double y, int px, int py, int prevPx, int prevPy,
                      bool havePrev) const;
  void drawArrows(Canvas& c, GCRepere& frame) const;
  virtual void drawLegend(Canvas&, GCRepere&, double, double, double, int, int) {}
  void drawKeptPoints(Canvas& canvas, GCRepere& frame);
  void reportFailures() const;
  void registerName();
  void unregisterName();
  virtual std::uint8_t arrows() const { return 0; }

  int nameSlot_ = -1; // index in CurveNames, -1 when not registered

private:
  std::string lastRefusal_; // the definition whose refusal was last told
};

// Curves defined by one or two formulas.
class GCRelNum : public GCCourbe {
public:
  GCRelNum(char kind, int number, int window);
  ~GCRelNum() override;
  FormulaNode Formule1, Formule2;
  bool Compiled1 = false, Compiled2 = false;
  std::uint8_t ValeursImposees = 0;
  std::string FichierValeurs;
  std::uint8_t Fleches = 0; // 0 none, 1 at the end, 2 at the start, 3 both
  GCTexte Legende;

  void assign(const GCCourbe& other) override;
  // Compiles the labels the kind uses; false, with the message shown, on failure.
  bool compile();
  void setLabels(const std::string& l1, const std::string& l2);
  bool usesParameter(int index) const override;
  bool usesPersonalParameter(int index) const override;

protected:
  std::uint8_t arrows() const override { return Fleches; }
  void drawLegend(Canvas& c, GCRepere& frame, double t, double x, double y, int px, int py) override;
  TextLinesWriter legendFile_;
  // Writes computed records to the points file and their failures to the error
  // file, then draws them (operation curves); false when a file cannot be made.
  bool writeAndDraw(Canvas& canvas, GCRepere& frame, const std::vector<PointRecord>& records,
                    const std::vector<std::string>& errors);
};

// Explicit (Y: y=f(x), X: x=f(y)), parametric (T) and polar (P) curves.
class GCY : public GCRelNum {
public:
  GCY(char kind, int number, int window);
  std::string Debut = "-5", Fin = "5", Pas = "0.125";
  std::uint8_t Aleatoire = 0;

  void assign(const GCCourbe& other) override;
  std::unique_ptr<GCCourbe> clone(int number, int window) const override;
  bool draw(Canvas& canvas, GCRepere& frame) override;
  void describe(std::vector<std::string>& out) const override;
  bool computesHere() const override { return Type == 'Y' || Type == 'X' || Type == 'T' || Type == 'P'; }
  // Slot 7: the point at a parameter value; EvalFailed as the evaluation left it.
  void pointAt(double t, double& x, double& y) const;
  // The argument values of the domain (imposed, random or stepped); false with
  // a message when the domain is refused.
  bool argumentValues(const GCRepere& frame, std::vector<double>& out) const;

};

// Families whose computation belongs to the operations, areas and computed kinds.
class GCC : public GCCourbe { // B, C, W: Bézier, chronicle, B-spline
public:
  using GCCourbe::GCCourbe;
  std::string Reglage1 = "0", Reglage2 = "1"; // start and step (C), step (B, W)

  void assign(const GCCourbe& other) override;
  // The chronicle reads its ordinates here; Bézier and B-spline curves in drawSpline.
  bool draw(Canvas& canvas, GCRepere& frame) override;
  bool computesHere() const override { return Type == 'C' || Type == 'B' || Type == 'W'; }

private:
  bool drawSpline(Canvas& canvas, GCRepere& frame);
};
class GCA : public GCCourbe { // A: polygonal plate
public:
  using GCCourbe::GCCourbe;
  std::uint8_t Fermeture = 0; // 0 initial point, 1 axis y=0, 2 origin
  std::uint8_t StyleBrosse = 0, StyleBrosse2 = 0;
  GCCourbe* Mere = nullptr; // borrowed: the mother curve, re-attached before each drawing
  double Mesure = 0;

  // Takes the mother's name, parameters and colour, and the closing mode.
  void attach(GCCourbe& mother, std::uint8_t closing);
  bool draw(Canvas& canvas, GCRepere& frame) override;
  bool computesHere() const override { return Type == 'A'; }
  void describe(std::vector<std::string>& out) const override;
  // The plate's points from the mother's, closed as the mode says.
  std::vector<PointRecord> platePoints() const;
  static double measure(const std::vector<PointRecord>& pts, std::uint8_t closing, bool transformed);

protected:
  // Fills and outlines the polygon of the kept points.
  void fillPlate(Canvas& canvas, GCRepere& frame);
};
class GCtrA : public GCA { // K: transformed plate
public:
  using GCA::GCA;
  std::uint8_t Operation = 0;
  std::array<std::string, 6> Coefficients{"0", "0", "0", "0", "0", "0"};
};
// The operation curves (Q, U and O) have headers of their own.
class GCOperUnaire;
class GCOperBinaire;

// A new curve of the class its kind letter calls for (nullptr for an unknown letter).
std::unique_ptr<GCCourbe> CreateCurve(char kind, int number, int window);

} // namespace relvista

// The computed kinds: derivatives, equations, integrals, series, implicit curves, sequences.
#include "GCComputedKinds.h"
