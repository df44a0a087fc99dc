#include "draw/DrawingBounds.h"

#include <cstddef>
#include <vector>

#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

CommonTypes::RectF DrawingBoundsOnCores(const CNode& root, bool withLine) {
  std::vector<const CNode*> paths;
  for (const CNode& node : NodeRangeC(root))
    if (node.IsPathNode()) paths.push_back(&node);
  std::vector<optional<CommonTypes::RectF>> boxes(paths.size());
  ForEachStretchOnCores(paths.size(), 64, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) boxes[i] = GetBoundBox(*paths[i], withLine, CMatrix3x3());
  });
  // The union walks the paths in the same order; a path it meets out of turn is bounded there.
  std::size_t next = 0;
  return GetBBoxRecurse(&root, [&](const CNode& path) {
    if (next < paths.size() && paths[next] == &path) return boxes[next++];
    return GetBoundBox(path, withLine, CMatrix3x3());
  });
}

}  // namespace KyvSoftware::RorodIdev
