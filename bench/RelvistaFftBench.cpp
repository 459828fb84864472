// Speed of the curve tool's radix-2 Fourier transform, with FFTW on the same data
// and the same split layout as the yardstick (target: at most 3 times FFTW's
// time at 2^16 points).
//
// Each iteration transforms forward and back, so that the data keep their size
// from one iteration to the next: our forward transform divides by N, and FFTW's
// pair is followed by the same division. Times are per iteration (two
// transforms); compare the two benchmarks of one size.
#include "Fourier.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

void fill(double* re, double* im, std::size_t n) {
  std::mt19937_64 gen(42);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (std::size_t k = 0; k < n; ++k) {
    re[k] = u(gen);
    im[k] = u(gen);
  }
}

void BM_RelvistaFft(benchmark::State& state) {
  const int exponent = static_cast<int>(state.range(0));
  const std::size_t n = std::size_t{1} << exponent;
  relvista::FourierTables tables;
  relvista::BuildFourierTables(n, tables);
  std::vector<double> re(n), im(n);
  fill(re.data(), im.data(), n);
  for (auto _ : state) {
    relvista::FourierTransform(exponent, n, relvista::FourierDirection::Forward, tables, re.data(),
                               im.data());
    relvista::FourierTransform(exponent, n, relvista::FourierDirection::Inverse, tables, re.data(),
                               im.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(n));
}

void BM_Fftw(benchmark::State& state) {
  const int exponent = static_cast<int>(state.range(0));
  const std::size_t n = std::size_t{1} << exponent;
  double* re = fftw_alloc_real(n);
  double* im = fftw_alloc_real(n);
  fftw_iodim dim{static_cast<int>(n), 1, 1};
  // In place on split arrays; the backward transform swaps the two parts.
  fftw_plan forward = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, re, im, re, im, FFTW_MEASURE);
  fftw_plan backward = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, im, re, im, re, FFTW_MEASURE);
  fill(re, im, n);
  const double f = 1.0 / static_cast<double>(n);
  for (auto _ : state) {
    fftw_execute_split_dft(forward, re, im, re, im);
    for (std::size_t k = 0; k < n; ++k) {
      re[k] *= f;
      im[k] *= f;
    }
    fftw_execute_split_dft(backward, im, re, im, re);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(n));
  fftw_destroy_plan(forward);
  fftw_destroy_plan(backward);
  fftw_free(re);
  fftw_free(im);
}

// The transform command: 1024 samples of a formula, windowed, transformed and
// swapped, as one spectrum costs the curve tool.
void BM_SpectrumOfCurve(benchmark::State& state) {
  relvista::FormulaNode root;
  relvista::CompileFormula("SIN(2*PI*3*X)*EXP(-X*X/4)", root);
  relvista::FourierSource source;
  source.kind = 'Y';
  source.value = [&root](double x) { return relvista::EvaluateFormula(root, x); };
  relvista::FourierSampling sampling;
  sampling.count = 1024;
  sampling.window = relvista::WindowHamming;
  sampling.zeroFilling = true;
  relvista::Spectrum spectrum;
  std::string message;
  for (auto _ : state) {
    benchmark::DoNotOptimize(relvista::ComputeSpectrum(source, sampling, spectrum, message));
  }
}

} // namespace

// Sizes 2^10 to 2^20, ours and FFTW's side by side.
BENCHMARK(BM_RelvistaFft)->DenseRange(10, 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fftw)->DenseRange(10, 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumOfCurve)->Unit(benchmark::kMicrosecond);
