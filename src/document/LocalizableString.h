#pragma once
// The name of an undo step: a key the application can translate and the English text
// shown without a translation.
#include <string>

namespace KyvSoftware::RorodIdev::Localization {

struct LocalizableString {
  std::string key;          // "undo.group"
  std::string defaultText;  // "Group"
  friend bool operator==(const LocalizableString&, const LocalizableString&) = default;
};

}  // namespace KyvSoftware::RorodIdev::Localization
