// The commentary editor, the commentary box of the side panel and the
// Options dialog, as the main window uses them.
#include "AComp.h"
#include "CommentBox.h"
#include "FormComentaire.h"
#include "FormCourbalis.h"
#include "FormOptions.h"
#include "MessageBox.h"
#include "Traceurfx.h"
#include "unitMathView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the modal dialog of type D that the next call shows.
template <class D> void whenShown(std::function<void(D&)> act) {
  // The zero-delay timer runs act once the event loop turns, which happens inside the modal loop
  // of the dialog the next call shows, so whenShown must be called before that call. If no modal
  // widget of type D is active, ASSERT_NE returns from the lambda only and act is skipped.
  QTimer::singleShot(0, [act] {
    auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    act(*d);
  });
}

// A new editor starts right-to-left: Memo1 in Arabic mode and the preview aligned Droite. The
// left-to-right button moves both to Gauche and makes RightToLeft() false; the other button undoes
// it.
TEST(FormComentaire, DirectionButtonsAndVoire) {
  TFormComentaire form;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Ajouter / modifier un commentaire"));
  EXPECT_TRUE(form.ButtonRightToLeft->isChecked());
  EXPECT_TRUE(form.Memo1->Arabic());
  EXPECT_EQ(form.MathArabView1->AlignView(), Droite);
  form.ButtonLeftToRight->click();
  EXPECT_FALSE(form.Memo1->Arabic());
  EXPECT_EQ(form.MathArabView1->AlignView(), Gauche);
  EXPECT_FALSE(form.RightToLeft());
  form.ButtonRightToLeft->click();
  EXPECT_TRUE(form.Memo1->Arabic());
  EXPECT_EQ(form.MathArabView1->AlignView(), Droite);

  // The preview stays empty until Voire is clicked; one <$> formula, a <br> and bold text give 3
  // boxes on 2 lines, the second of Kind 2.
  form.Memo1->setPlainText(QStringLiteral("aire = <$>x^2</$><br><b>fin</b>"));
  EXPECT_EQ(form.MathArabView1->BoxCount(), 0);
  form.ButtonVoire->click();
  ASSERT_EQ(form.MathArabView1->BoxCount(), 3);
  EXPECT_EQ(form.MathArabView1->Box(1).Kind, 2);
  EXPECT_EQ(form.MathArabView1->LineCount(), 2);
}

TEST(FormComentaire, OkAndAnnuler) {
  TFormComentaire form;
  whenShown<TFormComentaire>([](TFormComentaire& f) {
    EXPECT_EQ(f.Memo1->toPlainText(), QStringLiteral("avant"));
    EXPECT_FALSE(f.RightToLeft());
    f.Memo1->setPlainText(QStringLiteral("après"));
    f.ButtonOk->click();
  });
  // Edit shows the dialog modally with the given text and direction (false is left-to-right, as
  // checked inside the dialog), returns true on Ok and leaves the edited text in Text(); Annuler
  // makes it return false.
  EXPECT_TRUE(form.Edit(QStringLiteral("avant"), false));
  EXPECT_EQ(form.Text(), QStringLiteral("après"));
  whenShown<TFormComentaire>([](TFormComentaire& f) { f.ButtonAnnuler->click(); });
  EXPECT_FALSE(form.Edit(QStringLiteral("x"), true));
}

// Each call of the box's OnChanged is counted and its list kept in last, so a test can check both
// how often and with what the box reported a change.
class CommentBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    box.OnChanged = [this](const QStringList& t) {
      ++changes;
      last = t;
    };
  }
  TTraceurfx plot;
  // Declared after plot, so plot exists when box receives its address, and box is destroyed first.
  TCommentBox box{&plot};
  int changes = 0;
  QStringList last;
};

TEST_F(CommentBoxTest, AjouterModifierEffacer) {
  EXPECT_EQ(box.Ajouter->text(), QStringLiteral("Ajouter"));
  EXPECT_EQ(box.Modifier->text(), QStringLiteral("Modifier"));
  EXPECT_EQ(box.Effacer->text(), QStringLiteral("Effacer"));
  EXPECT_EQ(box.MathArabView1->PopupMenu, box.PopupMenu);
  EXPECT_EQ(box.MathArabView1->AlignView(), Droite);
  EXPECT_EQ(box.MathArabView1->Marge, (TMarge{6, 18, 6, 6}));

  // Arabic letters followed by a formula. The editor text is split at each newline into one
  // Commentaire entry per line, so arabic and "suite" make 2 entries, 3 boxes and 2 lines, and the
  // right-to-left direction sets CommentRightAligned.
  const QString arabic = QStringLiteral("\u0627\u0644\u062f\u0627\u0644\u0629 <$>x^2</$>");
  whenShown<TFormComentaire>([&](TFormComentaire& f) {
    EXPECT_TRUE(f.Memo1->toPlainText().isEmpty());
    f.Memo1->setPlainText(arabic + QStringLiteral("\nsuite"));
    f.ButtonOk->click();
  });
  box.Ajouter->trigger();
  EXPECT_EQ(plot.Commentaire, (QStringList{arabic, QStringLiteral("suite")}));
  EXPECT_TRUE(plot.CommentRightAligned);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(last, plot.Commentaire);
  EXPECT_EQ(box.MathArabView1->BoxCount(), 3);
  EXPECT_EQ(box.MathArabView1->LineCount(), 2);

  // Adding appends; cancelling changes nothing.
  whenShown<TFormComentaire>([](TFormComentaire& f) {
    f.Memo1->setPlainText(QStringLiteral("fin"));
    f.ButtonOk->click();
  });
  // AjouterClick appends "fin" as a third entry. Annuler in the Modifier dialog leaves the 3
  // entries and does not call OnChanged, so changes stays 2.
  box.AjouterClick();
  EXPECT_EQ(plot.Commentaire.size(), 3);
  whenShown<TFormComentaire>([](TFormComentaire& f) {
    f.Memo1->setPlainText(QStringLiteral("perdu"));
    f.ButtonAnnuler->click();
  });
  box.ModifierClick();
  EXPECT_EQ(plot.Commentaire.size(), 3);
  EXPECT_EQ(changes, 2);

  // Modifying starts from the whole text and may change the direction.
  whenShown<TFormComentaire>([&](TFormComentaire& f) {
    // Modifier opens with all entries joined by newlines and replaces them all; choosing
    // left-to-right clears CommentRightAligned and aligns the view Gauche.
    EXPECT_EQ(f.Memo1->toPlainText(), arabic + QStringLiteral("\nsuite\nfin"));
    f.ButtonLeftToRight->click();
    f.Memo1->setPlainText(QStringLiteral("un"));
    f.ButtonOk->click();
  });
  box.Modifier->trigger();
  EXPECT_EQ(plot.Commentaire, QStringList{QStringLiteral("un")});
  EXPECT_FALSE(plot.CommentRightAligned);
  EXPECT_EQ(box.MathArabView1->AlignView(), Gauche);

  // Clearing is the fourth change: two additions, one modification, one clearing.
  box.Effacer->trigger();
  EXPECT_TRUE(plot.Commentaire.isEmpty());
  EXPECT_EQ(changes, 4);
}

TEST_F(CommentBoxTest, ShowsTheDocumentsCommentary) {
  plot.Commentaire = QStringList{QStringLiteral("a <b>b</b>"), QStringLiteral("c")};
  plot.CommentRightAligned = false;
  // ShowCommentaire redraws from the plot's fields: Gauche, since CommentRightAligned is false,
  // and 3 boxes on 2 lines.
  box.ShowCommentaire();
  EXPECT_EQ(box.MathArabView1->AlignView(), Gauche);
  EXPECT_EQ(box.MathArabView1->BoxCount(), 3);
  EXPECT_EQ(box.MathArabView1->LineCount(), 2);
  box.Clear();
  EXPECT_TRUE(plot.Commentaire.isEmpty());
}

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every message box answers with its default button, so no question blocks a test; the hook is
    // reset only after the form is destroyed.
    messageHook() = [](QWidget*, const MessageRequest& r) { return r.DefaultButton; };
    form = std::make_unique<TFormCourbalis>(dir.filePath(QStringLiteral("c.ini")));
  }
  void TearDown() override {
    form.reset();
    messageHook() = nullptr;
  }
  QTemporaryDir dir;
  std::unique_ptr<TFormCourbalis> form;
};

TEST_F(WindowTest, CommentaryBecomesTheDocumentsAndSetsModified) {
  ASSERT_NE(form->CommentBox, nullptr);
  EXPECT_TRUE(form->SidePanel->isItemEnabled(form->SidePanel->indexOf(form->CommentBox)));
  EXPECT_FALSE(form->MyPage().Modified());
  whenShown<TFormComentaire>([](TFormComentaire& f) {
    f.Memo1->setPlainText(QStringLiteral("f est <$>x^2</$>"));
    f.ButtonOk->click();
  });
  form->CommentBox->Ajouter->trigger();
  EXPECT_EQ(form->MyTraceurfx->Commentaire, QStringList{QStringLiteral("f est <$>x^2</$>")});
  EXPECT_TRUE(form->MyPage().Modified());
  // Modified is cleared before Nouveau1Click, which empties the commentary and leaves the view
  // with one blank box.
  form->MyPage().SetModified(false);
  form->Nouveau1Click();
  EXPECT_TRUE(form->MyTraceurfx->Commentaire.isEmpty());
  EXPECT_EQ(form->CommentBox->MathArabView1->BoxCount(), 1); // the single blank
}

TEST_F(WindowTest, ALoadedDocumentShowsItsCommentary) {
  TTraceurfx& plot = *form->MyTraceurfx;
  plot.Commentaire = QStringList{QStringLiteral("un <$>x</$>"), QStringLiteral("deux")};
  plot.CommentRightAligned = false;
  ASSERT_TRUE(static_cast<bool>(plot.OnLoaded));
  // OnLoaded is called here by hand as a load would call it; the box shows the new commentary,
  // left-aligned, and the page stays unmodified.
  plot.OnLoaded(&plot);
  TMathArabView& view = *form->CommentBox->MathArabView1;
  EXPECT_EQ(view.BoxCount(), 3);
  EXPECT_EQ(view.AlignView(), Gauche);
  EXPECT_FALSE(form->MyPage().Modified());
}

TEST_F(WindowTest, ACommentaryTypedInTheEditorComesBackWithItsDocument) {
  const QString text = QStringLiteral("الدالة <$>f(x)=x^2</$> paire");
  whenShown<TFormComentaire>([text](TFormComentaire& f) {
    f.ButtonLeftToRight->click();
    f.Memo1->setPlainText(text);
    f.ButtonOk->click();
  });
  form->CommentBox->Ajouter->trigger();
  const QString path = dir.filePath(QStringLiteral("comment.cbl"));
  // The hook supplies the save path in place of a file dialog.
  form->SaveDialogHook = [path](const QString&) { return path; };
  ASSERT_TRUE(form->Enregistrersous1Click());
  form->Nouveau1Click();
  ASSERT_TRUE(form->MyTraceurfx->Commentaire.isEmpty());

  ASSERT_TRUE(form->Open(path));
  // The text and its left-to-right direction come back from the file, the view is aligned Gauche
  // again, and opening leaves the page unmodified.
  EXPECT_EQ(form->MyTraceurfx->Commentaire, QStringList{text});
  EXPECT_FALSE(form->MyTraceurfx->CommentRightAligned);
  EXPECT_EQ(form->CommentBox->MathArabView1->AlignView(), Gauche);
  EXPECT_GT(form->CommentBox->MathArabView1->BoxCount(), 1);
  EXPECT_FALSE(form->MyPage().Modified());
}

TEST_F(WindowTest, OptionsStoreTheUpdateChoice) {
  // The constructor's argument sets the check box; the window's own choice starts false.
  TFormOptions dialog(true);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
  EXPECT_EQ(dialog.ChecUpdate->text(),
            QStringLiteral("Détecter s'il y a une mise à jour au démarrage"));
  EXPECT_TRUE(dialog.ChecUpdate->isChecked());

  ASSERT_TRUE(form->Options1->isEnabled());
  // Off until the user turns it on.
  ASSERT_FALSE(form->Upgrade());
  whenShown<TFormOptions>([](TFormOptions& d) {
    EXPECT_FALSE(d.ChecUpdate->isChecked());
    d.ChecUpdate->setChecked(true);
    d.ButtonOk->click();
  });
  // Ok stores the box's state in Upgrade(); the third run closes with reject, so Upgrade() keeps
  // false.
  form->Options1->trigger();
  EXPECT_TRUE(form->Upgrade());
  whenShown<TFormOptions>([](TFormOptions& d) {
    EXPECT_TRUE(d.ChecUpdate->isChecked());
    d.ChecUpdate->setChecked(false);
    d.ButtonOk->click();
  });
  form->Options1->trigger();
  EXPECT_FALSE(form->Upgrade());
  // Closing without "Ok" keeps the choice.
  whenShown<TFormOptions>([](TFormOptions& d) {
    EXPECT_FALSE(d.ChecUpdate->isChecked());
    d.ChecUpdate->setChecked(true);
    d.reject();
  });
  form->Options1->trigger();
  EXPECT_FALSE(form->Upgrade());
}

} // namespace
