#include "AreaCommands.h"

#include "SequenceDefinition.h"
#include "TForm1.h"

#include <QMenu>

void FillProcessItems(TForm1* /*window*/, QMenu* menu) {
  // The areas' painting comes with the area model: until then these stay disabled.
  for (const char* caption : {"&Julia", "&Mandelbrot"}) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setEnabled(false);
    QObject::connect(a, &QAction::changed, a, [a] {
      if (a->isEnabled()) a->setEnabled(false);
    });
  }
}

std::vector<ExistingFormulas> ExistingProcessAreas() { return {}; }
