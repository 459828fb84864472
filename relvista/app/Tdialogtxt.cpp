/*
 * Builds the text editor dialog over a GCTexte held by reference, in one of two layouts chosen by
 * free. One layout has a position and four link lists; the other has offset spin boxes, side
 * buttons and a rendered preview. The constructor loads the widgets from the text, and only store
 * writes them back; the confirm button calls it before accept, so cancelling leaves the text
 * untouched. The two fonts are edited as the copies font_ and falseFont_ through chooseFont, and
 * the preview is redrawn whenever the offsets, side, template or font change. FontToQFont and
 * FontFromQFont convert between Font and QFont.
 */
#include "Tdialogtxt.h"

#include "PlotCommands.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using relvista::GCTexte;

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }

// Side of the square preview image in pixels; previewImage puts the marker at half of it.
constexpr int kPreviewSize = 120;

// The stamp of the entry chosen in a link list ("Non" is the first entry).
std::string chosenStamp(const QComboBox* list, const QList<Tdialogtxt::Candidate>& candidates) {
  // Row 0 is "Non", so row k maps to candidates[k-1]. "Non" (i = -1) or an out-of-range row gives
  // an empty stamp, which clears the link when store writes it.
  const int i = list->currentIndex() - 1;
  return i >= 0 && i < candidates.size() ? candidates[i].stamp : std::string();
}

void fillLinkList(QComboBox* list, const QList<Tdialogtxt::Candidate>& candidates, const std::string& current) {
  list->addItem(QStringLiteral("Non"));
  // Stays 0, that is "Non", when current is empty or no candidate has that stamp; if several
  // candidates share it, the last one wins.
  int chosen = 0;
  for (int i = 0; i < candidates.size(); ++i) {
    list->addItem(candidates[i].line);
    if (!current.empty() && candidates[i].stamp == current) chosen = i + 1;
  }
  list->setCurrentIndex(chosen);
}
} // namespace

QFont FontToQFont(const Font& font) {
  // mapFontFamily translates the stored face name before Qt sees it, and the size is raised to at
  // least 1 because QFont needs a positive point size.
  QFont f(mapFontFamily(font.Name));
  f.setPointSize(std::max(1, font.Size));
  f.setBold(font.Bold);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  return f;
}

Font FontFromQFont(const QFont& qfont, TColor colour, int escapement) {
  Font f;
  f.Name = qfont.family();
  // A font sized in pixels reports a pointSize() of -1, so 8 is used instead; the result is then
  // held to 8..24, so 30 becomes 24 and 6 becomes 8.
  f.Size = std::clamp(qfont.pointSize() > 0 ? qfont.pointSize() : 8, 8, 24);
  f.Bold = qfont.bold();
  f.Italic = qfont.italic();
  f.Underline = qfont.underline();
  f.StrikeOut = qfont.strikeOut();
  // QFont does not carry colour or escapement, so the caller passes the values to keep.
  f.Color = colour;
  f.Escapement = escapement;
  return f;
}

Tdialogtxt::Tdialogtxt(GCTexte& text, bool free, const QList<Candidate>& curves, const QList<Candidate>& regions,
                       QWidget* parent)
    : QDialog(parent), text_(text), free_(free), font_(text.Fonte), falseFont_(text.Attribut.FonteFaux),
      curves_(curves), regions_(regions) {
  setWindowTitle(QStringLiteral("Texte à insérer"));
  // The default chooser edits the Font it is given, keeping its colour and escapement, and returns
  // false on cancel so that changeFont leaves the field as it was.
  chooseFont = [this](Font& font) {
    QFontDialog d(FontToQFont(font), this);
    d.setWindowTitle(QStringLiteral("Fonte"));
    d.setSizeIncrement(1, 1);
    if (d.exec() != QDialog::Accepted) return false;
    font = FontFromQFont(d.selectedFont(), font.Color, font.Escapement);
    return true;
  };
  auto* layout = new QVBoxLayout(this);

  // Template, font and orientation.
  auto* top = new QGridLayout;
  // A text with conditions keeps its true-branch text in TexteVrai, so that is what the template
  // field shows; a text without conditions shows Modele.
  const bool hasConditions = !text.Attribut.Conditions.empty();
  template_ = new QLineEdit(qs(hasConditions ? text.Attribut.TexteVrai : text.Modele), this);
  template_->setMinimumWidth(360);
  auto* fontButton = new QPushButton(QStringLiteral("Changer la &fonte"), this);
  top->addWidget(new QLabel(QStringLiteral("Texte :"), this), 0, 0);
  top->addWidget(template_, 0, 1);
  top->addWidget(fontButton, 0, 2);
  // An empty orientation is shown as 0, and store also writes 0 back for an empty field.
  orientation_ = new QLineEdit(qs(text.Orientation.empty() ? std::string("0") : text.Orientation), this);
  orientation_->setMaximumWidth(80);
  top->addWidget(new QLabel(QStringLiteral("Orientation (1/10 d°) :"), this), 1, 0);
  top->addWidget(orientation_, 1, 1, Qt::AlignLeft);
  conditional_ = new QCheckBox(QStringLiteral("Affichage conditionnel"), this);
  top->addWidget(conditional_, 1, 2);
  layout->addLayout(top);
  // changeFont edits the dialog's copy font_; the text only receives it in store.
  connect(fontButton, &QPushButton::clicked, this, [this] { changeFont(font_); });

  if (free_) {
    positionGroup_ = new QGroupBox(QStringLiteral("Position"), this);
    auto* pos = new QHBoxLayout(positionGroup_);
    // Monde selects which stored pair is shown: the world coordinates as strings, or the integer
    // pixel coordinates. The "en pixels" box starts as the opposite of Monde.
    const bool world = text.Monde;
    x_ = new QLineEdit(world ? qs(text.XMonde) : QString::number(text.XPixel), positionGroup_);
    y_ = new QLineEdit(world ? qs(text.YMonde) : QString::number(text.YPixel), positionGroup_);
    for (QLineEdit* e : {x_, y_}) e->setMaxLength(20);
    pixels_ = new QCheckBox(QStringLiteral("en pixels"), positionGroup_);
    pixels_->setChecked(!world);
    pos->addWidget(new QLabel(QStringLiteral("X ="), positionGroup_));
    pos->addWidget(x_);
    pos->addWidget(new QLabel(QStringLiteral("Y ="), positionGroup_));
    pos->addWidget(y_);
    pos->addWidget(pixels_);
    layout->addWidget(positionGroup_);

    linksGroup_ = new QGroupBox(QStringLiteral("Affichage particulier"), this);
    auto* g = new QGridLayout(linksGroup_);
    // A box starts ticked whenever its link has a stamp, even when that stamp matches no candidate
    // and the list shows "Non".
    const std::string current[4] = {text.LienPoint, text.LienAire, text.LienStat, text.LienLib};
    // In check box captions, && stands for a literal &, since a single & would mark a keyboard
    // shortcut.
    const QString captions[4] = {QStringLiteral("Afficher"), QStringLiteral("Aire de la région"),
                                 QStringLiteral("Afficher des valeurs statistiques"),
                                 QStringLiteral("Afficher  les libellés (&&lib1, &&lib2, &&elib1, &&elib2)")};
    for (int i = 0; i < 4; ++i) {
      linkBoxes_[i] = new QCheckBox(captions[i], linksGroup_);
      linkLists_[i] = new QComboBox(linksGroup_);
      linkLists_[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      linkLists_[i]->setMinimumContentsLength(28);
      fillLinkList(linkLists_[i], i == 1 ? regions_ : curves_, current[i]);
      linkBoxes_[i]->setChecked(!current[i].empty());
      QComboBox* list = linkLists_[i];
      QCheckBox* box = linkBoxes_[i];
      // Picking a real entry ticks the box. Going back to "Non" leaves the box ticked, and store
      // then writes an empty stamp.
      connect(list, &QComboBox::currentIndexChanged, box, [box](int index) {
        if (index > 0) box->setChecked(true);
      });
    }
    // 1: the point's number, abscissa or ordinate.
    auto* codes = new QComboBox(linksGroup_);
    codes->addItems({QStringLiteral("&num"), QStringLiteral("&abs"), QStringLiteral("&ord")});
    pointNumber_ = new QLineEdit(QString::number(text.NumPoint), linksGroup_);
    pointNumber_->setMaximumWidth(60);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(linkBoxes_[0]);
    row1->addWidget(codes);
    row1->addWidget(new QLabel(QStringLiteral("du point"), linksGroup_));
    row1->addWidget(pointNumber_);
    row1->addWidget(new QLabel(QStringLiteral("de la courbe"), linksGroup_));
    row1->addWidget(linkLists_[0], 1);
    g->addLayout(row1, 0, 0);
    // 2: the area of a region.
    auto* row2 = new QHBoxLayout;
    row2->addWidget(linkBoxes_[1]);
    row2->addWidget(linkLists_[1], 1);
    row2->addWidget(new QLabel(QStringLiteral("code : &&aire0").replace(QStringLiteral("&&"), QStringLiteral("&")),
                               linksGroup_));
    g->addLayout(row2, 1, 0);
    // 3: statistics of a curve's points.
    auto* stats = new QComboBox(linksGroup_);
    stats->addItems({QStringLiteral("des abscisses X"), QStringLiteral("Minimum : &minx"),
                     QStringLiteral("Maximum : &maxx"), QStringLiteral("Moyenne : &moyx"),
                     QStringLiteral("Ecart type : &sx"), QStringLiteral("Variance : &vx"),
                     QStringLiteral("Médiane : &medx"), QStringLiteral("des ordonnées Y"),
                     QStringLiteral("Minimum : &miny"), QStringLiteral("Maximum : &maxy"),
                     QStringLiteral("Moyenne : &moyy"), QStringLiteral("Ecart type : &sy"),
                     QStringLiteral("Variance : &vy"), QStringLiteral("Médiane : &medy"),
                     QStringLiteral("du couple (X,Y)"), QStringLiteral("Covariance : &cov"),
                     QStringLiteral("Coeff. de régression r : &rho"),
                     QStringLiteral("Coeff. de détermination r² : &rho2")});
    auto* row3 = new QHBoxLayout;
    row3->addWidget(linkBoxes_[2]);
    row3->addWidget(stats);
    row3->addWidget(new QLabel(QStringLiteral("de la courbe"), linksGroup_));
    row3->addWidget(linkLists_[2], 1);
    g->addLayout(row3, 2, 0);
    // 4: the labels of a curve.
    auto* row4 = new QHBoxLayout;
    row4->addWidget(linkBoxes_[3]);
    row4->addWidget(new QLabel(QStringLiteral("de la courbe"), linksGroup_));
    row4->addWidget(linkLists_[3], 1);
    g->addLayout(row4, 3, 0);
    layout->addWidget(linksGroup_);
  } else {
    offsetGroup_ = new QGroupBox(QStringLiteral("Décalage texte"), this);
    auto* g = new QGridLayout(offsetGroup_);
    offsetH_ = new QSpinBox(offsetGroup_);
    offsetV_ = new QSpinBox(offsetGroup_);
    // Offsets are limited to -10..10. A stored value outside that range is clamped for display,
    // and store writes the clamped value back.
    for (QSpinBox* s : {offsetH_, offsetV_}) s->setRange(-10, 10);
    offsetH_->setValue(std::clamp(text.DecalH, -10, 10));
    offsetV_->setValue(std::clamp(text.DecalV, -10, 10));
    right_ = new QRadioButton(QStringLiteral("Texte à droite"), offsetGroup_);
    left_ = new QRadioButton(QStringLiteral("Texte à gauche"), offsetGroup_);
    (text.ADroite ? right_ : left_)->setChecked(true);
    g->addWidget(new QLabel(QStringLiteral("horizontal :"), offsetGroup_), 0, 0);
    g->addWidget(offsetH_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("vertical :"), offsetGroup_), 1, 0);
    g->addWidget(offsetV_, 1, 1);
    g->addWidget(right_, 2, 0);
    g->addWidget(left_, 2, 1);
    preview_ = new QLabel(offsetGroup_);
    preview_->setFixedSize(kPreviewSize, kPreviewSize);
    g->addWidget(preview_, 0, 2, 3, 1);
    layout->addWidget(offsetGroup_);
    connect(offsetH_, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
    connect(offsetV_, &QSpinBox::valueChanged, this, [this] { updatePreview(); });
    connect(right_, &QRadioButton::toggled, this, [this] { updatePreview(); });
    // Only the object layout follows the template live, because only it has a preview.
    connect(template_, &QLineEdit::textChanged, this, [this] { updatePreview(); });
  }

  conditionGroup_ = new QGroupBox(QStringLiteral("Affichage conditionnel"), this);
  auto* cg = new QGridLayout(conditionGroup_);
  conditions_ = new QPlainTextEdit(conditionGroup_);
  QStringList lines;
  for (const std::string& l : text.Attribut.Conditions) lines << qs(l);
  conditions_->setPlainText(lines.join(QLatin1Char('\n')));
  conditions_->setFixedHeight(70);
  falseText_ = new QLineEdit(qs(text.Attribut.TexteFaux), conditionGroup_);
  auto* falseFontButton = new QPushButton(QStringLiteral("Fonte n°2"), conditionGroup_);
  cg->addWidget(new QLabel(QStringLiteral("Conditions :"), conditionGroup_), 0, 0, Qt::AlignTop);
  cg->addWidget(conditions_, 0, 1, 1, 2);
  cg->addWidget(new QLabel(QStringLiteral("Texte affiché si conditions fausses :"), conditionGroup_), 1, 0);
  cg->addWidget(falseText_, 1, 1);
  cg->addWidget(falseFontButton, 1, 2);
  layout->addWidget(conditionGroup_);
  connect(falseFontButton, &QPushButton::clicked, this, [this] { changeFont(falseFont_); });
  // The group starts visible only when the text already has conditions. Toggling the box shows or
  // hides it, and adjustSize resizes the fixed-size dialog to match.
  conditional_->setChecked(hasConditions);
  conditionGroup_->setVisible(hasConditions);
  connect(conditional_, &QCheckBox::toggled, this, [this](bool on) {
    conditionGroup_->setVisible(on);
    adjustSize();
  });

  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton(QStringLiteral("Aide"), this);
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), this);
  ok->setDefault(true);
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // SetFixedSize makes the dialog take its layout's size hint, so hiding the conditions group
  // shrinks the dialog instead of leaving a gap.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // store runs before accept, so only Confirmer writes to the text; Annuler, Escape and the close
  // box leave it unchanged.
  connect(ok, &QPushButton::clicked, this, [this] {
    store();
    accept();
  });
  connect(help, &QPushButton::clicked, this, [this] {
    // The signal is sent first. OpenHelpTopic is then asked for the same topic from the
    // application folder, and any non-empty result is shown as a message.
    emit helpRequested(helpContext());
    if (const QString missing = OpenHelpTopic(QCoreApplication::applicationDirPath(), helpContext()); !missing.isEmpty())
      QMessageBox::information(this, QStringLiteral("Aide"), missing);
  });
  updatePreview();
}

// The checks run in order. An object text always gets the offsets topic; a free text gets the
// conditions topic while that group is shown, and the links topic otherwise.
int Tdialogtxt::helpContext() const {
  if (offsetGroup_ && !offsetGroup_->isHidden()) return 29;
  if (!conditionGroup_->isHidden()) return 32;
  if (linksGroup_ && !linksGroup_->isHidden()) return 28;
  return 31;
}

void Tdialogtxt::changeFont(Font& font) {
  // The chooser works on a copy, so a cancelled dialog leaves the font unchanged; an accepted
  // choice is held to 8..24 whatever the chooser returned.
  Font f = font;
  if (!chooseFont || !chooseFont(f)) return;
  f.Size = std::clamp(f.Size, 8, 24);
  font = f;
  updatePreview();
}

QImage Tdialogtxt::previewImage() const {
  QImage img(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
  img.fill(Qt::white);
  Canvas c(&img);
  const int centre = kPreviewSize / 2;
  if (drawMarker) drawMarker(c, centre, centre);
  // Only the true-branch font is used; the false text and its font are not previewed.
  c.setFont(font_);
  c.setBrushStyle(BrushStyle::Clear);
  const QString t = template_->text();
  // The offsets default to 0 and the side to right when these widgets don't exist (the free
  // layout), so the image can still be rendered there.
  const int h = offsetH_ ? offsetH_->value() : 0, v = offsetV_ ? offsetV_->value() : 0;
  const bool right = !left_ || !left_->isChecked();
  // On the right the text starts h pixels past the centre; on the left it ends h pixels before it.
  // With h = 3 and a 40-pixel text, x is 63 on the right and 60 - 3 - 40 = 17 on the left.
  const int x = right ? centre + h : centre - h - c.textExtent(t).width();
  // The text is drawn starting 5 pixels above the centre, and a positive v moves it down in the
  // image.
  c.textOut(x, centre - 5 + v, t);
  return img;
}

void Tdialogtxt::showEvent(QShowEvent* e) {
  updatePreview(); // the owner may have given its marker after construction
  QDialog::showEvent(e);
}

void Tdialogtxt::updatePreview() {
  // Only the object layout has a preview label; in the free layout this does nothing.
  if (preview_) preview_->setPixmap(QPixmap::fromImage(previewImage()));
}

void Tdialogtxt::store() {
  GCTexte& t = text_;
  if (free_) {
    // The box decides both which setter receives the strings and the Monde flag; the strings are
    // passed on as typed.
    if (pixels_->isChecked()) {
      t.setPixelPosition(ss(x_->text()), ss(y_->text()));
      t.Monde = false;
    } else {
      t.setWorldPosition(ss(x_->text()), ss(y_->text()));
      t.Monde = true;
    }
    std::string* links[4] = {&t.LienPoint, &t.LienAire, &t.LienStat, &t.LienLib};
    // An unticked box leaves its stored link as it was; a ticked one writes the chosen stamp,
    // which is empty for "Non".
    for (int i = 0; i < 4; ++i)
      if (linkBoxes_[i]->isChecked()) *links[i] = chosenStamp(linkLists_[i], i == 1 ? regions_ : curves_);
    bool ok = false;
    // A number that does not parse as an integer leaves NumPoint unchanged; no range check is made
    // here.
    const int n = pointNumber_->text().trimmed().toInt(&ok);
    if (ok) t.NumPoint = n;
  } else {
    t.DecalH = offsetH_->value();
    t.DecalV = offsetV_->value();
    t.ADroite = right_->isChecked() ? 1 : 0;
  }
  // Modele always takes the template text, conditional or not, and TexteVrai and FonteVrai are set
  // to match Modele and Fonte at the end.
  t.Modele = ss(template_->text());
  t.Fonte = font_;
  t.Orientation = ss(orientation_->text().trimmed().isEmpty() ? QStringLiteral("0") : orientation_->text().trimmed());
  // The conditions are rebuilt from scratch: unticking the box clears them, and lines are trimmed
  // with blank ones dropped, so "a\n\n b " gives ["a", "b"].
  t.Attribut.Conditions.clear();
  if (conditional_->isChecked())
    for (const QString& l : conditions_->toPlainText().split(QLatin1Char('\n')))
      if (!l.trimmed().isEmpty()) t.Attribut.Conditions.push_back(ss(l.trimmed()));
  // The false-branch fields are written even when conditional display is off, so they are kept if
  // it is turned on again later.
  t.Attribut.FonteFaux = falseFont_;
  t.Attribut.TexteFaux = ss(falseText_->text());
  t.Attribut.TexteVrai = t.Modele;
  t.Attribut.FonteVrai = font_;
}
