#pragma once
// The definition dialog of the curves given by formulas: explicit y=f(x) and
// x=f(y), parametric and polar curves. Its caption, labels and fields follow
// the curve's kind; "&Confirmer" checks every field before the dialog closes.
#include "Colors.h"
#include "GCTexte.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace relvista {
class GCY;
}

// Kind of family chosen in "Paramètres".
enum class FamilyChoice { None, Manual, Automatic };

class TsaisieY : public QDialog {
  Q_OBJECT
public:
  // `curve` fills the fields; it is changed only by takeValues().
  TsaisieY(const relvista::GCY& curve, bool creation, QWidget* parent = nullptr);

  // Runs the checks in order; the first failure is shown and false returned.
  bool check();
  // Writes the fields into the curve.
  void takeValues(relvista::GCY& curve) const;
  FamilyChoice family() const;

  // Shows the checks' messages; tests replace it.
  std::function<void(const QString&)> showMessage;
  QString WorkFolder; // where the imposed values are saved
  // The window's axis of the argument is logarithmic: the step grows by decades.
  bool LogArgumentAxis = false;

  QLineEdit* label1() const { return label1_; }
  QLineEdit* label2() const { return label2_; }
  QLineEdit* start() const { return start_; }
  QLineEdit* end() const { return end_; }
  QLineEdit* step() const { return step_; }
  QLineEdit* name() const { return name_; }
  QLineEdit* legend() const { return legend_; }
  QSpinBox* width() const { return width_; }
  QSpinBox* delay() const { return delay_; }
  QComboBox* style() const { return style_; }
  QComboBox* pointMode() const { return pointMode_; }
  QCheckBox* connected() const { return connected_; }
  QCheckBox* bars() const { return bars_; }
  QCheckBox* random() const { return random_; }
  QCheckBox* silent() const { return silent_; }
  QCheckBox* imposed() const { return imposed_; }
  QLineEdit* imposedFile() const { return imposedFile_; }
  QPlainTextEdit* imposedValues() const { return imposedValues_; }
  QRadioButton* noFamily() const { return none_; }
  QRadioButton* manualFamily() const { return manual_; }
  QRadioButton* autoFamily() const { return auto_; }
  QSpinBox* order() const { return order_; }
  QLineEdit* lowerBound() const { return lower_; }
  QLineEdit* upperBound() const { return upper_; }
  QPushButton* conditionsButton() const { return conditionsButton_; }
  // The initial conditions: x0, then y(x0), y'(x0), ... (E); Xo, Yo (H).
  std::array<QString, 11>& conditions() { return conditions_; }
  QPushButton* confirmButton() const { return confirm_; }
  QPushButton* cancelButton() const { return cancel_; }
  TColor colour() const { return colour_; }
  void setColour(TColor c);

  void done(int r) override;

  // The formula text a predefined function of the formula menu inserts (0 to 52).
  static QString predefinedText(int number);
  // Whether the name, in upper case, is a predefined function of the formulas.
  static bool isPredefinedName(const QString& name);
  // The "Style des points" dialog: false when cancelled.
  static bool pointStyleDialog(QWidget* parent, int& shape, int& size, int& filled, TColor& colour);
  // Shows the formula menu of predefined functions and existing labels for a formula field.
  static void showFormulaMenu(QWidget* owner, QLineEdit* edit, const QPoint& at,
                              const std::function<void(const QString&)>& message);
  // Names of the initial conditions, by row: "Xo", "Yo", "Y'o", "Y''o", "Y(3)o", ...
  static QString conditionName(int row);
  // Adds the groups of predefined functions to a formula menu; each inserts its text into `edit`.
  static void addPredefinedMenus(QMenu& menu, QLineEdit* edit);

private:
  // A step that cannot draw (zero, negative where the kind steps forward, or
  // so small that the domain would take more points than a curve may hold) is
  // told here rather than at every repaint.
  bool stepAccepted();
  // Equations and systems: the steps from the initial abscissa to both bounds.
  bool integrationAccepted();
  QString tooManyPoints(double count) const;
  void formulaMenu(QLineEdit* edit, const QPoint& at);
  void editImposedFile();
  void chooseArrows();
  void choosePointStyle();
  void editLegend();
  void updateImposed();
  void editConditions();
  void updatePolar();

  const relvista::GCY& curve_;
  bool creation_;
  QLabel* label1Caption_;
  QLabel* label2Caption_;
  QLabel* stepCaption_;
  QLineEdit* label1_;
  QLineEdit* label2_;
  QLineEdit* start_;
  QLineEdit* end_;
  QLineEdit* step_;
  QLineEdit* name_;
  QLineEdit* legend_;
  relvista::GCTexte legendText_; // the legend's other settings, edited in "Texte à insérer"
  QSpinBox* width_;
  QSpinBox* delay_;
  QComboBox* style_;
  QComboBox* pointMode_;
  QCheckBox* connected_;
  QCheckBox* bars_;
  QCheckBox* random_;
  QCheckBox* silent_;
  QCheckBox* imposed_;
  QSpinBox* order_;
  QLineEdit* lower_;
  QLineEdit* upper_;
  QWidget* boundsBox_;
  QPushButton* conditionsButton_;
  std::array<QString, 11> conditions_;
  QWidget* domainBox_;
  QWidget* imposedBox_;
  QLineEdit* imposedFile_;
  QPlainTextEdit* imposedValues_;
  QRadioButton* none_;
  QRadioButton* manual_;
  QRadioButton* auto_;
  QPushButton* colourButton_;
  QPushButton* confirm_;
  QPushButton* cancel_;
  TColor colour_ = clBlack;
  int arrows_ = 0;
  int markerShape_ = 3, markerSize_ = 1, markerFilled_ = 0;
  TColor markerColour_ = clBlack;
};
