// The -lh5- decoder on arbitrary streams, and the coder on arbitrary data:
// what it writes must decode to exactly the data.
#include "Lh5Coder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> in(data, size);
  std::vector<uint8_t> out;
  try {
    lh5::Decompress(in, out);
  } catch (const ECorruptFile&) {
  }
  std::vector<uint8_t> packed, back;
  lh5::Compress(in, packed);
  lh5::Decompress(packed, back);
  if (back.size() != size || !std::equal(back.begin(), back.end(), data)) std::abort();
  return 0;
}
