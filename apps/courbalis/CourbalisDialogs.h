#pragma once
// Installs the dialogs the plot and its functions open on their own: the view
// editor ("Axes") and the function information dialog, whose failures are
// reported like the program's other messages.
void InstallCourbalisDialogs();
