#pragma once
// Personal transformations in the curve tool: a transformation defined in an
// operation's parameter dialog kept under a name, listed in the main window's
// "Transfo. perso." menu, saved to and loaded from its text file, and applied
// to the curves designated in the active plot window.
#include "OperationSetup.h"
#include "PersonalTransforms.h"

#include <QString>
#include <functional>

class QWidget;
class TForm1;
class TMainForm;

// "Sauvegarde de la transformation" / "Sous quel nom ?": the name given, empty
// when cancelled. Tests replace it.
extern std::function<QString(QWidget* parent)> AskPersonalTransformName;
// File dialogs of the save and load commands (".txt"); empty when cancelled.
extern std::function<QString(QWidget* parent, bool save)> ChoosePersonalTransformFile;

// Asks a name for the request of a parameter dialog and keeps it: false when cancelled.
bool KeepPersonalTransform(TMainForm* main, QWidget* parent, const relvista::UnaryOperationRequest& request);
// Adds a transformation to the main window's list and menu, which becomes visible.
void AddPersonalTransform(TMainForm* main, const relvista::PersonalTransform& t);
// Loads a file; the number of transformations added (a missing file is told).
int LoadPersonalTransforms(TMainForm* main, const QString& path);
// Writes every kept transformation; false with the reason told.
bool SavePersonalTransforms(TMainForm* main, const QString& path);
// "&Transfo. personnelles" and "&Transfo. perso" of a plot window's "&Fichier" menu.
void LoadPersonalTransformsCommand(TForm1* window);
void SavePersonalTransformsCommand(TForm1* window);
// Applies a kept transformation to curves designated in `window`: true when curves were added.
bool RunPersonalTransform(TForm1* window, const relvista::PersonalTransform& t);
