#pragma once
// Tools that help while working on the canvas itself.
#include <memory>
#include <string>

#include "document/canvas/Tool.h"

namespace KyvSoftware::RorodIdev {

// "rectTempTool" (temporary): a dragged rectangle shown with its corner handles and its
// edges and size in document units; either corner can be dragged again.
std::unique_ptr<Tools::ITool> MakeRectTempTool();

// The label of that rectangle: "LTRB: l, t, r, b ~ |w, h", each number rounded half away
// from zero to two decimals and written with up to six significant digits.
std::string RectTempLabel(Tools::PointF start, Tools::PointF end);

}  // namespace KyvSoftware::RorodIdev
