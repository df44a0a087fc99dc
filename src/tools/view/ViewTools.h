#pragma once
// Tools that change what the canvas shows, measure on it or read colours from it. They
// reach the canvas through the drawing side of the delegate and do nothing where it has
// none.
#include <memory>

#include "document/canvas/Tool.h"

namespace KyvSoftware::RorodIdev {

// "zoomToRect" (temporary): zooms the view to a dragged rectangle, or one step in at a
// click, then gives the canvas back to the tool below.
std::unique_ptr<Tools::ITool> MakeZoomToRectTool();
// "panToPoint" (temporary): the grabbed spot follows the pointer; it gives way to the tool
// below when the space bar is up after a drag or on its release.
std::unique_ptr<Tools::ITool> MakePanToPointTool();
// "getLength" (temporary): shows the distance of a drag in millimetres and inches until
// the next press or until another tool is selected.
std::unique_ptr<Tools::ITool> MakeGetLengthTool();
// "pickColorLine" (line) and "pickColorFill": the colour under the pointer becomes the
// line or fill colour of the selection and of new objects, following the pointer while
// the button is down.
std::unique_ptr<Tools::ITool> MakePickColorTool(bool line);

}  // namespace KyvSoftware::RorodIdev
