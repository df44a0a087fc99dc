#pragma once
// The satin-pattern state that the stitch manager keeps in each create-stitches context:
// 203 signed 32-bit values, zero when the context is made and at every colour object, so
// that pattern and shortening phases carry on from one column to the next within a block.
#include <cstdint>

namespace ShapeListObjects {

struct CStitchManagerContext {
  static constexpr int kMaxStoredPositions = 200;

  std::int32_t patternPhase;  // 0 or 1 (pattern kind 0), 0 to 3 (kind 1)
  std::int32_t storedCount;   // positions placed by the last full pattern stitch, 0 to 200
  std::int32_t storedPositions[kMaxStoredPositions];  // indices into its pixel line, ascending
  std::int32_t shorteningPhase;  // next factor of the shortening table, 0 to 3
};

static_assert(sizeof(CStitchManagerContext) == 203 * sizeof(std::int32_t));

// Allocates a zeroed block into block; Destroy frees one (null is accepted).
void Make(CStitchManagerContext*& block);
void Destroy(CStitchManagerContext* block);

}  // namespace ShapeListObjects
