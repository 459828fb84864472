#pragma once
// The programs speak French: Qt's own buttons and dialogs (message box
// buttons, the colour, file and print dialogs) must too.
class QCoreApplication;
class QTranslator;

// Loads Qt's French catalogue from Qt's translations folder and installs it
// on the application, which owns it. Returns it, or nullptr when the
// catalogue is not installed (the standard texts then stay in English).
QTranslator* installFrenchTranslations(QCoreApplication& app);
