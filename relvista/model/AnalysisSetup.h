#pragma once
// How the analysis commands of a plot window set up the curves they add: the
// regression curves (one per mother and model), the spectrum curves of the
// discrete Fourier transform, the special-point curves and the density
// histogram of a value table. The computations belong to the operation curves.
#include "GCOperUnaire.h"
#include "PointsFile.h"

#include <memory>
#include <string>
#include <vector>

namespace relvista {

// The regression dialog's settings.
struct RegressionSettings {
  bool noConstant = false; // "a = 0"
  std::string pulsation = "1";
  std::string bound = "1"; // S of the saturated models
  std::string pole = "1";  // c of the homographic model
};

// p2 of a regression curve for that model: the constant-term switch or the
// extra text the model takes.
std::string RegressionExtraParameter(int model, const RegressionSettings& settings);

// The regression domain read from the mother's records: smallest x, largest x,
// and their distance divided by (count - 1). False when there is no record;
// a single record gives a zero step.
bool RegressionDomain(const std::vector<PointRecord>& records, std::string& start, std::string& end,
                      std::string& step);

// A regression curve of `model` (1 to 17: operation 10 of kind U; 18: the fitted
// circle as a parametric curve of kind T), not yet added to a window.
std::unique_ptr<GCCourbe> MakeRegressionCurve(GCCourbe& mother,
                                              const std::vector<PointRecord>& records, int model,
                                              const RegressionSettings& settings, int number,
                                              int window);

// Special points: types 1 minimum, 2 maximum, 3 the N-th point, 4 mean point.
std::string SpecialPointsName(int type);
std::unique_ptr<GCOperUnaire> MakeSpecialPointsCurve(GCCourbe& mother, int type,
                                                     const std::string& n, int number, int window);

// The transform dialog's choices.
struct FourierChoice {
  std::string start = "-5", end = "5";
  int count = 256;
  bool zeroFilling = false;
  int window = 0;
};
// One displayed part of a spectrum (1 modulus, 2 phase, 3 real, 4 imaginary).
struct SpectrumPartLook {
  int part;
  const char* description;
  TColor colour;
  const char* lower;
  const char* upper;
  const char* step;
};
const SpectrumPartLook& SpectrumPartLookOf(int part);
std::unique_ptr<GCOperUnaire> MakeSpectrumCurve(GCCourbe& mother, const FourierChoice& choice,
                                                int part, int number, int window);
// Frequency step and first frequency of a choice (false when the bounds do not
// evaluate or are equal).
bool SpectrumFrequencies(const FourierChoice& choice, double& step, double& first);
// The dialog's captions "Fe = ... Hz" and "df =... Hz"; false (nothing to
// rewrite) while the bounds are equal or the count is empty.
bool SamplingCaptions(const std::string& start, const std::string& end, const std::string& count,
                      std::string& fe, std::string& df);
// The checks of the transform dialog, in order; "" when all pass.
std::string CheckFourierChoice(const std::string& start, const std::string& end, bool anyPart);

// Histogram settings of a value table.
struct HistogramSettings {
  std::string start = "0", end = "10", width = "1";
  std::string countMode = "0";  // "0" counts, "1" frequencies
  std::string coordinate = "0"; // "0" abscissae, "1" ordinates
  std::string limitsFile;
  std::uint8_t variable = 0, cumulative = 0;
};
std::unique_ptr<GCOperUnaire>
MakeHistogramCurve(GCCourbe& mother, const HistogramSettings& settings, int number, int window);
// The width of the histogram window's graduations: the class width, or a tenth
// of the range when the width is 0.
double HistogramStep(const HistogramSettings& settings);

} // namespace relvista
