#pragma once
// The feedback of a Bezier line being created or edited, painted through a tool's draw
// context.
#include <functional>

#include "document/canvas/DrawContext.h"
#include "draw/BezierCurveManager.h"

namespace KyvSoftware::RorodIdev {

// pixels turns view pixels into document units; an empty one throws
// std::bad_function_call.
// The line itself, white under black.
void DrawBezierOutline(Tools::IDrawContext& context, const std::function<float(float)>& pixels,
                       const Tools::CBezierCurveManager& manager);
// Anchors as squares, handles as dots, handle lines dashed.
void DrawBezierHandles(Tools::IDrawContext& context, const std::function<float(float)>& pixels,
                       const Tools::CBezierCurveManager& manager);

}  // namespace KyvSoftware::RorodIdev
