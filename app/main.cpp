#include <cstdio>
#include <string>
#include <vector>

#include "core/BackgroundRunner.h"
#include "core/CommandLine.h"
#include "ui/window/Application.h"

int main(int argc, char** argv) {
  // Answered before anything starts, without a display.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Runtime::CommandLine command = Runtime::ParseCommandLine(arguments);
  if (command.request == Runtime::CommandLine::Request::Version) {
    std::printf("%s\n", VersionText());
    return 0;
  }
  if (command.request == Runtime::CommandLine::Request::Help) {
    std::fputs(Runtime::UsageText("fyx").c_str(), stdout);
    return 0;
  }
  InstallCoreServices();
  const int status = RunApplication(argc, argv);
  // An export run of a window that closed finishes before the program's statics go.
  Runtime::WaitForAllRunners();
  return status;
}
