#pragma once
// The "&Courbes" "&Définir" commands of a plot window: a new curve of a kind,
// its definition dialog, the family dialogs, and the curves added to the window;
// the change of an existing curve through the same dialog.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QSpinBox;
class QTableWidget;
class TForm1;

namespace relvista {
class GCCourbe;
}

// The family tables kept for the run; they preset the next family dialogs.
struct FamilyTables {
  std::vector<std::array<QString, 10>> Manual; // columns of the manual table (up to 20)
  int ManualCount = 1;
  std::array<QString, 10> Start, Step, Max;
  FamilyTables();
};
extern FamilyTables Families;

// "Saisie manuelle des paramètres".
class Tparamanu : public QDialog {
  Q_OBJECT
public:
  explicit Tparamanu(QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  QSpinBox* count() const { return count_; }
  // The columns, once the dialog was confirmed.
  std::vector<std::array<QString, 10>> columns() const;
  void done(int r) override;
  std::function<void(const QString&)> showMessage;

private:
  QTableWidget* grid_;
  QSpinBox* count_;
};

// "Saisie automatique des paramètres".
class Tparaauto : public QDialog {
  Q_OBJECT
public:
  explicit Tparaauto(QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  void done(int r) override;
  std::function<void(const QString&)> showMessage;

private:
  QTableWidget* grid_;
};

// Test hooks: run a dialog modally (exec by default) and return its result.
extern std::function<int(QDialog&)> RunCurveDialog;

// The parameter sets of the family a definition dialog asked for (one set, the
// curve's own, without family); false when a family dialog was cancelled or refused.
bool FamilyParameterSets(TForm1* window, int choice, const std::array<std::string, 10>& own,
                         std::vector<std::array<std::string, 10>>& sets);

// Fills the "&Définir" menu of a plot window; the kinds not computed yet stay disabled.
void FillDefineMenu(TForm1* window, QMenu* menu);
// "&Courbes" "&Définir" with a kind letter: true when curves were added.
bool DefineCurve(TForm1* window, char kind, int subType = 0);
// The definition dialog of an existing curve ("&Modifier", double click): true when changed.
bool EditCurve(TForm1* window, relvista::GCCourbe* curve);
// A copy of the curve under the next number, added once its dialog is confirmed
// (nullptr when cancelled: the counter is taken back).
relvista::GCCourbe* DuplicateCurve(TForm1* window, relvista::GCCourbe* curve);
