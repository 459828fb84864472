/*
 * Turns a TRaccourci's settings into an OutsidePlan, either a freedesktop launcher's text or a
 * symbolic link, and writes it through WriteOutside, which records it in the file list. Plan only
 * builds; Create and Write write, then make a launcher executable.
 */
#include "Raccourci.h"

#include "DossFich.h"

#include <QFile>
#include <QFileInfo>

TRaccourci::TRaccourci() : ShortcutFolder(TDossFich::Desktop()) {}

// Both menu destinations share the programs folder; Bureau and QuiqLunch each have their own.
void TRaccourci::SetDestination(TDestination d) {
  Destination_ = d;
  switch (d) {
  case Bureau: ShortcutFolder = TDossFich::Desktop(); break;
  case QuiqLunch: ShortcutFolder = TDossFich::QuickLaunch(); break;
  case Menu_Progs:
  case Menu_Demarrer: ShortcutFolder = TDossFich::Programs(); break;
  }
}

// Example: program /opt/a$b%c gives "/opt/a\\$b%%c", followed by " %f" when takesFile.
QString TRaccourci::ExecLine(const QString& program, bool takesFile) {
  // Inside double quotes the characters " ` $ \ are escaped with a
  // backslash; the string value then escapes every backslash once more, and
  // a per cent sign is doubled as it would start a field code.
  QString quoted;
  for (QChar c : program) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
      quoted += QStringLiteral("\\\\") + c;
    else if (c == QLatin1Char('\\'))
      quoted += QStringLiteral("\\\\\\\\");
    else if (c == QLatin1Char('%'))
      quoted += QStringLiteral("%%");
    else
      quoted += c;
  }
  return QLatin1Char('"') + quoted + QLatin1Char('"') + (takesFile ? QStringLiteral(" %f") : QString());
}

namespace {
// Newlines and tabs would break the key=value line.
QString escaped(const QString& v) {
  QString out;
  for (QChar c : v) {
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else out += c;
  }
  return out;
}
} // namespace

OutsidePlan TRaccourci::Plan() const {
  const QFileInfo source(SourceFile);
  // A quick-launch entry is only a link named after the program file, pointing at SourceFile, with
  // no content.
  if (Destination_ == QuiqLunch)
    return {TDossFich::Join(ShortcutFolder, source.fileName()), {}, SourceFile};

  QString name = AutoName ? source.completeBaseName() : ShortcutName;
  // The test ignores case, so "Tracer.DESKTOP" stays as it is while "Tracer" becomes
  // "Tracer.desktop".
  if (!name.toUpper().endsWith(QStringLiteral(".DESKTOP"))) name += QStringLiteral(".desktop");

  QString text = QStringLiteral("[Desktop Entry]\n"
                                "Type=Application\n"
                                "Version=1.0\n");
  // Name is the file name without its extension.
  text += QStringLiteral("Name=") + escaped(QFileInfo(name).completeBaseName()) + QLatin1Char('\n');
  if (!GenericName.isEmpty()) text += QStringLiteral("GenericName=") + escaped(GenericName) + QLatin1Char('\n');
  if (!Description.isEmpty()) text += QStringLiteral("Comment=") + escaped(Description) + QLatin1Char('\n');
  // A document type makes the launcher pass the opened file through %f.
  text += QStringLiteral("Exec=") + ExecLine(SourceFile, !MimeType.isEmpty()) + QLatin1Char('\n');
  // Without a working folder the program's own folder is used; the uninstaller's launcherOf looks
  // for this line to recognise launchers of older installations.
  text += QStringLiteral("Path=") +
          escaped(WorkingFolder.isEmpty() ? source.absolutePath() : WorkingFolder) +
          QLatin1Char('\n');
  if (!IconFile.isEmpty()) text += QStringLiteral("Icon=") + escaped(IconFile) + QLatin1Char('\n');
  text += QStringLiteral("Terminal=false\n");
  if (!Categories.isEmpty()) text += QStringLiteral("Categories=") + Categories + QLatin1Char('\n');
  if (!MimeType.isEmpty()) text += QStringLiteral("MimeType=") + MimeType + QLatin1Char('\n');
  return {TDossFich::Join(ShortcutFolder, name), text.toUtf8(), {}};
}

QString TRaccourci::Create(FileList* list, QString* reason) {
  FileList unrecorded;
  // With no list given, the records go into a local list that is then dropped.
  return Write(Plan(), list ? *list : unrecorded, reason);
}

QString TRaccourci::Write(const OutsidePlan& plan, FileList& list, QString* reason) {
  if (!WriteOutside(plan, list, reason)) return {};
  // Desktops only start launchers on the desktop that are executable.
  if (plan.LinkTarget.isEmpty())
    QFile::setPermissions(plan.Path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  return plan.Path;
}
