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
