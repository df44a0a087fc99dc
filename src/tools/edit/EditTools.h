#pragma once
// Tools that join path ends and cut paths. The geometry and the undo steps are the
// drawing document's; the tools gather the ends or the cut line and show them.
#include <memory>

#include "tools/PassiveDrawTools.h"
#include "tools/Tool.h"

namespace KyvSoftware::RorodIdev {

// "join": joins an open end of a single-curve path with another, by two clicks (both end
// points kept) or by dragging one end onto another (the dragged end merged into it). While
// active it draws the document itself, faded, through the shared draw parameters.
std::unique_ptr<Tools::ITool> MakeJoinTool(std::shared_ptr<DrawGraphicsParameters> parameters);

// "knife": cuts the paths a dragged line crosses, or at the point of a click; the line's
// ends follow the grid.
std::unique_ptr<Tools::ITool> MakeKnifeTool();

}  // namespace KyvSoftware::RorodIdev
