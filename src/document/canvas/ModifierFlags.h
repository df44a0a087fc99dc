#pragma once
// Named modifier flags. Tools test what a key means to them ("select_scale_proportional"),
// never the key itself, so the mapping from keys to meanings lives in one place.
#include <string>
#include <unordered_map>

namespace KyvSoftware::Tools {

// The name of one flag.
struct ModifierName {
  std::string name;
};

// A name that is not in the map reads as false.
class ModifierFlags : public std::unordered_map<std::string, bool> {
 public:
  bool IsSet(const std::string& name) const {
    const auto it = find(name);
    return it != end() && it->second;
  }
  bool IsSet(const ModifierName& name) const { return IsSet(name.name); }
};

// Assigns the twenty names (four keys and sixteen meanings); other entries stay.
void SetModifierFlagsForMac(ModifierFlags& flags, bool shift, bool option, bool command, bool control);
// The same names for a keyboard with shift and control only; other is not read.
void SetModifierFlagsForWindows(ModifierFlags& flags, bool shift, bool other, bool control);

}  // namespace KyvSoftware::Tools
