// The process dialog as sequences and processes configure it, its checks, the
// palette grid and palette files, and the sequence commands of a plot window
// driven as a user drives them.
#include "CurveDefinition.h"
#include "GCComputedKinds.h"
#include "SequenceDefinition.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TPaletteGrid.h"
#include "TsaisPrDyn.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// ---- palettes ----

// A palette is 256 lines of three numbers from 0 to 255: anything else is
// refused, told, and leaves the palette as it was (a file of garbage once
// painted a magenta background).
TEST(PaletteFile, OnlyWholePalettesAreReadAndAllEntriesAreSaved) {
  // The temporary folder and every file written into it are removed when the test ends.
  QTemporaryDir dir;
  QString error;
  PaletteColours p;
  // Every entry starts grey, so a refused read can be detected by entry 0 still being grey
  // afterwards.
  p.fill(clGray);
  // The refused files are: one with only three entries and mixed CRLF and LF endings; one with
  // words and values outside 0 to 255; and one of 2 << 20, that is 2,097,152, bytes of '1'.
  const struct {
    const char* name;
    QByteArray text;
  } refused[] = {
      {"short.map", "255 0 0\r\n0 255 0\n0 0 255"},
      {"odd.map", "rouge vert bleu\n300 -4 7\n"},
      {"huge.map", QByteArray(2 << 20, '1')},
  };
  // A file that does not exist is refused like a bad one and also leaves a message.
  EXPECT_FALSE(ReadPaletteMap(dir.filePath("missing.map"), p, error));
  EXPECT_FALSE(error.isEmpty());
  for (const auto& r : refused) {
    const QString path = dir.filePath(r.name);
    writeFile(path, r.text);
    // The message is cleared before each case, so a message left by the previous case cannot
    // satisfy the check.
    error.clear();
    EXPECT_FALSE(ReadPaletteMap(path, p, error)) << r.name;
    EXPECT_FALSE(error.isEmpty()) << r.name;
    EXPECT_EQ(p[0], clGray) << r.name;
  }

  // This palette is three entries (red, lime, blue) plus 253 white ones, which makes 256 lines.
  // The first line ends in CRLF, to show that both line endings are accepted.
  QByteArray whole = "255 0 0\r\n0 255 0\n0 0 255\n";
  for (int i = 3; i < 256; ++i) whole += "255 255 255\n";
  const QString path = dir.filePath("rgb.map");
  writeFile(path, whole);
  ASSERT_TRUE(ReadPaletteMap(path, p, error)) << error.toStdString();
  EXPECT_EQ(p[0], clRed);
  EXPECT_EQ(p[1], clLime);
  EXPECT_EQ(p[2], clBlue);
  const QString again = dir.filePath("again.map");
  ASSERT_TRUE(WritePaletteMap(again, p, error));
  const QList<QByteArray> lines = readAll(again).split('\n');
  // Splitting 256 newline-terminated lines on '\n' gives 257 pieces, and the last piece is empty.
  ASSERT_EQ(lines.size(), 257); // 256 lines and the end of the last one
  // trimmed() drops a possible '\r', so the check holds whichever line ending the writer uses.
  EXPECT_EQ(lines[0].trimmed(), "255 0 0");
  EXPECT_EQ(lines[2].trimmed(), "0 0 255");
  // back starts zeroed, so the equality proves that every one of the 256 entries came from the
  // file just written.
  PaletteColours back{};
  ASSERT_TRUE(ReadPaletteMap(again, back, error));
  EXPECT_EQ(back, p);
}

// Every .map file in the palette folder must have exactly 256 newlines, black in entry 0, and
// bytes identical to what PaletteFileText produces. The writer's format is thereby tied to the
// files that ship with the program.
TEST(PaletteFile, ShippedPalettesAreWholePalettes) {
  // The palettes installed beside the program: 256 entries each, the points that never escape in black.
  const QDir folder(PaletteFolder(QCoreApplication::applicationDirPath()));
  const QStringList files = folder.entryList({"*.map"}, QDir::Files);
  ASSERT_TRUE(files.contains("GCPal0.map")) << folder.path().toStdString();
  for (const QString& f : files) {
    const QByteArray text = readAll(folder.filePath(f));
    EXPECT_EQ(text.count('\n'), 256) << f.toStdString();
    PaletteColours p{};
    QString error;
    ASSERT_TRUE(ReadPaletteMap(folder.filePath(f), p, error)) << f.toStdString();
    EXPECT_EQ(p[0], clBlack) << f.toStdString();
    EXPECT_EQ(PaletteFileText(p), text) << f.toStdString(); // written back as it was
  }
}

TEST(PaletteGrid, PeriodRepeatsAndCellClickColoursEveryPeriod) {
  PaletteColours base{};
  // Entry i holds the colour value i, so after a period is applied each entry shows which base
  // entry it was copied from.
  for (int i = 0; i < 256; ++i) base[i] = static_cast<TColor>(i);
  struct PeriodCase {
    int period, entry, expected;
  };
  // All expectations fit entry i taking base entry (i-1) mod period + 1. For example, period 16
  // and entry 255 give 254 mod 16 + 1 = 15. A period of 1 behaves as 3, so entry 4 gives 3 mod 3 +
  // 1 = 1.
  const PeriodCase periods[] = {{3, 3, 3}, {3, 4, 1}, {3, 6, 3}, {3, 7, 1}, {16, 16, 16}, {16, 17, 1},
                                {16, 255, 15}, {256, 255, 255}, {1, 4, 1} /* clamped to 3 */};
  for (const PeriodCase& c : periods) {
    PaletteColours p = base;
    ApplyPalettePeriod(p, c.period);
    EXPECT_EQ(p[c.entry], static_cast<TColor>(c.expected)) << c.period << " " << c.entry;
  }

  // Period 16, cell 20 clicked and blue chosen: entries 4, 20, 36, ... 244.
  TPaletteGrid grid;
  grid.setPeriod(16);
  grid.setColours(base);
  // The colour chooser is replaced so that no modal dialog opens. Returning true means a colour
  // was chosen, and it is written through the reference.
  grid.chooseColour = [](TColor& c) {
    c = clBlue;
    return true;
  };
  grid.resize(grid.sizeHint());
  // The cells form a 16 by 16 square sized on the smaller side. Cell 20 is row 1, column 4, and
  // the point is the centre of that cell: (4.5*side/16, 1.5*side/16).
  const int side = std::min(grid.width(), grid.height()) - 1;
  const QPoint cell20((4 * side + side / 2) / 16, (1 * side + side / 2) / 16);
  ASSERT_EQ(grid.cellAt(cell20), 20);
  QTest::mouseClick(&grid, Qt::LeftButton, {}, cell20);
  for (int i = 0; i < 256; ++i) {
    // With period 16, clicking cell 20 recolours 4, 20, 36, ... 244, which are the 16 entries
    // whose index mod 16 is 4. Every other entry must keep a non-blue colour.
    const bool blue = i % 16 == 4;
    if (blue) EXPECT_EQ(grid.colours()[i], clBlue) << i;
    else EXPECT_NE(grid.colours()[i], clBlue) << i;
  }
  // Cancelling the colour dialog changes nothing.
  const PaletteColours before = grid.colours();
  // Returning false stands for a cancelled colour dialog. The grid must then leave every entry as
  // it was.
  grid.chooseColour = [](TColor&) { return false; };
  QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(grid.colours(), before);
}

// ---- the dialog ----

class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The dialog is given this temporary folder as its base, with an empty Palettes folder inside
    // it.
    QDir(dir.path()).mkpath("Palettes");
  }
  // The creation flag defaults to true, meaning a new definition. Messages are collected in the
  // messages list instead of being shown in a box.
  std::unique_ptr<TsaisPrDyn> make(const DynDefinition& d, bool creation = true) {
    auto dialog = std::make_unique<TsaisPrDyn>(d, creation, dir.path());
    dialog->showMessage = [this](const QString& m) { messages << m; };
    return dialog;
  }
  // This is a minimal sequence definition: only the sub-type and the two formulas are set.
  static DynDefinition sequence(int sub) {
    DynDefinition d;
    d.SousType = sub;
    d.Formule1 = "x/2";
    d.Formule2 = "y";
    return d;
  }
  QTemporaryDir dir;
  QStringList messages;
};

TEST_F(DialogTest, SequenceSubTypesSetCaptionsFormulasAndInitialFields) {
  struct Case {
    int sub;
    const char* title;
    const char* formula1;
    bool second;
    const char* init1;
    const char* init2; // nullptr: hidden
    bool pointStyle;
    const char* hint;
  };
  // A null init2 means the second initial field must be hidden for that sub-type. The pointStyle
  // column expects the point style button only for sub-types 1 to 3.
  const Case cases[] = {
      {1, "Suite Un=f(n)", "Un=f(n)=", false, "No", nullptr, true, "Saisir le libellé Un=f(n)"},
      {2, "Récurrence Un+1=f(n,Un)", "Un+1=f(n,x)=", false, "No", "Uo", true, "Saisir les libellés Un+1=f(n,x)"},
      {3, "\"Escargot\" Un+1=f(Un)", "Un+1=f(x)=", false, "Uo", nullptr, true, "Saisir les libellés Un+1=f(x)"},
      {4, "Système d'équations de récurrence", "Xn+1 = f(x,y) = ", true, "Xo", "Yo", false,
       "Saisir les libellés Xn+1=f(x,y) et Yn+1=g(x,y)"},
      {6, "Système d'équations de récurrence", "Xn+1 = f(x,y) = ", true, "Xo", "Yo", false,
       "Saisir les libellés Xn+1=f(x,y) et Yn+1=g(x,y)"},
  };
  for (const Case& c : cases) {
    auto d = make(sequence(c.sub));
    SCOPED_TRACE(c.sub);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(d->formula1Caption()->text(), QString::fromUtf8(c.formula1));
    EXPECT_EQ(d->formula1()->toolTip(), QString::fromUtf8(c.hint));
    // isVisibleTo is used because the dialog is never shown: plain isVisible would report false
    // for every child.
    EXPECT_EQ(d->formula2()->isVisibleTo(d.get()), c.second);
    if (c.second) {
      EXPECT_EQ(d->formula2Caption()->text(), QStringLiteral("Yn+1 = g(x,y) = "));
    }
    EXPECT_EQ(d->initial1Caption()->text(), QString::fromUtf8(c.init1));
    EXPECT_EQ(d->initial2()->isVisibleTo(d.get()), c.init2 != nullptr);
    if (c.init2) {
      EXPECT_EQ(d->initial2Caption()->text(), QString::fromUtf8(c.init2));
    }
    EXPECT_EQ(d->pointStyleButton()->isVisibleTo(d.get()), c.pointStyle);
    EXPECT_EQ(d->systemKind()->isVisibleTo(d.get()), c.sub >= 4);
    // Sequences: no colours, visible iterations shown, iteration count hidden,
    // the name only when changing, automatic families only at creation.
    EXPECT_FALSE(d->coloursGroup()->isVisibleTo(d.get()));
    EXPECT_TRUE(d->visibleIterationsBox()->isVisibleTo(d.get()));
    EXPECT_FALSE(d->iterations()->isVisibleTo(d.get()));
    EXPECT_FALSE(d->name()->isVisibleTo(d.get()));
    EXPECT_TRUE(d->autoFamily()->isEnabled());
    EXPECT_TRUE(d->noFamily()->isChecked());
  }
  // In change mode (creation false) the name field appears and automatic families are disabled.
  auto changed = make(sequence(2), false);
  EXPECT_TRUE(changed->name()->isVisibleTo(changed.get()));
  EXPECT_FALSE(changed->autoFamily()->isEnabled());
  // The system's list sets the sub-type.
  auto system = make(sequence(4));
  // For a system, index 2 of the kind list turns sub-type 4 into 6 when takeValues reads the
  // dialog back.
  system->systemKind()->setCurrentIndex(2);
  DynDefinition out;
  system->takeValues(out);
  EXPECT_EQ(out.SousType, 6);
  // Clearing "Tracé connecté" shows the point display mode instead of the style.
  system->connected()->setChecked(false);
  EXPECT_TRUE(system->pointMode()->isVisibleTo(system.get()));
  EXPECT_FALSE(system->style()->isVisibleTo(system.get()));
}

TEST_F(DialogTest, ProcessesConfigureTheDialog) {
  DynDefinition julia;
  julia.Target = DynTarget::Julia;
  auto j = make(julia);
  EXPECT_EQ(j->windowTitle(), QStringLiteral("Saisie d'un processus dynamique : ensemble de Julia"));
  EXPECT_TRUE(j->coloursGroup()->isVisibleTo(j.get()));
  EXPECT_FALSE(j->drawingGroup()->isVisibleTo(j.get()));
  EXPECT_FALSE(j->visibleIterationsBox()->isVisibleTo(j.get()));
  EXPECT_TRUE(j->iterations()->isVisibleTo(j.get()));
  EXPECT_EQ(j->thresholdCaption()->text(), QStringLiteral("Seuil :"));
  EXPECT_FALSE(j->initial1()->isVisibleTo(j.get())); // Xo and Yo belong to Mandelbrot
  EXPECT_FALSE(j->autoFamily()->isEnabled());
  EXPECT_EQ(j->formula1Caption()->text(), QStringLiteral("Xn+1 = f(x,y) ="));
  // Ticking the complex form switches the caption to a z formula and hides the second formula,
  // because a single complex formula replaces the x and y pair.
  j->complexForm()->setChecked(true);
  EXPECT_EQ(j->formula1Caption()->text(), QStringLiteral("Zn+1 = f(z) ="));
  EXPECT_FALSE(j->formula2()->isVisibleTo(j.get()));

  DynDefinition mandel;
  mandel.Target = DynTarget::Mandelbrot;
  auto m = make(mandel);
  EXPECT_EQ(m->windowTitle(), QStringLiteral("Saisie d'un processus dynamique : ensemble de Mandelbrot"));
  EXPECT_TRUE(m->initial1()->isVisibleTo(m.get()));
  EXPECT_EQ(m->initial1Caption()->text(), QStringLiteral("Xo"));

  // Seuil, Xo and Yo are given values so the test can check that takeValues keeps the threshold it
  // was given.
  DynDefinition levels;
  levels.Target = DynTarget::Levels;
  levels.Seuil = "16";
  levels.Xo = "-5";
  levels.Yo = "5";
  auto n = make(levels);
  EXPECT_EQ(n->windowTitle(), QStringLiteral("Zones de niveau"));
  EXPECT_EQ(n->formula1Caption()->text(), QStringLiteral("z = f(x,y) ="));
  EXPECT_EQ(n->thresholdCaption()->text(), QStringLiteral("Niveaux :"));
  EXPECT_EQ(n->initial1Caption()->text(), QStringLiteral("Zmin"));
  EXPECT_EQ(n->initial2Caption()->text(), QStringLiteral("Zmax"));
  EXPECT_TRUE(n->polarForm()->isVisibleTo(n.get()));
  EXPECT_FALSE(n->complexForm()->isVisibleTo(n.get()));
  EXPECT_FALSE(n->iterations()->isVisibleTo(n.get()));
  EXPECT_FALSE(n->formula2()->isVisibleTo(n.get()));
  n->formula1()->setText("x^2+y^2");
  n->polarForm()->setChecked(true);
  // out starts as a copy of the input, so fields that the dialog does not edit keep their values.
  // For level zones the dialog writes "x" into Formule2 and records the polar choice.
  DynDefinition out = levels;
  n->takeValues(out);
  EXPECT_EQ(out.Formule2, "x");
  EXPECT_TRUE(out.Polaire);
  EXPECT_EQ(out.Seuil, "16");
}

TEST_F(DialogTest, ChecksShowEveryFailureAndKeepTheDialogOpen) {
  struct Case {
    int sub;
    const char* formula1;
    const char* formula2;
    const char* start;
    const char* end;
    const char* init1;
    const char* init2;
    std::vector<const char*> expected;
  };
  // Each case lists the exact messages expected, in order. An empty list means the values pass and
  // the dialog closes.
  const Case cases[] = {
      {2, "x/2", "", "20", "10", "0", "1", {"Attention : Début > Fin !"}},
      {2, "x/2", "", "0", "10", "0", "1", {}},
      {1, "2*(n", "", "0", "10", "0", "0", {"Erreur de syntaxe dans le libellé n°1"}},
      {4, "y", "x+", "0", "10", "0", "0", {"Erreur de syntaxe dans le libellé n°2"}},
      // A bad bound is told and no comparison is made.
      {2, "x/2", "", "2*", "1", "0", "0", {"Erreur de syntaxe dans Début du domaine"}},
      {2, "x/2", "", "5", "fin", "0", "0", {"Erreur de syntaxe dans Fin du domaine"}},
      {2, "x/2", "", "-1", "10", "0", "0", {"Erreur de syntaxe dans Début du domaine"}},
      // Every failure is told, each with its own message.
      {2, "x/", "", "0", "10", "1/", "u", {"Erreur de syntaxe dans le libellé n°1", "Erreur de syntaxe dans No",
                                           "Erreur de syntaxe dans Uo"}},
      {3, "cos(x)", "", "0", "10", "a+", "", {"Erreur de syntaxe dans Uo"}},
      // A hidden initial field is not checked.
      {1, "1/n", "", "0", "10", "1", "garbage", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formula1) + " " + c.start + " " + c.end);
    DynDefinition def = sequence(c.sub);
    auto d = make(def);
    d->formula1()->setText(c.formula1);
    d->formula2()->setText(c.formula2);
    d->start()->setText(c.start);
    d->end()->setText(c.end);
    d->initial1()->setText(c.init1);
    d->initial2()->setText(c.init2);
    messages.clear();
    // open() shows the dialog without blocking, so done(Accepted) can be called directly; it runs
    // the checks first.
    d->open();
    d->done(QDialog::Accepted);
    QStringList expected;
    for (const char* e : c.expected) expected << QString::fromUtf8(e);
    EXPECT_EQ(messages, expected);
    // On any failure, done leaves the dialog open. On success it closes the dialog.
    EXPECT_EQ(d->isVisible(), !c.expected.empty()); // open while a check failed
    // The dialog is closed before the next case, whatever the outcome.
    d->close();
  }
  // The drawing's limit on iterations: what is accepted here is drawn, and reads back from the window file.
  for (const char* end : {"1999999", "2000000", "1E9"}) {
    SCOPED_TRACE(end);
    auto d = make(sequence(2));
    d->formula1()->setText("x/2");
    d->start()->setText("0");
    d->end()->setText(end);
    d->initial1()->setText("0");
    d->initial2()->setText("1");
    messages.clear();
    // check() is called directly here, so the result comes back as a boolean without going through
    // done.
    const bool accepted = d->check();
    EXPECT_EQ(accepted, std::string(end) == "1999999");
    if (!accepted) {
      ASSERT_EQ(messages.size(), 1);
      EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Trop d'itérations pour "))) << messages[0].toStdString();
      EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" : 1999999 au plus."))) << messages[0].toStdString();
    }
  }
  // The process's iteration count is checked with its label's caption.
  DynDefinition julia;
  julia.Target = DynTarget::Julia;
  julia.Formule1 = "x^2-y^2";
  julia.Formule2 = "2*x*y";
  auto j = make(julia);
  j->iterations()->setText("beaucoup");
  j->threshold()->setText("4");
  messages.clear();
  EXPECT_FALSE(j->check());
  EXPECT_EQ(messages, QStringList{QStringLiteral("Erreur de syntaxe dans Nb d'itérations :")});
}

TEST_F(DialogTest, PaletteListLoadsSavesAndSelects) {
  const QString folder = PaletteFolder(dir.path());
  // GCPal0.map is written from the default palette so the list holds two files, and row 0 can be
  // compared against DefaultPalette.
  writeFile(QDir(folder).filePath("GCPal0.map"), PaletteFileText(DefaultPalette()));
  QByteArray rgb = "255 0 0\n0 255 0\n0 0 255\n";
  for (int i = 3; i < 256; ++i) rgb += "255 255 255\n";
  writeFile(QDir(folder).filePath("rgb.map"), rgb);
  DynDefinition def;
  def.Target = DynTarget::Mandelbrot;
  // The definition names rgb.map and period 16, so the list must preselect rgb.map and the period
  // box must show 16.
  def.PaletteFile = "rgb.map";
  def.Period = 16;
  auto d = make(def);
  ASSERT_EQ(d->paletteFiles()->count(), 2);
  ASSERT_TRUE(d->paletteFiles()->currentItem());
  EXPECT_EQ(d->paletteFiles()->currentItem()->text(), QStringLiteral("rgb.map"));
  d->show(); // the selected file is loaded when the dialog shows
  EXPECT_EQ(d->paletteGrid()->colours()[0], clRed);
  EXPECT_EQ(d->paletteGrid()->colours()[2], clBlue);
  EXPECT_EQ(d->period()->value(), 16);
  // Entry 17 repeats entry 1 with period 16.
  EXPECT_EQ(d->paletteGrid()->colours()[17], clLime);
  // Changing the period reapplies it at once: with period 3, entry 4 takes 3 mod 3 + 1 = 1, which
  // is lime again.
  d->period()->setValue(3);
  EXPECT_EQ(d->paletteGrid()->colours()[4], clLime);

  // Selecting another row in the list loads that file into the grid straight away.
  d->paletteFiles()->setCurrentRow(0); // GCPal0.map
  EXPECT_EQ(d->paletteGrid()->colours()[0], DefaultPalette()[0]);
  // Saving the active palette writes 256 lines and selects the new file.
  d->choosePaletteSaveFile = [&] { return QDir(folder).filePath("mine.map"); };
  d->savePaletteButton()->click();
  ASSERT_EQ(readAll(QDir(folder).filePath("mine.map")).count('\n'), 256);
  ASSERT_TRUE(d->paletteFiles()->currentItem());
  EXPECT_EQ(d->paletteFiles()->currentItem()->text(), QStringLiteral("mine.map"));
  // takeValues stores only the file name, not the full path, together with the current period and
  // the grid's 256 colours.
  DynDefinition out = def;
  d->takeValues(out);
  EXPECT_EQ(out.PaletteFile, "mine.map");
  EXPECT_EQ(out.Period, 3);
  EXPECT_EQ(out.Palette, d->paletteGrid()->colours());
  d->close();
}

TEST_F(DialogTest, ExistingProcessesFillTheFormulas) {
  DynDefinition def;
  def.Target = DynTarget::Julia;
  auto d = make(def);
  // Every source of existing items is stubbed out. chooseItem picks the last item offered: the
  // only system here, and "fn2" among the curve names.
  d->existingSystems = [] {
    return std::vector<ExistingFormulas>{{"s1", "x^2-y^2+0.3", "2*x*y"}};
  };
  d->existingCurveNames = [] { return QStringList{"fn1", "fn2"}; };
  d->existingAreas = [] { return std::vector<ExistingFormulas>{}; };
  d->chooseItem = [](const QString&, const QStringList& items) { return static_cast<int>(items.size()) - 1; };
  d->copyExistingSystem();
  EXPECT_EQ(d->formula1()->text(), QStringLiteral("x^2-y^2+0.3"));
  EXPECT_EQ(d->formula2()->text(), QStringLiteral("2*x*y"));
  // A left click on a formula field opens the pop-up on it; "Courbe &quelconque"
  // appends the chosen name to the field clicked last.
  QLineEdit* popped = nullptr;
  // The pop-up hook only records which field it was opened on, so no real menu blocks the test.
  d->openFormulaMenu = [&](QLineEdit* e, const QPoint&) { popped = e; };
  QTest::mouseClick(d->formula2(), Qt::LeftButton);
  // Any event queued by the click is handled before the test checks which field opened the pop-up.
  QApplication::processEvents();
  EXPECT_EQ(popped, d->formula2());
  // The chosen name is appended with no separator, so "2*x*y" becomes "2*x*yfn2".
  d->appendExistingCurve();
  EXPECT_EQ(d->formula2()->text(), QStringLiteral("2*x*yfn2"));
  messages.clear();
  // An empty list of areas must produce a message and leave the formulas unchanged.
  d->copyExistingArea();
  EXPECT_EQ(messages, QStringList{QStringLiteral("Aucune aire disponible !")});
}

// ---- sequence commands in a window ----

class SequenceCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The main form reads a menu file from Menus/defaut.txt, and a one-line menu is enough to
    // build it. The ini file lives in the temporary folder so the test never touches the user's
    // settings.
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    main->show();
    // The first open window must be a TForm1, because every test drives its commands.
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    w->showMessage = [this](const QString& m) { messages << m; };
    // The family tables are global, so they are reset to keep one test's tables out of the next.
    Families = FamilyTables();
    // Every curve dialog the commands open passes through this hook. It fills the dialog according
    // to its type, then ends it with accept or reject instead of running it modally.
    RunCurveDialog = [this](QDialog& d) {
      if (auto* s = qobject_cast<TsaisPrDyn*>(&d)) {
        s->showMessage = [this](const QString& m) { messages << m; };
        fill(*s);
      } else if (auto* a = qobject_cast<Tparaauto*>(&d)) {
        fillAuto(*a);
      } else if (auto* m = qobject_cast<Tparamanu*>(&d)) {
        fillManual(*m);
      }
      d.done(accept ? QDialog::Accepted : QDialog::Rejected);
      // The command reads the dialog's result, so a refused Accepted leaves the result as it was
      // and the command sees it.
      return d.result();
    };
  }
  void TearDown() override {
    // The global dialog runner is restored to a modal exec so later tests start from the normal
    // behaviour.
    RunCurveDialog = [](QDialog& d) { return d.exec(); };
    // Clearing confirmClose lets the windows close without asking while the main form is
    // destroyed.
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    // The main form is destroyed before the global plot state is reset.
    PlotState = PlotWindowsState{};
  }
  // Returns the newest curve as a GCN, or null when that curve is of another kind.
  GCN* last() { return dynamic_cast<GCN*>(&w->Curves.at(w->Curves.size() - 1)); }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages;
  // accept decides whether the stubbed dialog runner ends dialogs as accepted or rejected.
  bool accept = true;
  // By default these do nothing; each test sets the ones its dialogs need.
  std::function<void(TsaisPrDyn&)> fill = [](TsaisPrDyn&) {};
  std::function<void(Tparaauto&)> fillAuto = [](Tparaauto&) {};
  std::function<void(Tparamanu&)> fillManual = [](Tparamanu&) {};
};

TEST_F(SequenceCommandTest, EachSubTypeIsCreatedFromItsMenuWithItsLabels) {
  struct Case {
    const char* command;
    int sub;
    const char* formula1;
    const char* formula2;
    const char* label1;
    const char* label2;
  };
  const Case cases[] = {
      {"&Suites Un=f(n)", 1, "1/(n+1)", "", "n", "1/(n+1)"},
      {"&Récurrence Un+1=f(n,Un)", 2, "x/2+n", "", "n", "x/2+n"},
      {"\"&Escargot\" Un+1=f(Un)", 3, "cos(x)", "", "cos(x)", "cos(x)"},
      {"&Suites de points", 4, "y", "-x", "y", "-x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // fill captures the current case by reference and is replaced on each pass, so each command
    // sees its own values.
    fill = [&](TsaisPrDyn& d) {
      d.formula1()->setText(c.formula1);
      d.formula2()->setText(c.formula2);
      d.initial1()->setText("1");
      d.initial2()->setText("2");
      d.start()->setText("2");
      d.end()->setText("8");
    };
    // A new sequence uses up two numbers: one for the definition, which is then dropped, and the
    // next for the curve that is kept.
    const int before = main->CurveCounter;
    QAction* a = w->action(QString::fromUtf8(c.command));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    // The definition takes one number and is discarded; the member takes the next.
    EXPECT_EQ(main->CurveCounter, before + 2);
    GCN* n = last();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Numero, before + 2);
    EXPECT_EQ(n->SousType, c.sub);
    EXPECT_EQ(n->Libelle1, c.label1);
    EXPECT_EQ(n->Libelle2, c.label2);
    EXPECT_EQ(n->XoTexte, "1");
    // Only sub-types 2 and 4 show the second initial field. For 1 and 3 the typed "2" is not read,
    // and Yo stays "0".
    EXPECT_EQ(n->YoTexte, c.sub == 2 || c.sub == 4 ? "2" : "0");
    EXPECT_EQ(n->PremiereIteration, 2);
    EXPECT_EQ(n->NbIterations, 8);
  }
  // The sequences compute: the last paint drew each of them.
  w->surfaceImage();
  for (std::size_t i = 0; i < w->Curves.size(); ++i) EXPECT_FALSE(w->Curves.at(i).Points.empty()) << i;
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(SequenceCommandTest, CancelAndRefusalAddNothing) {
  // A rejected dialog must add no curve and use up no curve number.
  accept = false;
  const int before = main->CurveCounter;
  EXPECT_FALSE(DefineSequence(w, 2));
  EXPECT_EQ(main->CurveCounter, before);
  EXPECT_EQ(w->Curves.size(), 0u);
  // A refused definition keeps the dialog open: the test's confirm then fails and cancels.
  accept = true;
  // done(Accepted) is refused by the checks, so the dialog stays open. The done(Rejected) that
  // follows stands in for the user cancelling.
  fill = [](TsaisPrDyn& d) {
    d.formula1()->setText("x/2");
    d.start()->setText("20");
    d.end()->setText("10");
    d.done(QDialog::Accepted); // refused: the dialog stays
    d.done(QDialog::Rejected);
  };
  // This runner does not end the dialog itself. The result comes only from fill's calls, which
  // leave it rejected.
  RunCurveDialog = [this](QDialog& d) {
    if (auto* s = qobject_cast<TsaisPrDyn*>(&d)) {
      s->showMessage = [this](const QString& m) { messages << m; };
      fill(*s);
    }
    return d.result();
  };
  EXPECT_FALSE(DefineSequence(w, 2));
  EXPECT_EQ(messages, QStringList{QStringLiteral("Attention : Début > Fin !")});
  EXPECT_EQ(main->CurveCounter, before);
  EXPECT_EQ(w->Curves.size(), 0u);
}

TEST_F(SequenceCommandTest, AutomaticFamilyMakesOneSequencePerValue) {
  // Ticking the automatic family sends the definition on to the automatic family dialog.
  fill = [](TsaisPrDyn& d) {
    d.formula1()->setText("a*n");
    d.autoFamily()->setChecked(true);
  };
  // The three values 0, 1 and 2 in the first row of the automatic family grid must give three
  // sequences whose first parameter takes each value in turn.
  fillAuto = [](Tparaauto& d) {
    d.grid()->item(0, 0)->setText("0");
    d.grid()->item(0, 1)->setText("1");
    d.grid()->item(0, 2)->setText("2");
  };
  ASSERT_TRUE(DefineSequence(w, 1));
  ASSERT_EQ(w->Curves.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(w->Curves.at(k).Params[0], std::to_string(k));
    EXPECT_EQ(w->Curves.at(k).Libelle2, "a*n");
  }
  // Each member has a name of its own.
  EXPECT_NE(w->Curves.at(0).Nom, w->Curves.at(1).Nom);
}

TEST_F(SequenceCommandTest, ChangingASequenceGoesThroughTheSameDialog) {
  fill = [](TsaisPrDyn& d) { d.formula1()->setText("x/2"); };
  ASSERT_TRUE(DefineSequence(w, 2));
  GCN* n = last();
  // The points are cleared so the change can be made on the curve as it stands, without its
  // earlier drawing.
  n->Points.clear();
  QString title;
  fill = [&](TsaisPrDyn& d) {
    title = d.windowTitle();
    EXPECT_EQ(d.formula1()->text(), QStringLiteral("x/2"));
    EXPECT_TRUE(d.name()->isVisibleTo(&d));
    d.formula1()->setText("x/3+1");
    d.name()->setText("suite");
    d.manualFamily()->setChecked(true);
  };
  // In the manual family grid, row 1 feeds the curve's second parameter, so it must read "7" after
  // the change.
  fillManual = [](Tparamanu& m) {
    EXPECT_EQ(m.grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Valeurs des paramètres"));
    m.grid()->item(1, 0)->setText("7");
  };
  // The manual family tables are copied first, to show that editing a curve's parameters does not
  // write them back into the global tables.
  const auto savedTables = Families.Manual;
  ASSERT_TRUE(EditCurve(w, n));
  EXPECT_EQ(title, QStringLiteral("Récurrence Un+1=f(n,Un)"));
  EXPECT_EQ(n->Libelle2, "x/3+1");
  EXPECT_EQ(n->Nom, "suite");
  EXPECT_EQ(n->Params[1], "7");
  EXPECT_EQ(Families.Manual, savedTables); // the family tables are not the curve's values
}

} // namespace
