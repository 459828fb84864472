#pragma once
// The coordinate frame of one plot window: world/pixel mapping for arithmetic,
// logarithmic and projective axes, layout after a resize, the drawing of axes,
// graduations, grids and labels, and the coarse map of what was drawn where.
#include "GCGrille.h"

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

class IniFile;

namespace relvista {

class GCRepere {
public:
  GCRepere(int window, int clientWidth, int clientHeight);

  int Fenetre;
  int LargeurClient = 0, HauteurClient = 0;
  int OrigineX = 0, OrigineY = 0; // top-left corner of the plot area
  int Largeur = 0, Hauteur = 0;   // plot area, the room left for the curves
  int ColonneAxeY = 0;            // pixel column of the vertical axis
  int LigneAxeX = 0;              // pixel row of the horizontal axis
  GCGrille GrH{true};
  GCGrille GrV{false};
  std::uint8_t Ortho = 0;
  std::uint8_t Polaire = 0;
  std::string HauteurOeilTexte = "5", DistanceOeilTexte = "6";
  double HauteurOeil = 5;  // projective view: eye height
  double DistanceOeil = 6; // and distance
  std::int32_t Horizon = 338; // height of the horizon above the base line, in pixels
  std::int32_t Haut = 0;
  std::uint8_t Drapeau = 1;
  double Echelle = 1.0; // print scale factor
  TColor CouleurFond = clWhite;
  // Off while a background picture lies under the frame.
  bool FillBackground = true;
  bool RepereVisible = true;

  // Fired when a resize cannot keep the frame orthonormal (the flag is cleared first).
  std::function<void()> OnOrthoLost;

  // Settings file sections "Repère", "Axe ...", "Gr. ...".
  void loadDefaults(const IniFile& ini);
  void saveSettings(IniFile& ini) const;

  void resize(int clientWidth, int clientHeight);
  bool setRanges(const std::string& xinf, const std::string& xsup, const std::string& yinf, const std::string& ysup);
  bool setEye(const std::string& height, const std::string& distance);
  // Keyboard zoom in place: factor > 1 zooms in.
  void zoom(double factor);

  // Graduation unit and pixels per unit (per decade on a logarithmic axis).
  double uniteX() const { return uX_; }
  double uniteY() const { return uY_; }
  int pixelsX() const { return pX_; }
  int pixelsY() const { return pY_; }

  int XToPixel(double x, double y) const;
  int YToPixel(double x, double y) const;
  void pixelToWorld(int px, int py, double& x, double& y) const;
  // Coordinates shown in the status bar, with the axis scales applied.
  void statusTexts(double x, double y, std::string& xs, std::string& ys) const;
  int horizonRow() const;

  bool outside(double x, double y) const;
  bool pixelOutside(int px, int py) const;
  // Which border a segment from inside to (x2, y2) crosses: 0 none, 1 left, 2 right, 3 bottom, 4 top.
  int borderCrossed(double x1, double y1, double x2, double y2) const;
  // The point where the segment from the inside point 1 to point 2 meets the border.
  bool clipSegment(double x1, double y1, double x2, double y2, double& bx, double& by) const;

  // Picking: -1 origin, -2 horizontal axis, -3 vertical axis, -4 and -5 unit vector tips.
  void resetPicking();
  void registerPixel(int px, int py, int code);
  // 0 nothing, the code, -4/-5 when a unit vector is among several, else -255.
  int codeAt(int px, int py, std::vector<int>* candidates = nullptr) const;

  struct Tick {
    double value;
    bool major;
    bool labelled;
    std::string label;
    bool symbol;
  };
  // The graduations of one axis in drawing order.
  std::vector<Tick> ticks(bool horizontal) const;
  void ticks(bool horizontal, std::vector<Tick>& out) const;

  void draw(Canvas& canvas);

  // The frame record of a window file, one text per line (UTF-8). The ten
  // parameter values travel with it.
  std::vector<std::string> writeRecord(const std::array<double, 10>& params) const;
  // Reads the record from lines[pos]; `withNames` is false for files of the
  // older form, whose axes carry no name line. On success pos is past the
  // record; on failure the frame is unchanged and `error` says why.
  bool readRecord(const std::vector<std::string>& lines, std::size_t& pos, std::array<double, 10>& params,
                  std::string& error, bool withNames = true);

private:
  void computeUnits();
  void computeAxes();
  double x0() const;
  double y0() const;
  int plotLeft() const { return OrigineX + 1; }
  int plotRight() const { return OrigineX + Largeur; }
  int plotTop() const { return OrigineY + 1; }
  int plotBottom() const { return OrigineY + Hauteur; }
  void drawGrids(Canvas& c);
  void drawAxes(Canvas& c);
  void drawUnitVectors(Canvas& c);
  void drawGraduations(Canvas& c);
  void drawNames(Canvas& c);
  void registerLine(int x1, int y1, int x2, int y2, int code);

  double uX_ = 1, uY_ = 1;
  int pX_ = 1, pY_ = 1;
  double uProj_ = 1;
  int pProj_ = 1;
  std::vector<std::vector<int>> cells_;
  int lastCell_ = -1, lastCode_ = 0; // the cell and code registered last
  // Kept from drawing to drawing, so that a redraw builds no list nor text anew.
  std::vector<Tick> tickBuffer_;
  struct ShownLabel {
    std::string label;
    bool symbol;
    QString text;
  };
  std::vector<ShownLabel> shownLabels_;
  // The text of a label as drawn: its characters, or the symbols they stand for.
  const QString& shownLabel(const std::string& label, bool symbol);

};

} // namespace relvista
