#pragma once
// The dialogs of the analysis commands: the regression models (TRegPoly), the
// transform's sampling (TcoefEchn), the special-point type (TPPtip), the
// statistics of a value table (TInfoStat) and the histogram settings
// (TSaisHist).
#include "AnalysisSetup.h"
#include "ValueTable.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Régressions Y en X (moindres carrés)".
class TRegPoly : public QDialog {
  Q_OBJECT
public:
  explicit TRegPoly(QWidget* parent = nullptr);
  // Model n (1 to 18).
  QCheckBox* model(int n) const { return models_[static_cast<std::size_t>(n - 1)]; }
  QCheckBox* noConstant() const { return noConstant_; }
  QLineEdit* pulsation() const { return pulsation_; }
  QLineEdit* bound() const { return bound_; }
  QLineEdit* pole() const { return pole_; }
  // The ticked models in increasing number.
  std::vector<int> chosenModels() const;
  relvista::RegressionSettings settings() const;

private:
  std::array<QCheckBox*, 18> models_{};
  QCheckBox* noConstant_;
  QLineEdit* pulsation_;
  QLineEdit* bound_;
  QLineEdit* pole_;
};

// "TFD : échantillonnage".
class TcoefEchn : public QDialog {
  Q_OBJECT
public:
  explicit TcoefEchn(QWidget* parent = nullptr);
  QLineEdit* start() const { return start_; }
  QLineEdit* end() const { return end_; }
  QComboBox* count() const { return count_; }
  QComboBox* windowType() const { return window_; }
  QCheckBox* zeroFilling() const { return zero_; }
  QCheckBox* part(int p) const { return parts_[static_cast<std::size_t>(p - 1)]; }
  QLabel* feLabel() const { return fe_; }
  QLabel* dfLabel() const { return df_; }
  relvista::FourierChoice choice() const;
  // The ticked parts, in the order amplitude, phase, real, imaginary.
  std::vector<int> chosenParts() const;
  void accept() override;

private:
  void rewriteCaptions();
  QLineEdit* start_;
  QLineEdit* end_;
  QComboBox* count_;
  QComboBox* window_;
  QCheckBox* zero_;
  std::array<QCheckBox*, 4> parts_{};
  QLabel* fe_;
  QLabel* df_;
};

// "Points particuliers sur une courbe".
class TPPtip : public QDialog {
  Q_OBJECT
public:
  explicit TPPtip(QWidget* parent = nullptr);
  QRadioButton* type(int t) const { return types_[static_cast<std::size_t>(t - 1)]; }
  QLineEdit* rank() const { return rank_; }
  QLabel* rankLabel() const { return rankLabel_; }
  int chosenType() const;

private:
  std::array<QRadioButton*, 4> types_{};
  QLineEdit* rank_;
  QLabel* rankLabel_;
};

// "Informations statistiques".
class TInfoStat : public QDialog {
  Q_OBJECT
public:
  explicit TInfoStat(const relvista::SheetStatistics& s, QWidget* parent = nullptr);
  // The field shown beside a caption ("Minimum" etc. take the column: 0 for X, 1 for Y).
  QString field(const QString& caption, int column = 0) const;

private:
  QList<std::tuple<QString, int, QLineEdit*>> fields_;
};

// "Histogramme des densités".
class TSaisHist : public QDialog {
  Q_OBJECT
public:
  TSaisHist(const relvista::HistogramSettings& settings, const QString& programFolder,
            QWidget* parent = nullptr);
  QComboBox* coordinate() const { return coordinate_; }
  QComboBox* countMode() const { return countMode_; }
  QComboBox* cumulation() const { return cumulation_; }
  QComboBox* amplitudes() const { return amplitudes_; }
  QComboBox* classes() const { return classes_; }
  QLineEdit* start() const { return start_; }
  QLineEdit* end() const { return end_; }
  QLineEdit* width() const { return width_; }
  QLineEdit* fileName() const { return fileName_; }
  QPlainTextEdit* limits() const { return limits_; }
  QGroupBox* fileGroup() const { return fileGroup_; }
  QString folder() const { return folder_; }
  void setFolder(const QString& folder) { folder_ = folder; }
  // The settings taken back (after the dialog was confirmed).
  relvista::HistogramSettings settings() const;
  void accept() override;
  void done(int r) override;

private:
  void updateLayout();
  void loadNamed();
  void edit();
  relvista::HistogramSettings initial_;
  QString folder_;
  QComboBox* coordinate_;
  QComboBox* countMode_;
  QComboBox* cumulation_;
  QComboBox* amplitudes_;
  QComboBox* classes_;
  QLineEdit* start_;
  QLineEdit* end_;
  QLineEdit* width_;
  QLabel* startLabel_;
  QLabel* endLabel_;
  QLabel* widthLabel_;
  QGroupBox* fileGroup_;
  QLineEdit* fileName_;
  QPlainTextEdit* limits_;
};
