/*
 * Two passes over the arguments decide whether the program stops early. valuePositions first marks
 * the arguments that belong to options as values, so they are never taken for options themselves.
 * Help and version are then answered before any unknown option is reported, so "--bogus --help"
 * still prints the help.
 */
#include "CommandLine.h"

#include <algorithm>
#include <iostream>

namespace {

const CommandOption* findOption(const ProgramCommandLine& program, const std::string& name) {
  for (const CommandOption& o : program.Options)
    if (o.Name == name) return &o;
  return nullptr;
}

// The arguments that are values of the options before them ("--eval --4").
std::vector<bool> valuePositions(const ProgramCommandLine& program, const std::vector<std::string>& arguments) {
  std::vector<bool> value(arguments.size(), false);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--") break;
    // An argument already taken as a value is not looked up, so in "--eval --eval x" only the
    // second argument is a value and "x" stays free.
    if (value[i]) continue;
    // Only the bare name matches here, so "--eval=4" carries its value inside and marks nothing
    // after it.
    if (const CommandOption* o = findOption(program, arguments[i]))
      for (int k = 1; k <= o->Values && i + k < arguments.size(); ++k)
        value[i + k] = true;
  }
  return value;
}

} // namespace

std::optional<int> handleStandardOptions(const ProgramCommandLine& program, const std::vector<std::string>& arguments,
                                         std::ostream& out, std::ostream& err) {
  const std::vector<bool> value = valuePositions(program, arguments);
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (value[i]) continue;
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
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (value[i]) continue;
    if (a == "--") break;
    if (a.rfind("--", 0) != 0) continue;
    // The part before '=' is the name, so "--eval=4" is checked as "--eval".
    const std::string name = a.substr(0, a.find('='));
    if (!findOption(program, name)) {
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
