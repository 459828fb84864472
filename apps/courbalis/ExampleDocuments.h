#pragma once
// The documents shipped with the plotter, written by its own saving: the
// examples of the folder "Exemples" and the function gallery's pages of the
// folder "help", both next to the program.
#include <QString>
#include <QStringList>

// The gallery's items; each loads "<item>.cbl" from the folder "help".
QStringList GalleryItems();

// Write the documents into `folder` (created when missing); the number of
// documents written.
int WriteExampleDocuments(const QString& folder);
int WriteGalleryDocuments(const QString& folder);
