// The text dialog and the text commands, the curve commands of the plot
// window (duplicate, hide/show, delete across windows), the tangent tool and
// full-screen display, driven as a user drives them.
#include "CurveDefinition.h"
#include "CurveState.h"
#include "GCComputedKinds.h"
#include "GCL.h"
#include "GCOperUnaire.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "PlotCommands.h"
#include "PlotDialogs.h"
#include "RvcFile.h"
#include "TAttachCrb.h"
#include "TEditForm.h"
#include "TForm1.h"
#include "TMainForm.h"
#include "TVisuCach.h"
#include "TsaisieY.h"
#include "Tdialogtitre.h"
#include "Tdialogtxt.h"
#include "TextCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

// Each test gets a fresh main form in a temporary folder; messages and yes/no questions are caught
// in lists, questions are answered by yes, and a curve is designated by the first candidate line
// containing choose.
class PlotCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("Menus");
    QFile menu(dir.filePath("Menus/defaut.txt"));
    ASSERT_TRUE(menu.open(QIODevice::WriteOnly));
    // The main form reads its menus from Menus/defaut.txt under its folder, so a one-line menu is
    // written there.
    menu.write("+&Fichier\r\n");
    menu.close();
    main = std::make_unique<TMainForm>(dir.path(), dir.filePath("relvista.ini"));
    main->showMessage = [this](const QString& m) { messages << m; };
    // The main form answers with a QMessageBox button and the windows answer with a bool, and both
    // follow yes.
    main->askYesNo = [this](const QString& q) {
      questions << q;
      return yes ? QMessageBox::Yes : QMessageBox::No;
    };
    main->show();
    w = window(0);
    ASSERT_NE(w, nullptr);
    hook(w);
    ShowModelMessage = [this](const std::string& m) { messages << QString::fromStdString(m); };
    // Returns the index of the first candidate line that contains choose, by default the first
    // line with a semicolon, or -1 when none does.
    CurveState.ChooseCandidate = [this](const std::vector<std::string>& lines) {
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (QString::fromStdString(lines[i]).contains(choose)) return static_cast<int>(i);
      return -1;
    };
    QApplication::processEvents();
  }
  void TearDown() override {
    // A window left in full screen is put back into its sub-window before the main form is
    // destroyed.
    if (TForm1* f = FullScreenWindow()) LeaveFullScreen(f);
    // Dialog runners go back to running dialogs for real and the global plot state to its
    // defaults, so no test sees another's hooks.
    DialogRunner = nullptr;
    RunCurveDialog = [](QDialog& d) { return d.exec(); };
    ShowModelMessage = nullptr;
    CurveState.ChooseCandidate = nullptr;
    for (FrameWindow* f : main->openWindows()) f->confirmClose = nullptr;
    main.reset();
    PlotState = PlotWindowsState{};
  }
  // Windows made after SetUp need the same hooks, so newWindow calls this.
  void hook(TForm1* f) {
    f->showMessage = [this](const QString& m) { messages << m; };
    f->askYesNo = [this](const QString& q) {
      questions << q;
      return yes;
    };
  }
  TForm1* window(int i) { return qobject_cast<TForm1*>(main->openWindows().value(i)); }
  TForm1* newWindow() {
    auto* f = qobject_cast<TForm1*>(main->newWindow());
    hook(f);
    return f;
  }
  // Adds a y = f(x) curve from -5 to 5 by 0.05, with a name and stamp made from its number, then
  // draws the window so its points are computed at once.
  GCCourbe* addY(TForm1* f, const std::string& formula) {
    const int n = f->nextCurveNumber();
    auto c = std::make_unique<GCY>('Y', n, f->number());
    c->setLabels(formula, "");
    c->setName("f" + std::to_string(n));
    c->Tampon = GCCourbe::MakeStamp(n);
    c->Debut = "-5";
    c->Fin = "5";
    c->Pas = "0.05";
    // The curve is added straight to the list, so the window is invalidated and drawn by hand.
    GCCourbe* added = f->Curves.add(std::move(c));
    f->invalidate();
    f->surfaceImage();
    return added;
  }
  void mouse(TForm1* f, QEvent::Type type, QPoint p) {
    QWidget* s = f->surface();
    // Builds a left-button event at p on the drawing surface, with the matching global position.
    QMouseEvent e(type, QPointF(p), QPointF(s->mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s, &e);
  }
  void click(TForm1* f, QPoint p) {
    mouse(f, QEvent::MouseButtonPress, p);
    mouse(f, QEvent::MouseButtonRelease, p);
  }
  void key(TForm1* f, int k) {
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(f, &e);
  }
  // Free texts with numbers 1, 2, ... at pixel positions.
  GCTexte* addText(TForm1* f, const std::string& templ) {
    auto t = std::make_unique<GCTexte>();
    t->Numero = NextTextNumber(f);
    t->Modele = t->Attribut.TexteVrai = templ;
    t->Monde = false;
    // Texts 1, 2 and 3 sit at x = 10, 20 and 30 pixels, all at y = 20.
    t->XPixel = 10 * t->Numero;
    t->YPixel = 20;
    GCTexte* p = t.get();
    f->Texts.add(std::move(t));
    return p;
  }

  QTemporaryDir dir;
  std::unique_ptr<TMainForm> main;
  TForm1* w = nullptr;
  QStringList messages, questions;
  bool yes = true;
  QString choose = QStringLiteral(";");
};

// ---- the text dialog ----

TEST(TextDialog, StoresWhatTheFieldsSay) {
  // Each case sets the position fields and the pixel box, then checks what store writes into the
  // text.
  struct Case {
    const char* name;
    const char* x;
    const char* y;
    bool pixels;
    bool monde;
    std::string xWorld, yWorld;
    int xPixel, yPixel;
  } cases[] = {
      {"world texts", "PI/2", "-1.5", false, true, "PI/2", "-1.5", 1, 1},
      {"world texts cut to 20", "123456789012345678901234", "0", false, true, "12345678901234567890", "0", 1, 1},
      {"pixels", "120", "45", true, false, "0", "0", 120, 45},
      {"pixel that is not an integer", "abc", "7", true, false, "0", "0", 1, 7},
  };
  for (const Case& c : cases) {
    GCTexte t;
    Tdialogtxt d(t, true, {}, {});
    d.xEdit()->setMaxLength(100); // a pasted text may be longer than the field allows
    d.xEdit()->setText(c.x);
    d.yEdit()->setText(c.y);
    d.pixelBox()->setChecked(c.pixels);
    d.templateEdit()->setText("x = &abs");
    // World positions keep the typed expression, cut to 20 characters, while pixel positions are
    // read as integers, and one that is not an integer gives 1, as the last case expects.
    d.store();
    EXPECT_EQ(t.Monde, c.monde) << c.name;
    if (c.monde) {
      EXPECT_EQ(t.XMonde, c.xWorld) << c.name;
      EXPECT_EQ(t.YMonde, c.yWorld) << c.name;
    } else {
      EXPECT_EQ(t.XPixel, c.xPixel) << c.name;
      EXPECT_EQ(t.YPixel, c.yPixel) << c.name;
    }
    // The template goes both to Modele and to the true text.
    EXPECT_EQ(t.Modele, "x = &abs") << c.name;
    EXPECT_EQ(t.Attribut.TexteVrai, "x = &abs") << c.name;
  }
}

TEST(TextDialog, LinksFollowTheirBoxesAndLists) {
  // A candidate is the list line shown together with the stamp stored in the link.
  const QList<Tdialogtxt::Candidate> curves = {{"1;1\\Y : SIN(X); ;f1", "stamp-1"}, {"1;2\\Y : X; ;f2", "stamp-2"}};
  const QList<Tdialogtxt::Candidate> plates = {{"1;3\\A : ; ;p3", "stamp-3"}};
  GCTexte t;
  t.LienPoint = "stamp-2";
  t.LienStat = "old-stat";
  t.LienLib = "old-labels";
  Tdialogtxt d(t, true, curves, plates);
  // A text that has a link opens with its box ticked and its entry chosen.
  EXPECT_TRUE(d.linkBox(0)->isChecked());
  // Index 0 of each list is "Non", so stamp-2, the second curve, is at index 2.
  EXPECT_EQ(d.linkList(0)->currentIndex(), 2);
  EXPECT_EQ(d.linkList(0)->itemText(0), "Non");
  EXPECT_FALSE(d.linkBox(1)->isChecked());
  // Choosing an entry ticks the box.
  d.linkList(1)->setCurrentIndex(1);
  EXPECT_TRUE(d.linkBox(1)->isChecked());
  // A ticked link left on "Non" is emptied; an unticked one keeps its value.
  d.linkBox(2)->setChecked(true);
  d.linkList(2)->setCurrentIndex(0);
  d.linkBox(3)->setChecked(false);
  // Link 0 moves to the first curve, stamp-1.
  d.linkList(0)->setCurrentIndex(1);
  d.pointNumberEdit()->setText("4");
  d.store();
  EXPECT_EQ(t.LienPoint, "stamp-1");
  // Link 1 is filled from the plates list, whose only entry, at index 1, is stamp-3.
  EXPECT_EQ(t.LienAire, "stamp-3");
  // Link 2 was ticked but left on "Non", so the old stat link is emptied, while link 3, unticked,
  // keeps the old label link.
  EXPECT_EQ(t.LienStat, "");
  EXPECT_EQ(t.LienLib, "old-labels");
  EXPECT_EQ(t.NumPoint, 4);
}

TEST(TextDialog, ConditionsGroupAndHelpTopics) {
  GCTexte t;
  t.Modele = "ignored";
  t.Attribut.TexteVrai = "positif";
  t.Attribut.TexteFaux = "négatif";
  t.Attribut.Conditions = {"a>0"};
  {
    Tdialogtxt d(t, true, {}, {});
    // A text with conditions opens with the box ticked and the true text as template.
    EXPECT_TRUE(d.conditionalBox()->isChecked());
    EXPECT_FALSE(d.conditionGroup()->isHidden());
    EXPECT_EQ(d.templateEdit()->text(), "positif");
    EXPECT_EQ(d.falseTextEdit()->text(), "négatif");
    // Help topic 32 goes with a conditional text, 28 with a plain free text, and 29 with an object
    // text.
    EXPECT_EQ(d.helpContext(), 32);
    // Empty lines of the conditions box are dropped.
    d.conditionsEdit()->setPlainText("a>0\n\nb<1");
    d.store();
    EXPECT_EQ(t.Attribut.Conditions, (std::vector<std::string>{"a>0", "b<1"}));
    // Modele takes the true text shown in the template field, not the old "ignored".
    EXPECT_EQ(t.Modele, "positif");
    d.conditionalBox()->setChecked(false);
    EXPECT_EQ(d.helpContext(), 28);
    // Unticking the box removes the conditions.
    d.store();
    EXPECT_TRUE(t.Attribut.Conditions.empty());
  }
  GCTexte legend;
  // false makes it an object text, with offsets and a side instead of a position group.
  Tdialogtxt object(legend, false, {}, {});
  EXPECT_EQ(object.positionGroup(), nullptr);
  EXPECT_EQ(object.helpContext(), 29);
  object.horizontalSpin()->setValue(-7);
  object.verticalSpin()->setValue(12); // limited to 10
  object.leftRadio()->setChecked(true);
  object.store();
  EXPECT_EQ(legend.DecalH, -7);
  EXPECT_EQ(legend.DecalV, 10);
  // The left radio stores ADroite as 0.
  EXPECT_EQ(legend.ADroite, 0);
}

TEST(TextDialog, ObjectPreviewPutsTheTextBesideTheCentre) {
  GCTexte legend;
  legend.Modele = "M";
  Tdialogtxt d(legend, false, {}, {});
  // Returns the bounding box of every pixel that is not white.
  auto inkBox = [](const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
  };
  d.horizontalSpin()->setValue(5);
  d.rightRadio()->setChecked(true);
  const QRect right = inkBox(d.previewImage());
  ASSERT_FALSE(right.isNull());
  // With the text on the right and an offset of 5, no ink starts before column 60 + 5, and on the
  // left no ink passes 60 - 5.
  EXPECT_GE(right.left(), 60 + 5);
  d.leftRadio()->setChecked(true);
  const QRect left = inkBox(d.previewImage());
  ASSERT_FALSE(left.isNull());
  EXPECT_LE(left.right(), 60 - 5);
}

TEST(TextDialog, ListLineShowsPositionAndTexts) {
  struct {
    bool world;
    std::vector<std::string> conditions;
    const char* line;
  } cases[] = {
      {true, {}, "7(PI;-2) : vrai"},
      {false, {}, "7(15;30) : vrai"},
      {true, {"x>0"}, "7(PI;-2) : vrai / faux"},
  };
  // The list line is the number, the position in brackets and the true text, with the false text
  // added after a slash only when there are conditions; world texts show their expressions and
  // pixel texts their integers.
  for (const auto& c : cases) {
    GCTexte t;
    t.Numero = 7;
    t.Monde = c.world;
    t.XMonde = "PI";
    t.YMonde = "-2";
    t.XPixel = 15;
    t.YPixel = 30;
    t.Modele = t.Attribut.TexteVrai = "vrai";
    t.Attribut.TexteFaux = "faux";
    t.Attribut.Conditions = c.conditions;
    EXPECT_EQ(TextListLine(t), QString::fromUtf8(c.line));
  }
}

// A curve's point legend is an object text: the definition dialog opens it
// with the offsets and the side, and the preview shows the curve's marker.
TEST(TextDialog, PointLegendOfACurveDefinition) {
  GCY curve('Y', 1, 1);
  curve.Legende.Modele = "P";
  TsaisieY definition(curve, false);
  QPushButton* more = nullptr;
  // The legend button is found by its caption.
  for (QPushButton* b : definition.findChildren<QPushButton*>())
    if (b->text() == "Légende...") more = b;
  ASSERT_NE(more, nullptr);
  bool markerShown = false;
  DialogRunner = [&](QDialog& d) {
    auto* t = qobject_cast<Tdialogtxt*>(&d);
    EXPECT_NE(t, nullptr);
    // int(...) gives every return of the lambda the same type.
    if (!t) return int(QDialog::Rejected);
    EXPECT_EQ(t->offsetGroup() != nullptr, true);
    EXPECT_EQ(t->linksGroup(), nullptr);
    EXPECT_EQ(t->templateEdit()->text(), "P");
    const QImage preview = t->previewImage();
    // The centre pixel of the preview is where the marker is drawn, so a centre that is not white
    // shows the marker.
    markerShown = preview.pixel(preview.width() / 2, preview.height() / 2) != qRgb(255, 255, 255);
    t->templateEdit()->setText("&y");
    t->horizontalSpin()->setValue(6);
    t->verticalSpin()->setValue(-4);
    t->leftRadio()->setChecked(true);
    t->store();
    return int(QDialog::Accepted);
  };
  // Clicking the button runs the text dialog through DialogRunner, and the legend field then shows
  // the new template.
  more->click();
  DialogRunner = nullptr;
  EXPECT_TRUE(markerShown);
  EXPECT_EQ(definition.legend()->text(), "&y");
  // takeValues writes the dialog's legend into the curve, offsets and side included.
  definition.takeValues(curve);
  EXPECT_EQ(curve.Legende.Modele, "&y");
  EXPECT_EQ(curve.Legende.DecalH, 6);
  EXPECT_EQ(curve.Legende.DecalV, -4);
  EXPECT_EQ(curve.Legende.ADroite, 0);
}

// A free text with field codes, a condition and a point link keeps them
// through a window file, and its codes read the linked curve's point.
TEST_F(PlotCommandsTest, FreeTextWithFieldCodesAndConditionSurvivesTheWindowFile) {
  GCCourbe* c = addY(w, "X*X");
  ASSERT_FALSE(c->Points.empty());
  GCTexte t;
  t.Numero = 3;
  t.setWorldPosition("1.5", "PI/4");
  t.Modele = t.Attribut.TexteVrai = "y(&abs) = &ord";
  t.Attribut.TexteFaux = "hors champ";
  t.Attribut.Conditions = {"a<1"};
  t.LienPoint = c->Tampon;
  t.NumPoint = 2;
  t.Fonte.Name = "Arial";
  t.Fonte.Size = 14;
  t.Fonte.Bold = true;
  // Only the texts are written, and the curve stays in the window to be found through its stamp.
  RvcWindow out;
  out.TextsOut = {&t};
  const std::vector<std::string> lines = WriteRvcWindow(out);
  // The lines go through encoding and decoding as well as writing and reading.
  const std::string bytes = EncodeRvcLines(lines);
  RvcWindow in;
  RvcReadContext ctx;
  std::vector<std::string> messages;
  ctx.Message = [&](const std::string& m) { messages.push_back(m); };
  // The reader's messages are caught, and none must be raised.
  ASSERT_TRUE(ReadRvcWindow(DecodeRvcLines(bytes), in, ctx));
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(in.Texts.size(), 1u);
  const GCTexte& r = *in.Texts[0];
  EXPECT_TRUE(r.Monde);
  EXPECT_EQ(r.XMonde, "1.5");
  EXPECT_EQ(r.YMonde, "PI/4");
  EXPECT_EQ(r.Attribut.TexteVrai, "y(&abs) = &ord");
  EXPECT_EQ(r.Attribut.TexteFaux, "hors champ");
  EXPECT_EQ(r.Attribut.Conditions, std::vector<std::string>{"a<1"});
  EXPECT_EQ(r.LienPoint, c->Tampon);
  EXPECT_EQ(r.NumPoint, 2);
  EXPECT_EQ(r.Fonte.Size, 14);
  EXPECT_TRUE(r.Fonte.Bold);
  // The field codes read the second point of the linked curve.
  const PointRecord& p = c->Points[1];
  const std::string shown = r.substitute(r.Modele, WindowTextLinks());
  EXPECT_EQ(shown.find("??"), std::string::npos) << shown;
  EXPECT_NE(shown.find("y("), std::string::npos);
  // The point read lies on y = x².
  EXPECT_NEAR(p.y, p.x * p.x, 1e-9);
}

// ---- text commands ----

TEST_F(PlotCommandsTest, WriteTextAddsTheTextAtTheClickWhenConfirmed) {
  bool confirm = false;
  // The runner types the template each time but stores and accepts only when confirm is set.
  DialogRunner = [&](QDialog& d) {
    auto* t = qobject_cast<Tdialogtxt*>(&d);
    EXPECT_NE(t, nullptr);
    if (!t) return int(QDialog::Rejected);
    t->templateEdit()->setText("Sommet");
    if (!confirm) return int(QDialog::Rejected);
    t->store();
    return int(QDialog::Accepted);
  };
  const QPoint at(120, 90);
  // The first round is cancelled and the second confirmed, and each click ends the tool.
  for (bool c : {false, true}) {
    confirm = c;
    w->action("&Ecrire")->trigger();
    EXPECT_EQ(w->MouseMode, ToolWriteText);
    click(w, at);
    EXPECT_EQ(w->MouseMode, ToolIdle);
  }
  ASSERT_EQ(w->Texts.size(), 1u);
  const GCTexte& t = w->Texts.at(0);
  EXPECT_EQ(t.Numero, 2); // the cancelled text took number 1
  EXPECT_EQ(t.Modele, "Sommet");
  EXPECT_TRUE(t.Monde);
  int px, py;
  // The text is stored in world coordinates, and turned back into pixels it lands within one pixel
  // of the click.
  ASSERT_TRUE(t.pixelPosition(w->Frame(), px, py));
  EXPECT_NEAR(px, at.x(), 1);
  EXPECT_NEAR(py, at.y(), 1);
}

TEST_F(PlotCommandsTest, TextCommandsWithoutTextsSaySo) {
  struct {
    const char* caption;
    const char* message;
  } cases[] = {
      {"&Modifier", "Aucun texte dans cette fenêtre!"},
      {"&Supprimer", "Aucun texte dans cette fenêtre!"},
      {"&Dupliquer", "Aucun texte dans cette fenêtre!"},
  };
  // No dialog may open when there is no text.
  DialogRunner = [](QDialog&) {
    ADD_FAILURE() << "no dialog expected";
    return int(QDialog::Rejected);
  };
  QMenu* texts = nullptr;
  // The Textes menu is found by its caption in the window's menu bar.
  for (QAction* top : w->windowMenuBar()->actions())
    if (top->text() == "&Textes") texts = top->menu();
  ASSERT_NE(texts, nullptr);
  for (const auto& c : cases) {
    messages.clear();
    for (QAction* a : texts->actions())
      if (a->text() == QString::fromUtf8(c.caption)) a->trigger();
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)}) << c.caption;
  }
  messages.clear();
  // Hide/show has a message of its own.
  HideShowTexts(w);
  EXPECT_EQ(messages, QStringList{"Non disponible : aucun texte défini dans cette fenêtre!"});
}

TEST_F(PlotCommandsTest, ModifyingSeveralTextsChangesTheirFontOnly) {
  addText(w, "un");
  addText(w, "deux");
  addText(w, "trois");
  // The selection dialog must show the titles and headings for texts, and the first and third
  // texts are chosen; the font dialog gets Courier New, mapped through mapFontFamily, at 18 points
  // in italics.
  DialogRunner = [](QDialog& d) {
    if (auto* s = qobject_cast<Tselectcrb*>(&d)) {
      EXPECT_EQ(s->windowTitle(), "Choix d'un ou plusieurs textes");
      EXPECT_EQ(s->availableHeading(), "Textes disponibles");
      EXPECT_EQ(s->chosenHeading(), "Textes sélectionnés");
      EXPECT_EQ(s->available()->count(), 3);
      s->chosen()->addItem(s->available()->item(0)->text());
      s->chosen()->addItem(s->available()->item(2)->text());
      return int(QDialog::Accepted);
    }
    if (auto* f = qobject_cast<QFontDialog*>(&d)) {
      QFont font(mapFontFamily("Courier New"));
      font.setPointSize(18);
      font.setItalic(true);
      f->setCurrentFont(font);
      return int(QDialog::Accepted);
    }
    ADD_FAILURE() << "unexpected dialog";
    return int(QDialog::Rejected);
  };
  ModifyTexts(w);
  // Their templates are unchanged, because only the font is taken.
  EXPECT_EQ(w->Texts.at(0).Modele, "un");
  EXPECT_EQ(w->Texts.at(2).Modele, "trois");
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(w->Texts.at(i).Fonte.Size, 18) << i;
    EXPECT_TRUE(w->Texts.at(i).Fonte.Italic) << i;
  }
  // The middle text keeps the default size of 10.
  EXPECT_EQ(w->Texts.at(1).Fonte.Size, 10);
  EXPECT_FALSE(w->Texts.at(1).Fonte.Italic);
}

TEST_F(PlotCommandsTest, DeleteAndDuplicateTexts) {
  addText(w, "un");
  addText(w, "deux");
  QString pick;
  bool confirmCopy = true;
  // The selection takes every listed text that contains pick, and the text dialog adds " bis" to
  // the copy and is accepted only while confirmCopy is set.
  DialogRunner = [&](QDialog& d) {
    if (auto* s = qobject_cast<Tselectcrb*>(&d)) {
      for (int i = 0; i < s->available()->count(); ++i)
        if (s->available()->item(i)->text().contains(pick)) s->chosen()->addItem(s->available()->item(i)->text());
      return int(QDialog::Accepted);
    }
    if (auto* t = qobject_cast<Tdialogtxt*>(&d)) {
      t->templateEdit()->setText(t->templateEdit()->text() + " bis");
      t->store();
      return int(confirmCopy ? QDialog::Accepted : QDialog::Rejected);
    }
    return int(QDialog::Rejected);
  };
  pick = "deux";
  confirmCopy = false;
  // A cancelled copy adds nothing.
  DuplicateTexts(w);
  EXPECT_EQ(w->Texts.size(), 2u);
  confirmCopy = true;
  DuplicateTexts(w);
  ASSERT_EQ(w->Texts.size(), 3u);
  EXPECT_EQ(w->Texts.at(2).Modele, "deux bis");
  EXPECT_EQ(w->Texts.at(2).Numero, 4); // the cancelled copy took number 3
  // A list line ends in ") : " and the template, so this matches "un" only.
  pick = ") : un";
  DeleteTexts(w);
  ASSERT_EQ(w->Texts.size(), 2u);
  EXPECT_EQ(w->Texts.at(0).Modele, "deux");
  EXPECT_EQ(w->Texts.at(1).Modele, "deux bis");
}

TEST_F(PlotCommandsTest, CancellingTheTextHideShowDialogShowsThemAgain) {
  addText(w, "un");
  addText(w, "deux");
  // Text 2 starts hidden.
  w->Texts.at(1).Visible = 0;
  bool cancel = true;
  DialogRunner = [&](QDialog& d) {
    auto* v = qobject_cast<TVisuCach*>(&d);
    EXPECT_NE(v, nullptr);
    if (!v) return int(QDialog::Rejected);
    EXPECT_EQ(v->list()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(v->list()->item(1)->checkState(), Qt::Unchecked);
    // The ticks are swapped, so the first text is hidden and the second shown.
    v->setTicked(0, false);
    v->setTicked(1, true);
    // The visibility follows the ticks at once.
    EXPECT_EQ(w->Texts.at(0).Visible, 0);
    EXPECT_EQ(w->Texts.at(1).Visible, 1);
    if (cancel) v->reject();
    else v->accept();
    return v->result();
  };
  HideShowTexts(w);
  // Cancelling puts back the visibility the texts had before the dialog.
  EXPECT_EQ(w->Texts.at(0).Visible, 1);
  EXPECT_EQ(w->Texts.at(1).Visible, 0);
  cancel = false;
  HideShowTexts(w);
  EXPECT_EQ(w->Texts.at(0).Visible, 0);
  // Accepting keeps the swapped ticks.
  EXPECT_EQ(w->Texts.at(1).Visible, 1);
}

// ---- curve commands ----

TEST_F(PlotCommandsTest, DuplicateIsAddedOnlyWhenConfirmedWithTheNextNumber) {
  GCCourbe* c = addY(w, "SIN(X)");
  const int first = c->Numero;
  for (bool confirm : {false, true}) {
    // The curve dialog of the copy is closed with the answer for this round.
    RunCurveDialog = [confirm](QDialog& d) {
      d.done(confirm ? QDialog::Accepted : QDialog::Rejected);
      return d.result();
    };
    // The curve popup works on the current curve.
    PlotState.CurrentCurve = first;
    w->curvePopup()->actions().value(2)->trigger(); // "&Dupliquer"
  }
  ASSERT_EQ(w->Curves.size(), 2u);
  const GCCourbe& copy = w->Curves.at(1);
  // Unlike the texts above, the cancelled copy takes no number, so the copy gets the next one.
  EXPECT_EQ(copy.Numero, first + 1);
  EXPECT_EQ(copy.Libelle1, "SIN(X)");
  // The copy gets a stamp of its own.
  EXPECT_NE(copy.Tampon, c->Tampon);
  // The menu item asks for the curve first.
  w->action("D&upliquer")->trigger();
  ASSERT_EQ(w->Curves.size(), 3u);
  EXPECT_EQ(w->Curves.at(2).Numero, first + 2);
}

TEST_F(PlotCommandsTest, CurveInformationGoesToTheEditor) {
  GCCourbe* c = addY(w, "X*X");
  PlotState.CurrentCurve = c->Numero;
  TEditForm& editor = TEditForm::shared();
  // The editor is emptied and marked modified first, so the checks show the command filling it
  // from the start and leaving it unmodified.
  editor.clear();
  editor.editor()->document()->setModified(true);
  for (QAction* a : w->curvePopup()->actions())
    if (a->text() == QStringLiteral("&Informations sur la courbe")) a->trigger();
  std::vector<std::string> expected;
  // describe gives the lines the command is expected to show.
  c->describe(expected);
  ASSERT_FALSE(expected.empty());
  const QStringList lines = editor.lines();
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[static_cast<qsizetype>(i)], QString::fromStdString(expected[i]));
  // The cursor is left at the start of the text.
  EXPECT_EQ(editor.editor()->textCursor().position(), 0);
  EXPECT_FALSE(editor.editor()->document()->isModified());
  EXPECT_TRUE(messages.isEmpty());
  editor.hide();
}

TEST_F(PlotCommandsTest, ReverseDuplicateRunsTheMothersPointsBackwards) {
  GCCourbe* c = addY(w, "X*X*X");
  // Colour and width are set so the check can show the reversed copy takes them.
  c->Couleur = 0x00C000;
  c->Epaisseur = 3;
  PlotState.CurrentCurve = c->Numero;
  QAction* item = nullptr;
  for (QAction* a : w->curvePopup()->actions())
    if (a->text() == "Dupliquer en sens &inverse") item = a;
  ASSERT_NE(item, nullptr);
  item->trigger();
  w->surfaceImage();
  ASSERT_EQ(w->Curves.size(), 2u);
  auto* r = dynamic_cast<GCOperUnaire*>(&w->Curves.at(1));
  ASSERT_NE(r, nullptr);
  // Operation 18 is the reversed copy, and its name, colour, width and range come from the mother
  // curve.
  EXPECT_EQ(r->Operation, 18);
  EXPECT_EQ(r->Nom, "Inv. sens de " + c->Nom);
  EXPECT_EQ(r->Couleur, 0x00C000u);
  EXPECT_EQ(r->Epaisseur, 3);
  const auto* y = dynamic_cast<const GCY*>(c);
  EXPECT_EQ(r->Debut, y->Debut);
  EXPECT_EQ(r->Fin, y->Fin);
  EXPECT_EQ(r->Pas, y->Pas);
  ASSERT_EQ(r->Points.size(), c->Points.size());
  ASSERT_FALSE(r->Points.empty());
  // The first point of the copy is the last point of the mother, and the other way round.
  EXPECT_DOUBLE_EQ(r->Points.front().x, c->Points.back().x);
  EXPECT_DOUBLE_EQ(r->Points.back().y, c->Points.front().y);
}

TEST_F(PlotCommandsTest, RenameAndTitleUseTheTitleDialog) {
  GCCourbe* c = addY(w, "X");
  DialogRunner = [](QDialog& d) {
    auto* t = qobject_cast<Tdialogtitre*>(&d);
    EXPECT_NE(t, nullptr);
    if (!t) return int(QDialog::Rejected);
    // One dialog serves both: with the title "Changement de titre" it gets the window title,
    // otherwise the curve name.
    t->edit()->setText(t->windowTitle() == "Changement de titre" ? "Mesures" : "droite");
    return int(QDialog::Accepted);
  };
  EXPECT_TRUE(RenameCurve(w, c));
  EXPECT_EQ(c->Nom, "droite");
  // The second item of the window popup changes the window title.
  w->windowPopup()->actions().value(1)->trigger();
  EXPECT_EQ(w->windowTitle(), "Mesures");
}

// A name the definition dialogs refuse would stop the window file's reading
// at that curve: rename refuses it too, the dialog staying open on its message.
TEST_F(PlotCommandsTest, RenameRefusesWhatTheDefinitionDialogsRefuse) {
  // The name parab is taken by the first curve.
  addY(w, "X")->setName("parab");
  GCCourbe* c = addY(w, "X+1");
  const std::string before = c->Nom;
  struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"parab", "Il y a déjà une courbe appelée parab"},
      {"PARAB", "Il y a déjà une courbe appelée PARAB"},
      {"sin", "sin: Nom interdit ! Réservé aux fonctions prédéfinies."},
      {"  ", "Vous n'avez pas donné de nom à la courbe."},
  };
  // For each refused name the message is shown once and the curve keeps its name.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    messages.clear();
    bool stayedOpen = false;
    DialogRunner = [&](QDialog& d) {
      auto* t = qobject_cast<Tdialogtitre*>(&d);
      if (!t) return int(QDialog::Rejected);
      t->edit()->setText(QString::fromUtf8(k.typed));
      // accept is called as a user would press OK, but the dialog checks the name first and stays
      // open, so its result is not Accepted.
      t->accept();
      stayedOpen = t->result() != QDialog::Accepted;
      // Rejected is then returned, as a closed dialog would return it, so RenameCurve must fail.
      return int(QDialog::Rejected);
    };
    EXPECT_FALSE(RenameCurve(w, c));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(k.message)});
    EXPECT_EQ(c->Nom, before);
  }
  // A runner that closes the dialog without its own check still gets the refusal.
  messages.clear();
  // This runner reports Accepted without calling accept, so only RenameCurve's own check can
  // refuse "Parab", parab in another case.
  DialogRunner = [](QDialog& d) {
    if (auto* t = qobject_cast<Tdialogtitre*>(&d)) t->edit()->setText("Parab");
    return int(QDialog::Accepted);
  };
  EXPECT_FALSE(RenameCurve(w, c));
  EXPECT_EQ(c->Nom, before);
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(PlotCommandsTest, HideShowSaysWhenNothingIsListed) {
  struct {
    int which;
    const char* message;
  } cases[] = {
      {0, "Non disponible : aucune courbe tracée dans cette fenêtre!"},
      {1, "Non disponible : aucune plaque polygonale tracée dans cette fenêtre!"},
      {2, "Non disponible : aucune aire non polgonale définie dans cette fenêtre!"},
  };
  for (const auto& c : cases) {
    messages.clear();
    // 0 lists curves, 1 polygon plates and 2 other areas, and an empty window gives the matching
    // message and no dialog.
    HideShowCurves(w, c.which);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
  }
  // With a curve, the dialog lists it and cancelling restores it.
  GCCourbe* y = addY(w, "X");
  DialogRunner = [](QDialog& d) {
    auto* v = qobject_cast<TVisuCach*>(&d);
    EXPECT_EQ(v->windowTitle(), "Cacher / Visualiser des courbes");
    EXPECT_EQ(v->list()->count(), 1);
    // Unticking hides the curve at once, and rejecting restores it.
    v->setTicked(0, false);
    v->reject();
    return v->result();
  };
  HideShowCurves(w, 0);
  EXPECT_EQ(y->Visible, 1);
}

TEST_F(PlotCommandsTest, DeleteTakesCurvesFromAnyWindowAfterConfirmation) {
  addY(w, "X");
  TForm1* other = newWindow();
  addY(other, "X*X");
  addY(other, "X*X*X");
  // The first curve of the other window is the one to be deleted.
  const int gone = other->Curves.at(0).Numero;
  DialogRunner = [](QDialog& d) {
    auto* s = qobject_cast<Tselectcrb*>(&d);
    EXPECT_NE(s, nullptr);
    if (!s) return int(QDialog::Rejected);
    EXPECT_EQ(s->windowTitle(), "Supprimer");
    // Index 1 of the window list is the other window.
    s->sourceCombo()->setCurrentIndex(1); // the other window
    s->chosen()->addItem(s->available()->item(0)->text());
    return int(QDialog::Accepted);
  };
  // Answering no keeps both curves, and answering yes removes the chosen one.
  for (bool answer : {false, true}) {
    yes = answer;
    questions.clear();
    DeleteCurves(w);
    EXPECT_EQ(questions, QStringList{"Etes-vous sûr de vouloir supprimer ce(s) tracé(s) ?"});
    EXPECT_EQ(other->Curves.size(), answer ? 1u : 2u);
  }
  // The deleted curve's number no longer finds a curve, and the first window is untouched.
  EXPECT_EQ(other->Curves.find(gone), nullptr);
  EXPECT_EQ(w->Curves.size(), 1u);
}

// ---- click tools ----

TEST_F(PlotCommandsTest, ClickToolsNeedCurvesAndToggle) {
  // With no curve, the primitive tool refuses, stays unchecked and leaves the mouse idle.
  w->PrimitiveItem->trigger();
  EXPECT_EQ(messages, QStringList{"Non disponible : aucune courbe tracée!"});
  EXPECT_FALSE(w->PrimitiveItem->isChecked());
  EXPECT_EQ(w->MouseMode, ToolIdle);
  addY(w, "X");
  w->TangentItem->trigger();
  EXPECT_EQ(w->MouseMode, ToolTangent);
  EXPECT_TRUE(w->TangentItem->isChecked());
  // The other tool takes over; the same command again returns to idle.
  w->PrimitiveItem->trigger();
  EXPECT_EQ(w->MouseMode, ToolPrimitive);
  EXPECT_FALSE(w->TangentItem->isChecked());
  w->PrimitiveItem->trigger();
  EXPECT_EQ(w->MouseMode, ToolIdle);
  EXPECT_FALSE(w->PrimitiveItem->isChecked());
}

TEST_F(PlotCommandsTest, TangentToolDrawsTheTangentAtTheClickedAbscissa) {
  GCCourbe* sine = addY(w, "SIN(X)");
  DialogRunner = [](QDialog& d) {
    // Box 0 of the attach dialog comes ticked, and ticking boxes 1 and 2 as well adds a tangent
    // and a normal.
    auto* a = qobject_cast<TAttachCrb*>(&d);
    EXPECT_NE(a, nullptr);
    if (!a) return int(QDialog::Rejected);
    EXPECT_TRUE(a->box(0)->isChecked());
    a->box(1)->setChecked(true);
    a->box(2)->setChecked(true);
    return int(QDialog::Accepted);
  };
  w->TangentItem->trigger();
  ASSERT_EQ(w->MouseMode, ToolTangent);
  // The click is at the pixel of the origin, and x0 is read back from that pixel so the checks use
  // the abscissa the click really gives.
  const QPoint at(w->frame().XToPixel(0, 0), w->frame().YToPixel(0, 0));
  double x0, y0;
  w->frame().pixelToWorld(at.x(), at.y(), x0, y0);
  click(w, at);
  w->surfaceImage();
  ASSERT_EQ(w->Curves.size(), 3u);
  // The tangent and the normal follow the sine as curves 2 and 3, with operations 43 and 54.
  auto* tangent = dynamic_cast<GCOperUnaire*>(&w->Curves.at(1));
  auto* normal = dynamic_cast<GCOperUnaire*>(&w->Curves.at(2));
  ASSERT_NE(tangent, nullptr);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(tangent->Operation, 43);
  EXPECT_EQ(normal->Operation, 54);
  EXPECT_EQ(tangent->Nom, "Tangente à " + sine->Nom);
  EXPECT_EQ(normal->Nom, "Normale à " + sine->Nom);
  // The tangent's points lie on y = cos(x0)(x - x0) + sin(x0).
  ASSERT_FALSE(tangent->Points.empty());
  for (const PointRecord& p : tangent->Points)
    EXPECT_NEAR(p.y, std::cos(x0) * (p.x - x0) + std::sin(x0), 1e-3);
  // The tool stays on until chosen again.
  EXPECT_EQ(w->MouseMode, ToolTangent);
  // Another kind is refused.
  messages.clear();
  // A GCL curve designated as current is not of a kind the tangent accepts.
  auto list = std::make_unique<GCL>(w->nextCurveNumber(), w->number());
  const int n = list->Numero;
  w->Curves.add(std::move(list));
  PlotState.CurrentCurve = n;
  EXPECT_FALSE(TangentClick(w, at));
  EXPECT_EQ(messages, QStringList{"IMPOSSIBLE! Type incompatible"});
}

TEST_F(PlotCommandsTest, PrimitiveToolStartsAPrimitiveAtTheClickedPoint) {
  GCCourbe* line = addY(w, "X");
  w->PrimitiveItem->trigger();
  ASSERT_EQ(w->MouseMode, ToolPrimitive);
  // The click is at the pixel of (1, 2), off the line y = x, and starts a primitive through that
  // point.
  const QPoint at(w->frame().XToPixel(1, 2), w->frame().YToPixel(1, 2));
  double x0, y0;
  w->frame().pixelToWorld(at.x(), at.y(), x0, y0);
  click(w, at);
  w->surfaceImage();
  ASSERT_EQ(w->Curves.size(), 2u);
  auto* p = dynamic_cast<GCOperUnaire*>(&w->Curves.at(1));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Operation, 53);
  EXPECT_EQ(p->Nom, "Primitive de " + line->Nom);
  // The second label records the starting condition, with both coordinates formatted by
  // FormatReal.
  EXPECT_EQ(QString::fromStdString(p->Libelle2),
            QStringLiteral("CI = (%1,%2)").arg(QString::fromStdString(FormatReal(x0)), QString::fromStdString(FormatReal(y0))));
  // The primitive of x through (x0, y0) is y0 + (x² - x0²) / 2.
  ASSERT_GT(p->Points.size(), 10u);
  for (const PointRecord& r : p->Points) EXPECT_NEAR(r.y, y0 + (r.x * r.x - x0 * x0) / 2, 1e-6) << r.x;
  EXPECT_EQ(w->MouseMode, ToolPrimitive);

  // On a first-order system the click starts an orbit: the same system from that point.
  auto system = std::make_unique<GCRS>('H', w->nextCurveNumber(), w->number());
  system->setLabels("-Y", "X");
  system->Debut = "0";
  system->Fin = "3";
  system->Pas = "0.01";
  // Xo = 1 is only a start, which the click replaces.
  system->Xo = 1;
  GCCourbe* h = w->Curves.add(std::move(system));
  PlotState.CurrentCurve = h->Numero;
  // The system is made current, so the same click now adds an orbit rather than a primitive.
  click(w, at);
  w->surfaceImage();
  ASSERT_EQ(w->Curves.size(), 4u);
  auto* orbit = dynamic_cast<GCRS*>(&w->Curves.at(3));
  ASSERT_NE(orbit, nullptr);
  // The orbit is named fn plus its own number, and it starts at the clicked point.
  EXPECT_EQ(orbit->Nom, "fn" + std::to_string(orbit->Numero));
  EXPECT_DOUBLE_EQ(orbit->Xo, x0);
  EXPECT_DOUBLE_EQ(orbit->Yo, y0);
  // x' = -y, y' = x keeps the distance to the origin.
  ASSERT_GT(orbit->Points.size(), 10u);
  for (const PointRecord& r : orbit->Points) EXPECT_NEAR(std::hypot(r.x, r.y), std::hypot(x0, y0), 1e-3);
}

TEST_F(PlotCommandsTest, SessionLogRecordsTheNewCommands) {
  // With recording on, each command adds a line to SessionLog, and a submenu item is indented two
  // spaces more than a menu item.
  main->Options.SessionRecording = true;
  QMenu* curves = nullptr;
  for (QAction* top : w->windowMenuBar()->actions())
    if (top->text() == "&Courbes") curves = top->menu();
  ASSERT_NE(curves, nullptr);
  QAction* hideShow = nullptr;
  for (QAction* a : curves->actions())
    if (a->text() == "&Cacher / Montrer") hideShow = a;
  ASSERT_TRUE(hideShow && hideShow->menu());
  main->SessionLog.clear();
  w->action("&Ecrire")->trigger();
  hideShow->menu()->actions().value(1)->trigger(); // polygon plates: none here
  EXPECT_EQ(main->SessionLog, (QStringList{"  Ecrire", "    Plaques polygonales"}));
}

// ---- keys and full screen ----

TEST(PlotKeys, HelpTopicFollowsTheStatusText) {
  // Each case gives a status text and the topic it must open, with 0 where no topic fits.
  struct {
    const char* status;
    int topic;
  } cases[] = {{"Primitive", 12}, {"Régression", 11}, {"Trace", 10}, {"Définir", 9},     {"Changer", 8},
               {"Réduire", 7},    {"Augmenter", 7},  {"axe Y", 6},  {"axe X : 3", 5}, {"Désigner", 0},
               {"", 0},           {"axe", 0},
               // What the axes really show, hovered and chosen with TAB.
               {"axe Ox", 5},     {"axe Oy", 6},     {"Axe X", 5},  {"Axe Y", 6}};
  for (const auto& c : cases) EXPECT_EQ(HelpTopicForStatus(QString::fromUtf8(c.status)), c.topic) << c.status;
}

TEST(PlotKeys, MissingHelpIsToldWithItsPath) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  // In a folder with no help files, every topic, the variation bar's included, reports the missing
  // index page with its full path.
  for (int topic : {0, 7, VariationBarHelpTopic})
    EXPECT_EQ(OpenHelpTopic(empty.path(), topic), empty.path() + QStringLiteral("/Aide/index.htm : Fichier introuvable!"));
}

TEST_F(PlotCommandsTest, FullScreenAndBackRestoresTheBounds) {
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(sub, nullptr);
  // A known geometry lets the test check that leaving full screen brings it back.
  sub->setGeometry(30, 40, 400, 300);
  const QRect before = sub->geometry();
  int menusBefore = 0;
  // Counts the visible top-level menus.
  for (QAction* a : w->windowMenuBar()->actions()) menusBefore += a->isVisible();
  // F2 takes the window out of its sub-window into a frameless window that stays on top and covers
  // the screen, still linked to the main form.
  key(w, Qt::Key_F2);
  ASSERT_EQ(FullScreenWindow(), w);
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->geometry(), w->screen()->geometry());
  EXPECT_EQ(w->mainForm(), main.get());
  int menusNow = 0;
  QStringList hidden;
  for (QAction* a : w->windowMenuBar()->actions()) {
    menusNow += a->isVisible();
    if (!a->isVisible()) hidden << a->text();
  }
  // Five menus are hidden in full screen, and the rest stay.
  EXPECT_EQ(menusNow, menusBefore - 5);
  EXPECT_EQ(hidden, (QStringList{"&Fichier", "&Edition", "&Options", "Fe&nêtre", "Ai&de"}));
  // Size and title are not offered while the window covers the screen.
  emit w->windowPopup()->aboutToShow();
  EXPECT_FALSE(w->windowPopup()->actions()[0]->isEnabled());
  EXPECT_FALSE(w->windowPopup()->actions()[1]->isEnabled());
  // F1 with no topic tells how to leave.
  messages.clear();
  // Status panel 2 holds the topic text, so once it is emptied F1 has no topic to open.
  main->statusPanel(2)->setText(QString());
  key(w, Qt::Key_F1);
  EXPECT_EQ(messages, QStringList{"Appuyer sur Echap pour sortir du mode plein écran."});

  // Escape puts the window back in the same sub-window with its old geometry and makes it the
  // active window again.
  key(w, Qt::Key_Escape);
  EXPECT_EQ(FullScreenWindow(), nullptr);
  EXPECT_EQ(w->parentWidget(), sub);
  EXPECT_EQ(sub->widget(), w);
  EXPECT_EQ(sub->geometry(), before);
  EXPECT_EQ(main->activeWindow(), w);
  menusNow = 0;
  for (QAction* a : w->windowMenuBar()->actions()) menusNow += a->isVisible();
  EXPECT_EQ(menusNow, menusBefore);
  emit w->windowPopup()->aboutToShow();
  // The size item is enabled again.
  EXPECT_TRUE(w->windowPopup()->actions()[0]->isEnabled());
}

} // namespace

namespace {

TEST_F(PlotCommandsTest, DescriptionsOfManyCurvesGoToTheScrollingEditor) {
  // Thirty curves give more descriptions than a message box could show.
  for (int i = 0; i < 30; ++i) addY(w, "x+" + std::to_string(i));
  DialogRunner = [](QDialog& d) {
    auto* s = qobject_cast<Tselectcrb*>(&d);
    if (!s) return int(QDialog::Rejected);
    // All curves are selected in the selection dialog.
    s->selectAll();
    return int(QDialog::Accepted);
  };
  messages.clear();
  // The two captions are the menu and then the item.
  w->action(QStringLiteral("&Infos"), QStringLiteral("&Courbes..."))->trigger();
  // No message box as tall as thirty descriptions.
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
  TEditForm& editor = TEditForm::shared();
  const QString all = editor.lines().join(QLatin1Char('\n'));
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(all.contains(QStringLiteral("x+%1").arg(i))) << i;
  EXPECT_TRUE(editor.isVisible());
  // The editor fits within the screen's available height.
  EXPECT_LE(editor.height(), editor.screen()->availableGeometry().height());
  editor.hide();
}

} // namespace
