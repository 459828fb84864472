#pragma once
// "courbalis --points DOCUMENT.cbl": the points of interest of a document's
// visible objects in its view, printed without any window, for worksheets
// and their answer keys: for each function and line in the document's
// order, its roots, local extrema, y-intercept and intersections with the
// other visible objects, one point per line with 15 significant digits.
#include <QString>
#include <QStringList>

namespace plotdoc {
struct Document;
}

// Reads the arguments (after the program name); false with a French message
// in `error` when they do not make a command.
bool parsePointsCommand(const QStringList& arguments, QString& document, QString& error);

// The report of a document read whole: for each visible object its heading
// and its points, indented; an object whose formula is refused is named
// with its reason.
QString pointsReport(plotdoc::Document& document);

// Loads the document and writes its report into `out`. 0 on success;
// otherwise 1 with the window's French message in `error` (a missing,
// invalid or damaged document).
int runPoints(const QString& path, QString& out, QString& error);

// The whole mode, on the standard streams. Returns the exit status: 0, 1 on
// a bad document, 2 on bad arguments.
int pointsCommandMain(int argc, char** argv);
