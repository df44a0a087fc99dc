#pragma once

namespace Runtime {

// Installs a localization hook that never replaces a text. Nothing calls it: it is the
// place where a translation layer would be plugged in.
void EngageLocalizationHook();

}  // namespace Runtime
