#pragma once
// The commentary editor "Ajouter / modifier un commentaire": the tagged text
// typed left to right or right to left, and its layout shown on request.
#include <QDialog>
#include <QString>

class QPushButton;
class QToolButton;
class TAMemo;
class TMathArabView;

class TFormComentaire : public QDialog {
public:
  explicit TFormComentaire(QWidget* parent = nullptr);

  // Shows the dialog modally on `text` in the given direction; true on "Ok".
  bool Edit(const QString& text, bool rightToLeft);
  QString Text() const;
  bool RightToLeft() const;

  void SetRightToLeft(bool on); // what the two direction buttons do
  void VoireClick();            // shows the memo's text laid out

  QToolButton* ButtonLeftToRight = nullptr;
  QToolButton* ButtonRightToLeft = nullptr;
  TAMemo* Memo1 = nullptr;
  QPushButton* ButtonVoire = nullptr;
  TMathArabView* MathArabView1 = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonAnnuler = nullptr;
};
