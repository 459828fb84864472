#pragma once
// Pixel format of off-screen pictures, in the order the documents and the
// published properties use.
#include <QImage>
#include <cstdint>

enum TPixelFormat : std::uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit
};

// The QImage format that holds a picture of that format; Qt has no 4-bit
// format, so 4-bit pictures are 8-bit indexed.
QImage::Format toImageFormat(TPixelFormat f);
