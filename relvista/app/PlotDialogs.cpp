/*
 * Builds several modal dialogs in code. Tambigu picks one line from a list. Tselectcrb moves curve
 * lines from a chosen source window's list to a chosen list and tracks the source and target
 * window numbers. Tinfodist shows and prints the geometry between two points, and TCoeffZoom
 * collects a zoom factor and a centre. Widgets are children of their dialog, so Qt deletes them
 * with it, and callers read results through accessors after the dialog runs. Tselectcrb gets its
 * lines from the lister callback, can create a window through newWindow, and lists such a window
 * with ListMadeWindow.
 */
#include "PlotDialogs.h"

#include "NumberFormat.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Numbers are shown in the format FormatReal gives.
QString num(double v) { return QString::fromStdString(relvista::FormatReal(v)); }
} // namespace

// ---- Tambigu ----

Tambigu::Tambigu(const QStringList& lines, QWidget* parent) : QDialog(parent), lines_(lines) {
  setWindowTitle(QStringLiteral("Choix d'un tracé"));
  auto* layout = new QHBoxLayout(this);
  list_ = new QListWidget(this);
  list_->addItems(lines);
  list_->setMinimumWidth(360);
  layout->addWidget(list_, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("Votre choix :"), this));
  edit_ = new QLineEdit(this);
  edit_->setReadOnly(true);
  edit_->setMinimumWidth(220);
  // The first line is preselected, so OK without a click returns it. An empty list leaves the
  // choice empty.
  if (!lines.isEmpty()) {
    edit_->setText(lines.first());
    list_->setCurrentRow(0);
  }
  right->addWidget(edit_);
  right->addStretch(1);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  right->addWidget(buttons);
  layout->addLayout(right);
  // The read-only edit mirrors the current row, so the choice is always a list line or empty.
  connect(list_, &QListWidget::currentTextChanged, edit_, &QLineEdit::setText);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString Tambigu::choice() const { return edit_->text(); }
// With duplicate lines this is the first match. It is -1 when the choice is empty or not in the
// list.
int Tambigu::choiceIndex() const { return static_cast<int>(lines_.indexOf(edit_->text())); }

// ---- Tselectcrb ----

QString WindowComboText(int number, const QString& caption) {
  // For example, 3 and "Essai" give "#3: Essai".
  return QStringLiteral("#%1: %2").arg(number).arg(caption);
}

// Signals on the target are blocked while its new entry is selected, so the target handler does
// not run again and create another window.
void ListMadeWindow(int number, QComboBox* target, std::initializer_list<QComboBox*> sources) {
  const QString text = WindowComboText(number, QStringLiteral("Fenêtre %1").arg(number));
  for (QComboBox* c : sources) c->addItem(text);
  const QSignalBlocker quiet(target);
  target->addItem(text);
  target->setCurrentIndex(target->count() - 1);
}

Tselectcrb::Tselectcrb(const QString& title, const QString& prompt, int currentWindow,
                       const QList<WindowEntry>& others, std::function<QStringList(int)> lister,
                       std::function<int()> newWindow, TColor colour, QWidget* parent)
    : QDialog(parent), others_(others), lister_(std::move(lister)), newWindow_(std::move(newWindow)),
      current_(currentWindow), source_(currentWindow), target_(currentWindow) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("Sélection des courbes") : title);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, toQColor(colour));
  setPalette(pal);
  auto* grid = new QGridLayout(this);
  if (!prompt.isEmpty()) grid->addWidget(new QLabel(prompt, this), 0, 0, 1, 2);
  sourceCombo_ = new QComboBox(this);
  targetCombo_ = new QComboBox(this);
  // Index layout: source 0 is the current window and others_ start at 1; target 0 is current, 1 is
  // new, and others_ start at 2. fillSource and the target handler depend on these offsets.
  sourceCombo_->addItem(QStringLiteral("Fenêtre courante"));
  targetCombo_->addItem(QStringLiteral("Fenêtre courante"));
  targetCombo_->addItem(QStringLiteral("Nouvelle fenêtre"));
  for (const WindowEntry& w : others_) {
    const QString t = WindowComboText(w.number, w.caption);
    sourceCombo_->addItem(t);
    targetCombo_->addItem(t);
  }
  grid->addWidget(sourceCombo_, 1, 0);
  grid->addWidget(targetCombo_, 1, 1);
  availableHeading_ = new QLabel(QStringLiteral("Courbes ou aires disponibles"), this);
  chosenHeading_ = new QLabel(QStringLiteral("Courbes ou aires sélectionnées"), this);
  grid->addWidget(availableHeading_, 2, 0);
  grid->addWidget(chosenHeading_, 2, 1);
  left_ = new QListWidget(this);
  left_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  right_ = new QListWidget(this);
  left_->setMinimumWidth(300);
  right_->setMinimumWidth(300);
  // The filters on both viewports intercept tooltip events; see eventFilter.
  left_->viewport()->installEventFilter(this);
  right_->viewport()->installEventFilter(this);
  left_->setMouseTracking(true);
  right_->setMouseTracking(true);
  grid->addWidget(left_, 3, 0);
  grid->addWidget(right_, 3, 1);
  auto* row = new QHBoxLayout;
  auto* all = new QPushButton(QStringLiteral("&Sélectionner Tout"), this);
  auto* none = new QPushButton(QStringLiteral("&Effacer Tout"), this);
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), this);
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  ok->setDefault(true); // Return confirms
  row->addWidget(all);
  row->addWidget(none);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  grid->addLayout(row, 4, 0, 1, 2);
  connect(all, &QPushButton::clicked, this, &Tselectcrb::selectAll);
  connect(none, &QPushButton::clicked, this, &Tselectcrb::clearAll);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A click on any left line copies every selected line that the right list does not hold yet.
  connect(left_, &QListWidget::itemClicked, this, [this] { takeSelected(); });
  // A click on a right line removes it, and deleting the item also takes it out of the list.
  connect(right_, &QListWidget::itemClicked, this, [](QListWidgetItem* item) { delete item; });
  connect(sourceCombo_, &QComboBox::currentIndexChanged, this, &Tselectcrb::fillSource);
  connect(targetCombo_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i == 0)
      target_ = current_;
    else if (i == 1) {
      // When there is no factory, or the factory returns the current number, the target stays
      // current. Otherwise the new window is appended to others_ and to both combos, keeping the
      // offsets: as others_ entry k it sits at source index k+1 and target index k+2.
      target_ = newWindow_ ? newWindow_() : current_;
      if (target_ != current_) {
        others_.append({target_, QStringLiteral("Fenêtre %1").arg(target_)});
        ListMadeWindow(target_, targetCombo_, {sourceCombo_});
      }
    } else
      target_ = others_[i - 2].number;
  });
  // The available list starts filled from the current window.
  fillSource(0);
}

void Tselectcrb::setListHeadings(const QString& available, const QString& chosen) {
  availableHeading_->setText(available);
  chosenHeading_->setText(chosen);
}

QString Tselectcrb::availableHeading() const { return availableHeading_->text(); }
QString Tselectcrb::chosenHeading() const { return chosenHeading_->text(); }

void Tselectcrb::fillSource(int index) {
  // Index 0 or less means the current window; index 2 gives others_[1].number.
  source_ = index <= 0 ? current_ : others_[index - 1].number;
  left_->clear();
  if (lister_) left_->addItems(lister_(source_));
}

void Tselectcrb::takeSelected() {
  for (int i = 0; i < left_->count(); ++i) {
    QListWidgetItem* it = left_->item(i);
    // Exact-match lookup keeps duplicate lines out of the chosen list.
    if (it->isSelected() && right_->findItems(it->text(), Qt::MatchExactly).isEmpty()) right_->addItem(it->text());
  }
}

void Tselectcrb::selectAll() {
  for (int i = 0; i < left_->count(); ++i)
    if (right_->findItems(left_->item(i)->text(), Qt::MatchExactly).isEmpty()) right_->addItem(left_->item(i)->text());
}

void Tselectcrb::clearAll() { right_->clear(); }

// The lines come back in the order they were added to the right list.
QStringList Tselectcrb::selected() const {
  QStringList out;
  for (int i = 0; i < right_->count(); ++i) out << right_->item(i)->text();
  return out;
}

bool Tselectcrb::eventFilter(QObject* o, QEvent* e) {
  // A tooltip shows the full text of the line under the pointer. The event is consumed even away
  // from any line, so no other hint appears there.
  if (e->type() == QEvent::ToolTip) {
    auto* list = o == left_->viewport() ? left_ : right_;
    auto* he = static_cast<QHelpEvent*>(e);
    if (QListWidgetItem* it = list->itemAt(he->pos()))
      QToolTip::showText(he->globalPos(), it->text(), list);
    else
      QToolTip::hideText(); // the hints away from the lines are not shown
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// ---- Tinfodist ----

QString Tinfodist::slopeText(double dx, double dy) {
  // dx = 2 and dy = 1 give "0.5". With dx = 0 the sign of dy picks "+infini" or "-infini", and dy
  // = 0 as well gives "+indéterminé".
  if (dx != 0) return num(dy / dx);
  if (dy > 0) return QStringLiteral("+infini");
  if (dy < 0) return QStringLiteral("-infini");
  return QStringLiteral("+indéterminé");
}

Tinfodist::Tinfodist(double x1, double y1, double x2, double y2, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Informations distances"));
  const double dx = x2 - x1, dy = y2 - y1;
  // lines_ is kept as a member because the print button prints these same lines.
  lines_ << QStringLiteral("Premier point : A(") + num(x1) + QLatin1Char(';') + num(y1) + QLatin1Char(')')
         << QStringLiteral("Second point : B(") + num(x2) + QLatin1Char(';') + num(y2) + QLatin1Char(')')
         << QStringLiteral("Coordonnées du vecteur AB") << QStringLiteral("dx = ") + num(dx)
         << QStringLiteral("dy = ") + num(dy) << QStringLiteral("Pente de la droite (AB)")
         << QStringLiteral("dy/dx = ") + slopeText(dx, dy) << QStringLiteral("Distance AB")
         << QStringLiteral("d = ") + num(std::sqrt(dx * dx + dy * dy));
  auto* layout = new QVBoxLayout(this);
  for (const QString& l : lines_) {
    auto* label = new QLabel(l, this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Lines with neither '=' nor '(' are shown bold as headings. "Distance AB" is bold, while
    // "Pente de la droite (AB)" stays regular because of its parenthesis.
    if (!l.contains(QLatin1Char('=')) && !l.contains(QLatin1Char('('))) {
      QFont f = label->font();
      f.setBold(true);
      label->setFont(f);
    }
    layout->addWidget(label);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  auto* print = buttons->addButton(QStringLiteral("&Imprimer"), QDialogButtonBox::ActionRole);
  // The lines are printed as plain text, one per line, only after the print dialog is accepted.
  connect(print, &QPushButton::clicked, this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QTextDocument doc;
    doc.setPlainText(lines_.join(QLatin1Char('\n')));
    doc.print(&printer);
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// ---- TCoeffZoom ----

TCoeffZoom::TCoeffZoom(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Zoom automatique"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Donner le facteur d'agrandissement du zoom :"), this));
  // Factor 10 and centre (0, 0) are the defaults. The fields hold text, and this dialog does no
  // parsing.
  factor_ = new QLineEdit(QStringLiteral("10"), this);
  layout->addWidget(factor_);
  layout->addWidget(new QLabel(QStringLiteral("Un coefficient égal à 10 divise les échelles par 10... "), this));
  layout->addWidget(new QLabel(QStringLiteral("Un coefficient égal à 0,1 multiplie les échelles par 10..."), this));
  layout->addWidget(new QLabel(QStringLiteral("Zoom centré sur :"), this));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Xo ="), this), 0, 0);
  x0_ = new QLineEdit(QStringLiteral("0"), this);
  grid->addWidget(x0_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Yo ="), this), 1, 0);
  y0_ = new QLineEdit(QStringLiteral("0"), this);
  grid->addWidget(y0_, 1, 1);
  layout->addLayout(grid);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}
