#include "DocumentSample.h"
#include "Lh5Coder.h"
#include "VuvFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> randomBytes(size_t n, unsigned seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
  return v;
}

// A period of `period` random bytes repeated: matches lie exactly at that
// distance, which probes the far edge of the window.
std::vector<uint8_t> periodic(size_t period, size_t n) {
  const auto unit = randomBytes(period, 11);
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = unit[i % period];
  return v;
}

std::vector<uint8_t> roundTrip(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> packed, out;
  lh5::Compress(in, packed);
  lh5::Decompress(packed, out);
  return out;
}

struct Sample {
  const char* name;
  std::vector<uint8_t> data;
};

std::vector<Sample> samples() {
  std::vector<uint8_t> ramp(70000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i * i >> 7);
  return {
      {"empty", {}},
      {"one byte", bytesOf("a")},
      {"shortest match", bytesOf("abcabc")},
      {"zeros", std::vector<uint8_t>(200000, 0)},
      {"random", randomBytes(50000, 1)},
      {"few symbols", randomBytes(100000, 2, 3)},
      {"period 8192", periodic(8192, 40000)},
      {"period 8193", periodic(8193, 40000)},
      {"period 300", periodic(300, 70000)},
      {"ramp", ramp},
      {"document", documentLikeBytes(300000)},
  };
}

// A bit writer for hand-made streams.
struct Bits {
  std::vector<uint8_t> bytes;
  int used = 8;
  void put(int n, uint32_t v) {
    for (int i = n - 1; i >= 0; --i) {
      if (used == 8) bytes.push_back(0), used = 0;
      if ((v >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80 >> used);
      ++used;
    }
  }
};

std::vector<uint8_t> framed(uint32_t size, const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> v{static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                         static_cast<uint8_t>(size >> 24)};
  v.insert(v.end(), stream.begin(), stream.end());
  return v;
}

} // namespace

TEST(Lh5Coder, RoundTripsEveryKindOfInput) {
  for (const auto& s : samples()) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(roundTrip(s.data), s.data);
  }
}

TEST(Lh5Coder, FramesWithTheLittleEndianSize) {
  const auto in = documentLikeBytes(70000);
  std::vector<uint8_t> packed{0xAA}; // Compress appends
  lh5::Compress(in, packed);
  ASSERT_GT(packed.size(), 5u);
  EXPECT_EQ(packed[0], 0xAA);
  EXPECT_EQ(packed[1] | packed[2] << 8 | packed[3] << 16 | packed[4] << 24, 70000);
  EXPECT_LT(packed.size(), in.size() / 3) << "document-like input compresses well";
}

TEST(Lh5Coder, EmptyInputIsTheSizeAlone) {
  std::vector<uint8_t> packed, out;
  lh5::Compress({}, packed);
  EXPECT_EQ(packed, (std::vector<uint8_t>{0, 0, 0, 0}));
  lh5::Decompress(packed, out);
  EXPECT_TRUE(out.empty());
}

// One block of one literal, every code in its single-symbol form, then the
// stream ends: the bytes beyond it would come from zero bits, so only the
// literal is kept and the stream is said to be cut.
TEST(Lh5Coder, AStreamCutShortKeepsOnlyWhatItsOwnBitsDecode) {
  Bits b;
  b.put(16, 1);                  // one symbol in the block
  b.put(5, 0), b.put(5, 0);      // code-length code: single symbol 0
  b.put(9, 0), b.put(9, 'A');    // literal/length code: single symbol 'A'
  b.put(4, 0), b.put(4, 0);      // position code: single symbol 0
  std::vector<uint8_t> out;
  EXPECT_FALSE(lh5::Decompress(framed(3, b.bytes), out));
  EXPECT_EQ(out, (std::vector<uint8_t>{'A'}));
  out.clear();
  EXPECT_TRUE(lh5::Decompress(framed(1, b.bytes), out));
  EXPECT_EQ(out, (std::vector<uint8_t>{'A'}));
  EXPECT_THROW(lh5::DecodeRaw(b.bytes, 3), ECorruptFile) << "an archive entry shorter than it says";
}

// Real streams cut anywhere: what comes out is always a true beginning of
// the original, never bytes made up from the missing end.
TEST(Lh5Coder, EveryCutOfARealStreamGivesABeginningOfTheOriginal) {
  const auto original = documentLikeBytes(60000);
  std::vector<uint8_t> packed;
  lh5::Compress(original, packed);
  size_t longest = 0;
  for (size_t n = 4; n < packed.size(); n += 1 + n / 50) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> out;
    bool whole = true;
    try {
      whole = lh5::Decompress(std::span(packed).first(n), out);
    } catch (const ECorruptFile&) {
      continue; // a cut inside a table may leave an impossible table
    }
    EXPECT_FALSE(whole);
    ASSERT_LE(out.size(), original.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), original.begin()));
    longest = std::max(longest, out.size());
  }
  EXPECT_GT(longest, original.size() * 9 / 10) << "a stream cut near its end keeps nearly everything";
  std::vector<uint8_t> out;
  EXPECT_TRUE(lh5::Decompress(packed, out));
  EXPECT_EQ(out, original);
}

TEST(Lh5Coder, DecodesAMatchFromHandMadeCodes) {
  // Literal/length code with two symbols of length 1: 'x' (0) and the match
  // of length 4, symbol 257 (1); position code single symbol 0 (distance 1).
  Bits b;
  b.put(16, 2);
  // Code-length code: lengths for symbols 0..4 (run of 1 zero, run 3-18,
  // run 20+, length 1, length 2) -> symbol 1 length 1... keep it simple:
  // symbols 0 (zero run of 1) and 3 (length 1) and 2 (long zero run).
  // Lengths: sym0=2, sym1=0, sym2=2, sym3=1 -> complete (1/4+1/4+1/2).
  b.put(5, 4);
  b.put(3, 2), b.put(3, 0), b.put(3, 2); // symbols 0, 1, 2
  b.put(2, 0);                           // no extra zeros after the third
  b.put(3, 1);                           // symbol 3
  // Canonical codes: sym3 -> "0", sym0 -> "10", sym2 -> "11".
  b.put(9, 258); // lengths for literal/length symbols 0..257
  b.put(2, 3), b.put(9, 120 - 20);       // zero run of 120 (symbols 0..119)
  b.put(1, 0);                           // 'x' = 120, length 1
  b.put(2, 3), b.put(9, 136 - 20);       // zero run of 136 (121..256)
  b.put(1, 0);                           // 257, length 1
  b.put(4, 0), b.put(4, 0);              // position: single symbol 0
  b.put(1, 0);                           // 'x'
  b.put(1, 1);                           // match of 4 at distance 1
  std::vector<uint8_t> out;
  lh5::Decompress(framed(5, b.bytes), out);
  EXPECT_EQ(out, bytesOf("xxxxx"));
}

TEST(Lh5Coder, RefusesCodeLengthsThatAreNoCompletePrefixCode) {
  struct Case {
    const char* name;
    void (*write)(Bits&);
  };
  const Case cases[] = {
      {"one code of length 1", [](Bits& b) { b.put(5, 1), b.put(3, 1); }},
      {"three codes of length 1", [](Bits& b) { b.put(5, 3), b.put(3, 1), b.put(3, 1), b.put(3, 1), b.put(2, 0); }},
      {"all lengths zero", [](Bits& b) { b.put(5, 2), b.put(3, 0), b.put(3, 0); }},
      {"count beyond the alphabet", [](Bits& b) { b.put(5, 20); }},
      {"a length of 17", [](Bits& b) { b.put(5, 1), b.put(16, 0xFFFF); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bits b;
    b.put(16, 1);
    c.write(b);
    std::vector<uint8_t> out;
    try {
      lh5::Decompress(framed(10, b.bytes), out);
      ADD_FAILURE() << "accepted";
    } catch (const ECorruptFile& e) {
      EXPECT_STREQ(e.what(), "Compressed file is corrupt");
    }
  }
}

TEST(Lh5Coder, RefusesSizesNoStreamOfThatLengthCanHold) {
  std::vector<uint8_t> out;
  // Whatever the stream's length, no document declares more than the limit.
  EXPECT_EQ(lh5::MaxExpandedSize(size_t{1} << 30), lh5::MaxDeclaredSize);
  EXPECT_THROW(lh5::Decompress(framed(lh5::MaxDeclaredSize + 1, std::vector<uint8_t>(1 << 20, 0)), out),
               ECorruptFile);
  EXPECT_THROW(lh5::Decompress(framed(0x7FFFFFFF, {0, 1, 2}), out), ECorruptFile);
  EXPECT_THROW(lh5::Decompress(framed(0x80000000u, {0, 1, 2}), out), ECorruptFile);
  EXPECT_THROW(lh5::Decompress(std::vector<uint8_t>{1, 0}, out), ECorruptFile);
  EXPECT_LE(out.size(), lh5::MaxExpandedSize(3));
}

// ---- The independent decoder: Debian's lhasa extracts an LHA archive built
// around our stream.

namespace {

uint16_t crc16(const std::vector<uint8_t>& data) {
  uint16_t crc = 0;
  for (uint8_t b : data) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// A level-0 archive holding one entry, method "-lh5-".
std::vector<uint8_t> lzhArchive(const std::string& name, const std::vector<uint8_t>& original,
                                const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> h;
  auto u32 = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) h.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  for (char c : std::string("-lh5-")) h.push_back(static_cast<uint8_t>(c));
  u32(static_cast<uint32_t>(stream.size()));
  u32(static_cast<uint32_t>(original.size()));
  u32(0x5A8C6000); // a DOS date and time in 2025
  h.push_back(0x20); // attribute: archive
  h.push_back(0);    // header level
  h.push_back(static_cast<uint8_t>(name.size()));
  h.insert(h.end(), name.begin(), name.end());
  const uint16_t crc = crc16(original);
  h.push_back(static_cast<uint8_t>(crc)), h.push_back(static_cast<uint8_t>(crc >> 8));
  uint8_t sum = 0;
  for (uint8_t b : h) sum = static_cast<uint8_t>(sum + b);
  std::vector<uint8_t> a;
  a.reserve(h.size() + stream.size() + 3);
  a.push_back(static_cast<uint8_t>(h.size()));
  a.push_back(sum);
  a.insert(a.end(), h.begin(), h.end());
  a.insert(a.end(), stream.begin(), stream.end());
  a.push_back(0); // end of archive
  return a;
}

} // namespace

TEST(Lh5Coder, IndependentDecoderExtractsOurStreams) {
  if (std::system("command -v lha >/dev/null 2>&1") != 0) GTEST_SKIP() << "lha (Debian lhasa) is not installed";
  const auto dir = std::filesystem::temp_directory_path() /
                   ("lh5-check-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir / "out");
  int index = 0;
  for (const auto& s : samples()) {
    SCOPED_TRACE(s.name);
    const std::string name = "s" + std::to_string(index++) + ".bin";
    const auto archive = lzhArchive(name, s.data, lh5::EncodeRaw(s.data));
    {
      std::ofstream f(dir / (name + ".lzh"), std::ios::binary);
      f.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    }
    const std::string cmd = "cd '" + (dir / "out").string() + "' && lha xfq '../" + name + ".lzh' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "lha refused the archive";
    std::ifstream f(dir / "out" / name, std::ios::binary);
    const std::vector<uint8_t> extracted((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(extracted, s.data);
  }

  // A saved document without its two flag bytes: the size, then a stream
  // that expands to the inner image with both entries.
  TVuvFile doc;
  doc.SetComment({u"commentaire"});
  doc.PutText("Prog", "Courbalis");
  const auto file = doc.SaveBytes();
  ASSERT_GT(file.size(), 6u);
  const uint32_t size = file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24;
  const auto archive = lzhArchive("doc.bin", std::vector<uint8_t>(size), {file.begin() + 6, file.end()});
  // The CRC is left wrong on purpose (the image is what we want lha to
  // tell us): "p" prints the data whatever the check says.
  {
    std::ofstream f(dir / "doc.lzh", std::ios::binary);
    f.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  }
  const std::string cmd = "cd '" + dir.string() + "' && lha pq doc.lzh > doc.out 2>/dev/null";
  std::system(cmd.c_str());
  std::ifstream f(dir / "doc.out", std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(image.size(), size);
  EXPECT_EQ(image.substr(0, 8), std::string("\x01\x02\x03\x04\x05\x06\x07\x08"));
  EXPECT_NE(image.find("cmnt"), std::string::npos);
  EXPECT_NE(image.find(std::string("lopt\x18\0\0\0", 8)), std::string::npos);
  EXPECT_NE(image.find("_S_Prog\r\nCourbalis\r\n//\r\n"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// ---- Streams from an independent encoder: the bodies of -lh5- entries that
// Debian's jlha-utils (jLHA) wrote for the inputs below, taken out of their
// archives. The inputs are rebuilt here; the stored CRC-16 confirms them.

namespace {

std::vector<uint8_t> readData(const char* name) {
  std::ifstream f(std::string(DOCUMENT_TEST_DATA) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> keyLines(int count) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += "_S_Grph" + std::to_string(i) + "_Frml\r\nx^" + std::to_string(i % 7) + "-" + std::to_string(i % 13) +
         "*x+3\r\n//\r\n";
  return bytesOf(s);
}

} // namespace

TEST(Lh5Coder, DecodesStreamsOfAnIndependentEncoder) {
  struct Case {
    const char* file;
    std::vector<uint8_t> original;
    uint16_t crc;
  };
  const Case cases[] = {
      {"text.lh5", keyLines(400), 0x28bd},
      {"big.lh5", keyLines(6000), 0x96a0},
      {"zeros.lh5", std::vector<uint8_t>(50000, 0), 0x0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto stream = readData(c.file);
    ASSERT_FALSE(stream.empty());
    ASSERT_EQ(crc16(c.original), c.crc) << "the rebuilt input is the archived one";
    EXPECT_EQ(lh5::DecodeRaw(stream, c.original.size()), c.original);
  }
}
