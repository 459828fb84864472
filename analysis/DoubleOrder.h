#pragma once
// Doubles in increasing order as integers: neighbouring doubles have
// neighbouring keys, and halving a range of keys halves the number of
// doubles in it, so a bisection over keys ends after at most 64 steps
// whatever the magnitudes, on two neighbouring doubles. Both zeros are key 0.
#include <cstdint>
#include <cstring>

namespace analysis {

inline std::int64_t keyOf(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const auto magnitude = static_cast<std::int64_t>(bits & 0x7FFFFFFFFFFFFFFFull);
  return (bits >> 63) ? -magnitude : magnitude;
}

inline double fromKey(std::int64_t k) {
  const std::uint64_t bits = k >= 0 ? static_cast<std::uint64_t>(k)
                                    : (static_cast<std::uint64_t>(-k) | 0x8000000000000000ull);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

} // namespace analysis
