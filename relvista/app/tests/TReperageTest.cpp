// The frame settings dialog: every check with its message, the reactions while
// it is open, a round trip of every field through the frame, the layout-change
// answer, and the origin move.
#include "TForm1.h"
#include "TReperage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace relvista;

namespace {

class TReperageTest : public ::testing::Test {
protected:
  // The frame is 508 by 508 to match the one built below, and it spans -5 to 5 on both axes. The
  // message and question hooks only record, and `answer` decides every yes/no reply. The dialog is
  // filled once here and again by any test that needs a fresh state.
  void SetUp() override {
    frame.resize(508, 508);
    dialog.showMessage = [this](const QString& m) { messages << m; };
    dialog.askYesNo = [this](const QString& q) {
      questions << q;
      return answer;
    };
    dialog.fill(frame);
  }
  // setText does not emit textEdited, and the dialog reacts only to user edits, so the signal is
  // emitted by hand to run those reactions.
  static void type(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->textEdited(text);
  }
  // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
  // emitted here to run the dialog's handlers.
  static void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  GCRepere frame{1, 508, 508};
  TReperage dialog;
  QStringList messages, questions;
  // This is true by default, so a confirmation question never blocks a check unless a test turns
  // it off.
  bool answer = true;
};

TEST_F(TReperageTest, EveryCheckRefusesWithItsMessage) {
  using D = TReperage;
  struct Case {
    std::function<void(D&)> set;
    const char* message;
  } cases[] = {
      {[](D& d) { d.axisX().min->setText("1+"); }, "Valeur Xmin=1+ incorrecte."},
      {[](D& d) { d.axisX().scale->setCurrentIndex(1); d.axisX().min->setText("0"); },
       "Le minimum des x doit être positif en échelle logarithmique"},
      {[](D& d) { d.axisX().max->setText("z("); }, "Valeur Xmax=z( incorrecte."},
      {[](D& d) { d.axisX().min->setText("1"); d.axisX().max->setText("1"); }, "Erreur: Xmin > Xmax"},
      {[](D& d) { d.axisY().min->setText("*"); }, "Valeur Ymin=* incorrecte."},
      {[](D& d) { d.axisY().scale->setCurrentIndex(1); d.axisY().min->setText("-1"); },
       "Le minimum des y doit être positif en échelle logarithmique"},
      {[](D& d) { d.axisY().max->setText(""); }, "Valeur Ymax= incorrecte."},
      {[](D& d) { d.axisY().min->setText("3"); d.axisY().max->setText("2"); }, "Erreur: Ymin > Ymax"},
      {[](D& d) { d.gridH().first->setText("q+"); }, "1ère graduation horizontale =q+ incorrecte."},
      {[](D& d) { d.polar()->setChecked(true); d.gridH().first->setText("-1"); d.gridV().first->setText("1"); },
       "La 1ère graduation radiale doit être > ou = 0."},
      {[](D& d) {
         // In polar mode the x-axis scale belongs to the radial grid. First graduation 15 passes
         // the radial sign check, so the log-scale refusal is the one reached.
         d.polar()->setChecked(true);
         d.axisX().scale->setCurrentIndex(1);
         d.axisX().min->setText("0.5");
         d.gridH().first->setText("15");
       },
       "L'échelle logarithmique n'est pas disponible en graduation radiale"},
      {[](D& d) { d.gridV().first->setText("2^"); }, "1ère graduation verticale =2^ incorrecte."},
      {[](D& d) { d.polar()->setChecked(true); d.gridH().first->setText("15"); d.gridV().first->setText("0"); },
       "La 1ère graduation circulaire doit être > 0."},
      {[](D& d) {
         // First circular graduation 1 passes the "> 0" check, so the check goes on to the y-axis
         // log refusal.
         d.polar()->setChecked(true);
         d.axisY().scale->setCurrentIndex(1);
         d.axisY().min->setText("0.5");
         d.gridH().first->setText("15");
         d.gridV().first->setText("1");
       },
       "L'échelle logarithmique n'est pas disponible en graduation circulaire"},
      {[](D& d) {
         // Scale index 2 is the projective one, so polar mode with a projective y axis is refused
         // on its own message.
         d.polar()->setChecked(true);
         d.axisY().scale->setCurrentIndex(2);
         d.gridH().first->setText("15");
         d.gridV().first->setText("1");
       },
       "L'échelle projective n'est pas disponible en graduation circulaire"},
      {[](D& d) { d.gridH().major->setText("p("); }, "Pas principal horizontal=p( incorrect."},
      {[](D& d) { d.gridH().major->setText("-1"); }, "Pas horizontal=-1 négatif."},
      {[](D& d) { d.gridH().major->setText("0"); }, "Le pas horizontal doit être différent de 0."},
      {[](D& d) { d.gridH().minor->setText("/"); }, "Pas secondaire horizontal=/ incorrect."},
      {[](D& d) { d.gridH().minor->setText("-0.5"); }, "Pas secondaire horizontal=-0.5 négatif."},
      {[](D& d) { d.gridH().minor->setText("2"); }, "Erreur: Pas secondaire horizontal > Pas principal horizontal."},
      {[](D& d) { d.gridV().major->setText("1+"); }, "Pas principal vertical=1+ incorrect."},
      {[](D& d) { d.gridV().major->setText("-2"); }, "Pas vertical=-2 négatif."},
      {[](D& d) { d.gridV().major->setText("0"); }, "Le pas vertical doit être différent de 0."},
      {[](D& d) { d.gridV().minor->setText("a+"); }, "Pas secondaire vertical=a+ incorrect."},
      {[](D& d) { d.gridV().minor->setText("-1"); }, "Pas secondaire vertical=-1 négatif."},
      {[](D& d) { d.gridV().major->setText("0.5"); d.gridV().minor->setText("1"); },
       "Erreur: Pas secondaire vertical > Pas principal vertical."},
      {[](D& d) { d.gridH().nameText.Modele = "y;z"; }, "Le point-virgule est interdit dans la légende d'un axe."},
      {[](D& d) { d.gridV().nameText.Modele = "t (s);"; }, "Le point-virgule est interdit dans la légende d'un axe."},
  };
  // The untouched frame must pass first, so each case below fails only because of the one change
  // it makes.
  ASSERT_TRUE(dialog.check()) << messages.join("|").toStdString();
  for (const Case& c : cases) {
    // Each case refills the dialog, which undoes whatever the previous case set.
    dialog.fill(frame);
    messages.clear();
    c.set(dialog);
    EXPECT_FALSE(dialog.check()) << c.message;
    // Exactly one message is expected, so the check stops at its first refusal.
    ASSERT_EQ(messages.size(), 1) << c.message;
    EXPECT_EQ(messages[0], QString::fromUtf8(c.message));
  }
}

TEST_F(TReperageTest, ASmallStepAsksAndNoKeepsTheDialogOpen) {
  // A step of 0.01 on a range of width 10 (-5 to 5) is small enough to ask for confirmation.
  // Answering no fails the check without any message.
  dialog.gridH().major->setText("0.01");
  answer = false;
  EXPECT_FALSE(dialog.check());
  ASSERT_EQ(questions.size(), 1);
  // The question breaks its line with "\r", and the step and range width are written into the
  // text.
  EXPECT_EQ(questions[0], "Etes-vous certain(e) de conserver un pas de graduation égal à 0.01\r"
                          "pour un intervalle de largeur 10 ?");
  EXPECT_TRUE(messages.isEmpty());
  answer = true;
  EXPECT_TRUE(dialog.check());
  // No question on a logarithmic axis, nor for a step of a hundredth of the range.
  questions.clear();
  // A step of 0.1 is one hundredth of 10, which is the boundary where no question is asked.
  dialog.gridH().major->setText("0.1");
  dialog.gridV().major->setText("0.1");
  EXPECT_TRUE(dialog.check());
  EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TReperageTest, MinimaProposeTheFirstGraduation) {
  struct Case {
    bool x;
    const char* minimum;
    const char* step;
    int scale;
    const char* first;
  } cases[] = {
      {true, "2.5", "1", 0, "3"},   {true, "-2.5", "1", 0, "-2"}, {false, "3", "1", 0, "3"},
      {false, "0.7", "0.5", 0, "1"}, {true, "-7", "2", 0, "-6"},  {true, "250", "1", 1, "100"},
      {false, "0.05", "1", 1, "0.01"},
  };
  // Linear cases round the minimum up to the next multiple of the step: 2.5 with step 1 gives 3,
  // -2.5 gives -2, and -7 with step 2 gives -6. Log cases (scale 1) take the power of ten at or
  // below the minimum: 250 gives 100 and 0.05 gives 0.01.
  for (const Case& c : cases) {
    dialog.fill(frame);
    // The x minimum proposes the vertical grid's first graduation and the y minimum the horizontal
    // grid's.
    TReperage::AxisTab& a = c.x ? dialog.axisX() : dialog.axisY();
    TReperage::GridTab& g = c.x ? dialog.gridV() : dialog.gridH();
    // The step and scale are set before the minimum is typed, because the proposal is computed
    // when that edit fires.
    g.major->setText(c.step);
    a.scale->setCurrentIndex(c.scale);
    type(a.min, c.minimum);
    EXPECT_EQ(g.first->text(), c.first) << c.minimum;
  }
  // Not in polar mode, and not when the minimum does not evaluate.
  dialog.fill(frame);
  // "2.5+" does not evaluate, so the first graduation keeps the filled value -5.
  type(dialog.axisX().min, "2.5+");
  EXPECT_EQ(dialog.gridV().first->text(), "-5");
  // In polar mode, typing a minimum proposes nothing, so the value stays -5.
  dialog.polar()->setChecked(true);
  type(dialog.axisX().min, "2.5");
  EXPECT_EQ(dialog.gridV().first->text(), "-5");
}

TEST_F(TReperageTest, ScaleChoicesGoTogetherAndHideWhatProjectionCannotUse) {
  dialog.axisX().min->setText("0.5");
  // Choosing log with Xmin 0.5 proposes 0.1, the power of ten below 0.5.
  choose(dialog.axisX().scale, 1);
  EXPECT_EQ(dialog.gridV().first->text(), "0.1");
  // On the vertical grid tab, a log x axis disables the main step and the minor step label. The
  // horizontal tab, tied to the still-linear y axis, stays enabled.
  dialog.tabs()->setCurrentIndex(TReperage::TabGrilleV);
  EXPECT_FALSE(dialog.gridV().major->isEnabled());
  EXPECT_FALSE(dialog.gridV().minorLabel->isEnabled());
  dialog.tabs()->setCurrentIndex(TReperage::TabGrilleH);
  EXPECT_TRUE(dialog.gridH().major->isEnabled());

  // Projective on either axis forces it on the other. Chosen from the x axis, it also hides the
  // lateral, offset and graduation controls, and going back to 0 shows them again.
  choose(dialog.axisX().scale, 2);
  EXPECT_EQ(dialog.axisY().scale->currentIndex(), 2);
  EXPECT_TRUE(dialog.axisX().lateral->isHidden());
  EXPECT_TRUE(dialog.axisY().offset->isHidden());
  EXPECT_TRUE(dialog.gridH().graduation->isHidden());
  choose(dialog.axisX().scale, 0);
  EXPECT_EQ(dialog.axisY().scale->currentIndex(), 0);
  EXPECT_FALSE(dialog.axisX().lateral->isHidden());
  EXPECT_FALSE(dialog.gridH().graduation->isHidden());

  choose(dialog.axisY().scale, 2);
  EXPECT_EQ(dialog.axisX().scale->currentIndex(), 2);
  EXPECT_FALSE(dialog.axisX().lateral->isHidden()); // the vertical choice leaves visibility alone
  choose(dialog.axisY().scale, 0);
  EXPECT_EQ(dialog.axisX().scale->currentIndex(), 0);

  // Filling from a projective frame hides the pairs the scales cannot use.
  frame.GrH.Echelle = ScaleProj;
  frame.GrV.Echelle = ScaleProj;
  dialog.fill(frame);
  EXPECT_TRUE(dialog.axisX().lateral->isHidden());
  EXPECT_TRUE(dialog.axisY().lateral->isHidden());
  EXPECT_TRUE(dialog.gridH().graduation->isHidden());
}

TEST_F(TReperageTest, PolarAndOrthonormalGoTogether) {
  // Turning polar on forces orthonormal, renames both grid tabs, and puts in the radial (15°) and
  // circular (1) step defaults.
  dialog.polar()->click();
  EXPECT_TRUE(dialog.ortho()->isChecked());
  EXPECT_EQ(dialog.tabs()->tabText(TReperage::TabGrilleH), "Grille radiale");
  EXPECT_EQ(dialog.tabs()->tabText(TReperage::TabGrilleV), "Grille circulaire");
  EXPECT_EQ(dialog.gridH().first->text(), "15");
  EXPECT_EQ(dialog.gridH().major->text(), "15");
  EXPECT_EQ(dialog.gridH().minor->text(), "0");
  EXPECT_EQ(dialog.gridH().unit->text(), "°");
  EXPECT_EQ(dialog.gridV().first->text(), "1");
  EXPECT_EQ(dialog.gridV().major->text(), "1");
  EXPECT_EQ(dialog.gridV().minor->text(), "0");
  EXPECT_EQ(dialog.gridV().unit->text(), "");

  // While in polar mode, a click to uncheck orthonormal is undone and explained with one message.
  dialog.ortho()->click();
  EXPECT_TRUE(dialog.ortho()->isChecked());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "En mode polaire, le repère est obligatoirement orthonormé!");

  // Turning polar off restores the horizontal tab title and the unit step.
  dialog.polar()->click();
  EXPECT_EQ(dialog.tabs()->tabText(TReperage::TabGrilleH), "Grille horizontale");
  EXPECT_EQ(dialog.gridH().major->text(), "1");
  EXPECT_EQ(dialog.gridV().minor->text(), "0");
  EXPECT_EQ(dialog.gridV().first->text(), "-5"); // recomputed from Xmin -5

  // setChecked does not go through the click handler, so orthonormal is cleared without a message.
  // Once the scale is projective, a real click on it is refused.
  dialog.ortho()->setChecked(false);
  choose(dialog.axisY().scale, 2);
  messages.clear();
  dialog.ortho()->click();
  EXPECT_FALSE(dialog.ortho()->isChecked());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Non prise en compte de l'orthonormalité en repérage projectif!");
}

TEST_F(TReperageTest, EveryFieldRoundTripsThroughTheFrame) {
  dialog.eyeHeight()->setText("4");
  dialog.eyeDistance()->setText("7");
  dialog.horizon()->setText("300");
  dialog.axisX().min->setText("-2");
  dialog.axisX().max->setText("8");
  dialog.axisX().width->setValue(3);
  dialog.axisX().style->setCurrentIndex(1);
  dialog.axisX().visible->setChecked(false);
  dialog.axisX().unitVector->setChecked(false);
  dialog.axisX().lateral->setChecked(true);
  dialog.axisX().offset->setValue(40);
  dialog.axisY().min->setText("1");
  dialog.axisY().max->setText("1000");
  dialog.axisY().scale->setCurrentIndex(1);
  dialog.axisY().width->setValue(2);
  dialog.axisY().style->setCurrentIndex(2);
  dialog.axisY().lateral->setChecked(true);
  dialog.axisY().offset->setValue(20);
  // Button i is expected to write colours[i]. The checks below map buttons 0 to 3 to the y-axis
  // colour, the x-axis colour, the horizontal grid colour and the vertical grid colour.
  const TColor colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0x808000};
  TColor next = 0;
  // Every colour button calls this hook. It writes `next` and returns true, so each click in the
  // loop stores the colour set for that turn.
  dialog.chooseColour = [&next](TColor& c) {
    c = next;
    return true;
  };
  for (int i = 0; i < 4; ++i) {
    next = colours[i];
    dialog.colourButton(i)->click();
  }
  // The horizontal grid tab writes into frame.GrV and the vertical one into frame.GrH, as the
  // checks on Pas1, Pas2 and Debut below show.
  TReperage::GridTab* grids[2] = {&dialog.gridH(), &dialog.gridV()};
  for (int k = 0; k < 2; ++k) {
    TReperage::GridTab& g = *grids[k];
    g.major->setText(k ? "2" : "10");
    g.minor->setText(k ? "0.5" : "1");
    g.first->setText(k ? "-2" : "1");
    g.unit->setText(k ? "s" : "m");
    g.format->setCurrentIndex(k ? 5 : 2);
    g.graduation->setChecked(k == 0);
    g.grid->setChecked(true);
    g.width->setValue(k ? 4 : 5);
    g.style->setCurrentIndex(k ? 2 : 1);
  }
  Font f;
  f.Name = "Tahoma";
  f.Size = 11;
  f.Bold = true;
  dialog.chooseFont = [&f](Font& out) {
    out = f;
    return true;
  };
  // The font chosen on the horizontal grid tab ends up in GrV.FonteGrad.
  dialog.gridH().font->click();
  // The legend button passes the axis name to this hook to edit. The new text shows in the
  // vertical tab's name label at once and is written to GrH.Nom.
  dialog.editName = [](GCTexte& t) {
    t.Modele = "temps";
    return true;
  };
  dialog.gridV().legend->click();
  EXPECT_EQ(dialog.gridV().name->text(), "temps");
  ASSERT_TRUE(dialog.check()) << messages.join("|").toStdString();
  // A return of 1 reports a change of layout; here the bounds, scale and offsets have all changed.
  EXPECT_EQ(dialog.writeBack(frame), 1);

  EXPECT_EQ(frame.HauteurOeilTexte, "4");
  EXPECT_EQ(frame.DistanceOeil, 7);
  EXPECT_EQ(frame.Horizon, 300);
  EXPECT_EQ(frame.GrH.XinfTexte, "-2");
  EXPECT_EQ(frame.GrH.Xsup, 8);
  EXPECT_EQ(frame.GrH.Axe.Epaisseur, 3);
  EXPECT_EQ(frame.GrH.Axe.Style, 1);
  EXPECT_EQ(frame.GrH.Axe.Visible, 0);
  EXPECT_EQ(frame.GrH.VecteurUnitaire, 0);
  // The lateral pair of the x tab belongs to the vertical group, and the other way round.
  EXPECT_EQ(frame.GrV.Lateral, 1);
  EXPECT_EQ(frame.GrV.Decalage, 40);
  EXPECT_EQ(frame.GrH.Lateral, 1);
  EXPECT_EQ(frame.GrH.Decalage, 20);
  EXPECT_EQ(frame.GrV.Echelle, ScaleLog);
  EXPECT_EQ(frame.GrV.Xsup, 1000);
  EXPECT_EQ(frame.GrV.Axe.Style, 2);
  EXPECT_EQ(frame.GrV.Axe.Couleur, colours[0]);
  EXPECT_EQ(frame.GrH.Axe.Couleur, colours[1]);
  EXPECT_EQ(frame.GrH.Couleur, colours[2]);
  EXPECT_EQ(frame.GrV.Couleur, colours[3]);
  EXPECT_EQ(frame.GrV.Pas1, "10");
  EXPECT_EQ(frame.GrV.Unite, "m");
  EXPECT_EQ(frame.GrV.Format, 2);
  EXPECT_EQ(frame.GrV.FonteGrad.Name, "Tahoma");
  EXPECT_TRUE(frame.GrV.FonteGrad.Bold);
  EXPECT_EQ(frame.GrH.Pas2, "0.5");
  EXPECT_EQ(frame.GrH.Debut, "-2");
  EXPECT_EQ(frame.GrH.Graduation, 0);
  EXPECT_EQ(frame.GrH.Epaisseur, 4);
  EXPECT_EQ(frame.GrH.Style, 2);
  EXPECT_EQ(frame.GrH.Nom.Modele, "temps");

  // Filled again, the dialog shows what it wrote.
  TReperage again;
  again.fill(frame);
  EXPECT_EQ(again.eyeHeight()->text(), "4");
  EXPECT_EQ(again.horizon()->text(), "300");
  EXPECT_EQ(again.axisX().min->text(), "-2");
  EXPECT_EQ(again.axisX().style->currentIndex(), 1);
  EXPECT_TRUE(again.axisX().lateral->isChecked());
  EXPECT_EQ(again.axisX().offset->value(), 40);
  EXPECT_EQ(again.axisY().offset->value(), 20);
  EXPECT_EQ(again.axisY().scale->currentIndex(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(again.colour(i), colours[i]) << i;
  EXPECT_EQ(again.gridH().major->text(), "10");
  EXPECT_EQ(again.gridH().format->currentIndex(), 2);
  EXPECT_EQ(again.gridV().format->currentIndex(), 5);
  EXPECT_FALSE(again.gridV().graduation->isChecked());
  EXPECT_EQ(again.gridV().width->value(), 4);
  EXPECT_EQ(again.gridV().name->text(), "temps");
  // Unchanged, it reports no change of layout.
  EXPECT_EQ(again.writeBack(frame), 0);
}

// Colour, grid width and unit changes return 0. Bounds, mode flags, scale, eye, horizon, lateral,
// offset and graduation changes return 1.
TEST_F(TReperageTest, OnlyLayoutSettingsReportAChange) {
  struct Case {
    const char* what;
    std::function<void(TReperage&)> set;
    int expected;
  } cases[] = {
      {"nothing", [](TReperage&) {}, 0},
      {"colour", [](TReperage& d) { d.chooseColour = [](TColor& c) { c = 0x123456; return true; }; d.colourButton(2)->click(); }, 0},
      {"grid width", [](TReperage& d) { d.gridH().width->setValue(6); }, 0},
      {"unit", [](TReperage& d) { d.gridV().unit->setText("cm"); }, 0},
      {"bound", [](TReperage& d) { d.axisY().max->setText("6"); }, 1},
      {"polar", [](TReperage& d) { d.polar()->setChecked(true); }, 1},
      {"ortho", [](TReperage& d) { d.ortho()->setChecked(true); }, 1},
      {"scale", [](TReperage& d) { d.axisX().scale->setCurrentIndex(2); }, 1},
      {"eye", [](TReperage& d) { d.eyeDistance()->setText("9"); }, 1},
      {"horizon", [](TReperage& d) { d.horizon()->setText("200"); }, 1},
      {"lateral", [](TReperage& d) { d.axisY().lateral->setChecked(true); }, 1},
      {"offset", [](TReperage& d) { d.axisX().offset->setValue(30); }, 1},
      {"graduation", [](TReperage& d) { d.gridV().graduation->setChecked(false); }, 1},
  };
  for (const Case& c : cases) {
    // Each case gets its own frame and dialog, so no earlier case's change can affect its result.
    GCRepere f{1, 508, 508};
    TReperage d;
    d.fill(f);
    c.set(d);
    EXPECT_EQ(d.writeBack(f), c.expected) << c.what;
  }
  // The flags themselves are stored.
  GCRepere f{1, 508, 508};
  TReperage d;
  d.fill(f);
  d.ortho()->setChecked(true);
  d.writeBack(f);
  EXPECT_EQ(f.Ortho, 1);
  d.fill(f);
  EXPECT_TRUE(d.ortho()->isChecked());
  d.polar()->setChecked(true);
  d.writeBack(f);
  EXPECT_EQ(f.Polaire, 1);
}

TEST_F(TReperageTest, TheOriginMovesToTheGivenPoint) {
  QString error;
  // The point (1, 2) becomes the origin: x shifts from -5..5 to -6..4 and y from -5..5 to -7..3.
  ASSERT_TRUE(MoveFrameOrigin(frame, "1", "2", error));
  EXPECT_EQ(frame.GrH.Xinf, -6);
  EXPECT_EQ(frame.GrH.Xsup, 4);
  EXPECT_EQ(frame.GrV.Xinf, -7);
  EXPECT_EQ(frame.GrV.Xsup, 3);
  // An abscissa that does not evaluate returns false and fills the error, leaving the bounds as
  // they were.
  EXPECT_FALSE(MoveFrameOrigin(frame, "1+", "0", error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(frame.GrH.Xinf, -6);
  TNouvOrig d;
  EXPECT_EQ(d.windowTitle(), "Changement d'origine");
  EXPECT_EQ(d.abscissa()->text(), "0");
  EXPECT_EQ(d.ordinate()->text(), "0");
}

TEST(TReperageWindowTest, MenuCommandsAndAxisDoubleClickEditTheWindowFrame) {
  TForm1 w(1, QStringLiteral("Fenêtre 1"), clWhite, 400, 400);
  w.show();
  QStringList messages;
  w.showMessage = [&messages](const QString& m) { messages << m; };
  QString xmin = QStringLiteral("-2");
  bool confirm = true;
  int shownTab = -1;
  // This global hook replaces the modal run of each frame dialog. It types into the dialog,
  // accepts or rejects according to `confirm`, and returns the result as exec would.
  RunFrameDialog = [&](QDialog& d) {
    if (auto* r = qobject_cast<TReperage*>(&d)) {
      r->showMessage = [&messages](const QString& m) { messages << m; };
      shownTab = r->tabs()->currentIndex();
      r->axisX().min->setText(xmin);
    } else if (auto* o = qobject_cast<TNouvOrig*>(&d)) {
      o->abscissa()->setText("1");
      o->ordinate()->setText("2");
    }
    if (confirm) d.accept();
    else d.reject();
    return d.result();
  };
  QAction* edit = w.action(QStringLiteral("Modifie le &repère"));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isEnabled());
  // The menu command opens on the x-axis tab. An accepted Xmin of -2 is stored and marks the frame
  // dirty.
  edit->trigger();
  EXPECT_EQ(shownTab, TReperage::TabAxeX);
  EXPECT_EQ(w.Frame().GrH.Xinf, -2);
  EXPECT_TRUE(w.FrameDirty);

  // Cancelled, or refused by a check: the frame stays as it was.
  confirm = false;
  xmin = "-4";
  // After a cancel, the bound stays at -2 and the dirty flag is false.
  edit->trigger();
  EXPECT_EQ(w.Frame().GrH.Xinf, -2);
  EXPECT_FALSE(w.FrameDirty);
  confirm = true;
  // An Xmin of 5 is refused with the dialog's own message, and the frame keeps -2.
  xmin = "5";
  edit->trigger();
  EXPECT_EQ(w.Frame().GrH.Xinf, -2);
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.last(), "Erreur: Xmin > Xmax");

  QAction* origin = w.action(QStringLiteral("Déplace l'&origine"));
  ASSERT_NE(origin, nullptr);
  // The origin dialog enters (1, 2): x goes from -2..5 to -3..4, and y from -5..5 to -7..3.
  origin->trigger();
  EXPECT_EQ(w.Frame().GrH.Xinf, -3);
  EXPECT_EQ(w.Frame().GrH.Xsup, 4);
  EXPECT_EQ(w.Frame().GrV.Xinf, -7);
  EXPECT_EQ(w.Frame().GrV.Xsup, 3);

  // A double click on the y axis opens the dialog on its tab.
  w.surfaceImage();
  const GCRepere& f = w.Frame();
  // The click point is on the y axis column, a quarter of the height away from the origin row.
  const QPoint onY(f.ColonneAxeY, f.OrigineY + f.Hauteur / 4);
  shownTab = -1;
  xmin = "-3";
  // Qt delivers a double click as press, release, press, double-click, release. The double-click
  // event is sent by hand between the second press and release.
  QTest::mouseClick(w.surface(), Qt::LeftButton, Qt::NoModifier, onY);
  w.surfaceImage(); // painted between the clicks, as on screen
  QTest::mousePress(w.surface(), Qt::LeftButton, Qt::NoModifier, onY);
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(onY), w.surface()->mapToGlobal(QPointF(onY)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.surface(), &twice);
  QTest::mouseRelease(w.surface(), Qt::LeftButton, Qt::NoModifier, onY);
  EXPECT_EQ(shownTab, TReperage::TabAxeY);
  // The global hook is set back to a plain exec, so later code runs frame dialogs modally again.
  RunFrameDialog = [](QDialog& d) { return d.exec(); };
}

} // namespace
