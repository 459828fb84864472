#include "Uninstaller.h"

#include "DesktopIcons.h"
#include "DocumentType.h"
#include "DossFich.h"
#include "Installation.h"
#include "OutsideFiles.h"
#include "Lh5Coder.h"
#include "ProductInfo.h"
#include "Registre.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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

namespace {
// A launcher an installation of this folder made: it runs from there.
bool launcherOf(const QString& path, const QString& folder) {
  QFile f(path);
  return !QFileInfo(path).isSymLink() && f.open(QIODevice::ReadOnly) &&
         QString::fromUtf8(f.read(1 << 16)).contains(QStringLiteral("Path=") + folder + QLatin1Char('\n'));
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  if (QFileInfo(path).isSymLink() || !f.open(QIODevice::ReadOnly) || f.size() > (1 << 20)) return {};
  return f.readAll();
}
} // namespace

QStringList TUninstaller::Run() {
  QStringList removed;
  const QString product = Product();
  const FileList files = ReadFileList(fs::path(Folder_.toStdString()));
  Changed_.clear();

  // Launchers first, so that nothing points at a removed program.
  const QString menuFolder = QString::fromStdString(Info_.MenuFolder);
  const QString desktop = QString::fromStdString(Info_.DesktopLink);
  const QString quick = QString::fromStdString(Info_.QuickLaunchLink);
  std::vector<std::string> names;
  names.reserve(files.Files.size());
  for (const InstalledFile& f : files.Files) names.push_back(f.Name);
  if (files.KnowsOutside) {
    // What the installation wrote outside its folder goes while it is as
    // written; a file the user changed or put in its place stays.
    removed << RemoveOutsideFiles(files, OutsideRoots(Info_), &Changed_);
  } else {
    // Older installations recorded nothing outside their folder: only what
    // can be told for theirs goes, launchers that run from this folder and
    // icons and a document type equal to the installed copies.
    for (const QString& launcher :
         {menuFolder.isEmpty() ? QString() : TDossFich::Join(menuFolder, product + QStringLiteral(".desktop")), desktop})
      if (!launcher.isEmpty() && launcherOf(launcher, Folder_) && QFile::remove(launcher)) removed << launcher;
    const QFileInfo link(quick);
    if (!quick.isEmpty() && link.isSymLink() &&
        QFileInfo(QFileInfo(link.symLinkTarget()).absolutePath()).canonicalFilePath() ==
            QFileInfo(Folder_).canonicalFilePath() &&
        QFile::remove(quick))
      removed << quick;
    removed << DesktopIcons::RemoveUnrecorded(Folder_, names);
    // Their menu folder went once empty, as it still does for them.
    if (!menuFolder.isEmpty() && QDir().rmdir(menuFolder)) removed << menuFolder;
    const QByteArray package = bytesOf(DocumentType::PackagePath());
    if (product == QStringLiteral("Courbalis") && !package.isEmpty() &&
        package == bytesOf(TDossFich::Join(Folder_, QStringLiteral("mime/") + QString::fromStdString(Info_.Program) +
                                                        QStringLiteral(".xml"))) &&
        QFile::remove(DocumentType::PackagePath()))
      removed << DocumentType::PackagePath();
  }
  const QString desktopId = MakerFolder + QLatin1Char('-') + product + QStringLiteral(".desktop");
  if (product == QStringLiteral("Courbalis") &&
      (QFileInfo::exists(DocumentType::MimeAppsPath()) || QFileInfo::exists(QFileInfo(DocumentType::PackagePath()).absolutePath())))
    DocumentType::Unregister(desktopId);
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
  QStringList changedInside;
  removed << RemoveInstalledFiles(Folder_, files, &changedInside);
  Changed_ = changedInside + Changed_;
  if (QDir().rmdir(Folder_)) removed << Folder_;
  // Then every folder the installation made outside, once empty. The
  // desktop's launcher cache is ours when it is all that is left in a
  // launcher folder the installation made.
  removed << RemoveOutsideFolders(files);
  // The desktop's launcher cache goes with the last launcher of its folder.
  const QDir apps(TDossFich::Programs());
  bool launcherLeft = false;
  for (QDirIterator it(apps.absolutePath(), {QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
       it.hasNext() && !launcherLeft;)
    launcherLeft = !it.next().isEmpty();
  if (apps.exists() && !launcherLeft && QFile::remove(apps.filePath(QStringLiteral("mimeinfo.cache")))) {
    removed << RemoveOutsideFolders(files);
    // Older installations' menu folder went with it, as it did for them.
    if (!files.KnowsOutside && apps.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      QDir().rmdir(apps.absolutePath());
  }

  Kept_.clear();
  if (QFileInfo(Folder_).isDir()) {
    QDirIterator it(Folder_, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
      Kept_ << it.next();
  }
  for (const QString& c : Changed_)
    if (!Kept_.contains(c)) Kept_ << c;
  Kept_.sort();
  return removed;
}
