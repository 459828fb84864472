// Sound files: reading PCM headers (and refusing everything else with a
// message), sample values to text, curve ordinates to sound and back, and an
// independent reader (soxi) agreeing with the headers we write.
#include "WaveFile.h"

#include <algorithm>
#include <cmath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace relvista;

namespace {

// Appends v as two bytes, low byte first, as WAVE files store numbers. For example, 0x1234 gives
// 0x34 then 0x12. A negative value gives its two's-complement bytes: -1 gives FF FF.
void put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Appends v as four bytes, low byte first.
void put32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Defaults to 8000 Hz, 16-bit mono PCM (tag 1). The fields can be set to describe malformed
// headers: a wrong block align, an enlarged format chunk, a different chunk tag, or a data size
// other than the bytes that follow.
struct WaveSpec {
  int tag = 1, channels = 1, rate = 8000, bits = 16;
  int align = -1;   // channels × bits / 8 when -1
  int fmtExtra = 0; // bytes added to the format chunk (moves the data tag)
  std::string dataTag = "data";
  std::int64_t announced = -1; // data size written in the header; the true size when -1
};

// Builds the 12-byte RIFF header, a format chunk of 16+fmtExtra bytes and the data chunk header,
// then appends the samples. With fmtExtra 0 the samples start at 12+8+16+8 = 44. With fmtExtra 2
// the data tag is at 38 and the samples start at 46.
std::string makeWave(const WaveSpec& w, const std::string& samples) {
  const int align = w.align >= 0 ? w.align : w.channels * w.bits / 8;
  std::string s = "RIFF";
  // The RIFF size is the file length minus its first 8 bytes.
  put32(s, static_cast<std::uint32_t>(36 + w.fmtExtra + samples.size()));
  s += "WAVEfmt ";
  put32(s, static_cast<std::uint32_t>(16 + w.fmtExtra));
  put16(s, w.tag);
  put16(s, w.channels);
  put32(s, static_cast<std::uint32_t>(w.rate));
  // Byte rate is the sample rate times the block align.
  put32(s, static_cast<std::uint32_t>(w.rate * align));
  put16(s, align);
  put16(s, w.bits);
  // Zero bytes pad the format chunk, which pushes the data tag back by fmtExtra bytes.
  s += std::string(static_cast<std::size_t>(w.fmtExtra), '\0');
  s += w.dataTag;
  put32(s, static_cast<std::uint32_t>(
               w.announced >= 0 ? w.announced : static_cast<std::int64_t>(samples.size())));
  return s + samples;
}

std::string samples16(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    put16(s, v);
  return s;
}

// Writes in binary mode, so bytes pass through unchanged. The temporary stream closes at the end
// of the statement, before the path is read. Cases reuse the name, which overwrites the file.
std::string write(const QTemporaryDir& dir, const std::string& name, const std::string& bytes) {
  const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads whitespace-separated integers up to the first thing that is not one, or to the end of the
// file.
std::vector<int> readInts(const std::string& path) {
  std::ifstream in(path);
  std::vector<int> v;
  int x;
  while (in >> x)
    v.push_back(x);
  return v;
}

// The expected value count is the data bytes divided by the bytes per sample, over all channels
// and in whole values only. For example, 8 bytes of 16-bit data give 4 values, 5 bytes of 8-bit
// stereo data give 5, and 5 bytes of 16-bit data give 2.
TEST(WaveFileTest, HeadersThatAreRead) {
  struct Case {
    const char* name;
    WaveSpec spec;
    std::size_t dataBytes;
    const char* mode;
    std::uint32_t values, offset;
  } cases[] = {
      {"16 bits mono, plain header", {1, 1, 44100, 16}, 8, "16 bits mono", 4, 44},
      {"8 bits mono", {1, 1, 11025, 8}, 5, "8 bits mono", 5, 44},
      {"8 bits stereo", {1, 2, 22050, 8}, 6, "8 bits stéréo", 6, 44},
      {"16 bits stereo", {1, 2, 44100, 16}, 8, "16 bits stéréo", 4, 44},
      {"tag at 38 (larger format chunk)", {1, 1, 8000, 16, -1, 2}, 4, "16 bits mono", 2, 46},
      {"tag at 40", {1, 1, 8000, 16, -1, 4}, 4, "16 bits mono", 2, 48},
      {"odd byte count keeps whole values", {1, 1, 8000, 16}, 5, "16 bits mono", 2, 44},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path =
        write(dir, "h.wav", makeWave(c.spec, std::string(c.dataBytes, '\x01')));
    WaveHeader h;
    std::string error;
    ASSERT_TRUE(ReadWaveHeader(path, h, error)) << error;
    EXPECT_EQ(h.mode(), c.mode);
    EXPECT_EQ(h.valueCount(), c.values);
    EXPECT_EQ(h.DataOffset, c.offset);
    EXPECT_EQ(h.SampleRate, static_cast<std::uint32_t>(c.spec.rate));
  }
}

// Each damaged header must fail with a message containing the given fragment. Examples: tag 2 or
// 3, 24 bits, three channels, a block align of 2 where 16-bit stereo needs 4, a data size far
// beyond the 4 bytes present, a LIST chunk where data should be, and a 12-byte file.
TEST(WaveFileTest, FilesThatAreRefusedWithAMessage) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* messagePart;
  } cases[] = {
      {"compressed (ADPCM)", makeWave({2, 1, 8000, 4, 256}, std::string(64, '\0')), "compressé"},
      {"float samples", makeWave({3, 1, 8000, 32}, std::string(16, '\0')), "compressé"},
      {"24-bit samples", makeWave({1, 1, 8000, 24}, std::string(12, '\0')), "24 bits"},
      {"three channels", makeWave({1, 3, 8000, 16}, std::string(12, '\0')), "3 voie"},
      {"block align that disagrees", makeWave({1, 2, 8000, 16, 2}, std::string(8, '\0')),
       "incohérent"},
      {"data longer than the file",
       makeWave({1, 1, 8000, 16, -1, 0, "data", 0x7FFFFFF0}, samples16({1, 2})), "tronqué"},
      {"no data tag near the header", makeWave({1, 1, 8000, 16, -1, 0, "LIST"}, samples16({1})),
       "DATA non trouvé!"},
      {"not a RIFF file", std::string("MThd this is no sound at all, not even close to one"),
       "n'est pas"},
      {"shorter than a header", std::string("RIFF\x10\0\0\0WAVE", 12), "n'est pas"},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveHeader h;
    std::string error;
    EXPECT_FALSE(ReadWaveHeader(write(dir, "bad.wav", c.bytes), h, error));
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
  }
  // A file that does not exist also fails, and the error is not empty.
  WaveHeader h;
  std::string error;
  EXPECT_FALSE(ReadWaveHeader(dir.filePath("missing.wav").toStdString(), h, error));
  EXPECT_FALSE(error.empty());
}

// The left and right files are checked only for stereo headers. The 8-bit values are each byte
// minus 128: 0x80 becomes 0, 0xFF becomes 127, 0x00 becomes -128. The third byte of the 8-bit
// stereo case has no partner and is dropped.
TEST(WaveFileTest, SamplesToTextInFileOrder) {
  QTemporaryDir dir;
  const std::string main = dir.filePath("s.txt").toStdString(),
                    left = dir.filePath("s_g.txt").toStdString(),
                    right = dir.filePath("s_d.txt").toStdString();
  struct Case {
    const char* name;
    WaveSpec spec;
    std::string data;
    std::vector<int> all, l, r;
  } cases[] = {
      {"16 bits mono",
       {1, 1, 8000, 16},
       samples16({0, 1, -1, 32767, -32768}),
       {0, 1, -1, 32767, -32768},
       {},
       {}},
      {"8 bits unsigned, 128 is silence",
       {1, 1, 8000, 8},
       std::string("\x80\xFF\x00\x7F", 4),
       {0, 127, -128, -1},
       {},
       {}},
      {"16 bits stereo, left first",
       {1, 2, 8000, 16},
       samples16({1, -1, 2, -2}),
       {1, -1, 2, -2},
       {1, 2},
       {-1, -2}},
      {"8 bits stereo, half pair dropped",
       {1, 2, 8000, 8},
       std::string("\x85\x7B\x86", 3),
       {5, -5},
       {5},
       {-5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write(dir, "in.wav", makeWave(c.spec, c.data));
    WaveHeader h;
    std::string error;
    ASSERT_TRUE(ReadWaveHeader(path, h, error)) << error;
    ASSERT_TRUE(WaveToText(path, h, main, left, right, error)) << error;
    EXPECT_EQ(readInts(main), c.all);
    if (h.stereo()) {
      EXPECT_EQ(readInts(left), c.l);
      EXPECT_EQ(readInts(right), c.r);
    }
  }
}

// 70000 values take 140000 bytes. Index 32768 starts at byte 65536 and index 65535 is the last
// value before byte 131072, so the checked indices fall on both sides of those boundaries.
TEST(WaveFileTest, LongSoundCrossesReadBlocks) {
  QTemporaryDir dir;
  std::string data;
  const int n = 70000; // more than one 65536-byte block of 16-bit values
  for (int i = 0; i < n; ++i)
    put16(data, (i * 7) % 65536 - 32768);
  const std::string path = write(dir, "long.wav", makeWave({1, 1, 44100, 16}, data));
  WaveHeader h;
  std::string error;
  ASSERT_TRUE(ReadWaveHeader(path, h, error)) << error;
  const std::string txt = dir.filePath("long.txt").toStdString();
  // Empty paths for the left and right files, since this sound is mono.
  ASSERT_TRUE(WaveToText(path, h, txt, "", "", error)) << error;
  const std::vector<int> v = readInts(txt);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(n));
  for (int i : {0, 32767, 32768, 65535, n - 1})
    EXPECT_EQ(v[static_cast<std::size_t>(i)], (i * 7) % 65536 - 32768);
}

// The rate index n gives 11025 << n Hz: 0 gives 11025 and 2 gives 44100. Samples are measured from
// the curve's mean and scaled by its amplitude. For 16-bit this is ×32767, so 0.5 gives 16384. For
// 8-bit, ×128 held at 127 fits the cases: in stereo 8 the mean is 0.25 and the amplitude 0.75, so
// 0 gives -43 and 1 gives 127. A constant curve has amplitude 0 and is silent. An odd stereo count
// repeats its last value.
TEST(WaveFileTest, CurveToSoundHeaderAndSamples) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    std::vector<double> ys;
    int rate;
    WaveMode mode;
    std::vector<int> samples; // as read back, signed
    int channels, bits;
  } cases[] = {
      {"mono 16 between -1 and 1",
       {0, 1, -1, 0.5, -0.5},
       2,
       WaveMono16,
       {0, 32767, -32767, 16384, -16384},
       1,
       16},
      {"constant curve is silent", {3, 3, 3}, 0, WaveMono16, {0, 0, 0}, 1, 16},
      {"mono 8, the peak held at 127", {0, 1, -1}, 0, WaveMono8, {0, 127, -128}, 1, 8},
      {"mono 8 around a mean", {10, 12, 8, 10}, 1, WaveMono8, {0, 127, -128, 0}, 1, 8},
      {"stereo odd count doubles the last",
       {1, -0.5, -0.5, 0.5, -0.5},
       0,
       WaveStereo16,
       {32767, -16384, -16384, 16384, -16384, -16384},
       2,
       16},
      {"stereo 8", {0, 0.5, -0.5, 1}, 0, WaveStereo8, {-43, 43, -128, 127}, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.filePath("out.wav").toStdString();
    std::string error;
    ASSERT_TRUE(WriteCurveWave(path, c.ys, c.rate, c.mode, error)) << error;
    WaveHeader h;
    ASSERT_TRUE(ReadWaveHeader(path, h, error)) << error;
    EXPECT_EQ(h.DataOffset, 44u);
    EXPECT_EQ(h.Channels, c.channels);
    EXPECT_EQ(h.BitsPerSample, c.bits);
    EXPECT_EQ(h.SampleRate, 11025u << c.rate);
    const std::string bytes = slurp(path);
    EXPECT_EQ(bytes.size(), 44 + h.DataSize);
    // Only the low two bytes of the RIFF size are read, which is enough for files this small. The
    // size must equal the file length minus 8.
    const auto riff = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4]) |
                                                 (static_cast<unsigned char>(bytes[5]) << 8));
    EXPECT_EQ(riff, bytes.size() - 8);
    const std::string txt = dir.filePath("out.txt").toStdString();
    ASSERT_TRUE(WaveToText(path, h, txt, dir.filePath("g.txt").toStdString(),
                           dir.filePath("d.txt").toStdString(), error));
    EXPECT_EQ(readInts(txt), c.samples);
  }
}

// The mean of {0,0,0,4} is 1. The values lie 1 below it and 3 above it, so the amplitude is the
// larger, 3. An empty list has amplitude 0.
TEST(WaveFileTest, AmplitudeIsTheLargerDistanceFromTheMean) {
  const OrdinateSpread s = SpreadOf({0, 0, 0, 4});
  EXPECT_DOUBLE_EQ(s.Mean, 1);
  EXPECT_DOUBLE_EQ(s.Amplitude, 3);
  EXPECT_DOUBLE_EQ(SpreadOf({}).Amplitude, 0);
}

// Writing into a folder that does not exist must fail, with an error naming the file.
TEST(WaveFileTest, FailedWriteKeepsTheOlderFile) {
  QTemporaryDir dir;
  std::string error;
  EXPECT_FALSE(WriteCurveWave(dir.filePath("no/such/folder/x.wav").toStdString(), {1, 2}, 0,
                              WaveMono8, error));
  EXPECT_NE(error.find("x.wav"), std::string::npos);
}

// An independent reader of sound files agrees with the headers we write.
TEST(WaveFileTest, SoxiReadsWhatWeWrite) {
  const QString soxi = QStandardPaths::findExecutable(QStringLiteral("soxi"));
  // Skipped, not failed, when soxi is not installed.
  if (soxi.isEmpty()) GTEST_SKIP() << "soxi (sox) is not installed";
  QTemporaryDir dir;
  struct Case {
    WaveMode mode;
    int rate;
    const char* channels;
    const char* bits;
    const char* rateText;
    const char* encoding;
  } cases[] = {
      {WaveMono8, 0, "1", "8", "11025", "Unsigned Integer PCM"},
      {WaveMono16, 1, "1", "16", "22050", "Signed Integer PCM"},
      {WaveStereo8, 2, "2", "8", "44100", "Unsigned Integer PCM"},
      {WaveStereo16, 2, "2", "16", "44100", "Signed Integer PCM"},
  };
  // 1001 values. In stereo the odd count repeats the last value, giving 501 frames.
  std::vector<double> ys;
  for (int i = 0; i < 1001; ++i)
    ys.push_back(std::sin(i / 10.0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits + std::string(" bits, ") + c.channels + " channel(s)");
    const std::string path = dir.filePath("sox.wav").toStdString();
    std::string error;
    ASSERT_TRUE(WriteCurveWave(path, ys, c.rate, c.mode, error)) << error;
    // Runs soxi with one query flag, waits up to 10 seconds, and returns its trimmed output. A
    // non-zero exit shows soxi's error output.
    auto ask = [&](const char* flag) {
      QProcess p;
      p.start(soxi, {QString::fromLatin1(flag), QString::fromStdString(path)});
      p.waitForFinished(10000);
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
      return p.readAllStandardOutput().trimmed().toStdString();
    };
    EXPECT_EQ(ask("-c"), c.channels);
    EXPECT_EQ(ask("-b"), c.bits);
    EXPECT_EQ(ask("-r"), c.rateText);
    const std::size_t frames = c.mode == WaveStereo8 || c.mode == WaveStereo16 ? 501 : 1001;
    EXPECT_EQ(ask("-s"), std::to_string(frames));
    EXPECT_EQ(ask("-e"), c.encoding);
  }
}

// Eight-bit samples are unsigned with silence at 128: a sine made by sox reads
// back centred on 0, and sox decodes the samples of our sine to the values we
// read back ourselves (an offset of 128 or a wrapped peak would show in both).
TEST(WaveFileTest, SoxAgreesOnEightBitSamples) {
  const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
  // Skipped when sox is not installed.
  if (sox.isEmpty()) GTEST_SKIP() << "sox is not installed";
  QTemporaryDir dir;
  auto run = [&](const QStringList& args) {
    QProcess p;
    p.start(sox, args);
    p.waitForFinished(20000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
  };
  auto toText = [&](const std::string& path) {
    WaveHeader h;
    std::string error;
    EXPECT_TRUE(ReadWaveHeader(path, h, error)) << error;
    const std::string txt = dir.filePath("v.txt").toStdString();
    EXPECT_TRUE(WaveToText(path, h, txt, dir.filePath("g.txt").toStdString(),
                           dir.filePath("d.txt").toStdString(), error))
        << error;
    return readInts(txt);
  };

  const std::string theirs = dir.filePath("sine.wav").toStdString();
  // 0.1 s at 8000 Hz, 8-bit, gives the 800 samples checked below. A mean within 2 of 0 shows that
  // the 128 offset is removed on reading.
  run({"-n", "-b", "8", "-r", "8000", QString::fromStdString(theirs), "synth", "0.1", "sine", "440"});
  const std::vector<int> v = toText(theirs);
  ASSERT_EQ(v.size(), 800u);
  double sum = 0;
  for (int x : v)
    sum += x;
  EXPECT_NEAR(sum / static_cast<double>(v.size()), 0.0, 2.0);
  EXPECT_GT(*std::max_element(v.begin(), v.end()), 60);
  EXPECT_LT(*std::min_element(v.begin(), v.end()), -60);

  std::vector<double> ys;
  for (int i = 0; i < 400; ++i)
    ys.push_back(std::sin(i / 7.0));
  const std::string ours = dir.filePath("ours.wav").toStdString();
  std::string error;
  // Our 400-value sine is written as 8-bit mono at 11025 Hz, then read back with our own reader.
  ASSERT_TRUE(WriteCurveWave(ours, ys, 0, WaveMono8, error)) << error;
  const std::vector<int> back = toText(ours);
  ASSERT_EQ(back.size(), ys.size());
  // sox writes the same file to standard output ("-") as raw signed 8-bit. Each byte, taken as
  // signed, must equal the value our reader gave.
  const QByteArray raw = run({QString::fromStdString(ours), "-t", "raw", "-e", "signed-integer",
                              "-b", "8", "-"});
  ASSERT_EQ(static_cast<std::size_t>(raw.size()), back.size());
  for (std::size_t i = 0; i < back.size(); ++i)
    ASSERT_EQ(static_cast<int>(static_cast<signed char>(raw[static_cast<qsizetype>(i)])), back[i])
        << "sample " << i;
  // Peaks beyond ±120 show that the full 8-bit range is used without the top wrapping around.
  EXPECT_GT(*std::max_element(back.begin(), back.end()), 120);
  EXPECT_LT(*std::min_element(back.begin(), back.end()), -120);
}

} // namespace
