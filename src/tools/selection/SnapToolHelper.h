#pragma once
// Point adjusters for the tools, made from the drawing document's snapping settings when a
// press begins: to the grid, to the points of other paths, or to grid crossings along a
// line. An unsnapped point passes through unchanged.
#include <cstdint>
#include <functional>
#include <set>

#include "document/canvas/Tool.h"
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev::SnapToolHelper {

// Written for every point a two-argument adjuster adjusts.
enum SnapType : std::int32_t {
  SnapToGrid = 0,
  SnapToLine = 1,
  NotSnapped = 2,
};

// Written once by the factories that take it: whether the document supplied an adjustor.
enum Type : std::int32_t {
  PassThrough = 0,
  DocumentAdjustor = 1,
};

using PointAdjust = std::function<CommonTypes::PointF(const CommonTypes::PointF&)>;
using PointAdjustWithType = std::function<CommonTypes::PointF(const CommonTypes::PointF&, SnapType*)>;

// To the nearest grid point; empty while grid snapping is off or there is no document.
PointAdjust MakePointAdjustForGridOrNothing(Tools::IToolDelegate* delegate);
// To the grid crossings of the segment extended across the document; empty for a segment
// shorter than 1, without a document, or while grid snapping is off.
PointAdjust MakePointAdjustForSelectScaleConstrained(Tools::IToolDelegate* delegate, float x0, float y0, float x1,
                                                     float y1);
// Line points within tolerance view pixels first (paths in excluded left out), then the
// grid.
PointAdjustWithType MakePointAdjustForGridAndLine(Tools::IToolDelegate* delegate, float tolerance,
                                                  std::set<CNode*> excluded, Type* type);
PointAdjustWithType MakePointAdjustForGrid(Tools::IToolDelegate* delegate, Type* type);

}  // namespace KyvSoftware::RorodIdev::SnapToolHelper
