#pragma once
// Small dialogs of the plot windows: the curve choice (Tambigu), the curve
// selection across windows (Tselectcrb), the distance information (Tinfodist)
// and the automatic zoom factor (TCoeffZoom).
#include "Colors.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QLineEdit;
class QListWidget;
class QComboBox;
class QLabel;

// "Choix d'un tracé": a list of candidate lines, the chosen line in an edit.
class Tambigu : public QDialog {
  Q_OBJECT
public:
  explicit Tambigu(const QStringList& lines, QWidget* parent = nullptr);
  QString choice() const;
  int choiceIndex() const;
  QListWidget* list() const { return list_; }
  QLineEdit* edit() const { return edit_; }

private:
  QListWidget* list_;
  QLineEdit* edit_;
  QStringList lines_;
};

// A window combo's entry for another open window.
QString WindowComboText(int number, const QString& caption);
// "Nouvelle fenêtre" made window `number` at once: it joins the list of every
// window combo, and `target` shows it, so that the dialog tells where the
// result goes and a further window is made only by choosing "Nouvelle fenêtre" again.
void ListMadeWindow(int number, QComboBox* target, std::initializer_list<QComboBox*> sources);

// "Sélection des courbes".
class Tselectcrb : public QDialog {
  Q_OBJECT
public:
  struct WindowEntry {
    int number;
    QString caption;
  };
  // `lister` gives the lines of a window's curves (and areas) of the accepted kinds.
  Tselectcrb(const QString& title, const QString& prompt, int currentWindow, const QList<WindowEntry>& others,
             std::function<QStringList(int window)> lister, std::function<int()> newWindow, TColor colour,
             QWidget* parent = nullptr);
  int sourceWindow() const { return source_; }
  int targetWindow() const { return target_; }
  QStringList selected() const;
  QListWidget* available() const { return left_; }
  QListWidget* chosen() const { return right_; }
  QComboBox* sourceCombo() const { return sourceCombo_; }
  QComboBox* targetCombo() const { return targetCombo_; }
  void selectAll();
  void clearAll();
  // The headings of the two lists ("Courbes ou aires disponibles" and
  // "Courbes ou aires sélectionnées" unless told otherwise).
  void setListHeadings(const QString& available, const QString& chosen);
  QString availableHeading() const;
  QString chosenHeading() const;

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void fillSource(int index);
  void takeSelected();
  QLabel* availableHeading_;
  QLabel* chosenHeading_;
  QListWidget* left_;
  QListWidget* right_;
  QComboBox* sourceCombo_;
  QComboBox* targetCombo_;
  QList<WindowEntry> others_;
  std::function<QStringList(int)> lister_;
  std::function<int()> newWindow_;
  int current_;
  int source_;
  int target_;
};

// "Informations distances".
class Tinfodist : public QDialog {
  Q_OBJECT
public:
  Tinfodist(double x1, double y1, double x2, double y2, QWidget* parent = nullptr);
  // The slope text: dy/dx, or "+infini", "-infini", "+indéterminé" when dx = 0.
  static QString slopeText(double dx, double dy);
  QStringList lines() const { return lines_; }

private:
  QStringList lines_;
};

// "Zoom automatique".
class TCoeffZoom : public QDialog {
  Q_OBJECT
public:
  explicit TCoeffZoom(QWidget* parent = nullptr);
  QLineEdit* factor() const { return factor_; }
  QLineEdit* x0() const { return x0_; }
  QLineEdit* y0() const { return y0_; }

private:
  QLineEdit* factor_;
  QLineEdit* x0_;
  QLineEdit* y0_;
};
