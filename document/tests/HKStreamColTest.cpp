/*
 * Tests the stream container on its own: the exact bytes of the stored layout, the compressed
 * layout's size header, refusal of damaged or foreign files, saving through a temporary file, and
 * partial reads of a cut compressed file. Each test builds a THKStreams, saves or loads bytes or
 * files, and checks the streams it exposes.
 */
#include "HKStreamCol.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Gives each run its own folder under the temporary directory, so concurrent runs do not collide.
// The tests that use it remove it at the end.
std::filesystem::path scratchDir() {
  const auto d = std::filesystem::temp_directory_path() / ("hkstreams-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(d);
  return d;
}

// Passes only when the load throws ECorruptFile with that exact message and OnCorrupt was called
// exactly once. A load that returns normally is recorded as a failure.
void expectCorrupt(const std::vector<uint8_t>& file) {
  THKStreams s;
  int told = 0;
  s.OnCorrupt = [&](TCustomHKStreams&) { ++told; };
  try {
    s.LoadFromBytes(file);
    ADD_FAILURE() << "accepted";
  } catch (const ECorruptFile& e) {
    EXPECT_STREQ(e.what(), "File is corrupt.");
    EXPECT_EQ(told, 1);
  }
}

} // namespace

// The stored layout is two 0x20 flag bytes, the eight bytes 1 to 8, and a four-byte little-endian
// entry count, here 0.
TEST(HKStreams, EmptyStoredContainerIsFourteenBytes) {
  THKStreams s;
  s.Compressed = false;
  EXPECT_EQ(s.SaveToBytes(), (std::vector<uint8_t>{0x20, 0x20, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}));
  s.LoadFromBytes(std::vector<uint8_t>{0x20, 0x20, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0});
  EXPECT_TRUE(s.Streams().empty());
  EXPECT_FALSE(s.Compressed);
}

// The names "CMNT" and "" add nothing, since only two entries come out. The entries are sorted by
// name, so "cmnt" comes first although it was added second. Each entry is a two-byte name length,
// the name, a four-byte data length and the data.
TEST(HKStreams, StoredLayoutIsByteExactAndSortedByName) {
  THKStreams s;
  s.Compressed = false;
  s.AddStream("lopt", bytesOf("AB"));
  s.AddStream("cmnt", bytesOf("xyz"));
  s.AddStream("CMNT", bytesOf("ignored"));
  s.AddStream("", bytesOf("ignored"));
  const std::vector<uint8_t> expected{0x20, 0x20, 1, 2, 3, 4, 5, 6, 7, 8, 2, 0, 0, 0,
                                      4, 0, 'c', 'm', 'n', 't', 3, 0, 0, 0, 'x', 'y', 'z',
                                      4, 0, 'l', 'o', 'p', 't', 2, 0, 0, 0, 'A', 'B'};
  EXPECT_EQ(s.SaveToBytes(), expected);

  THKStreams back;
  back.LoadFromBytes(expected);
  ASSERT_EQ(back.Streams().size(), 2u);
  // GetStream matches names without regard to case and appends to `data`, which keeps the '>'
  // already in it. A missing name returns false.
  std::vector<uint8_t> data{'>'};
  EXPECT_TRUE(back.GetStream("CmNt", data));
  EXPECT_EQ(data, bytesOf(">xyz"));
  data.clear();
  EXPECT_FALSE(back.GetStream("none", data));
  EXPECT_TRUE(data.empty());
  // GetStreamAt indexes the sorted entries; 2 and -1 lie outside the two entries and return false.
  EXPECT_TRUE(back.GetStreamAt(1, data));
  EXPECT_EQ(data, bytesOf("AB"));
  EXPECT_FALSE(back.GetStreamAt(2, data));
  EXPECT_FALSE(back.GetStreamAt(-1, data));
}

TEST(HKStreams, CompressedFileIsTheFlagThenTheSizedStream) {
  THKStreams s;
  s.AddStream("lopt", bytesOf(std::string(5000, 'k')));
  s.AddStream("cmnt", {});
  const auto file = s.SaveToBytes();
  ASSERT_GE(file.size(), 6u);
  EXPECT_EQ(file[0], '&');
  EXPECT_EQ(file[1], ' ');
  // The inner image is 8 signature bytes plus a 4-byte count, plus (2+4+4+0) for the empty "cmnt"
  // entry and (2+4+4+5000) for "lopt", giving 5032.
  const int inner = 8 + 4 + (2 + 4 + 4) + (2 + 4 + 4 + 5000);
  EXPECT_EQ(file[2] | file[3] << 8 | file[4] << 16 | file[5] << 24, inner);
  THKStreams back;
  back.Compressed = false;
  // The file's own flags decide: Compressed starts false yet comes out true.
  back.LoadFromBytes(file);
  EXPECT_TRUE(back.Compressed);
  ASSERT_EQ(back.Streams().size(), 2u);
  EXPECT_TRUE(back.Streams()[0].Data.empty());
  EXPECT_EQ(back.Streams()[1].Data.size(), 5000u);
}

TEST(HKStreams, RefusesWhatIsNoContainer) {
  THKStreams s;
  s.AddStream("lopt", bytesOf("some option lines\r\n//\r\n"));
  auto damaged = s.SaveToBytes();
  // Every byte after the flag bytes and the size is damaged.
  for (size_t i = 6; i < damaged.size(); ++i) damaged[i] ^= 0x5A;
  std::vector<uint8_t> stored{0x20, 0x20, 1, 2, 3, 4, 5, 6, 7, 8, 1, 0, 0, 0, 4, 0, 'c', 'm', 'n', 't', 9, 0, 0, 0, 'x'};

  expectCorrupt(damaged);                                          // "& " with a damaged body
  expectCorrupt({0x20, 0x20, 2, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}); // third byte not 01
  expectCorrupt({});
  expectCorrupt({'&'});
  expectCorrupt({'&', ' ', 0xFF, 0xFF, 0xFF, 0x7F});                // claims 2 GB
  // A second byte of '*' marks the file as encrypted.
  expectCorrupt({0x20, '*', 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0});  // encrypted
  // The entry declares 9 data bytes but only 1 follows.
  expectCorrupt(stored);                                           // data shorter than its size
  stored[10] = 0xFF, stored[11] = 0xFF, stored[12] = 0xFF, stored[13] = 0x7F;
  expectCorrupt(stored); // 2^31-1 entries
}

TEST(HKStreams, SavesThroughATemporaryFile) {
  const auto dir = scratchDir();
  const auto path = dir / "doc.cbl";
  THKStreams s;
  s.AddStream("lopt", bytesOf("first"));
  s.SaveToFile(path);

  THKStreams other;
  // A failed save, whether to a folder or into a missing directory, throws and leaves the earlier
  // doc.cbl in place.
  other.AddStream("lopt", bytesOf("second"));
  // A folder of that name cannot be replaced: the save fails and the
  // previous document stays whole.
  std::filesystem::create_directories(dir / "busy.cbl");
  EXPECT_THROW(other.SaveToFile(dir / "busy.cbl"), std::filesystem::filesystem_error);
  EXPECT_THROW(other.SaveToFile(dir / "missing" / "doc.cbl"), std::filesystem::filesystem_error);

  other.SaveToFile(path);
  THKStreams back;
  back.LoadFromFile(path);
  std::vector<uint8_t> data;
  back.GetStream("lopt", data);
  EXPECT_EQ(data, bytesOf("second"));
  int files = 0;
  // The folder busy.cbl is not a regular file, so only doc.cbl is counted.
  for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
  EXPECT_THROW(back.LoadFromFile(dir / "absent.cbl"), std::filesystem::filesystem_error);
  std::filesystem::remove_all(dir);
}

// A compressed container cut short keeps the entries it still holds and the
// beginning of the one it ends in, and says it was read only in part.
TEST(HKStreams, ACutCompressedContainerIsReadAsFarAsItGoes) {
  // Four thousand entries make "lopt" large enough that halving the compressed file cuts inside
  // it, while "cmnt" sorts first and survives whole.
  std::vector<uint8_t> lopt;
  for (int i = 0; i < 4000; ++i) {
    const std::string line = "_I_key" + std::to_string(i) + "\r\n" + std::to_string(i * 7919 % 10007) + "\r\n//\r\n";
    lopt.insert(lopt.end(), line.begin(), line.end());
  }
  THKStreams s;
  s.AddStream("cmnt", bytesOf("commentaire"));
  s.AddStream("lopt", lopt);
  const auto whole = s.SaveToBytes();

  THKStreams back;
  back.LoadFromBytes(whole);
  EXPECT_FALSE(back.PartlyRead);

  const std::vector<uint8_t> half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  back.LoadFromBytes(half);
  EXPECT_TRUE(back.PartlyRead);
  ASSERT_EQ(back.Streams().size(), 2u);
  EXPECT_EQ(back.Streams()[0].Data, bytesOf("commentaire"));
  const auto& cut = back.Streams()[1].Data;
  EXPECT_GT(cut.size(), lopt.size() / 4);
  EXPECT_LT(cut.size(), lopt.size());
  EXPECT_TRUE(std::equal(cut.begin(), cut.end(), lopt.begin()));
  // StreamData matches names without regard to case and returns the same cut data.
  EXPECT_EQ(back.StreamData("LOPT").size(), cut.size());

  back.LoadFromBytes(whole);
  EXPECT_FALSE(back.PartlyRead) << "the next whole file clears the mark";
}
