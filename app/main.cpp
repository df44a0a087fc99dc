#include <cstdio>
#include <cstdlib>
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
  // Every window is gone, every document closed and the recovery folder cleaned. A save
  // under way writes the user's files to their end.
  Runtime::WaitForHeldWork();
  // An export run nobody will take up writes nothing and is not waited for; its thread may
  // still be inside the engine, whose process-wide stores the static destructors would
  // take from under it: the process ends without them.
  if (!Runtime::AllRunnersEnded()) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
