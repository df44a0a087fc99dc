#pragma once
// The online help: pages in the user's browser under one base address, a page per
// control help identifier by the help map id of the topic table.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/UserDefaults.h"

namespace Runtime {

inline constexpr const char* kHelpURLKey = "helpURL";
inline constexpr const char* kInHouseVariable = "KYV_IN_HOUSE";

// (control help identifier, help map id), 24 pairs in a fixed order.
const std::vector<std::pair<std::string, std::string>>& HelpTopicTable();
// The help map id of the identifier (compared bytewise), else the identifier itself.
std::string HelpTopicForIdentifier(const std::string& identifier);
// base + "index.html#rhmapid=" + topic; without an identifier the base itself.
std::string HelpPageAddress(const std::string& base, const std::optional<std::string>& identifier);

// An http or https address with a host, without blanks or control characters: the only
// kind the help hands to the desktop's URL opener.
bool IsWebAddress(const std::string& text);
// "helpURL" when it holds a web address, else the built-in base.
std::string HelpBaseAddressFrom(const IUserDefaults& store);
// On when the variable's value begins with "1".
bool InHouseSwitchFromValue(const char* value);

// Read once per process, at the first call: the base from the standard user defaults,
// the switch from the environment. Later changes of either are not seen.
std::string HelpBaseAddress();
bool InHouseHelpEnv();
// Makes the next call of each read again.
void ForgetHelpSettings();

}  // namespace Runtime
