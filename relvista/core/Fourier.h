// Discrete Fourier transform of the curve tool: a radix-2 fast Fourier transform
// over split arrays of 64-bit floats, the sampler that takes N samples of a curve
// with a window and optional zero filling, the spectrum with frequency 0 in the
// middle, the inverse transform of such a spectrum, and the writer of the
// spectrum data files (".dta") that chronicle curves draw.
#pragma once

#include "NumericalCalculus.h" // RealFunction

#include <cstddef>
#include <string>
#include <vector>

namespace relvista {

// Sample counts the transform dialog may ask for: powers of two up to 2^13.
constexpr int MaxFourierExponent = 13;

// 1 when n < 2; 0 when n is a power of two from 2 to 8192 (exponent receives
// log2 n); 2 otherwise.
int ClassifySampleCount(long n, int& exponent);

// Twiddle tables for n points: cosines[k] = cos(2 pi k / n) and sines[k] =
// -sin(2 pi k / n) for k < n / 2, built by the rotation recurrence.
struct FourierTables {
  std::size_t n = 0;
  std::vector<double> cosines;
  std::vector<double> sines;
  // The same twiddles laid out pass by pass, with the sums that the
  // three-multiplication product uses, so that each pass reads them in order.
  std::vector<double> passCos, passSum, passDiff; // c, c + s, s - c
};
void BuildFourierTables(std::size_t n, FourierTables& tables);

enum class FourierDirection { Forward, Inverse };

// In-place transform of the n = 2^exponent values (re[k], im[k]). Forward:
// X_j = (1/n) sum x_k e^(-2 pi i jk/n). Inverse: the sum with e^(+2 pi i jk/n),
// without division, so that it returns the signal of a forward transform.
// False (arrays untouched) when n is not 2^exponent or the tables are not built
// for n.
bool FourierTransform(int exponent, std::size_t n, FourierDirection direction,
                      const FourierTables& tables, double* re, double* im);

// Window types.
enum : int {
  WindowRectangular = 0,
  WindowTriangular = 1,
  WindowHanning = 2,
  WindowHamming = 3,
  WindowBlackman = 4,
  WindowBlackmanHarris = 5,
};
// Weight of sample k of n (rectangular for an unknown type).
double WindowWeight(int type, std::size_t k, std::size_t n);

// What the sampler reads from a curve: its kind letter, and either its value
// at an abscissa (formula kinds D, E, J, R, S, Y; the function reports failures
// through EvalFailed) or its points file records in order (kinds C, O, Q, U).
struct FourierSource {
  char kind = 'Y';
  RealFunction value;
  const double* xs = nullptr;
  const double* ys = nullptr;
  std::size_t count = 0;
};

// Operation parameters p1 to p5.
struct FourierSampling {
  double start = -5.0;
  double end = 5.0;
  long count = 256;
  bool zeroFilling = false;
  int window = WindowRectangular;
};

struct Spectrum {
  std::vector<double> re, im; // all the transformed values (2N with zero filling)
  int exponent = 0;
  double frequencyStep = 0.0;
  double firstFrequency = 0.0;
};

// Samples the curve into the arrays (windowed, zero-filled), filling the
// frequency step and first frequency. False with a French message on failure.
bool SampleCurve(const FourierSource& source, const FourierSampling& sampling, Spectrum& out,
                 std::string& message);
// Samples, transforms forward and swaps the two halves so that frequency 0 sits
// in the middle (index N/2, at firstFrequency + N/2 * frequencyStep).
bool ComputeSpectrum(const FourierSource& source, const FourierSampling& sampling, Spectrum& out,
                     std::string& message);

// Displayed parts (p6).
enum : int { PartModulus = 1, PartPhase = 2, PartReal = 3, PartImaginary = 4 };
// The part of every value (the phase is the polar angle, in radians).
std::vector<double> SpectrumPart(const Spectrum& spectrum, int part);

// The transform counter: 0 at start, increased each time the transform dialog
// is confirmed, so the files of one transform share their number.
extern int FourierTransformCounter;
// "ModuleTf", "PhaseTf", "PartReTf" or "PartImTf" + counter + ".dta".
std::string SpectrumFileName(int part, int counter);
// The bytes of a spectrum data file: one value per line, in fixed notation
// right-aligned in DisplayWidth with DisplayDecimals decimals, lines ended by
// CR LF.
std::string SpectrumFileText(const std::vector<double>& values);
// Writes the file through a temporary one, so an existing file stays whole
// until the new one is complete. False with a French message on failure.
bool WriteSpectrumFile(const std::string& path, const std::vector<double>& values,
                       std::string& message);

// One part of a spectrum as a chronicle curve holds it.
struct SpectrumSeries {
  const double* values = nullptr;
  std::size_t count = 0;
  double firstFrequency = 0.0;
  double frequencyStep = 0.0;
};

// Signal rebuilt from the real and imaginary parts of a spectrum (frequency 0
// in the middle); timeStep = 1 / (count * frequencyStep). False with a French
// message when the two series do not come from the same sampling or cannot be
// transformed.
bool InverseSpectrum(const SpectrumSeries& real, const SpectrumSeries& imaginary,
                     std::vector<double>& signalRe, std::vector<double>& signalIm,
                     double& timeStep, std::string& message);

} // namespace relvista
