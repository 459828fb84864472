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

// Built on the first call only and then shared by every benchmark here, so zlib and the document
// coder always work on the same 1 << 20 = 1,048,576 bytes, and building them is never timed.
const std::vector<uint8_t>& input() {
  static const std::vector<uint8_t> data = documentLikeBytes(1 << 20);
  return data;
}

// compressBound gives the largest output zlib can produce for this input, so one call to compress2
// is enough; n goes in as the buffer's capacity and comes back as the length written, which the
// resize keeps.
std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in) {
  uLongf n = compressBound(static_cast<uLong>(in.size()));
  std::vector<uint8_t> out(n);
  compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), Z_DEFAULT_COMPRESSION);
  out.resize(n);
  return out;
}

// Bytes processed are counted in uncompressed input for both directions, so MB/s compares like
// with like; ratio is packed over input, e.g. 262,144 packed bytes out of 1,048,576 gives 0.25.
void report(benchmark::State& state, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input().size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(input().size());
  state.counters["bytes"] = static_cast<double>(packed);
}

void BM_Lh5Compress(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // Emptied every round so that after the loop out holds exactly one compression, whose size
    // report records.
    out.clear();
    lh5::Compress(input(), out);
    benchmark::DoNotOptimize(out.data());
  }
  report(state, out.size());
}
BENCHMARK(BM_Lh5Compress)->Unit(benchmark::kMillisecond);

void BM_Lh5Decompress(benchmark::State& state) {
  std::vector<uint8_t> packed, out;
  // Compressed once, outside the timed loop, so only decompression is measured.
  lh5::Compress(input(), packed);
  for (auto _ : state) {
    out.clear();
    lh5::Decompress(packed, out);
    benchmark::DoNotOptimize(out.data());
  }
  // Checked after timing, on the last round's output, so the comparison adds nothing to the
  // measured time.
  if (out != input()) state.SkipWithError("round trip differs");
  report(state, packed.size());
}
BENCHMARK(BM_Lh5Decompress)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    // Each round builds a new vector inside zlibCompress, so its allocation is part of the zlib
    // time.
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
    // Reset every round: uncompress reads n as the room left in out and overwrites it with the
    // length written.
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
  // Three commentary lines, one in Arabic script and two with backslashes, so the saved text is
  // not plain ASCII.
  f.SetComment({u"دراسة الدالة", u"f(x) = \\frac{x^3}{3} - x", u"x \\in [-5 ; 5]"});
  f.PutText("Prog", "Courbalis");
  f.PutInt("Graphes_Count", 12);
  // Twelve objects Grph0 to Grph11 with six keys each: 72 object keys beside Prog and
  // Graphes_Count.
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
  // Built once; only SaveBytes is timed, and DoNotOptimize keeps its result from being discarded.
  const TVuvFile f = typicalDocument();
  for (auto _ : state) benchmark::DoNotOptimize(f.SaveBytes());
}
BENCHMARK(BM_SaveTypicalDocument)->Unit(benchmark::kMicrosecond);

void BM_OpenTypicalDocument(benchmark::State& state) {
  const auto bytes = typicalDocument().SaveBytes();
  for (auto _ : state) {
    // A fresh object each round, so no keys from the previous load remain to be found.
    TVuvFile f;
    f.LoadBytes(bytes);
    benchmark::DoNotOptimize(f.OptionLines.data());
  }
}
BENCHMARK(BM_OpenTypicalDocument)->Unit(benchmark::kMicrosecond);

// A document of n functions with every key the plotter writes, and opening
// it as the plot does: every key of every object looked up once. Opening
// stays linear in the document's size (n = 2,000 and 20,000).
TVuvFile documentOfFunctions(int n) {
  // Seven document-wide keys plus nine per function: for n = 2,000 that is 18,007 keys.
  TVuvFile f;
  f.PutBool("aligne_Cmtr", true);
  f.PutText("Prog", "Courbalis");
  for (const char* k : {"Axes_Xmin", "Axes_Xmax", "Axes_Ymin", "Axes_Ymax"}) f.PutFloat(k, -10);
  f.PutInt("Graphes_Count", n);
  for (int i = 0; i < n; ++i) {
    const std::string p = "Grph" + std::to_string(i);
    f.PutBool(p + "_visible", true);
    f.PutInt(p + "_PenC", 255);
    f.PutInt(p + "_PenW", 2);
    f.PutInt(p + "_PenS", 0);
    f.PutText(p + "_Type", "fnc");
    f.PutText(p + "_Frml", "x^2-" + std::to_string(i));
    f.PutInt(p + "_interv", 0);
    f.PutFloat(p + "_min", -5);
    f.PutFloat(p + "_max", 5);
  }
  return f;
}

void BM_OpenDocumentOfFunctions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto bytes = documentOfFunctions(n).SaveBytes();
  for (auto _ : state) {
    TVuvFile f;
    f.LoadBytes(bytes);
    // The default -1 makes the loop below run zero times if the count is missing.
    const int count = f.GetInt("Graphes_Count", -1);
    double sum = 0;
    for (int i = 0; i < count; ++i) {
      const std::string p = "Grph" + std::to_string(i);
      // Reads back the nine keys written per object, so one opening makes 9n + 1 lookups; the sum
      // keeps every result in use.
      sum += f.GetBool(p + "_visible", true) + f.GetInt(p + "_PenC", 0) + f.GetInt(p + "_PenW", 1) +
             f.GetInt(p + "_PenS", 0) + f.GetText(p + "_Type", "fnc").size() + f.GetInt(p + "_interv", 0) +
             f.GetFloat(p + "_min", -5) + f.GetFloat(p + "_max", 5) + f.GetText(p + "_Frml", "0").size();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_OpenDocumentOfFunctions)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SaveDocumentOfFunctions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // Building the document is inside the loop, so this time includes the Put calls as well as
  // saving.
  for (auto _ : state) benchmark::DoNotOptimize(documentOfFunctions(n).SaveBytes());
}
BENCHMARK(BM_SaveDocumentOfFunctions)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
