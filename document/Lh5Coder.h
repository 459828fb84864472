#pragma once
// The container's compression: the -lh5- method of the LHA archive format
// (LZSS over an 8 KB window, blocks coded with static canonical Huffman
// codes). Any conforming -lh5- decoder reads what Compress writes, and
// Decompress reads any conforming -lh5- stream.
//
// Framing: a signed 32-bit little-endian uncompressed size, then the bit
// stream (most significant bit of each byte first).
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by the file readers; the document reader catches it.
class ECorruptFile : public std::runtime_error {
public:
  explicit ECorruptFile(const std::string& message) : std::runtime_error(message) {}
};

namespace lh5 {

// Appends to `target` the 4-byte size of `source` and its compressed form.
// Sources of 2 GB or more cannot be framed and raise std::length_error.
void Compress(std::span<const uint8_t> source, std::vector<uint8_t>& target);

// Reads the 4-byte size at the start of `source` and appends that many
// decoded bytes to `target`. Returns false when the stream ends before the
// declared size is reached: `target` then holds only what was decoded from
// the stream's own bits (a cut document is read as far as it goes, and the
// caller says it is damaged). Raises ECorruptFile ("Compressed file is
// corrupt") for a code-length table that is not a complete prefix code, a
// negative size, or a declared size beyond MaxExpandedSize.
bool Decompress(std::span<const uint8_t> source, std::vector<uint8_t>& target);

// No document of ours comes near this once expanded; a declared size above it
// is a damaged or hostile file, whatever its compressed length.
constexpr size_t MaxDeclaredSize = size_t{16} * 1024 * 1024;

// The largest declared size accepted for `compressedBytes` bytes of stream:
// real -lh5- encoders stay far below 4096 output bytes per input byte on
// anything but degenerate input, and never above MaxDeclaredSize.
size_t MaxExpandedSize(size_t compressedBytes);

// The -lh5- bit stream alone, without the 4-byte framing: what an LHA
// archive entry with method "-lh5-" holds.
std::vector<uint8_t> EncodeRaw(std::span<const uint8_t> source);
// Decodes exactly `size` bytes from a raw bit stream; a stream that ends
// before them raises ECorruptFile.
std::vector<uint8_t> DecodeRaw(std::span<const uint8_t> stream, size_t size);

} // namespace lh5
