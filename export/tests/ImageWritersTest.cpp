/*
 * Checks the image writers by reading their output back with independent decoders: libpng, libjpeg
 * and giflib in the test process, and, when installed, pngcheck, ImageMagick's convert and giftext
 * run as programs. Pictures come from plotPicture, a lesson-style plot drawn by one shared plot
 * widget, or are built pixel by pixel. Files go to temporary directories through SaveImage, or the
 * Encode functions' bytes are parsed directly against the PNG, PSD and GIF layouts. A test that
 * needs a missing program skips at that point, except the giftext check, which simply ends the
 * test after the giflib checks.
 */
#include "ExportTestSupport.h"
#include "ImageWriters.h"
#include "PlotExport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

using namespace exporttest;

namespace {

// Reads four bytes at `at` as a big-endian number, the byte order of PNG lengths and PSD header
// fields: bytes 00 00 02 77 give 631. The caller must keep at + 3 inside the vector.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// Two-byte big-endian read, as in be32: bytes 00 03 give 3.
uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); }

QImage plotPicture(int w, int h) {
  // One plot widget is created on first use, reused by every call and never deleted; fillPlot
  // resizes it to w by h and redraws it before Drawing takes the picture.
  static TTraceurfx* plot = nullptr;
  if (!plot) plot = new TTraceurfx; // one plot for every picture of the run
  fillPlot(*plot, w, h);
  return plot->Drawing();
}

// Reads a PNG with libpng into 0xFFRRGGBB pixels.
QImage readPngWithLibpng(const QString& path) {
  // The simplified libpng API needs the zeroed struct and the version set before begin_read; any
  // failure returns a null QImage, which samePixels then rejects by its size.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.toLocal8Bit().constData())) return {};
  // Asks libpng for three bytes per pixel with no alpha, whatever the file's own colour type, so
  // PNG_IMAGE_SIZE gives width × height × 3.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 lets libpng pack the rows with no padding, which the index below relies on.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  QImage out(int(image.width), int(image.height), QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      // Pixel (x, y) starts at (y · width + x) · 3; for x 2, y 1 in a 631-wide image that is 633 ·
      // 3 = 1899.
      const uint8_t* p = &rgb[(size_t(y) * image.width + x) * 3];
      out.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    }
  return out;
}

// Only the colour bits are compared, so an alpha difference between formats does not count; a size
// mismatch, including a null image, fails at once.
bool samePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

} // namespace

TEST(ImageFormat, ChosenFromTheExactLowerCaseExtension) {
  const struct {
    const char* path;
    TImageFormat format;
  } cases[] = {
      {"a.jpeg", TImageFormat::Jpeg}, {"a.jpg", TImageFormat::Jpeg},  {"a.png", TImageFormat::Png},
      {"a.psd", TImageFormat::Psd},   {"a.bmp", TImageFormat::Bmp},   {"a.gif", TImageFormat::Gif},
      {"a.PNG", TImageFormat::Unknown}, {"a.Jpg", TImageFormat::Unknown}, {"a.tiff", TImageFormat::Unknown},
      {"a", TImageFormat::Unknown},   {"dir.png/a", TImageFormat::Unknown}, {"a.pdf", TImageFormat::Unknown},
      {"a.png.txt", TImageFormat::Unknown},
  };
  // Only exact lowercase extensions are recognised: upper or mixed case, a dot in a directory
  // name, no extension or a trailing second extension all give Unknown, and Pdf is accepted only
  // when the second argument is true.
  for (const auto& c : cases)
    EXPECT_EQ(ImageFormatFromPath(QString::fromUtf8(c.path)), c.format) << c.path;
  EXPECT_EQ(ImageFormatFromPath(QStringLiteral("a.pdf"), true), TImageFormat::Pdf);
  EXPECT_EQ(UnsupportedFormatText, QStringLiteral(" Format insupportable dans cette version"));
}

TEST(PngWriter, TwoPixelsMakeTheDocumentedChunks) {
  QImage img(2, 1, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(1, 2, 3));
  img.setPixel(1, 0, qRgb(250, 251, 252));
  const std::vector<uint8_t> png = EncodePng(img);
  // The least a valid file can hold: 8 signature bytes, IHDR as 12 + 13 bytes, and the 12-byte
  // frame of IDAT and of IEND.
  ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));

  size_t at = 8;
  std::vector<std::string> types;
  std::vector<uint8_t> idat;
  // Walks the chunks one by one: a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so
  // each chunk takes 12 + length bytes.
  while (at + 12 <= png.size()) {
    const uint32_t length = be32(png, at);
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    types.push_back(type);
    ASSERT_LE(at + 12 + length, png.size());
    // The CRC covers the type and the data but not the length field.
    const uint32_t crc = uint32_t(crc32(0, &png[at + 4], 4 + length));
    EXPECT_EQ(be32(png, at + 8 + length), crc) << type;
    if (type == "IHDR") {
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(be32(png, at + 8), 2u);
      EXPECT_EQ(be32(png, at + 12), 1u);
      // After width 2 and height 1 come bit depth 8, colour type 2 (truecolour RGB) and zero
      // compression, filter and interlace methods.
      EXPECT_EQ(std::vector<uint8_t>(png.begin() + at + 16, png.begin() + at + 21),
                (std::vector<uint8_t>{8, 2, 0, 0, 0}));
    }
    if (type == "IDAT") idat.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
    if (type == "IEND") {
      EXPECT_EQ(length, 0u);
    }
    at += 12 + length;
  }
  // The walk must end exactly at the end of the file, with no trailing bytes.
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  std::vector<uint8_t> raw(64);
  uLongf rawSize = raw.size();
  // 64 bytes is ample for one 2-pixel row; uncompress fails unless IDAT holds a complete zlib
  // stream.
  ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
  raw.resize(rawSize);
  // One scanline: filter byte 0, then each pixel's red, green and blue.
  EXPECT_EQ(raw, (std::vector<uint8_t>{0, 1, 2, 3, 250, 251, 252}));
}

TEST(PngWriter, PlotReadsBackExactlyThroughLibpngAndPassesPngcheck) {
  const QImage picture = plotPicture(631, 371);
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.png");
  ASSERT_TRUE(SaveImage(picture, path, TImageFormat::Png));
  // The libpng read-back comes before REQUIRE_TOOL, so it still runs where pngcheck is missing.
  EXPECT_TRUE(samePixels(readPngWithLibpng(path), picture));
  REQUIRE_TOOL("pngcheck");
  const ToolRun r = runTool("pngcheck", {"-v", path});
  EXPECT_EQ(r.Exit, 0) << r.Out.toStdString();
  // pngcheck -v must report the same size and the 24-bit RGB layout checked in the chunk test.
  EXPECT_TRUE(r.Out.contains("631 x 371 image, 24-bit RGB, non-interlaced")) << r.Out.toStdString();
}

TEST(PsdWriter, LayoutAndPlanesAsImageMagickReadsThem) {
  const QImage picture = plotPicture(631, 371);
  const std::vector<uint8_t> psd = EncodePsd(picture);
  // A 26-byte header, three empty 4-byte section lengths, a 2-byte compression code and raw
  // planes: 26 + 12 + 2 + 3 · 631 · 371 = 702343 bytes.
  ASSERT_EQ(psd.size(), 26u + 12 + 2 + 3u * 631 * 371);
  EXPECT_EQ(std::string(psd.begin(), psd.begin() + 4), "8BPS");
  // Version 1 and six reserved zero bytes, then 3 channels, height before width, depth 8 and
  // colour mode 3 (RGB).
  EXPECT_EQ(be16(psd, 4), 1);
  EXPECT_EQ(std::vector<uint8_t>(psd.begin() + 6, psd.begin() + 12), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(be16(psd, 12), 3);
  EXPECT_EQ(be32(psd, 14), 371u);
  EXPECT_EQ(be32(psd, 18), 631u);
  EXPECT_EQ(be16(psd, 22), 8);
  EXPECT_EQ(be16(psd, 24), 3);
  // The three zero lengths leave the colour-mode, resource and layer sections empty, and
  // compression 0 means the planes follow uncompressed.
  EXPECT_EQ(std::vector<uint8_t>(psd.begin() + 26, psd.begin() + 40), std::vector<uint8_t>(14, 0));
  // Planes: a pixel's red, green and blue are a plane apart.
  const size_t plane = 631 * 371, p = 40 + 100 * 631 + 200;
  // p is row 100, column 200 of the red plane: 40 + 63100 + 200 = 63340; each later plane lies
  // 234101 bytes further on.
  const QRgb c = picture.pixel(200, 100);
  EXPECT_EQ(psd[p], qRed(c));
  EXPECT_EQ(psd[p + plane], qGreen(c));
  EXPECT_EQ(psd[p + 2 * plane], qBlue(c));

  REQUIRE_TOOL("convert");
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.psd");
  ASSERT_TRUE(SaveImage(picture, path, TImageFormat::Psd));
  // The [0] suffix has convert take only the first image it finds in the file, so a single
  // back.png is written.
  const ToolRun r = runTool("convert", {path + "[0]", dir.filePath("back.png")});
  ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
  EXPECT_TRUE(samePixels(QImage(dir.filePath("back.png")), picture));
}

TEST(JpegWriter, QualityNinetyDecodedByLibjpeg) {
  const QImage picture = plotPicture(631, 371);
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.jpg");
  ASSERT_TRUE(SaveImage(picture, path, TImageFormat::Jpeg));
  const QByteArray bytes = readFile(path);

  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  // The default libjpeg error manager exits the process on a fatal error, so a malformed file ends
  // the whole run instead of failing one assertion.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(cinfo.image_width, 631u);
  EXPECT_EQ(cinfo.image_height, 371u);
  EXPECT_EQ(cinfo.num_components, 3);
  EXPECT_FALSE(cinfo.progressive_mode);
  // Quality 90 scales the standard tables by 20%: the luminance DC step 16
  // becomes 3 and the chrominance one, 17, becomes 3 as well; 99 at the end
  // of the luminance table becomes 20.
  ASSERT_NE(cinfo.quant_tbl_ptrs[0], nullptr);
  EXPECT_EQ(cinfo.quant_tbl_ptrs[0]->quantval[0], 3);
  EXPECT_EQ(cinfo.quant_tbl_ptrs[0]->quantval[63], 20);
  // Decoding to RGB gives three bytes per pixel, matching the 631 · 3 row buffer.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  std::vector<uint8_t> row(631 * 3);
  long long gap = 0;
  while (cinfo.output_scanline < cinfo.output_height) {
    // output_scanline is the row about to be read; it is taken before jpeg_read_scanlines advances
    // it.
    const int y = int(cinfo.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (int x = 0; x < 631; ++x)
      gap += colourGap(qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]), picture.pixel(x, y));
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // The mean over all pixels of the largest per-channel error must stay below 8 levels; the
  // integer division truncates.
  EXPECT_LT(gap / (631 * 371), 8);

  int w = 0, h = 0;
  EXPECT_TRUE(JpegSize(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())), w, h));
  EXPECT_EQ(QSize(w, h), QSize(631, 371));
  // Five bytes holding no frame header must make JpegSize return false.
  const uint8_t notJpeg[] = {0xFF, 0xD8, 0x00, 0x01, 0x02};
  EXPECT_FALSE(JpegSize(notJpeg, w, h));
}

TEST(GifWriter, BottomLeftColourIsTransparentAndColoursAreExact) {
  const QImage picture = plotPicture(400, 300);
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.gif");
  ASSERT_TRUE(SaveImage(picture, path, TImageFormat::Gif));
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 400);
  EXPECT_EQ(gif->SHeight, 300);
  ASSERT_EQ(gif->ImageCount, 1);
  GraphicsControlBlock gcb{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &gcb), GIF_OK);
  const SavedImage& frame = gif->SavedImages[0];
  // Uses the frame's own colour table when it has one, else the global screen table.
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  ASSERT_NE(map, nullptr);
  // Index 299 · 400 = 119600 is the first pixel of the last row, the bottom-left corner, whose
  // colour index must be the transparent one.
  EXPECT_EQ(gcb.TransparentColor, frame.RasterBits[299 * 400]);
  bool exact = true;
  // The `&& exact` conditions stop both loops at the first pixel whose palette colour differs from
  // the source.
  for (int y = 0; y < 300 && exact; ++y)
    for (int x = 0; x < 400 && exact; ++x) {
      const GifColorType c = map->Colors[frame.RasterBits[y * 400 + x]];
      exact = (qRgb(c.Red, c.Green, c.Blue) & 0xFFFFFF) == (picture.pixel(x, y) & 0xFFFFFF);
    }
  EXPECT_TRUE(exact);
  DGifCloseFile(gif, &error);

  // Unlike REQUIRE_TOOL, this ends the test as passed when giftext is absent, keeping the giflib
  // checks above.
  if (!haveTool("giftext")) return;
  const ToolRun r = runTool("giftext", {path});
  EXPECT_EQ(r.Exit, 0);
  EXPECT_TRUE(r.Out.contains("GIF89")) << r.Out.toStdString();
}

TEST(GifWriter, PictureOfManyColoursGetsAPaletteAndStaysReadable) {
  QImage picture(300, 200, QImage::Format_RGB32);
  // Far more than 256 distinct colours, so the encoder must reduce them to one palette: red runs
  // 0..255 across the columns, green 0..255 down the rows.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x)
      picture.setPixel(x, y, qRgb(x * 255 / 299, y * 255 / 199, (x * y) % 256));
  const std::vector<uint8_t> bytes = EncodeGif(picture);
  ASSERT_FALSE(bytes.empty());
  QTemporaryDir dir;
  const QString path = dir.filePath("many.gif");
  // EncodeGif's bytes are written directly, without SaveImage, so giflib reads exactly what the
  // encoder produced.
  writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  GraphicsControlBlock gcb{};
  ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &gcb), GIF_OK);
  // 199 · 300 is again the bottom-left pixel.
  EXPECT_EQ(gcb.TransparentColor, gif->SavedImages[0].RasterBits[199 * 300]);
  EXPECT_LE(gif->SColorMap->ColorCount, 256);
  DGifCloseFile(gif, &error);
}

TEST(BmpWriter, TwentyFourBitsPerPixelReadBackByImageMagick) {
  const QImage picture = plotPicture(631, 371);
  QTemporaryDir dir;
  const QString path = dir.filePath("plot.bmp");
  ASSERT_TRUE(SaveImage(picture, path, TImageFormat::Bmp));
  const QByteArray bytes = readFile(path);
  // 54 bytes is the 14-byte file header plus the 40-byte info header; byte 28 is the info header's
  // bit-count field, 14 bytes into it.
  ASSERT_GT(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), "BM");
  EXPECT_EQ(uint8_t(bytes[28]), 24); // bits per pixel
  REQUIRE_TOOL("convert");
  const ToolRun r = runTool("convert", {path, dir.filePath("back.png")});
  ASSERT_EQ(r.Exit, 0) << r.Err.toStdString();
  EXPECT_TRUE(samePixels(QImage(dir.filePath("back.png")), picture));
}

TEST(SaveImage, NothingIsWrittenForAnEmptyPictureOrAnUnwritablePlace) {
  QTemporaryDir dir;
  const QString previous = dir.filePath("previous.png");
  writeFile(previous, "old content");
  // Every format must refuse an empty picture and set an error text.
  for (TImageFormat f : {TImageFormat::Jpeg, TImageFormat::Png, TImageFormat::Psd, TImageFormat::Bmp,
                         TImageFormat::Gif}) {
    QString error;
    EXPECT_FALSE(SaveImage(QImage(), previous, f, &error));
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_EQ(readFile(previous), "old content");
  // The old file keeps its content and no partial or temporary file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"previous.png"});

  QString error;
  // A path inside a directory that does not exist fails with an error text.
  EXPECT_FALSE(SaveImage(plotPicture(50, 40), dir.filePath("missing/plot.png"), TImageFormat::Png, &error));
  EXPECT_FALSE(error.isEmpty());
  // Unknown refuses to write even though the path ends in an extension.
  EXPECT_FALSE(SaveImage(plotPicture(50, 40), dir.filePath("plot.PNG"), TImageFormat::Unknown, &error));
}

TEST(Clipboard, CopyPlacesTheBitmapOrShowsTheErrorBox) {
  std::vector<QString> shown;
  // The hook collects each message the copy reports, so the test can count them.
  ClipboardMessageHook = [&](const QString& text) { shown.push_back(text); };
  const QImage picture = plotPicture(120, 80);
  EXPECT_TRUE(CopyToClipboard(picture));
  EXPECT_TRUE(shown.empty());
  // The clipboard may return another pixel format, so the image is converted before the colours
  // are compared.
  EXPECT_TRUE(samePixels(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture));
  // Nothing to copy is a failure the user is told about.
  EXPECT_FALSE(CopyToClipboard(QImage()));
  // The hook is reset before the ASSERT below, so an early return cannot leave it capturing the
  // local vector.
  ClipboardMessageHook = nullptr;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], QString::fromUtf8("erreur inconue .\r\nle programme ne peut pas copier l'image !"));
}
