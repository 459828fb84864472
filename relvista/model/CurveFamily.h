#pragma once
// Families of curves: one definition drawn once per set of parameter values.
// Automatic families run every parameter from its start to its maximum by its
// increment; member k takes its values by a mixed-radix reading of k, the first
// parameter varying slowest.
#include <array>
#include <string>

namespace relvista {

// Largest family one definition may make; more is refused with a message.
constexpr long long MaxFamilyMembers = 1000;

struct AutoFamily {
  std::array<double, 10> Start{}, Step{}, Max{};
  std::array<long long, 10> Counts{}; // n_i: the parameter takes n_i + 1 values
  long long Size = 1;                 // (n_0 + 1) x ... x (n_9 + 1), or -1 past MaxFamilyMembers

  // Works out the counts and the size from start, increment and maximum.
  void compute();
  // The ten values of member k (0 <= k < Size).
  std::array<double, 10> member(long long k) const;
};

// Letters of the ten parameters: a, b, c, d, g, h, k, l, m, p.
char ParamLetter(int index);

} // namespace relvista
