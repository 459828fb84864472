/*
 * Counts each parameter's values from its start, step and maximum, multiplies those counts into
 * the family size, and decodes a member index into the ten parameter values.
 */
#include "CurveFamily.h"

#include <cmath>

namespace relvista {

void AutoFamily::compute() {
  Size = 1;
  for (int i = 0; i < 10; ++i) {
    Counts[i] = 0;
    if (Step[i] != 0) {
      const double n = std::round((Max[i] - Start[i]) / Step[i]);
      // A maximum on the wrong side of the start gives that parameter one value.
      if (!std::isfinite(n) || n > MaxFamilyMembers) Counts[i] = MaxFamilyMembers; // too many either way
      else Counts[i] = n > 0 ? static_cast<long long>(n) : 0;
    }
    // Once past the limit, Size stays -1.
    if (Size > 0) {
      Size *= Counts[i] + 1;
      if (Size > MaxFamilyMembers) Size = -1;
    }
  }
}

std::array<double, 10> AutoFamily::member(long long k) const {
  std::array<double, 10> v{};
  long long r = Size > 0 ? Size : 1;
  for (int i = 0; i < 10; ++i) {
    if (Counts[i] > 0) {
      const long long ri = r / (Counts[i] + 1);
      // Counts 2 and 1 give size 6; member 5 reads the digits 5 % 6 / 2 = 2 and 5 % 2 / 1 = 1.
      const long long digit = (k % r) / ri;
      v[i] = Start[i] + static_cast<double>(digit) * Step[i];
      r = ri;
    } else {
      v[i] = Start[i];
    }
  }
  return v;
}

char ParamLetter(int i) {
  static const char letters[] = "abcdghklmp";
  return i >= 0 && i < 10 ? letters[i] : '?';
}

} // namespace relvista
