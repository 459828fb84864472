#pragma once
// What tells the plotter's installer from the calculator's.
#include <QString>

struct ProductInfo {
  QString Product;        // "Courbalis"
  QString Version;        // "Courbalis 1.71"
  QString Program;        // the program file name, "courbalis"
  QString WelcomeNote;    // the build's note on the welcome page
  QString Comment;        // one line for the programs menu
  QString GenericName;    // what the program is, for the menus ("Traceur de courbes")
  QString Icon;           // icon file name inside the payload
  bool RegistersDocuments = false; // the plotter opens ".cbl" documents
};

// The maker's folder: the installation folder and the programs-menu folder
// are named after it.
inline const QString MakerFolder = QStringLiteral("Dovrane");
