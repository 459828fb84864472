// The plotter's document type as the desktop's own tools name it after a
// per-user install: COBOL sources claim "*.cbl" too, and each tool settles
// the tie its own way (File::MimeInfo reads the system's globs first and
// keeps the first, GIO sniffs the contents among the names' candidates).
#include "VuvFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the build puts in the plotter's payload and the wizard copies; the
// Debian package installs the same file.
QString payloadPackage() {
  return QStringLiteral(INSTALLER_BIN_DIR) +
         QStringLiteral("/installer_courbalis_payload/mime/courbalis.xml");
}

// Every tool must be there: the README's install command brings each of
// these packages (packages.txt), so a missing one is a machine to mend, not
// a case to skip.
struct Tool {
  const char* program;
  QStringList arguments;
  const char* package;
};
const Tool Tools[] = {
    // On a machine without a desktop it asks "mimetype", else "file".
    {"xdg-mime", {"query", "filetype"}, "xdg-utils"},
    {"mimetype", {"--brief"}, "libfile-mimeinfo-perl"},
    // What GNOME's file manager and GTK's dialogs use.
    {"gio", {"info", "-a", "standard::content-type"}, "libglib2.0-bin"},
};

enum class Content { PlotterDocument, CobolSource, TextStartingWithAmpersand };

struct Sample {
  const char* name;
  Content content;
  const char* type;
};
const Sample Samples[] = {
    {"x.cbl", Content::PlotterDocument, "application/x-courbalis"},
    // Names from systems that write extensions in capitals.
    {"LECON.CBL", Content::PlotterDocument, "application/x-courbalis"},
    // Our weight must not take COBOL sources away from their editors.
    {"paie.cbl", Content::CobolSource, "text/x-cobol"},
    // The container's first two bytes alone are no proof.
    {"notes", Content::TextStartingWithAmpersand, "text/plain"},
};

struct Answer {
  bool finished = false;
  int exitCode = -1;
  QString out;
  QString err;
};

Answer ask(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, arguments);
  Answer r;
  r.finished = p.waitForFinished(60000);
  if (!r.finished) {
    p.kill();
    p.waitForFinished();
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// The type in a tool's answer: the whole answer, or GIO's attribute line.
QString typeIn(const QString& out) {
  for (const QString& line : out.split(QLatin1Char('\n'))) {
    const QString t = line.trimmed();
    static const QString attribute = QStringLiteral("standard::content-type:");
    if (t.startsWith(attribute)) return t.mid(attribute.size()).trimmed();
  }
  return out.trimmed();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A home folder of its own, with the document type installed as the wizard
// installs it; the tools run there and not in the user's database.
class DocumentTypeTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    // GIO answers from the file itself, without the session's daemons.
    env.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
    // xdg-mime would ask the running desktop's own tool: the answer must
    // not depend on the developer's session.
    for (const char* v : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                          "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID",
                          "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP", "DISPLAY",
                          "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
      env.remove(QString::fromLatin1(v));
  }

  QString dataHome() const { return home.path() + QStringLiteral("/.local/share"); }

  void install() {
    const QString packages = dataHome() + QStringLiteral("/mime/packages");
    ASSERT_TRUE(QDir().mkpath(packages));
    ASSERT_TRUE(QFile::exists(payloadPackage()))
        << payloadPackage().toStdString() << ": build installer_courbalis";
    ASSERT_TRUE(QFile::copy(payloadPackage(), packages + QStringLiteral("/courbalis-cbl.xml")));
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    ASSERT_FALSE(update.isEmpty())
        << "update-mime-database is missing (Debian package shared-mime-info)";
    const Answer r = ask(update, {dataHome() + QStringLiteral("/mime")}, env);
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err.trimmed().toStdString(), "") << "warnings about our package";
  }

  void writeSample(const QString& path, Content content) {
    switch (content) {
    case Content::PlotterDocument: {
      TVuvFile doc;
      doc.SetComment({u"Parabole", u"f(x) = x² - 3"});
      doc.PutFloat("Axes_Xmin", -10);
      doc.PutFloat("Axes_Xmax", 10);
      doc.PutInt("Graphes_Count", 1);
      doc.PutText("Grph0_Type", "fnc");
      doc.PutText("Grph0_Frml", "x^2-3");
      doc.PutFloat("Grph0_min", -5);
      doc.PutFloat("Grph0_max", 5);
      doc.PutText("Grph0_Nom", "f");
      ASSERT_TRUE(doc.SaveFile(path.toStdString()));
      break;
    }
    case Content::CobolSource:
      ASSERT_TRUE(writeFile(path, "       IDENTIFICATION DIVISION.\n"
                                  "       PROGRAM-ID. PAIE.\n"
                                  "       PROCEDURE DIVISION.\n"
                                  "           DISPLAY \"BULLETIN DE PAIE\".\n"
                                  "           STOP RUN.\n"));
      break;
    case Content::TextStartingWithAmpersand:
      ASSERT_TRUE(writeFile(path, "& co. : liste des fournisseurs\nMartin & fils\n"));
      break;
    }
  }

  QTemporaryDir home;
  QProcessEnvironment env;
};

TEST_F(DocumentTypeTest, TheDesktopsToolsNameAPlotterDocumentAndLeaveOtherFilesTheirType) {
  ASSERT_NO_FATAL_FAILURE(install());
  const QString work = home.path() + QStringLiteral("/documents");
  ASSERT_TRUE(QDir().mkpath(work));
  for (const Sample& s : Samples)
    ASSERT_NO_FATAL_FAILURE(
        writeSample(work + QLatin1Char('/') + QString::fromLatin1(s.name), s.content));

  for (const Tool& tool : Tools) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool.program));
    if (program.isEmpty()) {
      ADD_FAILURE() << tool.program << " is missing: install the Debian package " << tool.package
                    << " (README's install command, packages.txt)";
      continue;
    }
    for (const Sample& s : Samples) {
      SCOPED_TRACE(std::string(tool.program) + " on " + s.name);
      const Answer r = ask(
          program,
          tool.arguments + QStringList{work + QLatin1Char('/') + QString::fromLatin1(s.name)}, env);
      ASSERT_TRUE(r.finished);
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      EXPECT_EQ(typeIn(r.out).toStdString(), s.type);
    }
  }
}

} // namespace
