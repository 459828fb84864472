/*
 * Keeps a single editor window for the whole program and moves text into and out of it as a list
 * of lines. It also shows a modal help text with a "don't show again" box. shared() creates the
 * window on first call, and the other members read or replace its plain-text content.
 */
#include "TEditForm.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QTextCursor>
#include <QVBoxLayout>

TEditForm& TEditForm::shared() {
  // QPointer turns null if the window is ever deleted, so the next call creates a fresh one
  // instead of returning a dangling reference.
  static QPointer<TEditForm> form;
  if (!form) form = new TEditForm;
  return *form;
}

// With no parent, the Qt::Window flag makes the editor a top-level window of its own.
TEditForm::TEditForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Editeur"));
  // An open editor then doesn't keep the application running once the other windows have closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  edit_ = new QPlainTextEdit(this);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(edit_);
  resize(320, 400);
}

void TEditForm::clear() {
  edit_->clear();
  setWindowTitle(QStringLiteral("Editeur"));
}

void TEditForm::appendLine(const QString& line) { edit_->appendPlainText(line); }

QStringList TEditForm::lines() const {
  QStringList out = edit_->toPlainText().split(QLatin1Char('\n'));
  // A text ending in a newline splits into a trailing empty entry, which is dropped, so "a\nb\n"
  // gives ["a", "b"]. An empty editor gives an empty list.
  if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

bool TEditForm::saveTo(const QString& path) const {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // Each line is written as UTF-8 ending in CR LF, and the file replaces the target only if commit
  // succeeds.
  for (const QString& l : lines()) f.write(l.toUtf8() + "\r\n");
  return f.commit();
}

void TEditForm::showText(const QStringList& lines) {
  edit_->setPlainText(lines.join(QLatin1Char('\n')));
  edit_->moveCursor(QTextCursor::Start);
  // Marking the document unmodified lets later edits be told apart from the text shown here.
  edit_->document()->setModified(false);
}

bool ShowHelpText(QWidget* parent, const QString& title, const QString& text) {
  QDialog d(parent);
  d.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&d);
  auto* view = new QPlainTextEdit(&d);
  view->setReadOnly(true);
  view->setPlainText(text);
  layout->addWidget(view);
  auto* never = new QCheckBox(QStringLiteral("Ne plus afficher ce message."), &d);
  layout->addWidget(never);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  layout->addWidget(buttons);
  d.resize(440, 300);
  // The checkbox state is returned however the dialog was closed, whether by OK or by the window's
  // close button.
  d.exec();
  return never->isChecked();
}
