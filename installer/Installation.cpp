#include "Installation.h"

#include "DesktopIcons.h"
#include "DocumentType.h"
#include "DossFich.h"
#include "InstallerMessages.h"
#include "PayloadArchive.h"
#include "Raccourci.h"
#include "Registre.h"
#include "SystemErrorText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
fs::path toPath(const QString& s) {
  return fs::path(s.toStdString());
}

QString failureMessage(const InstallError& e, const QString& version) {
  const QString path = QString::fromStdString(e.path());
  switch (e.kind()) {
  case InstallError::UnsafeEntry:
    return QStringLiteral("L'archive d'installation contient un fichier dont le chemin sort du "
                          "dossier d'installation :\r\n%1\r\n\r\nL'installation est annulée, rien "
                          "n'a été écrit.")
        .arg(path);
  case InstallError::DiskFull:
    return QStringLiteral("Espace disque insuffisant pour installer %1 dans :\r\n%2\r\n\r\n"
                          "L'installation est annulée, les fichiers copiés ont été supprimés.")
        .arg(version, path);
  case InstallError::CannotWrite: {
    const QString reason = e.error() ? frenchReasonForErrno(e.error(), true) : QString();
    return QStringLiteral("Impossible d'écrire dans :\r\n%1%2\r\n\r\nVérifiez que le dossier "
                          "d'installation est accessible en écriture. L'installation est annulée, "
                          "les fichiers copiés ont été supprimés.")
        .arg(path, reason.isEmpty() ? QString() : QStringLiteral("\r\n(") + reason + QLatin1Char(')'));
  }
  case InstallError::InTheWay:
    return QStringLiteral("Le dossier d'installation contient, à la place d'un fichier ou d'un dossier "
                          "à installer, un lien symbolique ou un élément d'un autre type :\r\n%1\r\n\r\n"
                          "L'installation est annulée, rien n'a été remplacé.")
        .arg(path);
  case InstallError::CorruptArchive:
    break;
  }
  return QStringLiteral("L'archive d'installation est endommagée.\r\n\r\nL'installation est "
                        "annulée, les fichiers copiés ont été supprimés.");
}
} // namespace

QString UninstallRecordKey(const QString& product) {
  return UninstallKey + QLatin1Char('\\') + product;
}

TInstallation::TInstallation(ProductInfo product, std::span<const uint8_t> payload)
    : Product_(std::move(product)), Payload_(payload) {}

QString TInstallation::DesktopId() const {
  return MakerFolder + QLatin1Char('-') + Product_.Product + QStringLiteral(".desktop");
}

std::optional<uint64_t> TInstallation::RequiredSize() const {
  try {
    return PayloadArchive(Payload_).TotalSize();
  } catch (const InstallError&) {
    return std::nullopt;
  }
}

void TInstallation::Install(const QString& folderText, const Progress& progress) {
  const QString folder = QDir::cleanPath(QFileInfo(folderText).absoluteFilePath());
  Folder_ = folder;
  auto say = [&](int percent, const QString& label) {
    if (progress) progress(percent, label);
  };

  // 1-3: the payload, extracted under the installation folder; a file of
  // the user's in its way is replaced only on the user's word.
  std::vector<std::string> files, folders;
  try {
    PayloadArchive archive(Payload_);
    const QStringList theirs = foreignFiles(archive, folder);
    if (!theirs.isEmpty() && !(AskReplace && AskReplace(theirs))) {
      throw InstallFailure(
          QStringLiteral("Le dossier d'installation contient déjà des fichiers que cette installation "
                         "remplacerait et qu'elle n'a pas installés (ou qui ont été modifiés depuis) :"
                         "\r\n%1\r\n\r\nL'installation est annulée, aucun fichier n'a été remplacé.")
              .arg(pathsForMessage(theirs)));
    }
    say(0, QStringLiteral("installation commencé..."));
    files = archive.ExtractAll(
        toPath(folder), [&](int percent) { say(percent, QStringLiteral("installation en cours ...")); }, &folders);
    archive.Close();
  } catch (const InstallError& e) {
    throw InstallFailure(failureMessage(e, Product_.Version));
  }
  // What each file holds now, so that the uninstaller can tell a file the
  // user changed from the one installed. Folders an earlier installation
  // made stay ours.
  FileList list;
  const FileList previous = ReadFileList(toPath(folder));
  for (const std::string& name : files)
    list.Files.push_back({name, FileSha256(TDossFich::Join(folder, QString::fromStdString(name)))});
  list.Folders = folders;
  for (const std::string& d : previous.Folders)
    if (std::find(list.Folders.begin(), list.Folders.end(), d) == list.Folders.end()) list.Folders.push_back(d);
  // An older installation recorded no folders: those holding its files
  // were its own.
  if (!previous.KnowsFolders)
    for (const InstalledFile& f : previous.Files)
      for (fs::path d = fs::path(f.Name).parent_path(); !d.empty(); d = d.parent_path())
        if (std::find(list.Folders.begin(), list.Folders.end(), d.generic_string()) == list.Folders.end())
          list.Folders.push_back(d.generic_string());
  list.KnowsFolders = true;
  say(100, QStringLiteral("installation terminé."));
  Log_ << QStringLiteral("Fichiers installés dans %1 : %2").arg(folder).arg(files.size());

  // The archive may come without Unix permissions: the programs must run.
  for (const QString& exe : {Product_.Program, QStringLiteral("uninstall")}) {
    const QString p = TDossFich::Join(folder, exe);
    if (QFileInfo(p).isFile())
      QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOwner | QFile::ExeGroup |
                                   QFile::ExeOther | QFile::ReadOwner);
  }

  const QString program = TDossFich::Join(folder, Product_.Program);
  const QString icon = Product_.Icon.isEmpty() ? QString() : TDossFich::Join(folder, Product_.Icon);

  // 4: the programs-menu launcher, in the maker's menu folder.
  const QString menuFolder = TDossFich::Join(TDossFich::Programs(), MakerFolder);
  {
    TRaccourci menu;
    menu.SetDestination(TRaccourci::Menu_Progs);
    menu.AutoName = false;
    menu.ShortcutFolder = menuFolder;
    menu.SourceFile = program;
    menu.ShortcutName = Product_.Product;
    menu.Description = Product_.Comment;
    menu.GenericName = Product_.GenericName;
    menu.IconFile = icon;
    if (Product_.RegistersDocuments) menu.MimeType = CblMimeType + QLatin1Char(';');
    const QString made = menu.Create();
    if (!made.isEmpty()) Log_ << QStringLiteral("Menu des programmes : %1").arg(made);
  }

  // 5: the uninstall record; a store that cannot be written is skipped.
  const QString key = UninstallRecordKey(Product_.Product);
  if (TRegistre::WriteString(key, QStringLiteral("DisplayName"), Product_.Version) &&
      TRegistre::WriteString(key, QStringLiteral("UninstallString"),
                             TDossFich::Join(folder, QStringLiteral("uninstall"))) &&
      TRegistre::WriteString(key, QStringLiteral("InstallLocation"), folder + QLatin1Char('/')))
    Log_ << QStringLiteral("Enregistrement de désinstallation : %1").arg(TRegistre::StorePath());

  if (Product_.RegistersDocuments &&
      DocumentType::Register(DesktopId(), TDossFich::Join(folder, QStringLiteral("mime/") + Product_.Program +
                                                                      QStringLiteral(".xml"))))
    Log_ << QStringLiteral("Type de document .cbl associé à %1").arg(Product_.Product);
  if (const QStringList icons = DesktopIcons::Install(folder, files); !icons.isEmpty())
    Log_ << QStringLiteral("Icônes : %1 dans %2").arg(icons.size()).arg(DesktopIcons::ThemeFolder());

  // 6: the information file for the uninstaller, and the list of files.
  Info_ = InstallInfo{
      folder.toStdString(),
      menuFolder.toStdString(),
      TDossFich::Join(TDossFich::Desktop(), Product_.Product + QStringLiteral(".desktop")).toStdString(),
      TDossFich::Join(TDossFich::QuickLaunch(), Product_.Program).toStdString(),
      Product_.Product.toStdString(),
      Product_.Program.toStdString()};
  try {
    WriteFileList(toPath(folder), list);
    WriteInstallInfo(toPath(folder), Info_);
  } catch (const std::exception&) {
    // Without its information file the installation could never be
    // removed: undo it rather than leave it half done.
    RemoveInstalledFiles(folder, list);
    QFile::remove(TDossFich::Join(folder, QString::fromLatin1(FileListName)));
    QFile::remove(TDossFich::Join(menuFolder, Product_.Product + QStringLiteral(".desktop")));
    QDir().rmdir(menuFolder);
    TRegistre::DeleteKey(key);
    if (Product_.RegistersDocuments) DocumentType::Unregister(DesktopId());
    DesktopIcons::Remove(files);
    QDir().rmdir(folder);
    throw InstallFailure(
        QStringLiteral("Impossible d'écrire le fichier d'informations « inf.dat » dans :\r\n%1"
                       "\r\n\r\nL'installation est annulée, les fichiers copiés ont été "
                       "supprimés.")
            .arg(folder));
  }
  Log_ << QStringLiteral("Informations de désinstallation : %1")
              .arg(TDossFich::Join(folder, QString::fromLatin1(InfoFileName)));
}

void TInstallation::Finish(bool desktop, bool quickLaunch, bool launch, const Launcher& launcher) {
  const QString program = TDossFich::Join(Folder_, Product_.Program);
  const QString icon = Product_.Icon.isEmpty() ? QString() : TDossFich::Join(Folder_, Product_.Icon);
  auto make = [&](TRaccourci::TDestination where) {
    TRaccourci r;
    r.SetDestination(where);
    r.AutoName = false;
    r.SourceFile = program;
    r.ShortcutName = Product_.Product;
    r.Description = Product_.Comment;
    r.GenericName = Product_.GenericName;
    r.IconFile = icon;
    if (Product_.RegistersDocuments) r.MimeType = CblMimeType + QLatin1Char(';');
    return r.Create();
  };
  if (desktop) {
    const QString made = make(TRaccourci::Bureau);
    if (!made.isEmpty()) Log_ << QStringLiteral("Raccourci sur le bureau : %1").arg(made);
  }
  if (quickLaunch) {
    const QString made = make(TRaccourci::QuiqLunch);
    if (!made.isEmpty()) Log_ << QStringLiteral("Lancement rapide : %1").arg(made);
  }
  if (launch && launcher) launcher(program);
}

std::string FileSha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return {};
  return hash.result().toHex().toStdString();
}

QStringList RemoveInstalledFiles(const QString& folderText, const FileList& list, QStringList* changed) {
  QStringList removed;
  const fs::path folder = toPath(folderText);
  std::set<fs::path, std::greater<>> dirs; // deepest first
  auto inside = [&](const fs::path& d) { return d != folder && d.string().size() > folder.string().size(); };
  if (list.KnowsFolders) {
    for (const std::string& name : list.Folders)
      if (IsSafeEntryName(name)) dirs.insert((folder / fs::path(name)).lexically_normal());
  }
  for (const InstalledFile& file : list.Files) {
    const std::string& name = file.Name;
    if (!IsSafeEntryName(name)) continue;
    const fs::path p = (folder / fs::path(name)).lexically_normal();
    if (!list.KnowsFolders)
      for (fs::path d = p.parent_path(); inside(d); d = d.parent_path()) dirs.insert(d);
    // A folder on the way that has become a link is not ours to go through.
    bool throughLink = false;
    for (fs::path d = p.parent_path(); inside(d); d = d.parent_path()) {
      struct stat st {};
      if (::lstat(d.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) throughLink = true;
    }
    if (throughLink) continue;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    const QString path = QString::fromStdString(p.string());
    if (!file.Sha256.empty() && (!S_ISREG(st.st_mode) || FileSha256(path) != file.Sha256)) {
      if (changed) *changed << path;
      continue;
    }
    if (::unlink(p.c_str()) == 0) removed << path;
  }
  for (const fs::path& d : dirs) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(d, ec)) && fs::is_empty(d, ec) && fs::remove(d, ec))
      removed << QString::fromStdString(d.string());
  }
  return removed;
}

QStringList TInstallation::foreignFiles(const PayloadArchive& archive, const QString& folder) const {
  QStringList theirs;
  const FileList previous = ReadFileList(toPath(folder));
  const auto& entries = archive.Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const PayloadEntry& e = entries[i];
    if (e.IsDir || !IsSafeEntryName(e.Name)) continue;
    const QString target = TDossFich::Join(folder, QString::fromStdString(e.Name));
    struct stat st {};
    // Links and other kinds are refused by the extraction itself, by name.
    if (::lstat(target.toStdString().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (archive.SameContent(i, toPath(target))) continue; // nothing would be lost
    const auto mine = std::find_if(previous.Files.begin(), previous.Files.end(),
                                   [&](const InstalledFile& f) { return f.Name == e.Name; });
    // A file an earlier installation wrote is replaced when it still holds
    // what was installed (lists of older installations kept no sums).
    if (mine != previous.Files.end() && (mine->Sha256.empty() || FileSha256(target) == mine->Sha256)) continue;
    theirs << QDir::toNativeSeparators(target);
  }
  return theirs;
}
