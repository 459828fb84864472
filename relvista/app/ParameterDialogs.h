#pragma once
// The parameter tools of the plot windows: the personal-parameter manager and
// its key binding, the parameter table (F12 and Shift+Ctrl+letter), the key
// list, the auxiliary-function table, keyboard stepping and the floating
// "Variations des paramètres" bar that animates curves.
#include "ParameterSet.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <set>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableWidget;
class TForm1;

namespace relvista {
class GCCourbe;
}

// Message and question boxes of the parameter tools; tests replace them.
extern std::function<void(const QString&)> ParamMessage;
extern std::function<bool(const QString&)> ParamQuestion;
// Runs a parameter dialog modally (exec by default); tests replace it.
extern std::function<int(QDialog&)> RunParamDialog;

// "Ajouter un paramètre".
class TdefPar : public QDialog {
  Q_OBJECT
public:
  explicit TdefPar(QWidget* parent = nullptr);
  QLineEdit* name() const { return name_; }
  QLineEdit* value() const { return value_; }
  QLineEdit* minimum() const { return min_; }
  QLineEdit* step() const { return step_; }
  QLineEdit* maximum() const { return max_; }
  // Adds the parameter; false (with the message) when refused.
  bool addParameter();
  int addedIndex() const { return added_; }
  void accept() override;

private:
  QLineEdit *name_, *value_, *min_, *step_, *max_;
  int added_ = -1;
};

// The key dialog: a keyboard of letter buttons.
class TAssoPar : public QDialog {
  Q_OBJECT
public:
  TAssoPar(const QString& name, char key, QWidget* parent = nullptr);
  QLineEdit* key() const { return key_; }
  // 'A'..'Z', or 0 for no key.
  char chosenKey() const;

private:
  QLineEdit* key_;
};

// "Paramètres personnels" (also "Pilotage des paramètres").
class Tparperso : public QDialog {
  Q_OBJECT
public:
  explicit Tparperso(const QString& title = QStringLiteral("Paramètres personnels"), QWidget* parent = nullptr);
  QListWidget* list() const { return list_; }
  void refresh();
  // The commands of the buttons on the selected lines.
  void addOne();
  void modifySelected();
  void associateSelected();
  void removeSelected();
  std::vector<int> selectedIndices() const;

private:
  QListWidget* list_;
  std::vector<int> rows_; // personal index of each line
};

// "Voir / Modifier les paramètres": the ten standard parameters then the
// personal ones, one row each; or, in its one-column form, one column per
// chosen parameter.
class TParminmax : public QDialog {
  Q_OBJECT
public:
  struct Entry {
    int standard = -1; // 0..9, or -1 for a personal parameter
    int personal = -1;
  };
  // Every parameter, one row each.
  explicit TParminmax(QWidget* parent = nullptr);
  // The one-column form over chosen parameters.
  TParminmax(const QString& title, const std::vector<Entry>& entries, QWidget* parent = nullptr);

  QTableWidget* grid() const { return grid_; }
  bool columns() const { return columns_; }
  // The five texts of entry i (name, value, minimum, increment, maximum).
  relvista::ParamRow row(int i) const;
  void setRow(int i, const relvista::ParamRow& r);
  int rowCount() const;
  // Takes the grid's values; false (with the message) when one does not evaluate.
  bool apply();
  bool saveTo(const QString& path);
  bool restoreFrom(const QString& path);
  void accept() override;

private:
  void build(const QString& title);
  QTableWidget* grid_ = nullptr;
  std::vector<Entry> entries_;
  bool columns_ = false;
};

// "Fonctions auxiliaires".
class TFnauxi : public QDialog {
  Q_OBJECT
public:
  explicit TFnauxi(const std::array<QString, 10>& texts, QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }
  std::array<QString, 10> texts() const;
  // Compiles every row; false (with the message) at the first failure.
  bool confirm();
  bool load(const QString& path);
  bool save(const QString& path);
  void accept() override;

private:
  QTableWidget* grid_;
};

// The floating bar "Variations des paramètres".
class TvarparH : public QWidget {
  Q_OBJECT
public:
  struct Target {
    QPointer<TForm1> window;
    int number;
  };
  explicit TvarparH(const std::vector<Target>& targets, QWidget* parent = nullptr);
  ~TvarparH() override;

  QLineEdit* edit(int i) const { return edits_[i]; }
  QComboBox* traces() const { return traces_; }
  // Spin buttons: one increment up or down within the bounds.
  void spin(int i, bool up);
  // Enter in an edit; false with "Attention! Erreur de syntaxe dans a" + index.
  bool enter(int i);
  // Sets parameter i on every target and redraws the windows that hold them.
  void apply(int i, double value);
  // Shows the value parameter i now has (stepped by its key or set by F12),
  // without drawing: the curves have it already.
  void showValue(int i, double value);
  void redrawAll();
  // Runs every combination of the automatic table; false when refused.
  bool runAutomatic();
  std::array<relvista::StandardParam, 10> bounds; // minimum, increment, maximum of the bar
  // Called after each redraw of the animation.
  std::function<void()> stepped;

protected:
  void closeEvent(class QCloseEvent*) override;

private:
  std::vector<relvista::GCCourbe*> curves() const;
  void redrawWindows(const std::function<bool(const relvista::GCCourbe&)>& recompute);
  void duplicateTargets();
  std::vector<Target> targets_;
  std::array<QLineEdit*, 10> edits_{};
  QComboBox* traces_ = nullptr;
  std::vector<std::pair<QPointer<TForm1>, int>> savedModes_;
};

// Pushes the parameter values to every curve of every open window (only the
// full-screen one when there is one) and redraws through the double buffer.
// `standard` is the parameter that changed (-1 for none), `personal` the
// personal parameters that changed; `all` pushes all ten values. Only the
// curves whose points depend on what changed compute again.
void PushParameters(TForm1* from, int standard, const std::vector<int>& personal, bool all = false);
// The curves that must compute again when these parameters change: those that
// use them and, through their derived curves, those that follow them.
std::set<const relvista::GCCourbe*> CurvesToRecompute(const std::vector<relvista::GCCourbe*>& curves, int standard,
                                                      const std::vector<int>& personal);

// Letter keys, "&", F12 and Shift+Ctrl+letter; true when the key was handled.
bool HandleParameterKey(TForm1* window, QKeyEvent* e);
// The window's parameter menu.
void FillParameterMenu(TForm1* window, QMenu* menu);
// "&Paramètres personnels" (and the definition dialog's "Pilotage des paramètres personnels").
void RunPersonalParameters(QWidget* parent, const QString& title = QStringLiteral("Paramètres personnels"));
// F12.
void RunParameterTable(TForm1* window);
// Shift+Ctrl+letter.
void RunKeyParameterTable(TForm1* window, char letter);
// "&Paramètres/Touches": the lines shown, or empty with "Pas de paramètres utilisés".
QStringList ShowKeyList();
// "Fonctions au&xiliaires".
void RunAuxiliaryFunctions(TForm1* window);
// "&Variation des paramètres".
TvarparH* RunVariationBar(TForm1* window);
