#pragma once
// The "Fonctions" page: a gallery of the usual functions. Clicking an item
// loads the document named by its hint, with ".cbl", from the folder "help"
// next to the program into a read-only plot, with the document's first
// commentary line as a title and the others below.
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class TTraceurfx;

class TFonctionsPage : public QWidget {
public:
  explicit TFonctionsPage(QWidget* parent = nullptr);

  // The folder the documents are read from ("help" next to the program).
  QString Folder;
  // Loads the item's document; false when it cannot be read, the text then
  // giving the French message of opening it (plotdoc::loadErrorText) and the
  // plot keeping what it showed.
  bool LoadItem(int index);

  QListWidget* Items = nullptr;
  TTraceurfx* Traceurfx1 = nullptr;
  QLabel* Title = nullptr;
  QLabel* Text = nullptr;
};
