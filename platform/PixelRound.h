#pragma once
// Rounding of pixel coordinates, halves away from zero: what std::lround
// gives, without its call into the maths library, which costs more than the
// rest of a one-pixel step of a plotted curve.

// For |v| < 2^62 (callers clamp first); equal to std::lround(v) there.
inline long roundHalfAway(double v) {
  const long whole = static_cast<long>(v); // towards zero
  const double fraction = v - static_cast<double>(whole); // exact
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}
