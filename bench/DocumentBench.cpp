// The document coder against zlib at its default level, on the same 1 MB of
// document-like bytes (key lines and UTF-16 commentary). Counters: MB/s of
// uncompressed data and the compressed size as a fraction of the input.
#include "../document/tests/DocumentSample.h"
#include "HKStreamCol.h"
#include "Lh5Coder.h"
#include "VuvFile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

const std::vector<uint8_t>& input() {
  static const std::vector<uint8_t> data = documentLikeBytes(1 << 20);
  return data;
}

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in) {
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(n);
  compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION);
  out.resize(n);
  return out;
}

void report(benchmark::State& state, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input().size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(input().size());
  state.counters["bytes"] = static_cast<double>(packed);
}

void BM_Lh5Compress(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.clear();
    lh5::Compress(input(), out);
    benchmark::DoNotOptimize(out.data());
  }
  report(state, out.size());
}
BENCHMARK(BM_Lh5Compress)->Unit(benchmark::kMillisecond);

void BM_Lh5Decompress(benchmark::State& state) {
  std::vector<uint8_t> packed, out;
  lh5::Compress(input(), packed);
  for (auto _ : state) {
    out.clear();
    lh5::Decompress(packed, out);
    benchmark::DoNotOptimize(out.data());
  }
  if (out != input()) state.SkipWithError("round trip differs");
  report(state, packed.size());
}
BENCHMARK(BM_Lh5Decompress)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out = zlibCompress(input());
    benchmark::DoNotOptimize(out.data());
  }
  report(state, out.size());
}
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);

void BM_ZlibDecompress(benchmark::State& state) {
  const auto packed = zlibCompress(input());
  std::vector<uint8_t> out(input().size());
  for (auto _ : state) {
    uLongf n = static_cast<uLongf>(out.size());
    uncompress(out.data(), &n, packed.data(), static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  report(state, packed.size());
}
BENCHMARK(BM_ZlibDecompress)->Unit(benchmark::kMillisecond);

// A typical document: a dozen objects and a few lines of commentary, saved
// to and read from memory.
TVuvFile typicalDocument() {
  TVuvFile f;
  f.SetComment({u"دراسة الدالة", u"f(x) = \\frac{x^3}{3} - x", u"x \\in [-5 ; 5]"});
  f.PutText("Prog", "Courbalis");
  f.PutInt("Graphes_Count", 12);
  for (int i = 0; i < 12; ++i) {
    const std::string p = "Grph" + std::to_string(i);
    f.PutBool(p + "_visible", true);
    f.PutInt(p + "_PenC", 255 * i);
    f.PutText(p + "_Type", "fnc");
    f.PutText(p + "_Frml", "x^3-x^2-5x+" + std::to_string(i));
    f.PutFloat(p + "_min", -5.5);
    f.PutFloat(p + "_max", 5.5);
  }
  return f;
}

void BM_SaveTypicalDocument(benchmark::State& state) {
  const TVuvFile f = typicalDocument();
  for (auto _ : state) benchmark::DoNotOptimize(f.SaveBytes());
}
BENCHMARK(BM_SaveTypicalDocument)->Unit(benchmark::kMicrosecond);

void BM_OpenTypicalDocument(benchmark::State& state) {
  const auto bytes = typicalDocument().SaveBytes();
  for (auto _ : state) {
    TVuvFile f;
    f.LoadBytes(bytes);
    benchmark::DoNotOptimize(f.OptionLines.data());
  }
}
BENCHMARK(BM_OpenTypicalDocument)->Unit(benchmark::kMicrosecond);

} // namespace
