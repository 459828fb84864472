#pragma once
// The file formats the plot picture is exported in. Each encoder returns the
// whole file in memory, so that it can be written through a temporary file
// and renamed over the target; an empty result means nothing is to be
// written (an empty picture, or an encoder failure).
#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

// The picture as rows from top to bottom, pixels left to right, three bytes
// red, green, blue each, no row padding.
std::vector<uint8_t> RawRgb(const QImage& picture);

// PNG: signature, IHDR (8-bit truecolour, no interlace), one IDAT holding a
// zlib stream at the default level of every row with filter byte 0, IEND.
std::vector<uint8_t> EncodePng(const QImage& picture);

// Photoshop: the 26-byte header (3 channels, 8 bits, RGB), three empty
// sections, raw compression, then the red, green and blue planes.
std::vector<uint8_t> EncodePsd(const QImage& picture);

// Baseline JPEG of the picture at 24 bits per pixel, quality 1 to 100.
std::vector<uint8_t> EncodeJpeg(const QImage& picture, int quality);
// The size in a JPEG stream's header; false when the data is not JPEG.
bool JpegSize(std::span<const uint8_t> jpeg, int& width, int& height);

// GIF89a of one frame with at most 256 colours (the exact colours when the
// picture has no more, else a median-cut palette), whose graphic control
// extension marks the colour of the bottom-left pixel as transparent.
std::vector<uint8_t> EncodeGif(const QImage& picture);

// BMP in the picture's own pixel format (indexed pictures keep their
// palette, the others are written at 24 bits per pixel).
std::vector<uint8_t> EncodeBmp(const QImage& picture);
