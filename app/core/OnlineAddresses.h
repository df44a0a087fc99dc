#pragma once
// The three addresses the application reaches outside with, settings of the build
// (CMake cache variables FYX_PRODUCT_SITE_URL, FYX_HELP_BASE_URL, FYX_UPDATE_CHECK_URL).
namespace Runtime {

// The product's home page: the update alert's "Open URL" and the support page.
const char* ProductWebSiteAddress();
// The folder of the online help pages, ending with "/"; "helpURL" in the user defaults
// overrides it.
const char* BuiltInHelpBaseAddress();
// Scheme and host of the update-check service, no trailing slash.
const char* UpdateCheckServiceAddress();

}  // namespace Runtime
