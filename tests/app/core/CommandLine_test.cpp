/*
 * Runs argument lists through ParseCommandLine and compares the request, the collected files and
 * the unknown option, then checks the usage text.
 */
#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace command_line_test {

namespace {

using Runtime::CommandLine;
using Runtime::ParseCommandLine;

TEST(CommandLineTest, VersionAndHelpAreAnsweredAndOtherArgumentsAreFiles) {
  struct Case {
    std::vector<std::string> arguments;
    CommandLine::Request request;
    std::vector<std::string> files;
    std::string unknown;
  };
  // Version and help end the collecting of files: "a.fyx" is kept before "-v" but dropped after
  // "--help". An unknown option does not, so "a.fyx" is still collected, and the first unknown
  // name is kept although "-x" follows.
  const Case cases[] = {
      {{}, CommandLine::Request::Open, {}, ""},
      {{"a.fyx", "b c.fyx"}, CommandLine::Request::Open, {"a.fyx", "b c.fyx"}, ""},
      {{"--version"}, CommandLine::Request::Version, {}, ""},
      {{"a.fyx", "-v"}, CommandLine::Request::Version, {"a.fyx"}, ""},
      {{"--help", "a.fyx"}, CommandLine::Request::Help, {}, ""},
      {{"-h"}, CommandLine::Request::Help, {}, ""},
      // After "--" everything is a file; a lone "-" always is.
      {{"--", "--help", "-"}, CommandLine::Request::Open, {"--help", "-"}, ""},
      {{"-"}, CommandLine::Request::Open, {"-"}, ""},
      {{"--frobnicate", "a.fyx", "-x"}, CommandLine::Request::UnknownOption, {"a.fyx"}, "--frobnicate"},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.arguments);
    // front() on an empty vector is undefined, so the row without arguments gets its own label.
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments.front();
    EXPECT_EQ(line.request, c.request) << label;
    EXPECT_EQ(line.files, c.files) << label;
    EXPECT_EQ(line.unknownOption, c.unknown) << label;
  }
  const std::string usage = Runtime::UsageText("fyx");
  // rfind from position 0 can match just at the start, which makes this a prefix test.
  EXPECT_EQ(usage.rfind("Usage: fyx [options] [files...]\n", 0), 0u);
  EXPECT_NE(usage.find("--version"), std::string::npos);
}

}  // namespace

}  // namespace command_line_test
