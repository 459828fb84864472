/*
 * Checks the PDF writer and the plot export. Some tests compare the writer's output byte for byte
 * with a file rebuilt object by object. Others check object numbering, page handling, picture
 * naming and placement, and string escaping. Where qpdf and pdftoppm are present, saved files are
 * validated by qpdf and rendered by pdftoppm, then compared pixel by pixel with their source
 * pictures. OpenHook is set and then cleared in each test that uses it, so it does not leak into
 * later tests.
 */
#include "DocPDF.h"
#include "ExportTestSupport.h"
#include "PlotExport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <regex>

using namespace exporttest;

namespace {

// A fixed broken-down time keeps the creation date reproducible; tm_year counts from 1900 and
// tm_mon from zero.
std::tm fixedTime() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  return t;
}

// Builds a file object by object as the layout describes it, recording the
// offsets on the way, for a byte-exact comparison.
struct ExpectedPdf {
  std::string bytes = "%PDF-1.3\n";
  std::vector<size_t> offsets;
  void object(const std::string& body) {
    // The offset is recorded before the object is appended, and objects are numbered from 1 in the
    // order added.
    offsets.push_back(bytes.size());
    bytes += std::to_string(offsets.size()) + " 0 obj\n" + body + "endobj\n";
  }
  std::string finish(int root) {
    const size_t xref = bytes.size();
    // Entry 0 is the free-list head, so both the xref count and /Size are the object count plus
    // one. startxref gives the offset of the "xref" keyword itself.
    std::string out = bytes + "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
      char e[32];
      // Each entry is a ten-digit zero-padded offset, as the cross-reference format requires.
      std::snprintf(e, sizeof e, "%010zu 00000 n \n", o);
      out += e;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + "\n/Root " + std::to_string(root) +
           " 0 R\n/Info 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
  }
};

QImage renderPage(const QString& pdf, const QString& prefix, int dpi = 72) {
  // With -singlefile, pdftoppm writes the page to prefix.png, which is read back.
  const ToolRun r = runTool("pdftoppm", {"-r", QString::number(dpi), "-singlefile", "-png", pdf, prefix});
  EXPECT_EQ(r.Exit, 0) << r.Err.toStdString();
  return QImage(prefix + ".png");
}

void expectQpdfOk(const QString& path) {
  const ToolRun r = runTool("qpdf", {"--check", path});
  EXPECT_EQ(r.Exit, 0) << r.Out.toStdString() << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains("No syntax or stream encoding errors")) << r.Out.toStdString();
}

} // namespace

TEST(DocPdf, DocumentWithoutPictureIsExactlyTheDocumentedLayout) {
  TDocPDF doc;
  doc.Now = fixedTime;
  doc.Info.Title = "cours (1) \\ é";
  // This producer is not the one expected below: Build writes its own unless the field is emptied.
  doc.Info.Producer = "anything";
  ExpectedPdf e;
  // Parentheses and the backslash in the title are escaped, and the accented letter becomes a
  // single byte.
  e.object("<< /Producer (Courbalis PDF 1.0)\n/Title (cours \\(1\\) \\\\ \xE9)\n/CreationDate (D:20260305070809) >>\n");
  e.object("<< /ProcSet [/PDF /Text]\n/Font <<\n>>\n>>\n");
  e.object("<< /Type /Catalog\n/Pages 4 0 R >>\n");
  e.object("<< /Type /Pages\n/Kids [\n5 0 R\n]\n/Count 1\n>>\n");
  e.object("<< /Type /Page\n/Parent 4 0 R\n/Resources 2 0 R\n/MediaBox [0 0 595.28 841.89 ]/Contents 6 0 R >>\n");
  e.object("<< /Length 0 >>\nstream\nendstream\n");
  const std::string built = doc.Build();
  EXPECT_EQ(built, e.finish(3));
  EXPECT_EQ(doc.ObjectCount(), 6);
  EXPECT_EQ(doc.ObjectOffsets(), e.offsets);
  EXPECT_EQ(built.find("/XObject"), std::string::npos);
}

TEST(DocPdf, LiteralStringsEscapeBackslashesAndParentheses) {
  const struct {
    std::string text, literal;
  } cases[] = {
      {"", "()"},
      {"plain", "(plain)"},
      {"f(x)", "(f\\(x\\))"},
      {"a\\b", "(a\\\\b)"},
      {"\\(", "(\\\\\\()"},
      {"mathémtique", "(math\xE9mtique)"},
      {"ب", "(?)"}, // outside Windows-1252
  };
  for (const auto& c : cases)
    EXPECT_EQ(TDocPDF::LiteralString(c.text), c.literal) << c.text;
}

TEST(DocPdf, ProducerIsTheWritersOwnUnlessEmptied) {
  TDocPDF doc;
  EXPECT_NE(doc.Build().find("<< /Producer (Courbalis PDF 1.0)\n"), std::string::npos);
  doc.Info.Producer.clear();
  EXPECT_NE(doc.Build().find("<< /Producer ()\n"), std::string::npos);
}

TEST(DocPdf, PagesFollowSetPage) {
  TDocPDF doc;
  // Page 101 adds no pages: the count stays at one.
  doc.SetPage(101);
  EXPECT_EQ(doc.PageCount(), 1);
  doc.SetPage(0); // no page 0 to draw on
  EXPECT_EQ(doc.CurrentPage(), 1);
  doc.SetPage(3);
  EXPECT_EQ(doc.CurrentPage(), 3);
  EXPECT_EQ(doc.PageCount(), 3);
  doc.SetPage(2);
  // Going back to an earlier page never shrinks the count.
  EXPECT_EQ(doc.PageCount(), 3);
  const std::string built = doc.Build();
  // Pages object 4 lists pages 5, 7 and 9; the second page's content is empty.
  EXPECT_NE(built.find("/Kids [\n5 0 R\n7 0 R\n9 0 R\n]\n/Count 3\n"), std::string::npos);
  EXPECT_NE(built.find("8 0 obj\n<< /Length 0 >>\nstream\nendstream\n"), std::string::npos);

  REQUIRE_TOOL("qpdf");
  QTemporaryDir dir;
  const QString path = dir.filePath("pages.pdf");
  ASSERT_TRUE(doc.SaveToFile(path, false));
  expectQpdfOk(path);
  const ToolRun n = runTool("qpdf", {"--show-npages", path});
  EXPECT_EQ(n.Out.trimmed(), "3");
}

TEST(DocPdf, PicturesAreNamedAndPlacedByIndex) {
  TDocPDF doc;
  QImage a(3, 2, QImage::Format_RGB32);
  a.fill(Qt::red);
  QImage b(5, 4, QImage::Format_RGB32);
  b.fill(Qt::green);
  EXPECT_TRUE(doc.AddPicture(a, false));
  EXPECT_TRUE(doc.AddPicture(b, true));
  EXPECT_FALSE(doc.AddPicture(QImage(), true));
  ASSERT_EQ(doc.Images.Streams().size(), 2u);
  EXPECT_EQ(doc.Images.Streams()[0].Name, "b_1@3$2");
  EXPECT_EQ(doc.Images.Streams()[1].Name, "j_2@5$4");
  // Raw data: three bytes a pixel, no padding.
  ASSERT_EQ(doc.Images.Streams()[0].Data.size(), 18u);
  EXPECT_EQ(doc.Images.Streams()[0].Data[0], 255);
  EXPECT_EQ(doc.Images.Streams()[0].Data[1], 0);

  doc.PageHeight = 100;
  doc.DrawPicture(1, 10.5, 20.25);
  doc.DrawPicture(2, 0, 0); // no third picture
  // Only picture 1 (5 × 4) was drawn. PDF's origin is at the bottom, so the vertical position is
  // 100 − 10.5 − 4 = 85.5, and the third argument is the horizontal offset.
  EXPECT_EQ(doc.PageContents[0], "q\n5 0 0 4 20.25 85.50 cm\n/Img1 Do\nQ\n");
}

TEST(DocPdf, RawPicturesAndFontsMakeAValidFileThatRendersExactly) {
  REQUIRE_TOOL("qpdf");
  REQUIRE_TOOL("pdftoppm");
  QImage picture(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      picture.setPixel(x, y, qRgb(x * 6, y * 8, 250 - x * 3 - y * 2));
  TDocPDF doc;
  doc.PageWidth = 40;
  doc.PageHeight = 30;
  doc.FontsUsed[0] = true;  // Courier
  // Font resources are named from the index plus one: index 0 is /F1 and index 9 is /F10.
  doc.FontsUsed[9] = true;  // Helvetica-Bold
  ASSERT_TRUE(doc.AddPicture(picture, false));
  doc.DrawPicture(0, 0, 0);
  const std::string built = doc.Build();
  // Objects: info 1, picture 2, resources 3, fonts 4 and 5, catalog 6.
  EXPECT_NE(built.find("/Filter []\n"), std::string::npos);
  EXPECT_NE(built.find("/Font <<\n/F1 4 0 R\n/F10 5 0 R\n>>\n/XObject<<\n/Img0 2 0 R\n>>\n>>\n"), std::string::npos);
  EXPECT_NE(built.find("5 0 obj\n<< /Type /Font\n/Subtype /Type1\n/BaseFont /Helvetica-Bold\n"), std::string::npos);
  EXPECT_NE(built.find("/Root 6 0 R"), std::string::npos);

  QTemporaryDir dir;
  const QString path = dir.filePath("raw.pdf");
  ASSERT_TRUE(doc.SaveToFile(path, false));
  expectQpdfOk(path);
  // Four rendered pixels a picture pixel: the centre of each block is the
  // stored colour, untouched by the renderer's smoothing at the edges.
  const QImage page = renderPage(path, dir.filePath("raw"), 288);
  ASSERT_EQ(page.size(), QSize(160, 120));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(page.pixel(4 * x + 2, 4 * y + 2), picture.pixel(x, y)) << x << "," << y;
}

TEST(DocPdf, PlotExportIsOnePageOfThePicturesSize) {
  TTraceurfx plot;
  fillPlot(plot, 631, 371);
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.pdf");
  QString opened;
  TDocPDF::OpenHook = [&](const QString& p) { opened = p; };
  // The last argument asks for the file to be opened after saving, which the hook records instead.
  ASSERT_TRUE(ExportPdf(plot.Drawing(), path, PdfTitle(QStringLiteral("/home/prof/fonction (2).cbl")), true));
  TDocPDF::OpenHook = nullptr;
  EXPECT_EQ(opened, path);

  const QByteArray file = readFile(path);
  // The saved file carries a line break after the end marker.
  ASSERT_TRUE(file.endsWith("%%EOF\n\r\n"));
  const std::string s = file.toStdString();
  // The page takes the picture's pixel size in points, and the content stream stretches the
  // picture over the whole page.
  EXPECT_NE(s.find("/MediaBox [0 0 631.00 371.00 ]/Contents 7 0 R >>"), std::string::npos);
  EXPECT_NE(s.find("stream\nq\n631 0 0 371 0.00 0.00 cm\n/Img0 Do\nQ\nendstream\n"), std::string::npos);
  EXPECT_NE(s.find("/Title (fonction \\(2\\).cbl)\n"), std::string::npos);
  EXPECT_NE(s.find("/Subject (graphe d'une fonction math\xE9mtique)\n"), std::string::npos);
  EXPECT_NE(s.find("/Keywords (math\xE9matique, fonction)\n"), std::string::npos);
  // The export stores the picture in JPEG form, which adds /ImageC to the procedure set.
  EXPECT_NE(s.find("/Filter [/DCTDecode]\n"), std::string::npos);
  EXPECT_NE(s.find("/ProcSet [/PDF /ImageC /Text]\n"), std::string::npos);
  EXPECT_NE(s.find("xref\n0 8\n"), std::string::npos);
  EXPECT_EQ(s.find("8 0 obj"), std::string::npos);

  // Every cross-reference entry points at its object's first byte.
  const size_t xref = s.rfind("\nxref\n") + 1;
  const std::regex entry("([0-9]{10}) 00000 n \n");
  int n = 0;
  for (auto it = std::sregex_iterator(s.begin() + xref, s.end(), entry); it != std::sregex_iterator(); ++it) {
    ++n;
    const size_t offset = std::stoul((*it)[1]);
    // The comparison length is the object number's digit count plus the six characters of " 0
    // obj".
    EXPECT_EQ(s.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0) << n;
  }
  EXPECT_EQ(n, 7);
  EXPECT_NE(s.find("startxref\n" + std::to_string(xref) + "\n"), std::string::npos);

  REQUIRE_TOOL("qpdf");
  REQUIRE_TOOL("pdftoppm");
  expectQpdfOk(path);
  // At 72 dpi a point is one pixel, so the rendering matches the drawing's size.
  const QImage page = renderPage(path, dir.filePath("plot"));
  ASSERT_EQ(page.size(), QSize(631, 371));
  const QImage& drawing = plot.Drawing();
  long long total = 0;
  for (int y = 0; y < 371; ++y)
    for (int x = 0; x < 631; ++x)
      total += colourGap(page.pixel(x, y), drawing.pixel(x, y));
  // The mean colour gap per pixel stays small, which leaves room for the lossy compression.
  EXPECT_LT(total / (631 * 371), 10);
  // A corner of the background, the origin on the axes, a point of the
  // parabola: y = -2 at x = 0 is red.
  for (QPoint p : {QPoint(5, 5), QPoint(620, 360)})
    EXPECT_LE(colourGap(page.pixel(p), drawing.pixel(p)), 8);
  const QPoint vertex = plot.Plane().WorldToPixel(1.5, 0.25);
  // Strong red and weak green at that point show the curve's colour survived compression.
  EXPECT_GT(qRed(page.pixel(vertex)), 150);
  EXPECT_LT(qGreen(page.pixel(vertex)), 110);
}

TEST(DocPdf, UnwritableTargetIsReportedAndNothingOpens) {
  TDocPDF doc;
  bool opened = false;
  TDocPDF::OpenHook = [&](const QString&) { opened = true; };
  QString error;
  // Saving into a folder that does not exist fails, fills the error text and never calls the open
  // hook.
  EXPECT_FALSE(doc.SaveToFile(QStringLiteral("/nonexistent-folder/x.pdf"), true, &error));
  TDocPDF::OpenHook = nullptr;
  EXPECT_FALSE(opened);
  EXPECT_FALSE(error.isEmpty());
}
