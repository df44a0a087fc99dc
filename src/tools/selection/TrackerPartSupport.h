#pragma once
// What the tracker's parts share: view-pixel sizes, handle painting, the hit test against
// a polygon, the step applied to the document, the undo step and the report of a step.
#include <set>
#include <string>
#include <vector>

#include "maths/Angles.h"
#include "tools/selection/SelectTracker.h"

namespace KyvSoftware::RorodIdev {

// n view pixels in document units (n itself without a delegate).
float ViewPixels(const SelectTracker& tracker, float n);
// Even-odd test of p against the closed polygon.
bool InsidePolygon(const std::vector<PointF>& polygon, PointF p);
// White fill, a half-transparent white halo, a black outline of one view pixel.
void PaintHandle(Tools::IDrawContext& context, const Tools::Shape& shape, float halo, float px);
// Applies after x before^-1 to the selection with the tracker as sender and no undo step;
// nothing when before cannot be inverted or there is no document.
void ApplyStepToDocument(SelectTracker& tracker, const Maths::AffineTransform& before,
                         const Maths::AffineTransform& after);
// One undo step under key, mirrored to the document's did-store function.
void StoreTrackerUndo(SelectTracker& tracker, const std::string& key, const std::string& text);
// A report of context 0 about the delegate's document.
void ReportStep(SelectTracker& tracker, const std::set<ESelectionTransformType>& changed,
                const SelectionTransformValue& value);
// Radians brought into [0, 2 pi), in degrees.
float ReportedDegrees(float radians, float degreesPerRadian = Maths::kRadiansToDegreesFloatQuotient);
// The closed shape through the points.
Tools::Shape ClosedPolyline(std::vector<PointF> points);
PointF Rotated(PointF offset, float radians);

}  // namespace KyvSoftware::RorodIdev
