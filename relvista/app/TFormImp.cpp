/*
 * Prints a plot window. The dialog collects a title, a size in millimetres, centring and the
 * legend and frame options. ComputePrintLayout turns these into printer pixels, and PrintWindow
 * redraws the window's frame, curves and texts at that scale into an in-memory SVG picture, lays
 * it on the page, then adds the frame, title and legend. PrintWindowCommand runs the whole
 * sequence through the PrintDialogs hooks, which tests can replace.
 */
#include "TFormImp.h"

#include "TextCommands.h"

#include "CurveState.h"
#include "GCDessin.h"
#include "GCListTextes.h"
#include "GCRepere.h"
#include "TForm1.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <cmath>

using namespace relvista;

namespace {

// The curve kinds the printed legend lists, passed as they stand to listByKinds.
const char* const kCurveKinds = "BCDEGHIJLNOPQRSTUWXY";

// Accepts only a positive whole number after trimming, so " 100" gives 100, while "0", "-5",
// "12.5" or an empty field are refused.
bool wholeMillimetres(const QString& text, int& v) {
  bool ok = false;
  v = text.trimmed().toInt(&ok);
  return ok && v > 0;
}

// Shows the wait cursor for its scope and restores it on every way out, early returns included.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

PrintHooks PrintDialogs;

PrintHooks::PrintHooks() {
  // On cancel the request is left as it was and printing stops.
  askRequest = [](TForm1* w, PrintRequest& r) {
    TFormImp dialog(w);
    if (dialog.exec() != QDialog::Accepted) return false;
    r = dialog.request();
    return true;
  };
  // The page range is preset to the selection before the dialog opens.
  choosePrinter = [](TForm1* w, QPrinter& printer) {
    QPrintDialog dialog(&printer, w);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    printer.setPrintRange(QPrinter::Selection);
    return dialog.exec() == QDialog::Accepted;
  };
}

// A and B are the printable size in millimetres, WP and HP the same area in printer pixels, and
// ox, oy the room kept around the picture for the frame's labels; W and H are the picture's size
// in pixels, and Left, Top, Right, Bottom the frame around picture and room.
bool ComputePrintLayout(const PrintRequest& r, int A, int B, int WP, int HP, int ox, int oy,
                        PrintLayout& o, QString& error) {
  int w = 0, h = 0;
  if (!wholeMillimetres(r.Width, w)) {
    error = QStringLiteral("Largeur incorrecte : un nombre entier de millimètres est attendu.");
    return false;
  }
  if (!wholeMillimetres(r.Height, h)) {
    error = QStringLiteral("Hauteur incorrecte : un nombre entier de millimètres est attendu.");
    return false;
  }
  if (w > A) {
    error = QStringLiteral("Largeur trop grande !");
    return false;
  }
  if (h > B) {
    error = QStringLiteral("Hauteur trop grande !");
    return false;
  }
  o.A = A;
  o.B = B;
  o.WP = WP;
  o.HP = HP;
  // The product is taken in 64 bits so that it cannot overflow; for example 4724 px across 200 mm
  // with w = 100 gives W = 4724 * 100 / 200 = 2362.
  o.W = static_cast<int>(static_cast<long long>(WP) * w / A);
  o.H = static_cast<int>(static_cast<long long>(HP) * h / B);
  // Without centring the picture sits at the page's top left corner; the label room is counted
  // twice on the right and bottom.
  o.Left = r.CentreH ? (WP - (o.W + ox)) / 2 : 0;
  o.Top = r.CentreV ? (HP - (o.H + oy)) / 2 : 0;
  o.Right = o.Left + o.W + 2 * ox;
  o.Bottom = o.Top + o.H + 2 * oy;
  return true;
}

// Scales a screen pixel offset to printer pixels, rounded: 40 at a factor of 2.5 gives 100.
int PrintOffset(int screenOffset, double factor) {
  return static_cast<int>(std::lround(screenOffset * factor));
}

bool PrintWindow(TForm1* w, QPrinter& printer, const PrintRequest& r, QString& error) {
  // Must come before reading the frame, whose origin offsets the label room is taken from.
  w->surfaceImage(); // the curves have their points, the frame the surface's size
  GCRepere& f = w->Frame();
  const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  const QRect px = printer.pageLayout().paintRectPixels(printer.resolution());
  PrintLayout L;
  if (mm.width() < 1 || mm.height() < 1) {
    error = QStringLiteral("Imprimante sans surface imprimable.");
    return false;
  }
  // Truncated to whole millimetres, so a request may not exceed the floor of the printable size.
  const int A = static_cast<int>(mm.width()), B = static_cast<int>(mm.height());
  // This first pass, without label room, only yields L.H for the scale; the second pass cannot
  // fail where this one passed, since validation depends only on r, A and B.
  if (!ComputePrintLayout(r, A, B, px.width(), px.height(), 0, 0, L, error)) return false;
  // The room for the labels is the frame's origin offsets at the print size, so
  // that the frame drawn around the picture holds all of it.
  const double factor = static_cast<double>(L.H) / std::max(1, w->surface()->height());
  ComputePrintLayout(r, A, B, px.width(), px.height(), PrintOffset(f.OrigineX, factor),
                     PrintOffset(f.OrigineY, factor), L, error);
  WaitCursor wait;
  QPainter painter;
  if (!painter.begin(&printer)) {
    error = QStringLiteral("L'impression n'a pas pu commencer.");
    return false;
  }
  Canvas page(&painter);

  // The frame takes the print size for the time of the drawing.
  const int savedW = f.LargeurClient, savedH = f.HauteurClient, savedHorizon = f.Horizon;
  const double savedScale = f.Echelle;
  f.Echelle = factor;
  f.Horizon = static_cast<std::int32_t>(std::lround(savedHorizon * factor));
  f.resize(L.W, L.H);
  // Picking is switched off while the print drawing runs and set back right after it.
  const bool picking = CurveState.PickingEnabled;
  CurveState.PickingEnabled = false;
  // The picture is made as a vector picture at the screen's resolution, then
  // laid on the page one picture pixel to one printer pixel: the texts, whose
  // sizes the frame multiplies by the print scale, keep their proportions.
  // The frame's labels may pass the picture by the room of its origin, up to the frame's sides.
  const QSize cell(L.Right - L.Left, L.Bottom - L.Top);
  // The generator's painter is closed at the end of the inner scope, which completes the SVG data
  // before the renderer reads it.
  QBuffer svg;
  svg.open(QIODevice::WriteOnly);
  {
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(cell);
    generator.setViewBox(QRect(QPoint(0, 0), cell));
    generator.setResolution(96);
    QPainter picturePainter(&generator);
    picturePainter.setClipRect(QRect(QPoint(0, 0), cell));
    // With areas the window's picture is the layer they were composed into.
    const QImage& layer =
        w->BackgroundMode == 2 && !w->AreaLayer.isNull() ? w->AreaLayer : w->PictureBitmap;
    const bool picture = w->BackgroundMode != 0 && !layer.isNull();
    if (picture) {
      // A stretched picture or the area layer fills the plot area inside the origin offsets;
      // otherwise the picture keeps its size at the top left.
      if (w->StretchPicture || w->BackgroundMode == 2)
        picturePainter.drawImage(QRect(QPoint(f.OrigineX + 1, f.OrigineY + 1), QPoint(L.W, L.H)), layer);
      else
        picturePainter.drawImage(0, 0, layer);
    }
    Canvas c(&picturePainter);
    // With a picture behind, the frame must not fill its background over it; the flag is set back
    // before the curves draw.
    f.FillBackground = !picture;
    if (f.RepereVisible) f.draw(c);
    f.FillBackground = true;
    w->Curves.drawAll(c, f, false);
    w->Texts.drawAll(c, f, WindowTextLinks());
  }
  CurveState.PickingEnabled = picking;
  QSvgRenderer renderer(svg.data());
  painter.save();
  painter.setClipRect(QRect(QPoint(L.Left, L.Top), cell));
  renderer.render(&painter, QRectF(QPointF(L.Left, L.Top), QSizeF(cell)));
  painter.restore();

  // The frame goes over the picture, whose background would hide its left and top sides.
  if (r.Frame) {
    // Default pen and no fill, so only the outline is drawn.
    page.setPen(Pen{});
    page.setBrushStyle(BrushStyle::Clear);
    page.rectangle(L.Left, L.Top, L.Right, L.Bottom);
  }

  // Title and legend in a font that fits the 120-pixel line spacing.
  Font text;
  text.Name = QStringLiteral("Arial");
  text.PixelHeight = 80;
  page.setFont(text);
  page.setBrushStyle(BrushStyle::Clear);
  // The title sits 120 pixels below the frame; legend lines start 240 below and step 120, each
  // with a sample stroke from x 50 to 150 in the curve's pen, and text from x 170.
  page.textOut(120, L.Bottom + 120, r.Title);
  if (r.Legend) {
    int i = 0;
    for (const std::string& line : w->Curves.listByKinds(kCurveKinds)) {
      const GCCourbe* c = w->Curves.lookup(CandidateNumber(line));
      const int y = L.Bottom + 240 + 120 * i++;
      // When no curve answers the line's number, the line is printed without a stroke.
      if (c) {
        page.setPen(c->pen());
        page.moveTo(50, y + 25);
        page.lineTo(150, y + 25);
      }
      page.textOut(170, y, QString::fromStdString(line));
    }
  }

  f.Echelle = savedScale;
  f.Horizon = savedHorizon;
  f.resize(savedW, savedH);
  painter.end();
  // The frame now has its screen size again, and the window must be painted at it.
  w->invalidate();
  return true;
}

TFormImp::TFormImp(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Impression des tracés"));
  auto* grid = new QGridLayout;
  title_ = new QLineEdit(QStringLiteral(" "));
  width_ = new QLineEdit(QStringLiteral("100"));
  // Leading spaces are harmless: wholeMillimetres trims the text.
  height_ = new QLineEdit(QStringLiteral(" 100"));
  grid->addWidget(new QLabel(QStringLiteral("Titre :")), 0, 0);
  grid->addWidget(title_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Largeur :")), 1, 0);
  grid->addWidget(width_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("mm")), 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Hauteur :")), 2, 0);
  grid->addWidget(height_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("mm")), 2, 2);
  title_->setMinimumWidth(220);

  auto* centring = new QGroupBox(QStringLiteral("Centrage"));
  auto* cl = new QVBoxLayout(centring);
  centreH_ = new QCheckBox(QStringLiteral("Horizontal"));
  centreV_ = new QCheckBox(QStringLiteral("Vertical"));
  cl->addWidget(centreH_);
  cl->addWidget(centreV_);
  auto* options = new QGroupBox(QStringLiteral("Options"));
  auto* ol = new QVBoxLayout(options);
  legend_ = new QCheckBox(QStringLiteral("Liste des fonctions"));
  frame_ = new QCheckBox(QStringLiteral("Cadre"));
  frame_->setChecked(true);
  ol->addWidget(legend_);
  ol->addWidget(frame_);
  auto* groups = new QHBoxLayout;
  groups->addWidget(centring);
  groups->addWidget(options);

  auto* cancel = new QPushButton(QStringLiteral("&Annuler"));
  auto* print = new QPushButton(QStringLiteral("&Imprimer"));
  print->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(print, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(print);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(groups);
  layout->addLayout(buttons);
}

// Width and height are returned as raw text; they are checked only when the layout is computed.
PrintRequest TFormImp::request() const {
  PrintRequest r;
  r.Title = title_->text();
  r.Width = width_->text();
  r.Height = height_->text();
  r.CentreH = centreH_->isChecked();
  r.CentreV = centreV_->isChecked();
  r.Legend = legend_->isChecked();
  r.Frame = frame_->isChecked();
  return r;
}

void PrintWindowCommand(TForm1* w) {
  PrintRequest request;
  if (!PrintDialogs.askRequest(w, request)) return;
  // The legend's lines stand 120 printer pixels apart: at 600 dots per inch, 5 mm.
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(600);
  // The printer dialog may change the printer, but cancelling it ends the command without
  // printing.
  if (!PrintDialogs.choosePrinter(w, printer)) return;
  QString error;
  // The error is shown only when the window has a message hook.
  if (!PrintWindow(w, printer, request, error) && w->showMessage) w->showMessage(error);
}
