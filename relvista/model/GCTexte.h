#pragma once
// A positioned text of a plot window: free texts, axis names and point legends.
// Its template carries field codes ("&x", "&moyy", "§2*PI§", ...) replaced by
// values when it is drawn, and a label markup ($ math, ^{}, _{}, \frac{}{}, ...).
#include "GCBase.h"
#include "ModelMessages.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace relvista {

class GCRepere;

// Conditional display: which template is drawn depends on relations between values.
struct GCAttribut {
  std::string TexteVrai;               // drawn when every condition holds
  std::string TexteFaux;               // drawn otherwise
  std::vector<std::string> Conditions; // one relation per line
  Font FonteVrai;
  Font FonteFaux;
};

// What a text may be linked to. Curves and areas answer through these hooks; a
// missing hook or a false answer prints "??" in place of the value.
struct TextLinks {
  // Point number n of the curve with that stamp: its abscissa, ordinate and slope.
  std::function<bool(const std::string& stamp, int n, double& x, double& y, double& slope)> point;
  // Every point of the curve with that stamp.
  std::function<bool(const std::string& stamp, std::vector<double>& xs, std::vector<double>& ys)> points;
  std::function<bool(const std::string& stamp, double& measure)> area;
  std::function<bool(const std::string& stamp, std::string& label1, std::string& label2)> labels;
};

// Current values of "&n", "&t", "&x", "&y": set by whoever draws point by point.
struct CurrentFieldValues {
  std::optional<double> n, t, x, y;
};
extern CurrentFieldValues FieldValues;

class GCTexte : public GCBase {
public:
  GCTexte();

  int Numero = 0;
  Font Fonte;
  bool Monde = true;           // position in world coordinates, else in pixels
  std::string XMonde = "0";    // formula texts of at most 20 characters
  std::string YMonde = "0";
  std::int32_t XPixel = 1;
  std::int32_t YPixel = 1;
  std::string Modele;          // the template
  std::string Orientation = "0"; // tenths of a degree
  std::int32_t NumPoint = 1;
  std::int32_t DecalH = 3;
  std::int32_t DecalV = 0;
  std::uint8_t ADroite = 1;
  GCAttribut Attribut;
  std::string LienPoint, LienStat, LienAire, LienLib; // stamps of the linked curves and area

  // Sets a world position; texts longer than 20 characters are cut.
  void setWorldPosition(const std::string& x, const std::string& y);
  // Sets a pixel position from texts; a text that is not an integer gives 1.
  void setPixelPosition(const std::string& x, const std::string& y);

  // The template with every field code and "§...§" block replaced.
  std::string substitute(const std::string& templ, const TextLinks& links) const;
  // The pixel where the text stands in this frame.
  bool pixelPosition(const GCRepere& frame, int& px, int& py) const;
  // Draws at a pixel point; `scale` is the print scale factor.
  void draw(Canvas& canvas, int px, int py, double scale, const TextLinks& links) const;
  // Draws at its own position.
  void draw(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const;
  // The same, what the drawing raises told once per change of the text and kept in Problem.
  void drawTelling(Canvas& canvas, const GCRepere& frame, const TextLinks& links) const;
  // What the last drawing raised (a text is drawn again at every repaint).
  mutable DrawProblem Problem;
  // What defines the text's drawing: a change of it tells a problem again.
  std::string definitionKey() const;

  // Which template and font the conditions select (the text's own when none).
  void chooseTemplate(const TextLinks& links, std::string& templ, Font& font) const;
};

} // namespace relvista
