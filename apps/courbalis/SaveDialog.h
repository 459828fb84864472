#pragma once
// The plotter's save dialogs for exports: a filter written as the program
// writes it ("Caption|*.ext|Caption|*.ext"), a default extension taken from
// the chosen filter when the name has none, and a prompt before an existing
// file is replaced. Replaceable so that headless tests answer instead of a
// user.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct SaveDialogRequest {
  QString Caption;
  QString Filter;     // "Caption|pattern|Caption|pattern"
  QString DefaultExt; // without the dot
};

using SaveDialogHook = std::function<QString(QWidget* parent, const SaveDialogRequest&)>;

// The function in force; by default a modal QFileDialog. Empty: cancelled.
SaveDialogHook& saveDialogHook();
QString askSavePath(QWidget* parent, const SaveDialogRequest& request);

// "JPEG(*.jpg,*.jpeg)|*.jpeg|PNG(*.png)|*.png" as Qt name filters,
// "JPEG(*.jpg,*.jpeg) (*.jpeg)" and "PNG(*.png) (*.png)".
QStringList qtNameFilters(const QString& filter);
