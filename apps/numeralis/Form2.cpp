#include "Form2.h"

#include "MathExpress.h"
#include "MyComboColorUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kPreviewFormula[] = "rac(alpha/2+beta^2-(abs(x)+2)/(e*sin(rac(pi))))";

QLabel* arabicLabel(const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setLayoutDirection(Qt::RightToLeft);
  label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  return label;
}

} // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Options"));
  setLayoutDirection(Qt::RightToLeft);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  struct Row {
    TMyComboColor** Combo;
    const char* Name;
    const char* Caption;
  } rows[] = {
      {&ComboText, "ComboText", "لون الأعداد"},
      {&ComboSymbols, "ComboSymbols", "لون الرموز الرياضية"},
      {&ComboLines, "ComboLines", "لون الكسور و الجذور"},
      {&ComboConstants, "ComboConstants", "لون الثوابت"},
      {&ComboBack, "ComboBack", "لون الخلفية"},
  };
  int r = 0;
  for (const Row& row : rows) {
    auto* combo = new TMyComboColor;
    combo->setObjectName(QString::fromLatin1(row.Name));
    combo->setLayoutDirection(Qt::LeftToRight);
    combo->setFixedWidth(90);
    *row.Combo = combo;
    // In a right-to-left layout column 0 is the rightmost: the caption reads
    // first, its picker follows on the left.
    grid->addWidget(arabicLabel(row.Caption), r, 0);
    grid->addWidget(combo, r, 1);
    ++r;
  }
  layout->addLayout(grid);

  Preview = new TMathExpress;
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setLayoutDirection(Qt::LeftToRight);
  Preview->setFontName(QStringLiteral("Calibri"));
  Preview->setFontSize(18);
  Preview->setFormule(QString::fromLatin1(kPreviewFormula));
  Preview->setAutoPaint(true);
  layout->addWidget(Preview, 0, Qt::AlignHCenter);

  auto* buttons = new QHBoxLayout;
  ButtonOk = new QPushButton(QString::fromUtf8("موافق"));
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QString::fromUtf8("إلغاء"));
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  for (TMyComboColor* c : {ComboText, ComboSymbols, ComboLines, ComboConstants, ComboBack})
    c->OnColorChange = [this](QObject*) { previewChanged(); };
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm2::previewChanged() {
  if (loading_) return;
  // A dismissed palette gives "no colour": the preview keeps what it had.
  auto pick = [](TMyComboColor* c, TColor old) {
    const TColor v = c->SelectedColor();
    return v == clNone ? old : v;
  };
  Preview->setColor(pick(ComboText, Preview->Color()));
  Preview->setSymbColor(pick(ComboSymbols, Preview->SymbColor()));
  Preview->setLigneColor(pick(ComboLines, Preview->LigneColor()));
  Preview->setBackColor(pick(ComboBack, Preview->BackColor()));
}

void TForm2::Load(const TMathExpress& display) {
  // Each picker reports its change, and the preview reads all five: the
  // colours are taken first, and the preview follows once they are all in,
  // or the shared symbol and line colours would take a half-loaded value.
  const TColor text = display.Color(), symbols = display.SymbColor(),
               lines = display.LigneColor(), back = display.BackColor();
  loading_ = true;
  ComboText->setSelectedColor(text);
  ComboSymbols->setSelectedColor(symbols);
  ComboLines->setSelectedColor(lines);
  ComboConstants->setSelectedColor(text);
  ComboBack->setSelectedColor(back);
  loading_ = false;
  previewChanged();
}

void TForm2::Apply(TMathExpress& display) const {
  display.setColor(Preview->Color());
  display.setSymbColor(Preview->SymbColor());
  display.setLigneColor(Preview->LigneColor());
  display.setBackColor(Preview->BackColor());
}

bool TForm2::Execute(TMathExpress& display) {
  // The symbol and line colours are shared by every formula of the program:
  // the preview changes them for all, so cancelling puts them back.
  const TColor symbols = display.SymbColor(), lines = display.LigneColor();
  Load(display);
  if (exec() == QDialog::Accepted) {
    Apply(display);
    return true;
  }
  display.setSymbColor(symbols);
  display.setLigneColor(lines);
  return false;
}
