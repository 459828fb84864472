#pragma once
// Settings of one axis of a frame: visible range, graduation steps, scale type,
// axis line, lateral placement, labels and the axis name. The GCBase fields are
// those of the grid lines.
#include "GCTexte.h"

#include <string>

namespace relvista {

enum : std::uint8_t { ScaleArith = 0, ScaleLog = 1, ScaleProj = 2 };

class GCGrille : public GCBase {
public:
  explicit GCGrille(bool horizontal);

  std::string XinfTexte = "-5";
  std::string XsupTexte = "5";
  double Xinf = -5;
  double Xsup = 5;
  std::string Debut = "-5";
  std::string Pas1 = "1"; // "Pas 1er"
  std::string Pas2 = "0"; // "Pas 2nd"
  std::uint8_t Orientation;   // 1 horizontal axis, 0 vertical axis
  std::uint8_t Echelle = ScaleArith;
  GCBase Axe;                 // the axis line
  std::uint8_t Lateral = 0;
  std::int32_t Decalage = 0;
  std::uint8_t Graduation = 1;
  std::uint8_t VecteurUnitaire = 1;
  std::string Unite;          // appended to every label
  std::uint8_t Format = 0;    // number format of the labels
  Font FonteGrad;
  GCTexte Nom;                // the axis name

  static const char* scaleWord(std::uint8_t scale);
  // By the first letter, A, L or P; anything else is arithmetic.
  static std::uint8_t scaleFromText(const std::string& text);

  // Evaluates both texts; on failure or an unusable range the values in force
  // stay (and false is returned) so that a frame never divides by a zero range.
  bool setBounds(const std::string& inf, const std::string& sup);
  // Why a range cannot be drawn (empty when it can): a width that overflows
  // the reals would leave a frame without graduation or curve.
  static std::string RangeProblem(double lower, double upper);
  // Start, major and minor steps; false when one of them does not evaluate.
  bool steps(double& start, double& major, double& minor) const;
  // The label of a major graduation; `symbol` tells that it is written for the
  // "Symbol" font, where "p" draws pi.
  std::string label(double value, bool& symbol) const;
};

} // namespace relvista
