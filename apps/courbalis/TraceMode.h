#pragma once
// The trace mode of the plotter: the cursor follows the selected curve and
// the status panel shows (x ; f(x)) and the slope there. The mouse's x picks
// the point; Left and Right move it by one pixel, with Shift by one
// graduation step, so that it works without a mouse. The mouse tools and the
// trace exclude each other as the tools exclude one another.
#include "Colors.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class QAction;
class TCalcfx;
class TFonction;
class TFormCourbalis;
class TMyPlan;

class TTraceMode : public QObject {
  Q_OBJECT
public:
  explicit TTraceMode(TFormCourbalis& window);
  ~TTraceMode() override;

  // "Trace", checkable, in the "Affichage" menu and the view tool bar.
  QAction* Action = nullptr;

  bool IsOn() const { return On_; }
  void SetOn(bool on);
  // The traced abscissa; the view is left as it is.
  double X() const { return X_; }
  void SetX(double x);
  // Moves the point by `pixels` pixel columns, or by `steps` graduation steps.
  void MoveByPixels(int pixels);
  void MoveBySteps(int steps);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The traced point of the selection at X: the panel's text, and where to
  // mark it when there is a point.
  struct Point {
    QString Text;
    bool Marked = false;
    double X = 0, Y = 0;
    TColor Color = 0;
  };
  Point locate();
  // The slope of the selected function at x from its derivative's formula,
  // else by a central difference; false when it has none there.
  bool slope(TFonction& f, double x, double& s);
  void drawMark(TMyPlan& plan);
  void refresh();
  void showReadout(const QString& text);

  TFormCourbalis& Window_;
  bool On_ = false;
  double X_ = 0;
  QString SavedPanel_;
  // The derivative of the last formula asked, compiled; null when it could
  // not be derived (then asked again only for another formula).
  bool DerivativeTried_ = false;
  std::string DerivedFormula_;
  std::unique_ptr<TCalcfx> Derivative_;
};
