// The area commands of a plot window driven as a user drives them, the
// composition of areas into the picture layer (brushes and superposition
// modes), and the constraint dialog's checks.
#include "AreaCommands.h"
#include "CurveDefinition.h"
#include "GCAire.h"
#include "PlotDialogs.h"
#include "RvcCommands.h"
#include "RvcFile.h"
#include "TEditForm.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TSaisAire.h"
#include "TVisuCach.h"
#include "Tdialogtxt.h"
#include "TextCommands.h"
#include "GCTexte.h"
#include "TsaisPrDyn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// QImage pixels are compared as QRgb, so a TColor is rebuilt from its three channels.
QRgb rgbOf(TColor c) { return qRgb(colorRed(c), colorGreen(c), colorBlue(c)); }

// An area whose picture covers the given rectangle of a 4 × 1 strip at (x0, 0).
std::unique_ptr<GCAire> stripArea(int number, TColor colour, int mode, int x0, int width) {
  // Every pixel of the area's picture is painted in its colour, so the superposition mode alone
  // decides what the layer shows there.
  auto a = std::make_unique<GCAire>(number, 1);
  a->Couleur = colour;
  a->Superposition = static_cast<std::uint8_t>(mode);
  a->Bitmap.reset(x0, 0, width, 1, clWhite);
  for (int i = 0; i < width; ++i) {
    a->Bitmap.Pixels[i] = colour;
    a->Bitmap.Painted[i] = 1;
  }
  return a;
}

// For each of the 13 modes the area covers pixels 1 and 2 of a 4-pixel layer. Pixel 1 must hold
// the raster operation's result, with the pattern equal to the source, and pixels 0 and 3 must
// keep the background.
TEST(AreaComposition, SuperpositionModesFollowTheirRasterOperations) {
  // Destination: the layer's background; source: the area's colour; pattern: the area's colour too.
  const TColor d = 0x00F0F0F0 & 0xFFFFFF, s = 0x0000FF33;
  struct Case {
    int mode;
    const char* name;
    TColor expected;
  };
  const TColor p = s;
  // Complements are masked to 24 bits so they compare with colours that have no high byte.
  const Case cases[] = {
      {0, "DstInvert", ~d & 0xFFFFFF},
      {1, "MergeCopy", s & p},
      {2, "MergePaint", (~s | d) & 0xFFFFFF},
      {3, "NotSrcCopy", ~s & 0xFFFFFF},
      {4, "NotSrcErase", ~(s | d) & 0xFFFFFF},
      {5, "PatCopy", p},
      {6, "PatInvert", p ^ d},
      {7, "PatPaint", (p | ~s | d) & 0xFFFFFF},
      {8, "SrcAnd", s & d},
      {9, "SrcCopy", s},
      {10, "SrcErase", s & ~d & 0xFFFFFF},
      {11, "SrcInvert", s ^ d},
      {12, "SrcPaint", s | d},
  };
  for (const Case& c : cases) {
    ASSERT_STREQ(AreaSuperpositionNames[c.mode], c.name);
    auto a = stripArea(1, s, c.mode, 1, 2);
    const QImage layer = ComposeAreaLayer(QSize(4, 1), d, QImage(), false, {a.get()});
    EXPECT_EQ(layer.pixel(0, 0), rgbOf(d)) << c.name; // outside the area's picture
    EXPECT_EQ(layer.pixel(1, 0), rgbOf(c.expected)) << c.name;
    EXPECT_EQ(layer.pixel(3, 0), rgbOf(d)) << c.name;
  }
}

TEST(AreaComposition, TwoAreasComposeInListOrder) {
  // Yellow then cyan with SrcAnd over white: where both lie, green (yellow AND cyan).
  auto yellow = stripArea(1, clYellow, 8, 0, 3);
  // Yellow covers pixels 0-2 and cyan covers 1-3. SrcAnd over white leaves yellow alone at 0,
  // their AND (lime) at 1 and 2, cyan alone at 3, and white at 4.
  auto cyan = stripArea(2, clAqua, 8, 1, 3);
  QImage layer = ComposeAreaLayer(QSize(5, 1), clWhite, QImage(), false, {yellow.get(), cyan.get()});
  EXPECT_EQ(layer.pixel(0, 0), rgbOf(clYellow));
  EXPECT_EQ(layer.pixel(1, 0), rgbOf(clLime));
  EXPECT_EQ(layer.pixel(2, 0), rgbOf(clLime));
  EXPECT_EQ(layer.pixel(3, 0), rgbOf(clAqua));
  EXPECT_EQ(layer.pixel(4, 0), rgbOf(clWhite));
  // The second with SrcCopy covers the first where it lies.
  cyan->Superposition = 9;
  // With SrcCopy the area later in the list replaces the earlier one wherever it lies.
  layer = ComposeAreaLayer(QSize(5, 1), clWhite, QImage(), false, {yellow.get(), cyan.get()});
  EXPECT_EQ(layer.pixel(0, 0), rgbOf(clYellow));
  EXPECT_EQ(layer.pixel(1, 0), rgbOf(clAqua));
  EXPECT_EQ(layer.pixel(3, 0), rgbOf(clAqua));
  // A hidden area leaves the layer alone.
  yellow->Visible = 0;
  layer = ComposeAreaLayer(QSize(5, 1), clWhite, QImage(), false, {yellow.get(), cyan.get()});
  EXPECT_EQ(layer.pixel(0, 0), rgbOf(clWhite));
}

TEST(AreaComposition, HatchedStylesShowTheHatchingInTheAreasColour) {
  // A 16 × 16 area painted red throughout, drawn into its own scratch picture over white.
  auto a = std::make_unique<GCAire>(1, 1);
  a->Couleur = clRed;
  a->Superposition = 9;
  a->Bitmap.reset(0, 0, 16, 16, clWhite);
  std::fill(a->Bitmap.Pixels.begin(), a->Bitmap.Pixels.end(), clRed);
  std::fill(a->Bitmap.Painted.begin(), a->Bitmap.Painted.end(), 1);
  struct Case {
    int style;
    bool someRed, someWhite;
  };
  // Style 0 is solid, style 1 leaves only the background, and the hatched styles mix both. A total
  // of 256 red and white pixels shows that no third colour appears.
  const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {5, true, true}, {7, true, true}};
  for (const Case& c : cases) {
    a->StyleBrosse = static_cast<std::uint8_t>(c.style);
    const QImage scratch = AreaScratch(*a, clWhite);
    int red = 0, white = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        red += scratch.pixel(x, y) == rgbOf(clRed);
        white += scratch.pixel(x, y) == rgbOf(clWhite);
      }
    EXPECT_EQ(red > 0, c.someRed) << c.style;
    EXPECT_EQ(white > 0, c.someWhite) << c.style;
    EXPECT_EQ(red + white, 256) << c.style;
  }
  // Horizontal hatching: whole rows of the colour.
  a->StyleBrosse = 2;
  // Style 2 is horizontal hatching, so each row is a single colour throughout.
  const QImage h = AreaScratch(*a, clWhite);
  for (int y = 0; y < 16; ++y) {
    const QRgb first = h.pixel(0, y);
    for (int x = 1; x < 16; ++x) ASSERT_EQ(h.pixel(x, y), first) << y;
  }
}

TEST(AreaComposition, BackgroundPictureIsStretchedOrCentred) {
  // A 2 × 2 blue picture on a 6 × 6 layer covers pixels 2-3 both ways when centred, and reaches
  // the corners when stretched.
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const QImage centred = ComposeAreaLayer(QSize(6, 6), clWhite, picture, false, {});
  EXPECT_EQ(centred.pixel(0, 0), rgbOf(clWhite));
  EXPECT_EQ(centred.pixel(2, 2), qRgb(0, 0, 255));
  EXPECT_EQ(centred.pixel(3, 3), qRgb(0, 0, 255));
  EXPECT_EQ(centred.pixel(4, 4), rgbOf(clWhite));
  const QImage stretched = ComposeAreaLayer(QSize(6, 6), clWhite, picture, true, {});
  EXPECT_EQ(stretched.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(stretched.pixel(5, 5), qRgb(0, 0, 255));
}

TEST(TSaisAireChecks, RelationsAreParsedBeforeClosing) {
  GCAire area(1, 1);
  struct Case {
    const char* text;
    const char* message; // nullptr: accepted
  };
  // Each relation text comes with its expected message, or nullptr when the dialog must close. A
  // blank line between two relations is accepted.
  const Case cases[] = {
      {"X^2+Y^2<1", nullptr},
      {"Y<X^2\n\nY>-1", nullptr},
      {"Y+X", "Relation n°1 mal définie."},
      {"Y<1\nX", "Relation n°2 mal définie."},
      {"Y<(X", "Erreur de syntaxe dans la relation n°1"},
      {"", "Aucune contrainte : saisissez au moins une inéquation."},
  };
  for (const Case& c : cases) {
    TSaisAire d(area, true);
    QStringList messages;
    d.showMessage = [&](const QString& m) { messages << m; };
    d.relations()->setPlainText(QString::fromUtf8(c.text));
    // The dialog is opened first, so its visibility after done() shows whether it closed. A
    // rejected text keeps it open with exactly one message.
    d.open();
    d.done(QDialog::Accepted);
    if (c.message) {
      EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.text;
      EXPECT_TRUE(d.isVisible()) << c.text;
    } else {
      EXPECT_TRUE(messages.isEmpty()) << c.text << messages.join('|').toStdString();
      EXPECT_FALSE(d.isVisible()) << c.text;
    }
  }
  // The attributes go into the area.
  TSaisAire d(area, false);
  // Opened with false, the dialog leaves the automatic-family box without a caption. takeValues
  // copies the name, polar flag, brush, mode, colour and relations into the area.
  EXPECT_EQ(d.superposition()->currentText(), QStringLiteral("SrcAnd"));
  EXPECT_EQ(d.brushStyle()->currentText(), QStringLiteral("Plein"));
  EXPECT_TRUE(d.autoFamily()->text().isEmpty()); // modifying: no automatic family
  d.relations()->setPlainText("R<1");
  d.polar()->setChecked(true);
  d.brushStyle()->setCurrentIndex(4);
  d.superposition()->setCurrentIndex(9);
  // The colour picker is replaced by a hook that answers blue, so the colour button needs no user.
  d.chooseColour = [](TColor& c) {
    c = clBlue;
    return true;
  };
  d.colourButton()->click();
  d.name()->setText("disque");
  d.takeValues(area);
  EXPECT_EQ(area.Nom, "disque");
  EXPECT_EQ(area.Polaire, 1);
  EXPECT_EQ(area.StyleBrosse, 4);
  EXPECT_EQ(area.Superposition, 9);
  EXPECT_EQ(area.Couleur, clBlue);
  EXPECT_EQ(area.Relations, std::vector<std::string>{"R<1"});
}

// ---- commands in a window ----

class AreaCommandTest : public ::testing::Test {
protected:
  // The temporary folder gets Menus and Palettes subfolders. RunCurveDialog fills each known
  // dialog through the matching member hook and selects every curve in the chooser. It then ends
  // the dialog accepted or rejected according to `accept`.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Menus");
    QDir(dir.path()).mkpath("Palettes");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    main->show();
    w = qobject_cast<TForm1*>(main->openWindows().value(0));
    ASSERT_NE(w, nullptr);
    w->showMessage = [this](const QString& m) { messages << m; };
    // Families is global and is reset so no family from an earlier test remains.
    Families = FamilyTables();
    RunCurveDialog = [this](QDialog& d) {
      if (auto* s = qobject_cast<TSaisAire*>(&d)) {
        s->showMessage = [this](const QString& m) { messages << m; };
        fillArea(*s);
      } else if (auto* p = qobject_cast<TsaisPrDyn*>(&d)) {
        p->showMessage = [this](const QString& m) { messages << m; };
        fillProcess(*p);
      } else if (auto* a = qobject_cast<Tparaauto*>(&d)) {
        fillAuto(*a);
      } else if (auto* sel = qobject_cast<Tselectcrb*>(&d)) {
        sel->selectAll();
      }
      d.done(accept ? QDialog::Accepted : QDialog::Rejected);
      return d.result();
    };
  }
  void TearDown() override {
    // The runner goes back to a plain exec, and the progress hook and the global PlotState are
    // cleared.
    RunCurveDialog = [](QDialog& d) { return d.exec(); };
    OnAreaProgress = nullptr;
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    PlotState = PlotWindowsState{};
  }
  // The window paints its areas once the current event is handled (a later event when another window paints).
  static void waitForLayer(TForm1* t) {
    // Polls every 20 ms for up to 10 s. On timeout it returns quietly, and the caller's own
    // assertion reports the missing layer.
    QElapsedTimer clock;
    clock.start();
    while (t->AreaLayer.isNull() && clock.elapsed() < 10000) QTest::qWait(20);
  }
  // Redraws the surface and reads the pixel the frame maps the world point to.
  QRgb surfacePixelAtWorld(double x, double y) {
    const QImage& img = w->surfaceImage();
    return img.pixel(w->Frame().XToPixel(x, y), w->Frame().YToPixel(x, y));
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages;
  bool accept = true;
  // By default each new area is the disc of radius 2.
  std::function<void(TSaisAire&)> fillArea = [](TSaisAire& d) { d.relations()->setPlainText("X^2+Y^2<4"); };
  std::function<void(TsaisPrDyn&)> fillProcess = [](TsaisPrDyn&) {};
  std::function<void(Tparaauto&)> fillAuto = [](Tparaauto&) {};
};

// "Aire de la région" offers the window's measured areas, and &aire0 reads
// the linked one's measure.
TEST_F(AreaCommandTest, TheTextDialogOffersTheAreasAndReadsTheirMeasure) {
  // The fixture's filler makes this area the disc of radius 2.
  w->action(QStringLiteral("&Système d'inéquations"))->trigger();
  ASSERT_EQ(w->Areas.size(), 1u);
  const GCAire& area = *w->Areas.Aires[0];
  ASSERT_GT(area.Mesure, 0);
  GCTexte text;
  text.Modele = "&aire0";
  QStringList offered;
  const auto savedRunner = DialogRunner;
  // The runner lists the choices of link list 1, picks the last one (the area) and clicks the
  // default button. It is restored before the assertions, so a failure cannot leave it replaced.
  DialogRunner = [&](QDialog& d) {
    auto* t = qobject_cast<Tdialogtxt*>(&d);
    if (!t) return int(QDialog::Rejected);
    for (int i = 0; i < t->linkList(1)->count(); ++i) offered << t->linkList(1)->itemText(i);
    t->linkList(1)->setCurrentIndex(t->linkList(1)->count() - 1);
    for (QPushButton* b : t->findChildren<QPushButton*>())
      if (b->isDefault()) b->click(); // "Ok": the dialog stores what it shows
    return t->result();
  };
  const bool edited = EditText(w, text, true);
  DialogRunner = savedRunner;
  ASSERT_TRUE(edited);
  ASSERT_EQ(offered.size(), 2) << offered.join('|').toStdString(); // "Non" and the area
  EXPECT_TRUE(offered[1].contains(QString::fromStdString(area.Nom))) << offered[1].toStdString();
  EXPECT_EQ(text.LienAire, area.Tampon);
  // &aire0 is replaced by the linked area's measure written with the display's decimals, hence the
  // tolerance.
  const std::string shown = text.substitute(text.Modele, WindowTextLinks());
  EXPECT_NEAR(std::stod(shown), area.Mesure, 1e-4) << shown; // written with the display's decimals
}

TEST_F(AreaCommandTest, AutomaticFamilyOfThreeSystems) {
  // One relation with parameter A and the automatic family ticked. The grid gives A the values 0,
  // 1 and 2, one system each.
  fillArea = [](TSaisAire& d) {
    d.relations()->setPlainText("Y<A");
    d.autoFamily()->setChecked(true);
  };
  fillAuto = [](Tparaauto& d) {
    d.grid()->item(0, 0)->setText("0");
    d.grid()->item(0, 1)->setText("1");
    d.grid()->item(0, 2)->setText("2");
  };
  const int before = main->CurveCounter;
  w->action(QStringLiteral("&Système d'inéquations"))->trigger();
  // The three areas are numbered after the counter, named a<counter + k> and hold their own A.
  // Below y = A the region grows with A within the same frame, so the pixel counts rise from one
  // area to the next.
  ASSERT_EQ(w->Areas.size(), 3u);
  EXPECT_EQ(w->BackgroundMode, 2);
  for (int k = 0; k < 3; ++k) {
    const GCAire& a = *w->Areas.Aires[k];
    EXPECT_EQ(a.Numero, before + 1 + k);
    EXPECT_EQ(a.Nom, "a" + std::to_string(before + k));
    EXPECT_EQ(a.Params[0], std::to_string(k));
    EXPECT_GT(a.NbPixels, 0);
  }
  // Each area painted below its own line: the higher the parameter, the more pixels.
  EXPECT_LT(w->Areas.Aires[0]->NbPixels, w->Areas.Aires[1]->NbPixels);
  EXPECT_LT(w->Areas.Aires[1]->NbPixels, w->Areas.Aires[2]->NbPixels);
  // The picture layer shows them under the curves: below y = 0 the three
  // yellows ANDed with white stay yellow; above y = 2, the background.
  EXPECT_EQ(surfacePixelAtWorld(1.3, -1.1), rgbOf(0xFFFF));
  EXPECT_EQ(surfacePixelAtWorld(1.3, 3.1), rgbOf(w->Frame().CouleurFond));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(AreaCommandTest, BackgroundColourChangesRecolourTheLayer) {
  // The default filler gives the disc of radius 2.
  ASSERT_TRUE(DefineInequalitySystem(w)); // the disc of radius 2, yellow ANDed over the background
  EXPECT_EQ(surfacePixelAtWorld(3.3, 3.3), rgbOf(w->Frame().CouleurFond));
  const long long pixels = w->Areas.Aires[0]->NbPixels;
  // The area's pixel count stays the same, so a new background colour only recomposes the layer.
  // Inside the disc the pixel is the new background ANDed with the area's colour.
  w->Frame().CouleurFond = 0xC0FFC0;
  w->invalidate();
  EXPECT_EQ(surfacePixelAtWorld(3.3, 3.3), rgbOf(0xC0FFC0));
  EXPECT_EQ(surfacePixelAtWorld(0.3, 0.4), rgbOf(0xC0FFC0 & 0xFFFF));
  EXPECT_EQ(w->Areas.Aires[0]->NbPixels, pixels);
  // The animation's double buffer shows the areas too.
  w->redrawDoubleBuffer();
  EXPECT_EQ(w->TraceBitmap.pixel(w->Frame().XToPixel(0.3, 0.4), w->Frame().YToPixel(0.3, 0.4)),
            rgbOf(0xC0FFC0 & 0xFFFF));
}

TEST_F(AreaCommandTest, CancelledDefinitionsAddNothing) {
  // Every dialog ends rejected, so neither command adds an area, uses up a number or leaves
  // background mode 0.
  accept = false;
  const int before = main->CurveCounter;
  EXPECT_FALSE(DefineInequalitySystem(w));
  EXPECT_FALSE(DefineProcess(w, 'M'));
  EXPECT_EQ(main->CurveCounter, before);
  EXPECT_TRUE(w->Areas.empty());
  EXPECT_EQ(w->BackgroundMode, 0);
}

TEST_F(AreaCommandTest, MandelbrotPaintsTheClassicalSet) {
  // With threshold 4 and 60 iterations, the points (-0.4, 0.3) and (-0.2, 0.2) lie inside the main
  // cardioid, where no orbit escapes, so they take palette colour 0.
  fillProcess = [](TsaisPrDyn& d) {
    d.threshold()->setText("4");
    d.iterations()->setText("60");
  };
  w->action(QStringLiteral("&Mandelbrot"))->trigger();
  ASSERT_EQ(w->Areas.size(), 1u);
  const auto* m = dynamic_cast<const GCProcDyn*>(w->Areas.Aires[0].get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->NbIterations, 60);
  EXPECT_EQ(m->Seuil, "4");
  EXPECT_EQ(w->BackgroundMode, 2);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_GT(m->NbPixels, 0);
  // Inside the main cardioid nothing escapes: palette colour 0; far outside,
  // the first iteration escapes.
  EXPECT_EQ(surfacePixelAtWorld(-0.4, 0.3), rgbOf(m->Couleurs[0]));
  EXPECT_EQ(surfacePixelAtWorld(-0.2, 0.2), rgbOf(m->Couleurs[0]));
  EXPECT_NE(surfacePixelAtWorld(3.3, 3.1), rgbOf(m->Couleurs[0]));
  // The "Aires" description lists it.
  w->action(QStringLiteral("Aire&s"), QStringLiteral("&Aires"))->trigger();
  TEditForm& editor = TEditForm::shared();
  EXPECT_TRUE(editor.lines().contains(QStringLiteral("Ensemble de Mandelbrot")));
  // The shared editor is closed so it does not stay open into later tests.
  editor.close();
}

TEST_F(AreaCommandTest, DeletingTheLastAreaReturnsToThePlainBackground) {
  // Deleting with no background picture returns to mode 0; with a picture set, deleting returns to
  // mode 1.
  ASSERT_TRUE(DefineInequalitySystem(w));
  ASSERT_TRUE(DefineInequalitySystem(w));
  EXPECT_EQ(w->BackgroundMode, 2);
  w->action(QStringLiteral("Aire&s"), QStringLiteral("&Supprimer"))->trigger();
  EXPECT_TRUE(w->Areas.empty());
  EXPECT_EQ(w->BackgroundMode, 0);
  // With a background picture the window goes back to showing it.
  ASSERT_TRUE(DefineInequalitySystem(w));
  // Any non-null picture is enough for DeleteAreas to choose mode 1.
  w->PictureBitmap = QImage(8, 8, QImage::Format_RGB32);
  DeleteAreas(w);
  EXPECT_EQ(w->BackgroundMode, 1);
}

TEST_F(AreaCommandTest, DuplicateAndModifyGoThroughTheDialogs) {
  ASSERT_TRUE(DefineInequalitySystem(w));
  fillArea = [](TSaisAire& d) {
    d.relations()->setPlainText("X^2+Y^2<1");
    d.name()->setText("disque");
  };
  // The duplicate goes through the area dialog, whose filler here rewrites it as the disc of
  // radius 1.
  DuplicateAreas(w);
  ASSERT_EQ(w->Areas.size(), 2u);
  EXPECT_EQ(w->Areas.Aires[1]->Nom, "disque");
  EXPECT_EQ(w->Areas.Aires[1]->Relations, std::vector<std::string>{"X^2+Y^2<1"});
  // The disc of radius 1 holds about a quarter of the pixels of the radius-2 disc.
  const double ratio = static_cast<double>(w->Areas.Aires[1]->NbPixels) / w->Areas.Aires[0]->NbPixels;
  // π·1² / π·2² = 1/4, and the radius-1 disc's measure is close to π.
  EXPECT_NEAR(ratio, 0.25, 0.02);
  EXPECT_NEAR(w->Areas.Aires[1]->Mesure, 3.14159, 0.1);

  // The chooser always picks the first area. The modification widens it to radius 3, so it covers
  // more pixels than before.
  GCListAires::Chooser = [](const std::string& title, const std::vector<std::string>&) {
    EXPECT_EQ(title, "Choix d'une r\xC3\xA9gion");
    return 0;
  };
  fillArea = [](TSaisAire& d) { d.relations()->setPlainText("X^2+Y^2<9"); };
  const long long before = w->Areas.Aires[0]->NbPixels;
  GCAire* first = w->Areas.Aires[0].get();
  // This runner fills only the area dialog and accepts whatever else opens.
  RunCurveDialog = [this](QDialog& d) {
    if (auto* s = qobject_cast<TSaisAire*>(&d)) fillArea(*s);
    d.done(QDialog::Accepted);
    return d.result();
  };
  ASSERT_EQ(w->Areas.choose("AT"), first);
  EXPECT_TRUE(ModifyArea(w, "AT"));
  GCListAires::Chooser = nullptr;
  EXPECT_GT(first->NbPixels, before);
}

TEST_F(AreaCommandTest, AreasGoThroughWindowFilesAndExports) {
  // A Mandelbrot set with period 16 and a disc with brush style 2 are saved into one window file.
  // Both are read back into a new window, which must keep both areas, their settings and
  // background mode 2.
  fillProcess = [](TsaisPrDyn& d) {
    d.threshold()->setText("4");
    d.iterations()->setText("40");
    d.period()->setValue(16);
  };
  ASSERT_TRUE(DefineProcess(w, 'M'));
  fillArea = [](TSaisAire& d) {
    d.relations()->setPlainText("X^2+Y^2<1");
    d.brushStyle()->setCurrentIndex(2);
  };
  ASSERT_TRUE(DefineInequalitySystem(w));
  const QString path = dir.filePath("aires.rvc");
  ASSERT_TRUE(SaveWindowsTo(main.get(), {w}, path));
  ASSERT_EQ(OpenWindowFiles(main.get(), {path}), 1);
  auto* again = qobject_cast<TForm1*>(main->openWindows().last());
  ASSERT_NE(again, w);
  ASSERT_EQ(again->Areas.size(), 2u);
  EXPECT_EQ(again->BackgroundMode, 2);
  const auto* m = dynamic_cast<const GCProcDyn*>(again->Areas.Aires[0].get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->NbIterations, 40);
  EXPECT_EQ(m->Periode, 16);
  EXPECT_EQ(again->Areas.Aires[1]->StyleBrosse, 2);
  // The reopened window paints its areas once it is shown.
  again->surfaceImage();
  // A reopened window paints its areas only after a later event, hence the wait.
  waitForLayer(again);
  EXPECT_FALSE(again->AreaLayer.isNull());
  EXPECT_GT(again->Areas.Aires[1]->NbPixels, 0);

  // The batch export draws them too.
  const QString png = dir.filePath("aires.png");
  QString error;
  // Exporting the same file to a 300 × 300 PNG must paint the set too, whose inside is black.
  ASSERT_EQ(ExportWindowFile(png, path, QSize(300, 300), error), 0) << error.toStdString();
  QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  int black = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) black += picture.pixel(x, y) == qRgb(0, 0, 0);
  EXPECT_GT(black, 300); // the set's inside, palette colour 0
}

TEST_F(AreaCommandTest, ZoomWindowsTakeCopiesOfTheAreas) {
  ASSERT_TRUE(DefineInequalitySystem(w));
  // The zoomed square -1..1 lies wholly inside the disc of radius 2, since its corners are √2 from
  // the origin. So every pixel of the copy's picture is painted, and the copy gets its own number.
  TForm1* zoomed = w->zoomIntoNewWindow(-1, 1, -1, 1);
  ASSERT_NE(zoomed, nullptr);
  ASSERT_EQ(zoomed->Areas.size(), 1u);
  EXPECT_NE(zoomed->Areas.Aires[0]->Numero, w->Areas.Aires[0]->Numero);
  EXPECT_EQ(zoomed->Areas.Aires[0]->Relations, w->Areas.Aires[0]->Relations);
  EXPECT_EQ(zoomed->BackgroundMode, 2);
  // Painted in the zoomed frame: the disc of radius 2 covers the whole plot area.
  zoomed->surfaceImage();
  waitForLayer(zoomed);
  const GCAire& copy = *zoomed->Areas.Aires[0];
  EXPECT_EQ(copy.NbPixels, static_cast<long long>(copy.Bitmap.Width) * copy.Bitmap.Height);
}

TEST_F(AreaCommandTest, CancellingTheProgressKeepsThePreviousPicture) {
  fillProcess = [](TsaisPrDyn& d) { d.iterations()->setText("100"); };
  ASSERT_TRUE(DefineProcess(w, 'M'));
  auto* m = dynamic_cast<GCProcDyn*>(w->Areas.Aires[0].get());
  const std::vector<TColor> kept = m->Bitmap.Pixels;
  // The count is raised only after the first painting, so the repaint runs long enough for the
  // progress hook, which cancels on its first call.
  m->NbIterations = 200000; // long enough to be cancelled
  int ticks = 0;
  OnAreaProgress = [&](QProgressDialog& p) {
    ++ticks;
    emit p.canceled();
  };
  // A cancelled painting returns false, keeps the earlier picture and leaves no painting under
  // way.
  EXPECT_FALSE(PaintAreas(w, {m}));
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(m->Bitmap.Pixels, kept);
  EXPECT_FALSE(AreasPaintingNow());
}

TEST_F(AreaCommandTest, CancelledModificationKeepsThePreviousDefinitionWithItsPicture) {
  fillProcess = [](TsaisPrDyn& d) {
    d.name()->setText("m1");
    d.iterations()->setText("100");
  };
  ASSERT_TRUE(DefineProcess(w, 'M'));
  auto* m = dynamic_cast<GCProcDyn*>(w->Areas.Aires[0].get());
  ASSERT_NE(m, nullptr);
  std::vector<std::string> record;
  // The record written before the attempt is the reference: after the cancel, the area must write
  // the same record and keep the same pixels.
  WriteAreaRecord(*m, record);
  const std::vector<TColor> kept = m->Bitmap.Pixels;
  GCListAires::Chooser = [](const std::string&, const std::vector<std::string>&) { return 0; };
  fillProcess = [](TsaisPrDyn& d) {
    d.name()->setText("m2");
    d.iterations()->setText("100000"); // long enough to be cancelled (the most accepted)
  };
  OnAreaProgress = [](QProgressDialog& p) { emit p.canceled(); };
  EXPECT_FALSE(ModifyArea(w, "JMNP"));
  GCListAires::Chooser = nullptr;
  // What is saved is what is shown: the definition the picture was painted from.
  std::vector<std::string> after;
  WriteAreaRecord(*m, after);
  EXPECT_EQ(after, record);
  EXPECT_EQ(m->Bitmap.Pixels, kept);
  EXPECT_FALSE(AreasPaintingNow());
}

TEST_F(AreaCommandTest, CancelledPaintingCreatesNothingAndNothingRestarts) {
  // A Mandelbrot set long enough to paint that the progress shows and is cancelled.
  fillProcess = [](TsaisPrDyn& d) { d.iterations()->setText("100000"); };
  int ticks = 0;
  OnAreaProgress = [&](QProgressDialog& p) {
    ++ticks;
    emit p.canceled();
  };
  // Cancelling while defining adds no area and leaves the background mode as it was.
  const std::uint8_t mode = w->BackgroundMode;
  EXPECT_FALSE(DefineProcess(w, 'M'));
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(w->Areas.empty());
  EXPECT_EQ(w->BackgroundMode, mode);
  // Later repaints, even after the frame changed, paint nothing by themselves.
  ticks = 0;
  // Marking the frame dirty and redrawing must not restart a painting: the progress hook stays
  // silent and no painting is scheduled.
  OnAreaProgress = [&](QProgressDialog&) { ++ticks; };
  w->FrameDirty = true;
  w->invalidate();
  w->surfaceImage();
  QTest::qWait(100);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(w->property("areasScheduled").toBool());
  EXPECT_FALSE(AreasPaintingNow());
}

TEST_F(AreaCommandTest, TypedAreaNameIsKept) {
  QString shown;
  fillArea = [&](TSaisAire& d) {
    d.relations()->setPlainText("X^2+Y^2<4");
    shown = d.name()->text();
    d.name()->setText("parab");
  };
  const int before = main->CurveCounter;
  // The name field proposes a<counter>, and a typed name replaces it. The next area, left as
  // proposed, takes a<its number - 1>.
  ASSERT_TRUE(DefineInequalitySystem(w));
  // The dialog proposed the name the new area takes by default.
  EXPECT_EQ(shown, QStringLiteral("a%1").arg(before));
  ASSERT_EQ(w->Areas.size(), 1u);
  EXPECT_EQ(w->Areas.Aires[0]->Nom, "parab");
  // Left as proposed, the area keeps its own default name.
  fillArea = [](TSaisAire& d) { d.relations()->setPlainText("X<0"); };
  ASSERT_TRUE(DefineInequalitySystem(w));
  EXPECT_EQ(w->Areas.Aires[1]->Nom, "a" + std::to_string(w->Areas.Aires[1]->Numero - 1));
}

} // namespace
