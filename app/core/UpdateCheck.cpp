/*
 * Composes the query address for a version check and maps the HTTP status of its answer to an
 * alert.
 */
#include "core/UpdateCheck.h"

namespace Runtime {

std::string UpdateCheckAddress(const std::string& service, const std::string& shortVersion,
                               const std::string& buildNumber, const std::string& platform) {
  return service + "/?version=" + shortVersion + "." + buildNumber + "&os=" + platform;
}

UpdateCheckAlert AlertForUpdateCheckStatus(int httpStatus, bool onlyShowUIForUpdateNeeded) {
  // Silences 200 and failures alike; 204 goes on to the switch.
  if (onlyShowUIForUpdateNeeded && httpStatus != 204) return UpdateCheckAlert::None;
  switch (httpStatus) {
    case 200: return UpdateCheckAlert::UpToDate;
    case 204: return UpdateCheckAlert::UpdateAvailable;
    default: return UpdateCheckAlert::Failed;
  }
}

}  // namespace Runtime
