#pragma once
// The bounds of a whole drawing with its paths bounded on the cores.
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev {

// GetBBoxRecurse(root, withLine, identity), bit for bit: each path's box is its own, and
// the union keeps the least and greatest of the boxes' corners, which no order changes.
CommonTypes::RectF DrawingBoundsOnCores(const CNode& root, bool withLine);

}  // namespace KyvSoftware::RorodIdev
