#pragma once
// The update component: fetches the information file from the maker's
// server, compares versions, downloads the update into a folder, checks it
// and runs it. HTTPS only, at every step and every redirection; the
// information file gives the download's SHA-256 (and may give its size), and
// a download that does not match is deleted and never run.
//
// Information file: a settings file whose first section holding "Version"
// has the keys "Product", "Version", "Download", "ClientSideName",
// "RunParameters", "Redirection", "Auteur", "Email", and "SHA256" (64
// hexadecimal digits) and optionally "Size" (bytes).
//
// Errors are reported by text: "Connect", "InfosInvalide", "OverwriteFile",
// "HttpsOnly", "Certificat", "Timeout", "TooLarge", "Checksum".
#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class TWebUpdate : public QObject {
  Q_OBJECT
public:
  explicit TWebUpdate(QObject* parent = nullptr);
  ~TWebUpdate() override;

  // Settings.
  QString InfoUrl;                               // the information file's address
  QString CurrentVersion = QStringLiteral("1.21");
  QString ProductInfoVersion = QStringLiteral("1");
  QString Product = QStringLiteral("Courbalis");
  QStringList FieldNames = {QStringLiteral("Auteur"),        QStringLiteral("Email"),
                            QStringLiteral("ClientSideName"), QStringLiteral("Download"),
                            QStringLiteral("Product"),       QStringLiteral("Redirection"),
                            QStringLiteral("RunParameters"), QStringLiteral("Version")};
  bool RunUpdate = true;      // run the downloaded update
  bool EndProgram = true;     // end the program afterwards
  bool OverwriteFiles = true; // replace a file of the same name in the target folder
  QString TargetFolder;       // the temporary folder by default
  int StallTimeoutMs = 30000; // no byte for that long: the server is given up
  qint64 MaxInfoSize = 64 * 1024;
  // Certificates trusted on top of the system's (tests use a self-signed one).
  QList<QSslCertificate> ExtraCaCertificates;

  // Events, fired on the user-interface thread.
  std::function<void()> OnBeforeGetInfo;
  std::function<void()> OnAfterGetInfo;
  std::function<void()> OnNoUpdateFound;
  std::function<void(const QString& current, bool& mayUpdate, const QString& newer)> OnUpdateAvailable;
  std::function<void(qint64 total, qint64 downloaded)> OnDownloadProgress;
  std::function<void(const QString& error)> OnDownloadError;
  // Runs the checked download; by default a detached process.
  std::function<bool(const QString& file, const QString& parameters)> OnRunUpdate;
  // Ends the program after the update started; by default the application quits.
  std::function<void()> OnEndProgram;

  void CheckForUpdate();
  // Stops the download (or the check) without an error report.
  void Cancel();
  bool Busy() const { return Busy_; }
  // The checked file of the last download; empty when none.
  QString DownloadedFile() const { return Downloaded_; }

  // Dotted numbers compared part by part: "1.3" < "1.21" < "1.21.1".
  // Empty when either text is not a version.
  static std::optional<int> CompareVersions(const QString& a, const QString& b);

signals:
  // Every check ends here, whatever its outcome.
  void Finished();

private:
  void getInfo(const QUrl& url, int hops);
  void infoDone(QNetworkReply* reply, int hops);
  void download();
  void downloadData();
  void downloadDone();
  void fail(const QString& error);
  void finish();
  QNetworkReply* get(const QUrl& url);
  void armStall(QNetworkReply* reply);
  QString errorOf(QNetworkReply* reply) const;

  std::unique_ptr<QNetworkAccessManager> Net_;
  QPointer<QNetworkReply> Reply_;
  QTimer* Stall_ = nullptr;
  bool Busy_ = false;
  bool Cancelled_ = false;
  bool StallFired_ = false;
  bool InsecureRedirect_ = false;
  bool TooLarge_ = false;
  bool InfoPhase_ = false;
  QByteArray InfoBytes_;

  // The update found.
  QString NewVersion_;
  QUrl DownloadUrl_;
  QString ClientSideName_;
  QString RunParameters_;
  QByteArray Sha256_;
  qint64 AnnouncedSize_ = -1;

  std::unique_ptr<QFile> Part_;
  std::unique_ptr<QCryptographicHash> Hash_;
  qint64 Received_ = 0;
  QString Target_;
  QString Downloaded_;
};
