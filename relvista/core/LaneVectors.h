#pragma once
// The vector types and helpers shared by the block evaluators (EscapeLanes,
// FormulaLanes), included only by their sources.

namespace relvista::lanes {

// Four doubles: one AVX register, or two SSE2 registers where AVX is missing.
typedef double V __attribute__((vector_size(32)));
typedef long long M __attribute__((vector_size(32)));
constexpr int Width = 4;

} // namespace relvista::lanes

// Each operation over the groups, written out: the loop's own counting would
// otherwise cost as much as the arithmetic.
#define UNROLL _Pragma("GCC unroll 16")

// Macros rather than functions: clang refuses to pass or return a 32-byte
// vector across a call in the baseline clone, whose ABI has no AVX.
#define BROADCAST(d) (V{(d), (d), (d), (d)})
#define MAGNITUDE(v)                                                                                       \
  ((V)((M)(v) & M{0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF}))
