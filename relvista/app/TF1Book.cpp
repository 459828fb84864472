/*
 * Holds spreadsheet sheets as tabs of Qt table widgets, with every index counted from 1 and
 * converted to Qt's 0-based indices inside. Each cell item keeps a formula under FormulaRole, a
 * numeric value under ValueRole and the shown text. A cell with neither a formula nor a value is
 * plain text. The filling_ flag is raised around every change the program makes, so that
 * itemChanged passes only the user's own edits to cellEdited. recalculate clears the results of
 * all formula cells, then computes each one with evaluate, which recurses through referenced cells
 * and caches results as it goes.
 */
#include "TF1Book.h"

#include "NumberFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

using relvista::CellBlock;

namespace {

constexpr int FormulaRole = Qt::UserRole;
constexpr int ValueRole = Qt::UserRole + 1;
constexpr int MaxPastedCells = 100000;

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

} // namespace

TF1Book::TF1Book(QWidget* parent) : QTabWidget(parent) {
  setTabPosition(QTabWidget::South);
}

int TF1Book::addSheet(const QString& name, int rows, int columns) {
  // A sheet always has at least 1 row and 2 columns, whatever the caller asks for.
  auto* t = new QTableWidget(std::max(rows, 1), std::max(columns, 2), this);
  t->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Header items of one space replace Qt's default numbered column headings with blank ones.
  for (int c = 0; c < t->columnCount(); ++c)
    t->setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral(" ")));
  t->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(t, &QWidget::customContextMenuRequested, this,
          [this, t](const QPoint& p) { emit contextMenuAt(t->viewport()->mapToGlobal(p)); });
  // addTab returns a 0-based index, and the 1-based number is what the change handler below
  // captures.
  const int number = addTab(t, name) + 1;
  connect(t, &QTableWidget::itemChanged, this, [this, number](QTableWidgetItem* it) {
    // Changes made by the program itself are ignored, and only user edits are parsed.
    if (filling_) return;
    cellEdited(number, it->row() + 1, it->column() + 1, it->text());
  });
  t->installEventFilter(this);
  return number;
}

QTableWidget* TF1Book::sheet(int s) const {
  return qobject_cast<QTableWidget*>(widget(s - 1));
}

QTableWidgetItem* TF1Book::item(int s, int row, int column, bool create) const {
  QTableWidget* t = sheet(s);
  if (!t || row < 1 || column < 1) return nullptr;
  if (create) {
    // When asked to create, the sheet grows to reach the cell, and new columns get blank headings
    // like the first ones.
    if (row > t->rowCount()) t->setRowCount(row);
    if (column > t->columnCount()) {
      const int from = t->columnCount();
      t->setColumnCount(column);
      for (int c = from; c < column; ++c)
        t->setHorizontalHeaderItem(c, new QTableWidgetItem(QStringLiteral(" ")));
    }
  }
  // Without create, a cell beyond the sheet yields null instead of growing it.
  if (row > t->rowCount() || column > t->columnCount()) return nullptr;
  QTableWidgetItem* it = t->item(row - 1, column - 1);
  if (!it && create) {
    it = new QTableWidgetItem;
    // Inserting an item fires itemChanged, so filling_ is raised, even from this const method, to
    // keep the insertion from being taken for an edit.
    auto* self = const_cast<TF1Book*>(this);
    const bool was = self->filling_;
    self->filling_ = true;
    t->setItem(row - 1, column - 1, it);
    self->filling_ = was;
  }
  return it;
}

void TF1Book::setColumnHeading(int s, int column, const QString& text) {
  const QScopedValueRollback<bool> quiet(filling_, true);
  // Creating a cell in row 1 makes sure the column, and so its header item, exists.
  item(s, 1, column, true);
  if (QTableWidget* t = sheet(s)) t->horizontalHeaderItem(column - 1)->setText(text);
}

QString TF1Book::columnHeading(int s, int column) const {
  QTableWidget* t = sheet(s);
  if (!t || column < 1 || column > t->columnCount() || !t->horizontalHeaderItem(column - 1))
    return {};
  return t->horizontalHeaderItem(column - 1)->text();
}

// Only cells holding a value are reformatted. With decimals_ = 3, the value 3.14159 shows as
// "3.14", and with 0 the shared FormatReal conversion is used.
void TF1Book::show(QTableWidgetItem* cell) const {
  auto* self = const_cast<TF1Book*>(this);
  const bool was = self->filling_;
  self->filling_ = true;
  const QVariant v = cell->data(ValueRole);
  if (v.isValid()) {
    const double x = v.toDouble();
    cell->setText(decimals_ > 0 ? QString::number(x, 'g', decimals_) : qs(relvista::FormatReal(x)));
    cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  self->filling_ = was;
}

void TF1Book::setNumber(int s, int row, int column, double value) {
  QTableWidgetItem* it = item(s, row, column, true);
  if (!it) return;
  const QScopedValueRollback<bool> quiet(filling_, true);
  // The formula is cleared so the number is a constant, which recalculate neither clears nor
  // recomputes.
  it->setData(FormulaRole, QVariant());
  it->setData(ValueRole, value);
  show(it);
}

void TF1Book::setText(int s, int row, int column, const QString& text) {
  QTableWidgetItem* it = item(s, row, column, true);
  if (!it) return;
  const QScopedValueRollback<bool> quiet(filling_, true);
  // A text cell has neither a formula nor a value, so number() reports false for it.
  it->setData(FormulaRole, QVariant());
  it->setData(ValueRole, QVariant());
  it->setText(text);
  it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TF1Book::setFormula(int s, int row, int column, const QString& formula, bool recalc) {
  QTableWidgetItem* it = item(s, row, column, true);
  if (!it) return;
  {
    const QScopedValueRollback<bool> quiet(filling_, true);
    // Only the formula is stored, and the shown text and value stay unchanged until the sheet is
    // computed.
    it->setData(FormulaRole, formula);
  }
  if (recalc) recalculate(s);
}

QString TF1Book::formula(int s, int row, int column) const {
  QTableWidgetItem* it = item(s, row, column, false);
  return it ? it->data(FormulaRole).toString() : QString();
}

QString TF1Book::cellText(int s, int row, int column) const {
  QTableWidgetItem* it = item(s, row, column, false);
  return it ? it->text() : QString();
}

bool TF1Book::number(int s, int row, int column, double& value) const {
  QTableWidgetItem* it = item(s, row, column, false);
  if (!it || !it->data(ValueRole).isValid()) return false;
  value = it->data(ValueRole).toDouble();
  return true;
}

bool TF1Book::evaluate(int s, int row, int column, double& value,
                       std::vector<std::pair<int, int>>& visiting) const {
  QTableWidgetItem* it = item(s, row, column, false);
  if (!it) return false;
  // A cell without a formula gives its stored value, or fails when it holds text.
  const QString f = it->data(FormulaRole).toString();
  if (f.isEmpty()) {
    if (!it->data(ValueRole).isValid()) return false;
    value = it->data(ValueRole).toDouble();
    return true;
  }
  // Computed already in this pass.
  if (it->data(ValueRole).isValid()) {
    value = it->data(ValueRole).toDouble();
    return true;
  }
  // A formula that leads back to itself fails instead of recursing for ever.
  if (std::find(visiting.begin(), visiting.end(), std::make_pair(row, column)) != visiting.end() ||
      visiting.size() > 500)
    return false;
  // The cell is on the chain only while its own references are computed. Popping it afterwards
  // means that a later, separate reference to it is not taken for a cycle.
  visiting.emplace_back(row, column);
  // Callback arguments come as (column, row). A missing cell, or one with no text and no formula,
  // is reported empty and returns true, leaving the formula evaluator to decide what an empty
  // operand means.
  const relvista::CellValueFn cell = [&](int c, int r, double& v, bool& empty) {
    QTableWidgetItem* other = item(s, r, c, false);
    empty = !other || (other->text().isEmpty() && other->data(FormulaRole).toString().isEmpty());
    if (empty) return true;
    return evaluate(s, r, c, v, visiting);
  };
  std::string message;
  const bool ok = relvista::EvaluateSheetFormula(f.toStdString(), cell, value, message);
  visiting.pop_back();
  if (ok) {
    // The result is cached in ValueRole so that other formulas reading this cell in the same pass
    // reuse it.
    const QScopedValueRollback<bool> quiet(const_cast<TF1Book*>(this)->filling_, true);
    it->setData(ValueRole, value);
  }
  return ok;
}

void TF1Book::recalculate(int s) {
  QTableWidget* t = sheet(s);
  if (!t) return;
  const bool was = filling_;
  // Setting values and texts fires itemChanged, so the whole pass runs with filling_ raised.
  filling_ = true;
  // Values first cleared, so that a formula never reads a stale result.
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c)
      if (QTableWidgetItem* it = t->item(r, c); it && !it->data(FormulaRole).toString().isEmpty())
        it->setData(ValueRole, QVariant());
  // Cells are visited row by row, but since evaluate computes a referenced cell on demand, the
  // order doesn't change any result.
  for (int r = 0; r < t->rowCount(); ++r)
    for (int c = 0; c < t->columnCount(); ++c) {
      QTableWidgetItem* it = t->item(r, c);
      if (!it || it->data(FormulaRole).toString().isEmpty()) continue;
      double v;
      std::vector<std::pair<int, int>> visiting;
      if (evaluate(s, r + 1, c + 1, v, visiting)) {
        it->setData(ValueRole, v);
        show(it);
      } else {
        // A failed cell shows "#Erreur" and keeps no value, so number() and formulas that
        // reference it fail too.
        it->setText(QStringLiteral("#Erreur"));
      }
    }
  filling_ = was;
}

void TF1Book::cellEdited(int s, int row, int column, const QString& text) {
  const QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('='))) {
    // The translated text is stored without its leading "=".
    const QString f = qs(relvista::TranslateSheetFunctions(t.toStdString())).mid(1);
    setFormula(s, row, column, f);
    return;
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  // A text that parses to infinity or NaN is kept as text, and a text cell keeps the untrimmed
  // input.
  if (ok && std::isfinite(v))
    setNumber(s, row, column, v);
  else
    setText(s, row, column, text);
  // Recomputing lets every formula that reads this cell follow the new content. The formula branch
  // returns earlier because setFormula already computes the sheet.
  recalculate(s);
}

void TF1Book::fitColumns(int s) {
  if (QTableWidget* t = sheet(s)) t->resizeColumnsToContents();
}

std::vector<CellBlock> TF1Book::selectedBlocks() const {
  std::vector<CellBlock> out;
  QTableWidget* t = sheet(currentSheet());
  if (!t) return out;
  for (const QTableWidgetSelectionRange& r : t->selectedRanges())
    out.push_back({r.leftColumn() + 1, r.topRow() + 1, r.rightColumn() + 1, r.bottomRow() + 1});
  return out;
}

QString TF1Book::selectionText() const {
  const auto blocks = selectedBlocks();
  if (blocks.empty()) return {};
  const int s = currentSheet();
  // Only the first selected block is turned into text.
  return qs(relvista::TabSeparatedText(
      blocks.front(), [this, s](int c, int r) { return cellText(s, r, c).toStdString(); }));
}

void TF1Book::copy() {
  const QString text = selectionText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TF1Book::cut() {
  // The clipboard gets only the first block, but every selected block is emptied.
  copy();
  const int s = currentSheet();
  for (const CellBlock& b : selectedBlocks())
    for (int r = b.top; r <= b.bottom; ++r)
      for (int c = b.left; c <= b.right; ++c)
        setText(s, r, c, QString());
  recalculate(s);
}

void TF1Book::paste() {
  QTableWidget* t = sheet(currentSheet());
  if (!t) return;
  const int s = currentSheet();
  // Without a current cell, the current row and column are -1, so pasting starts at row 1, column
  // 1.
  const int top = std::max(t->currentRow(), 0) + 1, left = std::max(t->currentColumn(), 0) + 1;
  QString text = QApplication::clipboard()->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Line ends are normalised to "\n", and a single trailing newline is dropped so it doesn't paste
  // an empty last row.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  const QStringList lines = text.split(QLatin1Char('\n'));
  long cells = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(QLatin1Char('\t'));
    // A huge clipboard is cut short rather than growing the sheet without bound.
    if ((cells += fields.size()) > MaxPastedCells) break;
    for (int j = 0; j < fields.size(); ++j) {
      const bool was = filling_;
      filling_ = true;
      // The cell is created quietly first, so cellEdited's setters find it and its creation isn't
      // taken for an edit.
      item(s, top + i, left + j, true);
      filling_ = was;
      cellEdited(s, top + i, left + j, fields[j]);
    }
  }
}

void TF1Book::setDecimals(int decimals) {
  // The count is kept between 0 and 17 significant digits.
  decimals_ = std::clamp(decimals, 0, 17);
  for (int s = 1; s <= count(); ++s) {
    QTableWidget* t = sheet(s);
    // Every existing cell is shown again, but only cells holding a value change.
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c)
        if (QTableWidgetItem* it = t->item(r, c)) show(it);
    fitColumns(s);
  }
}

void TF1Book::chooseFont() {
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, font(), this, QStringLiteral("Fontes"));
  if (ok) {
    setFont(f);
    for (int s = 1; s <= count(); ++s)
      fitColumns(s);
  }
}

void TF1Book::chooseNumberFormat() {
  bool ok = false;
  const int d = QInputDialog::getInt(
      this, QStringLiteral("Format des nombres"),
      QStringLiteral("Chiffres significatifs (0 : format général) :"), decimals_, 0, 17, 1, &ok);
  if (ok) setDecimals(d);
}

void TF1Book::print() {
  QTableWidget* t = sheet(currentSheet());
  if (!t) return;
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter p(&printer);
  // The table is scaled down to fit the page width but never enlarged. A 1600-pixel table on an
  // 800-pixel page prints at 0.5, and the width floor of 1 keeps the division defined.
  const double scale = std::min(1.0, p.viewport().width() / std::max(1.0, double(t->width())));
  p.scale(scale, scale);
  t->render(&p);
}

bool TF1Book::eventFilter(QObject* o, QEvent* e) {
  // Only key presses on the sheet tables are caught. Returning true consumes them, so the table's
  // own handling of these keys doesn't run.
  if (e->type() == QEvent::KeyPress && qobject_cast<QTableWidget*>(o)) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->matches(QKeySequence::Copy)) return copy(), true;
    if (k->matches(QKeySequence::Cut)) return cut(), true;
    if (k->matches(QKeySequence::Paste)) return paste(), true;
  }
  return QTabWidget::eventFilter(o, e);
}
