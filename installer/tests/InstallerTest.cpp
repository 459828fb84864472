// The wizard driven through its six pages into a temporary home folder, the
// uninstaller after it, and the built installers run unattended.
#include "DocumentType.h"
#include "DossFich.h"
#include "HKStreamCol.h"
#include "IniFile.h"
#include "InstallerMessages.h"
#include "Registre.h"
#include "UnPas2.h"
#include "Uninstaller.h"
#include "ZipFixture.h"
#include "formmain.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Pictures for a human when SUITE_SHOTS_DIR is set and a display exists.
void shoot(const QString& name) {
  const QString dir = qEnvironmentVariable("SUITE_SHOTS_DIR");
  if (dir.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY")) return;
  for (int i = 0; i < 10; ++i)
    QCoreApplication::processEvents();
  QProcess::execute(QStringLiteral("import"), {"-window", "root", dir + "/" + name + ".png"});
}

// Lists of paths compared as one readable line each.
std::string listed(const QStringList& l) { return l.join(QStringLiteral("\n")).toStdString(); }
#define EXPECT_PATHS(a, b) EXPECT_EQ(listed(a), listed(b))

QStringList filesUnder(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

QStringList foldersUnder(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext())
    out << QDir(root).relativeFilePath(it.next());
  out.sort();
  return out;
}

QString readText(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

ProductInfo plotter() {
  ProductInfo p;
  p.Product = QStringLiteral("Courbalis");
  p.Version = QStringLiteral("Courbalis 1.71");
  p.Program = QStringLiteral("courbalis");
  p.WelcomeNote = QStringLiteral("Le traceur de courbes.");
  p.Comment = QStringLiteral("Traceur de courbes pour l'enseignement");
  p.GenericName = QStringLiteral("Traceur de courbes");
  p.Icon = QStringLiteral("courbalis.svg");
  p.RegistersDocuments = true;
  return p;
}

const std::vector<ZipItem> PlotterPayload = {
    {"courbalis", "#!/bin/sh\nexit 0\n", ZipItem::File, 0755},
    {"uninstall", "#!/bin/sh\nexit 0\n", ZipItem::File, 0755},
    {"courbalis.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    {"Exemples/sinus.cbl", std::string(3000, 's')},
    {"Aide/index.htm", "<html><body>Aide</body></html>"},
    // The desktop integration the build adds: the document type and the
    // icons in the theme's layout.
    {"mime/courbalis.xml",
     "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
     "<mime-type type=\"application/x-courbalis\"><glob pattern=\"*.cbl\"/>"
     "<magic><match type=\"string\" value=\"&amp; \" offset=\"0\"/></magic></mime-type>\n</mime-info>\n"},
    {"icons/scalable/apps/courbalis.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    {"icons/48x48/apps/courbalis.png", "png"},
    {"icons/scalable/mimetypes/application-x-courbalis.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    {"icons/48x48/mimetypes/application-x-courbalis.png", "png"},
};

// A fresh home folder for every test: the XDG folders follow it.
class InstallerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DATA_DIRS"}) {
      saved.emplace_back(v, qgetenv(v));
      qunsetenv(v);
    }
    installerMessageHook() = [this](QWidget*, const InstallerMessage& m) {
      messages.push_back(m);
      if (answers.empty()) return QMessageBox::Ok;
      const auto a = answers.front();
      answers.pop_front();
      return a;
    };
  }
  void TearDown() override {
    installerMessageHook() = nullptr;
    qputenv("HOME", savedHome);
    for (const auto& [name, value] : saved)
      if (value.isNull()) qunsetenv(name);
      else qputenv(name, value);
  }
  QString at(const QString& rel) const { return home.path() + QLatin1Char('/') + rel; }

  QTemporaryDir home;
  QByteArray savedHome;
  std::vector<std::pair<const char*, QByteArray>> saved;
  std::vector<InstallerMessage> messages;
  std::deque<QMessageBox::StandardButton> answers;
};

TEST_F(InstallerTest, SixPagesInstallThePlotterAndTheUninstallerLeavesOnlyUserFiles) {
  const QByteArray zip = makeZip(PlotterPayload);
  QDir().mkpath(at("Apps"));
  Tformmain form(plotter(), bytesOf(zip));
  QStringList launched;
  form.Launcher = [&](const QString& p) {
    launched << p;
    return true;
  };
  std::vector<int> progress;
  form.OnProgress = [&](int p) {
    progress.push_back(p);
    if (p >= 40 && progress.size() >= 2 && progress[progress.size() - 2] < 40) shoot("installer-page5");
  };
  form.show();
  shoot("installer-page1");
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Installation de Courbalis 1.71"));
  EXPECT_EQ(form.size(), QSize(492, 351));

  // 1. Welcome.
  EXPECT_EQ(form.Page(), 1);
  EXPECT_FALSE(form.BtnPrec->isEnabled());
  EXPECT_EQ(form.BtnSuiv->text(), QStringLiteral("Suivant>"));
  form.BtnSuiv->click();
  // 2. Licence: no way on before it is accepted; back and forth keeps that.
  EXPECT_EQ(form.Page(), 2);
  EXPECT_FALSE(form.BtnSuiv->isEnabled());
  form.BtnPrec->click();
  EXPECT_EQ(form.Page(), 1);
  EXPECT_TRUE(form.BtnSuiv->isEnabled());
  form.BtnSuiv->click();
  form.RadioAccepte->click();
  EXPECT_TRUE(form.BtnSuiv->isEnabled());
  shoot("installer-page2");
  form.BtnSuiv->click();
  shoot("installer-page3");
  // 3. Folder: the default, then a folder whose parent exists.
  EXPECT_EQ(form.Page(), 3);
  EXPECT_EQ(form.Doss_Install->text(), at(".local/share/Dovrane"));
  EXPECT_FALSE(form.InfoDisk->text().isEmpty());
  uint64_t total = 0;
  for (const auto& item : PlotterPayload)
    total += item.Data.size();
  EXPECT_EQ(form.Espace_Requis->text(), QString::number(total / 1024.0, 'f', 2) + " Ko");
  form.Doss_Install->setText(at("Apps/Tool"));
  form.BtnSuiv->click();
  // 4. Ready: the Dovrane rule moved the folder; the product goes in its own.
  ASSERT_EQ(form.Page(), 4);
  const QString folder = at("Apps/Dovrane/Courbalis");
  EXPECT_EQ(form.Doss_Install->text(), at("Apps/Dovrane"));
  EXPECT_EQ(form.BtnSuiv->text(), QStringLiteral("installer"));
  EXPECT_EQ(form.InfoMemo->toPlainText(),
            QStringLiteral("Dossier de destination :\n     ") + folder +
                QStringLiteral("\n\nTâches supplémentaires :"));
  EXPECT_TRUE(messages.empty());
  shoot("installer-page4");
  form.BtnSuiv->click();
  // 5 ran by itself; 6. Finish.
  ASSERT_EQ(form.Page(), 6) << (messages.empty() ? "" : messages.back().Text.toStdString());
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(form.ProgressSetup->value(), 100);
  EXPECT_EQ(form.Infos->text(), QStringLiteral("installation terminé."));
  EXPECT_EQ(form.BtnSuiv->text(), QStringLiteral("fermer"));
  EXPECT_FALSE(form.BtnPrec->isEnabled());
  EXPECT_TRUE(form.Check_Bureau->isChecked());
  EXPECT_TRUE(form.Check_Lancer->isChecked());
  EXPECT_FALSE(form.Check_quikview->isChecked());
  EXPECT_EQ(form.Check_Lancer->text(), QStringLiteral("Lancer Courbalis"));
  shoot("installer-page6");
  form.Check_quikview->setChecked(true);
  form.BtnSuiv->click();
  EXPECT_TRUE(form.Ended());
  EXPECT_EQ(launched, QStringList{folder + "/courbalis"});

  // The installed tree is the payload, byte for byte.
  for (const auto& item : PlotterPayload) {
    QString name = QString::fromStdString(item.Name);
    EXPECT_EQ(readText(folder + "/" + name).toStdString(), item.Data) << item.Name;
  }
  EXPECT_TRUE(QFileInfo(folder + "/courbalis").isExecutable());

  // Launchers: programs menu, desktop, quick launch; all valid.
  const QString menu = at(".local/share/applications/Dovrane/Courbalis.desktop");
  const QString desktop = at("Desktop/Courbalis.desktop");
  for (const QString& file : {menu, desktop}) {
    SCOPED_TRACE(file.toStdString());
    const QString text = readText(file);
    EXPECT_TRUE(text.contains("Categories=Education;Math;\n"));
    EXPECT_TRUE(text.contains("GenericName=Traceur de courbes\n"));
    EXPECT_TRUE(text.contains("MimeType=application/x-courbalis;\n"));
    EXPECT_TRUE(text.contains("Exec=\"" + folder + "/courbalis\" %f\n"));
    EXPECT_TRUE(text.contains("Icon=" + folder + "/courbalis.svg\n"));
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    if (validator.isEmpty()) continue;
    QProcess p;
    p.start(validator, {file});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
  }
  EXPECT_EQ(QFileInfo(at(".local/bin/courbalis")).symLinkTarget(), folder + "/courbalis");

  // The ".cbl" document type and its default application.
  // The type is the one the payload carries, magic included.
  EXPECT_EQ(readText(DocumentType::PackagePath()).toStdString(), PlotterPayload[5].Data);
  // The program's and its documents' icons, in the user's icon theme.
  for (const char* icon : {"scalable/apps/courbalis.svg", "48x48/apps/courbalis.png",
                           "scalable/mimetypes/application-x-courbalis.svg", "48x48/mimetypes/application-x-courbalis.png"})
    EXPECT_EQ(readText(at(".local/share/icons/hicolor/") + icon), readText(folder + "/icons/" + icon)) << icon;
  EXPECT_TRUE(readText(at(".config/mimeapps.list"))
                  .contains("application/x-courbalis=Dovrane-Courbalis.desktop"));

  // The uninstall record, with the registry's key and value names.
  const QString key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Courbalis";
  EXPECT_EQ(TRegistre::ReadString(key, "DisplayName"), "Courbalis 1.71");
  EXPECT_EQ(TRegistre::ReadString(key, "UninstallString"), folder + "/uninstall");
  EXPECT_EQ(TRegistre::ReadString(key, "InstallLocation"), folder + "/");

  // "inf.dat", read back through the container.
  THKStreams info;
  info.LoadFromFile((folder + "/inf.dat").toStdString());
  std::vector<uint8_t> dat;
  ASSERT_TRUE(info.GetStream("dat", dat));
  EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(dat.data()), qsizetype(dat.size())),
            folder + "\r\n" + at(".local/share/applications/Dovrane") + "\r\n" + desktop + "\r\n" +
                at(".local/bin/courbalis") + "\r\nCourbalis\r\ncourbalis\r\n");

  // The user's own files survive the uninstallation; nothing else does.
  QFile mine(folder + "/Exemples/mon-graphe.cbl");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("mine");
  mine.close();
  const QStringList before = filesUnder(home.path());
  TUninstaller uninstaller(folder);
  ASSERT_TRUE(uninstaller.ReadInfo()) << uninstaller.Error().toStdString();
  uninstaller.Run();
  EXPECT_PATHS(filesUnder(home.path()), QStringList{"Apps/Dovrane/Courbalis/Exemples/mon-graphe.cbl"})
      << before.join(' ').toStdString();
  // Every folder the installation made outside goes too, once empty: the
  // home holds the folders that were there and those of the kept file.
  EXPECT_PATHS(foldersUnder(home.path()),
            (QStringList{"Apps", "Apps/Dovrane", "Apps/Dovrane/Courbalis", "Apps/Dovrane/Courbalis/Exemples"}));
  EXPECT_FALSE(TRegistre::KeyExists(key));
  EXPECT_FALSE(QFileInfo::exists(at(".local/share/icons"))); // nothing but ours was there
  EXPECT_EQ(uninstaller.Kept(), QStringList{folder + "/Exemples/mon-graphe.cbl"});
}

TEST_F(InstallerTest, AMissingParentIsCreatedOnYesAndTheTypedPathKept) {
  const QByteArray zip = makeZip(PlotterPayload);
  Tformmain form(plotter(), bytesOf(zip));
  form.BtnSuiv->click();
  form.RadioAccepte->click();
  form.BtnSuiv->click();
  const QString typed = at("nouveau/dossier/Maths");

  form.Doss_Install->setText(typed);
  answers = {QMessageBox::No};
  form.BtnSuiv->click();
  EXPECT_EQ(form.Page(), 3);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Caption, QStringLiteral("chemin non valide"));
  EXPECT_EQ(messages[0].Text, QStringLiteral("le chemin selectioné  n'existe pas, voulez vous le creer ?"));
  EXPECT_EQ(messages[0].Icon, QMessageBox::Warning);
  EXPECT_FALSE(QFileInfo::exists(at("nouveau")));

  answers = {QMessageBox::Yes};
  form.BtnSuiv->click();
  EXPECT_EQ(form.Page(), 4);
  EXPECT_EQ(form.Doss_Install->text(), typed);
  EXPECT_TRUE(QFileInfo(at("nouveau/dossier")).isDir());

  // A parent that cannot be created: the real reason, or the folder-name
  // message when the name holds one of its characters; no move either way.
  form.BtnPrec->click();
  QFile blocker(at("fichier"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const struct {
    QString typed;
    QString says;
  } failures[] = {
      {at("fichier/sous/X"), QStringLiteral("Impossible de créer le dossier :\r\n") + at("fichier/sous") + "\r\n("},
      {at("fichier/a:b/X"), QStringLiteral("Le nom du dossier ne doit contenir aucun des "
                                           "caractères suivants:\r\n         / : * ? < > I")},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.typed.toStdString());
    form.Doss_Install->setText(f.typed);
    messages.clear();
    answers = {QMessageBox::Yes};
    form.BtnSuiv->click();
    EXPECT_EQ(form.Page(), 3);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].Caption, QStringLiteral("Erreur"));
    EXPECT_TRUE(messages[1].Text.startsWith(f.says)) << messages[1].Text.toStdString();
    EXPECT_FALSE(messages[1].Text.contains("caractères") && f.says.startsWith("Impossible"));
  }
}

TEST_F(InstallerTest, CancelAsksFirstExceptOnTheLastPage) {
  const QByteArray zip = makeZip(PlotterPayload);
  Tformmain form(plotter(), bytesOf(zip));
  form.show();
  form.BtnSuiv->click();
  answers = {QMessageBox::No};
  form.BtnAnnule->click();
  EXPECT_FALSE(form.Ended());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Caption, QStringLiteral("Quitter l'installation ?"));
  EXPECT_EQ(messages[0].Text, QStringLiteral("L’installation n’est pas terminée.\r\n\r\nÉtés-vous "
                                             "sûr de vouloir quitter l'installation de Courbalis "
                                             "1.71?"));
  EXPECT_EQ(messages[0].DefaultButton, QMessageBox::No);
  // Closing the window asks the same.
  answers = {QMessageBox::No};
  form.close();
  EXPECT_TRUE(form.isVisible());
  answers = {QMessageBox::Yes};
  form.BtnAnnule->click();
  EXPECT_TRUE(form.Ended());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(InstallerTest, AHostilePayloadStopsTheWizardWithAMessageAndWritesNothing) {
  const QByteArray zip = makeZip({{"courbalis", "x"}, {"../../evil.txt", "x"}});
  Tformmain form(plotter(), bytesOf(zip));
  form.BtnSuiv->click();
  form.RadioAccepte->click();
  form.BtnSuiv->click();
  form.Doss_Install->setText(at("Apps/Tool"));
  QDir().mkpath(at("Apps"));
  form.BtnSuiv->click();
  ASSERT_EQ(form.Page(), 4);
  form.BtnSuiv->click();
  EXPECT_EQ(form.Page(), 3); // back to the folder, buttons alive again
  EXPECT_TRUE(form.BtnSuiv->isEnabled());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].Text.contains("../../evil.txt"));
  EXPECT_EQ(messages[0].Icon, QMessageBox::Critical);
  EXPECT_PATHS(filesUnder(home.path()), QStringList());
  EXPECT_FALSE(QFileInfo::exists(at("Apps/Dovrane")));
}

TEST_F(InstallerTest, ACorruptInfoFileStopsTheUninstallerBeforeAnythingIsRemoved) {
  const QByteArray zip = makeZip(PlotterPayload);
  TInstallation installation(plotter(), bytesOf(zip));
  const QString folder = at("Apps/Dovrane");
  installation.Install(folder);
  const QString dat = folder + "/inf.dat";
  QFile::setPermissions(dat, QFile::ReadOwner | QFile::WriteOwner);
  QFile f(dat);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(6);
  f.write("\xff\xff\xff\xff\xff\xff\xff\xff");
  f.close();
  const QStringList before = filesUnder(home.path());
  TUninstaller u(folder);
  EXPECT_FALSE(u.ReadInfo());
  EXPECT_TRUE(u.Error().contains("endommagé"));
  EXPECT_PATHS(filesUnder(home.path()), before);

  // An information file copied into another folder names the wrong one.
  const QString other = at("Ailleurs");
  QDir().mkpath(other);
  TInstallation second(plotter(), bytesOf(zip));
  second.AskReplace = [](const QStringList&) { return true; }; // the damaged one's launchers
  second.Install(at("Vrai"));
  QFile::copy(at("Vrai/inf.dat"), other + "/inf.dat");
  TUninstaller wrong(other);
  EXPECT_FALSE(wrong.ReadInfo());
  EXPECT_TRUE(QFileInfo::exists(at("Vrai/courbalis")));
}

// A file of the payload's name that the installation did not put there is
// never replaced unasked: unattended, the installation refuses and names it;
// in the wizard the user is asked. Files an earlier installation wrote and
// nobody changed are replaced without a word.
TEST_F(InstallerTest, TheUsersFilesInTheWayAreReplacedOnlyOnTheirWord) {
  const QByteArray zip = makeZip(PlotterPayload);
  const QString folder = at("Apps/Dovrane");
  QDir().mkpath(folder + "/Exemples");
  QFile mine(folder + "/Exemples/sinus.cbl");
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("ma version");
  mine.close();

  TInstallation unattended(plotter(), bytesOf(zip));
  try {
    unattended.Install(folder);
    ADD_FAILURE() << "installed over the user's file";
  } catch (const InstallFailure& f) {
    EXPECT_TRUE(f.Message.contains(folder + "/Exemples/sinus.cbl")) << f.Message.toStdString();
    EXPECT_TRUE(f.Message.contains("aucun fichier n'a été remplacé"));
  }
  EXPECT_EQ(readText(folder + "/Exemples/sinus.cbl"), "ma version");
  EXPECT_FALSE(QFileInfo::exists(folder + "/courbalis")) << "nothing was written";

  TInstallation asked(plotter(), bytesOf(zip));
  QStringList question;
  asked.AskReplace = [&](const QStringList& files) {
    question = files;
    return false;
  };
  EXPECT_THROW(asked.Install(folder), InstallFailure);
  EXPECT_EQ(question, QStringList{folder + "/Exemples/sinus.cbl"});
  EXPECT_EQ(readText(folder + "/Exemples/sinus.cbl"), "ma version");
  asked.AskReplace = [](const QStringList&) { return true; };
  asked.Install(folder);
  EXPECT_EQ(readText(folder + "/Exemples/sinus.cbl").toStdString(), std::string(3000, 's'));

  // Installing again over an installation nobody touched asks nothing; a
  // file the user edited since is theirs again.
  TInstallation again(plotter(), bytesOf(zip));
  again.Install(folder);
  ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
  mine.write("modifié après l'installation");
  mine.close();
  TInstallation third(plotter(), bytesOf(zip));
  EXPECT_THROW(third.Install(folder), InstallFailure);
  EXPECT_EQ(readText(folder + "/Exemples/sinus.cbl"), QStringLiteral("modifié après l'installation"));
}

// The refusal when the folder holds a link where a file goes names the link.
TEST_F(InstallerTest, ALinkInTheWayIsNamedNotTheArchive) {
  const QByteArray zip = makeZip(PlotterPayload);
  const QString folder = at("Apps/Dovrane");
  QDir().mkpath(folder + "/Aide");
  ASSERT_TRUE(QFile::link(at("ailleurs.htm"), folder + "/Aide/index.htm"));
  TInstallation installation(plotter(), bytesOf(zip));
  try {
    installation.Install(folder);
    ADD_FAILURE() << "installed through a link";
  } catch (const InstallFailure& f) {
    EXPECT_TRUE(f.Message.contains(folder + "/Aide/index.htm")) << f.Message.toStdString();
    EXPECT_FALSE(f.Message.contains("L'archive")) << f.Message.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(at("ailleurs.htm")));
}

// The uninstaller removes the installed files that still hold what was
// installed, the program's own settings file and the folders the
// installation made once empty; it keeps an example the user edited, the
// user's own files and a folder that was there before, and says which.
TEST_F(InstallerTest, TheUninstallerKeepsWhatTheUserChangedOrOwned) {
  const QByteArray zip = makeZip(PlotterPayload);
  const QString folder = at("Apps/Dovrane");
  QDir().mkpath(folder + "/Aide");
  QDir().mkpath(folder + "/Vide"); // the user's, empty
  TInstallation installation(plotter(), bytesOf(zip));
  installation.Install(folder);
  QFile edited(folder + "/Exemples/sinus.cbl");
  ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
  edited.write("mon cours");
  edited.close();
  QFile settings(folder + "/courbalis.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[Options]\nUpgrade=1\n");
  settings.close();

  TUninstaller u(folder);
  ASSERT_TRUE(u.ReadInfo()) << u.Error().toStdString();
  const QStringList removed = u.Run();
  EXPECT_PATHS(filesUnder(home.path()), QStringList{"Apps/Dovrane/Exemples/sinus.cbl"});
  EXPECT_EQ(u.Kept(), QStringList{folder + "/Exemples/sinus.cbl"});
  EXPECT_EQ(u.Changed(), QStringList{folder + "/Exemples/sinus.cbl"});
  EXPECT_TRUE(removed.contains(folder + "/courbalis.ini"));
  EXPECT_TRUE(QFileInfo(folder + "/Vide").isDir()) << "a folder that was there before stays";
  EXPECT_TRUE(QFileInfo(folder + "/Aide").isDir()) << "it was there before too";
  EXPECT_FALSE(QFileInfo::exists(folder + "/inf.lst"));
}

// Installations of earlier versions listed their files without sums: those
// are removed as before, folders included.
TEST_F(InstallerTest, AnOlderFileListIsStillHonoured) {
  const QByteArray zip = makeZip(PlotterPayload);
  const QString folder = at("Apps/Dovrane");
  TInstallation installation(plotter(), bytesOf(zip));
  installation.Install(folder);
  QFile list(folder + "/inf.lst");
  ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
  for (const auto& item : PlotterPayload) list.write((item.Name + "\n").c_str());
  list.close();
  QFile edited(folder + "/Exemples/sinus.cbl");
  ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
  edited.write("modifié");
  edited.close();
  TUninstaller u(folder);
  ASSERT_TRUE(u.ReadInfo());
  u.Run();
  EXPECT_PATHS(filesUnder(home.path()), QStringList());
  EXPECT_FALSE(QFileInfo::exists(folder));
}

// The uninstaller finds its folder with links resolved, while the file keeps
// the path as it was typed (a home folder reached through a link).
TEST_F(InstallerTest, TheUninstallerRecognisesItsFolderThroughALink) {
  const QByteArray zip = makeZip(PlotterPayload);
  QDir().mkpath(at("Reel"));
  ASSERT_TRUE(QFile::link(at("Reel"), at("Lien")));
  TInstallation installation(plotter(), bytesOf(zip));
  installation.Install(at("Lien/Dovrane"));
  installation.Finish(true, true, false, {});
  TUninstaller u(at("Reel/Dovrane"));
  ASSERT_TRUE(u.ReadInfo()) << u.Error().toStdString();
  u.Run();
  EXPECT_PATHS(filesUnder(home.path()), QStringList());
  EXPECT_FALSE(QFileInfo(at(".local/bin/courbalis")).isSymLink());
}

TEST_F(InstallerTest, ASecondInstanceIsRefusedWhileTheFirstRuns) {
  const QString name = QStringLiteral("installer_test_%1").arg(QCoreApplication::applicationPid());
  {
    TUnPas2 first(name);
    EXPECT_FALSE(first.AlreadyRunning());
    TUnPas2 second(name);
    EXPECT_TRUE(second.AlreadyRunning());
  }
  TUnPas2 again(name);
  EXPECT_FALSE(again.AlreadyRunning());
}

// The installers the build made, with their real payloads, run unattended.
TEST_F(InstallerTest, TheBuiltInstallersRunUnattendedAndTheirUninstallerRemovesThem) {
  for (const QString& product : {QStringLiteral("numeralis"), QStringLiteral("courbalis")}) {
    SCOPED_TRACE(product.toStdString());
    const QString exe = QStringLiteral(INSTALLER_BIN_DIR "/installer_") + product;
    if (!QFileInfo(exe).isExecutable()) {
      ADD_FAILURE() << "not built: " << exe.toStdString();
      continue;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    const QString folder = at("Ecole/" + product);
    QProcess install;
    install.setProcessEnvironment(env);
    install.start(exe, {"--unattended", folder});
    ASSERT_TRUE(install.waitForFinished(60000));
    EXPECT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(folder + "/" + product).isExecutable());
    EXPECT_TRUE(QFileInfo(folder + "/uninstall").isExecutable());
    EXPECT_TRUE(QFileInfo::exists(folder + "/inf.dat"));
    // The welcome page promises the help pages.
    EXPECT_TRUE(QFileInfo(folder + "/Aide/index.htm").isFile());

    // While an installation of the same build runs, another one stops.
    {
      TUnPas2 busy(QStringLiteral("installer_") + product);
      QProcess second;
      second.setProcessEnvironment(env);
      second.start(exe, {"--unattended", at("Autre")});
      ASSERT_TRUE(second.waitForFinished(60000));
      EXPECT_NE(second.exitCode(), 0);
      EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains("une installation déja lancé !"));
      EXPECT_FALSE(QFileInfo::exists(at("Autre")));
    }

    QProcess uninstall;
    uninstall.setProcessEnvironment(env);
    uninstall.start(folder + "/uninstall", {"--unattended"});
    ASSERT_TRUE(uninstall.waitForFinished(60000));
    EXPECT_EQ(uninstall.exitCode(), 0) << uninstall.readAllStandardError().toStdString();
    EXPECT_PATHS(filesUnder(home.path()), QStringList());
  }
  // An unwritable destination fails with the French message.
  QProcess bad;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  bad.setProcessEnvironment(env);
  QFile blocker(at("fichier"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  bad.start(QStringLiteral(INSTALLER_BIN_DIR "/installer_numeralis"), {"--unattended", at("fichier/X")});
  ASSERT_TRUE(bad.waitForFinished(60000));
  EXPECT_EQ(bad.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(bad.readAllStandardError()).contains("Impossible d'écrire"));
}


void writeText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

// Everything the installation writes outside its folder follows the
// folder's rule. A file of the user's in its place is never replaced unasked
// (unattended, the installation refuses and names it, having written
// nothing); replaced on the user's word, it is recorded and removed by the
// uninstaller while as installed; one the user changes after the
// installation is kept and named.
TEST_F(InstallerTest, FilesOutsideTheFolderFollowTheFolderRule) {
  const QByteArray zip = makeZip(PlotterPayload);
  const struct {
    const char* what;
    QString path;
  } places[] = {
      {"programs menu launcher", ".local/share/applications/Dovrane/Courbalis.desktop"},
      {"desktop launcher", "Desktop/Courbalis.desktop"},
      {"quick-launch link", ".local/bin/courbalis"},
      {"program icon", ".local/share/icons/hicolor/48x48/apps/courbalis.png"},
      {"document icon", ".local/share/icons/hicolor/scalable/mimetypes/application-x-courbalis.svg"},
      {"document type", ".local/share/mime/packages/courbalis-cbl.xml"},
      {"default application", ".config/mimeapps.list"},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.what);
    QTemporaryDir rowHome;
    qputenv("HOME", rowHome.path().toLocal8Bit());
    const QString path = rowHome.path() + "/" + place.path;
    const bool association = place.path.endsWith("mimeapps.list");
    const QByteArray mine = association ? "[Default Applications]\napplication/x-courbalis=autre.desktop\n"
                                        : "le fichier de l'utilisateur\n";
    writeText(path, mine);
    const QStringList foldersBefore = foldersUnder(rowHome.path());
    const QString folder = rowHome.path() + "/Apps/Courbalis";

    // Unattended: refused, named, nothing written.
    {
      TInstallation unattended(plotter(), bytesOf(zip));
      unattended.DesktopPlanned = unattended.QuickLaunchPlanned = true;
      try {
        unattended.Install(folder);
        ADD_FAILURE() << "installed over " << path.toStdString();
      } catch (const InstallFailure& f) {
        EXPECT_TRUE(f.Message.contains(path)) << f.Message.toStdString();
        EXPECT_TRUE(f.Message.contains("aucun fichier n'a été remplacé"));
      }
      EXPECT_EQ(readText(path).toUtf8(), mine);
      EXPECT_PATHS(filesUnder(rowHome.path()), QStringList{place.path});
      EXPECT_PATHS(foldersUnder(rowHome.path()), foldersBefore);
    }
    // Asked: "no" keeps it; "yes" replaces it and the uninstaller removes
    // what was installed there, and every folder the installation made.
    {
      TInstallation asked(plotter(), bytesOf(zip));
      asked.DesktopPlanned = asked.QuickLaunchPlanned = true;
      QStringList question;
      asked.AskReplace = [&](const QStringList& files) {
        question << files;
        return false;
      };
      EXPECT_THROW(asked.Install(folder), InstallFailure);
      ASSERT_EQ(question.size(), 1) << question.join(' ').toStdString();
      EXPECT_TRUE(question[0].startsWith(path));
      EXPECT_EQ(readText(path).toUtf8(), mine);
      asked.AskReplace = [](const QStringList&) { return true; };
      asked.Install(folder);
      EXPECT_TRUE(asked.Finish(true, true, false, {}).isEmpty());
      EXPECT_NE(readText(path).toUtf8(), mine);
      TUninstaller u(folder);
      ASSERT_TRUE(u.ReadInfo()) << u.Error().toStdString();
      u.Run();
      EXPECT_PATHS(filesUnder(rowHome.path()), QStringList()) << u.Kept().join(' ').toStdString();
      EXPECT_PATHS(foldersUnder(rowHome.path()), foldersBefore);
    }
    // Changed after the installation: kept and named.
    {
      TInstallation installation(plotter(), bytesOf(zip));
      installation.Install(folder);
      EXPECT_TRUE(installation.Finish(true, true, false, {}).isEmpty());
      if (association) {
        IniFile apps(path);
        apps.writeString("Default Applications", "application/x-courbalis", "autre.desktop");
        ASSERT_TRUE(apps.save());
      } else {
        QFile::remove(path);
        writeText(path, "changé depuis\n");
      }
      TUninstaller u(folder);
      ASSERT_TRUE(u.ReadInfo());
      u.Run();
      if (association) {
        EXPECT_TRUE(readText(path).contains("application/x-courbalis=autre.desktop"));
      } else {
        EXPECT_EQ(readText(path), "changé depuis\n");
        EXPECT_EQ(u.Changed(), QStringList{path});
        EXPECT_EQ(u.Kept(), QStringList{path});
      }
    }
  }
  qputenv("HOME", home.path().toLocal8Bit());
}

// The launchers made when the wizard ends ask the same question; without
// anyone to ask, the launcher is not made and the reason is given.
TEST_F(InstallerTest, FinishingLaunchersNeverReplaceTheUsersOwn) {
  const QByteArray zip = makeZip(PlotterPayload);
  const QString folder = at("Apps/Courbalis");
  TInstallation installation(plotter(), bytesOf(zip));
  installation.Install(folder);
  writeText(at("Desktop/Courbalis.desktop"), "[Desktop Entry]\nType=Link\nURL=https://example.org\n");
  writeText(at(".local/bin/courbalis"), "#!/bin/sh\necho le mien\n");
  const QStringList notes = installation.Finish(true, true, false, {});
  ASSERT_EQ(notes.size(), 2);
  EXPECT_TRUE(notes[0].startsWith("Le raccourci sur le bureau n'a pas été créé : " + at("Desktop/Courbalis.desktop")));
  EXPECT_TRUE(notes[1].startsWith("Le raccourci de lancement rapide n'a pas été créé : " + at(".local/bin/courbalis")));
  EXPECT_TRUE(readText(at("Desktop/Courbalis.desktop")).contains("URL=https://example.org"));
  EXPECT_EQ(readText(at(".local/bin/courbalis")), "#!/bin/sh\necho le mien\n");

  // In the wizard, the user is asked and "no" keeps their file; the
  // program starts after the question, not over it.
  Tformmain form(plotter(), bytesOf(zip));
  std::vector<size_t> launchedAfter;
  form.Launcher = [&](const QString&) {
    launchedAfter.push_back(messages.size());
    return true;
  };
  form.BtnSuiv->click();
  form.RadioAccepte->click();
  form.BtnSuiv->click();
  form.Doss_Install->setText(at("Ecole/Dovrane"));
  QDir().mkpath(at("Ecole"));
  form.BtnSuiv->click();
  form.BtnSuiv->click();
  ASSERT_EQ(form.Page(), 6);
  writeText(at("Desktop/Courbalis.desktop"), "[Desktop Entry]\nType=Link\nURL=https://example.org\n");
  messages.clear();
  answers = {QMessageBox::No};
  form.BtnSuiv->click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].Text.startsWith("Ce fichier existe déjà"));
  EXPECT_TRUE(messages[0].Text.contains(at("Desktop/Courbalis.desktop")));
  EXPECT_TRUE(messages[0].Text.endsWith("Le remplacer ?"));
  EXPECT_EQ(messages[0].Buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(launchedAfter, std::vector<size_t>{1});
  EXPECT_TRUE(readText(at("Desktop/Courbalis.desktop")).contains("URL=https://example.org"));
}

ProductInfo calculator() {
  ProductInfo p;
  p.Product = QStringLiteral("Numeralis");
  p.Version = QStringLiteral("Numeralis 1.1");
  p.Program = QStringLiteral("numeralis");
  p.WelcomeNote = QStringLiteral("La calculatrice.");
  p.Comment = QStringLiteral("Calculatrice scientifique");
  p.GenericName = QStringLiteral("Calculatrice scientifique");
  p.Icon = QStringLiteral("numeralis.svg");
  return p;
}

const std::vector<ZipItem> CalculatorPayload = {
    {"numeralis", "#!/bin/sh\nexit 1\n", ZipItem::File, 0755},
    {"uninstall", "#!/bin/sh\nexit 0\n", ZipItem::File, 0755},
    {"numeralis.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"n\"/>"},
    {"Aide/index.htm", "<html><body>Aide de la calculatrice</body></html>"},
    {"icons/48x48/apps/numeralis.png", "png de la calculatrice"},
};

// Both products through the wizard with its defaults: each in its own
// folder with its own record, uninstaller and help pages; removing one
// leaves the other whole and still removable.
TEST_F(InstallerTest, TwoProductsInstalledWithTheDefaultsNeverTouchEachOther) {
  const QByteArray plotterZip = makeZip(PlotterPayload), calculatorZip = makeZip(CalculatorPayload);
  auto install = [&](const ProductInfo& product, const QByteArray& zip) {
    // An empty home has no ~/.local/share yet: the wizard offers to make it.
    if (!QFileInfo::exists(at(".local/share"))) answers = {QMessageBox::Yes};
    Tformmain form(product, bytesOf(zip));
    form.Launcher = [](const QString&) { return true; };
    form.BtnSuiv->click();
    form.RadioAccepte->click();
    form.BtnSuiv->click();
    form.BtnSuiv->click();
    form.BtnSuiv->click();
    EXPECT_EQ(form.Page(), 6) << (messages.empty() ? "" : messages.back().Text.toStdString());
    form.BtnSuiv->click();
  };
  install(plotter(), plotterZip);
  const QString courbalis = at(".local/share/Dovrane/Courbalis");
  const QStringList plotterFiles = filesUnder(home.path());
  install(calculator(), calculatorZip);
  const QString numeralis = at(".local/share/Dovrane/Numeralis");
  ASSERT_EQ(messages.size(), 1u); // making ~/.local/share, for the first one
  EXPECT_EQ(messages[0].Caption, "chemin non valide");
  EXPECT_EQ(readText(courbalis + "/Aide/index.htm"), "<html><body>Aide</body></html>");
  EXPECT_EQ(readText(numeralis + "/Aide/index.htm"), "<html><body>Aide de la calculatrice</body></html>");
  const QString records = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  EXPECT_EQ(TRegistre::ReadString(records + "Courbalis", "UninstallString"), courbalis + "/uninstall");
  EXPECT_EQ(TRegistre::ReadString(records + "Numeralis", "UninstallString"), numeralis + "/uninstall");

  TUninstaller calculatorGoes(numeralis);
  ASSERT_TRUE(calculatorGoes.ReadInfo());
  calculatorGoes.Run();
  EXPECT_EQ(calculatorGoes.Kept(), QStringList());
  EXPECT_PATHS(filesUnder(home.path()), plotterFiles);
  EXPECT_TRUE(TRegistre::KeyExists(records + "Courbalis"));

  TUninstaller plotterGoes(TRegistre::ReadString(records + "Courbalis", "InstallLocation"));
  ASSERT_TRUE(plotterGoes.ReadInfo()) << plotterGoes.Error().toStdString();
  plotterGoes.Run();
  EXPECT_PATHS(filesUnder(home.path()), QStringList());
  EXPECT_PATHS(foldersUnder(home.path()), QStringList());

  // A folder that holds one product's installation is refused to the other.
  TInstallation first(plotter(), bytesOf(plotterZip));
  first.Install(at("Commun"));
  const QStringList before = filesUnder(home.path());
  TInstallation second(calculator(), bytesOf(calculatorZip));
  try {
    second.Install(at("Commun"));
    ADD_FAILURE() << "installed into the other product's folder";
  } catch (const InstallFailure& f) {
    EXPECT_TRUE(f.Message.contains("Le dossier d'installation contient déjà Courbalis")) << f.Message.toStdString();
  }
  EXPECT_PATHS(filesUnder(home.path()), before);
}

// "--help", "--version" and unknown options are answered before any window,
// without a display.
TEST_F(InstallerTest, TheProgramsAnswerTheirOptionsWithoutADisplay) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  const struct {
    const char* program;
    QStringList args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {"installer_courbalis", {"--help"}, 0, "Utilisation : installer_courbalis", ""},
      {"installer_courbalis", {"--version"}, 0, "Courbalis 1.71", ""},
      {"installer_courbalis", {"--aide"}, 2, "", "Utilisation : installer_courbalis"},
      {"installer_numeralis", {"-h"}, 0, "--unattended DOSSIER", ""},
      {"installer_numeralis", {"--unattended"}, 2, "", "Utilisation"},
      {"uninstall", {"--help"}, 0, "Utilisation : uninstall", ""},
      {"uninstall", {"--version"}, 0, "uninstall", ""},
      {"uninstall", {"--tout"}, 2, "", "Utilisation : uninstall"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.program + (" " + c.args.join(' '))).toStdString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(INSTALLER_BIN_DIR "/") + c.program, c.args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.status);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()), err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(out.contains(QString::fromUtf8(c.out))) << out.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
  }
  EXPECT_PATHS(filesUnder(home.path()), QStringList());
}
} // namespace
