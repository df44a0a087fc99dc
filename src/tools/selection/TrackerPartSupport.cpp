/*
 * Helpers for the tracker's parts, covering handle painting and hit testing, applying a drag step
 * to the document, undo storage and reports to the transform window. A part changes the tracker's
 * stack and passes the matrices from before and after to ApplyStepToDocument, which sends just the
 * difference to the selection. The undo state has to be stored before the first such step.
 */
#include "tools/selection/TrackerPartSupport.h"

#include <cmath>

#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "maths/Angles.h"

namespace KyvSoftware::RorodIdev {

namespace {

const Tools::Color kWhite{1, 1, 1, 1};
// The first component is opacity, so this is white at half strength.
const Tools::Color kHalo{0.5f, 1, 1, 1};
const Tools::Color kBlack{1, 0, 0, 0};
constexpr float kTwoPi = Maths::kTwoPiF;

}  // namespace

// Without a delegate there is no view scale to ask for, and n is returned as it is.
float ViewPixels(const SelectTracker& tracker, float n) {
  return tracker.delegate != nullptr ? Tools::ToolViewPixels(*tracker.delegate, n) : n;
}

bool InsidePolygon(const std::vector<PointF>& polygon, PointF p) {
  bool inside = false;
  // For an empty polygon j wraps round to a huge value, but the loop body never runs, so it is not
  // used.
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const PointF& a = polygon[i];
    const PointF& b = polygon[j];
    // Even-odd rule: counts the edges crossed to the right of p. In the square from (0, 0) to (10,
    // 10), the point (5, 5) crosses just the edge at x = 10 and is inside. The first test drops
    // horizontal edges, so the division never has a zero divisor.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

void PaintHandle(Tools::IDrawContext& context, const Tools::Shape& shape, float halo, float px) {
  Tools::RenderProperties fill;
  fill.fill = kWhite;
  // Painted from the bottom up: the white fill, the halo, then the black outline, which would be
  // covered if drawn earlier.
  context.RenderShape(shape, fill);
  context.RenderShape(shape, Tools::RenderProperties::Stroke(kHalo, halo));
  context.RenderShape(shape, Tools::RenderProperties::Stroke(kBlack, px));
}

void ApplyStepToDocument(SelectTracker& tracker, const Maths::AffineTransform& before,
                         const Maths::AffineTransform& after) {
  IDocument* document = tracker.CurrentDocument();
  const optional<Maths::AffineTransform> inverse = Inverse(before);
  if (document == nullptr || !inverse) return;
  // The selection already carries before, so that is undone first. If before moves x by 10 and
  // after by 25, the step sent is 15.
  const Maths::AffineTransform n = Then(*inverse, after);
  // The matrix is given row by row, hence a, c, tx and then b, d, ty.
  document->Selection()->ApplyTransform(CMatrix3x3({n.a, n.c, n.tx, n.b, n.d, n.ty, 0, 0, 1}), false,
                                        SelectTracker::GetSenderContext(), {});
}

void StoreTrackerUndo(SelectTracker& tracker, const std::string& key, const std::string& text) {
  IDocument* document = tracker.CurrentDocument();
  if (document == nullptr) return;
  document->UndoRedo()->StorePreUndoState(key);
  if (const auto& didStore = document->UndoRedo()->GetNtfyDidStoreUndoStateFunction())
    didStore(document, {key, text});
}

void ReportStep(SelectTracker& tracker, const std::set<ESelectionTransformType>& changed,
                const SelectionTransformValue& value) {
  g_selectionTransformNotification.Notify(changed, value, tracker.CurrentDocument(), SelectionNotifyReport);
}

// Brings the angle into the range from 0 up to but not including one turn, then converts: -pi/2
// becomes 3 pi/2, reported as 270 with a factor of 180/pi. fmod keeps the sign, so the loops are
// still needed after it.
float ReportedDegrees(float radians, float degreesPerRadian) {
  // Many turns are taken off at once: adding 2 pi one turn at a time never ends on a huge angle.
  if (std::fabs(radians) > 64 * kTwoPi) radians = std::fmod(radians, kTwoPi);
  while (radians < 0) radians += kTwoPi;
  while (radians >= kTwoPi) radians -= kTwoPi;
  return radians * degreesPerRadian;
}

Tools::Shape ClosedPolyline(std::vector<PointF> points) { return Tools::Shape::FromPolyline(std::move(points), true); }

// Turns o about (0, 0). A quarter turn takes (1, 0) to (0, 1), which is clockwise with y pointing
// down, matching the stack's rotation.
PointF Rotated(PointF o, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {o.x * c - o.y * s, o.x * s + o.y * c};
}

}  // namespace KyvSoftware::RorodIdev
