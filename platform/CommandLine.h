#pragma once
// The options every program answers the same way, before any window or
// display is asked for: "--help" (or "-h") prints the French usage on the
// standard output and ends with status 0, "--version" prints the program's
// name and version and ends with 0, and an option the program does not know
// prints the usage on the standard error and ends with status 2.
//
// Only arguments beginning with "--" are taken as the program's options;
// single-dash arguments are left to Qt ("-platform", "-style", ...), and
// everything after a lone "--" is a file name.
#include <optional>
#include <string>
#include <vector>
#include <iosfwd>

// An option the program reads itself, with the number of arguments that
// follow it as its values ("--eval EXPRESSION": 1). Those arguments are
// taken as they are, even when they begin with "-" ("--eval -4",
// "--eval --4").
struct CommandOption {
  CommandOption(const char* name, int values = 0) : Name(name), Values(values) {}
  std::string Name;
  int Values = 0;
};

struct ProgramCommandLine {
  std::string Program; // "courbalis"
  std::string Version; // "1.0"
  std::string Usage;   // French, several lines, ending with a newline
  // The "--" options the program reads itself; "--name" also accepts
  // "--name=value".
  std::vector<CommandOption> Options;
};

// The exit status when the arguments (argv[1] onwards) ask for help, for the
// version or hold an unknown option; nothing when the program goes on.
std::optional<int> handleStandardOptions(const ProgramCommandLine& program, const std::vector<std::string>& arguments,
                                         std::ostream& out, std::ostream& err);
// The same on main's arguments, printing to the standard streams.
std::optional<int> handleStandardOptions(const ProgramCommandLine& program, int argc, char** argv);
