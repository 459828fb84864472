#pragma once
// "Echantillon de valeurs": the value table of curves, one sheet per curve,
// with its statistics, prediction and residual columns, saving of selected
// columns as a point data file, and density histograms in new windows.
#include "AnalysisSetup.h"
#include "TF1Book.h"

#include <QDialog>
#include <vector>

class TForm1;
namespace relvista {
class GCCourbe;
}

class TEchant : public QDialog {
  Q_OBJECT
public:
  // One sheet per curve, filled from the records given for it.
  TEchant(TForm1* owner, const std::vector<relvista::GCCourbe*>& curves,
          const std::vector<std::vector<relvista::PointRecord>>& records, bool polar,
          QWidget* parent = nullptr);

  TF1Book* book() const { return book_; }
  // Point rows written on each sheet, indexed by sheet number from 1 (entry 0 unused).
  std::vector<int> SheetRowCounts;

  // The settings the histogram button starts with, kept for the rest of the run.
  static relvista::HistogramSettings Histogram;

  relvista::SheetStatistics statistics() const;
  void showStatistics();
  // Fills the prediction, residual or standardised column of the current sheet.
  void fillColumn(relvista::SheetColumn kind);
  // Saves the selected cells to that file (".txt" forced); false when nothing
  // is selected or the file cannot be written.
  bool saveSelection(const QString& path);
  void save();
  // Opens the histogram dialog, then makes the histogram window.
  void histogram();
  // The histogram of the current sheet's curve in a new window.
  TForm1* makeHistogram(const relvista::HistogramSettings& settings);
  QMenu* popup() const { return popup_; }

private:
  TForm1* owner_;
  std::vector<relvista::GCCourbe*> curves_;
  TF1Book* book_;
  QMenu* popup_;
};
