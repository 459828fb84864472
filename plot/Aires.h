#pragma once
// The areas of a plotter document: under the curve of a function (between
// it and the x axis) or between two functions, for x from A to B. Each is
// measured by the integral of the analysis beside the engine, shaded with
// its function's colour and a hatching, and labelled with its value typeset
// (∫ from A to B of f(x) dx = …). An area whose integral does not exist (a
// pole, a point outside the domain in [A ; B]) is never given a number: it
// is neither shaded nor labelled, and Measure says why.
#include <QString>
#include <string>

class TGraphes;
class TMyPlan;
class TFonction;

struct TAire {
  int Function = 0; // index of the function in the document's objects
  int Other = -1;   // index of the second function, or -1 for the x axis
  double A = 0;
  double B = 1;
  bool operator==(const TAire&) const = default;
};

struct TAireMesure {
  bool Ok = false;
  double Value = 0;
  QString Fault; // French, when not Ok
};

// The signed integral of f (or of f − g) from A to B; refused in French when
// an object is missing or is not a function, when A or B is not finite or
// A = B, when [A ; B] leaves a domain, or when the integral does not exist.
TAireMesure MesurerAire(const TGraphes& graphes, const TAire& aire);

// The label's markup: "\int_{A}^{B} f(x) dx = value".
QString AireMarkup(const TGraphes& graphes, const TAire& aire, const TAireMesure& m);

// Shades the area and writes its label on the plane's canvas; nothing for
// an area that cannot be measured.
void DrawAire(TMyPlan& plan, const TGraphes& graphes, const TAire& aire);

// A primitive of a function of the document: F(x) = ∫ from A to x of f(t) dt,
// the one that vanishes at A, computed numerically and drawn like a function
// in f's colour, dash-dotted, as far on each side of A as the integral exists
// (a pole or the end of f's domain ends it). Hidden with f, gone with f.
struct TPrimitive {
  int Function = 0;
  double A = 0;
  bool operator==(const TPrimitive&) const = default;
};

// F's name: the function's name in capitals when it is one letter ("F" for
// f), else its name followed by "_P".
QString PrimitiveName(const TGraphes& graphes, const TPrimitive& p);
// F at x; false, with the French reason, where the integral does not exist.
bool PrimitiveAt(const TGraphes& graphes, const TPrimitive& p, double x, double& value, QString* fault = nullptr);
void DrawPrimitive(TMyPlan& plan, const TGraphes& graphes, const TPrimitive& p);
