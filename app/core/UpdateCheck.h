#pragma once
// The online update check's protocol: a plain GET of the service's address with this
// build's version, answered 204 when a newer version exists and 200 when it does not.
#include <string>

namespace Runtime {

// This build's platform, as the service knows it.
inline constexpr const char* kUpdateCheckPlatform = "linux";

// "<service>/?version=<short version>.<build number>&os=<platform>".
std::string UpdateCheckAddress(const std::string& service, const std::string& shortVersion,
                               const std::string& buildNumber, const std::string& platform = kUpdateCheckPlatform);

enum class UpdateCheckAlert {
  None,             // the start-up check found nothing to say
  UpToDate,         // 200
  UpdateAvailable,  // 204, with "Open URL"
  Failed,           // any other status, 0 (no answer) included
};

// What the user is shown for the HTTP status; the start-up check speaks only of an update.
UpdateCheckAlert AlertForUpdateCheckStatus(int httpStatus, bool onlyShowUIForUpdateNeeded);

}  // namespace Runtime
