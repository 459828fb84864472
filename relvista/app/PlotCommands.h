#pragma once
// Commands of the plot window on its curves (duplicate, rename, hide/show,
// delete across windows), the primitive and tangent click tools, the window
// commands (title, background picture), full-screen display and the keys
// that are not the parameters'.
#include <QPoint>
#include <QRect>
#include <QString>

class QKeyEvent;
class QMenu;
class TForm1;
namespace relvista {
class GCCourbe;
}

// Kinds the curve commands list.
constexpr const char* PlotCurveKinds = "BCDEGHIJLNOPQRSTUWXY";

// A copy of the curve (next curve number) opened in its modification dialog,
// added when confirmed; the number is given back when cancelled.
// "D&upliquer": the curve is chosen in the window first.
void DuplicateChosenCurve(TForm1* window);
// "Dupliquer en sens &inverse": the curve's points in reverse order, added at once.
// "Changer le nom de la courbe".
bool RenameCurve(TForm1* window, relvista::GCCourbe* curve);
// The hide/show dialog over the window's curves (0), polygon plates (1), other areas (2).
void HideShowCurves(TForm1* window, int which);
// "&Supprimer": curves chosen from any window, after confirmation.
void DeleteCurves(TForm1* window);
// "&Primitives/Orbites" and "&Tangentes": toggles of the click tools.
void TogglePrimitiveTool(TForm1* window);
void ToggleTangentTool(TForm1* window);
// The release of the click tools at a pixel; true when curves were added.
bool PrimitiveClick(TForm1* window, QPoint pixel);
bool TangentClick(TForm1* window, QPoint pixel);
// "Changer le tit&re".
void ChangeWindowTitle(TForm1* window);
// Background picture: "&Charger image", "&Ajuster image", "&Supprimer image".
void LoadPictureCommand(TForm1* window);
void AdjustPictureCommand(TForm1* window);
void RemovePictureCommand(TForm1* window);
// Full-screen display: the window leaves its frame, covers the screen and
// stays on top, five of its menus hidden; leaving puts it back as it was.
void EnterFullScreen(TForm1* window);
void LeaveFullScreen(TForm1* window);
TForm1* FullScreenWindow();
// Opens the help index the program in `programFolder` ships (beside it, else
// in its data folder) at a topic (0: the index itself).
// Returns the message to tell when the index is missing, empty otherwise.
QString OpenHelpTopic(const QString& programFolder, int topic);
// The help topic of the "Variations des paramètres" bar (the numbered topics
// of the status texts end at 12).
constexpr int VariationBarHelpTopic = 13;
// The help topic F1 opens for a status text (0 for the index).
int HelpTopicForStatus(const QString& status);
// F1, F2, Escape and the arrows; true when the key was handled.
bool HandlePlotKey(TForm1* window, QKeyEvent* e);
// Fills the window's menus with these commands.
void FillCurveCommands(TForm1* window, QMenu* curvesMenu);
void FillPictureCommands(TForm1* window, QMenu* optionsMenu);
