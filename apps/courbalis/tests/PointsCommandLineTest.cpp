// "courbalis --points": the program itself, run with no display, on
// documents written here and on the examples it ships with.
#include "PointsCommandLine.h"
#include "Traceurfx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct ProgramRun {
  int Exit = -1;
  QString Out, Err;
};

// The program as a batch script starts it: no display, no platform named,
// a home of its own.
ProgramRun runProgram(const QStringList& args, const QString& home) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
    env.remove(name);
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(COURBALIS_BINARY), args);
  ProgramRun r;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.Exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = QString::fromUtf8(p.readAllStandardOutput());
  r.Err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

class PointsCommandLineTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  ProgramRun run(const QStringList& args) { return runProgram(args, dir.path()); }

  // A lesson: a parabola, a line cutting it twice, a hidden function, one
  // whose formula the editor refuses and one on a domain, which meets the
  // line at the golden ratio and never meets the parabola.
  QString writeLesson() {
    const QString path = dir.filePath("lecon.cbl");
    TTraceurfx plot;
    plot.resize(500, 400);
    plot.ApplyBounds({-10, 10, -8, 8});
    auto add = [&](const char* name, const char* formula) {
      auto f = std::make_unique<TFonction>();
      f->Name = name;
      f->SetFormula(formula);
      return plot.Graphes().AddFonction(std::move(f));
    };
    add("f", "x^2-1");
    auto d = std::make_unique<TDroite>();
    d->Name = "d";
    d->SetA(1); // x - y + 1 = 0: y = x + 1
    d->SetB(-1);
    d->SetC(1);
    plot.Graphes().AddDroite(std::move(d));
    add("g", "x^3")->Visible = false;
    add("h", "sqrt(x)");
    TFonction* k = add("k", "x^2");
    k->Domain = a_b;
    k->A = 1;
    k->B = 3;
    EXPECT_TRUE(plot.SaveToFile(path));
    return path;
  }

  QTemporaryDir dir;
};

} // namespace

TEST(PointsCommandArguments, AreReadOrRefused) {
  const struct {
    QStringList args;
    bool ok;
  } cases[] = {
      {{"--points", "a.cbl"}, true},
      {{"--points=a.cbl"}, true},
      {{"--points="}, false},
      {{"--points"}, false},
      {{"--points", "a.cbl", "b.cbl"}, false},
      {{"--points", ""}, false},
      {{"a.cbl"}, false},
  };
  for (const auto& c : cases) {
    QString document, error;
    EXPECT_EQ(parsePointsCommand(c.args, document, error), c.ok) << c.args.join(' ').toStdString();
    if (c.ok) EXPECT_EQ(document, "a.cbl");
    else EXPECT_TRUE(error.contains("usage : courbalis --points")) << error.toStdString();
  }
}

// Every visible object in order, its points with French labels and 15
// significant digits; hidden objects left out, refused ones named.
TEST_F(PointsCommandLineTest, PrintsThePointsOfEveryVisibleObject) {
  const ProgramRun r = run({"--points", writeLesson()});
  ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
  const QStringList lines = r.Out.split('\n');
  const QStringList want = {
      "f(x) = x^2-1",
      "  racine : x = -1",
      "  racine : x = 1",
      "  minimum local : (0 ; -1)",
      "  ordonnée à l'origine : (0 ; -1)",
      "  intersection avec (d) : (-1 ; 0)",
      "  intersection avec (d) : (2 ; 3)",
      "(d) : x-y+1=0",
      "  racine : x = -1",
      "  ordonnée à l'origine : (0 ; 1)",
      "  intersection avec f : (-1 ; 0)",
      "  intersection avec f : (2 ; 3)",
      "  intersection avec k : (1.61803398874989 ; 2.61803398874989)",
      "h(x) = sqrt(x)",
      "  non analysée : Fonction inconnue : « sqrt »",
      "k(x) = x^2 ; x ∈ [1 ; 3]",
      "  minimum local : (1 ; 1)",
      "  maximum local : (3 ; 9)",
      "  intersection avec (d) : (1.61803398874989 ; 2.61803398874989)",
      "",
  };
  ASSERT_EQ(lines.size(), want.size()) << r.Out.toStdString();
  for (qsizetype i = 0; i < want.size(); ++i) {
    if (want[i].startsWith("  non analysée"))
      EXPECT_TRUE(lines[i].startsWith(want[i])) << i << ": " << lines[i].toStdString();
    else
      EXPECT_EQ(lines[i], want[i]) << i;
  }
}

// The shipped examples, against their closed forms.
TEST_F(PointsCommandLineTest, TheShippedExamplesGiveTheirClosedForms) {
  const QDir examples(QFileInfo(QStringLiteral(COURBALIS_BINARY)).dir().filePath("Exemples"));
  const struct {
    const char* Name;
    QStringList Want;
  } cases[] = {
      // x^2-2x-3 on [-5 ; 6]: roots -1 and 3, vertex (1 ; -4)
      {"Polynome du second degre.cbl",
       {"f(x) = x^2-2x-3", "  racine : x = -1", "  racine : x = 3", "  minimum local : (1 ; -4)",
        "  ordonnée à l'origine : (0 ; -3)", ""}},
      // exp and its tangent y = x + 1 at 0, which it only touches
      {"Exponentielle et tangente.cbl",
       {"f(x) = exp(x)", "  ordonnée à l'origine : (0 ; 1)", "  intersection avec (D) : (0 ; 1)", "(D) : y=x+1",
        "  racine : x = -1", "  ordonnée à l'origine : (0 ; 1)", "  intersection avec f : (0 ; 1)", ""}},
      // x + 1/x: extrema at -1 and 1, no root, no y-intercept (its pole);
      // its asymptotes meet at the origin
      {"Asymptote oblique.cbl",
       {"f(x) = x+1/x", "  minimum local : (1 ; 2)", "  maximum local : (-1 ; -2)", "(D) : y=x", "  racine : x = 0",
        "  ordonnée à l'origine : (0 ; 0)", "  intersection avec (D) : (0 ; 0)", "(D) : x=0", "  racine : x = 0",
        "  intersection avec (D) : (0 ; 0)", ""}},
  };
  for (const auto& c : cases) {
    const QString path = examples.filePath(c.Name);
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const ProgramRun r = run({"--points", path});
    ASSERT_EQ(r.Exit, 0) << c.Name << ": " << r.Err.toStdString();
    EXPECT_EQ(r.Out.split('\n'), c.Want) << c.Name << ":\n" << r.Out.toStdString();
  }
}

TEST_F(PointsCommandLineTest, FailuresExitWithTheWindowsMessage) {
  QFile notADocument(dir.filePath("notes.cbl"));
  ASSERT_TRUE(notADocument.open(QIODevice::WriteOnly));
  notADocument.write("just some notes, not a plot");
  notADocument.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir("dossier.cbl"));
  // A document cut short: its points would pass for the whole document's.
  const QString lesson = writeLesson();
  QFile whole(lesson);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  QFile cut(dir.filePath("coupe.cbl"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.left(bytes.size() * 2 / 3));
  cut.close();
  const struct {
    QStringList args;
    int exit;
    const char* message;
  } cases[] = {
      {{"--points", dir.filePath("missing.cbl")}, 1, "Fichier introuvable"},
      {{"--points", dir.filePath("notes.cbl")}, 1, "pas un document Courbalis"},
      {{"--points", dir.filePath("dossier.cbl")}, 1, "mais un dossier"},
      {{"--points", dir.filePath("coupe.cbl")}, 1, "endommagé"},
      {{"--points"}, 2, "usage : courbalis --points"},
      {{"--points", lesson, "encore"}, 2, "usage : courbalis --points"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.Exit, c.exit) << c.args.join(' ').toStdString() << "\n" << r.Err.toStdString();
    EXPECT_TRUE(r.Err.contains(QString::fromUtf8(c.message))) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
  }
}
