// Damaged documents: every variant must load or fail with ECorruptFile,
// never crash, hang or allocate beyond a bound tied to the file's size.
#include "HKStreamCol.h"
#include "VuvFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include <malloc.h>

namespace {
std::atomic<bool> tracking{false};
std::atomic<size_t> largest{0};
std::atomic<long long> live{0}, peak{0};
} // namespace

// The largest single allocation and the peak of memory in use while a load
// runs. The replacement pairs malloc with free on both sides, which the
// compiler cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps its own allocator; the bound is checked in the
// ordinary build.
#define TRACK_ALLOCATIONS 0
#else
#define TRACK_ALLOCATIONS 1
namespace {
void* trackedAlloc(size_t n) {
  if (tracking && n > largest) largest = n;
  if (void* p = std::malloc(n ? n : 1)) {
    if (tracking) {
      const long long now = live += static_cast<long long>(malloc_usable_size(p));
      if (now > peak) peak = now;
    }
    return p;
  }
  throw std::bad_alloc();
}
void trackedFree(void* p) {
  if (p && tracking) live -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
} // namespace
void* operator new(size_t n) { return trackedAlloc(n); }
void* operator new[](size_t n) { return trackedAlloc(n); }
void operator delete(void* p) noexcept { trackedFree(p); }
void operator delete[](void* p) noexcept { trackedFree(p); }
void operator delete(void* p, size_t) noexcept { trackedFree(p); }
void operator delete[](void* p, size_t) noexcept { trackedFree(p); }
#endif

namespace {

std::vector<uint8_t> realDocument() {
  TVuvFile f;
  f.SetComment({u"دراسة الدالة f", u"f(x) = \\frac{x^3}{3} - x", u"x \\in [-5 ; 5]"});
  f.PutBool("aligne_Cmtr", true);
  f.PutText("Prog", "Courbalis");
  f.PutBool("Axes_Show", true);
  for (const char* k : {"Axes_Xmin", "Axes_Xmax", "Axes_Ymin", "Axes_Ymax"}) f.PutFloat(k, -10.25);
  f.PutInt("Graphes_Count", 3);
  for (int i = 0; i < 3; ++i) {
    const std::string p = "Grph" + std::to_string(i);
    f.PutBool(p + "_visible", true);
    f.PutInt(p + "_PenC", 255 << (8 * i));
    f.PutText(p + "_Type", i == 2 ? "drt" : "fnc");
    f.PutText(p + "_Frml", i ? "ln(x)" : "x^3-x^2-5x+3");
    f.PutFloat(p + "_min", -5);
  }
  return f.SaveBytes();
}

enum class Outcome { Loaded, Corrupt, Other };

Outcome load(const std::vector<uint8_t>& file) {
  largest = 0;
  live = 0;
  peak = 0;
  tracking = true;
  Outcome o = Outcome::Other;
  try {
    TVuvFile f;
    f.LoadBytes(file);
    o = Outcome::Loaded;
  } catch (const ECorruptFile&) {
    o = Outcome::Corrupt;
  } catch (...) {
  }
  tracking = false;
  return o;
}

void putI32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int k = 0; k < 4 && at + k < v.size(); ++k) v[at + k] = static_cast<uint8_t>(x >> (8 * k));
}

} // namespace

TEST(Corruption, EveryDamagedDocumentFailsCleanly) {
  const auto good = realDocument();
  ASSERT_EQ(load(good), Outcome::Loaded);

  // The stored form of the same document, to reach the inner image directly.
  TVuvFile plain;
  plain.LoadBytes(good);
  THKStreams stored;
  stored.Compressed = false;
  stored.AddStream("cmnt", TVuvFile::EncodeComment(plain.CommentLines));
  stored.AddStream("lopt", TVuvFile::EncodeLines(plain.OptionLines));
  const auto storedBytes = stored.SaveToBytes();

  std::mt19937 rng(20261212);
  const uint32_t hostile[] = {0x7FFFFFFF, 0xFFFFFFFF, 0x80000000, 0x40000000, 0x0000FFFF, 0x00010000};
  int variants = 0, corrupt = 0;
  auto check = [&](const std::vector<uint8_t>& v, const char* kind) {
    ++variants;
    const Outcome o = load(v);
    ASSERT_NE(o, Outcome::Other) << kind << " variant " << variants;
    corrupt += o == Outcome::Corrupt;
    // Decoded images are bounded by the coder's expansion limit; nothing
    // else grows beyond a few copies of the image.
    ASSERT_LE(largest.load(), 2 * lh5::MaxExpandedSize(v.size())) << kind << " variant " << variants;
  };

  for (const auto* base : {&good, &storedBytes}) {
    for (size_t n = 0; n < base->size(); ++n)
      check(std::vector<uint8_t>(base->begin(), base->begin() + static_cast<long>(n)), "truncated");
    for (int i = 0; i < 1500; ++i) {
      auto v = *base;
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int k = 0; k < flips; ++k) v[rng() % v.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
      check(v, "flipped");
    }
    for (int i = 0; i < 400; ++i) {
      auto v = *base;
      putI32(v, rng() % v.size(), hostile[rng() % std::size(hostile)]);
      check(v, "huge length");
    }
  }
  // The entry count of the stored image and the declared size of the
  // compressed one, at their extremes.
  for (uint32_t x : hostile) {
    auto v = storedBytes;
    putI32(v, 10, x);
    check(v, "entry count");
    v = good;
    putI32(v, 2, x);
    check(v, "declared size");
  }
  EXPECT_GT(variants, 3000);
  EXPECT_GT(corrupt, variants / 4) << "the damage is noticed";
}

#if TRACK_ALLOCATIONS
// Files that expand to the largest declared size, of the kinds that
// cost most per byte once read: empty lines, and short distinct keys that
// all go into the key index. Reading any of them stays within a few times
// the declared size.
TEST(Corruption, ExpansionBombsStayWithinAFewTimesTheirDeclaredSize) {
  const size_t declared = lh5::MaxDeclaredSize - 64;
  auto bomb = [&](const char* stream, auto fill) {
    std::vector<uint8_t> data;
    data.reserve(declared);
    fill(data);
    THKStreams s;
    s.AddStream(stream, data);
    data = {};
    return s.SaveToBytes();
  };
  const std::vector<uint8_t> bombs[] = {
      bomb("lopt", [&](std::vector<uint8_t>& d) { d.resize(declared - 64, '\n'); }),
      bomb("cmnt", [&](std::vector<uint8_t>& d) {
        for (d = {0xFF, 0xFE}; d.size() + 4 < declared - 64;) d.insert(d.end(), {'\r', 0, '\n', 0});
      }),
      bomb("lopt", [&](std::vector<uint8_t>& d) {
        for (uint32_t i = 0; d.size() + 8 < declared - 64; ++i)
          d.insert(d.end(), {'_', 'S', '_', static_cast<uint8_t>(33 + i % 90), static_cast<uint8_t>(33 + i / 90 % 90),
                             static_cast<uint8_t>(33 + i / 8100 % 90), '\n'});
      }),
  };
  for (const auto& b : bombs) {
    EXPECT_LT(b.size(), declared / 4) << "a file smaller than what it declares";
    EXPECT_EQ(load(b), Outcome::Loaded);
    EXPECT_LE(peak.load(), static_cast<long long>(8 * declared)) << "peak " << peak.load() / (1 << 20) << " MiB";
  }
  // One byte more than the limit is refused before anything is decoded.
  auto over = bombs[0];
  putI32(over, 2, static_cast<uint32_t>(lh5::MaxDeclaredSize + 1));
  EXPECT_EQ(load(over), Outcome::Corrupt);
  EXPECT_LT(peak.load(), 1 << 20);
}
#endif
