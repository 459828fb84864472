// The options every program answers alike: help, version, unknown options.
#include "CommandLine.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {
const ProgramCommandLine Program{"courbalis", "1.0", "Utilisation : courbalis [DOCUMENT]\n", {"--export", "--size"}};
} // namespace

TEST(CommandLine, HelpVersionAndUnknownOptions) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"--help"}, 0, "Utilisation : courbalis [DOCUMENT]\n", ""},
      {{"-h"}, 0, "Utilisation : courbalis [DOCUMENT]\n", ""},
      {{"--version"}, 0, "courbalis 1.0\n", ""},
      // Help wins wherever it stands, even after an unknown option.
      {{"--bogus", "--help"}, 0, "Utilisation : courbalis [DOCUMENT]\n", ""},
      {{"--bogus"}, 2, "", "courbalis : option inconnue : --bogus\nUtilisation : courbalis [DOCUMENT]\n"},
      {{"--export=x"}, std::nullopt, "", ""},
      {{"--export", "a.png", "b.cbl", "--size", "10x10"}, std::nullopt, "", ""},
      {{"lecon.cbl"}, std::nullopt, "", ""},
      {{}, std::nullopt, "", ""},
      // Single-dash arguments are Qt's ("-platform offscreen").
      {{"-platform", "offscreen"}, std::nullopt, "", ""},
      // After "--" everything is a file name, even "--help".
      {{"--", "--help"}, std::nullopt, "", ""},
      {{"--", "--bogus"}, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + ' ';
    SCOPED_TRACE(joined);
    std::ostringstream out, err;
    EXPECT_EQ(handleStandardOptions(Program, c.args, out, err), c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

// The argument after an option that takes a value is that value, whatever it
// looks like: "numeralis --eval --4" computes --4 instead of refusing it as an
// unknown option, and "--eval --help" computes "--help" (an error of the
// expression, not the usage).
TEST(CommandLine, ValuesOfOptionsAreNeverOptions) {
  const ProgramCommandLine calculator{"numeralis", "1.1", "Utilisation : numeralis\n",
                                      {{"--eval", 1}, {"--angle", 1}}};
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
  } cases[] = {
      {{"--eval", "-4"}, std::nullopt},
      {{"--eval", "--4"}, std::nullopt},
      {{"--eval", "--help"}, std::nullopt},
      {{"--angle", "deg", "--eval", "--version"}, std::nullopt},
      {{"--eval"}, std::nullopt}, // the missing value is the program's to report
      {{"--eval", "1", "--bogus"}, 2},
      {{"--eval", "1", "--help"}, 0},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + ' ';
    SCOPED_TRACE(joined);
    std::ostringstream out, err;
    EXPECT_EQ(handleStandardOptions(calculator, c.args, out, err), c.status);
  }
}
