#pragma once
// The styled pens' dash patterns are counted in screen pixels. A drawing
// that widens its pens by a factor on a finer device (the plotter's
// printing: pens times its dots per millimetre over 3) widens the patterns
// by the same factor for its duration, so that dashes and gaps keep the
// screen's proportions instead of being filled by the wide pens' round caps.
class QPaintDevice;

class DashPatternScale {
public:
  DashPatternScale(const QPaintDevice* device, int scale);
  ~DashPatternScale();
  DashPatternScale(const DashPatternScale&) = delete;
  DashPatternScale& operator=(const DashPatternScale&) = delete;

private:
  const QPaintDevice* device_;
};

// The factor in force for drawings on `device`: 1 unless one is set.
int dashPatternScale(const QPaintDevice* device);
