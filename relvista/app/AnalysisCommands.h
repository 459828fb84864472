#pragma once
// The analysis commands of a plot window: regressions, the discrete Fourier
// transform, special points and value tables.
#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QWidget;
class TForm1;
namespace relvista {
class GCCourbe;
}

// Runs a modal dialog of these commands; true when confirmed. Tests replace it
// to fill the dialog instead of waiting for a user.
extern std::function<bool(QDialog&)> RunAnalysisDialog;
// Asks for the name of a text file to write; empty when cancelled.
extern std::function<QString(QWidget* parent, const QString& filter)> AskSaveFileName;

// The curves chosen in the selection dialog among the window's curves (source
// window as the dialog says); empty when cancelled or nothing chosen.
std::vector<relvista::GCCourbe*> DesignateCurves(TForm1* window, const QString& title,
                                                 const QString& prompt);

void RunRegressions(TForm1* window);
void RunFourierTransform(TForm1* window);
void RunSpecialPoints(TForm1* window);
// "Tableaux de valeurs": the designated curves' table.
void ShowValueTables(TForm1* window);
// The table of one curve (the curve pop-up).
void ShowCurveValueTable(TForm1* window, int curveNumber);
// The table of these curves of a window; false (with the message) when a
// points file cannot be read.
bool ShowValueTableOf(TForm1* window, const std::vector<relvista::GCCourbe*>& curves);
