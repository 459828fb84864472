/*
 * Builds a dialog that shows each curve's point records on its own spreadsheet sheet, then works
 * from whichever sheet is current. The constructor fills the sheets through TF1Book and records
 * how many point rows each one got in SheetRowCounts. statistics() reads back only those rows, and
 * both the statistics dialog and the derived columns of fillColumn start from its result. Saving
 * goes from save() to saveSelection(). The histogram button stores its accepted settings in the
 * static Histogram before makeHistogram() builds a new window from the current sheet's curve.
 */
#include "TEchant.h"

#include "AnalysisCommands.h"
#include "AnalysisDialogs.h"
#include "CurveState.h"
#include "Formula.h"
#include "GCCourbe.h"
#include "GCDessin.h"
#include "ModelMessages.h"
#include "NumberFormat.h"
#include "TForm1.h"
#include "TMainForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace relvista;

namespace {
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
std::string ss(const QString& s) {
  return s.toStdString();
}
} // namespace

HistogramSettings TEchant::Histogram;

TEchant::TEchant(TForm1* owner, const std::vector<GCCourbe*>& curves,
                 const std::vector<std::vector<PointRecord>>& records, bool polar, QWidget* parent)
    : QDialog(parent), owner_(owner), curves_(curves) {
  setWindowTitle(QStringLiteral("Echantillon de valeurs"));
  auto* layout = new QVBoxLayout(this);
  book_ = new TF1Book(this);
  layout->addWidget(book_, 1);
  // One entry more than there are curves, because addSheet numbers sheets from 1 and entry 0 stays
  // unused.
  SheetRowCounts.assign(curves.size() + 1, 0);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const auto rows = ValueTableRows(records[i], polar);
    const int n = static_cast<int>(rows.size());
    // Five spare rows past the points, so 3 points give an 8-row sheet. Point rows start at row 1,
    // and the headings go in the column header.
    const int s = book_->addSheet(qs(curves[i]->Nom + ":" + curves[i]->description1()), n + 5, 5);
    book_->setColumnHeading(s, 1, qs(ValueTableHeading(1, polar)));
    book_->setColumnHeading(s, 2, qs(ValueTableHeading(2, polar)));
    for (int r = 0; r < n; ++r) {
      book_->setNumber(s, r + 1, 1, rows[static_cast<std::size_t>(r)].first);
      book_->setNumber(s, r + 1, 2, rows[static_cast<std::size_t>(r)].second);
    }
    SheetRowCounts[static_cast<std::size_t>(s)] = n;
    book_->fitColumns(s);
  }
  auto* buttons = new QHBoxLayout;
  // autoDefault is turned off so that Enter pressed in the dialog doesn't click whichever button
  // last had focus.
  auto button = [&](const QString& caption, auto slot, const QString& hint = {}) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  button(QStringLiteral("&Histogrammes"), [this] { histogram(); });
  button(QStringLiteral("S&tatistiques"), [this] { showStatistics(); });
  button(
      QStringLiteral(" &Sauver   "), [this] { save(); },
      QStringLiteral("Enregistre les cellules sélectionnées (pas plus de 2 colonnes)"));
  button(QStringLiteral(" &Imprimer"), [this] { book_->print(); });
  button(QStringLiteral(" &Fontes   "), [this] { book_->chooseFont(); });
  button(QStringLiteral("Format &Nb"), [this] { book_->chooseNumberFormat(); });
  buttons->addStretch(1);
  button(QStringLiteral(" &Quitter"), [this] { accept(); });
  layout->addLayout(buttons);

  popup_ = new QMenu(this);
  popup_->addAction(QStringLiteral("&Prévisions"), this,
                    [this] { fillColumn(SheetColumn::Predictions); });
  popup_->addAction(QStringLiteral("&Résidus"), this,
                    [this] { fillColumn(SheetColumn::Residuals); });
  popup_->addAction(QStringLiteral("&Ecarts standardisés"), this,
                    [this] { fillColumn(SheetColumn::Standardised); });
  // The book emits the position already mapped to global coordinates, so the menu opens under the
  // cursor.
  connect(book_, &TF1Book::contextMenuAt, this, [this](const QPoint& at) { popup_->popup(at); });
  resize(640, 480);
}

SheetStatistics TEchant::statistics() const {
  const int s = book_->currentSheet();
  // A sheet number outside the recorded range counts as zero rows, which gives statistics of an
  // empty sample.
  const int n = s >= 1 && s < static_cast<int>(SheetRowCounts.size())
                    ? SheetRowCounts[static_cast<std::size_t>(s)]
                    : 0;
  std::vector<double> xs, ys;
  for (int r = 1; r <= n; ++r) {
    double x, y;
    // A row is kept only when both cells still hold numbers. A cell the user turned into text
    // drops the whole row, which keeps xs and ys paired.
    if (book_->number(s, r, 1, x) && book_->number(s, r, 2, y)) xs.push_back(x), ys.push_back(y);
  }
  return ComputeSheetStatistics(xs, ys);
}

void TEchant::showStatistics() {
  TInfoStat dialog(statistics(), this);
  RunAnalysisDialog(dialog);
}

void TEchant::fillColumn(SheetColumn kind) {
  const SheetStatistics st = statistics();
  const int s = book_->currentSheet();
  const auto blocks = book_->selectedBlocks();
  // A single selected block starting right of column 1 chooses the target column. Selecting D5:D9
  // writes into column 4, while selecting A1, or nothing, writes into column 3.
  const int column = blocks.size() == 1 && blocks.front().left > 1 ? blocks.front().left : 3;
  book_->setColumnHeading(s, column, qs(SheetColumnHeading(kind)));
  const int n = static_cast<int>(st.n);
  for (int k = 1; k <= n; ++k) {
    const std::string f = SheetColumnFormula(kind, st, k, CurveState.Epsilon);
    // The division-by-zero message goes in as plain text so it is never evaluated as a formula.
    if (f == "Erreur (div. par 0)")
      book_->setText(s, k, column, qs(f));
    else
      book_->setFormula(s, k, column, qs(f), false);
  }
  book_->recalculate(s);
  // The table widget counts columns from 0, hence column - 1.
  if (QTableWidget* t = book_->sheet(s)) t->resizeColumnToContents(column - 1);
}

bool TEchant::saveSelection(const QString& path) {
  const auto blocks = book_->selectedBlocks();
  if (blocks.empty() || path.isEmpty()) return false;
  const int s = book_->currentSheet();
  // The callback receives (column, row) and swaps them for cellText, which takes the row first.
  const auto lines =
      SavedSelectionLines(blocks, [this, s](int c, int r) { return ss(book_->cellText(s, r, c)); });
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was.
  QSaveFile f(qs(WithTextExtension(ss(path))));
  if (!f.open(QIODevice::WriteOnly)) return false;
  for (const std::string& l : lines)
    f.write((l + "\r\n").c_str());
  return f.commit();
}

void TEchant::save() {
  if (book_->selectedBlocks().empty()) return;
  const QString path = AskSaveFileName(this, QStringLiteral("*.txt"));
  if (path.isEmpty()) return;
  // The message names the path with the forced ".txt", the file that was actually tried.
  if (!saveSelection(path))
    ModelMessage(WithTextExtension(ss(path)) + " : \xC3\xA9"
                                               "criture impossible!");
}

void TEchant::histogram() {
  TMainForm* m = owner_ ? owner_->mainForm() : nullptr;
  // Starts in the main form's writable folder when one is reachable, otherwise in the process's
  // current directory.
  TSaisHist dialog(Histogram, m ? m->writableFolder() : QDir::currentPath(), this);
  if (!RunAnalysisDialog(dialog)) return;
  // The settings are kept only when the dialog was accepted, and they become the start values for
  // the next use.
  Histogram = dialog.settings();
  makeHistogram(Histogram);
}

TForm1* TEchant::makeHistogram(const HistogramSettings& settings) {
  const int s = book_->currentSheet();
  // Sheet s shows curves_[s - 1], so an out-of-range sheet or a missing owner makes no window.
  if (!owner_ || s < 1 || s > static_cast<int>(curves_.size())) return nullptr;
  TMainForm* m = owner_->mainForm();
  if (!m) return nullptr;
  GCCourbe* mother = curves_[static_cast<std::size_t>(s - 1)];
  auto* w = qobject_cast<TForm1*>(m->newWindow());
  if (!w) return nullptr;
  w->setWindowTitle(QString::number(w->number()) + QStringLiteral(" : Histogramme des densités"));
  w->AuxFunctions = owner_->AuxFunctions;
  w->addCurve(MakeHistogramCurve(*mother, settings, w->nextCurveNumber(), w->number()));
  const double step = HistogramStep(settings);
  // The flag is cleared before the two evaluations so an earlier failure isn't read as theirs, and
  // cleared again afterwards. On failure, or on a non-finite bound, the range falls back to 0 to
  // 10.
  EvalFailed = false;
  double a = EvaluateConstantText(settings.start), b = EvaluateConstantText(settings.end);
  if (EvalFailed || !std::isfinite(a) || !std::isfinite(b)) a = 0, b = 10;
  EvalFailed = false;
  GCRepere& f = w->Frame();
  // The horizontal axis is widened by one step on each side. With a = 0, b = 10 and step 1 it runs
  // from -1 to 11, with its first tick at -1.
  f.GrH.setBounds(FormatReal(a - step), FormatReal(b + step));
  f.GrH.Debut = FormatReal(a - step);
  f.GrH.Pas1 = FormatReal(step);
  f.GrH.Pas2 = "0";
  f.resize(f.LargeurClient, f.HauteurClient);
  w->invalidate();
  w->adjustOrdinates();
  return w;
}
