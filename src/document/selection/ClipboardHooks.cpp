#include "document/selection/ClipboardHooks.h"

#include <mutex>
#include <utility>

namespace KyvSoftware::RorodIdev {

namespace {

struct Hooks {
  // Recursive: the one-time set-up installs the stand-ins through the locked setters.
  std::recursive_mutex lock;
  ClipboardReadFunction read;
  ClipboardWriteFunction write;
  std::once_flag standInsChecked;
};

Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

// Where nothing was set, a clipboard that holds nothing and refuses every write.
void SetupDummyClipImplementationsIfNeeded() {
  Hooks& hooks = TheHooks();
  std::call_once(hooks.standInsChecked, [&hooks] {
    const std::lock_guard<std::recursive_mutex> guard(hooks.lock);
    if (!hooks.read) SetClipboardReadFunction([] { return optional<ClipboardBytes>(); });
    if (!hooks.write) SetClipboardWriteFunction([](const ClipboardBytes&) { return false; });
  });
}

}  // namespace

ClipboardReadFunction GetClipboardReadFunction() {
  SetupDummyClipImplementationsIfNeeded();
  Hooks& hooks = TheHooks();
  const std::lock_guard<std::recursive_mutex> guard(hooks.lock);
  return hooks.read;
}

ClipboardWriteFunction GetClipboardWriteFunction() {
  SetupDummyClipImplementationsIfNeeded();
  Hooks& hooks = TheHooks();
  const std::lock_guard<std::recursive_mutex> guard(hooks.lock);
  return hooks.write;
}

void SetClipboardReadFunction(ClipboardReadFunction function) {
  Hooks& hooks = TheHooks();
  const std::lock_guard<std::recursive_mutex> guard(hooks.lock);
  hooks.read = std::move(function);
}

void SetClipboardWriteFunction(ClipboardWriteFunction function) {
  Hooks& hooks = TheHooks();
  const std::lock_guard<std::recursive_mutex> guard(hooks.lock);
  hooks.write = std::move(function);
}

}  // namespace KyvSoftware::RorodIdev
