#pragma once
// The one-curve operation commands of a plot window: the five menus that reach
// them, the designation of the curves, the parameter dialog, the checks, and
// the result curves added to the window; the reverse duplicate; the change of
// an operation curve through its dialog.
#include "OperationSetup.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class TForm1;

namespace relvista {
class GCCourbe;
}

// "Avertissement": the frame is not orthonormal. The choice made.
class TRepAvert : public QDialog {
  Q_OBJECT
public:
  enum Choice { Cancel = 0, SameFrame = 1, MakeOrthonormal = 2 };
  explicit TRepAvert(QWidget* parent = nullptr);
  Choice choice() const { return choice_; }
  void choose(Choice c);

private:
  Choice choice_ = Cancel;
};

// Adds the operation menus to "&Actions" at the positions the main window's
// buttons designate: "&Opérations sur 1 courbe", "&Transformées", "&Lissages",
// "&Développées", "&Podaires", "&Opérations sur 2 courbes".
void FillOperationMenus(TForm1* window, QMenu* actions);

// The item a button of the operation bars triggers (its designation counts
// for showing it): nullptr for the buttons of the standard bar, which act on
// their own, and for "Homographie", which does nothing.
QAction* OperationButtonItem(const QList<QAction*>& topMenus, const QString& barMenu, const QString& buttonText,
                             int tag);

// The whole one-curve command for an operation code: true when curves were added.
bool RunOneCurveOperation(TForm1* window, int code);

// The same with the request already made (a personal transformation): the
// frame check, the designation of the curves and the refusals, then the results.
bool RunOneCurveRequest(TForm1* window, const relvista::UnaryOperationRequest& request);

// The results of an accepted request on the chosen mothers, added to `window`;
// "" when done, else the refusal told (nothing is then added).
QString ApplyUnaryOperation(TForm1* window, const QList<relvista::GCCourbe*>& mothers,
                            const relvista::UnaryOperationRequest& request);

// "Dupliquer en sens &inverse": the curve drawn in reverse order, added to the window.
relvista::GCCourbe* DuplicateReversed(TForm1* window, relvista::GCCourbe& mother);

// The parameter dialog of an existing operation curve: true when it changed.
bool EditOperationCurve(TForm1* window, relvista::GCCourbe* curve);
