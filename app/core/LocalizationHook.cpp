#include "core/LocalizationHook.h"

#include "fundamentals/Localization.h"

namespace Runtime {

void EngageLocalizationHook() {
  KyvSoftware::Localization::SetLocalizationHook(
      [](KyvSoftware::Localization::StringID, KyvSoftware::Localization::HookContext) {
        return KyvSoftware::optional<std::string>();
      });
}

}  // namespace Runtime
