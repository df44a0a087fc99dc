#pragma once
// The bounds of what a realistic picture shows of a sub-design: its stitches, the
// threads that reach beside them (twin needles, felting blobs), payloads and
// recreation parameters.
#include <memory>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::Zr4 {

// How far around each stitch point the thread of the current colour reaches.
struct DrawablesMargin {
  bool active = false;
  int dx = 0;
  int dy = 0;

  // Twin needles reach half their distance (plus half a unit) along the needle pair's
  // direction, felting blobs 13 units; other threads nothing (inactive).
  void UpdateMarginForColour(const CEmbThread& thread, int needleAngle);
};

// Inverted (536870911, 536870911, -536870912, -536870912) when nothing is drawn.
CommonTypes::RectI GetBoundsIncludingOtherDrawables(const IEmbSubDesign& design, int needleAngle);
// The union of the sub-designs' bounds; null entries and sub-designs that draw nothing
// add nothing.
CommonTypes::RectI GetBoundsIncludingOtherDrawables(
    const std::vector<std::shared_ptr<IEmbSubDesign>>& designs, int needleAngle);

// Grows accumulated bounds to take in other bounds; inverted ones are neutral both ways.
void UnionBounds(CommonTypes::RectI& accumulated, const CommonTypes::RectI& other);

}  // namespace KyvSoftware::Zr4
