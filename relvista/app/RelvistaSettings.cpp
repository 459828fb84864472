/*
 * Reads and writes the RelvistaSettings fields in their ini sections, each key through a helper
 * that keeps the field's current value when the key is absent or its text does not convert. Flags
 * are stored as "1" or "0", colours through the colour-name text conversion, sizes as integers
 * clamped when read. resolveMenuPath turns a stored menu file name into a path, preferring the
 * user's copy in the writable folder over the shipped one.
 */
#include "RelvistaSettings.h"

#include "ColorNames.h"
#include "IniFile.h"
#include "ShippedFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString kBars = QStringLiteral("Barres d'outils");

// A present key is true only when its trimmed text is exactly "1": "0", "yes" or an empty value
// all give false, not the default.
bool readFlag(const IniFile& ini, const QString& section, const QString& key, bool def) {
  if (!ini.valueExists(section, key)) return def;
  return ini.readString(section, key).trimmed() == QLatin1String("1");
}

// Text that TextToColor cannot turn into a colour leaves the default.
TColor readColor(const IniFile& ini, const QString& section, const QString& key, TColor def) {
  TColor c;
  return relvista::TextToColor(ini.readString(section, key).toStdString(), c) ? c : def;
}

int readSize(const IniFile& ini, const QString& section, const QString& key, int def) {
  bool ok = false;
  // Example: " 5000 " trims and parses to 5000 and is clamped to 4096; "40" gives 80; "abc" or any
  // text that is no integer leaves def.
  const int v = ini.readString(section, key).trimmed().toInt(&ok);
  // A plot window's size stays within what its size dialog offers.
  return ok ? std::clamp(v, 80, 4096) : def;
}

} // namespace

// Each field is passed as its own default, so read layers the file over whatever the struct
// already holds; an empty menu value keeps the current MenuFile.
void RelvistaSettings::read(const IniFile& ini) {
  const QString menu = ini.readString(QStringLiteral("Menus"), QStringLiteral("menu")).trimmed();
  if (!menu.isEmpty()) MenuFile = menu;
  FormColour = readColor(ini, QStringLiteral("Couleurs"), QStringLiteral("CouleurFiche"), FormColour);
  Bars.warnings = readFlag(ini, kBars, QStringLiteral("Avertissement"), Bars.warnings);
  Bars.standard = readFlag(ini, kBars, QStringLiteral("Standard"), Bars.standard);
  Bars.oneCurve = readFlag(ini, kBars, QStringLiteral("OpéSur1crb"), Bars.oneCurve);
  Bars.geometric = readFlag(ini, kBars, QStringLiteral("TransfoGéom"), Bars.geometric);
  Bars.further = readFlag(ini, kBars, QStringLiteral("TransfoSupp"), Bars.further);
  Bars.statusBar = readFlag(ini, kBars, QStringLiteral("BarreEtat"), Bars.statusBar);
  const QString w = QStringLiteral("Fenetre");
  // Taken whenever the key exists, so an empty title in the file does replace the default.
  if (ini.valueExists(w, QStringLiteral("Titre"))) WindowTitle = ini.readString(w, QStringLiteral("Titre"));
  WindowColour = readColor(ini, w, QStringLiteral("Couleur"), WindowColour);
  WindowWidth = readSize(ini, w, QStringLiteral("Largeur"), WindowWidth);
  WindowHeight = readSize(ini, w, QStringLiteral("Hauteur"), WindowHeight);
}

// Every key is written, defaults included, in the forms read takes back: flags as "1"/"0", colours
// as their text, sizes as integers.
void RelvistaSettings::write(IniFile& ini) const {
  auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
  auto color = [](TColor c) { return QString::fromStdString(relvista::ColorToText(c)); };
  ini.writeString(QStringLiteral("Menus"), QStringLiteral("menu"), MenuFile);
  ini.writeString(QStringLiteral("Couleurs"), QStringLiteral("CouleurFiche"), color(FormColour));
  ini.writeString(kBars, QStringLiteral("Avertissement"), flag(Bars.warnings));
  ini.writeString(kBars, QStringLiteral("Standard"), flag(Bars.standard));
  ini.writeString(kBars, QStringLiteral("OpéSur1crb"), flag(Bars.oneCurve));
  ini.writeString(kBars, QStringLiteral("TransfoGéom"), flag(Bars.geometric));
  ini.writeString(kBars, QStringLiteral("TransfoSupp"), flag(Bars.further));
  ini.writeString(kBars, QStringLiteral("BarreEtat"), flag(Bars.statusBar));
  const QString w = QStringLiteral("Fenetre");
  ini.writeString(w, QStringLiteral("Titre"), WindowTitle);
  ini.writeString(w, QStringLiteral("Couleur"), color(WindowColour));
  ini.writeInteger(w, QStringLiteral("Largeur"), WindowWidth);
  ini.writeInteger(w, QStringLiteral("Hauteur"), WindowHeight);
}

QString RelvistaSettings::menuPath(const QString& programFolder) const {
  return resolveMenuPath(programFolder, MenuFile);
}

QString RelvistaSettings::resolveMenuPath(const QString& programFolder, const QString& menuFile) {
  QString rel = menuFile;
  // Backslashes become slashes first, so a name written with Windows separators, such as the
  // default "Menus\\defaut.txt", is handled as a relative path with a subfolder.
  rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // An absolute path is returned as it stands, whether the file exists or not.
  if (QDir::isAbsolutePath(rel)) return rel;
  const QString own = QDir(writableProgramFolder(programFolder)).filePath(rel);
  // Example: "Menus/perso.txt" is looked for in the writable program folder; when no file is
  // there, the path comes from shippedPath instead.
  return QFileInfo::exists(own) ? own : shippedPath(rel, programFolder);
}
