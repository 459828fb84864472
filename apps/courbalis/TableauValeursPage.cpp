/*
 * Builds the page that tabulates the plot's functions: a list of functions to tick, fields for the
 * first x, the step and the count, and a table model that computes each cell only when it is asked
 * for. The view, the clipboard copy and DessinerTableau all ask for cells the same way. The page
 * watches the window's object tree. On any change it rebuilds the function list from the document,
 * keeping ticks by object address, then copies the ticked functions into the model's columns.
 * Calculer checks all the typed fields before anything in the model changes.
 */
#include "TableauValeursPage.h"

#include "CalcExpress.h"
#include "CalculatorInput.h"
#include "FloatText.h"
#include "FormCourbalis.h"
#include "MessageBox.h"
#include "Traceurfx.h"
#include "utilscript.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace {

// Typed values beyond this are refused: the last x of the longest table stays
// far within the evaluator's range, and no view of the plot goes beyond it.
constexpr long double MaxTyped = 1E100L;

// Significant digits for y cells: DigitsShort by default, DigitsPrecise when the box is ticked; x
// cells always use DigitsPrecise.
constexpr int DigitsShort = 6;
constexpr int DigitsPrecise = 15;

QString fromUtf8(const std::string& s) {
  return QString::fromStdString(s);
}

} // namespace

// ---------------------------------------------------------------------------
// The table: x, then one column per ticked function, each cell computed when
// it is asked for, so that 10,000 rows cost only the rows on screen.
// ---------------------------------------------------------------------------

class TTableauValeursModel : public QAbstractTableModel {
public:
  // One table column: its header, its hint and a private copy of the function.
  struct Column {
    QString Header;  // "f(x)"
    QString Caption; // "f(x)= x^2", the header's hint
    // A copy: the table never reads the document's objects, which the window
    // may delete while the table is on screen.
    std::unique_ptr<TFonction> Function;
  };

  // A flat table: a child index has no rows and no columns.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Count; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : 1 + static_cast<int>(Columns.size());
  }

  // For example, with First -5 and Step 0.1, row 30 is -5 + 30 × 0.1 = -2.
  long double X(int row) const {
    // Each x from the first value, never by adding the step again and
    // again: the thousandth x is as exact as the first.
    return First + static_cast<long double>(row) * Step;
  }

  // The value of column `c` (1 and on) at x; false where it has none.
  bool Value(int c, long double x, long double& y) const {
    TFonction& f = *Columns[static_cast<size_t>(c - 1)].Function;
    // There is no value when the function has a fault, a syntax error or an empty formula, or when
    // x is outside its domain. An evaluator error or a result that is not finite also counts as no
    // value.
    if (!f.Fault().empty() || f.Evaluator.SyntaxError || f.Formula().empty() || !f.InDomain(x)) return false;
    y = f.Evaluator.EvalX(x);
    return !f.Evaluator.Error && std::isfinite(y);
  }

  QString CellText(int row, int c) const {
    const long double x = X(row);
    // x is always shown with 15 digits so that neighbouring values stay distinct; only y follows
    // Precise.
    if (c == 0) return TTableauValeursPage::NumberText(x, true);
    long double y = 0;
    if (!Value(c, x, y)) return TTableauValeursPage::NonDefinie();
    return TTableauValeursPage::NumberText(y, Precise);
  }

  QString HeaderText(int c) const { return c == 0 ? QStringLiteral("x") : Columns[static_cast<size_t>(c - 1)].Header; }

  QVariant data(const QModelIndex& index, int role) const override {
    // Column 0 is x, so the last valid column index equals Columns.size().
    if (!index.isValid() || index.row() >= Count || index.column() > static_cast<int>(Columns.size())) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Row headers keep the default numbering.
    if (orientation == Qt::Vertical) return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section > static_cast<int>(Columns.size())) return {};
    if (role == Qt::DisplayRole) return HeaderText(section);
    if (role == Qt::ToolTipRole && section > 0) return Columns[static_cast<size_t>(section - 1)].Caption;
    return {};
  }

  // Every change to the columns or to the x values goes through here, so attached views drop their
  // rows and indexes before the change and read them again after it.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

  void SetPrecise(bool precise) {
    if (Precise == precise) return;
    Precise = precise;
    // Only the function columns change with the precision, since x stays at 15 digits; an empty
    // table signals nothing.
    if (Count > 0 && !Columns.empty())
      emit dataChanged(index(0, 1), index(Count - 1, static_cast<int>(Columns.size())), {Qt::DisplayRole});
  }

  std::vector<Column> Columns;
  // The defaults give x from -5 to 5 by 1, in 11 rows.
  long double First = -5;
  long double Step = 1;
  int Count = 11;
  bool Precise = false;
};

// ---------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------

QString TTableauValeursPage::NonDefinie() {
  return QStringLiteral("non définie");
}

QString TTableauValeursPage::NumberText(long double v, bool precise) {
  if (!std::isfinite(v)) return NonDefinie();
  // v == 0 is also true for -0, so a negative zero prints as 0.
  return fromUtf8(formatGeneral(v == 0 ? 0.0L : v, precise ? DigitsPrecise : DigitsShort));
}

bool TTableauValeursPage::ReadValue(const QString& text, long double& value, QString& reason) {
  const std::string typed = text.trimmed().toStdString();
  if (typed.empty()) {
    reason = QStringLiteral("tapez un nombre ou une expression (par exemple -2.5 ou pi/4).");
    return false;
  }
  long double v = 0;
  // A number is read exactly, however small: the calculators take a result
  // within 1E-18 of 0 for the rounding of an exact zero, which a typed step
  // of 1E-20 is not.
  if (!parseFloat(typed, v)) {
    // Else the calculators' reading: what a cell shows ("1.5E-7") is typed
    // back as is, and "pi/4" is a value.
    TCalc calc;
    const CalculatorAnswer answer = CalculateTyped(calc, typed);
    if (answer.Check.code != TErr_express::_ok) {
      reason = fromUtf8(SyntaxMessage(typed, answer.Check));
      return false;
    }
    // Beyond syntax, an evaluation error, an error code other than _Nine, or an infinite or NaN
    // result is refused.
    if (calc.Error || calc.ErrCode != _Nine || !std::isfinite(answer.Value)) {
      reason = QStringLiteral("« %1 » ne se calcule pas : ce n'est pas un nombre.").arg(text.trimmed());
      return false;
    }
    v = answer.Value;
  }
  // The limit applies to read numbers and to calculated values alike; 1E101, for example, is
  // refused.
  if (std::fabs(v) > MaxTyped) {
    reason = QStringLiteral("« %1 » est trop grand : la valeur doit rester entre -1E100 et 1E100.").arg(text.trimmed());
    return false;
  }
  value = v;
  return true;
}

TTableauValeursPage::TTableauValeursPage(TTraceurfx& plot, QWidget* parent)
    : QWidget(parent), Plot_(plot), Model_(std::make_unique<TTableauValeursModel>()) {
  setObjectName(QStringLiteral("TableauValeurs"));
  auto* h = new QHBoxLayout(this);

  auto* side = new QWidget;
  side->setFixedWidth(260);
  auto* v = new QVBoxLayout(side);
  v->setContentsMargins(0, 0, 0, 0);
  auto* listLabel = new QLabel(QStringLiteral("Fonctions :"));
  v->addWidget(listLabel);
  ListeFonctions = new QListWidget;
  ListeFonctions->setObjectName(QStringLiteral("ListeFonctions"));
  ListeFonctions->setAccessibleName(QStringLiteral("Fonctions du tableau"));
  ListeFonctions->setToolTip(QStringLiteral("Cochez les fonctions à mettre dans le tableau"));
  listLabel->setBuddy(ListeFonctions);
  v->addWidget(ListeFonctions, 1);

  auto* form = new QFormLayout;
  form->setContentsMargins(0, 4, 0, 4);
  // Each field gets a form label, a name and a hint, and runs Calculer when Enter is pressed.
  auto makeEdit = [&](QLineEdit*& edit, const char* name, const QString& caption, const QString& hint) {
    edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setAccessibleName(caption);
    edit->setToolTip(hint);
    edit->setAlignment(Qt::AlignRight);
    form->addRow(caption, edit);
    connect(edit, &QLineEdit::returnPressed, this, [this] { Calculer(); });
  };
  makeEdit(EditPremiere, "EditPremiere", QStringLiteral("Première valeur"),
           QStringLiteral("La première valeur de x : un nombre ou une expression (pi/4)"));
  makeEdit(EditPas, "EditPas", QStringLiteral("Pas"),
           QStringLiteral("L'écart entre deux valeurs de x, négatif pour descendre"));
  makeEdit(EditNombre, "EditNombre", QStringLiteral("Nombre de valeurs"),
           QStringLiteral("De 1 à %1 valeurs").arg(MaxValeurs));
  // The fields start from the stored values, so they show what the model holds.
  EditPremiere->setText(NumberText(Premiere_, true));
  EditPas->setText(NumberText(Pas_, true));
  EditNombre->setText(QString::number(Nombre_));
  v->addLayout(form);

  CheckPrecision = new QCheckBox(QStringLiteral("15 chiffres significatifs"));
  CheckPrecision->setObjectName(QStringLiteral("CheckPrecision"));
  CheckPrecision->setAccessibleName(CheckPrecision->text());
  CheckPrecision->setToolTip(QStringLiteral("Sinon, les valeurs sont arrondies à 6 chiffres significatifs"));
  v->addWidget(CheckPrecision);

  auto* buttons = new QHBoxLayout;
  ButtonCalculer = new QPushButton(QStringLiteral("Calculer"));
  ButtonCalculer->setObjectName(QStringLiteral("ButtonCalculer"));
  ButtonCalculer->setAccessibleName(ButtonCalculer->text());
  ButtonCalculer->setToolTip(QStringLiteral("Calcule le tableau avec les valeurs tapées (Entrée)"));
  ButtonCopier = new QPushButton(QStringLiteral("Copier"));
  ButtonCopier->setObjectName(QStringLiteral("ButtonCopier"));
  ButtonCopier->setAccessibleName(ButtonCopier->text());
  ButtonCopier->setToolTip(QStringLiteral("Copie le tableau, à coller dans un tableur"));
  buttons->addWidget(ButtonCalculer);
  buttons->addWidget(ButtonCopier);
  v->addLayout(buttons);
  h->addWidget(side);

  Table = new QTableView;
  Table->setObjectName(QStringLiteral("Table"));
  Table->setAccessibleName(QStringLiteral("Tableau de valeurs"));
  Table->setModel(Model_.get());
  Table->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setWordWrap(false);
  Table->setCornerButtonEnabled(false);
  // Every row the same height, and columns sized from one sample text: the
  // view then never walks the 10,000 rows to lay them out.
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  h->addWidget(Table, 1);

  // Keyboard order follows the layout, from the list down through the fields and buttons, then
  // into the table.
  setTabOrder(ListeFonctions, EditPremiere);
  setTabOrder(EditPremiere, EditPas);
  setTabOrder(EditPas, EditNombre);
  setTabOrder(EditNombre, CheckPrecision);
  setTabOrder(CheckPrecision, ButtonCalculer);
  setTabOrder(ButtonCalculer, ButtonCopier);
  setTabOrder(ButtonCopier, Table);

  connect(ListeFonctions, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { itemChanged(item); });
  // Precision changes only the texts, so the model just signals changed data, and the columns are
  // resized for the new widest text.
  connect(CheckPrecision, &QCheckBox::toggled, this, [this](bool on) {
    Model_->SetPrecise(on);
    fitColumns();
  });
  connect(ButtonCalculer, &QPushButton::clicked, this, [this] { Calculer(); });
  connect(ButtonCopier, &QPushButton::clicked, this, [this] { Copier(); });

  // Fills the list and the columns once at construction; later changes arrive through
  // followWindow.
  DocumentChanged();
}

TTableauValeursPage::~TTableauValeursPage() {
  // The view lets go of the model before the model goes.
  Table->setModel(nullptr);
}

QAbstractItemModel* TTableauValeursPage::Model() const {
  return Model_.get();
}

long double TTableauValeursPage::ValeurX(int row) const {
  return Model_->X(row);
}

bool TTableauValeursPage::Valeur(int row, int column, long double& y) const {
  if (row < 0 || row >= Model_->Count || column < 1 || column > static_cast<int>(Model_->Columns.size()))
    return false;
  return Model_->Value(column, Model_->X(row), y);
}

void TTableauValeursPage::DocumentChanged() {
  const TGraphes& list = Plot_.Graphes();
  // The signature records each function's address, caption, domain, bounds to 18 digits, pen
  // colour and fault. Separator characters keep each field and each function apart.
  std::string signature;
  for (int i = 0; i < list.Count(); ++i) {
    const auto* f = dynamic_cast<const TFonction*>(list.Graph(i));
    if (!f) continue;
    signature += std::to_string(reinterpret_cast<std::uintptr_t>(f)) + '\x1f' + Caption(*f) + '\x1f' +
                 std::to_string(f->Domain) + '\x1f' + formatGeneral(f->A, 18) + '\x1f' +
                 formatGeneral(f->B, 18) + '\x1f' + std::to_string(f->Pen.Color) + '\x1f' + f->Fault() +
                 '\x1e';
  }
  // An unchanged signature skips the rebuild, so repeated notifications keep the list, its ticks
  // and the table as they are; Taken_ lets the first call through.
  if (Taken_ && signature == Signature_) return;
  Taken_ = true;
  Signature_ = signature;

  // The ticks follow the objects, not their places in the list.
  std::set<quintptr> unticked;
  // Unticked objects are remembered rather than ticked ones, so a newly added function starts
  // ticked.
  for (int i = 0; i < ListeFonctions->count(); ++i)
    if (ListeFonctions->item(i)->checkState() != Qt::Checked)
      unticked.insert(ListeFonctions->item(i)->data(Qt::UserRole).value<quintptr>());

  // While Syncing_ is set, itemChanged does nothing; the single rebuildColumns at the end builds
  // the columns once the list is complete.
  Syncing_ = true;
  ListeFonctions->clear();
  for (int i = 0; i < list.Count(); ++i) {
    const auto* f = dynamic_cast<const TFonction*>(list.Graph(i));
    if (!f) continue;
    const auto key = reinterpret_cast<quintptr>(f);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(f->GetIcon())), fromUtf8(Caption(*f)));
    item->setData(Qt::UserRole, QVariant::fromValue(key));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(unticked.count(key) ? Qt::Unchecked : Qt::Checked);
    const std::string fault = f->Fault();
    item->setToolTip(fault.empty() ? fromUtf8(Caption(*f))
                                   : QStringLiteral("Pas de valeurs : ") + fromUtf8(fault));
    ListeFonctions->addItem(item);
  }
  Syncing_ = false;
  rebuildColumns();
}

void TTableauValeursPage::itemChanged(QListWidgetItem*) {
  // A tick or untick by the user rebuilds the columns.
  if (!Syncing_) rebuildColumns();
}

void TTableauValeursPage::rebuildColumns() {
  const TGraphes& list = Plot_.Graphes();
  std::vector<TTableauValeursModel::Column> columns;
  for (int i = 0; i < ListeFonctions->count(); ++i) {
    const QListWidgetItem* item = ListeFonctions->item(i);
    if (item->checkState() != Qt::Checked) continue;
    const auto key = item->data(Qt::UserRole).value<quintptr>();
    // Found again in the document: the item only names the object.
    for (int k = 0; k < list.Count(); ++k) {
      const auto* f = dynamic_cast<const TFonction*>(list.Graph(k));
      // Keys are object addresses; an item whose object is no longer in the document matches
      // nothing and gives no column.
      if (!f || reinterpret_cast<quintptr>(f) != key) continue;
      TTableauValeursModel::Column c;
      c.Header = fromUtf8(f->Name) + QStringLiteral("(x)");
      c.Caption = fromUtf8(Caption(*f));
      c.Function = std::make_unique<TFonction>(*f);
      columns.push_back(std::move(c));
      break;
    }
  }
  // The columns are replaced inside a model reset, then resized for the new headers.
  Model_->Reset([&] { Model_->Columns = std::move(columns); });
  fitColumns();
}

void TTableauValeursPage::fitColumns() {
  const QFontMetrics metrics(Table->font());
  // The widest texts a cell of each kind shows.
  const int x = metrics.horizontalAdvance(QStringLiteral("-1.23456789012345E-100")) + 16;
  const int y = metrics.horizontalAdvance(Model_->Precise ? QStringLiteral("-1.23456789012345E-100")
                                                          : QStringLiteral("-1.23457E-100")) +
                16;
  const int undefined = metrics.horizontalAdvance(NonDefinie()) + 16;
  const QFontMetrics headerMetrics(Table->horizontalHeader()->font());
  for (int c = 0; c < Model_->columnCount(); ++c) {
    const int header = headerMetrics.horizontalAdvance(Model_->HeaderText(c)) + 24;
    Table->setColumnWidth(c, std::max({c == 0 ? x : y, undefined, header}));
  }
}

// Returns false so that a check can end with return refuse(...). The field gets the focus with its
// text selected, ready to be retyped.
bool TTableauValeursPage::refuse(QLineEdit* edit, const QString& text) {
  showMessage(this, {QMessageBox::Warning, QStringLiteral("Information"), text, QMessageBox::Ok, QMessageBox::Ok});
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  return false;
}

bool TTableauValeursPage::Calculer() {
  long double first = 0, step = 0;
  QString reason;
  if (!ReadValue(EditPremiere->text(), first, reason))
    return refuse(EditPremiere, QStringLiteral("Première valeur : ") + reason);
  if (!ReadValue(EditPas->text(), step, reason)) return refuse(EditPas, QStringLiteral("Pas : ") + reason);
  // A zero step would give the same x on every row.
  if (step == 0) return refuse(EditPas, QStringLiteral("Pas : le pas doit être différent de 0."));

  bool ok = false;
  // toInt refuses text that is not a whole number, such as "2.5" or an empty field.
  const int count = EditNombre->text().trimmed().toInt(&ok);
  if (!ok || count < 1 || count > MaxValeurs)
    return refuse(EditNombre, QStringLiteral("Nombre de valeurs : tapez un nombre entier de 1 à %1.").arg(MaxValeurs));

  // Two values of x the table would show alike: the step is lost beside the
  // first value. The widest x, at either end, is where that happens first.
  if (count > 1) {
    // For example, with first 1 and step 1E-16, 1 and 1 + 1E-16 print alike at 15 digits, so the
    // step is refused.
    const long double last = first + static_cast<long double>(count - 1) * step;
    if (NumberText(first, true) == NumberText(first + step, true) ||
        NumberText(last - step, true) == NumberText(last, true))
      return refuse(EditPas, QStringLiteral("Pas : le pas est trop petit à côté des valeurs de x "
                                            "(deux valeurs de x seraient écrites pareil)."));
  }

  // Nothing is stored until every check passes, so a refused entry leaves the table as it was.
  Premiere_ = first;
  Pas_ = step;
  Nombre_ = count;
  Model_->Reset([&] {
    Model_->First = first;
    Model_->Step = step;
    Model_->Count = count;
  });
  fitColumns();
  return true;
}

QString TTableauValeursPage::TableText() const {
  const int columns = Model_->columnCount();
  QString text;
  // Reserves about 12 characters per cell, header row included, so that a large table is not
  // regrown cell by cell.
  text.reserve(static_cast<qsizetype>(Model_->Count + 1) * columns * 12);
  // Tab-separated lines, header first, built from the same cell texts as the view, so a
  // spreadsheet takes each cell as one value.
  for (int c = 0; c < columns; ++c) {
    if (c > 0) text += QLatin1Char('\t');
    text += Model_->HeaderText(c);
  }
  text += QLatin1Char('\n');
  for (int r = 0; r < Model_->Count; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c > 0) text += QLatin1Char('\t');
      text += Model_->CellText(r, c);
    }
    text += QLatin1Char('\n');
  }
  return text;
}

// Draws, from firstRow on, as many rows as fit under a bold header, and returns the first row not
// drawn so the caller can go on in the next area. firstRow comes back unchanged when the area
// cannot hold the header and one row, or when the arguments give nothing to draw.
int TTableauValeursPage::DessinerTableau(QPainter& painter, const QRect& area, int firstRow) const {
  const int columns = Model_->columnCount();
  const QFontMetrics metrics(painter.font(), painter.device());
  // Rows are a third taller than the font's height.
  const int line = metrics.height() + metrics.height() / 3;
  const int pad = metrics.averageCharWidth();
  if (firstRow < 0 || columns <= 0 || line <= 0 || area.height() < 2 * line) return firstRow;
  // All columns share the width equally; whatever the division leaves over stays unused.
  const int width = area.width() / columns;
  painter.save();
  const QFont font = painter.font();
  QFont bold = font;
  bold.setBold(true);
  painter.setFont(bold);
  int y = area.top();
  for (int c = 0; c < columns; ++c)
    painter.drawText(QRect(area.left() + c * width, y, width, line), Qt::AlignCenter, Model_->HeaderText(c));
  painter.setFont(font);
  y += line;
  painter.drawLine(area.left(), y, area.left() + columns * width, y);
  int row = firstRow;
  // QRect::bottom() is top + height - 1, hence the + 1: a row fits when it ends on the area's last
  // pixel.
  for (; row < Model_->Count && y + line <= area.bottom() + 1; ++row, y += line)
    for (int c = 0; c < columns; ++c)
      painter.drawText(QRect(area.left() + c * width + pad, y, width - 2 * pad, line), Qt::AlignRight | Qt::AlignVCenter,
                       Model_->CellText(row, c));
  for (int c = 1; c < columns; ++c)
    painter.drawLine(area.left() + c * width, area.top(), area.left() + c * width, y);
  painter.restore();
  return row;
}

bool TTableauValeursPage::Copier() {
  // The table is first computed again from the typed fields, so the copy matches what they show; a
  // refused entry copies nothing.
  if (!Calculer()) return false;
  QApplication::clipboard()->setText(TableText());
  return true;
}

void TTableauValeursPage::showEvent(QShowEvent* event) {
  // The page's window is known only once the page is shown, so the watching starts here; the
  // document is taken again in case it changed while the page was hidden.
  followWindow();
  DocumentChanged();
  QWidget::showEvent(event);
}

// The window tells nobody when its objects change, but every change shows in
// its object tree: the page watches the tree and takes the document again
// once the window is done (a deletion empties the tree's row before the
// object goes).
void TTableauValeursPage::followWindow() {
  // Connects only once. A page that is not in the main window, or whose window has no tree,
  // watches nothing and tries again at the next show.
  if (Following_) return;
  auto* window = qobject_cast<TFormCourbalis*>(this->window());
  if (!window || !window->TreeView) return;
  Following_ = true;
  QAbstractItemModel* tree = window->TreeView->model();
  connect(tree, &QAbstractItemModel::rowsInserted, this, [this] { scheduleSync(); });
  connect(tree, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleSync(); });
  connect(tree, &QAbstractItemModel::dataChanged, this, [this] { scheduleSync(); });
  connect(tree, &QAbstractItemModel::modelReset, this, [this] { scheduleSync(); });
  connect(tree, &QAbstractItemModel::layoutChanged, this, [this] { scheduleSync(); });
}

void TTableauValeursPage::scheduleSync() {
  // The many tree signals of one change give a single DocumentChanged. The zero-delay timer runs
  // once the window's current handling is over, and SyncPending_ stops further timers until then.
  if (SyncPending_) return;
  SyncPending_ = true;
  QTimer::singleShot(0, this, [this] {
    SyncPending_ = false;
    DocumentChanged();
  });
}
