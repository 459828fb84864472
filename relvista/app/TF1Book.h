#pragma once
// The value table's spreadsheet: sheets of cells over Qt's table widget, with
// numbers, texts and formulas (the functions of ValueTable.h), selection
// blocks, clipboard copy, cut and paste as tab-separated text, printing, and
// the font and number-format dialogs. It does the least the value table asks.
#include "ValueTable.h"

#include <QTabWidget>
#include <functional>
#include <vector>

class QTableWidget;
class QTableWidgetItem;

class TF1Book : public QTabWidget {
  Q_OBJECT
public:
  explicit TF1Book(QWidget* parent = nullptr);

  // Sheets are numbered from 1, as are rows and columns.
  int addSheet(const QString& name, int rows, int columns);
  int sheetCount() const { return count(); }
  int currentSheet() const { return currentIndex() + 1; }
  void setCurrentSheet(int sheet) { setCurrentIndex(sheet - 1); }
  QTableWidget* sheet(int sheet) const;

  void setColumnHeading(int sheet, int column, const QString& text);
  QString columnHeading(int sheet, int column) const;
  void setNumber(int sheet, int row, int column, double value);
  void setText(int sheet, int row, int column, const QString& text);
  // A formula (the text after "="), computed at once unless `recalc` is false
  // (a caller that sets many formulas computes the sheet once at the end).
  void setFormula(int sheet, int row, int column, const QString& formula, bool recalc = true);
  QString formula(int sheet, int row, int column) const;
  // The text the cell shows.
  QString cellText(int sheet, int row, int column) const;
  // The cell's value; false for an empty cell, a text or a failed formula.
  bool number(int sheet, int row, int column, double& value) const;
  void fitColumns(int sheet);

  // The selected blocks of the current sheet.
  std::vector<relvista::CellBlock> selectedBlocks() const;
  // The first selected block as tab-separated text.
  QString selectionText() const;
  void copy();
  void cut();
  // Pastes tab-separated text from the clipboard at the current cell.
  void paste();
  // Computes every formula of the sheet again.
  void recalculate(int sheet);

  // Significant digits of the numbers shown (0: the general conversion).
  int decimals() const { return decimals_; }
  void setDecimals(int decimals);
  void chooseFont();
  void chooseNumberFormat();
  void print();

  // A typed cell confirmed: its French function names translated, then computed.
  void cellEdited(int sheet, int row, int column, const QString& text);

signals:
  void contextMenuAt(const QPoint& globalPos);

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QTableWidgetItem* item(int sheet, int row, int column, bool create) const;
  void show(QTableWidgetItem* cell) const;
  bool evaluate(int sheet, int row, int column, double& value,
                std::vector<std::pair<int, int>>& visiting) const;
  int decimals_ = 0;
  bool filling_ = false;
};
