#pragma once
// What the test menu calls in libraries above the document's, installed by the
// application at start-up. An empty hook leaves its menu entry without effect.
#include <cstdint>
#include <functional>

namespace KyvSoftware::RorodIdev {

// Cycles the freehand creation tool's test mode; answers the mode before the call. The
// application sets it to ToggleCreateFreehandTestMode of the tools library.
inline std::function<std::int32_t()> g_fnToggleCreateFreehandTestMode;

}  // namespace KyvSoftware::RorodIdev
