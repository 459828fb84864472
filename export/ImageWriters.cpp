/*
 * Encodes a QImage into complete in-memory files: raw RGB rows, PNG built by hand with zlib,
 * Photoshop planes, JPEG through libjpeg, GIF through giflib and BMP through Qt's writer. Each
 * encoder first brings the picture to 32-bit pixels with asRgb32 and reads it row by row with
 * constScanLine. rowToRgb packs one row into three bytes per pixel for RawRgb, PNG and JPEG.
 * libjpeg errors become a longjmp back into the calling function, which frees what it holds and
 * returns empty or false. The encoders give an empty vector for a null picture or a failure.
 */
#include "ImageWriters.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstdio>
#include <cstring>
#include <csetjmp>
#include <unordered_map>

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

namespace {

// The picture at 32 bits per pixel (0xFFRRGGBB words), converted only when
// it is not already so.
QImage asRgb32(const QImage& picture) {
  // ARGB32 is passed through unchanged because every reader below keeps only the low 24 colour
  // bits, so the alpha byte is dropped without a conversion.
  if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
    return picture;
  // Other formats, such as indexed or 16-bit pictures, are expanded here so that each scan line
  // can be read as an array of QRgb words.
  return picture.convertToFormat(QImage::Format_RGB32);
}

// Writes 3 * width bytes to dst and drops the alpha byte; for example, 0xFF336699 becomes 0x33,
// 0x66, 0x99.
void rowToRgb(const QRgb* src, int width, uint8_t* dst) {
  for (int x = 0; x < width; ++x) {
    const QRgb p = src[x];
    dst[0] = static_cast<uint8_t>(p >> 16);
    dst[1] = static_cast<uint8_t>(p >> 8);
    dst[2] = static_cast<uint8_t>(p);
    dst += 3;
  }
}

// Big-endian order, which both the PNG and the Photoshop formats require for their lengths and
// sizes.
void putBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void putBE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Appends a chunk whose data already sits at the end of `out` from
// `dataStart` on, preceded by 8 bytes reserved for its length and type.
void closeChunk(std::vector<uint8_t>& out, size_t chunkStart, const char type[4]) {
  // Example: an IHDR of 13 data bytes opened at offset 8 has its data at 16 and gets length 13
  // when out.size() is 29.
  const size_t dataStart = chunkStart + 8;
  const uint32_t length = static_cast<uint32_t>(out.size() - dataStart);
  out[chunkStart] = static_cast<uint8_t>(length >> 24);
  out[chunkStart + 1] = static_cast<uint8_t>(length >> 16);
  out[chunkStart + 2] = static_cast<uint8_t>(length >> 8);
  out[chunkStart + 3] = static_cast<uint8_t>(length);
  std::memcpy(&out[chunkStart + 4], type, 4);
  // The CRC covers the type and the data but not the length field, and it is appended after the
  // data, so the chunk grows by 4 bytes.
  const uLong crc = crc32_z(0, &out[chunkStart + 4], out.size() - chunkStart - 4);
  putBE32(out, static_cast<uint32_t>(crc));
}

// Reserves the 8 bytes for length and type that closeChunk fills in later; the chunk's data must
// be appended before closeChunk is called with the returned start.
size_t openChunk(std::vector<uint8_t>& out) {
  const size_t start = out.size();
  out.resize(start + 8);
  return start;
}

} // namespace

std::vector<uint8_t> RawRgb(const QImage& picture) {
  std::vector<uint8_t> out;
  // A null picture gives an empty vector, with no error distinct from a picture that has no
  // pixels.
  if (picture.isNull()) return out;
  const QImage img = asRgb32(picture);
  const int w = img.width(), h = img.height();
  // Computed in size_t so that the byte count of a large picture cannot overflow int.
  out.resize(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    rowToRgb(reinterpret_cast<const QRgb*>(img.constScanLine(y)), w, &out[static_cast<size_t>(y) * w * 3]);
  return out;
}

// ---------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------

std::vector<uint8_t> EncodePng(const QImage& picture) {
  std::vector<uint8_t> out;
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return out;
  const QImage img = asRgb32(picture);
  const int w = img.width(), h = img.height();
  // One filter byte plus three bytes per pixel; a width of 100 gives 301 bytes per row.
  const size_t rowBytes = static_cast<size_t>(w) * 3 + 1;

  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(signature, signature + 8);

  size_t chunk = openChunk(out);
  putBE32(out, static_cast<uint32_t>(w));
  putBE32(out, static_cast<uint32_t>(h));
  // Bit depth 8, colour type 2 (truecolour), compression 0, filter 0 and interlace 0 complete the
  // 13-byte IHDR.
  out.insert(out.end(), {8, 2, 0, 0, 0});
  closeChunk(out, chunk, "IHDR");

  z_stream z{};
  // On failure the signature and IHDR already built are thrown away and the result is empty.
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return {};
  chunk = openChunk(out);
  const size_t dataStart = out.size();
  // Room for the whole stream at once: deflate never needs more than its
  // bound, so the output buffer is not regrown on the way.
  out.resize(dataStart + deflateBound(&z, static_cast<uLong>(rowBytes * h)));
  z.next_out = out.data() + dataStart;
  z.avail_out = static_cast<uInt>(out.size() - dataStart);

  std::vector<uint8_t> row(rowBytes);
  // Set once, because rowToRgb fills the row only from offset 1, so the filter byte stays 0 for
  // every row.
  row[0] = 0; // filter: none
  int ret = Z_OK;
  for (int y = 0; y < h && ret == Z_OK; ++y) {
    rowToRgb(reinterpret_cast<const QRgb*>(img.constScanLine(y)), w, row.data() + 1);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(rowBytes);
    // Z_FINISH on the last row ends the stream. With room for the whole bound, deflate then
    // returns Z_STREAM_END, and it returns Z_OK for the rows before it.
    ret = deflate(&z, y + 1 == h ? Z_FINISH : Z_NO_FLUSH);
    // The row buffer is overwritten on the next pass, so input left unconsumed would be lost; it
    // is turned into a failure that stops the loop.
    if (y + 1 < h && z.avail_in != 0) ret = Z_BUF_ERROR;
  }
  const bool ok = ret == Z_STREAM_END;
  // total_out counts the compressed bytes written, which is used to trim the bound-sized
  // reservation to the stream's real length.
  const size_t produced = z.total_out;
  deflateEnd(&z);
  if (!ok) return {};
  out.resize(dataStart + produced);
  closeChunk(out, chunk, "IDAT");

  chunk = openChunk(out);
  // IEND carries no data, so its length is 0 and its CRC covers only the four type bytes.
  closeChunk(out, chunk, "IEND");
  return out;
}

// ---------------------------------------------------------------------------
// Photoshop
// ---------------------------------------------------------------------------

std::vector<uint8_t> EncodePsd(const QImage& picture) {
  std::vector<uint8_t> out;
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return out;
  const QImage img = asRgb32(picture);
  const int w = img.width(), h = img.height();
  const size_t plane = static_cast<size_t>(w) * h;
  // 26-byte header, three 4-byte section lengths, a 2-byte compression code, then w*h bytes for
  // each of the three planes.
  out.reserve(26 + 12 + 2 + 3 * plane);
  // Signature, version 1, six reserved zero bytes, 3 channels, then height before width, depth 8
  // and colour mode 3 (RGB).
  out.insert(out.end(), {'8', 'B', 'P', 'S'});
  putBE16(out, 1);
  out.insert(out.end(), 6, 0);
  putBE16(out, 3);
  putBE32(out, static_cast<uint32_t>(h));
  putBE32(out, static_cast<uint32_t>(w));
  putBE16(out, 8);
  putBE16(out, 3);
  putBE32(out, 0); // colour-mode data
  putBE32(out, 0); // image resources
  putBE32(out, 0); // layers and masks
  putBE16(out, 0); // raw data
  const size_t base = out.size();
  out.resize(base + 3 * plane);
  // The planes are consecutive: for a 2x1 picture the order is R0 R1 G0 G1 B0 B1.
  uint8_t* r = &out[base];
  uint8_t* g = r + plane;
  uint8_t* b = g + plane;
  for (int y = 0; y < h; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      *r++ = static_cast<uint8_t>(qRed(src[x]));
      *g++ = static_cast<uint8_t>(qGreen(src[x]));
      *b++ = static_cast<uint8_t>(qBlue(src[x]));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// JPEG
// ---------------------------------------------------------------------------

namespace {

// mgr must stay the first member, because libjpeg gives back only the jpeg_error_mgr pointer, and
// jpegFail casts it to the enclosing JpegError to reach jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// Takes the place of libjpeg's default error_exit, which would end the program. It jumps to the
// setjmp of the encoder or reader that installed it, and that function cleans up.
void jpegFail(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

// Warnings and trace messages are discarded, so no output goes to the console.
void jpegSilent(j_common_ptr, int) {}

} // namespace

std::vector<uint8_t> EncodeJpeg(const QImage& picture, int quality) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
  const QImage img = asRgb32(picture);
  const int w = img.width(), h = img.height();
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);

  jpeg_compress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegSilent;
  // jpeg_mem_dest allocates this buffer and sets its size as compression goes on; the buffer is
  // released with free on both the success path and the error path.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Nothing with a destructor lives between setjmp and the last libjpeg
  // call, so jumping back skips no cleanup.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // Quality is clamped to 1..100, so 0 becomes 1 and 150 becomes 100; TRUE forces
  // baseline-compatible quantization tables.
  jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline by one for each row accepted, so the loop feeds
  // the rows top to bottom through the single row buffer.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    rowToRgb(reinterpret_cast<const QRgb*>(img.constScanLine(y)), w, row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The result is copied into a vector so that the buffer allocated by libjpeg can be freed here.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

bool JpegSize(std::span<const uint8_t> jpeg, int& width, int& height) {
  // A start-of-image marker (FF D8) is required before libjpeg is involved, so data that is
  // plainly not JPEG is rejected without setting width or height.
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegSilent;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  // Only the header is parsed, so no pixels are decoded; a truncated or bad header reaches
  // jpegFail and gives false.
  jpeg_read_header(&cinfo, TRUE);
  width = static_cast<int>(cinfo.image_width);
  height = static_cast<int>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  // A header that declares a zero dimension still sets the outputs, but the result is false.
  return width > 0 && height > 0;
}

// ---------------------------------------------------------------------------
// GIF
// ---------------------------------------------------------------------------

namespace {

// Appends to the vector passed as UserData to EGifOpen; returning length tells giflib that every
// byte was taken.
int gifWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The picture's colours as palette indices: the exact colours when there
// are no more than 256, else a median-cut palette of 256.
bool paletteOf(const QImage& img, std::vector<GifByteType>& indices, std::vector<GifColorType>& palette) {
  const int w = img.width(), h = img.height();
  const size_t n = static_cast<size_t>(w) * h;
  indices.resize(n);
  palette.clear();
  std::unordered_map<QRgb, GifByteType> index;
  bool exact = true;
  size_t k = 0;
  for (int y = 0; y < h && exact; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    // Starts from the complement of the row's first pixel, which differs from that pixel in all 24
    // colour bits, so the first pixel always goes through the map. Later runs of one colour reuse
    // lastIndex without a lookup.
    QRgb last = ~src[0];
    GifByteType lastIndex = 0;
    for (int x = 0; x < w; ++x, ++k) {
      const QRgb p = src[x] & 0xFFFFFF;
      if (p != last) {
        auto it = index.find(p);
        if (it == index.end()) {
          // A 257th distinct colour abandons the exact pass, and the median-cut pass below then
          // overwrites all indices.
          if (palette.size() == 256) {
            exact = false;
            break;
          }
          it = index.emplace(p, static_cast<GifByteType>(palette.size())).first;
          palette.push_back({static_cast<GifByteType>(qRed(p)), static_cast<GifByteType>(qGreen(p)),
                             static_cast<GifByteType>(qBlue(p))});
        }
        last = p;
        lastIndex = it->second;
      }
      indices[k] = lastIndex;
    }
  }
  if (exact) return true;

  // GifQuantizeBuffer takes separate channel planes; it fills indices and the palette, and it sets
  // size to the number of colours it used.
  std::vector<GifByteType> r(n), g(n), b(n);
  k = 0;
  for (int y = 0; y < h; ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x, ++k) {
      r[k] = static_cast<GifByteType>(qRed(src[x]));
      g[k] = static_cast<GifByteType>(qGreen(src[x]));
      b[k] = static_cast<GifByteType>(qBlue(src[x]));
    }
  }
  int size = 256;
  palette.assign(256, GifColorType{0, 0, 0});
  if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(), g.data(),
                        b.data(), indices.data(), palette.data()) != GIF_OK)
    return false;
  // At least one entry is kept, so the colour table can be sized even if the quantizer reports
  // zero colours.
  palette.resize(static_cast<size_t>(size > 0 ? size : 1));
  return true;
}

} // namespace

std::vector<uint8_t> EncodeGif(const QImage& picture) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
  // GIF stores width and height in 16 bits, so a larger picture is refused instead of being
  // truncated.
  if (picture.width() > 0xFFFF || picture.height() > 0xFFFF) return {};
  const QImage img = asRgb32(picture);
  const int w = img.width(), h = img.height();
  std::vector<GifByteType> indices;
  std::vector<GifColorType> palette;
  if (!paletteOf(img, indices, palette)) return {};
  // A colour table holds a power of two of entries, two at the least.
  int tableSize = 2;
  while (tableSize < static_cast<int>(palette.size())) tableSize *= 2;
  palette.resize(static_cast<size_t>(tableSize), GifColorType{0, 0, 0});
  // The first pixel of the last row is the bottom-left corner; its index becomes the transparent
  // colour and also the background colour.
  const int transparent = indices[static_cast<size_t>(h - 1) * w];

  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, gifWrite, &error);
  if (!gif) return {};
  bool ok = true;
  ColorMapObject* map = GifMakeMapObject(tableSize, palette.data());
  ok = map != nullptr;
  // true selects GIF89a, which the graphic control extension needs.
  EGifSetGifVersion(gif, true);
  // Colour resolution 8; the global colour map is the one every line below refers to.
  ok = ok && EGifPutScreenDesc(gif, w, h, 8, transparent, map) == GIF_OK;
  if (ok) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    // Written before the image descriptor, so the transparency applies to this single frame.
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
  }
  // No local colour map and no interlacing; lines are then written top to bottom.
  ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif, &indices[static_cast<size_t>(y) * w], w) == GIF_OK;
  // Closing runs even after an earlier failure so that giflib releases the file structure; a
  // failed close also makes the result empty.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  if (map) GifFreeMapObject(map);
  if (!ok) return {};
  return out;
}

// ---------------------------------------------------------------------------
// BMP
// ---------------------------------------------------------------------------

std::vector<uint8_t> EncodeBmp(const QImage& picture) {
  if (picture.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "BMP");
  // Qt's BMP writer works in the picture's own format and writes into the in-memory buffer; a
  // write failure gives an empty vector.
  if (!writer.write(picture)) return {};
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}
