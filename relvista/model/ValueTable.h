#pragma once
// What the value table of curves computes, apart from its grid: the rows a
// curve's records give, the statistics of a sheet, the formulas of the
// prediction, residual and standardised-deviation columns, the small formula
// language of its cells, the text it saves and the text it copies.
#include "PointsFile.h"

#include <functional>
#include <string>
#include <vector>

namespace relvista {

// Column headings of the first two columns.
std::string ValueTableHeading(int column, bool polar);
// One row per record: x and y, or rho and theta in degrees for a polar frame.
std::vector<std::pair<double, double>> ValueTableRows(const std::vector<PointRecord>& records,
                                                      bool polar);

struct SheetStatistics {
  std::size_t n = 0;
  double minX = 0, maxX = 0, meanX = 0, sdX = 0, medianX = 0;
  double minY = 0, maxY = 0, meanY = 0, sdY = 0, medianY = 0;
  double covariance = 0, r = 0, slope = 0, intercept = 0;
  double residualSd = 0;
  bool residualKnown = false; // at least 3 rows
};
SheetStatistics ComputeSheetStatistics(const std::vector<double>& xs,
                                       const std::vector<double>& ys);
// "Y= a X+ b" as the statistics dialog writes the affine fit.
std::string AffineFitText(const SheetStatistics& s);

enum class SheetColumn { Predictions, Residuals, Standardised };
std::string SheetColumnHeading(SheetColumn kind);
// The formula of row k (from 1) of the column, or "Erreur (div. par 0)" for the
// standardised column when the residual deviation is not above `epsilon`.
std::string SheetColumnFormula(SheetColumn kind, const SheetStatistics& s, int row, double epsilon);

// French function names of a typed cell replaced by the sheet's own.
std::string TranslateSheetFunctions(const std::string& text);

// A cell reference: column from 1 (A = 1) and row from 1.
struct CellRef {
  int column = 0, row = 0;
};
// Parses "B12" (case-insensitive); false for anything else.
bool ParseCellRef(const std::string& text, CellRef& out);
std::string CellName(int column, int row);

// Evaluates a cell formula (the text after "="): numbers, + - * / ^, brackets,
// cell references and the functions sum, average, stdevP, varP, stdev, var over
// ranges or values, and sqrt. `cell` gives a referenced cell's value (false for
// an error); an empty cell counts as missing in ranges and as 0 alone. False
// with a message for malformed text or a failed computation.
using CellValueFn = std::function<bool(int column, int row, double& value, bool& empty)>;
bool EvaluateSheetFormula(const std::string& text, const CellValueFn& cell, double& value,
                          std::string& message);

// A rectangular block of selected cells (columns and rows from 1, inclusive).
struct CellBlock {
  int left = 1, top = 1, right = 1, bottom = 1;
};
using CellTextFn = std::function<std::string(int column, int row)>;
// The lines saved from the selected blocks (see the value table's save button).
std::vector<std::string> SavedSelectionLines(const std::vector<CellBlock>& blocks,
                                             const CellTextFn& text);
// The file name with ".txt" as extension (replacing another one).
std::string WithTextExtension(const std::string& path);
// A block as tab-separated text: cells joined by tabs, rows ended by "\n".
std::string TabSeparatedText(const CellBlock& block, const CellTextFn& text);

} // namespace relvista
