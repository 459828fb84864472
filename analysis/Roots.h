#pragma once
// Where a function of x is zero on an interval: the roots of a formula, found
// by scanning samples, bracketing and refining each bracket to the last bit of
// a double. Plain C++ over the engine's evaluator: it never throws, and
// samples the evaluator refuses (outside the formula's own domain) are left
// out rather than taken for values.
#include <cstdint>
#include <functional>
#include <vector>

class TCalcfx;

namespace analysis {

// One place where the function is zero: a point (Lo == Hi) or an interval on
// which it is identically zero.
struct Zero {
  double Lo = 0;
  double Hi = 0;
  bool IsPoint() const { return Lo == Hi; }
};

struct RootSearch {
  // Samples of the first scan over the whole interval.
  int Samples = 2048;
  // An interval where the sign changes from one sample to the next on both
  // sides of a sample (an oscillation the scan barely sees) is scanned again
  // this many times finer, at most MaxDepth times.
  int Subdivision = 16;
  int MaxDepth = 3;
  // At most this many zeros are reported, the leftmost ones.
  int MaxZeros = 100;
  // Evaluations of the function over the whole search.
  std::int64_t MaxEvaluations = 4'000'000;
};

struct RootsResult {
  std::vector<Zero> Zeros; // in increasing order, disjoint
  // More zeros lie beyond the reported ones (or may: an oscillation finer
  // than the finest scan, or the evaluation budget spent).
  bool More = false;
};

// The function as the search sees it: false when x is outside its domain.
using SampledFunction = std::function<bool(double x, long double& y)>;

// The zeros of f on the closed interval [lo, hi] (nothing for an empty or
// reversed interval, or bounds that are not finite).
//  - A sign change between two samples is refined to two neighbouring
//    doubles (false position, halving where it stalls); it is a root only
//    when |f| became small there compared with the bracket's ends, so poles
//    and jumps are not roots.
//  - A root the function only touches (x², (x-1)²(x+2)) shows as a local
//    minimum of |f| between samples: the extremum of f is refined, and is a
//    root when |f| reaches zero to within 1E-12 of its size at the samples
//    around it; an extremum beyond zero gives the two roots on its sides.
//    The refinement stops early when what is left to descend is clearly
//    less than |f| there (an extremum that is no root).
//  - A run of samples where f is exactly 0 is an interval of zeros, its ends
//    refined.
//  - Where the domain ends inside the interval, the last point defined is a
//    root when f is exactly 0 there (rac(x) at 0).
RootsResult FindRoots(const SampledFunction& f, double lo, double hi, const RootSearch& search = {});

// The same for a compiled formula of the plotter, evaluated in 80 bits; its
// X, Error and ErrCode are left as the last evaluation set them.
RootsResult FindRoots(TCalcfx& formula, double lo, double hi, const RootSearch& search = {});

} // namespace analysis
