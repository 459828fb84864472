#pragma once
// One relation of an inequality system ("X^2+Y^2<1", "Y!=0", ...): the line
// split at its comparison sign, both sides compiled with Y read from state
// entry 0, and the test at a world point. The same splitting decides the
// conditional display of texts.
#include "Formula.h"
#include "FormulaLanes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace relvista {

// Comparison types of a relation.
enum : std::uint8_t { IneqLess = 0, IneqGreater = 1, IneqLessEqual = 2, IneqGreaterEqual = 3, IneqEqual = 4 };

// A line cut at its comparison sign.
struct RelationParts {
  std::string Gauche, Droite;
  std::uint8_t TypeIneq = IneqLess;
  std::uint8_t Negation = 0; // set for "!="
};

// Splits a line at the first "!=", else the first "<" or "<=", else the first
// ">" or ">=", else the first "=" or "=="; false when it holds none of them.
bool SplitRelation(const std::string& line, RelationParts& out);

// The message of a line without comparison sign (number from 1).
std::string IllDefinedRelationMessage(int number);
// The message of a side that does not compile (number from 1).
std::string RelationSyntaxMessage(int number);

// What a relation test needs besides the point: the pixel's size in world
// units (for the neighbour rule of non-strict relations), the tolerance and
// whether the point is read in polar form.
struct RelationProbe {
  double PixelWidth = 0.0;
  double PixelHeight = 0.0;
  double Epsilon = 1e-11;
  bool Polar = false;
};

// A relation side that does not read Y, tabulated at the abscissae of a
// picture's columns for the three sets of points a painting tests: the pixel
// centres, and the two neighbouring points of the non-strict relations.
struct SideColumns {
  struct Set {
    std::vector<double> X, Value;
    std::vector<std::int64_t> Failed; // all bits set where the side fails
  };
  Set Sets[3];
};

class GCIneq {
public:
  GCIneq() = default;
  GCIneq(GCIneq&&) = default;
  GCIneq& operator=(GCIneq&&) = default;

  std::string Gauche, Droite;
  FormulaNode FGauche, FDroite;
  std::uint8_t TypeIneq = IneqLess;
  std::uint8_t Negation = 0;
  // Both sides for many points at once, when they allow it.
  FormulaLanes LGauche, LDroite;
  // Their column tables, when TabulateColumns made them.
  SideColumns CGauche, CDroite;

  // Splits and compiles one line; false with `error` set to the message.
  bool parse(const std::string& line, int number, std::string& error);
  // Whether the relation holds at the world point. Evaluates with the calling
  // thread's evaluator state (parameters must already be in ParamValues).
  bool holds(double x, double y, const RelationProbe& probe) const;
  // Both sides compared once at the world point: -1 when an evaluation
  // failed, else 1 when the comparison holds (within `epsilon` for the
  // non-strict types), 0 when not. The negation is not applied.
  int compareAt(double x, double y, bool polar, double epsilon) const;
};

// Parses every line of a system (blank lines are passed over); on the first failure the message is shown
// (ModelMessage), `out` is left empty and false is returned.
bool ParseRelations(const std::vector<std::string>& lines, std::vector<GCIneq>& out);
// The same, with the message returned instead of shown.
bool ParseRelations(const std::vector<std::string>& lines, std::vector<GCIneq>& out, std::string& error);

// Whether every relation holds at the world point (stops at the first false one).
bool ConjunctionHolds(const std::vector<GCIneq>& relations, double x, double y, const RelationProbe& probe);

// Whether ConjunctionRow can test the relations (every side compiled for lanes).
bool ConjunctionRowReady(const std::vector<GCIneq>& relations);
// Tabulates the sides that do not read Y at the abscissae xs of a picture's
// columns (rectangular form only), for ConjunctionRow to read where a point's
// abscissa is its column's. Uses the calling thread's evaluator state.
void TabulateColumns(std::vector<GCIneq>& relations, int n, const double* xs, const RelationProbe& probe);
// ConjunctionHolds at the n points (xs[k], ys[k]) of a row, relation by
// relation over the points still in: sets holds[k] to 1 or 0 and returns how
// many hold. Each point comes out as ConjunctionHolds gives it.
long long ConjunctionRow(const std::vector<GCIneq>& relations, int n, const double* xs, const double* ys,
                         const RelationProbe& probe, std::uint8_t* holds);
// The k-th point of a row is the picture's column k: the tables are read by it.

} // namespace relvista
