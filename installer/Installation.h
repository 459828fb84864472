#pragma once
// The installation itself, shared by the wizard and the unattended mode:
// extraction, programs-menu launcher, uninstall record, document type,
// "inf.dat"; then the finishing tasks. Failures come back as one French
// message and leave nothing of the installation behind.
#include "InstallInfo.h"
#include "OutsideFiles.h"
#include "ProductInfo.h"

class PayloadArchive;

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>

class InstallFailure : public std::runtime_error {
public:
  explicit InstallFailure(const QString& message)
      : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

class TInstallation {
public:
  TInstallation(ProductInfo product, std::span<const uint8_t> payload);

  const ProductInfo& Product() const { return Product_; }
  // Sum of the payload's uncompressed sizes; empty when it cannot be read.
  std::optional<uint64_t> RequiredSize() const;

  // (percent, label) while extracting: "installation commencé...",
  // "installation en cours ...", "installation terminé.".
  using Progress = std::function<void(int percent, const QString& label)>;
  void Install(const QString& folder, const Progress& progress = {});

  // Asked before anything is written when files the installation would
  // write (in its folder, or outside it: launchers, icons, the document
  // type and its default application) are there already and were not put
  // there by an installation of this product (or were changed since): true
  // replaces them. Unset (the unattended mode), the installation refuses and
  // names them. The finishing launchers ask the same when they are made.
  std::function<bool(const QStringList& files)> AskReplace;
  // The finishing launchers already decided on (the unattended mode makes
  // the desktop one): their places are checked with the others, before
  // anything is written.
  bool DesktopPlanned = false;
  bool QuickLaunchPlanned = false;
  // Folders made for this installation before it started (the wizard's
  // "voulez vous le creer ?"): the uninstaller removes them too, once empty.
  QStringList MadeFolders;

  // The finishing tasks. `launch` starts the program through `launcher`.
  // Returns, in French, each launcher that was not made and why.
  using Launcher = std::function<bool(const QString& program)>;
  QStringList Finish(bool desktop, bool quickLaunch, bool launch, const Launcher& launcher);

  // What was done, one line each, for the unattended mode.
  const QStringList& Log() const { return Log_; }
  const InstallInfo& Info() const { return Info_; }
  QString DesktopId() const;
  // The installed program.
  QString ProgramPath() const;

private:
  // The payload's files already in the folder that this installation would
  // replace and did not install (or that changed since), by full path.
  QStringList foreignFiles(const PayloadArchive& archive, const QString& folder) const;
  // The launcher `where` would be, for this installation.
  OutsidePlan launcherPlan(int where) const;
  // What earlier installations of this product recorded outside their
  // folder: this folder's list and the one of the registered installation.
  std::vector<OutsideFile> earlierOutside(const QString& folder) const;
  // Throws when `folder` holds another product's installation.
  void refuseOtherProduct(const QString& folder) const;

  ProductInfo Product_;
  std::span<const uint8_t> Payload_;
  InstallInfo Info_;
  QString Folder_;
  QStringList Log_;
  FileList List_;                    // what "inf.lst" records
  std::vector<OutsideFile> Earlier_; // what earlier installations wrote outside
  QStringList Accepted_;             // the user's files they agreed to replace
};

// The files an installation would replace without having installed them,
// told as the start of a sentence (the refusal or the question follows).
QString ExistingFilesText(const QStringList& files);

// The folders whose files an installation described by `info` may have
// written outside its folder: launchers, icons, the document type.
QStringList OutsideRoots(const InstallInfo& info);

// The uninstall record's key for a product.
QString UninstallRecordKey(const QString& product);

// Removes the listed files of an installation (regular files and links only,
// never following a link) whose content is still the one installed (a file
// without a recorded sum is removed as older installations did), then the
// folders it created once empty, deepest first. Lists of older
// installations name no folders: the folders the files leave empty go.
// Returns the paths removed; `changed` receives the installed files kept
// because the user changed them.
QStringList RemoveInstalledFiles(const QString& folder, const FileList& list, QStringList* changed = nullptr);

// The SHA-256 of a file's content in lower-case hexadecimal; empty when it
// cannot be read.
std::string FileSha256(const QString& path);
