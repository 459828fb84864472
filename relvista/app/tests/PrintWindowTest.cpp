// Printing a plot window: the layout arithmetic on the printable area, and a
// window printed to a PDF file, rendered by an independent tool (pdftoppm)
// to find the frame, the curve, the title and the legend where they belong.
#include "OutputFixture.h"
#include "TFormImp.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>

using namespace relvista;

namespace {

// Each row feeds one request and a printable area of A by B mm over WP by HP pixels with offsets
// ox and oy. Row one gives 100 mm of 200 on 4800 px, so W is 2400, and the leading space in " 100"
// must still parse. The centred lefts and tops fit (4800−2400−13)/2, rounded down to 1193, and
// (6720−3360−20)/2 = 1670.
TEST(PrintLayoutTest, SizesCentringAndRefusals) {
  struct Case {
    const char* name;
    const char* width;
    const char* height;
    bool centreH, centreV;
    int A, B, WP, HP, ox, oy;
    bool ok;
    const char* message;
    int W, H, left, top;
  } cases[] = {
      {"100 mm of 200 on 4800 pixels", "100", " 100", false, false, 200, 280, 4800, 6720, 13, 20,
       true, "", 2400, 2400, 0, 0},
      {"horizontal centring, integer division", "100", "100", true, false, 200, 280, 4800, 6720, 13,
       20, true, "", 2400, 2400, 1193, 0},
      {"vertical centring", "100", "140", false, true, 200, 280, 4800, 6720, 13, 20, true, "", 2400,
       3360, 0, 1670},
      {"the whole width", "200", "10", false, false, 200, 280, 4800, 6720, 0, 0, true, "", 4800,
       240, 0, 0},
      {"too wide", "250", "100", false, false, 200, 280, 4800, 6720, 0, 0, false,
       "Largeur trop grande !", 0, 0, 0, 0},
      {"too high", "100", "300", false, false, 200, 280, 4800, 6720, 0, 0, false,
       "Hauteur trop grande !", 0, 0, 0, 0},
      {"width not a number", "dix", "100", false, false, 200, 280, 4800, 6720, 0, 0, false,
       "Largeur incorrecte", 0, 0, 0, 0},
      {"height zero", "100", "0", false, false, 200, 280, 4800, 6720, 0, 0, false,
       "Hauteur incorrecte", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintRequest r;
    r.Width = QString::fromLatin1(c.width);
    r.Height = QString::fromLatin1(c.height);
    r.CentreH = c.centreH;
    r.CentreV = c.centreV;
    PrintLayout L;
    QString error;
    // On a refusal only the start of the error is compared, so text after the fixed prefix may
    // vary.
    ASSERT_EQ(ComputePrintLayout(r, c.A, c.B, c.WP, c.HP, c.ox, c.oy, L, error), c.ok)
        << error.toStdString();
    if (!c.ok) {
      EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << error.toStdString();
      continue;
    }
    EXPECT_EQ(L.W, c.W);
    EXPECT_EQ(L.H, c.H);
    EXPECT_EQ(L.Left, c.left);
    EXPECT_EQ(L.Top, c.top);
    // Right and Bottom reach past the picture by both offsets, for example 0 + 2400 + 26 = 2426 in
    // the first row.
    EXPECT_EQ(L.Right, c.left + c.W + 2 * c.ox);
    EXPECT_EQ(L.Bottom, c.top + c.H + 2 * c.oy);
  }
}

TEST(PrintLayoutTest, DialogDefaults) {
  TFormImp d;
  EXPECT_EQ(d.windowTitle(), "Impression des tracés");
  const PrintRequest r = d.request();
  EXPECT_EQ(r.Title, " ");
  EXPECT_EQ(r.Width, "100");
  // The default height keeps its leading space, the same string the first layout row proves is
  // accepted.
  EXPECT_EQ(r.Height, " 100");
  EXPECT_FALSE(r.CentreH);
  EXPECT_FALSE(r.CentreV);
  EXPECT_FALSE(r.Legend);
  EXPECT_TRUE(r.Frame);
}

class PrintWindowTest : public OutputFixture {
protected:
  void TearDown() override {
    // Resetting the hooks here keeps lambdas that capture a test's locals from outliving that
    // test.
    PrintDialogs = PrintHooks();
    OutputFixture::TearDown();
  }
  static void toPdf(QPrinter& p, const QString& path) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(path);
    p.setPageSize(QPageSize(QPageSize::A4));
  }
  // The page rendered at `dpi`; pixel (x, y) of the printer's printable area maps to map(x, y).
  QImage render(const QString& pdf, int dpi) {
    const QString pdftoppm = tool("pdftoppm");
    // With no pdftoppm a null image comes back, which the caller's isNull check turns into a
    // failure.
    if (pdftoppm.isEmpty()) return {};
    // Anti-aliasing is off for text and vectors, so lines keep solid colours that the dark and red
    // thresholds can classify.
    run(pdftoppm, {"-r", QString::number(dpi), "-aa", "no", "-aaVector", "no", "-png",
                   "-singlefile", pdf, dir.filePath("page")});
    return QImage(dir.filePath("page.png"));
  }
};

// Near-black on all three channels; the red test needs a strong red with green and blue both low.
bool dark(QRgb c) {
  return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}
bool red(QRgb c) {
  return qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
}

TEST_F(PrintWindowTest, PrintedPageShowsFrameCurveTitleAndLegend) {
  // Without pdftoppm the page can't be inspected, so the test is skipped rather than failed.
  if (tool("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  addFunction("3*SIN(X)", clRed, 2);
  // copy() detaches the image, so the later comparison sees the surface as it was before printing.
  const QImage before = w->surfaceImage().copy();
  const GCRepere saved = w->Frame();

  QPrinter printer(QPrinter::HighResolution);
  const QString pdf = dir.filePath("print.pdf");
  toPdf(printer, pdf);
  PrintRequest r;
  r.Title = "Sinus";
  r.Width = "120";
  r.Height = "90";
  r.CentreH = true;
  r.Legend = true;
  QString error;
  ASSERT_TRUE(PrintWindow(w, printer, r, error)) << error.toStdString();

  // Where the page puts things, by the same arithmetic.
  const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  const QRect px = printer.pageLayout().paintRectPixels(printer.resolution());
  PrintLayout L;
  ASSERT_TRUE(ComputePrintLayout(r, int(mm.width()), int(mm.height()), px.width(), px.height(), 0,
                                 0, L, error));
  // The first layout uses zero offsets only to learn the printed height, and its ratio to the
  // on-screen surface height scales the frame's origins into printer pixels for the second layout.
  const double factor = double(L.H) / w->surface()->height();
  ASSERT_TRUE(ComputePrintLayout(r, int(mm.width()), int(mm.height()), px.width(), px.height(),
                                 PrintOffset(saved.OrigineX, factor),
                                 PrintOffset(saved.OrigineY, factor), L, error));
  const int dpi = 100;
  const QImage page = render(pdf, dpi);
  ASSERT_FALSE(page.isNull());
  auto at = [&](int x, int y) {
    const double k = double(dpi) / printer.resolution();
    // Printer pixels are offset by the printable area's corner and scaled by dpi over the printer
    // resolution; at 1200 dpi, x = 1200 lands 100 pixels right of that corner.
    return QPoint(int(std::lround((px.left() + x) * k)), int(std::lround((px.top() + y) * k)));
  };
  // Searches a (2·radius+1)-pixel square around p, skipping points off the page, so rounding in
  // the mapping is tolerated.
  auto anyNear = [&](QPoint p, int radius, bool (*test)(QRgb)) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const QPoint q = p + QPoint(dx, dy);
        if (page.rect().contains(q) && test(page.pixel(q))) return true;
      }
    return false;
  };
  // The frame: its four sides, halfway along each.
  const int midX = (L.Left + L.Right) / 2, midY = (L.Top + L.Bottom) / 2;
  EXPECT_TRUE(anyNear(at(L.Left, midY), 1, dark));
  EXPECT_TRUE(anyNear(at(L.Right, midY), 1, dark));
  EXPECT_TRUE(anyNear(at(midX, L.Top), 1, dark));
  EXPECT_TRUE(anyNear(at(midX, L.Bottom), 1, dark));
  // Nothing drawn left of the centred frame.
  EXPECT_FALSE(anyNear(at(L.Left / 2, midY), 3, dark));
  // The curve, red, inside the frame and nowhere outside it.
  int inside = 0, outside = 0;
  QPoint stray;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (red(page.pixel(x, y))) {
        // The picture box is extended by one pixel, and red inside the legend swatch band is not
        // counted as stray.
        const QRect picture(at(L.Left, L.Top), at(L.Right, L.Bottom));
        const QRect swatch(at(50, L.Bottom + 240), at(150, L.Bottom + 300));
        if (picture.adjusted(-1, -1, 1, 1).contains(x, y))
          ++inside;
        else if (!swatch.adjusted(-1, -1, 1, 1).contains(x, y) && outside++ == 0)
          stray = QPoint(x, y);
      }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0) << "first at " << stray.x() << "," << stray.y() << " picture "
                        << at(L.Left, L.Top).x() << "," << at(L.Left, L.Top).y() << " to "
                        << at(L.Left + L.W, L.Top + L.H).x() << ","
                        << at(L.Left + L.W, L.Top + L.H).y();
  // The title under the frame, the legend's swatch in the curve's colour and its line.
  EXPECT_TRUE(anyNear(at(200, L.Bottom + 160), 6, dark));
  // The swatch's middle row, L.Bottom + 265, lies inside the band excluded from the stray count.
  EXPECT_TRUE(anyNear(at(100, L.Bottom + 240 + 25), 1, red));
  EXPECT_TRUE(anyNear(at(260, L.Bottom + 280), 6, dark));

  // The window on screen is as it was.
  EXPECT_EQ(w->Frame().LargeurClient, saved.LargeurClient);
  EXPECT_EQ(w->Frame().HauteurClient, saved.HauteurClient);
  EXPECT_EQ(w->Frame().OrigineX, saved.OrigineX);
  EXPECT_EQ(w->Frame().Horizon, saved.Horizon);
  EXPECT_EQ(w->Frame().Echelle, saved.Echelle);
  EXPECT_EQ(w->surfaceImage(), before);
}

TEST_F(PrintWindowTest, RefusedSizePrintsNothing) {
  QPrinter printer(QPrinter::HighResolution);
  const QString pdf = dir.filePath("none.pdf");
  toPdf(printer, pdf);
  PrintRequest r;
  r.Width = "250"; // an A4 page is 210 mm wide
  QString error;
  EXPECT_FALSE(PrintWindow(w, printer, r, error));
  EXPECT_EQ(error, "Largeur trop grande !");
  // The size is refused before any page is started, so no PDF file is created.
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintWindowTest, CommandGoesThroughBothDialogs) {
  const QString pdf = dir.filePath("cmd.pdf");
  int printerAsked = 0;
  bool acceptRequest = false;
  // askRequest fills in a 50 by 50 mm request and returns whatever acceptRequest holds at the time
  // of the call.
  PrintDialogs.askRequest = [&](TForm1*, PrintRequest& r) {
    r.Width = "50";
    r.Height = "50";
    return acceptRequest;
  };
  PrintDialogs.choosePrinter = [&](TForm1*, QPrinter& p) {
    ++printerAsked;
    toPdf(p, pdf);
    return true;
  };
  PrintWindowCommand(w);
  // A declined request stops the command before the printer hook is asked.
  EXPECT_EQ(printerAsked, 0);
  EXPECT_FALSE(QFile::exists(pdf));
  acceptRequest = true;
  PrintWindowCommand(w);
  EXPECT_EQ(printerAsked, 1);
  EXPECT_TRUE(QFile::exists(pdf));
  // An accepted request and printer produce the file without any message being shown.
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

} // namespace
