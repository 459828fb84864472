#pragma once
// The plotter's analysis commands over the document's objects: the points
// of interest ("Points remarquables", listed and marked on the plot), the
// tangent and the normal at a point, and the derivative curve. The numbers
// come from the plain C++ analysis beside the engine; this is the window
// side: asking, listing, drawing, adding objects.
#include "Aires.h"
#include "PointsOfInterest.h"

#include <QDialog>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QRadioButton;
class QTreeWidget;
class TFonction;
class TFormCourbalis;
class TGraphes;
class TMyPlan;

namespace courbalis {

// The document's objects as the analysis sees them: every visible function
// whose formula is drawn, and every visible line (all when `onlyIndex` < 0,
// else that object alone). `indices` receives each one's index in the list.
std::vector<analysis::PlotObject> AnalysedObjects(TGraphes& graphes, int onlyIndex, std::vector<int>& indices);

// A number as the plotter lists it: `digits` significant digits, "0" for
// zero (never "-0").
QString AnalysisNumber(double v, int digits);

// The points of interest listed one per line, tab-separated (object,
// nature, x, y), as "Copier" puts them on the clipboard.
struct ListedPoint {
  QString Object;
  QString Nature;
  QString X;
  QString Y;
  double WorldX = 0;
  double WorldY = 0;
  bool Drawn = true; // false for an interval of zeros (drawn as a segment)
  double WorldXHi = 0;
};
std::vector<ListedPoint> ListPoints(TGraphes& graphes, const analysis::PointsResult& result,
                                    const std::vector<int>& indices, int digits);

// The tangent (or the normal) to f at x = a as the line a x + b y + c = 0;
// nothing, with the French reason, where f is not defined or not
// differentiable at a.
struct LineCoefficients {
  double A = 0, B = 0, C = 0;
};
std::optional<LineCoefficients> TangentAt(TFonction& f, double a, bool normal, QString& refusal);

// The derivative's formula as the "Infos" page shows it, simplified; empty
// with the French reason when it cannot be written.
std::string DerivativeFormula(const TFonction& f, QString& refusal);

} // namespace courbalis

// "Points remarquables": the list, marked on the plot while the dialog is
// open.
class TPointsRemarquablesDialog : public QDialog {
  Q_OBJECT
public:
  TPointsRemarquablesDialog(TFormCourbalis& window, QWidget* parent);
  // Computes again for the selection or every visible object.
  void Refresh();
  QRadioButton* SelectedOnly = nullptr;
  QRadioButton* AllVisible = nullptr;
  QCheckBox* FullDigits = nullptr;
  QTreeWidget* List = nullptr;
  QLabel* Summary = nullptr;
  const std::vector<courbalis::ListedPoint>& Points() const { return Points_; }
  // The list as tab-separated text, a header line first.
  QString Text() const;
  void Draw(TMyPlan& plan) const;

protected:
  void hideEvent(QHideEvent* e) override;

private:
  TFormCourbalis& Window_;
  std::vector<courbalis::ListedPoint> Points_;
};

// "Aire sous la courbe" and "Aire entre deux courbes": the functions, the
// bounds (typed, numbers or expressions such as pi/2), the value as it will
// be shown, and the areas of the document, which can be removed.
class QComboBox;
class QLineEdit;
class QListWidget;
class TAireDialog : public QDialog {
  Q_OBJECT
public:
  TAireDialog(TFormCourbalis& window, bool between, QWidget* parent);
  QComboBox* First = nullptr;
  QComboBox* Second = nullptr; // hidden under a single curve
  QLineEdit* EditA = nullptr;
  QLineEdit* EditB = nullptr;
  QLabel* Value = nullptr;
  QListWidget* Existing = nullptr;
  // The area as typed; false with the French reason when it cannot be
  // measured (the value label says it too).
  bool Current(TAire& aire, QString& refusal) const;
  void accept() override;
  void RefreshExisting();

protected:
  // While the dialog is open, a drag with the left button on the plot
  // chooses a and b.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void refreshValue();
  QString abscissaAt(int pixelX) const;
  bool Dragging_ = false;
  TFormCourbalis& Window_;
  std::vector<int> Functions_; // the document's functions, by index
};

// "Tracer une primitive": the function and the abscissa a where its
// primitive vanishes, and the document's primitives, which can be removed.
class TPrimitiveDialog : public QDialog {
  Q_OBJECT
public:
  TPrimitiveDialog(TFormCourbalis& window, QWidget* parent);
  QComboBox* Function = nullptr;
  QLineEdit* EditA = nullptr;
  QListWidget* Existing = nullptr;
  void accept() override;
  void RefreshExisting();

private:
  TFormCourbalis& Window_;
  std::vector<int> Functions_;
};

class TAnalysisCommands : public QObject {
  Q_OBJECT
public:
  explicit TAnalysisCommands(TFormCourbalis& window);

  QAction* PointsRemarquables = nullptr;
  QAction* Tangente = nullptr;
  QAction* Normale = nullptr;
  QAction* Derivee = nullptr;
  QAction* AireSous = nullptr;
  QAction* AireEntre = nullptr;
  QAction* Primitive = nullptr;
  std::function<int(TPrimitiveDialog&)> RunPrimitiveDialog;
  bool AddPrimitive();
  // The dialogs of the areas; tests drive them through this hook (the
  // dialog's exec by default).
  std::function<int(TAireDialog&)> RunAireDialog;
  bool AddAire(bool between);

  void ShowPoints();
  // The tangent or normal to the selected function at an abscissa asked
  // through AskAbscissa; true when a line was added.
  bool AddTangent(bool normal);
  bool AddDerivative();
  TPointsRemarquablesDialog* PointsDialog() const { return Dialog_; }

  // Asks "x = ?" (French dialog, accepting what the engine evaluates);
  // tests answer instead. Nothing when cancelled.
  std::function<std::optional<double>(const QString& title, const QString& prompt)> AskAbscissa;
  // Enables the commands for the selection (the menus call it when shown).
  void RefreshStates();
  // The document or its view changed: the states, and the open list, follow.
  void DocumentChanged();

private:
  TFonction* selectedFunction() const;
  TFormCourbalis& Window_;
  TPointsRemarquablesDialog* Dialog_ = nullptr;
};
