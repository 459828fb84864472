#pragma once
// The side panel's commentary box: the document's commentary laid out in a
// commentary view, with the context menu "Ajouter", "Modifier", "Effacer"
// that edits it through the commentary editor.
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class TFormComentaire;
class TMathArabView;
class TTraceurfx;

class TCommentBox : public QWidget {
public:
  explicit TCommentBox(TTraceurfx* plot, QWidget* parent = nullptr);

  // Shows the plot's Commentaire, aligned as the plot says.
  void ShowCommentaire();
  // Empties the view and the plot's Commentaire.
  void Clear();

  void AjouterClick();  // a new text appended to the commentary
  void ModifierClick(); // the whole commentary edited
  void EffacerClick();  // the commentary erased

  // The editor, created on first use and kept.
  TFormComentaire& Editor();

  // After every change made here: the new text (the window keeps it and
  // marks the document modified).
  std::function<void(const QStringList& text)> OnChanged;

  TMathArabView* MathArabView1 = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* Ajouter = nullptr;
  QAction* Modifier = nullptr;
  QAction* Effacer = nullptr;

private:
  void edit(const QString& text, bool append);
  void changed();

  TTraceurfx* Plot_;
  TFormComentaire* Editor_ = nullptr;
};
