/*
 * A dialog for a document's commentary. The user types the text in the memo, picks a direction
 * with two tool buttons, and sees a preview drawn in the math view on "Voire". Edit fills and
 * previews the text, then runs the dialog, after which Text and RightToLeft give the result. The
 * direction lives in the memo, the preview's alignment and the checked button, and SetRightToLeft
 * sets all three together.
 */
#include "FormComentaire.h"

#include "AComp.h"
#include "unitMathView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Four lines of text flush to one side with an arrow over them, pointing the
// way the text flows.
QIcon directionIcon(bool rightToLeft) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(QColor(40, 40, 40), 2));
  // Four lines of lengths 18, 12, 18 and 10 sit at y = 9, 13, 17 and 21. They end at x = 22 for
  // right to left and start at x = 2 otherwise.
  const int lengths[] = {18, 12, 18, 10};
  for (int i = 0; i < 4; ++i) {
    const int y = 9 + i * 4;
    const int len = lengths[i];
    if (rightToLeft)
      p.drawLine(22 - len, y, 22, y);
    else
      p.drawLine(2, y, 2 + len, y);
  }
  p.setPen(QPen(QColor(0, 64, 160), 2));
  p.drawLine(4, 3, 20, 3);
  // The arrow's shaft runs from x = 4 to x = 20 at y = 3, and its head is drawn at the end toward
  // which the text flows.
  if (rightToLeft) {
    p.drawLine(4, 3, 8, 0);
    p.drawLine(4, 3, 8, 6);
  } else {
    p.drawLine(20, 3, 16, 0);
    p.drawLine(20, 3, 16, 6);
  }
  return QIcon(pm);
}

} // namespace

TFormComentaire::TFormComentaire(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ajouter / modifier un commentaire"));

  auto* toolbar = new QToolBar;
  ButtonLeftToRight = new QToolButton;
  ButtonLeftToRight->setIcon(directionIcon(false));
  ButtonLeftToRight->setToolTip(QStringLiteral("Texte de gauche à droite"));
  ButtonRightToLeft = new QToolButton;
  ButtonRightToLeft->setIcon(directionIcon(true));
  ButtonRightToLeft->setToolTip(QStringLiteral("Texte de droite à gauche"));
  auto* group = new QButtonGroup(this);
  for (QToolButton* b : {ButtonLeftToRight, ButtonRightToLeft}) {
    b->setCheckable(true);
    b->setAutoRaise(true);
    // A button group is exclusive, so checking one button unchecks the other.
    group->addButton(b);
    toolbar->addWidget(b);
  }
  // The dialog starts right to left, matching the memo's setArabic(true) and the preview's Droite
  // alignment below.
  ButtonRightToLeft->setChecked(true);
  connect(ButtonLeftToRight, &QToolButton::clicked, this, [this] { SetRightToLeft(false); });
  connect(ButtonRightToLeft, &QToolButton::clicked, this, [this] { SetRightToLeft(true); });

  Memo1 = new TAMemo;
  Memo1->setArabic(true);
  Memo1->setMinimumSize(460, 140);
  // Escaped so that the tags show as text in the hint rather than being read as rich text.
  Memo1->setToolTip(QStringLiteral("<b>gras</b>  <i>italique</i>  <u>souligné</u>  "
                                   "<$>formule</$>  <br> (à la ligne)")
                        .toHtmlEscaped());

  ButtonVoire = new QPushButton(QStringLiteral("Voire"));
  connect(ButtonVoire, &QPushButton::clicked, this, [this] { VoireClick(); });

  MathArabView1 = new TMathArabView;
  MathArabView1->setAlignView(Droite);
  MathArabView1->Marge = TMarge{6, 18, 6, 6};
  MathArabView1->setMinimumSize(460, 140);

  ButtonOk = new QPushButton(QStringLiteral("Ok"));
  ButtonAnnuler = new QPushButton(QStringLiteral("Annuler"));
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonAnnuler, &QPushButton::clicked, this, &QDialog::reject);

  auto* voire = new QHBoxLayout;
  voire->addStretch();
  voire->addWidget(ButtonVoire);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonAnnuler);
  auto* main = new QVBoxLayout(this);
  main->addWidget(toolbar);
  main->addWidget(Memo1, 1);
  main->addLayout(voire);
  main->addWidget(MathArabView1, 1);
  main->addLayout(buttons);
}

void TFormComentaire::SetRightToLeft(bool on) {
  Memo1->setArabic(on);
  // The button is checked here as well, so a call from Edit, not only a click, leaves it matching.
  MathArabView1->setAlignView(on ? Droite : Gauche);
  (on ? ButtonRightToLeft : ButtonLeftToRight)->setChecked(true);
}

bool TFormComentaire::RightToLeft() const {
  return ButtonRightToLeft->isChecked();
}

void TFormComentaire::VoireClick() {
  MathArabView1->AddRichText(Memo1->toPlainText(), true);
}

QString TFormComentaire::Text() const {
  return Memo1->toPlainText();
}

bool TFormComentaire::Edit(const QString& text, bool rightToLeft) {
  Memo1->setPlainText(text);
  SetRightToLeft(rightToLeft);
  // The preview is drawn before the dialog shows, so it matches the loaded text from the start.
  VoireClick();
  Memo1->setFocus();
  return exec() == QDialog::Accepted;
}
