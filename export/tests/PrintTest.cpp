/*
 * Tests printing in three parts: SheetFrames' split of a page into one to four plot frames, the
 * print dialog's defaults and how confirming or cancelling carries its widgets into Options, and
 * PrintPlot's output as a PDF. The PDF tests print to a 600 dpi QPrinter, rasterise the file with
 * pdftoppm and probe pixels where printToPdf or the test's own arithmetic places frames, lines and
 * dashes. Margins in millimetres become printer pixels as mm / 25.4 · 600, and q = 8 is the factor
 * the tests expect screen pen widths to grow by. The PDF tests skip when pdftoppm or qpdf is
 * absent.
 */
#include "ExportTestSupport.h"
#include "PrintForm.h"
#include "PrintPlot.h"
#include "PrintPreview.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace exporttest;

// Two or three frames split the side the orientation makes long: side by side in landscape,
// stacked in portrait; four always make a 2 × 2 grid, and 0 falls back to one full frame. With 3
// in landscape, (1000 − 200) / 3 truncates to 266, so the last frame ends at 998, not 1000.
TEST(SheetFrames, OneToFourCopiesShareTheFrame) {
  // Frame 0..1000 x 0..600 with 100 pixels between copies: w = 450, h = 250.
  using F = TSheetFrame;
  const struct {
    int perSheet;
    bool landscape;
    std::vector<F> frames;
  } cases[] = {
      {1, false, {{0, 0, 1000, 600}}},
      {1, true, {{0, 0, 1000, 600}}},
      {2, true, {{0, 0, 450, 600}, {550, 0, 1000, 600}}},
      {2, false, {{0, 0, 1000, 250}, {0, 350, 1000, 600}}},
      {3, true, {{0, 0, 266, 600}, {366, 0, 632, 600}, {732, 0, 998, 600}}},
      {3, false, {{0, 0, 1000, 133}, {0, 233, 1000, 366}, {0, 466, 1000, 599}}},
      {4, false, {{0, 0, 450, 250}, {550, 0, 1000, 250}, {0, 350, 450, 600}, {550, 350, 1000, 600}}},
      {4, true, {{0, 0, 450, 250}, {550, 0, 1000, 250}, {0, 350, 450, 600}, {550, 350, 1000, 600}}},
      {0, false, {{0, 0, 1000, 600}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SheetFrames(0, 0, 1000, 600, 100, c.perSheet, c.landscape), c.frames)
        << c.perSheet << (c.landscape ? " landscape" : " portrait");
}

TEST(PrintForm, CentimetresBecomeWholeMillimetresRoundedDown) {
  const struct {
    double cm;
    int mm;
  } cases[] = {{1, 10}, {1.25, 12}, {2.3, 23}, {0.6, 6}, {0.09, 0}, {10, 100}};
  // The value is truncated, not rounded: 1.25 cm is 12.5 mm and gives 12, and 0.09 cm gives 0.
  for (const auto& c : cases)
    EXPECT_EQ(TPrintForm::CentimetresToMm(c.cm), c.mm) << c.cm;
}

TEST(PrintForm, DefaultsOkAndCancel) {
  TPrintForm form;
  EXPECT_EQ(form.windowTitle(), "imprimer");
  // The widgets start in landscape and colour while Options starts portrait and monochrome, so
  // Options changes only on confirmation.
  EXPECT_TRUE(form.RadioPaysage->isChecked());
  EXPECT_TRUE(form.RadioCouleur->isChecked());
  for (QDoubleSpinBox* box : {form.EditHaut, form.EditGauche, form.EditBas, form.EditDroite}) {
    EXPECT_DOUBLE_EQ(box->value(), 1);
    EXPECT_DOUBLE_EQ(box->singleStep(), 0.1);
  }
  EXPECT_EQ(form.ComboBox1->count(), 4);
  EXPECT_EQ(form.ComboBox1->currentText(), "une fois");
  EXPECT_DOUBLE_EQ(form.EditEspace->value(), 0.6);
  EXPECT_FALSE(form.EditEspace->isEnabled());
  EXPECT_EQ(form.EditCopies->value(), 1);
  EXPECT_EQ(form.EditCopies->maximum(), 100);
  // The options keep their own start values until the dialog is confirmed.
  EXPECT_FALSE(form.Options.Landscape);
  EXPECT_TRUE(form.Options.Monochrome);
  EXPECT_EQ(form.Options.MarginTop, 15);
  EXPECT_EQ(form.Options.JobTitle, "courbalis");
  EXPECT_EQ(form.Options.FooterLeft, "Courbalis 1.8");

  form.FillPrinters();
  // The PDF-file entry comes last, after any printers found, and some entry is selected.
  EXPECT_EQ(form.ComboNomImpr->itemText(form.ComboNomImpr->count() - 1), TPrintForm::PdfFileEntry);
  EXPECT_GE(form.ComboNomImpr->currentIndex(), 0);

  // Index 3 is four plots per sheet: it enables the spacing box, and the preview lays out four
  // frames.
  form.ComboBox1->setCurrentIndex(3);
  EXPECT_TRUE(form.EditEspace->isEnabled());
  EXPECT_EQ(form.Apercu->PerSheet(), 4);
  EXPECT_EQ(form.Apercu->Frames().size(), 4u);
  // The preview page is 200 × 150 in landscape and swaps to 150 × 200 in portrait.
  EXPECT_EQ(form.Apercu->PageRect().size(), QSize(200, 150));
  form.RadioPortrait->setChecked(true);
  EXPECT_EQ(form.Apercu->PageRect().size(), QSize(150, 200));
  form.RadioNoirBlanc->setChecked(true);
  form.EditHaut->setValue(1.25);
  form.EditEspace->setValue(0.8);
  form.EditCopies->setValue(3);

  // Cancelling leaves the options as they were.
  form.show();
  // Escape rejects the dialog, so none of the edits above reach Options.
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Options.MarginTop, 15);
  EXPECT_EQ(form.Options.PerSheet, 1);

  // Replacing the path request keeps a file dialog from blocking; activated is emitted by hand
  // because setCurrentIndex alone does not emit it.
  form.AskPdfPath = [](QWidget*) { return QStringLiteral("/tmp/unused.pdf"); };
  form.ComboNomImpr->setCurrentIndex(form.ComboNomImpr->count() - 1);
  emit form.ComboNomImpr->activated(form.ComboNomImpr->count() - 1);
  form.show();
  form.ButtonOk->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.Options.Landscape);
  EXPECT_TRUE(form.Options.Monochrome);
  // 1.25 cm truncates to 12 mm; the untouched margins stay 1 cm = 10 mm, and spacing 0.8 cm gives
  // 8 mm.
  EXPECT_EQ(form.Options.MarginTop, 12);
  EXPECT_EQ(form.Options.MarginLeft, 10);
  EXPECT_EQ(form.Options.MarginBottom, 10);
  EXPECT_EQ(form.Options.MarginRight, 10);
  EXPECT_EQ(form.Options.Spacing, 8);
  EXPECT_EQ(form.Options.PerSheet, 4);
  EXPECT_EQ(form.Options.Copies, 3);
  EXPECT_EQ(form.Printer().outputFileName(), "/tmp/unused.pdf");
}

namespace {

// A constant function y = 1 two pixels wide in red, on -5..5 x -4..6.
void fillFlatPlot(TTraceurfx& plot) {
  fillPlot(plot, 600, 400);
  // The usual plot's graphs are cleared, so only the constant line remains for the pixel probes.
  plot.Graphes().Clear();
  auto f = std::make_unique<TFonction>();
  f->SetFormula("1");
  f->Pen = {clRed, 2, PenStyle::Solid};
  plot.Graphes().AddFonction(std::move(f));
  plot.Redraw();
}

// Page is the rasterised PDF page at Dpi, and Frames are in printer pixels at PrinterDpi, so a
// point maps onto the page by Dpi / PrinterDpi.
struct PrintedSheet {
  QImage Page; // rendered at `Dpi`
  int Dpi = 0;
  std::vector<TSheetFrame> Frames; // printer pixels
  int PrinterDpi = 600;
};

PrintedSheet printToPdf(const TTraceurfx& plot, TOptionImpression options, const QString& path, int dpi) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // 600 dpi must match PrintedSheet::PrinterDpi, which the frame arithmetic below assumes.
  printer.setResolution(600);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setOutputFileName(path);
  PrintedSheet sheet;
  EXPECT_TRUE(PrintPlot(plot, options, printer));
  // Kept for a look when asked.
  if (const QString keep = qEnvironmentVariable("EXPORT_LOOK_DIR"); !keep.isEmpty())
    QFile::copy(path, keep + "/" + QFileInfo(path).fileName());
  const int pageW = printer.width(), pageH = printer.height();
  // Millimetres to printer pixels: 10 mm · 600 / 25.4 = 236.2, rounded to 236; right and bottom
  // count back from the page's edges.
  const int left = int(std::lround(options.MarginLeft / 25.4 * 600));
  const int top = int(std::lround(options.MarginTop / 25.4 * 600));
  const int right = pageW - int(std::lround(600 * options.MarginRight / 25.4));
  const int bottom = pageH - int(std::lround(600 * options.MarginBottom / 25.4));
  // Spacing takes 24 printer pixels per unit, so spacing 6 gives the 144-pixel gap the four-frame
  // test expects.
  sheet.Frames = SheetFrames(left, top, right, bottom, 24 * options.Spacing, options.PerSheet, options.Landscape);
  // -singlefile makes pdftoppm write exactly path-page.png, with no page number in the name.
  const ToolRun r = runTool("pdftoppm", {"-r", QString::number(dpi), "-singlefile", "-png", path, path + "-page"});
  EXPECT_EQ(r.Exit, 0) << r.Err.toStdString();
  sheet.Page = QImage(path + "-page.png");
  sheet.Dpi = dpi;
  return sheet;
}

// The thresholds leave room for antialiasing: a border pixel is dark below 90 on every channel,
// and paper is white above 245.
bool dark(QRgb c) { return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90; }
bool white(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

} // namespace

TEST(PrintPlot, FourFramesOnAPortraitSheetWhereTheLayoutPutsThem) {
  REQUIRE_TOOL("pdftoppm");
  REQUIRE_TOOL("qpdf");
  TTraceurfx plot;
  fillFlatPlot(plot);
  TOptionImpression options;
  options.PerSheet = 4;
  options.MarginLeft = options.MarginTop = options.MarginRight = options.MarginBottom = 10;
  options.Spacing = 6;
  QTemporaryDir dir;
  const QString path = dir.filePath("sheet.pdf");
  const PrintedSheet sheet = printToPdf(plot, options, path, 150);
  const ToolRun check = runTool("qpdf", {"--check", path});
  EXPECT_EQ(check.Exit, 0) << check.Out.toStdString();
  ASSERT_FALSE(sheet.Page.isNull());
  // A4 is 210 mm wide: 210 / 25.4 · 150 ≈ 1240 rendered pixels.
  EXPECT_NEAR(sheet.Page.width(), 1240, 2); // A4 at 150 dpi
  ASSERT_EQ(sheet.Frames.size(), 4u);
  // k = 150 / 600 = 0.25 turns printer pixels into rendered ones; `at` rounds to the nearest
  // rendered pixel.
  const double k = double(sheet.Dpi) / sheet.PrinterDpi;
  auto at = [&](double x, double y) { return sheet.Page.pixel(int(std::lround(x * k)), int(std::lround(y * k))); };
  // Equal frames, the spacing between them both ways.
  EXPECT_EQ(sheet.Frames[1].L - sheet.Frames[0].R, 24 * 6);
  EXPECT_EQ(sheet.Frames[2].T - sheet.Frames[0].B, 24 * 6);
  for (const TSheetFrame& f : sheet.Frames) {
    const double midX = (f.L + f.R) / 2.0, midY = (f.T + f.B) / 2.0;
    // The border, q wide, within a rendered pixel or two of each edge.
    auto borderAt = [&](double x, double y, bool horizontal) {
      // Tries five rendered pixels across the edge, d / k printer pixels each way, since rounding
      // can shift a thin border by a pixel or two.
      for (int d = -2; d <= 2; ++d)
        if (dark(at(x + (horizontal ? 0 : d / k), y + (horizontal ? d / k : 0)))) return true;
      return false;
    };
    EXPECT_TRUE(borderAt(midX, f.T, true)) << "top border " << f.L << "," << f.T;
    EXPECT_TRUE(borderAt(midX, f.B, true)) << "bottom border";
    EXPECT_TRUE(borderAt(f.L, midY, false)) << "left border";
    EXPECT_TRUE(borderAt(f.R, midY, false)) << "right border";
    // Just outside the frame the paper is blank.
    EXPECT_TRUE(white(at(midX, f.T - 30))) << "above";
    EXPECT_TRUE(white(at(f.L - 30, midY))) << "left of it";
    // Inside, the plot's background.
    const QRgb inside = at(f.L + (f.R - f.L) * 0.93, f.T + (f.B - f.T) * 0.73);
    EXPECT_NEAR(qRed(inside), 239, 3);
  }
  // The gap between the frames is blank paper.
  EXPECT_TRUE(white(at((sheet.Frames[0].R + sheet.Frames[1].L) / 2.0, (sheet.Frames[0].T + sheet.Frames[0].B) / 2.0)));
  EXPECT_TRUE(white(at((sheet.Frames[0].L + sheet.Frames[0].R) / 2.0, (sheet.Frames[0].B + sheet.Frames[2].T) / 2.0)));
}

TEST(PrintPlot, PensScaleWithTheDotsPerMillimetreAndFollowTheColourMode) {
  REQUIRE_TOOL("pdftoppm");
  TTraceurfx plot;
  fillFlatPlot(plot);
  for (bool monochrome : {true, false}) {
    TOptionImpression options;
    options.Monochrome = monochrome;
    options.Landscape = true;
    QTemporaryDir dir;
    const QString path = dir.filePath("pens.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setOutputFileName(path);
    ASSERT_TRUE(PrintPlot(plot, options, printer));
    // The line y = 1 lies at 7/10 of the plot's height below its top; a
    // strip across it at the frame's middle, at the printer's resolution.
    const int left = int(std::lround(25 / 25.4 * 600)), top = int(std::lround(15 / 25.4 * 600));
    const int right = printer.width() - int(std::lround(25 / 25.4 * 600));
    const int bottom = printer.height() - int(std::lround(25 / 25.4 * 600));
    const int q = 24 / 3;
    // The strip sits 37 printer pixels right of the frame's middle column.
    const int x = (left + right) / 2 + 37;
    // y lies q pixels below the top margin, plus half of the remaining height.
    const int y = top + q + int((bottom - top - q) * 0.5);
    // At 600 dpi the rendered pixels are printer pixels: a 1 × 120 strip centred on y.
    const ToolRun r = runTool("pdftoppm", {"-r", "600", "-x", QString::number(x), "-y", QString::number(y - 60),
                                           "-W", "1", "-H", "120", "-singlefile", "-png", path, path + "-strip"});
    ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
    const QImage strip(path + "-strip.png");
    ASSERT_EQ(strip.height(), 120);
    int inked = 0;
    QRgb colour = 0;
    for (int i = 0; i < 120; ++i) {
      const QRgb c = strip.pixel(0, i);
      // Only green and blue are tested, so both the red pen and a dark monochrome pen count as
      // ink, while paper, high on all three channels, does not.
      if (qGreen(c) < 100 && qBlue(c) < 100) {
        ++inked;
        colour = c;
      }
    }
    // Width 2 times q = 8: 16 printer pixels.
    EXPECT_NEAR(inked, 16, 1) << (monochrome ? "monochrome" : "colour");
    // colour holds the last inked pixel: near black in monochrome, red otherwise.
    if (monochrome)
      EXPECT_LT(qRed(colour), 60);
    else
      EXPECT_GT(qRed(colour), 200);
  }
}

// A dashed pen prints dashed: its pattern grows with its width, so the round
// caps of a pen widened q times leave the gaps open, in the proportions the
// screen shows.
TEST(PrintPlot, DashedPensPrintTheirDashes) {
  REQUIRE_TOOL("pdftoppm");
  TTraceurfx plot;
  fillFlatPlot(plot);
  plot.Graphes().Graph(0)->Pen = {clRed, 2, PenStyle::Dash};
  TOptionImpression options;
  options.Monochrome = false;
  options.Landscape = true;
  QTemporaryDir dir;
  const QString path = dir.filePath("dash.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(600);
  printer.setOutputFileName(path);
  ASSERT_TRUE(PrintPlot(plot, options, printer));
  // A band 2000 printer pixels long around the line y = 1.
  const int left = int(std::lround(25 / 25.4 * 600)), top = int(std::lround(15 / 25.4 * 600));
  const int bottom = printer.height() - int(std::lround(25 / 25.4 * 600));
  const int q = 24 / 3;
  // The same row as in the previous test, where the line y = 1 is expected.
  const int y = top + q + int((bottom - top - q) * 0.5);
  // The band starts 200 printer pixels right of the left margin and is read at 600 dpi, one pixel
  // per printer pixel.
  const ToolRun r = runTool("pdftoppm", {"-r", "600", "-x", QString::number(left + 200), "-y", QString::number(y - 60),
                                         "-W", "2000", "-H", "120", "-singlefile", "-png", path, path + "-band"});
  ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
  const QImage band(path + "-band.png");
  ASSERT_EQ(band.width(), 2000);
  auto red = [&](int x, int row) {
    const QRgb c = band.pixel(x, row);
    return qRed(c) > 200 && qGreen(c) < 100;
  };
  // The line's middle row: the one with the most red.
  int row = 0, most = 0;
  // The row with the most red pixels is taken as the line's centre, where the dashes are widest.
  for (int dy = 0; dy < band.height(); ++dy) {
    int n = 0;
    for (int x = 0; x < band.width(); ++x) n += red(x, dy);
    if (n > most) most = n, row = dy;
  }
  ASSERT_GT(most, 1000) << "the line is printed";
  // Runs of paper between dashes: the screen's gap of 6 pixels times q less
  // the two round caps (q each): 32 printer pixels, one every 24q = 192.
  int gaps = 0, run = 0;
  // seenInk keeps the blank run before the first dash from counting as a gap.
  bool seenInk = false;
  for (int x = 0; x < band.width(); ++x) {
    if (red(x, row)) {
      // A gap counts when its length lies between 2q and 6q, 16 to 48 pixels, around the expected
      // 32.
      if (seenInk && run >= 2 * q && run <= 6 * q) ++gaps;
      seenInk = true;
      run = 0;
    } else {
      ++run;
    }
  }
  // About 2000 / 192 ≈ 10 periods fit in the band; asking for at least 8 allows for partial
  // periods at the ends.
  EXPECT_GE(gaps, 8) << "about ten gaps along 2000 printer pixels";
  // More than 1200 of the 2000 pixels red on the middle row means dashes fill most of each period.
  EXPECT_GT(most, 2000 * 6 / 10) << "dashes three times as long as the gaps";
}
