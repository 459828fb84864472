/*
 * Shows the function gallery: a list of names, a plot view, a bold title and a text. Picking a row
 * calls LoadItem, which reads that item's document from Folder and displays its commentary.
 */
#include "FonctionsPage.h"

#include "ExampleDocuments.h"
#include "ShippedFiles.h"
#include "Traceurfx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TFonctionsPage::TFonctionsPage(QWidget* parent) : QWidget(parent) {
  Folder = shippedPath(QStringLiteral("help"));
  auto* h = new QHBoxLayout(this);
  Items = new QListWidget;
  Items->setFixedWidth(130);
  for (const QString& name : GalleryItems()) {
    auto* item = new QListWidgetItem(name, Items);
    item->setToolTip(name); // the hint names the document
  }
  h->addWidget(Items);
  auto* v = new QVBoxLayout;
  Title = new QLabel;
  QFont f = Title->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  Title->setFont(f);
  v->addWidget(Title);
  Traceurfx1 = new TTraceurfx;
  Traceurfx1->SetCrayonAxes(::Pen{clBlack, 2, PenStyle::Solid});
  Traceurfx1->SetPixelFormat(pf24bit);
  v->addWidget(Traceurfx1, 1);
  Text = new QLabel;
  Text->setWordWrap(true);
  Text->setTextFormat(Qt::PlainText);
  v->addWidget(Text);
  h->addLayout(v, 1);
  connect(Items, &QListWidget::currentRowChanged, this, [this](int row) { LoadItem(row); });
}

bool TFonctionsPage::LoadItem(int index) {
  QListWidgetItem* item = Items->item(index);
  // A row of -1, sent when no row is current, finds no item.
  if (!item) return false;
  // The hint was set to the item's own name, giving for example "Tan - Tg.cbl".
  const QString path = QDir(Folder).filePath(item->toolTip() + QStringLiteral(".cbl"));
  // Read into a new document, as opening does: on failure the page says why
  // in the same words, and the plot keeps what it showed.
  QString message;
  if (!Traceurfx1->LoadFromFile(path, message)) {
    Title->setText(item->text());
    // The full path is added only when the file is missing, to show where it was looked for.
    if (!QFileInfo::exists(path)) message += QLatin1Char('\n') + QDir::toNativeSeparators(path);
    Text->setText(message);
    return false;
  }
  const QStringList& lines = Traceurfx1->Commentaire;
  // A document with no commentary gives an empty title and text, because value(0) returns an empty
  // string.
  Title->setText(lines.value(0));
  Text->setText(lines.mid(1).join(QLatin1Char('\n')));
  return true;
}
