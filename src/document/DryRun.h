#pragma once
// The last argument of every operation a menu item or toolbar button can reach: the
// interface enables the item by asking with DryRun and runs the command with Perform.
#include <cstdint>

namespace KyvSoftware::RorodIdev {

enum class EDryRun : std::int32_t {
  Perform = 0,
  DryRun = 1,  // only answer whether the operation could run; change and announce nothing
};

// Any value other than DryRun performs.
inline bool IsDryRun(EDryRun run) { return run == EDryRun::DryRun; }

}  // namespace KyvSoftware::RorodIdev
