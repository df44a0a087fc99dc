#include "core/OnlineAddresses.h"

#ifndef FYX_PRODUCT_SITE_URL
#define FYX_PRODUCT_SITE_URL "https://www.corvianplusfyx.example"
#endif
#ifndef FYX_HELP_BASE_URL
#define FYX_HELP_BASE_URL FYX_PRODUCT_SITE_URL "/help/mac/10/"
#endif
#ifndef FYX_UPDATE_CHECK_URL
#define FYX_UPDATE_CHECK_URL "https://update.corvianplusfyx.example"
#endif

namespace Runtime {

const char* ProductWebSiteAddress() { return FYX_PRODUCT_SITE_URL; }
const char* BuiltInHelpBaseAddress() { return FYX_HELP_BASE_URL; }
const char* UpdateCheckServiceAddress() { return FYX_UPDATE_CHECK_URL; }

}  // namespace Runtime
