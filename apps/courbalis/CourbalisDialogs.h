#pragma once
// Installs the dialogs the plot and its functions open on their own: the view
// editor ("Axes") and the function information dialog, whose failures are
// reported like the program's other messages.
#include "InfosFonction.h"

class TFonction;

void InstallCourbalisDialogs();

// What the information dialog is given about a function: its domain, and the
// x range of the plot that draws it (the default view when no plot holds it).
FunctionView functionViewOf(const TFonction& f);
