/*
 * Shows a checklist whose ticks drive the caller's apply callback live. Every tick change passes
 * its row and new state, so the owner updates at once. The opening states are kept, so any
 * rejection replays them through the same callback. RunDialog sends each modal run to DialogRunner
 * when one is set, and to exec() otherwise.
 */
#include "TVisuCach.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

std::function<int(QDialog&)> DialogRunner;

int RunDialog(QDialog& dialog) { return DialogRunner ? DialogRunner(dialog) : dialog.exec(); }

TVisuCach::TVisuCach(const QString& title, const QString& source, const QStringList& lines,
                     const QList<bool>& visible, std::function<void(int, bool)> apply, QWidget* parent)
    : QDialog(parent), initial_(visible), apply_(std::move(apply)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(source, this));
  list_ = new QListWidget(this);
  list_->setMinimumWidth(420);
  for (int i = 0; i < lines.size(); ++i) {
    auto* item = new QListWidgetItem(lines[i], list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // A visible list shorter than lines leaves the extra rows unticked.
    item->setCheckState(i < visible.size() && visible[i] ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list_);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("&Confirmer"), this);
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), this);
  ok->setDefault(true); // Return confirms
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // rejected also fires on Escape and on the close box, so those restore the items too.
  connect(this, &QDialog::rejected, this, &TVisuCach::restore);
  // Connected after the initial ticks are set, so building the list calls apply for nothing, while
  // setTicked goes through here like a click.
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (apply_) apply_(list_->row(item), item->checkState() == Qt::Checked);
  });
}

void TVisuCach::setTicked(int i, bool on) {
  if (QListWidgetItem* item = list_->item(i)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TVisuCach::restore() {
  if (!apply_) return;
  for (int i = 0; i < initial_.size(); ++i) apply_(i, initial_[i]);
}
