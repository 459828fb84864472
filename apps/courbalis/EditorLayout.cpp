/*
 * Builds the pieces that the function and line editors put into their dialogs, and TPenFields,
 * which carries a plotted object's pen between the document and three combo boxes. The row
 * builders return new widgets and layouts for the caller to place, and nameRow also sizes the
 * formula's own caption. Show must run before Read, because Read falls back on the pen that Show
 * kept. A pick in the style or width list clears that fallback for its field through the OnChange
 * handlers.
 */
#include "EditorLayout.h"

#include "EditorIndicator.h"
#include "MathExpress.h"
#include "MyComboColorUnit.h"
#include "MyText.h"
#include "PenCombos.h"

#include <algorithm>

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

QComboBox* makeNameCombo(const QStringList& names) {
  auto* combo = new QComboBox;
  combo->setEditable(true);
  // With NoInsert a typed name stays only in the edit text, where currentText() still finds it, so
  // an editor can read a name the list does not offer.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(names);
  combo->setMinimumWidth(81);
  return combo;
}

void showName(QComboBox* combo, const QString& name) {
  // The match is exact and case-sensitive, so "F" does not select "f". The index is set before the
  // edit text because selecting an item replaces that text. A name outside the list, such as "k",
  // keeps the previous selection but still shows "k".
  const int i = combo->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (i >= 0) combo->setCurrentIndex(i);
  combo->setEditText(name);
}

QLabel* makeIndicator() {
  auto* label = new QLabel;
  label->setObjectName(QStringLiteral("Image1"));
  label->setFixedSize(16, 16);
  label->setPixmap(editorIndicatorPicture(0));
  label->setToolTip(editorIndicatorHint());
  return label;
}

QScrollArea* makeFormulaScrollBox(TMathExpress*& display) {
  auto* box = new QScrollArea;
  box->setObjectName(QStringLiteral("ScrollBox1"));
  box->setBackgroundRole(QPalette::Base);
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, Qt::white);
  box->setPalette(pal);
  // Because the box does not resize the display, the display keeps its own size and the box
  // scrolls once a formula is wider.
  box->setWidgetResizable(false);
  box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  box->setFixedHeight(96);
  box->setFocusPolicy(Qt::NoFocus); // a picture, nothing to type into
  display = new TMathExpress;
  display->setObjectName(QStringLiteral("MathExpress1"));
  display->setFontName(QStringLiteral("Lucida Console"));
  display->setFontSize(18);
  box->setWidget(display);
  return box;
}

QBoxLayout* nameRow(QComboBox* name, TMyText* formula, const QString& widestCaption) {
  auto* row = new QHBoxLayout;
  // The gap between caption and field follows the formula's own layout, so the two rows match.
  row->setSpacing(formula->layout()->spacing());
  auto* label = new QLabel(QStringLiteral("Nom"));
  label->setBuddy(name);
  const QFontMetrics fm(formula->label()->font());
  // Both captions take the wider of "Nom" and widestCaption, measured in the formula caption's
  // font.
  const int w = std::max(fm.horizontalAdvance(label->text()), fm.horizontalAdvance(widestCaption));
  label->setMinimumWidth(w);
  formula->label()->setMinimumWidth(w);
  row->addWidget(label);
  row->addWidget(name);
  row->addStretch(1);
  return row;
}

QBoxLayout* formulaRow(TMyText* formula, QLabel* indicator) {
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(formula, 1);
  row->addWidget(indicator, 0, Qt::AlignVCenter);
  return row;
}

QGroupBox* penBox(TPenstyleCombo* style, TPenWidthCombo* width, TMyComboColor* colour) {
  auto* box = new QGroupBox;
  auto* g = new QGridLayout(box);
  g->setContentsMargins(8, 6, 8, 6);
  g->setHorizontalSpacing(6);
  g->addWidget(new QLabel(QStringLiteral("Style")), 0, 0);
  g->addWidget(style, 0, 1);
  // Columns 2 and 5 hold no widget; each is an 8-pixel gap between two pairs. The stretch on
  // column 8 keeps the three pairs to the left.
  g->setColumnMinimumWidth(2, 8);
  g->addWidget(new QLabel(QStringLiteral("Eppaisseur")), 0, 3);
  g->addWidget(width, 0, 4);
  g->setColumnMinimumWidth(5, 8);
  g->addWidget(new QLabel(QStringLiteral("Couleur")), 0, 6);
  g->addWidget(colour, 0, 7);
  g->setColumnStretch(8, 1);
  return box;
}

QBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok->setDefault(true);
  ok->setAutoDefault(true);
  // Because Cancel is not auto-default, having the focus does not make it the button that Enter
  // presses.
  cancel->setAutoDefault(false);
  ok->setMinimumWidth(80);
  cancel->setMinimumWidth(80);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

TColor penColor(TColor picked) {
  return picked == clNone ? clBlack : picked;
}

TPenFields::TPenFields(TPenstyleCombo* style, TPenWidthCombo* width, TMyComboColor* colour)
    : Style_(style), Width_(width), Colour_(colour) {
  Style_->OnChange = [this](QObject*) { KeepStyle_ = false; };
  Width_->OnChange = [this](QObject*) { KeepWidth_ = false; };
}

void TPenFields::Show(const ::Pen& pen) {
  Shown_ = pen;
  const int style = static_cast<int>(pen.Style);
  // A style number outside the list, such as a negative one, selects no item and is kept in Shown_
  // for Read.
  KeepStyle_ = style < 0 || style >= Style_->count();
  if (KeepStyle_)
    Style_->setCurrentIndex(-1);
  else
    Style_->setLineStyle(pen.Style);
  // This field accepts widths from 1 to the list's count; a width of 0 or above the count shows no
  // item and is kept.
  KeepWidth_ = pen.Width < 1 || pen.Width > Width_->count();
  if (KeepWidth_)
    Width_->setCurrentIndex(-1);
  else
    Width_->setLineWidth(static_cast<uint8_t>(pen.Width));
  Colour_->setSelectedColor(pen.Color);
}

void TPenFields::Read(::Pen& pen) const {
  // A kept field returns the value of the pen that was shown. The colour has no such flag and
  // always goes through penColor.
  pen.Style = KeepStyle_ ? Shown_.Style : Style_->LineStyle();
  pen.Width = KeepWidth_ ? Shown_.Width : Width_->LineWidth();
  pen.Color = penColor(Colour_->SelectedColor());
}
