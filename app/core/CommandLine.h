#pragma once
// What the program is asked on its command line. "--version" (-v) and "--help" (-h) are
// answered and open nothing; the other arguments are files to open ("--" ends the
// options, so that a file may begin with "-"). The platform's own options have been
// taken out before.
#include <string>
#include <vector>

namespace Runtime {

struct CommandLine {
  enum class Request { Open, Version, Help, UnknownOption };
  Request request = Request::Open;
  std::vector<std::string> files;
  // The first option not understood, for UnknownOption.
  std::string unknownOption;
};

// arguments: without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// The text of "--help", the program named as given.
std::string UsageText(const std::string& program);

}  // namespace Runtime
