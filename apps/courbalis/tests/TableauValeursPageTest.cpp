// The "Tableau de valeurs" page inside the main window, headless: its values
// against the program's number format, what it refuses, its copy for a
// spreadsheet, and how it follows the document.
#include "TableauValeursPage.h"

#include "FormCourbalis.h"
#include "MessageBox.h"
#include "Traceurfx.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// One function as a test describes it. Domain, A and B are copied onto the TFonction as they
// stand; -5 and 5 apply whenever a test gives only a name and a formula.
struct Fn {
  std::string Name;
  std::string Formula;
  TIntervalle Domain = IR;
  double A = -5;
  double B = 5;
};

class TableauValeursTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Records every message box. Queued answers are returned in order; once none are left, the
    // box's default button is returned, so no real modal box ever blocks a test.
    messageHook() = [this](QWidget*, const MessageRequest& r) {
      asked.push_back(r);
      if (answers.empty()) return r.DefaultButton;
      const auto a = answers.front();
      answers.pop_front();
      return a;
    };
    // The window's settings file lives in the temporary directory of this test.
    form = std::make_unique<TFormCourbalis>(dir.filePath(QStringLiteral("courbalis.ini")));
    form->resize(1000, 700);
    // page points into form, so it is valid only until form is reset in TearDown.
    page = form->TableauValeurs;
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    // The window is destroyed while the recording hook is still in place, so any box raised as it
    // closes is recorded instead of shown.
    form.reset();
    messageHook() = nullptr;
    TFonction::EditorHook = nullptr;
  }

  // Adds functions as a loaded document would, then lists them.
  void addFunctions(const std::vector<Fn>& fns) {
    // Functions go straight into the graph list without the editor hook. A formula the editor
    // refuses, such as sqrt(x), is therefore still added.
    for (const Fn& fn : fns) {
      auto f = std::make_unique<TFonction>();
      f->Name = fn.Name;
      f->SetFormula(fn.Formula);
      f->Domain = fn.Domain;
      f->A = fn.A;
      f->B = fn.B;
      form->MyTraceurfx->Graphes().AddFonction(std::move(f));
    }
    // The window's object list and then the page's list are rebuilt, as after loading a document;
    // the page only sees the new functions after DocumentChanged.
    form->RebuildObjectList();
    page->DocumentChanged();
  }

  // The window on screen with the table's tab in front, as the user sees it.
  void showTable() {
    // processEvents lets the tab change reach the page before the test continues.
    form->show();
    form->PageControl->setCurrentWidget(page);
    QApplication::processEvents();
  }

  // Calculer returns false when any box is refused. The refusal test shows that one warning box is
  // then raised and the previous table kept.
  bool compute(const QString& first, const QString& step, const QString& count) {
    page->EditPremiere->setText(first);
    page->EditPas->setText(step);
    page->EditNombre->setText(count);
    return page->Calculer();
  }

  // Reads the model's display text, so the assertions check formatting as the user sees it.
  QString cell(int row, int column) const {
    return page->Model()->data(page->Model()->index(row, column)).toString();
  }
  QStringList headers() const {
    QStringList h;
    for (int c = 0; c < page->Model()->columnCount(); ++c)
      h << page->Model()->headerData(c, Qt::Horizontal).toString();
    return h;
  }
  QStringList row(int r) const {
    QStringList cells;
    for (int c = 0; c < page->Model()->columnCount(); ++c)
      cells << cell(r, c);
    return cells;
  }

  QTemporaryDir dir;
  std::unique_ptr<TFormCourbalis> form;
  TTableauValeursPage* page = nullptr;
  std::vector<MessageRequest> asked;
  std::deque<QMessageBox::StandardButton> answers;
};

// Shown wherever a function has no value.
const QString Undefined = QStringLiteral("non définie");

TEST_F(TableauValeursTest, IsATabBesideThePlotWithNamedControlsReachedByTheKeyboard) {
  const int tab = form->PageControl->indexOf(page);
  ASSERT_GE(tab, 0);
  EXPECT_EQ(form->PageControl->tabText(tab), QStringLiteral("Tableau de valeurs"));
  const std::vector<QWidget*> controls{page->ListeFonctions, page->EditPremiere, page->EditPas,
                                       page->EditNombre,     page->CheckPrecision, page->ButtonCalculer,
                                       page->ButtonCopier,   page->Table};
  for (QWidget* w : controls) {
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
  }
  // Tab walks the controls in the order they are laid out.
  for (size_t i = 0; i + 1 < controls.size(); ++i) {
    // Follows the focus chain from each control, skipping widgets without Tab focus, and expects
    // the next control in the list. The walk stops if it returns to its start.
    QWidget* next = controls[i]->nextInFocusChain();
    while (next != controls[i] && !(next->focusPolicy() & Qt::TabFocus))
      next = next->nextInFocusChain();
    EXPECT_EQ(next, controls[i + 1]) << i;
  }
}

TEST_F(TableauValeursTest, ValuesFromTheFirstValueByTheStepInTheNumberFormat) {
  // rac(x) has no value for negative x. exp(1000x) at x = ±1 lands outside a double's exponent
  // range, and at x = ±0.5 inside it.
  addFunctions({{"f", "x^2-3"}, {"g", "rac(x)"}, {"h", "exp(x*1000)"}});
  ASSERT_TRUE(compute(QStringLiteral("-1"), QStringLiteral("0.5"), QStringLiteral("5")));
  EXPECT_EQ(headers(), (QStringList{"x", "f(x)", "g(x)", "h(x)"}));
  ASSERT_EQ(page->Model()->rowCount(), 5);
  // f(-1) = 1 - 3 = -2. h(-1) = exp(-1000), about 5.07596E-435, is below the smallest double yet
  // shown non-zero. The default format shows six significant digits.
  EXPECT_EQ(row(0), (QStringList{"-1", "-2", Undefined, "5.07596E-435"}));
  EXPECT_EQ(row(1), (QStringList{"-0.5", "-2.75", Undefined, "7.12458E-218"}));
  EXPECT_EQ(row(2), (QStringList{"0", "-3", "0", "1"}));
  EXPECT_EQ(row(3), (QStringList{"0.5", "-2.75", "0.707107", "1.40359E217"}));
  // Beyond a double's range, as the 80-bit evaluator computed it: never "INF".
  EXPECT_EQ(row(4), (QStringList{"1", "-2", "1", "1.97007E434"}));

  // Ticking the box changes the cells at once without another Calculer: 15 significant digits,
  // with an exact 1 left without trailing zeros.
  page->CheckPrecision->setChecked(true);
  EXPECT_EQ(cell(3, 2), QStringLiteral("0.707106781186548"));
  EXPECT_EQ(cell(4, 3), QStringLiteral("1.97007111401705E434"));
  EXPECT_EQ(cell(2, 3), QStringLiteral("1"));
  page->CheckPrecision->setChecked(false);
  EXPECT_EQ(cell(3, 2), QStringLiteral("0.707107"));
}

TEST_F(TableauValeursTest, XIsTheFirstValuePlusTheRowTimesTheStepNeverASum) {
  addFunctions({{"f", "10x"}});
  page->CheckPrecision->setChecked(true);
  ASSERT_TRUE(compute(QStringLiteral("0"), QStringLiteral("0.1"), QStringLiteral("10000")));
  ASSERT_EQ(page->Model()->rowCount(), 10000);
  EXPECT_EQ(row(3), (QStringList{"0.3", "3"}));
  EXPECT_EQ(row(9999), (QStringList{"999.9", "9999"}));
  // x for row r is the first value plus r times the step in long double. Row 9999 is exactly 9999
  // * 0.1L, so no error from 9999 additions builds up.
  EXPECT_EQ(page->ValeurX(9999), 9999 * 0.1L);

  // A typed number is read exactly, however small.
  ASSERT_TRUE(compute(QStringLiteral("0"), QStringLiteral("1E-20"), QStringLiteral("3")));
  EXPECT_EQ(row(2), (QStringList{"2E-20", "2E-19"}));

  // What the calculators evaluate is a value: pi/4, powers of ten, products.
  ASSERT_TRUE(compute(QStringLiteral("pi/4"), QStringLiteral("-1E-3"), QStringLiteral("2")));
  EXPECT_EQ(row(0), (QStringList{"0.785398163397448", "7.85398163397448"}));
  EXPECT_EQ(row(1), (QStringList{"0.784398163397448", "7.84398163397448"}));
  // Surrounding spaces are ignored. 2rac(4) evaluates to 4 and 1.5E2 to 150, so row 1 is x = 154
  // and f = 1540, and the accessors return these values.
  ASSERT_TRUE(compute(QStringLiteral(" 2rac(4) "), QStringLiteral("1.5E2"), QStringLiteral("2")));
  EXPECT_EQ(row(1), (QStringList{"154", "1540"}));
  EXPECT_EQ(page->PremiereValeur(), 4);
  EXPECT_EQ(page->Pas(), 150);
  EXPECT_EQ(page->NombreValeurs(), 2);
}

TEST_F(TableauValeursTest, PointsOutsideTheDomainOrWhereNothingIsComputedAreNotDefined) {
  addFunctions({{"f", "1/x"},
                {"g", "ln(x)"},
                {"h", "x", a_b, -1, 1},
                {"k", "x", MInf_a, 0, 0},
                {"l", "x", b_PInf, 1, 0},
                {"m", "x", a_b, 2, 1}, // an empty domain
                {"p", "sqrt(x)"}});    // kept as read, never computed
  ASSERT_TRUE(compute(QStringLiteral("-2"), QStringLiteral("1"), QStringLiteral("5")));
  EXPECT_EQ(headers(), (QStringList{"x", "f(x)", "g(x)", "h(x)", "k(x)", "l(x)", "m(x)", "p(x)"}));
  const QString u = Undefined;
  // h is defined only on [-1 ; 1], both ends included; k up to 0 included; l from 1 up. m, with A
  // above B, has no values, and neither does p.
  EXPECT_EQ(row(0), (QStringList{"-2", "-0.5", u, u, "-2", u, u, u}));
  EXPECT_EQ(row(1), (QStringList{"-1", "-1", u, "-1", "-1", u, u, u}));
  EXPECT_EQ(row(2), (QStringList{"0", u, u, "0", "0", u, u, u}));
  EXPECT_EQ(row(3), (QStringList{"1", "1", "0", "1", u, "1", u, u}));
  EXPECT_EQ(row(4), (QStringList{"2", "0.5", "0.693147", u, u, "2", u, u}));
  // The list says why a function has no values.
  EXPECT_TRUE(page->ListeFonctions->item(6)->toolTip().startsWith(QStringLiteral("Pas de valeurs : ")));
  EXPECT_EQ(page->ListeFonctions->item(6)->text(), QStringLiteral("p(x)= sqrt(x)"));
}

TEST_F(TableauValeursTest, TypedValuesThatAreNotWhatTheTableNeedsAreRefusedInFrench) {
  addFunctions({{"f", "x"}});
  ASSERT_TRUE(compute(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")));
  struct Case {
    // A pointer to member, so one loop can type into any of the three boxes.
    QLineEdit* TTableauValeursPage::*Box;
    QString Typed;
    QString Start; // the message's beginning
  };
  // sin(0) is refused like a typed 0, and 1,5 with its comma is refused. 1E101 is read but called
  // too big, while 1E5000 gets a different message.
  const Case cases[] = {
      {&TTableauValeursPage::EditPremiere, "", "Première valeur : tapez un nombre"},
      {&TTableauValeursPage::EditPremiere, "abc", "Première valeur : "},
      {&TTableauValeursPage::EditPremiere, "2*", "Première valeur : "},
      {&TTableauValeursPage::EditPremiere, "x", "Première valeur : "},
      {&TTableauValeursPage::EditPremiere, "1/0", "Première valeur : « 1/0 » ne se calcule pas"},
      {&TTableauValeursPage::EditPremiere, "ln(-1)", "Première valeur : « ln(-1) » ne se calcule pas"},
      {&TTableauValeursPage::EditPremiere, "1E101", "Première valeur : « 1E101 » est trop grand"},
      {&TTableauValeursPage::EditPremiere, "1E5000", "Première valeur : "},
      {&TTableauValeursPage::EditPas, "0", "Pas : le pas doit être différent de 0."},
      {&TTableauValeursPage::EditPas, "sin(0)", "Pas : le pas doit être différent de 0."},
      {&TTableauValeursPage::EditPas, "1,5", "Pas : "},
      {&TTableauValeursPage::EditPas, "1E-20", "Pas : le pas est trop petit"},
      {&TTableauValeursPage::EditNombre, "0", "Nombre de valeurs : tapez un nombre entier de 1 à 10000."},
      {&TTableauValeursPage::EditNombre, "10001", "Nombre de valeurs : tapez un nombre entier de 1 à 10000."},
      {&TTableauValeursPage::EditNombre, "2.5", "Nombre de valeurs : tapez un nombre entier de 1 à 10000."},
      {&TTableauValeursPage::EditNombre, "dix", "Nombre de valeurs : tapez un nombre entier de 1 à 10000."},
      {&TTableauValeursPage::EditNombre, "-3", "Nombre de valeurs : tapez un nombre entier de 1 à 10000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    // Before each case all three boxes are reset to the accepted 1, 2 and 3. Only the box under
    // test is then wrong, and the message names it.
    page->EditPremiere->setText(QStringLiteral("1"));
    page->EditPas->setText(QStringLiteral("2"));
    page->EditNombre->setText(QStringLiteral("3"));
    QLineEdit* box = page->*c.Box;
    box->setText(c.Typed);
    asked.clear();
    // A refusal raises exactly one warning box and selects the refused text in its box. The last
    // good table is kept: 3 rows, with x = 1 + 2*2 = 5 in row 2.
    EXPECT_FALSE(page->Calculer());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Caption, QStringLiteral("Information"));
    EXPECT_EQ(asked[0].Icon, QMessageBox::Warning);
    EXPECT_TRUE(asked[0].Text.startsWith(c.Start)) << asked[0].Text.toStdString();
    // The message never says INF, not even for 1E5000, which no double can hold.
    EXPECT_FALSE(asked[0].Text.contains(QStringLiteral("INF"))) << asked[0].Text.toStdString();
    EXPECT_EQ(box->selectedText(), c.Typed);
    // The table keeps what it was computed with, all of it.
    EXPECT_EQ(page->Model()->rowCount(), 3);
    EXPECT_EQ(row(2), (QStringList{"5", "5"}));
    EXPECT_EQ(page->PremiereValeur(), 1);
  }

  // Enter in a box computes, and says a refusal the same way.
  page->EditNombre->setText(QStringLiteral("4"));
  asked.clear();
  // Return runs Calculer. A good value computes 4 rows with no message, and a refused one raises
  // one box.
  QTest::keyClick(page->EditNombre, Qt::Key_Return);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(page->Model()->rowCount(), 4);
  page->EditPas->setText(QStringLiteral("abc"));
  QTest::keyClick(page->EditPas, Qt::Key_Return);
  EXPECT_EQ(asked.size(), 1u);
}

TEST_F(TableauValeursTest, CopierPutsTheTableOnTheClipboardAsTabSeparatedText) {
  addFunctions({{"f", "1/x"}, {"g", "x^2/3"}});
  page->CheckPrecision->setChecked(true);
  page->EditPremiere->setText(QStringLiteral("-1"));
  page->EditPas->setText(QStringLiteral("1"));
  page->EditNombre->setText(QStringLiteral("3"));
  // The clipboard is seeded with known text, so a copy is seen to replace it and a refused copy to
  // leave it alone.
  QApplication::clipboard()->setText(QStringLiteral("avant"));
  page->ButtonCopier->click();
  // A header line, then one line per x. Cells are separated by tabs and every line ends with a
  // newline; undefined cells use the table's text, and precision is 15 digits.
  const QString expected = QStringLiteral("x\tf(x)\tg(x)\n"
                                          "-1\t-1\t0.333333333333333\n"
                                          "0\tnon définie\t0\n"
                                          "1\t1\t0.333333333333333\n");
  EXPECT_EQ(QApplication::clipboard()->text(), expected);
  EXPECT_EQ(page->TableText(), expected);

  // The values typed are taken first; refused, nothing is copied.
  page->EditNombre->setText(QStringLiteral("1"));
  // Copier computes from the typed values first and returns whether it copied.
  ASSERT_TRUE(page->Copier());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x\tf(x)\tg(x)\n-1\t-1\t0.333333333333333\n"));
  QApplication::clipboard()->setText(QStringLiteral("avant"));
  page->EditPas->setText(QStringLiteral("pas"));
  EXPECT_FALSE(page->Copier());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("avant"));
  EXPECT_EQ(asked.size(), 1u);

  // An unticked function leaves the copy as it leaves the table.
  page->EditPas->setText(QStringLiteral("1"));
  // Unticking f removes its column from the copy, just as from the table.
  page->ListeFonctions->item(0)->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(page->Copier());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x\tg(x)\n-1\t0.333333333333333\n"));
}

TEST_F(TableauValeursTest, FollowsTheDocumentAsObjectsAreAddedEditedAndDeleted) {
  showTable();
  EXPECT_EQ(headers(), (QStringList{"x"}));
  ASSERT_TRUE(compute(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3")));

  // Inserted through the window while the table is on screen.
  TFonction::EditorHook = [](TFonction& fn) {
    fn.SetFormula("2*x");
    return true;
  };
  form->InsertFonction1->trigger();
  QApplication::processEvents();
  EXPECT_EQ(headers(), (QStringList{"x", "f(x)"}));
  EXPECT_EQ(row(2), (QStringList{"2", "4"}));
  TFonction::EditorHook = [](TFonction& fn) {
    fn.Name = "g";
    fn.SetFormula("x+1");
    return true;
  };
  form->InsertFonction1->trigger();
  QApplication::processEvents();
  EXPECT_EQ(headers(), (QStringList{"x", "f(x)", "g(x)"}));

  // The first one unticked stays unticked whatever happens to the others.
  page->ListeFonctions->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(headers(), (QStringList{"x", "g(x)"}));

  // Renamed and changed in the editor.
  TFonction::EditorHook = [](TFonction& fn) {
    fn.Name = "h";
    fn.SetFormula("x^3");
    return true;
  };
  // Index 1 is the second function, g. Editing it renames it to h, and the page updates both its
  // column and its list text.
  form->SelectIndex(1);
  form->MenuEditer->trigger();
  QApplication::processEvents();
  EXPECT_EQ(headers(), (QStringList{"x", "h(x)"}));
  EXPECT_EQ(row(2), (QStringList{"2", "8"}));
  ASSERT_EQ(page->ListeFonctions->count(), 2);
  EXPECT_EQ(page->ListeFonctions->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(page->ListeFonctions->item(1)->text(), QStringLiteral("h(x)= x^3"));

  // Deleted: the column goes, the other function keeps its tick.
  answers = {QMessageBox::Yes};
  form->SelectIndex(1);
  form->MenuSupprimer->trigger();
  QApplication::processEvents();
  ASSERT_EQ(page->ListeFonctions->count(), 1);
  EXPECT_EQ(page->ListeFonctions->item(0)->text(), QStringLiteral("f(x)= 2*x"));
  EXPECT_EQ(page->ListeFonctions->item(0)->checkState(), Qt::Unchecked);
  // f is still unticked, so only x remains until it is ticked again.
  EXPECT_EQ(headers(), (QStringList{"x"}));
  page->ListeFonctions->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(row(1), (QStringList{"1", "2"}));

  // Changed while the plot's tab is in front: the table is up to date when shown.
  form->PageControl->setCurrentIndex(0);
  QApplication::processEvents();
  // Renamed directly on the graph, with no notification. The page catches up when its tab is shown
  // again.
  form->MyTraceurfx->Graphes().Graph(0)->Name = "u";
  form->PageControl->setCurrentWidget(page);
  QApplication::processEvents();
  EXPECT_EQ(headers(), (QStringList{"x", "u(x)"}));

  // A new document empties the table but keeps its values of x.
  form->MyPage().SetModified(false);
  form->Nouveau1Click();
  QApplication::processEvents();
  EXPECT_EQ(page->ListeFonctions->count(), 0);
  EXPECT_EQ(headers(), (QStringList{"x"}));
  // The three rows show that the x values survive the new document.
  EXPECT_EQ(page->Model()->rowCount(), 3);
}

TEST_F(TableauValeursTest, PrintedPagesTakeEveryRowOnceFromWhereThePreviousOneStopped) {
  addFunctions({{"f", "x^2"}});
  ASSERT_TRUE(compute(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("100")));
  QImage sheet(400, 300, QImage::Format_RGB32);
  const QRect area(10, 10, 380, 280);
  std::vector<int> starts;
  for (int next = 0; next < page->NombreValeurs();) {
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    // DessinerTableau draws rows from next into the area and returns the first row it did not
    // draw. The assertion that it returns more than next keeps the loop from running forever.
    const int after = page->DessinerTableau(painter, area, next);
    ASSERT_GT(after, next);
    starts.push_back(next);
    next = after;
    painter.end();
    // Nothing drawn outside the area.
    for (int x = 0; x < sheet.width(); ++x)
      for (int y : {0, 5, sheet.height() - 5, sheet.height() - 1})
        ASSERT_EQ(sheet.pixel(x, y), QColor(Qt::white).rgb()) << x << "," << y;
  }
  // 100 rows at 8 points do not fit in 280 pixels, so more than one page is drawn.
  EXPECT_GT(starts.size(), 1u);
  EXPECT_EQ(starts.front(), 0);
  // An area too small for a row draws nothing and says so.
  QPainter painter(&sheet);
  // A 4-pixel-high area fits no row, so the start index 7 comes back unchanged.
  EXPECT_EQ(page->DessinerTableau(painter, QRect(0, 0, 300, 4), 7), 7);
}

// Not a check: the time of a whole table, for the record (the benchmark
// target is where speed is held).
TEST_F(TableauValeursTest, AWholeTableOfTenThousandValuesIsComputed) {
  addFunctions({{"f", "sin(x)*x^2-3"}});
  ASSERT_TRUE(compute(QStringLiteral("-50"), QStringLiteral("0.01"), QStringLiteral("10000")));
  QAbstractItemModel* model = page->Model();
  QElapsedTimer timer;
  timer.start();
  int defined = 0;
  long double y = 0;
  for (int r = 0; r < 10000; ++r)
    defined += page->Valeur(r, 1, y);
  const qint64 computed = timer.nsecsElapsed();
  timer.restart();
  for (int r = 0; r < model->rowCount(); ++r)
    defined += model->data(model->index(r, 1)).toString() != Undefined;
  const qint64 shown = timer.nsecsElapsed();
  timer.restart();
  const QString text = page->TableText();
  const qint64 copied = timer.nsecsElapsed();
  // 10000 from Valeur plus 10000 displayed cells: sin(x)*x^2-3 is defined at every x.
  EXPECT_EQ(defined, 20000);
  // One newline for the header and one for each of the 10000 rows.
  EXPECT_EQ(text.count(QLatin1Char('\n')), 10001);
  // Only printed, never asserted: the elapsed times depend on the machine.
  std::cout << "[ tableau  ] 10000 valeurs calculées : " << computed / 1000 << " µs, écrites : " << shown / 1000
            << " µs, copiées (x et f) : " << copied / 1000 << " µs\n";
}

} // namespace
