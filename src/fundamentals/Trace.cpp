#include "fundamentals/Trace.h"

#include <syslog.h>

#include <string>

namespace KyvSoftware::Debugging {

void TraceAlways0(const char* text) {
  std::string line = text != nullptr ? text : "(null)";
  if (!line.empty() && line.back() == '\n') line.pop_back();
  syslog(LOG_USER | LOG_NOTICE, "%s", line.c_str());
  // One write keeps lines of several threads whole.
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace KyvSoftware::Debugging
