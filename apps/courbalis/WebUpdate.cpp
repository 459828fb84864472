/*
 * Runs an update check as a chain of network callbacks. CheckForUpdate fetches the information
 * file through getInfo, and infoDone parses it: it follows a Redirection, stops when the current
 * version is not older, or calls download. downloadData writes the body into a ".part" file while
 * hashing it, and downloadDone checks the hash and size, renames the file into place and may run
 * it. Every request passes through get, which judges redirections, and armStall, whose timer
 * aborts a silent reply. Each started check ends in fail or finish, both of which emit Finished.
 */
#include "WebUpdate.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTimer>

namespace {
bool secure(const QUrl& url) {
  return url.isValid() && url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
         !url.host().isEmpty();
}
} // namespace

TWebUpdate::TWebUpdate(QObject* parent)
    : QObject(parent), Net_(std::make_unique<QNetworkAccessManager>()),
      Stall_(new QTimer(this)) {
  TargetFolder = QDir::tempPath();
  Stall_->setSingleShot(true);
  connect(Stall_, &QTimer::timeout, this, [this] {
    // The flag is set before aborting so that errorOf reports "Timeout" rather than the
    // cancellation the abort itself produces.
    StallFired_ = true;
    if (Reply_) Reply_->abort();
  });
  OnRunUpdate = [](const QString& file, const QString& parameters) {
    return QProcess::startDetached(file, QProcess::splitCommand(parameters),
                                   QFileInfo(file).absolutePath());
  };
  OnEndProgram = [] { QCoreApplication::quit(); };
}

TWebUpdate::~TWebUpdate() {
  if (Reply_) {
    // Disconnecting first keeps the abort's finished signal from reaching infoDone or downloadDone
    // on an object being destroyed.
    Reply_->disconnect(this);
    Reply_->abort();
  }
  if (Part_) Part_->remove();
}

std::optional<int> TWebUpdate::CompareVersions(const QString& a, const QString& b) {
  // Only digits joined by single dots: "", "1.", "v1.2" and "-1" give no result.
  static const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+)*$"));
  if (!version.match(a.trimmed()).hasMatch() || !version.match(b.trimmed()).hasMatch())
    return std::nullopt;
  const QStringList pa = a.trimmed().split(QLatin1Char('.'));
  const QStringList pb = b.trimmed().split(QLatin1Char('.'));
  for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const qulonglong x = i < pa.size() ? pa[i].toULongLong() : 0;
    const qulonglong y = i < pb.size() ? pb[i].toULongLong() : 0;
    // Missing parts count as 0, so "1.2" equals "1.2.0"; "1.3" against "1.21" compares 3 with 21
    // and gives -1.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

QNetworkReply* TWebUpdate::get(const QUrl& url) {
  QNetworkRequest request(url);
  // Every redirection is judged here: never from HTTPS down to HTTP.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::UserVerifiedRedirectPolicy);
  // With the user-verified policy Qt waits at each hop for redirectAllowed, which the redirected
  // handler below emits only for https targets.
  request.setMaximumRedirectsAllowed(5);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  if (!ExtraCaCertificates.isEmpty()) {
    QList<QSslCertificate> cas = ssl.caCertificates();
    cas += ExtraCaCertificates;
    ssl.setCaCertificates(cas);
  }
  request.setSslConfiguration(ssl);
  QNetworkReply* reply = Net_->get(request);
  connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
    if (secure(to)) {
      emit reply->redirectAllowed();
    } else {
      InsecureRedirect_ = true;
      reply->abort();
    }
  });
  armStall(reply);
  return reply;
}

void TWebUpdate::armStall(QNetworkReply* reply) {
  // Each new request takes over Reply_ and clears the per-request flags, so any error reported
  // later belongs to that reply.
  Reply_ = reply;
  StallFired_ = false;
  InsecureRedirect_ = false;
  Stall_->start(StallTimeoutMs);
  // Every progress or header change restarts the single-shot timer, so StallTimeoutMs measures
  // silence, not the whole transfer.
  connect(reply, &QNetworkReply::downloadProgress, this, [this] { Stall_->start(StallTimeoutMs); });
  connect(reply, &QNetworkReply::metaDataChanged, this, [this] { Stall_->start(StallTimeoutMs); });
}

QString TWebUpdate::errorOf(QNetworkReply* reply) const {
  // This object's own abort flags come first, because an abort alone reports a cancellation that
  // would fall to the default below.
  if (InsecureRedirect_) return QStringLiteral("HttpsOnly");
  if (StallFired_) return QStringLiteral("Timeout");
  if (TooLarge_) return QStringLiteral("TooLarge");
  switch (reply->error()) {
  case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("Certificat");
  case QNetworkReply::InsecureRedirectError: return QStringLiteral("HttpsOnly");
  case QNetworkReply::TimeoutError: return QStringLiteral("Timeout");
  case QNetworkReply::ConnectionRefusedError:
  case QNetworkReply::RemoteHostClosedError:
  case QNetworkReply::HostNotFoundError:
  case QNetworkReply::NetworkSessionFailedError:
  case QNetworkReply::TemporaryNetworkFailureError:
  case QNetworkReply::UnknownNetworkError:
  case QNetworkReply::ProxyConnectionRefusedError:
  case QNetworkReply::ProxyNotFoundError: return QStringLiteral("Connect");
  default: break;
  }
  // Other failures, a missing page for instance, mean a bad information file while fetching it and
  // a connection failure while downloading.
  return InfoPhase_ ? QStringLiteral("InfosInvalide") : QStringLiteral("Connect");
}

void TWebUpdate::CheckForUpdate() {
  // A call made while a check runs is ignored and emits nothing.
  if (Busy_) return;
  Busy_ = true;
  Cancelled_ = false;
  TooLarge_ = false;
  Downloaded_.clear();
  // A connection kept from an earlier check keeps the certificates it was
  // verified with; every check verifies afresh.
  Net_->clearConnectionCache();
  // An information address that is not https fails before any request is made.
  const QUrl url(InfoUrl);
  if (!secure(url)) {
    fail(QStringLiteral("HttpsOnly"));
    return;
  }
  if (OnBeforeGetInfo) OnBeforeGetInfo();
  getInfo(url, 0);
}

void TWebUpdate::getInfo(const QUrl& url, int hops) {
  InfoPhase_ = true;
  InfoBytes_.clear();
  QNetworkReply* reply = get(url);
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
    InfoBytes_ += reply->readAll();
    // With the default limit of 64 Ko, the reply is aborted once 65537 bytes have arrived.
    if (InfoBytes_.size() > MaxInfoSize) {
      TooLarge_ = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::finished, this, [this, reply, hops] { infoDone(reply, hops); });
}

void TWebUpdate::infoDone(QNetworkReply* reply, int hops) {
  Stall_->stop();
  // deleteLater, because this runs inside the reply's own finished signal.
  reply->deleteLater();
  // Cancel has already emitted Finished, so nothing more is reported.
  if (Cancelled_) return;
  if (reply->isOpen()) InfoBytes_ += reply->readAll();
  if (OnAfterGetInfo) OnAfterGetInfo();
  if (reply->error() != QNetworkReply::NoError || InsecureRedirect_) {
    // In this phase an oversized reply counts as a bad information file rather than "TooLarge".
    const QString e = TooLarge_ ? QStringLiteral("InfosInvalide") : errorOf(reply);
    TooLarge_ = false;
    fail(e);
    return;
  }
  // Anything that does not read as our information file is garbage.
  const QString text = QString::fromUtf8(InfoBytes_);
  // Invalid UTF-8 turns into replacement characters, so a binary reply fails here, as does any NUL
  // byte.
  if (InfoBytes_.size() > MaxInfoSize || text.contains(QChar::ReplacementCharacter) ||
      InfoBytes_.contains('\0')) {
    fail(QStringLiteral("InfosInvalide"));
    return;
  }
  IniFile ini(QString{});
  ini.parse(text);
  QString section;
  // The first section, in the order sections() gives, that holds Version supplies every field read
  // below.
  for (const QString& s : ini.sections())
    if (ini.valueExists(s, QStringLiteral("Version"))) {
      section = s;
      break;
    }
  auto field = [&](const QString& key) { return ini.readString(section, key).trimmed(); };
  if (section.isEmpty()) {
    fail(QStringLiteral("InfosInvalide"));
    return;
  }
  const QString redirection = field(QStringLiteral("Redirection"));
  if (!redirection.isEmpty()) {
    const QUrl next(redirection);
    if (!secure(next)) {
      fail(QStringLiteral("HttpsOnly"));
      return;
    }
    // The first file is fetched with hops 0, so at most three redirections are followed and a
    // fourth Redirection fails.
    if (hops >= 3) {
      fail(QStringLiteral("InfosInvalide"));
      return;
    }
    if (OnBeforeGetInfo) OnBeforeGetInfo();
    getInfo(next, hops + 1);
    return;
  }
  const QString product = field(QStringLiteral("Product"));
  NewVersion_ = field(QStringLiteral("Version"));
  DownloadUrl_ = QUrl(field(QStringLiteral("Download")));
  ClientSideName_ = field(QStringLiteral("ClientSideName"));
  RunParameters_ = field(QStringLiteral("RunParameters"));
  const QString sha = field(QStringLiteral("SHA256")).toLower();
  const QString size = field(QStringLiteral("Size"));
  static const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
  bool sizeOk = true;
  AnnouncedSize_ = size.isEmpty() ? -1 : size.toLongLong(&sizeOk);
  const auto order = CompareVersions(CurrentVersion, NewVersion_);
  // An empty Product is accepted and a different one, in any case, fails; so does a version on
  // either side that CompareVersions rejects.
  if ((!product.isEmpty() && product.compare(Product, Qt::CaseInsensitive) != 0) || !order) {
    fail(QStringLiteral("InfosInvalide"));
    return;
  }
  // Equal or newer current version means no update; Busy_ is cleared first, so Busy() reads false
  // inside OnNoUpdateFound.
  if (*order >= 0) {
    Busy_ = false;
    if (OnNoUpdateFound) OnNoUpdateFound();
    finish();
    return;
  }
  // Hash and size are checked only once an update exists; an empty Size gives -1, while "0", "-5"
  // or "12ab" fail.
  if (DownloadUrl_.isEmpty() || !hex64.match(sha).hasMatch() || !sizeOk ||
      (AnnouncedSize_ != -1 && AnnouncedSize_ <= 0)) {
    fail(QStringLiteral("InfosInvalide"));
    return;
  }
  if (!secure(DownloadUrl_)) {
    fail(QStringLiteral("HttpsOnly"));
    return;
  }
  Sha256_ = QByteArray::fromHex(sha.toLatin1());
  bool may = true;
  // The handler refuses the download by setting mayUpdate to false, and the check then ends with
  // no error report.
  if (OnUpdateAvailable) OnUpdateAvailable(CurrentVersion, may, NewVersion_);
  if (!may || Cancelled_) {
    Busy_ = false;
    finish();
    return;
  }
  download();
}

void TWebUpdate::download() {
  InfoPhase_ = false;
  // The saved name is a plain file name: the server does not choose where
  // it lands.
  QString name = QFileInfo(ClientSideName_).fileName();
  // QFileInfo keeps only the last component, so "../../x.exe" becomes "x.exe"; an empty or ".."
  // name falls back to the download path's file name, then to "courbalis-update".
  if (name.isEmpty() || name == QStringLiteral("..")) name = QFileInfo(DownloadUrl_.path()).fileName();
  if (name.isEmpty() || name == QStringLiteral("..")) name = QStringLiteral("courbalis-update");
  Target_ = QDir(TargetFolder).filePath(name);
  // isSymLink also catches a link to a missing target, which exists() treats as absent; an
  // existing name is removed only when OverwriteFiles is set.
  if (QFileInfo::exists(Target_) || QFileInfo(Target_).isSymLink()) {
    if (!OverwriteFiles || !QFile::remove(Target_)) {
      fail(QStringLiteral("OverwriteFile"));
      return;
    }
  }
  Part_ = std::make_unique<QFile>(Target_ + QStringLiteral(".part"));
  QFile::remove(Part_->fileName());
  // NewOnly makes the open fail if the ".part" name still exists after the removal above.
  if (!Part_->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    Part_.reset();
    fail(QStringLiteral("OverwriteFile"));
    return;
  }
  Hash_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
  Received_ = 0;
  TooLarge_ = false;
  QNetworkReply* reply = get(DownloadUrl_);
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // A Content-Length above the announced size aborts before any of the body is stored.
    if (AnnouncedSize_ > 0 && length.isValid() && length.toLongLong() > AnnouncedSize_) {
      TooLarge_ = true;
      reply->abort();
    }
  });
  connect(reply, &QNetworkReply::readyRead, this, [this] { downloadData(); });
  connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    if (TooLarge_ || Cancelled_) return;
    if (AnnouncedSize_ > 0) total = AnnouncedSize_;
    if (OnDownloadProgress) OnDownloadProgress(total, received);
  });
  connect(reply, &QNetworkReply::finished, this, [this] { downloadDone(); });
}

void TWebUpdate::downloadData() {
  if (!Reply_ || !Part_ || !Reply_->isOpen()) return;
  const QByteArray chunk = Reply_->readAll();
  Received_ += chunk.size();
  // The count is checked before hashing and writing, so bytes past the announced size reach
  // neither the hash nor the file.
  if (AnnouncedSize_ > 0 && Received_ > AnnouncedSize_) {
    TooLarge_ = true;
    Reply_->abort();
    return;
  }
  Hash_->addData(chunk);
  if (Part_->write(chunk) != chunk.size()) {
    Reply_->abort(); // a full disk: reported as an unknown error below
    // The -1 marks a failed write; downloadDone tests it first and reports "Disque" instead of the
    // reply's cancellation.
    Received_ = -1;
  }
}

void TWebUpdate::downloadDone() {
  Stall_->stop();
  QNetworkReply* reply = Reply_;
  if (reply) reply->deleteLater();
  auto discard = [this] {
    if (Part_) {
      Part_->close();
      Part_->remove();
      Part_.reset();
    }
  };
  if (Cancelled_) {
    discard();
    return;
  }
  // On success the bytes not yet read are stored before the checks.
  if (reply && reply->error() == QNetworkReply::NoError && !TooLarge_) downloadData();
  if (!reply || reply->error() != QNetworkReply::NoError || TooLarge_ || InsecureRedirect_ ||
      Received_ < 0) {
    const QString e = Received_ < 0 ? QStringLiteral("Disque") : reply ? errorOf(reply) : QStringLiteral("Connect");
    discard();
    fail(e);
    return;
  }
  Part_->close();
  // With a size announced the count must match as well: 1000 announced and 999 received gives
  // "Checksum".
  if (Hash_->result() != Sha256_ || (AnnouncedSize_ > 0 && Received_ != AnnouncedSize_)) {
    discard();
    fail(QStringLiteral("Checksum"));
    return;
  }
  if (!Part_->rename(Target_)) {
    discard();
    fail(QStringLiteral("OverwriteFile"));
    return;
  }
  Part_.reset();
  // Owner-only read, write and execute permissions let the file be started as a program.
  QFile::setPermissions(Target_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Downloaded_ = Target_;
  Busy_ = false;
  // Finished comes before the update is started, and the program is ended only when OnRunUpdate
  // reports success and both settings allow it.
  finish();
  if (RunUpdate && OnRunUpdate && OnRunUpdate(Target_, RunParameters_) && EndProgram && OnEndProgram)
    OnEndProgram();
}

void TWebUpdate::Cancel() {
  if (!Busy_) return;
  Cancelled_ = true;
  Stall_->stop();
  // The abort's finished signal still reaches infoDone or downloadDone, and both return early on
  // Cancelled_.
  if (Reply_) Reply_->abort();
  if (Part_) {
    Part_->close();
    Part_->remove();
    Part_.reset();
  }
  Busy_ = false;
  finish();
}

void TWebUpdate::fail(const QString& error) {
  // Busy_ is cleared before the error handler runs, and Finished follows the handler.
  Busy_ = false;
  if (OnDownloadError) OnDownloadError(error);
  finish();
}

void TWebUpdate::finish() {
  emit Finished();
}
