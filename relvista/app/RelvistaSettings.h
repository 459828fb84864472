#pragma once
// The program's part of "relvista.ini": menu file, form colour, tool bars and
// the look of new plot windows. The frame sections belong to GCRepere.
#include "Colors.h"

#include <QString>

class IniFile;

struct ToolBarVisibility {
  bool warnings = true;
  bool standard = true;
  bool oneCurve = false;
  bool geometric = false;
  bool further = false;
  bool statusBar = true;
  bool operator==(const ToolBarVisibility&) const = default;
};

struct RelvistaSettings {
  QString MenuFile = QStringLiteral("Menus\\defaut.txt");
  TColor FormColour = 0xA0C9F1;
  QString WindowTitle = QStringLiteral("Fenêtre 1");
  TColor WindowColour = clWhite;
  int WindowWidth = 508;
  int WindowHeight = 508;
  ToolBarVisibility Bars;

  // Keys that are missing or unreadable keep their defaults.
  void read(const IniFile& ini);
  void write(IniFile& ini) const;
  // MenuFile as a path, whatever separator it was written with (below).
  QString menuPath(const QString& programFolder) const;
  // A menu file named relative to the program ("Menus\\perso.txt"): the
  // user's own copy in the folder where the program writes, else the one
  // the program ships.
  static QString resolveMenuPath(const QString& programFolder, const QString& menuFile);
};
