#include "Uninstaller.h"

#include "DesktopIcons.h"
#include "DocumentType.h"
#include "DossFich.h"
#include "Installation.h"
#include "Lh5Coder.h"
#include "ProductInfo.h"
#include "Registre.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace fs = std::filesystem;

TUninstaller::TUninstaller(QString folder) : Folder_(QDir::cleanPath(std::move(folder))) {}

bool TUninstaller::ReadInfo() {
  const QString file = TDossFich::Join(Folder_, QString::fromLatin1(InfoFileName));
  try {
    Info_ = ReadInstallInfo(fs::path(file.toStdString()));
  } catch (const ECorruptFile&) {
    Error_ = QStringLiteral("Le fichier d'informations « %1 » est endommagé.\r\nLa "
                            "désinstallation est impossible, rien n'a été supprimé.")
                 .arg(file);
    return false;
  } catch (const std::exception&) {
    Error_ = QStringLiteral("Le fichier d'informations « %1 » est introuvable ou illisible.\r\n"
                            "La désinstallation est impossible, rien n'a été supprimé.")
                 .arg(file);
    return false;
  }
  // The file must describe the folder it lies in: a copy moved elsewhere
  // must not remove another installation.
  // Compared through their real paths: the uninstaller finds its folder with
  // links resolved, while the file keeps the path as it was typed.
  const QString recorded = QDir::cleanPath(QString::fromStdString(Info_.Folder));
  const QString real = QFileInfo(Folder_).canonicalFilePath();
  if (real.isEmpty() || QFileInfo(recorded).canonicalFilePath() != real) {
    Error_ = QStringLiteral("Le fichier d'informations « %1 » ne correspond pas à ce dossier.\r\n"
                            "La désinstallation est impossible, rien n'a été supprimé.")
                 .arg(file);
    return false;
  }
  Folder_ = recorded;
  return true;
}

QStringList TUninstaller::Run() {
  QStringList removed;
  const QString product = Product();
  const FileList files = ReadFileList(fs::path(Folder_.toStdString()));

  // Launchers first, so that nothing points at a removed program.
  const QString menuFolder = QString::fromStdString(Info_.MenuFolder);
  if (!menuFolder.isEmpty()) {
    const QString menu = TDossFich::Join(menuFolder, product + QStringLiteral(".desktop"));
    if (QFile::remove(menu)) removed << menu;
    if (QDir().rmdir(menuFolder)) removed << menuFolder;
  }
  const QString desktop = QString::fromStdString(Info_.DesktopLink);
  if (!desktop.isEmpty()) {
    QFile f(desktop);
    // Only a launcher of this installation, never a user's file of that name.
    if (f.open(QIODevice::ReadOnly) &&
        QString::fromUtf8(f.read(1 << 16)).contains(QStringLiteral("Path=") + Folder_)) {
      f.close();
      if (QFile::remove(desktop)) removed << desktop;
    }
  }
  const QString quick = QString::fromStdString(Info_.QuickLaunchLink);
  if (!quick.isEmpty()) {
    const QFileInfo link(quick);
    if (link.isSymLink() &&
        QFileInfo(QFileInfo(link.symLinkTarget()).absolutePath()).canonicalFilePath() ==
            QFileInfo(Folder_).canonicalFilePath() &&
        QFile::remove(quick))
      removed << quick;
  }
  const QString desktopId = MakerFolder + QLatin1Char('-') + product + QStringLiteral(".desktop");
  if (QFileInfo::exists(DocumentType::PackagePath()) || QFileInfo::exists(DocumentType::MimeAppsPath()))
    if (product == QStringLiteral("Courbalis")) DocumentType::Unregister(desktopId);
  // The desktop's launcher cache is ours when no launcher is left beside it.
  const QDir apps(TDossFich::Programs());
  if (apps.exists() && apps.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ==
                           QStringList{QStringLiteral("mimeinfo.cache")}) {
    QFile::remove(apps.filePath(QStringLiteral("mimeinfo.cache")));
    QDir().rmdir(apps.absolutePath());
  }

  std::vector<std::string> names;
  names.reserve(files.Files.size());
  for (const InstalledFile& f : files.Files) names.push_back(f.Name);
  removed << DesktopIcons::Remove(names);

  const QString key = UninstallRecordKey(product);
  const QString location = TRegistre::ReadString(key, QStringLiteral("InstallLocation"));
  if (location.isEmpty() || QDir::cleanPath(location) == Folder_) {
    if (TRegistre::KeyExists(key) && TRegistre::DeleteKey(key)) removed << key;
  }

  // The information files go with the program files, and so does the
  // settings file the program writes beside itself: it is the program's,
  // not a document of the user's.
  const QString settings = QString::fromStdString(Info_.Program) + QStringLiteral(".ini");
  for (const QString& own : {QString::fromLatin1(InfoFileName), QString::fromLatin1(FileListName), settings}) {
    const QString p = TDossFich::Join(Folder_, own);
    if (!QFileInfo(p).isFile() || QFileInfo(p).isSymLink()) continue;
    QFile::setPermissions(p, QFile::permissions(p) | QFile::WriteOwner);
    if (QFile::remove(p)) removed << p;
  }
  Changed_.clear();
  removed << RemoveInstalledFiles(Folder_, files, &Changed_);
  if (QDir().rmdir(Folder_)) removed << Folder_;

  Kept_.clear();
  if (QFileInfo(Folder_).isDir()) {
    QDirIterator it(Folder_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
      Kept_ << it.next();
  }
  Kept_.sort();
  return removed;
}
