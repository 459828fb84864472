/*
 * Converts Windows-1252 bytes to UTF-8 and back. Both directions share kHigh for bytes 0x80..0x9F;
 * every other byte equals its Latin-1 code point.
 */
#include "AnsiText.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page is Latin-1.
constexpr char32_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Writes one to three bytes, enough for every code point this file produces; e.g. 0xE9 gives C3
// A9.
void putUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

} // namespace

std::string AnsiToUtf8(const std::string& ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char ch : ansi) {
    const auto b = static_cast<uint8_t>(ch);
    // Bytes below 0x80 or from 0xA0 on pass through as their own code point.
    putUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
  }
  return out;
}

std::string Utf8ToAnsi(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    char32_t c = 0;
    size_t n = 0;
    if (b < 0x80) c = b, n = 1;
    else if ((b & 0xE0) == 0xC0) c = b & 0x1F, n = 2;
    else if ((b & 0xF0) == 0xE0) c = b & 0x0F, n = 3;
    else if ((b & 0xF8) == 0xF0) c = b & 0x07, n = 4;
    // A bad lead byte or a sequence cut by the end of input fails here.
    bool ok = n > 0 && i + n <= utf8.size();
    for (size_t k = 1; ok && k < n; ++k) {
      const auto t = static_cast<uint8_t>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (t & 0x3F);
    }
    if (!ok) {
      out += '?';
      // Only one byte is skipped, so decoding resumes at the very next byte.
      ++i;
      continue;
    }
    i += n;
    char mapped = '?';
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      mapped = static_cast<char>(c);
    } else {
      // Linear search of kHigh; U+0081 maps back to byte 0x81 because the table holds it at index
      // 1, and four-byte code points never match, giving '?'.
      for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) mapped = static_cast<char>(0x80 + k);
    }
    out += mapped;
  }
  return out;
}
