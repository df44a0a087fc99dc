#pragma once
// Tools that draw new paths. Each keeps its line to itself until it is finished, then adds
// it to the drawing as one undo step, in the new-object fill and line and the current
// repeat, and makes it the selection.
#include <memory>

#include "document/canvas/Tool.h"

namespace KyvSoftware::RorodIdev {

// "createBezier": a Bezier path of anchors and handles; a click adds an anchor, a drag
// pulls out its handles, a click on the first anchor closes the line.
std::unique_ptr<Tools::ITool> MakeCreateBezierTool();
// "createPoint": a corner/curve path clicked point by point.
std::unique_ptr<Tools::ITool> MakeCreatePointTool();
// "createFreehand": a corner/curve path fitted to one stroke of the mouse.
std::unique_ptr<Tools::ITool> MakeCreateFreehandTool();

}  // namespace KyvSoftware::RorodIdev
