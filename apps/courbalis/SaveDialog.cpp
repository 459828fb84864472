/*
 * Shows the export save dialogs through a replaceable hook. askSavePath calls whatever
 * saveDialogHook holds and falls back to the modal QFileDialog when the hook is empty. That dialog
 * takes the program's pipe-separated filter converted by qtNameFilters. It sets the default suffix
 * from the selected filter's first pattern, or from the request's DefaultExt when that pattern has
 * no plain extension.
 */
#include "SaveDialog.h"

#include "FrenchFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The extension of a filter's first pattern ("*.png" gives "png"), empty for
// "*.*" and the like.
QString patternExtension(const QString& nameFilter) {
  // "PNG (*.png)" gives "png"; "Tous (*.*)" does not match, because the extension must be letters
  // or digits.
  static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)[^()]*\\)$"));
  const QRegularExpressionMatch m = pattern.match(nameFilter);
  return m.hasMatch() ? m.captured(1) : QString();
}

QString modalDialog(QWidget* parent, const SaveDialogRequest& r) {
  QFileDialog dialog(parent, r.Caption);
  frenchFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The captions are shown as the program writes them; the patterns Qt
  // needs are hidden behind them.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList filters = qtNameFilters(r.Filter);
  dialog.setNameFilters(filters);
  const QString first = filters.isEmpty() ? QString() : patternExtension(filters.first());
  dialog.setDefaultSuffix(first.isEmpty() ? r.DefaultExt : first);
  // The suffix follows each filter the user picks while the modal exec() runs.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &r](const QString& f) {
    const QString ext = patternExtension(f);
    dialog.setDefaultSuffix(ext.isEmpty() ? r.DefaultExt : ext);
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

} // namespace

QStringList qtNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  // Parts come in caption/pattern pairs; a trailing caption with no pattern after it is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    // Qt separates patterns with spaces, so "Images|*.png;*.jpg" becomes "Images (*.png *.jpg)".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return out;
}

SaveDialogHook& saveDialogHook() {
  static SaveDialogHook hook = modalDialog;
  return hook;
}

QString askSavePath(QWidget* parent, const SaveDialogRequest& request) {
  SaveDialogHook& hook = saveDialogHook();
  return hook ? hook(parent, request) : modalDialog(parent, request);
}
