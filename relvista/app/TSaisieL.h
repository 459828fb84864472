#pragma once
// The dialog of the curves drawn from a point data file: point lists (L), and,
// with a setting or two more, Bézier and B-spline curves (B, W: the parameter
// step) and chronicles (C: the first abscissa and the step). The points are
// typed in a memo, saved under the file name given in the work folder.
#include "Colors.h"
#include "TsaisieY.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QComboBox;

namespace relvista {
class GCCourbe;
}

class TSaisieL : public QDialog {
  Q_OBJECT
public:
  TSaisieL(const relvista::GCCourbe& curve, bool creation, const QString& workFolder, QWidget* parent = nullptr);

  // Closing rules and checks; the first failure is shown and false returned.
  bool check();
  void takeValues(relvista::GCCourbe& curve) const;
  FamilyChoice family() const;
  // Whether the dialog closed on an empty name and an empty memo: nothing to define.
  bool emptyDefinition() const { return empty_; }

  std::function<void(const QString&)> showMessage;

  QLineEdit* fileName() const { return file_; }
  QPlainTextEdit* points() const { return memo_; }
  QLineEdit* setting1() const { return setting1_; }
  QLineEdit* setting2() const { return setting2_; }
  QLineEdit* name() const { return name_; }
  QSpinBox* width() const { return width_; }
  QComboBox* style() const { return style_; }
  QRadioButton* manualFamily() const { return manual_; }
  QRadioButton* autoFamily() const { return auto_; }
  QPushButton* confirmButton() const { return confirm_; }
  // The memo's menu entries: a label position, a font definition.
  void insertPosition(const QString& code);
  void insertFont(const QString& face, TColor colour, int size, bool bold, bool italic, bool underline, bool strike);

  void done(int r) override;

private:
  void fileNameEdited();
  void memoMenu(const QPoint& at);
  void editFile();
  void setColour(TColor c);

  const relvista::GCCourbe& curve_;
  QString work_;
  QString loadedText_; // memo text as last loaded from a file
  bool empty_ = false;
  QLineEdit* file_;
  QPlainTextEdit* memo_;
  QLabel* caption1_;
  QLabel* caption2_;
  QLineEdit* setting1_;
  QLineEdit* setting2_;
  QSpinBox* delay_;
  QSpinBox* width_;
  QComboBox* style_;
  QPushButton* colourButton_;
  QRadioButton* none_;
  QRadioButton* manual_;
  QRadioButton* auto_;
  QLineEdit* name_;
  QPushButton* confirm_;
  TColor colour_ = clBlack;
  int markerShape_ = 3, markerSize_ = 1, markerFilled_ = 0;
  TColor markerColour_ = clBlack;
};
