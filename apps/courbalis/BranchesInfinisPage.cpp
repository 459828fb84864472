/*
 * Builds a white sheet inside a scroll area and fills its two-column grid from the static Cases
 * table. The title comes first, then one row per case: the typeset limit on the left and its
 * right-to-left Arabic meaning on the right. A horizontal rule goes before each level-0 case
 * except the first, so a case and the level-1 and level-2 cases that follow it read as one group.
 * Each formula widget is kept in Formulas_.
 */
#include "BranchesInfinisPage.h"

#include "UnitLatex.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

const std::vector<TBranchesInfinisPage::Case>& TBranchesInfinisPage::Cases() {
  // A function-local static: the table is built on the first call and every later call returns the
  // same vector.
  static const std::vector<Case> cases = {
      {0, "{\\lim}_{x\\rightarrow\\pm\\infty}f(x)=a",
       "المستقيم ذو المعادلة y=a مقارب أفقي للمنحنى بجوار اللانهاية"},
      // A subscript no wider than "lim" leaves no room before what follows.
      {0, "{\\lim}_{x\\rightarrow a} f(x)=\\pm\\infty",
       "المستقيم ذو المعادلة x=a مقارب عمودي للمنحنى"},
      {0, "{\\lim}_{x\\rightarrow\\pm\\infty}f(x)=\\pm\\infty",
       "ندرس نهاية خارج f(x) على x بجوار اللانهاية"},
      {1, "{\\lim}_{x\\rightarrow\\pm\\infty}\\frac{f(x)}{x}=\\pm\\infty",
       "المنحنى يقبل فرعا شلجميا في اتجاه محور الأراتيب"},
      {1, "{\\lim}_{x\\rightarrow\\pm\\infty}\\frac{f(x)}{x}=0",
       "المنحنى يقبل فرعا شلجميا في اتجاه محور الأفاصيل"},
      {1, "{\\lim}_{x\\rightarrow\\pm\\infty}\\frac{f(x)}{x}=a",
       "حيث a عدد حقيقي غير منعدم: ندرس نهاية f(x)-ax بجوار اللانهاية"},
      {2, "{\\lim}_{x\\rightarrow\\pm\\infty}(f(x)-ax)=b",
       "المستقيم ذو المعادلة y=ax+b مقارب مائل للمنحنى"},
      {2, "{\\lim}_{x\\rightarrow\\pm\\infty}(f(x)-ax)=\\pm\\infty",
       "المنحنى يقبل فرعا شلجميا في اتجاه المستقيم ذي المعادلة y=ax"},
  };
  return cases;
}

TBranchesInfinisPage::TBranchesInfinisPage(QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("BranchesInfinisPage"));
  setWidgetResizable(true);
  // The sheet goes to the scroll area through setWidget at the end. Because the widget is
  // resizable, it follows the viewport's width, and the word-wrapped meanings narrow with it.
  auto* sheet = new QWidget;
  sheet->setAutoFillBackground(true);
  QPalette pal = sheet->palette();
  pal.setColor(QPalette::Window, Qt::white);
  sheet->setPalette(pal);

  auto* grid = new QGridLayout(sheet);
  grid->setContentsMargins(24, 16, 24, 16);
  grid->setHorizontalSpacing(32);
  grid->setVerticalSpacing(10);

  auto* title = new QLabel(QString::fromUtf8("الفروع اللانهائية لمنحنى دالة"));
  QFont tf(QStringLiteral("Noto Sans Arabic"));
  tf.setPixelSize(24);
  tf.setBold(true);
  title->setFont(tf);
  title->setLayoutDirection(Qt::RightToLeft);
  // In a right-to-left widget a bare AlignRight is mirrored to the left edge; AlignAbsolute keeps
  // the title at the physical right edge.
  title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  // Row 0 spans both columns.
  grid->addWidget(title, 0, 0, 1, 2);

  QFont af(QStringLiteral("Noto Sans Arabic"));
  af.setPixelSize(17);
  int row = 1;
  for (const Case& c : Cases()) {
    // Row counts from 1, so no rule goes above the first case. Traced through the table: case 1
    // lands in row 1, then a rule in row 2 and case 2 in row 3, a rule in row 4 and case 3 in row
    // 5, and the five remaining cases fill rows 6 to 10.
    if (c.Level == 0 && row > 1) {
      auto* rule = new QFrame;
      rule->setFrameShape(QFrame::HLine);
      rule->setFrameShadow(QFrame::Sunken);
      grid->addWidget(rule, row++, 0, 1, 2);
    }
    auto* formula = new TLatex;
    // setFontSise is the formula widget's own spelling.
    formula->setFontSise(18);
    formula->setScript(QString::fromUtf8(c.Markup));
    Formulas_.push_back(formula);
    // Every formula starts at the same left edge; the rules between the
    // cases show which ones follow from another.
    auto* holder = new QWidget;
    auto* hl = new QHBoxLayout(holder);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(formula);
    hl->addStretch(1);
    // Each formula sits left in its cell, and the stretch after it takes the rest of the width.
    grid->addWidget(holder, row, 0);

    auto* meaning = new QLabel(QString::fromUtf8(c.Meaning));
    meaning->setFont(af);
    meaning->setWordWrap(true);
    meaning->setLayoutDirection(Qt::RightToLeft);
    meaning->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    grid->addWidget(meaning, row, 1);
    ++row;
  }
  // The meanings column takes any extra width. The stretch on the first unused row (11 with this
  // table) keeps all the rows packed at the top.
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);
  setWidget(sheet);
}
