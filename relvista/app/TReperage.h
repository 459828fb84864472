#pragma once
// The frame settings dialog of a plot window ("Repérage") and the origin dialog
// ("Changement d'origine").
#include "GCRepere.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TForm1;

class TReperage : public QDialog {
  Q_OBJECT
public:
  explicit TReperage(QWidget* parent = nullptr);

  // Tab indices.
  enum { TabOptions = 0, TabAxeX, TabAxeY, TabCouleurs, TabGrilleH, TabGrilleV };

  // Fills the dialog from the frame, shows it on the tab of the code (-3 the y
  // axis, otherwise the x axis) and, on OK, writes every field back. Returns 1
  // when the frame's layout changed, else 0.
  int editFrame(relvista::GCRepere& frame, int code);
  void fill(const relvista::GCRepere& frame);
  // Every check in order; false (after its message) when one failed.
  bool check();
  // Writes the fields back; 1 when the layout changed.
  int writeBack(relvista::GCRepere& frame) const;

  // Interaction hooks (message boxes); tests replace them.
  std::function<void(const QString&)> showMessage;
  std::function<bool(const QString&)> askYesNo;
  // The colour, font and axis-name dialogs; tests replace them.
  std::function<bool(TColor& colour)> chooseColour;
  std::function<bool(Font& font)> chooseFont;
  std::function<bool(relvista::GCTexte& name)> editName;

  // One axis tab ("Axe_X", "Axe_Y").
  struct AxisTab {
    QLineEdit* min = nullptr;
    QLineEdit* max = nullptr;
    QComboBox* scale = nullptr;
    QSpinBox* width = nullptr;
    QComboBox* style = nullptr;
    QCheckBox* visible = nullptr;
    QCheckBox* unitVector = nullptr;
    QCheckBox* lateral = nullptr;
    QSpinBox* offset = nullptr;
    QLabel* offsetLabel = nullptr;
  };
  // One grid tab ("Grille Horizontale" for y, "Grille Verticale" for x).
  struct GridTab {
    QLabel* majorLabel = nullptr;
    QLineEdit* major = nullptr;
    QLabel* minorLabel = nullptr;
    QLineEdit* minor = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* unit = nullptr;
    QComboBox* format = nullptr;
    QCheckBox* graduation = nullptr;
    QCheckBox* grid = nullptr;
    QSpinBox* width = nullptr;
    QComboBox* style = nullptr;
    QPushButton* legend = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* font = nullptr;
    Font gradFont;
    relvista::GCTexte nameText;
  };

  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* eyeHeight() const { return eyeHeight_; }
  QLineEdit* eyeDistance() const { return eyeDistance_; }
  QLineEdit* horizon() const { return horizon_; }
  QCheckBox* polar() const { return polar_; }
  QCheckBox* ortho() const { return ortho_; }
  AxisTab& axisX() { return x_; }
  AxisTab& axisY() { return y_; }
  GridTab& gridH() { return gh_; }
  GridTab& gridV() { return gv_; }
  // The four colour fields: y axis, x axis, vertical grid, horizontal grid.
  QLabel* colourField(int i) const { return colourFields_[i]; }
  QPushButton* colourButton(int i) const { return colourButtons_[i]; }
  TColor colour(int i) const { return colours_[i]; }

  void accept() override;

private:
  QWidget* buildOptions();
  QWidget* buildAxis(AxisTab& a, bool x);
  QWidget* buildColours();
  QWidget* buildGrid(GridTab& g);
  void horizontalScaleChanged();
  void verticalScaleChanged();
  void logFirstGraduations();
  void minimumEdited(bool x);
  void polarToggled(bool on);
  void orthoClicked();
  void tabShown(int index);
  void setColour(int i, TColor c);
  void showNameText(GridTab& g);
  void setLateralShown(AxisTab& a, bool shown);
  // The proposed first graduation for a minimum and a major step, or empty.
  QString firstGraduationFor(const QString& minimum, const QString& major, bool logarithmic) const;

  QTabWidget* tabs_ = nullptr;
  QLineEdit* eyeHeight_ = nullptr;
  QLineEdit* eyeDistance_ = nullptr;
  QLineEdit* horizon_ = nullptr;
  QCheckBox* polar_ = nullptr;
  QCheckBox* ortho_ = nullptr;
  AxisTab x_, y_;
  GridTab gh_, gv_;
  QLabel* colourFields_[4] = {};
  QPushButton* colourButtons_[4] = {};
  TColor colours_[4] = {};
  bool updating_ = false;
  // Styles shown as they were filled: a style beyond the three of the list is kept.
  int styleFilled_[4] = {};
};

// "Changement d'origine".
class TNouvOrig : public QDialog {
  Q_OBJECT
public:
  explicit TNouvOrig(QWidget* parent = nullptr);
  QLineEdit* abscissa() const { return x_; }
  QLineEdit* ordinate() const { return y_; }

private:
  QLineEdit* x_;
  QLineEdit* y_;
};

// Runs the frame and origin dialogs modally (exec by default); tests replace it.
extern std::function<int(QDialog&)> RunFrameDialog;

// Moves the origin of the frame to the world point (x, y) given as texts; false
// with a message when one does not evaluate.
bool MoveFrameOrigin(relvista::GCRepere& frame, const QString& x, const QString& y, QString& error);

// The window commands: "Modifie le &repère" (code -2) and the double click on
// an axis (-2, -3); "Déplace l'&origine".
void EditWindowFrame(TForm1* window, int code);
void MoveWindowOrigin(TForm1* window);
