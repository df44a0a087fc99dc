#pragma once
// The four selection tools. Each shares the canvas's select tracker with the others, so
// the handles and the rotation origin stay put when the user changes between them.
#include <memory>

#include "document/canvas/Tool.h"
#include "tools/selection/SelectTracker.h"

namespace KyvSoftware::RorodIdev {

// "selectDefault": a click selects the object under the pointer (replace, add, subtract,
// toggle or the object beneath); a press on a handle drags it.
std::unique_ptr<Tools::ITool> MakeSelectDefaultTool(std::shared_ptr<SelectTracker> tracker);
// "selectBox": a rubber band selects what lies wholly inside it.
std::unique_ptr<Tools::ITool> MakeSelectBoxTool(std::shared_ptr<SelectTracker> tracker);
// "selectFreehand": a lasso selects what lies wholly inside it.
std::unique_ptr<Tools::ITool> MakeSelectFreehandTool(std::shared_ptr<SelectTracker> tracker);
// "selectPoint": a polygon clicked point by point selects what lies wholly inside it.
std::unique_ptr<Tools::ITool> MakeSelectPointTool(std::shared_ptr<SelectTracker> tracker);

}  // namespace KyvSoftware::RorodIdev
