#pragma once
// Open, Save and the command-line start for window files (".rvc") and list
// files (".rvl"), and the batch export of a window file to a picture.
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TForm1;
class TMainForm;
class FrameWindow;

// Dialog hooks; tests replace them.
struct RvcDialogHooks {
  std::function<QStringList(QWidget* parent, const QString& folder)> openFiles;
  std::function<QString(QWidget* parent, const QString& folder)> saveFile;
  // "Selection des fenêtres": the chosen windows, all preselected; empty when cancelled.
  std::function<QList<FrameWindow*>(TMainForm* main, const QString& title)> chooseWindows;
  // Shows a window's comments (an HTML page when `html`, else plain text).
  std::function<void(QWidget* parent, const QString& title, const QString& text, bool html)> showComments;
  RvcDialogHooks();
};
extern RvcDialogHooks RvcDialogs;

// Reads window files, each into a new window (the first into `first` when given),
// then links what was read. Returns the number of windows that could be read.
int OpenWindowFiles(TMainForm* main, const QStringList& paths, TForm1* first = nullptr);
// Reads a list file: each existing path opens in a new window, a missing one is told.
int OpenListFile(TMainForm* main, const QString& path);
// "&Ouvrir": the open dialog, then the files chosen.
void OpenCurveFiles(TMainForm* main);
// "&Enregistrer": the save dialog and the window selection; false when nothing was saved.
bool SaveWindows(TMainForm* main);
// Saves windows under x.rvc, x1.rvc, ... and x.rvl when there are several; false on failure (told).
bool SaveWindowsTo(TMainForm* main, const QList<FrameWindow*>& windows, const QString& first);
// "Questions/Commentaires": the comment file of the window, read (HTML for
// ".htm" and ".html", text otherwise; UTF-8, else Windows-1252) and shown; a
// missing file is told. False when nothing was shown.
bool ShowWindowComments(TForm1* window);
// The command-line start with a ".rvc" or ".rvl" argument.
void OpenFromCommandLine(TMainForm* main, const QString& argument);

// Batch export: writes the plot of a window file as a picture (by the output's
// extension: PNG, JPEG, bitmap, SVG, PDF or PSTricks text) without any window. Returns the process exit status; `error` tells why it failed.
int ExportWindowFile(const QString& out, const QString& in, QSize size, QString& error,
                     QStringList* warnings = nullptr);
// Reads "--export OUT FILE.rvc [--size WxH]"; false when the arguments are not an export.
bool ParseExportArguments(const QStringList& args, QString& out, QString& in, QSize& size, QString& error);
