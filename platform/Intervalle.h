#pragma once
// Domain kind of a plotted function, shared by the plot model and the list
// that picks it in the editors; stored in documents as its ordinal. `MInf_a`
// uses the upper bound B, `b_PInf` the lower bound A.
#include <cstdint>

enum TIntervalle : uint8_t { IR = 0, a_b = 1, MInf_a = 2, b_PInf = 3 };
