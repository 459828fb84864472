/*
 * Installs a product's payload into a chosen folder and records everything it writes so that the
 * uninstaller can undo it. Install first refuses a folder that holds another product. It then
 * plans the files it will write outside the folder (the programs-menu launcher first, then the
 * document-type package and the theme icons) and gathers every existing file it would overwrite
 * that an earlier installation of this product did not leave unchanged. AskReplace must approve
 * that list before anything is extracted. After extraction it fills List_ with each file's SHA-256
 * and the folders it made, then writes the outside files, the uninstall record and the document
 * association. It writes the file list and the information file last; if either fails, everything
 * is undone. Finish, called after Install, reuses Earlier_, Accepted_, List_ and Folder_ to add
 * the desktop and quick-launch launchers.
 */
#include "Installation.h"

#include "DesktopIcons.h"
#include "DocumentType.h"
#include "DossFich.h"
#include "InstallerMessages.h"
#include "OutsideFiles.h"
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

// Maps each InstallError kind to the French text shown to the user; CorruptArchive, and any kind
// not listed, falls through to the damaged-archive message after the switch.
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
    // An error number of zero means no system error is known, so no parenthesised reason is
    // appended to the path.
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

// Chooses singular or plural wording by count; pathsForMessage caps the list, so 25 names show the
// first ten followed by "(25 en tout)".
QString ExistingFilesText(const QStringList& files) {
  return (files.size() == 1
              ? QStringLiteral("Ce fichier existe déjà, et cette installation le remplacerait sans l'avoir "
                               "installé (ou il a été modifié depuis) :\r\n%1")
              : QStringLiteral("Ces fichiers existent déjà, et cette installation les remplacerait sans les "
                               "avoir installés (ou ils ont été modifiés depuis) :\r\n%1"))
      .arg(pathsForMessage(files));
}

// RemoveOutsideFiles removes only recorded files strictly under one of these roots, so a record
// pointing anywhere else is left alone; empty launcher paths add no root.
QStringList OutsideRoots(const InstallInfo& info) {
  QStringList roots{QString::fromStdString(info.MenuFolder), DesktopIcons::ThemeFolder(),
                    QFileInfo(DocumentType::PackagePath()).absolutePath()};
  for (const std::string* link : {&info.DesktopLink, &info.QuickLaunchLink})
    if (!link->empty()) roots << QFileInfo(QString::fromStdString(*link)).absolutePath();
  return roots;
}

// For product "X" this gives UninstallKey followed by "\X"; Install scans the store's keys for
// this prefix to find other registered products.
QString UninstallRecordKey(const QString& product) {
  return UninstallKey + QLatin1Char('\\') + product;
}

TInstallation::TInstallation(ProductInfo product, std::span<const uint8_t> payload)
    : Product_(std::move(product)), Payload_(payload) {}

QString TInstallation::ProgramPath() const {
  return TDossFich::Join(Folder_, Product_.Program);
}

QString TInstallation::DesktopId() const {
  return MakerFolder + QLatin1Char('-') + Product_.Product + QStringLiteral(".desktop");
}

// Parses the payload only to sum its sizes; an InstallError from a damaged archive becomes nullopt
// instead of propagating.
std::optional<uint64_t> TInstallation::RequiredSize() const {
  try {
    return PayloadArchive(Payload_).TotalSize();
  } catch (const InstallError&) {
    return std::nullopt;
  }
}

namespace {
QString replaceRefusal(const QStringList& theirs) {
  return ExistingFilesText(theirs) +
         QStringLiteral("\r\n\r\nL'installation est annulée, aucun fichier n'a été remplacé.");
}

// Any value other than Bureau is named as the quick-launch launcher.
QString launcherName(int where) {
  return where == TRaccourci::Bureau ? QStringLiteral("Le raccourci sur le bureau")
                                     : QStringLiteral("Le raccourci de lancement rapide");
}
} // namespace

// Builds, without writing it, the launcher TRaccourci would make for `where`. Install and Finish
// both compare its Path and content with the disk through OutsideConflict, so they agree on
// conflicts only because both build it here. Only the programs-menu launcher gets the maker's
// subfolder, and a product with no icon gets an empty IconFile.
OutsidePlan TInstallation::launcherPlan(int where) const {
  TRaccourci r;
  r.SetDestination(TRaccourci::TDestination(where));
  r.AutoName = false;
  if (where == TRaccourci::Menu_Progs) r.ShortcutFolder = TDossFich::Join(TDossFich::Programs(), MakerFolder);
  r.SourceFile = TDossFich::Join(Folder_, Product_.Program);
  r.ShortcutName = Product_.Product;
  r.Description = Product_.Comment;
  r.GenericName = Product_.GenericName;
  r.IconFile = Product_.Icon.isEmpty() ? QString() : TDossFich::Join(Folder_, Product_.Icon);
  if (Product_.RegistersDocuments) r.MimeType = CblMimeType + QLatin1Char(';');
  return r.Plan();
}

// Also reads the list of the installation the uninstall record points at, so a reinstall into a
// new folder still recognises launchers the previous one wrote. That folder is read only when it
// is absolute and differs from `folder`. An unreadable information file there, or one naming
// another product, adds nothing; duplicates may remain, and recordOf uses the first match.
std::vector<OutsideFile> TInstallation::earlierOutside(const QString& folder) const {
  std::vector<OutsideFile> earlier = ReadFileList(toPath(folder)).Outside;
  const QString registered =
      QDir::cleanPath(TRegistre::ReadString(UninstallRecordKey(Product_.Product), QStringLiteral("InstallLocation")));
  if (!registered.isEmpty() && registered != folder && QDir::isAbsolutePath(registered)) {
    try {
      const InstallInfo info = ReadInstallInfo(toPath(TDossFich::Join(registered, QString::fromLatin1(InfoFileName))));
      // Only a record that really is this product's installation speaks for it.
      if (QString::fromStdString(info.Product) == Product_.Product)
        for (const OutsideFile& f : ReadFileList(toPath(registered)).Outside) earlier.push_back(f);
    } catch (const std::exception&) {
    }
  }
  return earlier;
}

void TInstallation::refuseOtherProduct(const QString& folder) const {
  const fs::path info = toPath(TDossFich::Join(folder, QString::fromLatin1(InfoFileName)));
  std::error_code ec;
  // symlink_status makes a link at that place count as present even when it dangles; a missing
  // file means no installation is there.
  if (!fs::exists(fs::symlink_status(info, ec))) return;
  QString other;
  try {
    other = QString::fromStdString(ReadInstallInfo(info).Product);
  } catch (const std::exception&) {
    return; // a damaged record of an earlier installation is rewritten
  }
  // The same product is being reinstalled, which is allowed.
  if (other == Product_.Product) return;
  throw InstallFailure(QStringLiteral("Le dossier d'installation contient déjà %1 :\r\n%2\r\n\r\nDeux logiciels "
                                      "ne peuvent pas partager un dossier : choisissez-en un autre. L'installation "
                                      "est annulée, rien n'a été écrit.")
                           .arg(other, folder));
}

void TInstallation::Install(const QString& folderText, const Progress& progress) {
  // Normalises to an absolute, clean path, so it compares equal to the cleaned registered
  // location; a relative "a/../b/" becomes "<current dir>/b".
  const QString folder = QDir::cleanPath(QFileInfo(folderText).absoluteFilePath());
  Folder_ = folder;
  auto say = [&](int percent, const QString& label) {
    if (progress) progress(percent, label);
  };
  // Runs before the try block, so its InstallFailure passes through unchanged, before anything is
  // written.
  refuseOtherProduct(folder);

  // 1-3: the payload, extracted under the installation folder; a file of
  // the user's in its way, there or outside, is replaced only on the
  // user's word.
  std::vector<std::string> files, folders;
  std::vector<OutsidePlan> outside; // written once the folder is complete
  QStringList madeParents;
  try {
    PayloadArchive archive(Payload_);
    Earlier_ = earlierOutside(folder);
    // Must stay first: the writing loop below treats outside.front() as the launcher written
    // through TRaccourci::Write, and the log names its path.
    outside.push_back(launcherPlan(TRaccourci::Menu_Progs));
    if (Product_.RegistersDocuments)
      if (OutsidePlan p = DocumentType::PackagePlan(archive, Product_.Program); !p.Path.isEmpty())
        outside.push_back(std::move(p));
    for (OutsidePlan& p : DesktopIcons::Plans(archive)) outside.push_back(std::move(p));
    // Collects four kinds of conflict: payload files in the folder, the planned outside files, the
    // finishing launchers already decided on, and another application set as default for the
    // document type.
    QStringList theirs = foreignFiles(archive, folder);
    for (const OutsidePlan& p : outside)
      if (OutsideConflict(p, Earlier_)) theirs << p.Path;
    // Checking the planned launchers now makes an unattended refusal happen before anything is
    // written, instead of during Finish.
    for (const auto& [planned, where] : {std::pair{DesktopPlanned, TRaccourci::Bureau},
                                         std::pair{QuickLaunchPlanned, TRaccourci::QuiqLunch}})
      if (const OutsidePlan p = launcherPlan(where); planned && OutsideConflict(p, Earlier_)) theirs << p.Path;
    if (Product_.RegistersDocuments)
      if (const QString other = DocumentType::OtherDefault(DesktopId()); !other.isEmpty())
        theirs << QStringLiteral("%1 (%2=%3)").arg(DocumentType::MimeAppsPath(), CblMimeType, other);
    // With files in the way, an unset AskReplace or a false answer throws before extraction.
    if (!theirs.isEmpty() && !(AskReplace && AskReplace(theirs))) throw InstallFailure(replaceRefusal(theirs));
    // Finish skips asking again for a launcher path accepted here.
    Accepted_ = theirs;
    // Computed before extraction, while the parents of the folder are still missing, so they can
    // be recorded and removed once empty.
    madeParents = MissingFolders(QFileInfo(folder).absolutePath());
    say(0, QStringLiteral("installation commencé..."));
    files = archive.ExtractAll(
        toPath(folder), [&](int percent) { say(percent, QStringLiteral("installation en cours ...")); }, &folders);
    archive.Close();
  } catch (const InstallError& e) {
    // Every InstallError from reading, planning or extracting becomes one French InstallFailure.
    throw InstallFailure(failureMessage(e, Product_.Version));
  }
  // What each file holds now, so that the uninstaller can tell a file the
  // user changed from the one installed. Folders an earlier installation
  // made stay ours, inside the folder and out.
  FileList& list = List_;
  // Reset so that a second Install on the same object does not accumulate entries.
  list = FileList{};
  // The list of an earlier installation in this folder, read before it is overwritten below.
  const FileList previous = ReadFileList(toPath(folder));
  for (const std::string& name : files)
    list.Files.push_back({name, FileSha256(TDossFich::Join(folder, QString::fromStdString(name)))});
  list.Folders = folders;
  // Merges folders without duplicates; for an older list, a file "bin/tools/a" adds "bin/tools"
  // and then "bin".
  for (const std::string& d : previous.Folders)
    if (std::find(list.Folders.begin(), list.Folders.end(), d) == list.Folders.end()) list.Folders.push_back(d);
  // An older installation recorded no folders: those holding its files
  // were its own.
  if (!previous.KnowsFolders)
    for (const InstalledFile& f : previous.Files)
      for (fs::path d = fs::path(f.Name).parent_path(); !d.empty(); d = d.parent_path())
        if (std::find(list.Folders.begin(), list.Folders.end(), d.generic_string()) == list.Folders.end())
          list.Folders.push_back(d.generic_string());
  // These flags mark the list as complete, so RemoveInstalledFiles trusts list.Folders instead of
  // deriving folders from file paths.
  list.KnowsFolders = true;
  list.KnowsOutside = true;
  list.OutsideFolders = previous.OutsideFolders;
  // Launchers of earlier runs that this one does not write again (the
  // desktop's, made when finishing) stay recorded while unchanged.
  for (const OutsideFile& f : previous.Outside) list.Outside.push_back(f);
  // Folders the wizard made and missing parents of the installation folder become this
  // installation's, removed once empty.
  RecordFolders(list, MadeFolders);
  RecordFolders(list, madeParents);
  // The maker's folders that another of its products made are shared: the
  // last product removed takes them. One the user made stays theirs.
  const QString menuFolder = TDossFich::Join(TDossFich::Programs(), MakerFolder);
  const QString ownKey = UninstallRecordKey(Product_.Product);
  const QStringList keys = TRegistre::Keys();
  // True when any uninstall record under UninstallKey belongs to a product other than this one.
  const bool otherProduct = std::any_of(keys.begin(), keys.end(), [&](const QString& k) {
    return k.startsWith(UninstallKey + QLatin1Char('\\')) && k != ownKey;
  });
  // A maker folder is recorded only when it exists as a directory, is named MakerFolder, and
  // another product is registered; RemoveOutsideFolders removes it only once empty.
  for (const QString& shared : {menuFolder, QFileInfo(folder).absolutePath()})
    if (otherProduct && QFileInfo(shared).fileName() == MakerFolder && QFileInfo(shared).isDir())
      RecordFolders(list, {shared});
  say(100, QStringLiteral("installation terminé."));
  Log_ << QStringLiteral("Fichiers installés dans %1 : %2").arg(folder).arg(files.size());

  // The archive may come without Unix permissions: the programs must run.
  for (const QString& exe : {Product_.Program, QStringLiteral("uninstall")}) {
    // Only the program and "uninstall", when they are regular files, get execute rights for all
    // and read rights for the owner.
    const QString p = TDossFich::Join(folder, exe);
    if (QFileInfo(p).isFile())
      QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOwner | QFile::ExeGroup |
                                   QFile::ExeOther | QFile::ReadOwner);
  }

  // 4: the programs-menu launcher, in the maker's menu folder; then the
  // document type and the icons. Each is recorded as it is written.
  QStringList notWritten;
  for (const OutsidePlan& plan : outside) {
    QString reason;
    // The address comparison picks the programs-menu launcher; it relies on outside never being
    // reordered.
    const bool launcher = &plan == &outside.front();
    // A failed write, whether an empty path from TRaccourci::Write or false from WriteOutside, is
    // noted with its reason and does not stop the installation.
    if (launcher ? !TRaccourci::Write(plan, list, &reason).isEmpty() : WriteOutside(plan, list, &reason)) continue;
    notWritten << QStringLiteral("%1 (%2)").arg(plan.Path, reason);
  }
  Log_ << QStringLiteral("Menu des programmes : %1").arg(outside.front().Path);

  // 5: the uninstall record; a store that cannot be written is skipped.
  const QString& key = ownKey;
  // The store's missing parent folders are recorded before the writes below, so they are removed
  // once empty.
  RecordFolders(list, MissingFolders(QFileInfo(TRegistre::StorePath()).absolutePath()));
  // && stops at the first failed write; the rest, and the log line, are skipped, and the
  // installation goes on.
  if (TRegistre::WriteString(key, QStringLiteral("DisplayName"), Product_.Version) &&
      TRegistre::WriteString(key, QStringLiteral("UninstallString"),
                             TDossFich::Join(folder, QStringLiteral("uninstall"))) &&
      TRegistre::WriteString(key, QStringLiteral("InstallLocation"), folder + QLatin1Char('/')))
    Log_ << QStringLiteral("Enregistrement de désinstallation : %1").arg(TRegistre::StorePath());

  // The association is made only when the document-type package exists on disk.
  if (Product_.RegistersDocuments && QFileInfo::exists(DocumentType::PackagePath())) {
    RecordFolders(list, MissingFolders(QFileInfo(DocumentType::MimeAppsPath()).absolutePath()));
    if (DocumentType::Associate(DesktopId()))
      Log_ << QStringLiteral("Type de document .cbl associé à %1").arg(Product_.Product);
  }
  // More than one plan means icons or the document type were planned besides the menu launcher.
  if (outside.size() > 1) Log_ << QStringLiteral("Icônes et type de document : %1").arg(DesktopIcons::ThemeFolder());
  if (!notWritten.isEmpty())
    Log_ << QStringLiteral("Non écrits : %1").arg(notWritten.join(QStringLiteral(", ")));

  // 6: the information file for the uninstaller, and the list of files.
  Info_ = InstallInfo{
      folder.toStdString(),
      menuFolder.toStdString(),
      TDossFich::Join(TDossFich::Desktop(), Product_.Product + QStringLiteral(".desktop")).toStdString(),
      TDossFich::Join(TDossFich::QuickLaunch(), Product_.Program).toStdString(),
      Product_.Product.toStdString(),
      Product_.Program.toStdString()};
  try {
    // The list is written before the information file; a throw from either runs the undo below.
    WriteFileList(toPath(folder), list);
    WriteInstallInfo(toPath(folder), Info_);
  } catch (const std::exception&) {
    // Without its information file the installation could never be
    // removed: undo it rather than leave it half done.
    RemoveInstalledFiles(folder, list);
    QFile::remove(TDossFich::Join(folder, QString::fromLatin1(FileListName)));
    RemoveOutsideFiles(list, OutsideRoots(Info_), nullptr);
    TRegistre::DeleteKey(key);
    if (Product_.RegistersDocuments) DocumentType::Unregister(DesktopId());
    // rmdir fails on a folder that is not empty, so the user's own files keep it.
    QDir().rmdir(folder);
    RemoveOutsideFolders(list);
    throw InstallFailure(
        QStringLiteral("Impossible d'écrire le fichier d'informations « inf.dat » dans :\r\n%1"
                       "\r\n\r\nL'installation est annulée, les fichiers copiés ont été "
                       "supprimés.")
            .arg(folder));
  }
  Log_ << QStringLiteral("Informations de désinstallation : %1")
              .arg(TDossFich::Join(folder, QString::fromLatin1(InfoFileName)));
}

// Relies on state Install left behind; without a prior Install, Folder_ is empty and the list is
// not rewritten.
QStringList TInstallation::Finish(bool desktop, bool quickLaunch, bool launch, const Launcher& launcher) {
  QStringList notes;
  bool wrote = false;
  for (const auto& [wanted, where] : {std::pair{desktop, TRaccourci::Bureau}, std::pair{quickLaunch, TRaccourci::QuiqLunch}}) {
    if (!wanted) continue;
    const OutsidePlan plan = launcherPlan(where);
    // A launcher over an unrecorded or changed file is made only when it was accepted during
    // Install or approved now.
    if (OutsideConflict(plan, Earlier_) && !Accepted_.contains(plan.Path)) {
      // Refused by the user, the launcher is simply not made; with nobody
      // to ask, the reason is told.
      if (AskReplace) {
        if (!AskReplace({plan.Path})) continue;
      } else {
        notes << QStringLiteral("%1 n'a pas été créé : %2 existe déjà et n'a pas été installé par %3.")
                     .arg(launcherName(where), plan.Path, Product_.Product);
        continue;
      }
    }
    QString reason;
    // TRaccourci::Write records the launcher into List_ and returns its path, or an empty string
    // on failure.
    const QString made = TRaccourci::Write(plan, List_, &reason);
    if (made.isEmpty()) {
      notes << QStringLiteral("%1 n'a pas pu être créé : %2 (%3).").arg(launcherName(where), plan.Path, reason);
      continue;
    }
    wrote = true;
    Log_ << (where == TRaccourci::Bureau ? QStringLiteral("Raccourci sur le bureau : %1")
                                         : QStringLiteral("Lancement rapide : %1"))
                .arg(made);
  }
  // The launchers join the record, so that the uninstaller removes them
  // while they are as made.
  if (wrote && !Folder_.isEmpty()) {
    try {
      // Only the file list is rewritten; the information file stays as Install wrote it.
      WriteFileList(toPath(Folder_), List_);
    } catch (const std::exception&) {
      notes << QStringLiteral("La liste des fichiers installés n'a pas pu être complétée : les raccourcis créés "
                              "resteront après la désinstallation.");
    }
  }
  // The program is started whatever happened to the launchers, and the launcher's result is
  // ignored.
  if (launch && launcher) launcher(ProgramPath());
  return notes;
}

std::string FileSha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // A read error while hashing gives the same empty result as an unopened file.
  if (!hash.addData(&f)) return {};
  return hash.result().toHex().toStdString();
}

QStringList RemoveInstalledFiles(const QString& folderText, const FileList& list, QStringList* changed) {
  QStringList removed;
  const fs::path folder = toPath(folderText);
  // With greater<>, "/f/a/b" sorts before "/f/a", so children are tried before their parents.
  std::set<fs::path, std::greater<>> dirs; // deepest first
  // Stops the upward walk at the installation folder, which is never itself added to dirs.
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
      // Any link between the folder and the file makes the file skipped.
      if (::lstat(d.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) throughLink = true;
    }
    if (throughLink) continue;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) continue;
    // Only regular files and links are candidates; directories and other kinds stay.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    const QString path = QString::fromStdString(p.string());
    // With a recorded sum, a link or a file of other content is reported as changed and kept;
    // without a sum, the file is removed whatever it holds.
    if (!file.Sha256.empty() && (!S_ISREG(st.st_mode) || FileSha256(path) != file.Sha256)) {
      if (changed) *changed << path;
      continue;
    }
    // unlink removes a link itself, never its target.
    if (::unlink(p.c_str()) == 0) removed << path;
  }
  for (const fs::path& d : dirs) {
    std::error_code ec;
    // A folder goes only when it is a real directory and empty; an error from is_empty counts as
    // not empty.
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
    // Identical content means overwriting loses nothing.
    if (archive.SameContent(i, toPath(target))) continue; // nothing would be lost
    const auto mine = std::find_if(previous.Files.begin(), previous.Files.end(),
                                   [&](const InstalledFile& f) { return f.Name == e.Name; });
    // A file an earlier installation wrote is replaced when it still holds
    // what was installed (lists of older installations kept no sums).
    if (mine != previous.Files.end() && (mine->Sha256.empty() || FileSha256(target) == mine->Sha256)) continue;
    // Native separators, since the paths are shown to the user.
    theirs << QDir::toNativeSeparators(target);
  }
  return theirs;
}
