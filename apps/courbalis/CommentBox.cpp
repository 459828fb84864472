/*
 * Shows the plot's Commentaire in a commentary view and edits it through a context menu. Each menu
 * action goes through edit, which runs the editor (created lazily), stores the lines and the
 * alignment on the plot, and then calls changed. That call redraws the view and passes the new
 * text to OnChanged. The text lives only on the plot; the box keeps none of its own.
 */
#include "CommentBox.h"

#include "FormComentaire.h"
#include "Traceurfx.h"
#include "unitMathView.h"

#include <QMenu>
#include <QVBoxLayout>

TCommentBox::TCommentBox(TTraceurfx* plot, QWidget* parent) : QWidget(parent), Plot_(plot) {
  MathArabView1 = new TMathArabView;
  Font f;
  f.Name = QStringLiteral("Tahoma");
  f.PixelHeight = 13;
  f.Color = clBlack;
  MathArabView1->setFontInitial(f);
  MathArabView1->Marge = TMarge{6, 18, 6, 6};
  MathArabView1->setEspaceVert(3);
  MathArabView1->setAlignView(Droite);
  MathArabView1->setMinimumHeight(160);
  // A single space stands in for empty text, here and in ShowCommentaire and Clear.
  MathArabView1->AddText(QStringLiteral(" "), true);

  PopupMenu = new QMenu(this);
  Ajouter = PopupMenu->addAction(QStringLiteral("Ajouter"));
  Modifier = PopupMenu->addAction(QStringLiteral("Modifier"));
  Effacer = PopupMenu->addAction(QStringLiteral("Effacer"));
  connect(Ajouter, &QAction::triggered, this, [this] { AjouterClick(); });
  connect(Modifier, &QAction::triggered, this, [this] { ModifierClick(); });
  connect(Effacer, &QAction::triggered, this, [this] { EffacerClick(); });
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
    // Modifier and Effacer are enabled only when the joined lines contain something other than
    // whitespace.
    const bool any = !Plot_->Commentaire.join(QString()).trimmed().isEmpty();
    Modifier->setEnabled(any);
    Effacer->setEnabled(any);
  });
  MathArabView1->PopupMenu = PopupMenu;
  MathArabView1->setToolTip(QStringLiteral("Clic droit pour ajouter ou modifier le commentaire."));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MathArabView1);
}

TFormComentaire& TCommentBox::Editor() {
  // Parented to the top-level window and kept for later calls.
  if (!Editor_) Editor_ = new TFormComentaire(window());
  return *Editor_;
}

void TCommentBox::ShowCommentaire() {
  MathArabView1->setAlignView(Plot_->CommentRightAligned ? Droite : Gauche);
  const QString text = Plot_->Commentaire.join(QLatin1Char('\n'));
  MathArabView1->AddRichText(text.isEmpty() ? QStringLiteral(" ") : text, true);
}

void TCommentBox::Clear() {
  // Clear does not go through changed, so OnChanged is not called.
  Plot_->Commentaire.clear();
  MathArabView1->AddText(QStringLiteral(" "), true);
}

void TCommentBox::changed() {
  ShowCommentaire();
  if (OnChanged) OnChanged(Plot_->Commentaire);
}

void TCommentBox::edit(const QString& text, bool append) {
  TFormComentaire& editor = Editor();
  // A cancelled editor leaves the commentary and its alignment untouched.
  if (!editor.Edit(text, Plot_->CommentRightAligned)) return;
  QStringList lines = editor.Text().split(QLatin1Char('\n'));
  if (append) {
    // When appending, empty new text is dropped. Otherwise the new lines follow the old ones:
    // ["a"] plus "b\nc" gives ["a","b","c"].
    if (lines.join(QString()).isEmpty()) return; // nothing was added
    lines = Plot_->Commentaire + lines;
  }
  Plot_->Commentaire = lines;
  // The editor's alignment applies to the whole commentary, even when it only appended.
  Plot_->CommentRightAligned = editor.RightToLeft();
  changed();
}

void TCommentBox::AjouterClick() {
  edit(QString(), true);
}

void TCommentBox::ModifierClick() {
  edit(Plot_->Commentaire.join(QLatin1Char('\n')), false);
}

void TCommentBox::EffacerClick() {
  // An empty list returns early, so OnChanged is not called.
  if (Plot_->Commentaire.isEmpty()) return;
  Plot_->Commentaire.clear();
  changed();
}
