#pragma once
// "courbalis --export OUT FILE.cbl [--size WxH]": writes the plot of a
// document to OUT in the format its extension names (png, jpg or jpeg, bmp,
// gif, psd, pdf) without a window and without a display, so that worksheet
// pictures can be made in batches.
#include <QString>
#include <QStringList>

struct ExportCommand {
  QString Output;
  QString Document;
  int Width = 800;
  int Height = 600;
};

// Whether the arguments (after the program name) ask for an export.
bool isExportCommand(const QStringList& arguments);

// Reads the arguments; false with a French message in `error` when they do
// not make a command.
bool parseExportCommand(const QStringList& arguments, ExportCommand& command, QString& error);

// Loads the document and writes its plot, drawn by the plot view exactly as
// the window's image export draws it at that size. 0 on success; otherwise 1
// with a French message in `error`. Needs a widgets application.
// `warning`, when given, receives what the window would tell on opening the
// document (functions not drawn), for the error output.
int runExport(const ExportCommand& command, QString& error, QString* warning = nullptr);

// The whole mode: a headless widgets application of its own (the "offscreen"
// platform, whatever the environment says), the export, messages on the
// error output. Returns the exit code: 0, 1 for a failed export, 2 for bad
// arguments.
int exportCommandMain(int argc, char* argv[]);

constexpr int MaxExportSide = 8192;
