#pragma once
// Tools that edit the points of paths, join path ends and cut paths. The geometry and the undo steps are the
// drawing document's; the tools gather the ends or the cut line and show them.
#include <memory>

#include "document/canvas/Tool.h"
#include "tools/PassiveDrawTools.h"

namespace KyvSoftware::RorodIdev {

// "join": joins an open end of a single-curve path with another, by two clicks (both end
// points kept) or by dragging one end onto another (the dragged end merged into it). While
// active it draws the document itself, faded, through the shared draw parameters.
std::unique_ptr<Tools::ITool> MakeJoinTool(std::shared_ptr<DrawGraphicsParameters> parameters);

// "knife": cuts the paths a dragged line crosses, or at the point of a click; the line's
// ends follow the grid.
std::unique_ptr<Tools::ITool> MakeKnifeTool();

// The point tools work on the document's edit path (the top-most selected KyvBezier,
// KyvCurve or Cardinal path, else the top-most such path) and draw it above the drawing
// with its outline and handles; a click beside its points selects the path under it.

// "editPoint": drags an anchor, handle or point of the edit path, snapping to the grid and
// to the points of other paths; with "edit_points_insert_delete" a click deletes the point
// under it or inserts one.
std::unique_ptr<Tools::ITool> MakeEditPointTool(std::shared_ptr<DrawGraphicsParameters> parameters);
// "insertPoint": a click inserts a point at the click into the nearest section.
std::unique_ptr<Tools::ITool> MakeInsertPointTool(std::shared_ptr<DrawGraphicsParameters> parameters);
// "deletePoint": a click deletes the point under it (a KyvBezier handle: its anchor).
std::unique_ptr<Tools::ITool> MakeDeletePointTool(std::shared_ptr<DrawGraphicsParameters> parameters);
// "convertPointToCorner" and "convertPointToCurve": a click converts the point under it.
// They redraw through the observers of the other point tools of the same canvas.
std::unique_ptr<Tools::ITool> MakeConvertPointToCornerTool(std::shared_ptr<DrawGraphicsParameters> parameters);
std::unique_ptr<Tools::ITool> MakeConvertPointToCurveTool(std::shared_ptr<DrawGraphicsParameters> parameters);

}  // namespace KyvSoftware::RorodIdev
