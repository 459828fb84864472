/*
 * A file dialog for .cbl files, widened by a preview pane on the right. The pane holds a white
 * strip with the typeset formula, a picture and a read-only text box. Each change of the current
 * file loads it into a new document and applies it to an off-screen plot. The plot is drawn into
 * Picture_, the strip gets the caption of the first function graph, and the box gets the
 * commentary or the load error.
 */
#include "OpenPreviewDialog.h"

#include "FrenchFileDialog.h"

#include "Canvas.h"
#include "MathExpress.h"
#include "PlotDocument.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TOpenPreviewDialog::TOpenPreviewDialog(QWidget* parent) : QFileDialog(parent) {
  // The preview pane needs the dialog's own layout.
  frenchFileDialog(*this);
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  setNameFilter(QStringLiteral("*.cbl"));

  auto* pane = new QWidget(this);
  auto* v = new QVBoxLayout(pane);
  v->setContentsMargins(6, 0, 0, 0);
  v->setSpacing(2);
  Strip_ = new QWidget(pane);
  Strip_->setFixedSize(PictureWidth, 50);
  Strip_->setAutoFillBackground(true);
  QPalette white = Strip_->palette();
  white.setColor(QPalette::Window, Qt::white);
  Strip_->setPalette(white);
  Formula_ = new TMathExpress(Strip_);
  Formula_->setFontSize(14);
  Formula_->setFormule(QStringLiteral("?"));
  v->addWidget(Strip_);
  PictureLabel_ = new QLabel(pane);
  PictureLabel_->setFixedSize(PictureWidth, PictureHeight);
  v->addWidget(PictureLabel_);
  Text_ = new QPlainTextEdit(pane);
  Text_->setReadOnly(true);
  Text_->setFixedSize(PictureWidth, 50);
  v->addWidget(Text_);
  v->addStretch(1);
  // The pane is added as a new column spanning every row of the dialog's grid. If the layout is
  // not a QGridLayout, the pane is not placed.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);

  // One picture, reused for every preview.
  Picture_ = QImage(PictureWidth, PictureHeight, QImage::Format_RGB32);
  // With an empty path the read fails, so the first preview shows "fichier invalide" with an empty
  // text box.
  OpenPreviewDialog1PreviewFile(QString());
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& p) { OpenPreviewDialog1PreviewFile(p); });
}

bool TOpenPreviewDialog::OpenPreviewDialog1PreviewFile(const QString& path) {
  const QRect rect(0, 0, PictureWidth, PictureHeight);
  // The same reading as opening: into a new document, taken only when whole.
  plotdoc::Document doc;
  const plotdoc::LoadResult read = plotdoc::loadFile(path, doc);
  const bool ok = static_cast<bool>(read);
  // On a failed read the off-screen plot keeps the last file that was read whole.
  if (ok) plotdoc::applyDocument(VirtualTraceurfx1, std::move(doc));
  {
    ::Canvas c(&Picture_);
    if (ok) {
      c.setBrush(Brush{VirtualTraceurfx1.CouleurFond(), BrushStyle::Solid});
      c.fillRect(rect);
      VirtualTraceurfx1.DrawTo(c, rect, false);
    } else {
      c.setBrush(Brush{clWhite, BrushStyle::Solid});
      c.fillRect(rect);
      ::Font f;
      f.Name = QStringLiteral("Tahoma");
      f.Size = 12;
      c.setFont(f);
      c.setBrushStyle(BrushStyle::Clear);
      const QString text = QStringLiteral("fichier invalide");
      const QSize e = c.textExtent(text);
      // Centred in the picture: text of 100×15 is drawn at (60,82).
      c.textOut((PictureWidth - e.width()) / 2, (PictureHeight - e.height()) / 2, text);
    }
  }
  PictureLabel_->setPixmap(QPixmap::fromImage(Picture_));

  QString formula = QStringLiteral("?");
  if (ok) {
    const TGraphes& list = VirtualTraceurfx1.Graphes();
    // Only the first graph of the function kind counts. A document with none keeps "?".
    for (int i = 0; i < list.Count(); ++i)
      if (list.Graph(i)->Kind == GraphKindFonction) {
        formula = QString::fromStdString(FullCaption(*list.Graph(i)));
        break;
      }
  }
  Formula_->setFormule(formula);
  Formula_->adjustSize();
  const int h = Formula_->height();
  // Centres the formula vertically in the 50-pixel strip. A 20-pixel formula goes at y=15, and one
  // 50 or taller is pinned at y=2.
  Formula_->move(2, h >= 50 ? 2 : (50 - h) / 2);
  // A file that cannot be opened says why, as opening it would; nothing is
  // said about a folder the user is passing through.
  const bool said = !ok && !path.isEmpty() && read.Error != plotdoc::LoadError::Folder;
  // On success, the commentary lines are joined with newlines.
  Text_->setPlainText(ok ? VirtualTraceurfx1.Commentaire.join(QLatin1Char('\n'))
                         : said ? plotdoc::loadErrorText(read) : QString());
  return ok;
}

QString TOpenPreviewDialog::PreviewFormula() const { return Formula_->Formule(); }
QString TOpenPreviewDialog::PreviewText() const { return Text_->toPlainText(); }
