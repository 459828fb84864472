/*
 * Exercises the Fourier module from the radix-2 transform up to written spectrum files:
 * sample-count classification, twiddle tables, the transform against known signals and a direct
 * sum, windows, sampling of formula and point sources, spectra, their inverse and their text
 * output. Most tests build a FourierSource and FourierSampling, then call SampleCurve or
 * ComputeSpectrum to fill a Spectrum, and read it back with SpectrumPart. Formula sources evaluate
 * a FormulaNode by reference, so that node must outlive every call that samples the source. The
 * fixture resets the global display width and decimals around each test, because file text depends
 * on them.
 */
#include "Fourier.h"

#include "Formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace relvista;

namespace {

const double Pi = 3.141592653589793;

// DisplayWidth and DisplayDecimals are globals that SpectrumFileText reads. TearDown repeats SetUp
// so that a test that changes them, like the file test, does not leak its settings into the next
// one.
class FourierTest : public ::testing::Test {
protected:
  void SetUp() override {
    DisplayWidth = 10;
    DisplayDecimals = 5;
  }
  void TearDown() override { SetUp(); }
};

// Direct sum, the definition the transform must agree with.
std::vector<std::complex<double>> directForward(const std::vector<double>& re,
                                                const std::vector<double>& im) {
  // The O(n²) definition, scaled by 1/n on the forward side as the transform is. The impulse test
  // expects 1/n, which confirms that scaling.
  const std::size_t n = re.size();
  std::vector<std::complex<double>> out(n);
  for (std::size_t j = 0; j < n; ++j) {
    std::complex<double> s = 0;
    for (std::size_t k = 0; k < n; ++k)
      s += std::complex<double>(re[k], im[k]) *
           std::polar(1.0, -2 * Pi * static_cast<double>(j * k % n) / static_cast<double>(n));
    out[j] = s / static_cast<double>(n);
  }
  return out;
}

// Finds the smallest exponent whose power of two is at least the size, and rebuilds the tables for
// that size on every call. For 64 values the exponent is 6. For 12 values it would be 4, which
// FourierTransform refuses because 16 is not 12.
bool transform(std::vector<double>& re, std::vector<double>& im, FourierDirection d) {
  int exponent = 0;
  while ((std::size_t{1} << exponent) < re.size())
    ++exponent;
  FourierTables t;
  BuildFourierTables(re.size(), t);
  return FourierTransform(exponent, re.size(), d, t, re.data(), im.data());
}

TEST_F(FourierTest, ClassifiesSampleCounts) {
  struct Case {
    long n;
    int result;
    int exponent;
  };
  // Result 0 means a power of two from 2 to 8192, with its exponent. Result 1 is any count below
  // 2. Result 2 is any other count, including the power of two 16384, which is above the limit. In
  // every non-zero case the exponent stays -1.
  const Case cases[] = {{-4, 1, -1}, {0, 1, -1},    {1, 1, -1},    {2, 0, 1},   {3, 2, -1},
                        {16, 0, 4},  {256, 0, 8},   {1000, 2, -1}, {8192, 0, 13}, {16384, 2, -1}};
  for (const auto& c : cases) {
    int e = -1;
    EXPECT_EQ(ClassifySampleCount(c.n, e), c.result) << c.n;
    EXPECT_EQ(e, c.exponent) << c.n;
  }
}

TEST_F(FourierTest, TwiddleTables) {
  FourierTables t;
  // Tables hold half the transform size, the cosine and the negated sine of 2πk/N. The minus sign
  // is the forward kernel's.
  BuildFourierTables(1024, t);
  ASSERT_EQ(t.cosines.size(), 512u);
  for (std::size_t k = 0; k < 512; ++k) {
    // The recurrence adds a rounding at each step.
    EXPECT_NEAR(t.cosines[k], std::cos(2 * Pi * k / 1024), 5e-14) << k;
    EXPECT_NEAR(t.sines[k], -std::sin(2 * Pi * k / 1024), 5e-14) << k;
  }
  // The recurrence stays on the unit circle over the largest tables too.
  BuildFourierTables(std::size_t{1} << 20, t);
  const std::size_t k = (std::size_t{1} << 19) - 1;
  // The last entry of a 2^20 table is the end of the longest recurrence, so it gets the loosest
  // tolerance.
  EXPECT_NEAR(t.cosines[k], std::cos(2 * Pi * k / (1 << 20)), 1e-10);
  EXPECT_NEAR(t.sines[k], -std::sin(2 * Pi * k / (1 << 20)), 1e-10);
}

TEST_F(FourierTest, KnownSignals) {
  const std::size_t n = 64;
  // Impulse at 0: every coefficient 1/n.
  std::vector<double> re(n, 0.0), im(n, 0.0);
  re[0] = 1;
  ASSERT_TRUE(transform(re, im, FourierDirection::Forward));
  for (std::size_t j = 0; j < n; ++j) {
    EXPECT_NEAR(re[j], 1.0 / n, 1e-16);
    EXPECT_NEAR(im[j], 0.0, 1e-16);
  }
  // Shifted impulse: modulus 1/n, phase turning by -2 pi j m / n.
  re.assign(n, 0.0);
  im.assign(n, 0.0);
  // With m = 5 and j = 1, the expected phase is -2π·5/64, about -0.491 rad.
  re[5] = 1;
  ASSERT_TRUE(transform(re, im, FourierDirection::Forward));
  for (std::size_t j = 0; j < n; ++j) {
    const auto expected = std::polar(1.0 / n, -2 * Pi * static_cast<double>(5 * j) / n);
    EXPECT_NEAR(re[j], expected.real(), 1e-15) << j;
    EXPECT_NEAR(im[j], expected.imag(), 1e-15) << j;
  }
  // Pure tones: cos(2 pi 3k/n) gives 1/2 at bins 3 and n-3; sin(2 pi 7k/n) gives
  // -i/2 at bin 7 and i/2 at bin n-7; a complex exponential gives 1 at its bin.
  for (std::size_t k = 0; k < n; ++k) {
    // The sine contributes -i/2 at bin 7 because sin θ = (e^{iθ} − e^{−iθ})/2i and the forward
    // kernel is e^{−iθ}.
    re[k] = std::cos(2 * Pi * 3 * k / n) + std::sin(2 * Pi * 7 * k / n);
    im[k] = 0;
  }
  ASSERT_TRUE(transform(re, im, FourierDirection::Forward));
  for (std::size_t j = 0; j < n; ++j) {
    const double er = (j == 3 || j == n - 3) ? 0.5 : 0.0;
    const double ei = j == 7 ? -0.5 : j == n - 7 ? 0.5 : 0.0;
    EXPECT_NEAR(re[j], er, 1e-15) << j;
    EXPECT_NEAR(im[j], ei, 1e-15) << j;
  }
  for (std::size_t k = 0; k < n; ++k) {
    re[k] = std::cos(2 * Pi * 11 * k / n);
    im[k] = std::sin(2 * Pi * 11 * k / n);
  }
  ASSERT_TRUE(transform(re, im, FourierDirection::Forward));
  for (std::size_t j = 0; j < n; ++j)
    EXPECT_NEAR(std::hypot(re[j], im[j]), j == 11 ? 1.0 : 0.0, 1e-14) << j;
  // Square wave +1 then -1 over one period: only odd harmonics, of modulus
  // 2 / (n sin(pi j / n)), the even ones (and the mean) vanish.
  for (std::size_t k = 0; k < n; ++k) {
    // For n = 64 and j = 1, the expected modulus is 2/(64·sin(π/64)), about 0.637.
    re[k] = k < n / 2 ? 1.0 : -1.0;
    im[k] = 0;
  }
  ASSERT_TRUE(transform(re, im, FourierDirection::Forward));
  for (std::size_t j = 0; j < n; ++j) {
    const double modulus = std::hypot(re[j], im[j]);
    if (j % 2 == 0)
      EXPECT_NEAR(modulus, 0.0, 1e-15) << j;
    else
      EXPECT_NEAR(modulus, 2.0 / (n * std::sin(Pi * j / n)), 1e-14) << j;
  }
}

TEST_F(FourierTest, AgreesWithTheDirectSumAndInverts) {
  // A fixed seed makes the random signals, and so any failure, reproducible.
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-1, 1);
  for (std::size_t n : {2u, 4u, 8u, 16u, 32u, 128u, 1024u, 4096u}) {
    std::vector<double> re(n), im(n);
    for (std::size_t k = 0; k < n; ++k) {
      re[k] = u(gen);
      im[k] = u(gen);
    }
    const auto expected = directForward(re, im);
    std::vector<double> fr = re, fi = im;
    ASSERT_TRUE(transform(fr, fi, FourierDirection::Forward));
    for (std::size_t j = 0; j < n; ++j) {
      // The tolerance grows with size. At 4096 points it is 4e-15 + 1.6e-14, about 2e-14.
      EXPECT_NEAR(fr[j], expected[j].real(), 4e-15 + 4e-18 * n) << n << " " << j;
      EXPECT_NEAR(fi[j], expected[j].imag(), 4e-15 + 4e-18 * n) << n << " " << j;
    }
    // The forward pass already divides by n. Recovering re and im here therefore means Inverse
    // applies no second scaling.
    ASSERT_TRUE(transform(fr, fi, FourierDirection::Inverse));
    // The twiddles of the rotation recurrence drift by about one rounding per
    // step, which bounds the round trip's accuracy (1e-13 at 1024 points),
    // and the direct sum's too.
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_NEAR(fr[k], re[k], 5e-16 * n) << n << " " << k;
      EXPECT_NEAR(fi[k], im[k], 5e-16 * n) << n << " " << k;
    }
  }
}

TEST_F(FourierTest, RefusesMismatchedSizes) {
  std::vector<double> re(12, 1.0), im(12, 0.0);
  FourierTables t;
  BuildFourierTables(16, t);
  // There are three refusals: a count of 12 that is not 2^4, an exponent of 3 that disagrees with
  // the count of 16, and tables built for 8 that are too short for 16.
  EXPECT_FALSE(FourierTransform(4, 12, FourierDirection::Forward, t, re.data(), im.data()));
  EXPECT_FALSE(FourierTransform(3, 16, FourierDirection::Forward, t, re.data(), im.data()));
  BuildFourierTables(8, t);
  EXPECT_FALSE(FourierTransform(4, 16, FourierDirection::Forward, t, re.data(), im.data()));
  // A refused transform leaves the data as it was.
  EXPECT_EQ(re[0], 1.0);
}

TEST_F(FourierTest, Windows) {
  // Hamming reaches 1 at k = N/2 exactly, so these windows are periodic over N rather than
  // symmetric over N−1.
  EXPECT_DOUBLE_EQ(WindowWeight(WindowHamming, 0, 256), 0.08);
  EXPECT_DOUBLE_EQ(WindowWeight(WindowHamming, 128, 256), 1.0);
  EXPECT_DOUBLE_EQ(WindowWeight(WindowHanning, 0, 256), 0.0);
  EXPECT_DOUBLE_EQ(WindowWeight(WindowHanning, 128, 256), 1.0);
  EXPECT_DOUBLE_EQ(WindowWeight(WindowTriangular, 0, 256), 0.0);
  EXPECT_DOUBLE_EQ(WindowWeight(WindowTriangular, 64, 256), 0.5);
  EXPECT_NEAR(WindowWeight(WindowBlackman, 0, 256), 0.0, 1e-16);
  EXPECT_DOUBLE_EQ(WindowWeight(WindowBlackman, 128, 256), 1.0);
  // The three Blackman-Harris weights combine with the cosine at 1 for k = 0.
  EXPECT_DOUBLE_EQ(WindowWeight(WindowBlackmanHarris, 0, 256), 0.42323 - 0.49755 + 0.07922);
  EXPECT_DOUBLE_EQ(WindowWeight(WindowRectangular, 17, 256), 1.0);
}

// The lambda reads root at call time. Recompiling a new text into the same root and reassigning
// the source therefore works, as SpectraOfCurves does. EXPECT is used because ASSERT cannot appear
// in a function returning a value.
FourierSource formulaSource(const std::string& text, FormulaNode& root) {
  EXPECT_TRUE(CompileFormula(text, root)) << text;
  FourierSource s;
  s.kind = 'Y';
  s.value = [&root](double x) { return EvaluateFormula(root, x); };
  return s;
}

TEST_F(FourierTest, SpectraOfCurves) {
  FormulaNode root;
  std::string message;
  Spectrum s;
  // A constant 1 over the defaults (-5 to 5, 256 points): modulus 1 at frequency
  // 0, in the middle, and 0 elsewhere; Fe = 25.6 Hz, df = 0.1 Hz, from -12.8 Hz.
  FourierSource src = formulaSource("1", root);
  FourierSampling sampling;
  // With the default span of 10 s and 256 points, Fe = 256/10 = 25.6 Hz. That gives df = 1/10 =
  // 0.1 Hz and a first frequency of −Fe/2 = −12.8 Hz, so index 128 is 0 Hz.
  ASSERT_TRUE(ComputeSpectrum(src, sampling, s, message)) << message;
  ASSERT_EQ(s.re.size(), 256u);
  EXPECT_DOUBLE_EQ(s.frequencyStep, 0.1);
  EXPECT_DOUBLE_EQ(s.firstFrequency, -12.8);
  std::vector<double> modulus = SpectrumPart(s, PartModulus);
  for (std::size_t j = 0; j < 256; ++j)
    EXPECT_NEAR(modulus[j], j == 128 ? 1.0 : 0.0, 1e-15) << j;

  // A cosine of 2 Hz over 10 seconds: peaks of 0.5 at -2 Hz and 2 Hz.
  src = formulaSource("COS(2*PI*2*X)", root);
  // The 2 Hz peaks sit 20 steps either side of index 128, at indices 108 and 148.
  ASSERT_TRUE(ComputeSpectrum(src, sampling, s, message)) << message;
  modulus = SpectrumPart(s, PartModulus);
  for (std::size_t j = 0; j < 256; ++j) {
    const double f = s.firstFrequency + s.frequencyStep * j;
    EXPECT_NEAR(modulus[j], std::fabs(std::fabs(f) - 2) < 1e-9 ? 0.5 : 0.0, 1e-13) << f;
  }
  // Its phase: the cosine starts at -5 s, a whole number of periods, so both peaks
  // are real and positive; the imaginary parts vanish.
  const std::vector<double> phase = SpectrumPart(s, PartPhase);
  const std::vector<double> imag = SpectrumPart(s, PartImaginary);
  const std::vector<double> real = SpectrumPart(s, PartReal);
  EXPECT_NEAR(real[148], 0.5, 1e-13);
  EXPECT_NEAR(phase[148], 0.0, 1e-12);
  EXPECT_NEAR(imag[148], 0.0, 1e-13);

  // Zero filling: 2N values, half the frequency step, the same first frequency.
  sampling.zeroFilling = true;
  sampling.count = 16;
  src = formulaSource("1", root);
  // Sixteen samples over 10 s give Fe = 1.6 Hz and a first frequency of −0.8 Hz. Zero filling to
  // 32 values gives df = 1.6/32 = 0.05 Hz.
  ASSERT_TRUE(ComputeSpectrum(src, sampling, s, message));
  EXPECT_EQ(s.re.size(), 32u);
  EXPECT_DOUBLE_EQ(s.frequencyStep, 0.05);
  EXPECT_DOUBLE_EQ(s.firstFrequency, -0.8);
  EXPECT_NEAR(s.re[16], 0.5, 1e-15); // 16 ones among 32 values
}

TEST_F(FourierTest, SamplingOfPointFilesAndWindows) {
  // Records at x = 0, 0.5, ..., 9.5, ordinate = index.
  std::vector<double> xs, ys;
  for (int i = 0; i < 20; ++i) {
    xs.push_back(0.5 * i);
    ys.push_back(i);
  }
  FourierSource src;
  src.kind = 'C';
  src.xs = xs.data();
  src.ys = ys.data();
  src.count = xs.size();
  FourierSampling sampling;
  sampling.start = 1;
  sampling.end = 9;
  sampling.count = 8;
  Spectrum s;
  std::string message;
  // The record index is truncated. For k = 4, 17·4/8 = 8.5 gives record 10, whose ordinate is 10.
  ASSERT_TRUE(SampleCurve(src, sampling, s, message)) << message;
  // Records 2 to 18 lie in [1, 9]: 17 of them, sample k is record 2 + 17k/8.
  const double expected[] = {2, 4, 6, 8, 10, 12, 14, 16};
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(s.re[k], expected[k]) << k;

  sampling.window = WindowHamming;
  ASSERT_TRUE(SampleCurve(src, sampling, s, message));
  // The Hamming weight is 0.08 at sample 0 and 1 at sample N/2 = 4, so sample 4 is unchanged.
  EXPECT_DOUBLE_EQ(s.re[0], 2 * 0.08);
  EXPECT_DOUBLE_EQ(s.re[4], 10);

  // Zero filling puts N/2 zeros on each side of the windowed samples.
  sampling.window = WindowRectangular;
  sampling.zeroFilling = true;
  // The 8 samples go to indices 4 to 11 of 16, with zeros at 0 to 3 and 12 to 15.
  ASSERT_TRUE(SampleCurve(src, sampling, s, message));
  ASSERT_EQ(s.re.size(), 16u);
  EXPECT_EQ(s.re[3], 0);
  EXPECT_EQ(s.re[4], 2);
  EXPECT_EQ(s.re[11], 16);
  EXPECT_EQ(s.re[12], 0);
}

TEST_F(FourierTest, SamplingFailures) {
  std::vector<double> xs{0, 1, 2, 3, 4, 5}, ys{0, 1, 2, 3, 4, 5};
  struct Case {
    char kind;
    double start, end;
    long count;
    const char* message;
  };
  // Six records at x = 0 to 5 drive the following cases. Kinds T, B and X are refused outright.
  // Eight samples exceed the six records. The range [2.5, 5] holds only the records at 3, 4 and 5,
  // fewer than 4.
  const Case cases[] = {
      {'T', -5, 5, 4, "T : type non transformable par TFD"},
      {'B', -5, 5, 4, "B : type non transformable par TFD"},
      {'X', -5, 5, 4, "X : type non transformable par TFD"},
      {'C', -5, 5, 8, "Nombre d'échantillons trop grand!"},
      {'C', 2.5, 5, 4, "Pas assez de valeurs disponibles!"},
      {'C', 5, 2, 4, "Début > Fin"},
      {'C', 2, 2, 4, "Début = Fin"},
      {'C', 0, 5, 3, "Nombre d'échantillons incorrect : une puissance de 2 de 2 à 8192 est attendue !"},
      {'C', 0, 5, 16384, "Nombre d'échantillons incorrect : une puissance de 2 de 2 à 8192 est attendue !"},
  };
  for (const auto& c : cases) {
    FourierSource src;
    src.kind = c.kind;
    src.xs = xs.data();
    src.ys = ys.data();
    src.count = xs.size();
    FourierSampling sampling;
    sampling.start = c.start;
    sampling.end = c.end;
    sampling.count = c.count;
    Spectrum s;
    std::string message;
    EXPECT_FALSE(SampleCurve(src, sampling, s, message)) << c.message;
    EXPECT_EQ(message, c.message);
  }
  // A sample that cannot be computed stops the transform with its abscissa.
  FormulaNode root;
  FourierSource src = formulaSource("1/X", root);
  FourierSampling sampling;
  // Over the default −5 to 5 with 16 samples, the step is 0.625. Sample 8 falls at −5 + 8·0.625 =
  // 0, where 1/X fails.
  sampling.count = 16;
  Spectrum s;
  std::string message;
  EXPECT_FALSE(ComputeSpectrum(src, sampling, s, message));
  EXPECT_EQ(message, "Valeur incalculable en x=0 : division par 0 !");
}

TEST_F(FourierTest, InverseRebuildsTheSampledSignal) {
  FormulaNode root;
  FourierSource src = formulaSource("SIN(3*X)+0.5*X", root);
  FourierSampling sampling;
  sampling.start = -2;
  sampling.end = 6;
  sampling.count = 64;
  Spectrum sampled, spectrum;
  std::string message;
  ASSERT_TRUE(SampleCurve(src, sampling, sampled, message));
  ASSERT_TRUE(ComputeSpectrum(src, sampling, spectrum, message));
  const std::vector<double> re = SpectrumPart(spectrum, PartReal);
  const std::vector<double> im = SpectrumPart(spectrum, PartImaginary);
  // A SpectrumSeries carries the data, the count, the first frequency and the frequency step.
  // InverseSpectrum requires a and b to agree on the count and the step.
  SpectrumSeries a{re.data(), re.size(), spectrum.firstFrequency, spectrum.frequencyStep};
  SpectrumSeries b{im.data(), im.size(), spectrum.firstFrequency, spectrum.frequencyStep};
  std::vector<double> signalRe, signalIm;
  double dt = 0;
  ASSERT_TRUE(InverseSpectrum(a, b, signalRe, signalIm, dt, message)) << message;
  // The time step is the span over the count: (6 − (−2))/64 = 0.125 s.
  EXPECT_DOUBLE_EQ(dt, 8.0 / 64);
  for (std::size_t k = 0; k < 64; ++k) {
    EXPECT_NEAR(signalRe[k], sampled.re[k], 1e-13) << k;
    EXPECT_NEAR(signalIm[k], 0.0, 1e-13) << k;
  }
  // Series from different samplings.
  SpectrumSeries shorter = b;
  shorter.count = 32;
  EXPECT_FALSE(InverseSpectrum(a, shorter, signalRe, signalIm, dt, message));
  EXPECT_EQ(message, "Les fichiers proviennent d'échantillonnages différents");
  SpectrumSeries shifted = b;
  shifted.frequencyStep *= 2;
  EXPECT_FALSE(InverseSpectrum(a, shifted, signalRe, signalIm, dt, message));
  EXPECT_EQ(message, "Les fichiers proviennent d'échantillonnages différents");
  SpectrumSeries odd = a;
  // Both series agree at 48 values, but 48 is not a power of two, so the transform is refused.
  odd.count = 48;
  SpectrumSeries odd2 = b;
  odd2.count = 48;
  EXPECT_FALSE(InverseSpectrum(odd, odd2, signalRe, signalIm, dt, message));
  EXPECT_EQ(message, "Nombre de valeurs non transformable par TFD");
}

TEST_F(FourierTest, SpectrumDataFileByteForByte) {
  // A 1, 1, 0, 0 pulse of four samples over [0, 4): X = (0.5, (1-i)/4, 0, (1+i)/4),
  // swapped to frequencies -0.5, -0.25, 0, 0.25.
  std::vector<double> xs{0, 1, 2, 3}, ys{1, 1, 0, 0};
  FourierSource src;
  src.kind = 'O';
  src.xs = xs.data();
  src.ys = ys.data();
  src.count = 4;
  FourierSampling sampling;
  sampling.start = 0;
  sampling.end = 4;
  sampling.count = 4;
  Spectrum s;
  std::string message;
  // With 4 samples over [0, 4), Fe = 1 Hz and df = 0.25 Hz. The swapped order is therefore X2, X3,
  // X0, X1. X3 = (1 + i)/4 gives the modulus 0.35355 and the phase +0.78540 in the second line.
  ASSERT_TRUE(ComputeSpectrum(src, sampling, s, message)) << message;
  EXPECT_EQ(SpectrumFileText(SpectrumPart(s, PartModulus)),
            "   0.00000\r\n   0.35355\r\n   0.50000\r\n   0.35355\r\n");
  EXPECT_EQ(SpectrumFileText(SpectrumPart(s, PartPhase)),
            "   0.00000\r\n   0.78540\r\n   0.00000\r\n  -0.78540\r\n");
  EXPECT_EQ(SpectrumFileText(SpectrumPart(s, PartReal)),
            "   0.00000\r\n   0.25000\r\n   0.50000\r\n   0.25000\r\n");
  EXPECT_EQ(SpectrumFileText(SpectrumPart(s, PartImaginary)),
            "   0.00000\r\n   0.25000\r\n   0.00000\r\n  -0.25000\r\n");
  // Tiny negative values lose their sign; width and decimals follow the settings.
  DisplayWidth = 4;
  DisplayDecimals = 2;
  // A width of 4 is too narrow for 123.46, so the field grows instead of cutting the number.
  EXPECT_EQ(SpectrumFileText({-1e-9, 123.456, -2}), "0.00\r\n123.46\r\n-2.00\r\n");

  EXPECT_EQ(SpectrumFileName(PartModulus, 0), "ModuleTf0.dta");
  EXPECT_EQ(SpectrumFileName(PartPhase, 3), "PhaseTf3.dta");
  EXPECT_EQ(SpectrumFileName(PartReal, 12), "PartReTf12.dta");
  EXPECT_EQ(SpectrumFileName(PartImaginary, 1), "PartImTf1.dta");

  // Written to disk as is, replacing an older file.
  DisplayWidth = 10;
  DisplayDecimals = 5;
  // The random seed gives each run its own directory under the system temporary path.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("relvista_fourier_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / SpectrumFileName(PartModulus, 0)).string();
  {
    std::ofstream old(path);
    // The old text is longer than the new one, so any leftover bytes after rewriting would show in
    // the comparison below.
    old << "old contents that are longer than the new ones\n";
  }
  ASSERT_TRUE(WriteSpectrumFile(path, SpectrumPart(s, PartModulus), message)) << message;
  // Reading in binary mode keeps the \r\n pairs as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "   0.00000\r\n   0.35355\r\n   0.50000\r\n   0.35355\r\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  // An unwritable place gives a message and leaves nothing behind.
  const std::string bad = (dir / "missing" / "ModuleTf1.dta").string();
  EXPECT_FALSE(WriteSpectrumFile(bad, {1.0}, message));
  EXPECT_EQ(message, "Impossible d'écrire le fichier " + bad);
  // Removes the directory and everything the test wrote into it.
  std::filesystem::remove_all(dir);
}

} // namespace
