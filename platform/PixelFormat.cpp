/*
 * Maps a pixel format to the QImage format that holds it; device, 32-bit and any unlisted value
 * give RGB32.
 */
#include "PixelFormat.h"

QImage::Format toImageFormat(TPixelFormat f) {
  switch (f) {
  case pf1bit: return QImage::Format_Mono;
  case pf4bit:
  case pf8bit: return QImage::Format_Indexed8;
  case pf15bit: return QImage::Format_RGB555;
  case pf16bit: return QImage::Format_RGB16;
  case pf24bit: return QImage::Format_RGB888;
  case pfDevice:
  case pf32bit: break;
  }
  return QImage::Format_RGB32;
}
