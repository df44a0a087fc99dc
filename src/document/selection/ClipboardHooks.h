#pragma once
// The clipboard as the drawing code sees it: two process-wide hooks, one answering the
// clipboard's bytes and one putting bytes on it. The platform layer installs its own at
// start-up; until then, or without one, the first Get installs hooks that hold nothing
// and refuse every write. The bytes are always one whole drawing document.
//
// Any thread may get or set a hook; one recursive lock guards both. A Get answers a copy,
// to be called outside the lock, so replacing a hook never disturbs a call in progress.
#include <cstdint>
#include <functional>
#include <vector>

#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

using ClipboardBytes = std::vector<std::uint8_t>;
// Nothing when the clipboard holds nothing of ours.
using ClipboardReadFunction = std::function<optional<ClipboardBytes>()>;
// True when the bytes were handed over.
using ClipboardWriteFunction = std::function<bool(const ClipboardBytes&)>;

ClipboardReadFunction GetClipboardReadFunction();
ClipboardWriteFunction GetClipboardWriteFunction();
// A hook set before the first Get is kept. An empty function leaves the hook empty, and
// calling its copy then throws std::bad_function_call.
void SetClipboardReadFunction(ClipboardReadFunction function);
void SetClipboardWriteFunction(ClipboardWriteFunction function);

}  // namespace KyvSoftware::RorodIdev
