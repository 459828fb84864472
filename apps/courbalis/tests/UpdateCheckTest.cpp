// The update check against a local HTTPS server on 127.0.0.1, started by
// the test with a self-signed certificate that only the test trusts.
#include "FormCourbalis.h"
#include "FormMessage.h"
#include "IniFile.h"
#include "MessageBox.h"
#include "UpdateCheck.h"
#include "UpdateFrm.h"
#include "WebUpdate.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <map>

namespace {

// Pictures for a human when SUITE_SHOTS_DIR is set and a display exists.
void shoot(const QString& name) {
  // Returns before taking any picture when the folder variable is empty or no DISPLAY is set, so
  // headless runs never start the external capture command.
  const QString dir = qEnvironmentVariable("SUITE_SHOTS_DIR");
  if (dir.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY")) return;
  // Five rounds of event processing let pending paints reach the screen before the capture; the
  // capture command's result is ignored, so a failed picture never fails a test.
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  QProcess::execute(QStringLiteral("import"), {"-window", "root", dir + "/" + name + ".png"});
}

// One canned answer of the test server. The constructor's defaults give a 200 answer with an empty
// body, which lets Routes[path] create an entry and lets tests write a route as a short braced
// list.
struct Route {
  Route(int status = 200, QByteArray body = {}, QByteArray extraHeaders = {}, bool stall = false,
        int chunkSize = 0, int intervalMs = 0)
      : Status(status), Body(std::move(body)), ExtraHeaders(std::move(extraHeaders)), Stall(stall),
        ChunkSize(chunkSize), IntervalMs(intervalMs) {}
  int Status;
  QByteArray Body;
  QByteArray ExtraHeaders;
  bool Stall;     // accept and never answer
  int ChunkSize;  // > 0: the body trickles out
  // Milliseconds between two chunks; only read when ChunkSize is greater than zero.
  int IntervalMs;
};

// A small HTTPS server, loopback only; answers one request per connection.
class TestServer : public QObject {
public:
  bool Start(const QString& folder) {
    const QString cert = folder + "/cert.pem", key = folder + "/key.pem";
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return false;
    QFile c(cert), k(key);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) return false;
    Certificate = QSslCertificate(c.readAll());
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(Certificate);
    conf.setPrivateKey(QSslKey(k.readAll(), QSsl::Rsa));
    // The server never asks the client for a certificate; only the client checks the server.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    Server.setSslConfiguration(conf);
    // One signal can stand for several ready connections, so the queue is drained in a loop until
    // nextPendingConnection returns null.
    connect(&Server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = Server.nextPendingConnection())
        serve(s);
    });
    // Port 0 lets the system choose a free port; Base() reads that port back, so it is only
    // meaningful after Start has succeeded.
    return Server.listen(QHostAddress::LocalHost, 0);
  }
  QString Base() const { return QStringLiteral("https://127.0.0.1:%1").arg(Server.serverPort()); }

  // Public so tests can hand it to the client as an extra authority; clearing it on the client
  // side makes the same server untrusted.
  QSslCertificate Certificate;
  // Keyed by the path exactly as written in the request line; any path without an entry gets a 404
  // with the body "absent".
  std::map<QString, Route> Routes;
  // Counts every parsed request head, stalled ones included, so a test can tell whether any HTTP
  // request reached the server at all.
  int Requests = 0;
  QSslServer Server;

private:
  // Buffers incoming bytes for each socket in its own heap QByteArray, which is freed together
  // with the socket when the peer disconnects.
  void serve(QTcpSocket* s) {
    auto* request = new QByteArray;
    connect(s, &QTcpSocket::disconnected, s, [s, request] {
      delete request;
      s->deleteLater();
    });
    connect(s, &QTcpSocket::readyRead, this, [this, s, request] {
      *request += s->readAll();
      // Waits for the blank line that ends the headers; any request body is never read. The buffer
      // is cleared after each head, and every answer closes the connection.
      if (!request->contains("\r\n\r\n") || request->isEmpty()) return;
      // Example: "GET /dl HTTP/1.1" splits into three words and the path is "/dl"; a first line
      // without a space leaves an empty path, which matches no route.
      const QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
      request->clear();
      const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
      ++Requests;
      const auto it = Routes.find(path);
      // The route is copied, so a test changing Routes later does not alter an answer already
      // being sent.
      Route r = it == Routes.end() ? Route{404, "absent"} : it->second;
      // A stalled route keeps the connection open with no answer, leaving the client to hit its
      // own stall timeout.
      if (r.Stall) return;
      // Content-Length always gives the whole body size, even when the body trickles out;
      // ExtraHeaders must end each of its lines with CRLF itself.
      s->write("HTTP/1.1 " + QByteArray::number(r.Status) + " X\r\nContent-Length: " +
               QByteArray::number(r.Body.size()) + "\r\nConnection: close\r\n" + r.ExtraHeaders + "\r\n");
      if (r.ChunkSize <= 0) {
        s->write(r.Body);
        s->disconnectFromHost();
        return;
      }
      // Trickling: a timer owned by the socket writes ChunkSize bytes per tick and a shared offset
      // carries the position between ticks. Example: 300 KiB in 32 KiB chunks takes ten ticks, the
      // last writing 12 KiB, then the socket closes.
      auto* timer = new QTimer(s);
      auto offset = std::make_shared<qsizetype>(0);
      connect(timer, &QTimer::timeout, s, [s, timer, offset, r] {
        s->write(r.Body.mid(*offset, r.ChunkSize));
        *offset += r.ChunkSize;
        if (*offset >= r.Body.size()) {
          timer->stop();
          s->disconnectFromHost();
        }
      });
      timer->start(r.IntervalMs);
    });
  }
};

// Builds the info file the client reads: an INI section with version, download address,
// client-side file name, the hex SHA-256 and byte size of the body the download route will serve,
// then any extra text. Tests break the check by editing this text or serving a different body.
QByteArray infoFile(const QString& version, const QString& download, const QByteArray& body,
                    const QString& extra = {}) {
  return QStringLiteral("[Courbalis]\nProduct=Courbalis\nVersion=%1\nDownload=%2\n"
                        "ClientSideName=courbalis-setup\nRunParameters=\nRedirection=\n"
                        "Auteur=Dovrane\nEmail=contact@courbalis.com\nSHA256=%3\nSize=%4\n%5")
      .arg(version, download,
           QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()))
      .arg(body.size())
      .arg(extra)
      .toUtf8();
}

// Each test gets its own temporary folder, server, settings file pointing at that server, and a
// shown window whose update checker trusts the test certificate.
class UpdateTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Without the openssl command no certificate can be made, so the test is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable("openssl").isEmpty()) GTEST_SKIP() << "openssl missing";
    ASSERT_TRUE(server.Start(dir.path()));
    settings = dir.filePath("courbalis.ini");
    // Written before the window is created, since the check reads its server address from the
    // settings file.
    setServer(server.Base());
    // Every message box is recorded in asked and answered from the front of answers; once answers
    // is empty the box's default button is returned, so a test only queues the answers it needs.
    messageHook() = [this](QWidget*, const MessageRequest& r) {
      asked.push_back(r);
      if (answers.empty()) return r.DefaultButton;
      const auto a = answers.front();
      answers.pop_front();
      return a;
    };
    form = std::make_unique<TFormCourbalis>(settings);
    form->show();
    check = form->findChild<TUpdateCheck*>();
    ASSERT_NE(check, nullptr);
    web = check->WebUpdate;
    web->ExtraCaCertificates = {server.Certificate};
    // A 700 ms stall timeout keeps the stalled-server case short.
    web->StallTimeoutMs = 700;
    QDir().mkpath(dir.filePath("target"));
    web->TargetFolder = dir.filePath("target");
    // Running the downloaded file and ending the program are replaced by recorders, so a
    // successful update only shows up in ran and ended.
    web->OnRunUpdate = [this](const QString& file, const QString&) {
      ran << file;
      return true;
    };
    web->OnEndProgram = [this] { ended = true; };
  }
  // Clears the hook, which captures this fixture, so message boxes in later tests do not reach a
  // destroyed object.
  void TearDown() override { messageHook() = nullptr; }

  // Rewrites only the server address; InfoUrl builds the info address from it, as the first test
  // checks.
  void setServer(const QString& address) {
    IniFile ini(settings);
    ini.writeString("Options", "UpdateServer", address);
    ini.save();
  }
  // Runs "Mise à jour" to its end, bounded in time.
  void runCheck() {
    // The spy is made before triggering because the check may finish inside trigger; then done
    // already holds the signal and waiting is skipped, otherwise it waits at most 15 s.
    QSignalSpy done(web, &TWebUpdate::Finished);
    form->Misejour1->trigger();
    if (done.isEmpty()) {
      ASSERT_TRUE(done.wait(15000)) << "the check never ended";
    }
  }
  // Hidden files are listed too, so a dot-named leftover in the target folder is counted.
  QStringList targetFiles() const { return QDir(dir.filePath("target")).entryList(QDir::Files | QDir::Hidden); }
  // Empty when no message box was shown yet.
  QString lastText() const { return asked.empty() ? QString() : asked.back().Text; }

  QTemporaryDir dir;
  TestServer server;
  QString settings;
  std::unique_ptr<TFormCourbalis> form;
  TUpdateCheck* check = nullptr;
  TWebUpdate* web = nullptr;
  std::vector<MessageRequest> asked;
  std::deque<QMessageBox::StandardButton> answers;
  QStringList ran;
  bool ended = false;
};

TEST_F(UpdateTest, TheCommandsAreOfferedAndTheServerComesFromTheSettingsFile) {
  EXPECT_TRUE(form->Misejour1->isEnabled());
  EXPECT_TRUE(form->Options1->isEnabled());
  EXPECT_TRUE(form->Options1->isVisible());
  EXPECT_EQ(TUpdateCheck::InfoUrl(settings), server.Base() + "/courbalis/update.upd");
  // A settings path with no file falls back to the built-in address.
  EXPECT_EQ(TUpdateCheck::InfoUrl(dir.filePath("absent.ini")),
            "https://www.courbalis.com/courbalis/update.upd");

  // Options: the start-up choice, written to the settings file.
  for (bool on : {true, false}) {
    // The hook replaces showing the dialog: it first sees the stored choice (off at the start,
    // then on after the first round), sets the new one, and returns true as an accepted dialog.
    check->OptionsDialogHook = [on](QCheckBox& box) {
      EXPECT_EQ(box.isChecked(), !on);
      EXPECT_EQ(box.text(), QStringLiteral("Détecter s'il y a une mise à jour au démarrage"));
      box.setChecked(on);
      return true;
    };
    form->Options1->trigger();
    EXPECT_EQ(form->Upgrade(), on);
    EXPECT_EQ(IniFile(settings).readBool("Options", "Upgrade", !on), on);
    // A new window reads the choice back from the file; check must then be looked up again in that
    // window.
    form.reset();
    form = std::make_unique<TFormCourbalis>(settings);
    EXPECT_EQ(form->Upgrade(), on) << "the choice survives a restart";
    check = form->findChild<TUpdateCheck*>();
  }
}

// Going on the network at start-up needs the user's consent; a settings file
// holding "Upgrade=1" by default (as every file written before did) is not one.
TEST_F(UpdateTest, StartingUpMakesNoConnectionUnlessTheUserTurnedTheCheckOn) {
  // Announces 9.0 so that a check which does run finds an update; the "No" queued before each
  // start declines it.
  server.Routes["/courbalis/update.upd"] = {200, infoFile("9.0", server.Base() + "/dl", "x")};
  const struct {
    const char* name;
    std::map<QString, bool> options;
    bool connects;
  } cases[] = {
      {"no choice", {}, false},
      {"Upgrade=1 by default", {{"Upgrade", true}}, false},
      {"chosen off", {{"Upgrade", false}, {"UpgradeConsenti", false}}, false},
      {"chosen on", {{"Upgrade", true}, {"UpgradeConsenti", true}}, true},
  };
  for (const auto& c : cases) {
    {
      // The old window is destroyed first because it writes its settings while closing and would
      // overwrite the file prepared below.
      form.reset(); // it writes its settings as it closes
      QFile::remove(settings);
      IniFile ini(settings);
      // Only the last case sets both Upgrade and UpgradeConsenti to true; Upgrade=1 alone must not
      // count as consent.
      for (const auto& [key, value] : c.options)
        ini.writeBool("Options", key, value);
      ini.writeString("Options", "UpdateServer", server.Base());
      ASSERT_TRUE(ini.save());
    }
    form.reset();
    form = std::make_unique<TFormCourbalis>(settings);
    auto* startup = form->findChild<TUpdateCheck*>();
    startup->WebUpdate->ExtraCaCertificates = {server.Certificate};
    // Returns false so that nothing is run even if declining the offer failed.
    startup->WebUpdate->OnRunUpdate = [](const QString&, const QString&) { return false; };
    const int before = server.Requests;
    QSignalSpy done(startup->WebUpdate, &TWebUpdate::Finished);
    answers = {QMessageBox::No};
    // StartupCheck reports whether it started a connection; that answer is then checked against
    // the server's request count.
    EXPECT_EQ(startup->StartupCheck(), c.connects) << c.name;
    if (c.connects) {
      if (done.isEmpty()) {
        EXPECT_TRUE(done.wait(15000)) << c.name;
      }
    } else {
      // Gives any request that should not happen 300 ms to reach the server before counting.
      QTest::qWait(300);
    }
    EXPECT_EQ(server.Requests > before, c.connects) << c.name;
  }
}

TEST_F(UpdateTest, NoNewerVersionSaysSo) {
  server.Routes["/courbalis/update.upd"] = {200, infoFile("1.21", server.Base() + "/dl", "x")};
  bool searching = false;
  // Wraps the existing hook, calling it first, then records whether the "searching" message window
  // is up with its text at the moment the info is fetched.
  const auto before = web->OnBeforeGetInfo;
  web->OnBeforeGetInfo = [&] {
    before();
    searching = check->form_Message->isVisible() &&
                check->form_Message->Label1->text() == QStringLiteral("Recherche de mise à jour ...");
  };
  runCheck();
  EXPECT_TRUE(searching);
  EXPECT_FALSE(check->form_Message->isVisible());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(lastText(), QStringLiteral("Vous avez la dernière version"));
  EXPECT_EQ(asked.back().Icon, QMessageBox::Information);
  EXPECT_TRUE(ran.isEmpty());
}

TEST_F(UpdateTest, AnAcceptedUpdateDownloadsWithProgressIsCheckedAndRuns) {
  // 300 KiB of varied bytes, so a truncated or reordered download changes the checksum.
  QByteArray body(300 * 1024, '\0');
  for (int i = 0; i < body.size(); ++i)
    body[i] = char(i * 7 + i / 251);
  server.Routes["/courbalis/update.upd"] = {200, infoFile("1.30", server.Base() + "/dl/setup", body)};
  // 32 KiB chunks every 40 ms spread the download over ten ticks, giving several progress
  // callbacks.
  server.Routes["/dl/setup"] = {200, body, {}, false, 32 * 1024, 40};
  answers = {QMessageBox::Yes};
  // A fixed 2000 ms makes the speed exact: 300 × 1024 bytes over 2 s is 150.00 Ko/s, the text
  // expected below.
  check->UpdateFrm->ElapsedMs = [] { return 2000; };
  bool mainHidden = false, windowShown = false;
  int progressCalls = 0;
  bool shot = false;
  const auto progress = web->OnDownloadProgress;
  // Wraps the progress hook to record, during the download, that the main window is hidden and the
  // update window shown; one picture is taken once half is received.
  web->OnDownloadProgress = [&](qint64 total, qint64 done) {
    progress(total, done);
    ++progressCalls;
    mainHidden = !form->isVisible();
    windowShown = check->UpdateFrm->isVisible();
    if (done * 2 >= total && !shot) {
      shot = true;
      shoot("update-download");
    }
  };
  runCheck();
  ASSERT_EQ(asked.size(), 1u) << lastText().toStdString();
  EXPECT_EQ(asked[0].Text, QStringLiteral("Un nouvelle version (1.30) est disponible\r\nvouler vous "
                                          "faire une mise à jour maintenent?"));
  EXPECT_EQ(asked[0].Caption, QStringLiteral("Mise à jour"));
  EXPECT_GT(progressCalls, 3);
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(windowShown);
  EXPECT_EQ(check->UpdateFrm->ProgressBar1->maximum(), body.size());
  EXPECT_EQ(check->UpdateFrm->ProgressBar1->value(), body.size());
  EXPECT_EQ(check->UpdateFrm->LabelVitesse->text(), QStringLiteral("Vitesse de téléchargement : 150.00 Ko/s"));
  // The file takes the ClientSideName from the info file, lands in the target folder with execute
  // permission, and is the only file there.
  const QString file = dir.filePath("target/courbalis-setup");
  EXPECT_EQ(ran, QStringList{file});
  EXPECT_TRUE(ended);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), body);
  EXPECT_TRUE(QFileInfo(file).isExecutable());
  EXPECT_EQ(targetFiles(), QStringList{"courbalis-setup"});
}

// Before each case the fixture state is reset (trusted certificate, overwrite on, empty target
// folder, one "Yes" queued), then the case's arrange step breaks exactly one thing.
TEST_F(UpdateTest, EachFailureHasItsMessageAndNothingIsRun) {
  const QByteArray body(20000, 'u');
  const QString info = "/courbalis/update.upd";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"garbage", [&] { server.Routes[info] = {200, QByteArray("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)}; },
       "infos de mise à jour indisponible !"},
      {"no checksum",
       [&] { server.Routes[info] = {200, "[Courbalis]\nProduct=Courbalis\nVersion=2.0\nDownload=" + server.Base().toUtf8() + "/dl\n"}; },
       "infos de mise à jour indisponible !"},
      {"missing file", [&] { server.Routes.erase(info); }, "infos de mise à jour indisponible !"},
      {"stalled server", [&] { server.Routes[info] = {200, {}, {}, true}; },
       "Le serveur de mise à jour ne répond plus !"},
      {"redirect to http",
       [&] { server.Routes[info] = {302, {}, "Location: http://127.0.0.1:1/courbalis/update.upd\r\n"}; },
       "Adresse de mise à jour refusée : seules les adresses sécurisées (https://) sont acceptées !"},
      {"plain http server", [&] { setServer("http://127.0.0.1:1"); },
       "Adresse de mise à jour refusée : seules les adresses sécurisées (https://) sont acceptées !"},
      {"plain http download",
       [&] { server.Routes[info] = {200, infoFile("2.0", "http://127.0.0.1:1/dl", body)}; },
       "Adresse de mise à jour refusée : seules les adresses sécurisées (https://) sont acceptées !"},
      {"larger than announced",
       [&] {
         // Announces 1000 bytes while the route serves all 20000.
         QByteArray small = infoFile("2.0", server.Base() + "/dl", body);
         small.replace("Size=20000", "Size=1000");
         server.Routes[info] = {200, small};
         server.Routes["/dl"] = {200, body};
       },
       "Le fichier reçu dépasse la taille annoncée : il a été supprimé sans être lancé !"},
      {"checksum mismatch",
       [&] {
         server.Routes[info] = {200, infoFile("2.0", server.Base() + "/dl", body)};
         QByteArray tampered = body;
         // One byte changed keeps the size equal, so only the SHA-256 check can catch it.
         tampered[100] = 'X';
         server.Routes["/dl"] = {200, tampered};
       },
       "Le fichier reçu est altéré (somme de contrôle SHA-256 incorrecte) : il a été supprimé sans "
       "être lancé !"},
      {"untrusted certificate",
       [&] {
         server.Routes[info] = {200, infoFile("1.0", server.Base() + "/dl", body)};
         // Without the extra authority the self-signed certificate fails verification.
         web->ExtraCaCertificates.clear();
       },
       "Le certificat du serveur de mise à jour n'est pas valide !"},
      {"nobody listening", [&] { setServer("https://127.0.0.1:1"); }, "Erreur de connexion !"},
      {"existing file kept",
       [&] {
         server.Routes[info] = {200, infoFile("2.0", server.Base() + "/dl", body)};
         server.Routes["/dl"] = {200, body};
         // Overwriting is turned off while a file with the target name already exists.
         web->OverwriteFiles = false;
         QFile f(dir.filePath("target/courbalis-setup"));
         f.open(QIODevice::WriteOnly);
         f.write("old");
       },
       "Ecrase de fichier existe impossible !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setServer(server.Base());
    web->ExtraCaCertificates = {server.Certificate};
    web->OverwriteFiles = true;
    // Emptied and recreated so files from one case do not carry over to the next.
    QDir(dir.filePath("target")).removeRecursively();
    QDir().mkpath(dir.filePath("target"));
    asked.clear();
    answers = {QMessageBox::Yes};
    c.arrange();
    runCheck();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(lastText(), c.expected);
    EXPECT_EQ(asked.back().Icon, QMessageBox::Critical);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(check->UpdateFrm->isVisible());
    const QStringList left = targetFiles();
    // After a failure the target folder is empty or holds only the setup name; the "existing file
    // kept" case leaves its old file there.
    EXPECT_TRUE(left.isEmpty() || left == QStringList{"courbalis-setup"}) << left.join(' ').toStdString();
  }
}

TEST_F(UpdateTest, CancellingTheDownloadDeletesItAndBringsThePlotterBack) {
  const QByteArray body(400 * 1024, 'c');
  server.Routes["/courbalis/update.upd"] = {200, infoFile("1.30", server.Base() + "/dl", body)};
  // 8 KiB chunks every 30 ms keep the download running when the second progress callback arrives.
  server.Routes["/dl"] = {200, body, {}, false, 8 * 1024, 30};

  // From the tray menu: "No" lets the download go on, "Yes" stops it.
  int calls = 0;
  const auto progress = web->OnDownloadProgress;
  web->OnDownloadProgress = [&](qint64 total, qint64 done) {
    progress(total, done);
    // Acts only on the second callback: hides the update window, shows it again through the tray
    // command, then asks to cancel twice, where "No" keeps the download going and "Yes" stops it.
    if (++calls != 2) return;
    check->UpdateFrm->OnMasquer();
    EXPECT_FALSE(check->UpdateFrm->isVisible());
    check->Afficher1Click();
    EXPECT_TRUE(check->UpdateFrm->isVisible());
    answers = {QMessageBox::No};
    check->Annulerletelechargement1Click();
    EXPECT_TRUE(web->Busy());
    EXPECT_EQ(asked.back().Text, QStringLiteral("Voulez vous vraiment annuler le téléchargement ?"));
    EXPECT_EQ(asked.back().Caption, QStringLiteral("confirmation "));
    EXPECT_EQ(asked.back().DefaultButton, QMessageBox::No);
    answers = {QMessageBox::Yes};
    check->Annulerletelechargement1Click();
  };
  answers = {QMessageBox::Yes};
  runCheck();
  EXPECT_FALSE(web->Busy());
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_TRUE(targetFiles().isEmpty());
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(check->UpdateFrm->isVisible());
  // Three boxes: the offer and the two cancel questions; no error follows a cancelled download.
  EXPECT_EQ(asked.size(), 3u); // the offer and the two questions, no error

  // "Annuler" in the update window does the same without a question.
  calls = 0;
  web->OnDownloadProgress = [&](qint64 total, qint64 done) {
    progress(total, done);
    // The window's cancel button stops the download without a question, so only the offer is
    // shown.
    if (++calls == 2) check->UpdateFrm->BtnAnnuler->click();
  };
  asked.clear();
  answers = {QMessageBox::Yes};
  runCheck();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(targetFiles().isEmpty());
  EXPECT_TRUE(form->isVisible());
}

// Versions are compared number by number, not as decimals: 1.3 is below 1.21 because 3 < 21, and
// missing parts count as zero, so 1.21 equals 1.21.0. A version that is not numeric, or is empty,
// yields no value.
TEST(WebUpdateVersions, ComparedNumberByNumber) {
  EXPECT_EQ(TWebUpdate::CompareVersions("1.3", "1.21"), -1);
  EXPECT_EQ(TWebUpdate::CompareVersions("1.21", "1.21.0"), 0);
  EXPECT_EQ(TWebUpdate::CompareVersions("2.0", "1.99"), 1);
  EXPECT_EQ(TWebUpdate::CompareVersions("1.21", "1.21.1"), -1);
  EXPECT_FALSE(TWebUpdate::CompareVersions("1.21", "nouvelle").has_value());
  EXPECT_FALSE(TWebUpdate::CompareVersions("1.21", "").has_value());
}

} // namespace
