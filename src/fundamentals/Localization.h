#pragma once
// User-visible texts of the platform-neutral code, by numeric id. The built-in table
// holds the English texts of ids 0 to 139; a process-wide hook, when installed, is asked
// first so that an application can supply translations.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "fundamentals/Optional.h"

namespace KyvSoftware::Localization {

// Callers and tables refer to the numbers; ids outside the table give empty texts.
enum StringID : std::int32_t {};

// Passed to the hook beside the id; the built-in table always passes 1.
using HookContext = std::int32_t;

// Answers a UTF-8 text, or nothing to let the built-in table answer.
using LocalizationHook = std::function<optional<std::string>(StringID, HookContext)>;

class ILocalization {
 public:
  enum Round : std::int32_t {
    RoundUp = 1,       // towards plus infinity
    RoundDown = 2,     // towards minus infinity
    RoundNearest = 3,  // to the nearest, halves away from zero
  };  // any other value leaves the number unrounded

  virtual ~ILocalization() = default;
  virtual std::string GetLocalizedString(StringID id) const = 0;
  // GetLocalizedString as UTF-16 units, one per wide character.
  virtual std::wstring GetLocalizedWString(StringID id) const = 0;
  // Fixed notation with exactly `digits` decimals, '.' as separator, no grouping.
  virtual std::wstring FormatFloatingPoint(double value, unsigned int digits,
                                           Round round) const = 0;
};

// A new built-in English table; never null.
std::unique_ptr<ILocalization> MakeEnglishOnlyLocalization();
// The platform's default: the English table.
std::unique_ptr<ILocalization> MakeDefaultOSLocalization();

// Replaces the process-wide hook; an empty function removes it. Not synchronised:
// install it at start-up, before any thread looks up a text.
void SetLocalizationHook(LocalizationHook hook);

// Ids no longer in use; none are.
const std::set<StringID>& DeprecatedStringIDs();

}  // namespace KyvSoftware::Localization
