#include "CommandLine.h"

#include <algorithm>
#include <iostream>

std::optional<int> handleStandardOptions(const ProgramCommandLine& program, const std::vector<std::string>& arguments,
                                         std::ostream& out, std::ostream& err) {
  for (const std::string& a : arguments) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") {
      out << program.Usage;
      return 0;
    }
    if (a == "--version") {
      out << program.Program << ' ' << program.Version << '\n';
      return 0;
    }
  }
  for (const std::string& a : arguments) {
    if (a == "--") break;
    if (a.rfind("--", 0) != 0) continue;
    const std::string name = a.substr(0, a.find('='));
    if (std::find(program.Options.begin(), program.Options.end(), name) == program.Options.end()) {
      err << program.Program << " : option inconnue : " << a << "\n" << program.Usage;
      return 2;
    }
  }
  return std::nullopt;
}

std::optional<int> handleStandardOptions(const ProgramCommandLine& program, int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return handleStandardOptions(program, arguments, std::cout, std::cerr);
}
