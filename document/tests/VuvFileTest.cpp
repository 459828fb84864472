/*
 * Exercises TVuvFile, which keeps options as three-line entries (a key line whose type prefix is
 * _S_, _B_, _I_ or _D_, a value line and a "//" terminator) together with commentary lines, and
 * saves both as the "cmnt" and "lopt" streams of a container that THKStreams reads back. The tests
 * follow Put* adding or replacing entries, Get* falling back to its default on bad or unterminated
 * values, the UTF-16 commentary encoding, error numbers from failed loads, partial reads of a
 * truncated byte image, and key lookup through an index that must agree with a linear search.
 */
#include "HKStreamCol.h"
#include "VuvFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

TEST(VuvFile, PutsEntriesOfThreeLinesAndReplacesValues) {
  TVuvFile f;
  f.PutText("Prog", "Courbalis");
  f.PutBool("Axes_Show", true);
  f.PutInt("Coleurs_Fond", -16);
  f.PutFloat("Axes_Xmin", 1e-6);
  f.PutText("Grph0_Frml", "");
  f.PutInt("Coleurs_Fond", 255);
  // Replacing Coleurs_Fond leaves the entry in place. An empty text is written as one space, a
  // float in upper-case exponent form, and true as "T".
  EXPECT_EQ(f.OptionLines, (std::vector<std::string>{"_S_Prog", "Courbalis", "//", "_B_Axes_Show", "T", "//",
                                                     "_I_Coleurs_Fond", "255", "//", "_D_Axes_Xmin", "1E-6", "//",
                                                     "_S_Grph0_Frml", " ", "//"}));
  // Keys match without regard to letter case, so "grph0_frml" finds "_S_Grph0_Frml".
  EXPECT_EQ(f.GetText("grph0_frml", "x"), " ");
  EXPECT_EQ(f.GetInt("COLEURS_FOND", 0), 255);
}

TEST(VuvFile, ReadsValuesOrTheirDefaults) {
  TVuvFile f;
  // Each entry tests one bad case: lower-case or spelled-out booleans, a missing terminator, a
  // comma decimal, a double overflow, trailing letters and an int overflow.
  f.OptionLines = {"_B_t1", "T", "//", "_B_t2", "t", "//", "_B_t3", "True", "//", "_B_open", "T", "",
                   "_D_comma", "2,5", "//", "_D_dot", "-2.5E3", "//", "_D_huge", "1E400", "//",
                   "_I_neg", "-42", "//", "_I_bad", "12a", "//", "_I_big", "99999999999", "//", "_S_blank", " ", "//"};
  EXPECT_TRUE(f.GetBool("t1", false));
  // Only an exact "T" reads as true. "t" and "True" give false, not the default.
  EXPECT_FALSE(f.GetBool("t2", true));
  EXPECT_FALSE(f.GetBool("t3", true));
  EXPECT_TRUE(f.GetBool("open", true)) << "no terminator: the default";
  EXPECT_TRUE(f.GetBool("absent", true));
  // A comma decimal separator is not read, so the default 7 comes back.
  EXPECT_EQ(f.GetFloat("comma", 7), 7);
  EXPECT_EQ(f.GetFloat("dot", 7), -2500);
  // 1E400 is beyond double range, so it counts as unreadable and the default is returned.
  EXPECT_EQ(f.GetFloat("huge", 7), 7);
  EXPECT_EQ(f.GetInt("neg", 0), -42);
  EXPECT_EQ(f.GetInt("bad", 3), 3);
  EXPECT_EQ(f.GetInt("big", 3), 3);
  EXPECT_EQ(f.GetText("blank", "d"), " ");
  EXPECT_EQ(f.GetText("t1", "d"), "d") << "the type prefix is part of the key";
}

TEST(VuvFile, FloatsKeepFifteenDigits) {
  TVuvFile f;
  const double values[] = {0.1, -10, 15, 1.0 / 3, 2.674, 1e-6, 123456789012345.0, 1e300};
  for (double v : values) {
    f.PutFloat("v", v);
    // A relative tolerance of 1e-14 allows for rounding to 15 significant digits. On failure the
    // stored text is printed.
    EXPECT_NEAR(f.GetFloat("v", 0), v, std::abs(v) * 1e-14) << f.OptionLines[1];
  }
  f.PutFloat("v", 1.0 / 3);
  // 1/3 is stored with exactly 15 significant digits.
  EXPECT_EQ(f.OptionLines[1], "0.333333333333333");
}

TEST(VuvFile, CommentaryIsUtf16WithMarkAndCrLf) {
  const std::vector<std::u16string> lines{u"الدالة f", u"", u"x\\geq 0"};
  const auto bytes = TVuvFile::EncodeComment(lines);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], 0x27); // U+0627, low byte first
  EXPECT_EQ(bytes[3], 0x06);
  // The last line is closed by CR LF too, as the 16-bit units 13 and 10, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{13, 0, 10, 0}));
  EXPECT_EQ(TVuvFile::DecodeComment(bytes), lines);
  EXPECT_TRUE(TVuvFile::DecodeComment({}).empty());
  // A trailing odd byte ('b') is dropped, and "a" still forms a line without a CR LF.
  EXPECT_EQ(TVuvFile::DecodeComment(std::vector<uint8_t>{0xFF, 0xFE, 'a', 0, 'b'}), std::vector<std::u16string>{u"a"});
}

TEST(VuvFile, SavesAndLoadsBothStreams) {
  // A random suffix keeps concurrent runs from sharing one folder.
  const auto dir = std::filesystem::temp_directory_path() / ("vuv-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  TVuvFile f;
  f.SetComment({u"commentaire", u"\\frac{1}{x}"});
  f.PutText("Prog", "Courbalis");
  f.PutFloat("Axes_Xmin", -10);
  ASSERT_TRUE(f.SaveFile(dir / "a.cbl"));

  THKStreams raw;
  raw.LoadFromFile(dir / "a.cbl");
  // The commentary stream comes before the options stream.
  ASSERT_EQ(raw.Streams().size(), 2u);
  EXPECT_EQ(raw.Streams()[0].Name, "cmnt");
  EXPECT_EQ(raw.Streams()[1].Name, "lopt");
  EXPECT_EQ(raw.Streams()[1].Data, TVuvFile::EncodeLines(f.OptionLines));

  TVuvFile back;
  EXPECT_TRUE(back.LoadFile(dir / "a.cbl"));
  EXPECT_EQ(back.CommentLines, f.CommentLines);
  EXPECT_EQ(back.OptionLines, f.OptionLines);

  TVuvFile none;
  EXPECT_FALSE(none.LoadFile(dir / "missing.cbl"));
  EXPECT_FALSE(none.LoadFile(dir)); // a folder
  // None of the failed loads added any option.
  EXPECT_TRUE(none.OptionLines.empty());
  // Why, for the caller's message: the system's error number, or 0 for a
  // file read that is not a container.
  int err = -1;
  EXPECT_FALSE(none.LoadFile(dir / "missing.cbl", &err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_FALSE(none.LoadFile(dir, &err));
  EXPECT_EQ(err, EISDIR);
  {
    // The file opens and reads but does not hold a container.
    std::FILE* junk = std::fopen((dir / "junk.cbl").c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("& not a container", junk);
    std::fclose(junk);
  }
  EXPECT_FALSE(none.LoadFile(dir / "junk.cbl", &err));
  // A file that was read but is not a container reports 0, not a system error.
  EXPECT_EQ(err, 0);
  EXPECT_TRUE(back.LoadFile(dir / "a.cbl", &err));
  EXPECT_EQ(err, 0);
  // Saving into folders that do not exist fails.
  EXPECT_FALSE(f.SaveFile(dir / "no" / "such" / "folder.cbl"));
  std::filesystem::remove_all(dir);
}

TEST(VuvFile, ADocumentCutInHalfIsReadInPartAndSaysSo) {
  TVuvFile f;
  f.SetComment({u"commentaire"});
  f.PutText("Prog", "Courbalis");
  // With 3000 entries the byte image is large, so cutting it in half lands well inside the options
  // stream.
  for (int i = 0; i < 3000; ++i) f.PutInt("k" + std::to_string(i), i * 31);
  const auto whole = f.SaveBytes();

  TVuvFile back;
  back.LoadBytes(whole);
  EXPECT_FALSE(back.PartlyRead);
  EXPECT_EQ(back.GetInt("k2999", -1), 2999 * 31);

  back.LoadBytes(std::span(whole).first(whole.size() / 2));
  EXPECT_TRUE(back.PartlyRead);
  EXPECT_EQ(back.GetText("Prog", ""), "Courbalis");
  EXPECT_EQ(back.GetInt("k100", -1), 3100);
  EXPECT_EQ(back.GetInt("k2999", -1), -1) << "nothing is made up for the lost half";
  // The last entry read is whole or absent, never a value cut short.
  for (int i = 0; i < 3000; ++i) {
    const int v = back.GetInt("k" + std::to_string(i), -1);
    ASSERT_TRUE(v == -1 || v == i * 31) << i;
  }
}

// Keys are found through an index: the first of equal keys (without regard
// to case) wins, values that look like keys are found as the linear search
// would, and the index follows lines added by Put* and a replaced list.
TEST(VuvFile, TheKeyIndexFindsWhatTheLinearSearchFinds) {
  TVuvFile f;
  // "_i_A" repeats "_I_a" under case folding. The value line of "_S_x" reads "_I_b", and the stray
  // "x" shifts "_I_c" out of step.
  f.OptionLines = {"_I_a", "1", "//", "_i_A", "2", "//", "_S_x", "_I_b", "//", "_I_b", "3", "//", "x", "_I_c", "//"};
  EXPECT_EQ(f.GetInt("a", 0), 1);
  EXPECT_EQ(f.GetInt("A", 0), 1);
  // The search stops at that value line, takes "//" as its value and finds "_I_b" where the
  // terminator should be, so it returns the default.
  EXPECT_EQ(f.GetInt("b", 0), 0) << "the value line _I_b comes first and is not followed by //";
  f.PutInt("new", 9);
  // Replacing an existing key changes its value line and adds no lines.
  f.PutInt("a", 5);
  EXPECT_EQ(f.GetInt("new", 0), 9);
  EXPECT_EQ(f.GetInt("a", 0), 5);
  EXPECT_EQ(f.OptionLines[1], "5");
  // Assigning a new list must rebuild the index, so "new" is no longer found.
  f.OptionLines = {"_B_flag", "T", "//"};
  EXPECT_TRUE(f.GetBool("flag", false));
  EXPECT_EQ(f.GetInt("new", -1), -1);
  // Many keys: each one still found, the last as the first.
  TVuvFile many;
  for (int i = 0; i < 20000; ++i) many.PutInt("Grph" + std::to_string(i) + "_PenW", i);
  // Lower-case queries must find the mixed-case keys at every position.
  for (int i = 0; i < 20000; i += 997) EXPECT_EQ(many.GetInt("grph" + std::to_string(i) + "_penw", -1), i);
  // 20000 entries of three lines each.
  EXPECT_EQ(many.OptionLines.size(), 60000u);
}
