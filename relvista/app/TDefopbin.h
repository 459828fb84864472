#pragma once
// "Définition des opérations binaires": two curves, possibly of other windows,
// an operation, and the window that receives the result; and the command that
// checks the choice and adds the two-curve operation curve.
#include <QDialog>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TForm1;

class TDefopbin : public QDialog {
  Q_OBJECT
public:
  struct WindowEntry {
    int number;
    QString caption;
  };
  // `lister` gives the curve lines of a window (by number) of the accepted
  // kinds; `newWindow` makes a new window and gives its number.
  TDefopbin(bool inverseFourier, int currentWindow, const QList<WindowEntry>& others,
            std::function<QStringList(int window, const QString& kinds)> lister, std::function<int()> newWindow,
            QWidget* parent = nullptr);

  // The operation's number (1 to 17; 11 for the inverse transform).
  int operation() const { return operation_; }
  void setOperation(int number);
  QAbstractButton* operationButton(int number) const;
  QAbstractButton* distancesButton() const { return dist_; }
  QLabel* operationGlyph() const { return glyph_; }

  QComboBox* windowCombo(int side) const { return side == 0 ? firstWindow_ : secondWindow_; }
  QListWidget* curveList(int side) const { return side == 0 ? firstList_ : secondList_; }
  QLineEdit* choiceEdit(int side) const { return side == 0 ? firstEdit_ : secondEdit_; }
  QComboBox* resultCombo() const { return result_; }
  // Window numbers of the two curves and of the result.
  int sourceWindow(int side) const { return side == 0 ? firstSource_ : secondSource_; }
  int resultWindow() const { return target_; }

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void fill(int side);
  int windowAt(int comboIndex) const;

  bool inverse_;
  int current_;
  QList<WindowEntry> others_;
  std::function<QStringList(int, const QString&)> lister_;
  std::function<int()> newWindow_;
  int operation_ = 1;
  int firstSource_, secondSource_, target_;
  QList<QAbstractButton*> buttons_; // index = number - 1 (none for 11)
  QAbstractButton* dist_ = nullptr;
  QLabel* glyph_ = nullptr;
  QComboBox* firstWindow_;
  QComboBox* secondWindow_;
  QComboBox* result_;
  QListWidget* firstList_;
  QListWidget* secondList_;
  QLineEdit* firstEdit_;
  QLineEdit* secondEdit_;
};

// "Distances entre 2 courbes".
class TDist2 : public QDialog {
  Q_OBJECT
public:
  explicit TDist2(QWidget* parent = nullptr);
  QLineEdit* start() const { return start_; }
  QLineEdit* end() const { return end_; }
  QComboBox* normalised() const { return normalised_; }

private:
  QLineEdit* start_;
  QLineEdit* end_;
  QComboBox* normalised_;
};

// "Harmonisation des domaines de tracé": first value and step of each curve.
class THarmonise : public QDialog {
  Q_OBJECT
public:
  THarmonise(const QString& first1, const QString& step1, const QString& first2, const QString& step2,
             QWidget* parent = nullptr);
  QLineEdit* field(int i) const { return fields_[i]; }

private:
  QLineEdit* fields_[4];
};

// The settings a two-curve operation asks before it is made, and again when it
// is changed: integration bounds, kept counts, first time value, root search,
// arrows. Operations without settings have no fields.
class TParamBinaire : public QDialog {
  Q_OBJECT
public:
  TParamBinaire(int code, const std::array<std::string, 3>& values, QWidget* parent = nullptr);
  static bool hasSettings(int code);
  int fieldCount() const { return static_cast<int>(fields_.size()); }
  QLineEdit* field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }
  // The texts once confirmed.
  const std::array<std::string, 3>& values() const { return values_; }
  void accept() override;
  std::function<void(const QString&)> showMessage;

private:
  int code_;
  std::vector<QLineEdit*> fields_;
  std::array<std::string, 3> values_;
};

// "&Opérations sur 2 courbes" (false) and "T&FD réciproque" (true): true when a curve was added.
bool RunTwoCurveOperation(TForm1* window, bool inverseFourier);
