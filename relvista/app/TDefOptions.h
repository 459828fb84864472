#pragma once
// "&Paramètres": temp folder and session recording, number display, form colour,
// automatic zoom factor and label offsets.
#include "Colors.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

struct ProgramOptions {
  QString TempFolder;
  bool SessionRecording = true;
  int DisplayWidth = 10;
  int DisplayDecimals = 5;
  double Epsilon = 1e-11;
  double ZoomFactor = 1.2;
  double Zero = 1e-16;
  int LabelOffsetH = 1;
  int LabelOffsetV = 1;
  bool PenLift = false;
  TColor FormColour = 0xA0C9F1;
};

class TDefOptions : public QDialog {
  Q_OBJECT
public:
  TDefOptions(const ProgramOptions& current, const QString& defaultTempFolder, QWidget* parent = nullptr);
  ProgramOptions result() const { return result_; }
  QTabWidget* tabs() const { return tabs_; }

  // Checks and takes the values; false (with the message shown) keeps the dialog open.
  bool takeValues(QString* message = nullptr);
  void fillDefaults();
  void done(int r) override;

private:
  void showColour();

  QString defaultTemp_;
  ProgramOptions result_;
  QTabWidget* tabs_;
  QLineEdit* temp_;
  QCheckBox* session_;
  QLineEdit* width_;
  QLineEdit* decimals_;
  QLineEdit* epsilon_;
  QLineEdit* zero_;
  QLineEdit* zoom_;
  QLineEdit* offsetH_;
  QLineEdit* offsetV_;
  QCheckBox* penLift_;
  QPushButton* colour_;
  TColor colourValue_;
};
