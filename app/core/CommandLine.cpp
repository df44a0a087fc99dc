/*
 * Sorts the arguments in one pass, left to right, into files, a request or an unknown option, and
 * builds the help text.
 */
#include "core/CommandLine.h"

namespace Runtime {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options = true;
  for (const std::string& argument : arguments) {
    if (options && argument == "--") {
      options = false;
      continue;
    }
    // A lone "-" is a file name like any other.
    if (!options || argument.size() < 2 || argument[0] != '-') {
      line.files.push_back(argument);
      continue;
    }
    if (argument == "--version" || argument == "-v") {
      line.request = CommandLine::Request::Version;
      // Returns at once, so it wins even over an unknown option seen earlier; files already
      // gathered stay in the result.
      return line;
    }
    if (argument == "--help" || argument == "-h") {
      line.request = CommandLine::Request::Help;
      return line;
    }
    // Only the first is kept and the scan goes on, since a later --help or --version still takes
    // precedence.
    if (line.unknownOption.empty()) line.unknownOption = argument;
  }
  if (!line.unknownOption.empty()) line.request = CommandLine::Request::UnknownOption;
  return line;
}

std::string UsageText(const std::string& program) {
  return "Usage: " + program +
         " [options] [files...]\n"
         "Opens each drawing file in a window of its own; without files, a new drawing.\n"
         "\n"
         "Options:\n"
         "  -h, --help     Shows this text.\n"
         "  -v, --version  Shows the version.\n"
         "  --             Takes everything after it as file names.\n";
}

}  // namespace Runtime
