// The main window's side panel (axes box and object list) and its link with
// the plot's events.
#include "AnalysisCommands.h"
#include "CommentBox.h"
#include "FloatText.h"
#include "FormCourbalis.h"

#include "FormulaPanel.h"
#include "MessageBox.h"
#include "MyComboColorUnit.h"
#include "StepSpinBox.h"
#include "Traceurfx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// All four bound boxes use this format, so 3.14159 shows as "3.14".
QString twoDecimals(double v) {
  return QString::asprintf("%.2f", v);
}
QString fromUtf8(const std::string& s) {
  return QString::fromStdString(s);
}
// The plot's background colour of construction.
constexpr TColor DefaultBackground = 15724527;
} // namespace

// Each control is stored in its member and wired to the plot. Every handler that writes to the
// plot checks Syncing_, so refreshAxesBox can set the controls from the plot without sending the
// values back.
QWidget* TFormCourbalis::buildAxesBox() {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(6, 4, 6, 4);
  v->setSpacing(3);

  CheckGrad = new QCheckBox(QStringLiteral("Auto graduation"));
  CheckAxes = new QCheckBox(QStringLiteral("Afficher les Axes"));
  CheckGrille = new QCheckBox(QStringLiteral("Afficher la grille"));
  CheckGradSec = new QCheckBox(QStringLiteral("Graduation secondaire"));
  for (QCheckBox* c : {CheckGrad, CheckAxes, CheckGrille, CheckGradSec})
    v->addWidget(c);

  auto* colours = new QFormLayout;
  colours->setContentsMargins(0, 4, 0, 4);
  PanelAxesColor = new TMyComboColor;
  PanelAxesColor->setObjectName(QStringLiteral("PanelAxesColor"));
  PanelPlanColor = new TMyComboColor;
  PanelPlanColor->setObjectName(QStringLiteral("PanelPlanColor"));
  colours->addRow(QStringLiteral("Aaxes"), PanelAxesColor);
  colours->addRow(QStringLiteral("Ariere plan"), PanelPlanColor);
  v->addLayout(colours);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  GradOx = new TStepSpinBox;
  GradOx->setObjectName(QStringLiteral("GradOx"));
  GradOy = new TStepSpinBox;
  GradOy->setObjectName(QStringLiteral("GradOy"));
  grid->addWidget(new QLabel(QStringLiteral("Pas Ox")), 0, 0);
  grid->addWidget(GradOx, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Pas Oy")), 1, 0);
  grid->addWidget(GradOy, 1, 1);
  // Each entry pairs the member to fill with its name, which gives both the object name (for
  // example "EditXmin") and the label. The rows start at 2, below the two step rows.
  const std::pair<QLineEdit**, const char*> bounds[] = {
      {&EditXmin, "Xmin"}, {&EditXmax, "Xmax"}, {&EditYmin, "Ymin"}, {&EditYmax, "Ymax"}};
  int row = 2;
  for (const auto& [edit, name] : bounds) {
    *edit = new QLineEdit;
    (*edit)->setObjectName(QStringLiteral("Edit") + QLatin1String(name));
    (*edit)->setAlignment(Qt::AlignRight);
    grid->addWidget(new QLabel(QLatin1String(name)), row, 0);
    grid->addWidget(*edit, row, 1);
    QLineEdit* e = *edit;
    // Only Return commits a bound. The lambda captures the box so boundEntered knows which bound
    // it is.
    connect(e, &QLineEdit::returnPressed, this, [this, e] { boundEntered(e); });
    ++row;
  }
  grid->setColumnStretch(1, 1);
  v->addLayout(grid);
  v->addStretch(1);

  // The step boxes follow the tick even while syncing; only the write to the plot is guarded.
  connect(CheckGrad, &QCheckBox::toggled, this, [this](bool on) {
    GradOx->setEnabled(!on);
    GradOy->setEnabled(!on);
    if (!Syncing_) MyTraceurfx->SetAutoGrad(on);
  });
  connect(CheckAxes, &QCheckBox::toggled, this, [this](bool on) {
    if (!Syncing_) MyTraceurfx->SetShowAxes(on);
  });
  connect(CheckGrille, &QCheckBox::toggled, this, [this](bool on) {
    if (!Syncing_) MyTraceurfx->SetShowGrille(on);
  });
  connect(CheckGradSec, &QCheckBox::toggled, this, [this](bool on) {
    if (!Syncing_) MyTraceurfx->SetShowGradSec(on);
  });
  // The colour pickers report through callbacks, not signals; each handler checks Syncing_ itself.
  PanelAxesColor->OnColorChange = [this](QObject*) { axesColourPicked(); };
  PanelPlanColor->OnColorChange = [this](QObject*) { backgroundColourPicked(); };
  // The boxes report values in their own units; stepChanged converts them into the plot's step.
  connect(GradOx, &QDoubleSpinBox::valueChanged, this,
          [this](double u) { stepChanged(GradOx, u); });
  connect(GradOy, &QDoubleSpinBox::valueChanged, this,
          [this](double u) { stepChanged(GradOy, u); });
  return box;
}

// The tree and the check list each hold one row per plot object, in the plot list's order. Row i
// of either widget is Graphes().Graph(i), and every method below relies on that.
QWidget* TFormCourbalis::buildObjectsBox() {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(4, 4, 4, 4);
  TreeView = new QTreeWidget;
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->setHeaderHidden(true);
  TreeView->setRootIsDecorated(false);
  TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The filter lets the Delete key in the tree delete the selected object (see eventFilter).
  TreeView->installEventFilter(this);
  v->addWidget(TreeView, 3);

  CheckList = new QListWidget;
  CheckList->setObjectName(QStringLiteral("CheckList"));
  v->addWidget(CheckList, 2);

  ToolButton13 = new QPushButton(QStringLiteral("Visualier/Cacher tout les graphes "));
  ToolButton13->setObjectName(QStringLiteral("ToolButton13"));
  v->addWidget(ToolButton13);

  connect(TreeView, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!Syncing_) TreeViewChange();
  });
  connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] { MenuEditerClick(); });
  // A right click first selects the item under the pointer, so the menu's states, set by
  // PopupMenu2Popup, refer to that item. A click on empty space keeps the selection as it was.
  connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (QTreeWidgetItem* item = TreeView->itemAt(pos)) TreeView->setCurrentItem(item);
    PopupMenu2Popup();
    PopupMenu2->popup(TreeView->viewport()->mapToGlobal(pos));
  });
  connect(CheckList, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { checkListChanged(item); });
  connect(ToolButton13, &QPushButton::clicked, this, [this] { ToolButton13Click(); });
  // Sets the empty-list tooltip; refreshObjectHint skips Analysis while it is still null.
  refreshObjectHint();
  return box;
}

// ---------------------------------------------------------------------------
// Plot events and the axes box
// ---------------------------------------------------------------------------

void TFormCourbalis::connectPlot() {
  // A change of graduation can move both the steps and the bounds, so both are reread from the
  // plot.
  MyTraceurfx->OnGradChange = [this](TTraceurfx*) {
    refreshSteps();
    refreshBounds();
  };
  MyTraceurfx->OnCursChange = [this](TTraceurfx*, double x, double y) {
    Panelxy->setText(QString::asprintf("x=%.2f | y=%.2f", x, y));
  };
  MyTraceurfx->OnXminChange = [this](TTraceurfx*, double x) { EditXmin->setText(twoDecimals(x)); };
  MyTraceurfx->OnXmaxChange = [this](TTraceurfx*, double x) { EditXmax->setText(twoDecimals(x)); };
  MyTraceurfx->OnYminChange = [this](TTraceurfx*, double y) { EditYmin->setText(twoDecimals(y)); };
  MyTraceurfx->OnYmaxChange = [this](TTraceurfx*, double y) { EditYmax->setText(twoDecimals(y)); };
  // After a load, the axes box is reread from the plot, the commentary is shown, and its text is
  // copied into CommentHolder_.
  MyTraceurfx->OnLoaded = [this](TTraceurfx*) {
    refreshAxesBox();
    CommentBox->ShowCommentaire();
    CommentHolder_ = MyTraceurfx->Commentaire;
  };
  MyTraceurfx->MessageHook = [this](const QString& caption, const QString& text) {
    showMessage(this, {QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok});
  };
}

// Syncing_ covers only the widget writes whose handlers would otherwise write back to the plot.
// refreshSteps keeps and restores the flag itself, so it can run after the flag is cleared.
void TFormCourbalis::refreshAxesBox() {
  Syncing_ = true;
  CheckGrad->setChecked(MyTraceurfx->AutoGrad());
  GradOx->setEnabled(!MyTraceurfx->AutoGrad());
  GradOy->setEnabled(!MyTraceurfx->AutoGrad());
  CheckAxes->setChecked(MyTraceurfx->ShowAxes());
  CheckGrille->setChecked(MyTraceurfx->ShowGrille());
  CheckGradSec->setChecked(MyTraceurfx->ShowGradSec());
  PanelAxesColor->setSelectedColor(MyTraceurfx->AxesColor());
  PanelPlanColor->setSelectedColor(MyTraceurfx->CouleurFond());
  Syncing_ = false;
  setFormulaPanelBackground(MyTraceurfx->CouleurFond());
  refreshSteps();
  refreshBounds();
}

// The picker's "Auto" is no colour at all: axes or a background of no colour
// would vanish, so "Auto" brings back the plot's own default instead.
void TFormCourbalis::axesColourPicked() {
  // Besides plot updates, this guard stops the reset to black below from running this handler a
  // second time.
  if (Syncing_) return;
  TColor c = PanelAxesColor->SelectedColor();
  if (c == clNone) {
    c = clBlack;
    // Putting black back in the picker would fire OnColorChange again; Syncing_ makes that call
    // return at once.
    Syncing_ = true;
    PanelAxesColor->setSelectedColor(c);
    Syncing_ = false;
  }
  MyTraceurfx->SetAxesColor(c);
}

void TFormCourbalis::backgroundColourPicked() {
  if (Syncing_) return;
  TColor c = PanelPlanColor->SelectedColor();
  if (c == clNone) {
    // "Auto" is replaced by the plot's construction colour, and the formula panel follows the new
    // background.
    c = DefaultBackground;
    Syncing_ = true;
    PanelPlanColor->setSelectedColor(c);
    Syncing_ = false;
  }
  MyTraceurfx->SetCouleurFond(c);
  setFormulaPanelBackground(c);
}

void TFormCourbalis::refreshSteps() {
  // The previous value is restored, not cleared, so a caller that already set Syncing_ keeps its
  // guard.
  const bool was = Syncing_;
  Syncing_ = true;
  // setValue fires valueChanged, and stepChanged ignores it because Syncing_ is set here.
  GradOx->setValue(TStepSpinBox::toUnits(MyTraceurfx->PasGraduX()));
  GradOy->setValue(TStepSpinBox::toUnits(MyTraceurfx->PasGraduY()));
  Syncing_ = was;
}

void TFormCourbalis::refreshBounds() {
  EditXmin->setText(twoDecimals(MyTraceurfx->Xmin()));
  EditXmax->setText(twoDecimals(MyTraceurfx->Xmax()));
  EditYmin->setText(twoDecimals(MyTraceurfx->Ymin()));
  EditYmax->setText(twoDecimals(MyTraceurfx->Ymax()));
  // The points of interest are those of the view.
  if (Analysis) Analysis->DocumentChanged();
}

// Steps of 0 or below never reach the plot. refreshSteps always runs, so the box ends up showing
// the step the plot kept. For example, typing 0 leaves the box at the step already in force.
void TFormCourbalis::stepChanged(TStepSpinBox* box, double units) {
  if (Syncing_) return;
  // A step of 0 is refused by the plot; the box shows the step in force again.
  if (units > 0) {
    const double step = TStepSpinBox::fromUnits(units);
    if (box == GradOx)
      MyTraceurfx->SetPasGraduX(step);
    else
      MyTraceurfx->SetPasGraduY(step);
  }
  refreshSteps();
}

// Text that is empty, that parseFloat rejects, or that is not finite never reaches a setter. In
// every case the box is then rewritten from the plot, so typing "abc" in Xmax brings back the old
// value, such as "10.00".
void TFormCourbalis::boundEntered(QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  double v = 0;
  if (!text.isEmpty() && parseFloat(text.toStdString(), v) && std::isfinite(v)) {
    // The plot refuses bounds it cannot show (reversed, empty, huge or too
    // narrow a range); the box then shows the bound in force again.
    if (edit == EditXmin)
      MyTraceurfx->SetXmin(v);
    else if (edit == EditXmax)
      MyTraceurfx->SetXmax(v);
    else if (edit == EditYmin)
      MyTraceurfx->SetYmin(v);
    else if (edit == EditYmax)
      MyTraceurfx->SetYmax(v);
  }
  if (edit == EditXmin)
    edit->setText(twoDecimals(MyTraceurfx->Xmin()));
  else if (edit == EditXmax)
    edit->setText(twoDecimals(MyTraceurfx->Xmax()));
  else if (edit == EditYmin)
    edit->setText(twoDecimals(MyTraceurfx->Ymin()));
  else if (edit == EditYmax)
    edit->setText(twoDecimals(MyTraceurfx->Ymax()));
}

// ---------------------------------------------------------------------------
// Objects: tree, check list and plot list in step
// ---------------------------------------------------------------------------

int TFormCourbalis::SelectedIndex() const {
  // The tree allows single selection only, so the first selected item is the only one; its
  // top-level index is the plot index.
  const QList<QTreeWidgetItem*> sel = TreeView->selectedItems();
  if (sel.isEmpty()) return -1;
  return TreeView->indexOfTopLevelItem(sel.first());
}

void TFormCourbalis::SelectIndex(int i) {
  // Any out-of-range index, -1 included, clears both the selection and the current item.
  if (i < 0 || i >= TreeView->topLevelItemCount()) {
    TreeView->clearSelection();
    TreeView->setCurrentItem(nullptr);
    return;
  }
  TreeView->setCurrentItem(TreeView->topLevelItem(i));
  TreeView->topLevelItem(i)->setSelected(true);
}

// Both widgets get the same icon and caption. Callers set Syncing_, because adding a checkable
// item fires itemChanged, which would otherwise reach checkListChanged.
void TFormCourbalis::appendNode(const TGraphe& g, bool visible) {
  const QIcon icon(QPixmap::fromImage(g.GetIcon()));
  auto* node = new QTreeWidgetItem(QStringList{fromUtf8(Caption(g))});
  node->setIcon(0, icon);
  TreeView->addTopLevelItem(node);
  auto* entry = new QListWidgetItem(icon, fromUtf8(Caption(g)));
  entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
  entry->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
  CheckList->addItem(entry);
}

void TFormCourbalis::RebuildObjectList() {
  // Both widgets are emptied and refilled from the plot list in order, with handlers blocked. The
  // selection is gone afterwards, so the formula panel is hidden.
  Syncing_ = true;
  TreeView->clear();
  CheckList->clear();
  TGraphes& list = MyTraceurfx->Graphes();
  for (int i = 0; i < list.Count(); ++i)
    appendNode(*list.Graph(i), list.Graph(i)->Visible);
  Syncing_ = false;
  hideFormulaPanel();
  refreshObjectHint();
}

void TFormCourbalis::refreshObjectHint() {
  TreeView->setToolTip(TreeView->topLevelItemCount() > 0
                           ? QStringLiteral("Double clic pour modifier..")
                           : QString());
  // Every change of the list comes here: the analysis commands follow it.
  if (Analysis) Analysis->DocumentChanged();
}

// Analysis states are refreshed first, whatever is selected. With nothing selected the panel
// hides. A line shows its tree caption, and every other kind shows FullCaption.
void TFormCourbalis::TreeViewChange() {
  if (Analysis) Analysis->RefreshStates();
  const int i = SelectedIndex();
  TGraphe* g = i >= 0 ? MyTraceurfx->Graphes().Graph(i) : nullptr;
  if (!g) {
    hideFormulaPanel();
    return;
  }
  const QString text =
      g->Kind == GraphKindDroite ? TreeView->topLevelItem(i)->text(0) : fromUtf8(FullCaption(*g));
  FormulaPanel_->SetFormula(text);
  setFormulaPanelBackground(MyTraceurfx->CouleurFond());
  FormulaPanel_->show();
  FormulaPanel_->raise();
}

// The item's row is the object's index in the plot list. A check state equal to the object's
// visibility returns before the document is marked modified.
void TFormCourbalis::checkListChanged(QListWidgetItem* item) {
  if (Syncing_) return;
  const int i = CheckList->row(item);
  TGraphe* g = MyTraceurfx->Graphes().Graph(i);
  if (!g) return;
  const bool visible = item->checkState() == Qt::Checked;
  if (g->Visible == visible) return;
  g->Visible = visible;
  MyPage_.SetModified(true);
  MyTraceurfx->Redraw();
}

void TFormCourbalis::refreshCommandStates() {
  // Each command is enabled only when its subsystem has installed the matching hook.
  InsertFonction1->setEnabled(static_cast<bool>(TFonction::EditorHook));
  InsertDroite1->setEnabled(static_cast<bool>(TDroite::EditorHook));
  Axes1->setEnabled(static_cast<bool>(TTraceurfx::AxesEditorHook));
  // The function information dialog belongs to the derivative subsystem.
  Infoderive->setEnabled(static_cast<bool>(TFonction::InfoHook));
}

// The states are refreshed on every show, before the base class handles the event.
void TFormCourbalis::showEvent(QShowEvent* event) {
  refreshCommandStates();
  QMainWindow::showEvent(event);
}

// A function needs TFonction's editor hook, and every other kind uses TDroite's. Visible and
// Delete need only a selection; the Visible mark mirrors the object's visibility.
void TFormCourbalis::Edition1Click() {
  refreshCommandStates();
  const int i = SelectedIndex();
  TGraphe* g = i >= 0 ? MyTraceurfx->Graphes().Graph(i) : nullptr;
  // Editing needs the editor of the object's kind, installed by its subsystem.
  const bool editor = g && (g->Kind == GraphKindFonction ? static_cast<bool>(TFonction::EditorHook)
                                                         : static_cast<bool>(TDroite::EditorHook));
  MenuEditer->setEnabled(editor);
  MenuVisible->setEnabled(g != nullptr);
  MenuSupprimer->setEnabled(g != nullptr);
  MenuVisible->setChecked(g && g->Visible);
}

// The function information item appears only when a function is selected.
void TFormCourbalis::PopupMenu2Popup() {
  Edition1Click();
  const int i = SelectedIndex();
  TGraphe* g = i >= 0 ? MyTraceurfx->Graphes().Graph(i) : nullptr;
  Infoderive->setVisible(g && g->Kind == GraphKindFonction);
}

// The new object is appended, so it sits at the last index. Selecting it with Syncing_ clear may
// run TreeViewChange through the selection signal, and the explicit call then shows its formula.
void TFormCourbalis::objectInserted(const TGraphe& g) {
  Syncing_ = true;
  appendNode(g, true);
  Syncing_ = false;
  refreshObjectHint();
  MyPage_.SetModified(true);
  SelectIndex(TreeView->topLevelItemCount() - 1);
  TreeViewChange();
}

// A null result from AddGraph means the list does not hold that kind, and nothing is listed.
// Otherwise the plot is redrawn before the widgets gain the row.
TGraphe* TFormCourbalis::AddObject(std::unique_ptr<TGraphe> g) {
  TGraphe* added = MyTraceurfx->Graphes().AddGraph(std::move(g));
  if (!added) return nullptr;
  MyTraceurfx->Redraw();
  objectInserted(*added);
  return added;
}

void TFormCourbalis::ToolButton17Click() {
  // A null result means no function was inserted, and the widgets stay unchanged.
  if (TFonction* f = MyTraceurfx->InsertFonction()) objectInserted(*f);
}

void TFormCourbalis::ToolButton16Click() {
  if (TDroite* d = MyTraceurfx->InsertDroite()) objectInserted(*d);
}

// A refused edit leaves everything untouched. Otherwise both widgets' rows are renamed under
// Syncing_, because setText on a list item fires itemChanged.
void TFormCourbalis::MenuEditerClick() {
  const int i = SelectedIndex();
  TGraphe* g = i >= 0 ? MyTraceurfx->Graphes().Graph(i) : nullptr;
  if (!g || !Edit(*g)) return;
  const QIcon icon(QPixmap::fromImage(g->GetIcon()));
  Syncing_ = true;
  TreeView->topLevelItem(i)->setText(0, fromUtf8(Caption(*g)));
  TreeView->topLevelItem(i)->setIcon(0, icon);
  CheckList->item(i)->setIcon(icon);
  CheckList->item(i)->setText(fromUtf8(Caption(*g)));
  Syncing_ = false;
  MyTraceurfx->Redraw();
  MyPage_.SetModified(true);
  TreeViewChange();
}

void TFormCourbalis::MenuVisibleClick() {
  const int i = SelectedIndex();
  TGraphe* g = i >= 0 ? MyTraceurfx->Graphes().Graph(i) : nullptr;
  if (!g) return;
  // The new visibility is taken from the action's check mark, not from the object.
  const bool visible = MenuVisible->isChecked();
  Syncing_ = true;
  // The check is written under Syncing_, so checkListChanged does not apply the same change a
  // second time.
  CheckList->item(i)->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
  Syncing_ = false;
  g->Visible = visible;
  MyPage_.SetModified(true);
  MyTraceurfx->Redraw();
}

void TFormCourbalis::MenuSupprimerClick() {
  const int i = SelectedIndex();
  // The confirmation box defaults to No, so Return alone does not delete.
  if (i < 0 || !MyTraceurfx->Graphes().Graph(i)) return;
  const auto answer = showMessage(this, {QMessageBox::Question, QStringLiteral("confirmation"),
                                         QStringLiteral("Voulez vous supprimer ce courbe !"),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
  if (answer != QMessageBox::Yes) return;
  Syncing_ = true;
  // The widget rows go before the plot entry, keeping the row and index numbering the same.
  // Syncing_ blocks the selection handler while the row is removed; TreeViewChange then runs once
  // the plot list matches.
  delete TreeView->takeTopLevelItem(i);
  delete CheckList->takeItem(i);
  Syncing_ = false;
  MyTraceurfx->Graphes().Delete(i);
  MyTraceurfx->Redraw();
  MyPage_.SetModified(true);
  refreshObjectHint();
  TreeViewChange();
}

void TFormCourbalis::ToolButton13Click() {
  if (CheckList->count() == 0) return;
  // The first item decides the direction: if it is checked, all objects are hidden, and otherwise
  // all are shown. With three objects and only the first visible, all three end up hidden.
  const bool visible = CheckList->item(0)->checkState() != Qt::Checked;
  Syncing_ = true;
  for (int i = 0; i < CheckList->count(); ++i)
    CheckList->item(i)->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
  Syncing_ = false;
  MyTraceurfx->SetAllVisible(visible);
  MyTraceurfx->Redraw();
}

// Delete in the tree is consumed, so the tree never handles it itself; every other event goes to
// the base class.
bool TFormCourbalis::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeView && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    MenuSupprimerClick();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
