#pragma once
// The windowless twin of the plot view: a plot (plane, objects, view
// settings, commentary) that loads plotter documents and draws itself into
// any rectangle of any canvas. The open dialog's preview draws with it
// without touching the document being edited.
#include "Graph_Unit.h"
#include "PixelFormat.h"
#include "Traceurfx.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class TVirtualTraceurfx {
public:
  TVirtualTraceurfx();
  TVirtualTraceurfx(const TVirtualTraceurfx&) = delete;
  TVirtualTraceurfx& operator=(const TVirtualTraceurfx&) = delete;

  // The size the automatic steps and the frame modes are computed for.
  int Width() const { return Plane_.Width(); }
  int Height() const { return Plane_.Height(); }
  void SetWidth(int w);
  void SetHeight(int h);

  ::Font Font; // "Miriam Fixed", 8 points, bold, navy
  ::Pen CrayonAxes{clBlack, 2, PenStyle::Solid};
  TPixelFormat PixelFormat = pf8bit;
  bool ShowNombresOX = false; // x labels written
  bool ShowNombresOY = false; // y labels written

  TColor CouleurFond() const { return CouleurFond_; }
  void SetCouleurFond(TColor c);
  bool ShowGrille() const { return ShowGrille_; }
  void SetShowGrille(bool v) { ShowGrille_ = v; }
  bool ShowAxes() const { return ShowAxes_; }
  void SetShowAxes(bool v) { ShowAxes_ = v; }
  TOptionRepere Repere() const { return Repere_; }
  void SetRepere(TOptionRepere v);

  // Bounds, with the rules of the plot view; no change events.
  double Xmin() const { return Plane_.Xmin(); }
  double Xmax() const { return Plane_.Xmax(); }
  double Ymin() const { return Plane_.Ymin(); }
  double Ymax() const { return Plane_.Ymax(); }
  void SetXmin(double v);
  void SetXmax(double v);
  void SetYmin(double v);
  void SetYmax(double v);

  double PasGraduX() const { return PasGraduX_; }
  double PasGraduY() const { return PasGraduY_; }
  void SetPasGraduX(double v);
  void SetPasGraduY(double v);
  bool AutoGrad() const { return AutoGrad_; }
  void SetAutoGrad(bool v);
  bool ShowGradSec() const { return Plane_.ShowGradSec; }
  void SetShowGradSec(bool v) { Plane_.ShowGradSec = v; }
  TColor AxesColor() const { return Plane_.AxesColor; }
  void SetAxesColor(TColor c) { Plane_.AxesColor = c; }

  QStringList Commentaire;
  bool CommentRightAligned = true;

  std::function<void(TVirtualTraceurfx* sender)> OnGradChange;
  std::function<void(TVirtualTraceurfx* sender)> OnLoaded;

  bool Suspended() const { return Suspended_; }
  void SetSuspended(bool v) { Suspended_ = v; }
  // Nothing is shown between two DrawTo calls: there is nothing to redraw.
  void Redraw() {}

  // The document loading of the plot view, applied to this plot.
  bool LoadFromFile(const QString& path);
  bool LoadedPartly = false; // as TTraceurfx::LoadedPartly

  // Draws the whole view stretched into `rect` of the canvas: background,
  // frame, objects, and with `border` a black one-pixel outline.
  void DrawTo(::Canvas& canvas, const QRect& rect, bool border);

  TMyPlan& Plane() { return Plane_; }
  const TMyPlan& Plane() const { return Plane_; }
  TGraphes& Graphes() { return Graphes_; }
  const TGraphes& Graphes() const { return Graphes_; }

private:
  void updateAutoGrad();
  void applyRepere();
  void setBound(double v, bool alongX, bool low);
  void drawFrame(TMyPlan& plan) const;
  void drawGraduation(TMyPlan& plan, int w, bool alongX) const;
  void drawLabels(TMyPlan& plan, bool alongX) const;

  TMyPlan Plane_;
  TGraphes Graphes_{&Plane_};
  TColor CouleurFond_ = 15724527;
  bool ShowGrille_ = false;
  bool ShowAxes_ = true;
  TOptionRepere Repere_ = RepereQcq;
  double PasGraduX_ = 1;
  double PasGraduY_ = 1;
  bool AutoGrad_ = true;
  bool Suspended_ = false;
};
