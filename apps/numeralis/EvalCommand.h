#pragma once
// The command-line mode for scripts and quick checks:
//   numeralis --eval EXPR [--angle rad|deg|grad]
// prints the value as the calculator shows it (general format, 15 significant
// digits) or the engine's French error message.
#include <iosfwd>
#include <string>
#include <vector>

// True when the arguments ask for the command-line mode.
bool isEvalCommand(const std::vector<std::string>& args);

// Runs it; returns the exit status: 0 for a value, 1 for an expression that
// fails, 2 for a malformed command line.
int runEvalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
