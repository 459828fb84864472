#pragma once
// "Tableau de valeurs": the values of chosen functions from a first value
// by a step, in the program's number format.
//
// The page keeps copies of the functions it shows, so a table on screen never
// reads an object the document has just deleted; it takes the document again
// whenever the window's object list changes and whenever it is shown.
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class QAbstractItemModel;
class QPainter;
class QRect;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class TTraceurfx;
class TTableauValeursModel;

class TTableauValeursPage : public QWidget {
  Q_OBJECT
public:
  explicit TTableauValeursPage(TTraceurfx& plot, QWidget* parent = nullptr);
  ~TTableauValeursPage() override;

  // The most rows a table has: beyond, "Nombre de valeurs" is refused.
  static constexpr int MaxValeurs = 10000;
  // What a cell shows where the function has no value (outside its domain,
  // or where its formula cannot be computed).
  static QString NonDefinie();

  // Takes the document's functions again: names, formulas and domains. A
  // function still there keeps its tick, a new one is ticked. Cheap when
  // nothing changed, so every hint of a change may call it.
  void DocumentChanged();

  // Reads "Première valeur", "Pas" and "Nombre de valeurs" and recomputes the
  // table. A box that does not hold what the table needs is said in French,
  // gets the focus, and the table keeps the values it was computed with:
  // false then.
  bool Calculer();
  // The table as tab-separated text for a spreadsheet: a header line ("x"
  // and the functions' names), then one line per value, each cell as shown.
  QString TableText() const;
  // "Copier": the typed values taken first (nothing is copied when they are
  // refused), then TableText to the clipboard. False when refused.
  bool Copier();

  // For printing with the plot: draws the header line and the rows from
  // `firstRow` that fit in `area` (the painter's font, its size chosen by the
  // caller), columns of equal width with their rules, the cells as shown.
  // Returns the next row to draw: NombreValeurs() when all are drawn,
  // `firstRow` itself when not even one row fits (the caller stops there).
  int DessinerTableau(QPainter& painter, const QRect& area, int firstRow) const;

  // The values in force.
  long double PremiereValeur() const { return Premiere_; }
  long double Pas() const { return Pas_; }
  int NombreValeurs() const { return Nombre_; }

  // The program's number format: 15 significant digits when `precise`, else
  // six; zero written "0", never "-0".
  static QString NumberText(long double v, bool precise);

  // Reads a typed value as the calculators do ("pi/4", "-2.5", "1E-3",
  // "2rac(3)"): false with the French reason when it is not a finite number.
  static bool ReadValue(const QString& text, long double& value, QString& reason);

  // The table's model: "x", then one column per ticked function.
  QAbstractItemModel* Model() const;
  // The x of a row, and the value of a function's column (1 and on) there:
  // false where the cell shows "non définie" or beyond the table.
  long double ValeurX(int row) const;
  bool Valeur(int row, int column, long double& y) const;

  // Widgets, named as the program names them.
  QListWidget* ListeFonctions = nullptr; // the document's functions, ticked when shown
  QLineEdit* EditPremiere = nullptr;     // "Première valeur"
  QLineEdit* EditPas = nullptr;          // "Pas"
  QLineEdit* EditNombre = nullptr;       // "Nombre de valeurs"
  QCheckBox* CheckPrecision = nullptr;   // "15 chiffres significatifs"
  QPushButton* ButtonCalculer = nullptr;
  QPushButton* ButtonCopier = nullptr;
  QTableView* Table = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // Says `text` in French and gives the box the key, its text selected: false.
  bool refuse(QLineEdit* edit, const QString& text);
  void rebuildColumns();
  void fitColumns();
  void followWindow();
  void scheduleSync();
  void itemChanged(QListWidgetItem* item);

  TTraceurfx& Plot_;
  std::unique_ptr<TTableauValeursModel> Model_;
  long double Premiere_ = -5;
  long double Pas_ = 1;
  int Nombre_ = 11;
  std::string Signature_; // of the functions last taken from the document
  bool Taken_ = false;    // the document was taken once
  bool Syncing_ = false;  // while the page fills its own list
  bool SyncPending_ = false;
  bool Following_ = false;
};
