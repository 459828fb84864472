#include "Fourier.h"

#include "Formula.h"
#include "NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace relvista {

int FourierTransformCounter = 0;

namespace {

constexpr double Pi = 3.141592653589793;
// cos(pi/4) as the special butterflies write it.
constexpr double Rsqrt2 = 0.707106781186548;

// Largest transform the inverse of a stored spectrum accepts: a zero-filled
// transform of the largest sample count.
constexpr int MaxStoredExponent = MaxFourierExponent + 1;

bool isPowerOfTwo(std::size_t n, int& exponent) {
  if (n < 2 || (n & (n - 1)) != 0) return false;
  exponent = 0;
  while ((std::size_t{1} << exponent) < n)
    ++exponent;
  return true;
}

std::size_t reverseBits(std::size_t v, int bits) {
  std::size_t r = 0;
  for (int b = 0; b < bits; ++b)
    if ((v >> b) & 1u) r |= std::size_t{1} << (bits - 1 - b);
  return r;
}

constexpr unsigned Reversed3[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Positions (a, m, b), with a the top 3 bits, b the bottom 3 and m the middle
// ones, go to (rev b, rev m, rev a): tile m and tile rev m trade places, each
// transposed. Both tiles are read into buffers first, so that every cache line
// is read once and written once whatever the stride between the tile's rows.
void swapTiles(double* x, std::size_t m, std::size_t mr, int rowShift) {
  double a[8][8], b[8][8];
  for (unsigned r = 0; r < 8; ++r) {
    const double* p = x + ((std::size_t{r} << rowShift) | (m << 3));
    for (unsigned c = 0; c < 8; ++c)
      a[r][c] = p[c];
  }
  if (m == mr) {
    for (unsigned r = 0; r < 8; ++r) {
      double* p = x + ((std::size_t{r} << rowShift) | (m << 3));
      for (unsigned c = 0; c < 8; ++c)
        p[c] = a[Reversed3[c]][Reversed3[r]];
    }
    return;
  }
  for (unsigned r = 0; r < 8; ++r) {
    const double* q = x + ((std::size_t{r} << rowShift) | (mr << 3));
    for (unsigned c = 0; c < 8; ++c)
      b[r][c] = q[c];
  }
  for (unsigned r = 0; r < 8; ++r) {
    double* p = x + ((std::size_t{r} << rowShift) | (m << 3));
    double* q = x + ((std::size_t{r} << rowShift) | (mr << 3));
    for (unsigned c = 0; c < 8; ++c) {
      p[c] = b[Reversed3[c]][Reversed3[r]];
      q[c] = a[Reversed3[c]][Reversed3[r]];
    }
  }
}

// Puts the n = 2^exponent values in bit-reversed order.
void bitReverse(double* re, double* im, std::size_t n, int exponent) {
  if (exponent < 6) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = reverseBits(i, exponent);
      if (i < j) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
      }
    }
    return;
  }
  const int middleBits = exponent - 6;
  const std::size_t tiles = std::size_t{1} << middleBits;
  for (std::size_t m = 0; m < tiles; ++m) {
    const std::size_t mr = reverseBits(m, middleBits);
    if (mr < m) continue; // traded with tile mr already
    swapTiles(re, m, mr, exponent - 3);
    swapTiles(im, m, mr, exponent - 3);
  }
}

// The butterfly a, b <- a + w b, a - w b of every pass. Twiddles 1, -i,
// (1 - i)/sqrt 2 and (-1 - i)/sqrt 2 are written out; the others use the
// three-multiplication product w b = (k1 - k3) + i (k1 + k2) with
// k1 = c (br + bi), k2 = br (s - c), k3 = bi (c + s).
[[gnu::always_inline]] inline void generalButterflies(
    double* __restrict ar, double* __restrict ai, double* __restrict br, double* __restrict bi,
    const double* __restrict pc, const double* __restrict ps, const double* __restrict pd,
    std::size_t lo, std::size_t hi) {
  for (std::size_t j = lo; j < hi; ++j) {
    const double xr = br[j], xi = bi[j];
    const double k1 = pc[j] * (xr + xi);
    const double k2 = xr * pd[j];
    const double k3 = xi * ps[j];
    const double tr = k1 - k3, ti = k1 + k2;
    const double yr = ar[j], yi = ai[j];
    br[j] = yr - tr;
    bi[j] = yi - ti;
    ar[j] = yr + tr;
    ai[j] = yi + ti;
  }
}

[[gnu::always_inline]] inline void butterflyOne(double* ar, double* ai, double* br, double* bi,
                                                std::size_t j) {
  const double tr = br[j], ti = bi[j];
  br[j] = ar[j] - tr;
  bi[j] = ai[j] - ti;
  ar[j] += tr;
  ai[j] += ti;
}

[[gnu::always_inline]] inline void butterflyMinusI(double* ar, double* ai, double* br, double* bi,
                                                   std::size_t j) {
  const double tr = bi[j], ti = -br[j];
  br[j] = ar[j] - tr;
  bi[j] = ai[j] - ti;
  ar[j] += tr;
  ai[j] += ti;
}

// Twiddle (1 - i)/sqrt 2.
[[gnu::always_inline]] inline void butterflyEighth(double* ar, double* ai, double* br, double* bi,
                                                   std::size_t j) {
  const double xr = br[j], xi = bi[j];
  const double tr = (xr + xi) * Rsqrt2, ti = (xi - xr) * Rsqrt2;
  br[j] = ar[j] - tr;
  bi[j] = ai[j] - ti;
  ar[j] += tr;
  ai[j] += ti;
}

// Twiddle (-1 - i)/sqrt 2.
[[gnu::always_inline]] inline void butterflyThreeEighths(double* ar, double* ai, double* br,
                                                         double* bi, std::size_t j) {
  const double xr = br[j], xi = bi[j];
  const double tr = (xi - xr) * Rsqrt2, ti = -(xr + xi) * Rsqrt2;
  br[j] = ar[j] - tr;
  bi[j] = ai[j] - ti;
  ar[j] += tr;
  ai[j] += ti;
}

// Passes at distances 1 and 2 over [lo, hi), group of four by group of four:
// the same butterflies (twiddles 1, then 1 and -i) in one sweep.
[[gnu::always_inline]] inline void firstTwoPasses(double* re, double* im, std::size_t lo,
                                                  std::size_t hi) {
  for (std::size_t g = lo; g < hi; g += 4) {
    butterflyOne(re + g, im + g, re + g + 1, im + g + 1, 0);
    butterflyOne(re + g + 2, im + g + 2, re + g + 3, im + g + 3, 0);
    butterflyOne(re + g, im + g, re + g + 2, im + g + 2, 0);
    butterflyMinusI(re + g, im + g, re + g + 2, im + g + 2, 1);
  }
}

// Pass at distance h >= 4 over the groups of [lo, hi).
[[gnu::always_inline]] inline void generalPass(const FourierTables& t, std::size_t h, double* re,
                                               double* im, std::size_t lo, std::size_t hi) {
  const std::size_t q = h / 4;
  const double* pc = t.passCos.data() + (h - 1);
  const double* ps = t.passSum.data() + (h - 1);
  const double* pd = t.passDiff.data() + (h - 1);
  for (std::size_t g = lo; g < hi; g += 2 * h) {
    double* ar = re + g;
    double* ai = im + g;
    double* br = re + g + h;
    double* bi = im + g + h;
    butterflyOne(ar, ai, br, bi, 0);
    generalButterflies(ar, ai, br, bi, pc, ps, pd, 1, q);
    butterflyEighth(ar, ai, br, bi, q);
    generalButterflies(ar, ai, br, bi, pc, ps, pd, q + 1, 2 * q);
    butterflyMinusI(ar, ai, br, bi, 2 * q);
    generalButterflies(ar, ai, br, bi, pc, ps, pd, 2 * q + 1, 3 * q);
    butterflyThreeEighths(ar, ai, br, bi, 3 * q);
    generalButterflies(ar, ai, br, bi, pc, ps, pd, 3 * q + 1, h);
  }
}

// Butterflies at distances below `Block` stay inside aligned blocks of that
// many values, so each block goes through all those passes while it sits in
// the first-level cache; the longer passes then sweep the whole arrays. Every
// butterfly is the one of the plain pass order, on the same values.
constexpr std::size_t Block = 2048;

// Compiled for AVX-512, AVX2 and the base instruction set, chosen at load time.
// Contraction into fused multiply-adds is off for this file, so every version
// rounds alike and gives the same results. Clang 14 miscompiles these clones
// (the passes leave the values as they were), so it builds the base version only.
#if defined(__clang__)
#define FOURIER_PASS_CLONES
#else
#define FOURIER_PASS_CLONES [[gnu::target_clones("avx512f", "avx2", "default")]]
#endif
FOURIER_PASS_CLONES void passes(std::size_t n,
                                                               const FourierTables& t, double* re,
                                                               double* im) {
  if (n < 4) {
    for (std::size_t g = 0; g < n; g += 2)
      butterflyOne(re + g, im + g, re + g + 1, im + g + 1, 0);
    return;
  }
  const std::size_t block = std::min(n, Block);
  for (std::size_t b = 0; b < n; b += block) {
    firstTwoPasses(re, im, b, b + block);
    for (std::size_t h = 4; h < block; h <<= 1)
      generalPass(t, h, re, im, b, b + block);
  }
  for (std::size_t h = block; h < n; h <<= 1)
    generalPass(t, h, re, im, 0, n);
}

// Fixed notation with d decimals, right-aligned in w characters; a value that
// rounds to zero is written without its sign.
std::string fixedField(double v, int w, int d) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
  std::string s(buf, r.ptr);
  if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
  if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
  return s;
}

std::string kindText(char kind) {
  return std::string(1, kind);
}

} // namespace

int ClassifySampleCount(long n, int& exponent) {
  if (n < 2) return 1;
  int e = 0;
  if (!isPowerOfTwo(static_cast<std::size_t>(n), e) || e > MaxFourierExponent) return 2;
  exponent = e;
  return 0;
}

void BuildFourierTables(std::size_t n, FourierTables& t) {
  t.n = n;
  const std::size_t half = n / 2;
  t.cosines.assign(half, 0.0);
  t.sines.assign(half, 0.0);
  if (half > 0) {
    // The rotation by one step, applied again and again. Its sine is taken from
    // the library rather than from sqrt(1 - c^2), which loses half the digits
    // of a small angle and would turn every later twiddle.
    const double c = std::cos(2.0 * Pi / static_cast<double>(n));
    const double s = -std::sin(2.0 * Pi / static_cast<double>(n));
    double ck = 1.0, sk = 0.0;
    for (std::size_t k = 0; k < half; ++k) {
      t.cosines[k] = ck;
      t.sines[k] = sk;
      const double cn = c * ck - s * sk;
      const double sn = s * ck + c * sk;
      ck = cn;
      sk = sn;
    }
  }
  // Pass with butterflies at distance h uses the twiddles of index j * (n / 2h).
  t.passCos.assign(n > 0 ? n - 1 : 0, 0.0);
  t.passSum.assign(t.passCos.size(), 0.0);
  t.passDiff.assign(t.passCos.size(), 0.0);
  for (std::size_t h = 1; h < n; h <<= 1) {
    const std::size_t stride = n / (2 * h);
    for (std::size_t j = 0; j < h; ++j) {
      const double c = t.cosines[j * stride], s = t.sines[j * stride];
      t.passCos[h - 1 + j] = c;
      t.passSum[h - 1 + j] = c + s;
      t.passDiff[h - 1 + j] = s - c;
    }
  }
}

bool FourierTransform(int exponent, std::size_t n, FourierDirection direction,
                      const FourierTables& tables, double* re, double* im) {
  int e = 0;
  if (!isPowerOfTwo(n, e) || e != exponent || tables.n != n || tables.passCos.size() != n - 1)
    return false;
  if (direction == FourierDirection::Inverse)
    for (std::size_t k = 0; k < n; ++k)
      im[k] = -im[k];
  bitReverse(re, im, n, exponent);
  passes(n, tables, re, im);
  if (direction == FourierDirection::Forward) {
    // n is a power of two: multiplying by 1/n is the division, exactly.
    const double f = 1.0 / static_cast<double>(n);
    for (std::size_t k = 0; k < n; ++k) {
      re[k] *= f;
      im[k] *= f;
    }
  } else {
    for (std::size_t k = 0; k < n; ++k)
      im[k] = -im[k];
  }
  return true;
}

double WindowWeight(int type, std::size_t k, std::size_t n) {
  const double kk = static_cast<double>(k), nn = static_cast<double>(n);
  const double a = 2.0 * Pi * kk / nn;
  switch (type) {
  case WindowTriangular:
    return 1.0 - 2.0 * std::fabs(kk - nn / 2.0) / nn;
  case WindowHanning:
    return 0.5 - 0.5 * std::cos(a);
  case WindowHamming:
    return 0.54 - 0.46 * std::cos(a);
  case WindowBlackman:
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
  case WindowBlackmanHarris:
    return 0.42323 - 0.49755 * std::cos(a) + 0.07922 * std::cos(2.0 * a);
  default:
    return 1.0;
  }
}

bool SampleCurve(const FourierSource& source, const FourierSampling& sampling, Spectrum& out,
                 std::string& message) {
  static const std::string PointKinds = "COQU";
  static const std::string FormulaKinds = "DEJRSY";
  const char kind = source.kind;
  const bool pointKind = kind != '\0' && PointKinds.find(kind) != std::string::npos;
  const bool formulaKind = kind != '\0' && FormulaKinds.find(kind) != std::string::npos;
  if (!pointKind && !formulaKind) {
    // B, G, H, I, L, N, P, T, W, X, and any letter that is no curve kind.
    message = kindText(kind) + " : type non transformable par TFD";
    return false;
  }
  int exponent = 0;
  if (ClassifySampleCount(sampling.count, exponent) != 0) {
    message = "Nombre d'échantillons incorrect : une puissance de 2 de 2 à 8192 est attendue !";
    return false;
  }
  if (!std::isfinite(sampling.start) || !std::isfinite(sampling.end) ||
      sampling.start >= sampling.end) {
    message = "Début > Fin";
    if (sampling.start == sampling.end) message = "Début = Fin";
    return false;
  }
  const std::size_t n = static_cast<std::size_t>(sampling.count);
  std::vector<double> samples(n);
  if (pointKind) {
    if (source.count < n || source.xs == nullptr || source.ys == nullptr) {
      message = "Nombre d'échantillons trop grand!";
      return false;
    }
    std::size_t first = 0;
    while (first < source.count && !(source.xs[first] >= sampling.start))
      ++first;
    std::size_t last = first;
    while (last < source.count && source.xs[last] <= sampling.end)
      ++last;
    const std::size_t m = last - first;
    if (m < n) {
      message = "Pas assez de valeurs disponibles!";
      return false;
    }
    // Sample k is record k * M / N of the interval: every (M / N)-th record,
    // spread over the whole interval when N does not divide M.
    for (std::size_t k = 0; k < n; ++k)
      samples[k] = source.ys[first + k * m / n];
  } else {
    if (!source.value) {
      message = kindText(kind) + " : type non transformable par TFD";
      return false;
    }
    const double width = sampling.end - sampling.start;
    for (std::size_t k = 0; k < n; ++k) {
      const double x = sampling.start + width * static_cast<double>(k) / static_cast<double>(n);
      EvalFailed = false;
      const double v = source.value(x);
      if (EvalFailed || !std::isfinite(v)) {
        message = "Valeur incalculable en x=" + FormatReal(x) + " : " + EvalMessage;
        return false;
      }
      samples[k] = v;
    }
  }
  for (std::size_t k = 0; k < n; ++k)
    samples[k] *= WindowWeight(sampling.window, k, n);

  const double width = sampling.end - sampling.start;
  const std::size_t total = sampling.zeroFilling ? 2 * n : n;
  const std::size_t offset = sampling.zeroFilling ? n / 2 : 0;
  out.re.assign(total, 0.0);
  out.im.assign(total, 0.0);
  std::copy(samples.begin(), samples.end(), out.re.begin() + static_cast<std::ptrdiff_t>(offset));
  out.exponent = exponent + (sampling.zeroFilling ? 1 : 0);
  out.frequencyStep = sampling.zeroFilling ? 1.0 / (2.0 * width) : 1.0 / width;
  out.firstFrequency = -static_cast<double>(n) / (2.0 * width);
  return true;
}

bool ComputeSpectrum(const FourierSource& source, const FourierSampling& sampling, Spectrum& out,
                     std::string& message) {
  if (!SampleCurve(source, sampling, out, message)) return false;
  const std::size_t total = out.re.size();
  FourierTables tables;
  BuildFourierTables(total, tables);
  FourierTransform(out.exponent, total, FourierDirection::Forward, tables, out.re.data(),
                   out.im.data());
  const auto half = static_cast<std::ptrdiff_t>(total / 2);
  std::rotate(out.re.begin(), out.re.begin() + half, out.re.end());
  std::rotate(out.im.begin(), out.im.begin() + half, out.im.end());
  return true;
}

std::vector<double> SpectrumPart(const Spectrum& spectrum, int part) {
  const std::size_t n = std::min(spectrum.re.size(), spectrum.im.size());
  std::vector<double> values(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double a = spectrum.re[k], b = spectrum.im[k];
    switch (part) {
    case PartPhase:
      values[k] = PolarAngle(a, b);
      break;
    case PartReal:
      values[k] = a;
      break;
    case PartImaginary:
      values[k] = b;
      break;
    default:
      values[k] = std::hypot(a, b);
      break;
    }
  }
  return values;
}

std::string SpectrumFileName(int part, int counter) {
  const char* stem = "ModuleTf";
  if (part == PartPhase) stem = "PhaseTf";
  if (part == PartReal) stem = "PartReTf";
  if (part == PartImaginary) stem = "PartImTf";
  return stem + std::to_string(counter) + ".dta";
}

std::string SpectrumFileText(const std::vector<double>& values) {
  const int w = std::clamp(DisplayWidth, 0, 64);
  const int d = std::clamp(DisplayDecimals, 0, 18);
  std::string text;
  text.reserve(values.size() * static_cast<std::size_t>(std::max(w, d + 3) + 2));
  for (double v : values) {
    text += fixedField(v, w, d);
    text += "\r\n";
  }
  return text;
}

bool WriteSpectrumFile(const std::string& path, const std::vector<double>& values,
                       std::string& message) {
  const std::string text = SpectrumFileText(values);
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
      std::remove(temporary.c_str());
      message = "Impossible d'écrire le fichier " + path;
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    message = "Impossible d'écrire le fichier " + path;
    return false;
  }
  return true;
}

bool InverseSpectrum(const SpectrumSeries& real, const SpectrumSeries& imaginary,
                     std::vector<double>& signalRe, std::vector<double>& signalIm,
                     double& timeStep, std::string& message) {
  auto same = [](double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
  };
  if (real.count != imaginary.count || !same(real.firstFrequency, imaginary.firstFrequency) ||
      !same(real.frequencyStep, imaginary.frequencyStep)) {
    message = "Les fichiers proviennent d'échantillonnages différents";
    return false;
  }
  int exponent = 0;
  if (!isPowerOfTwo(real.count, exponent) || exponent > MaxStoredExponent ||
      real.values == nullptr || imaginary.values == nullptr || !(real.frequencyStep > 0.0)) {
    message = "Nombre de valeurs non transformable par TFD";
    return false;
  }
  const std::size_t n = real.count;
  signalRe.assign(real.values, real.values + n);
  signalIm.assign(imaginary.values, imaginary.values + n);
  // Frequency 0 back at index 0.
  const auto half = static_cast<std::ptrdiff_t>(n / 2);
  std::rotate(signalRe.begin(), signalRe.begin() + half, signalRe.end());
  std::rotate(signalIm.begin(), signalIm.begin() + half, signalIm.end());
  FourierTables tables;
  BuildFourierTables(n, tables);
  FourierTransform(exponent, n, FourierDirection::Inverse, tables, signalRe.data(),
                   signalIm.data());
  timeStep = 1.0 / (static_cast<double>(n) * real.frequencyStep);
  return true;
}

} // namespace relvista
