#pragma once
// What the selection tools do alike with the shared select tracker: find the handle under
// the pointer, paint the handles, and drag one handle in the modal loop with at most one
// undo step.
#include <cstddef>
#include <memory>

#include "fundamentals/Optional.h"
#include "tools/MouseTracking.h"
#include "tools/selection/SelectTracker.h"

namespace KyvSoftware::RorodIdev {

// The handle under p: the parts from the last to the first, the first visible one that
// is hit (the visibility of the last paint).
optional<std::size_t> HitTrackerPart(const SelectTracker* tracker, PointF p);
// Every part in list order recomputes its visibility and paints itself when visible.
void DrawTrackerParts(SelectTracker* tracker, Tools::IDrawContext& context);
// Whether the tracker frames a selection that a nudge could move.
bool TrackerHasSelection(const SelectTracker* tracker);
// The part's snapping for this press: the grid, and along its diagonal for a size corner.
void InstallTrackerAdjusters(SelectTracker& tracker, Tools::IToolDelegate* delegate, std::size_t index);

struct TrackerDragStyle {
  bool stopWhenClickHandled = false;  // a part answering 1 to the press gets no drag
  bool countOnlyUndoableSteps = false;  // steps the part applies without undo are not counted
  bool temporaryCursor = true;  // the part's cursor for the length of the press
};

// Presses part index at p and follows the drag until the button is released; the first
// counted step stores the part's undo step, the release applies the last position once
// a step was counted. Nothing at all while tracking is already set.
void RunTrackerDrag(SelectTracker& tracker, Tools::IToolDelegate* delegate,
                    std::unique_ptr<Tools::IMouseTracking>& tracking, std::size_t index, PointF p,
                    const TrackerDragStyle& style);

// Runs the modal loop of info in tracking unless one already runs, then redraws the view.
void RunToolDrag(std::unique_ptr<Tools::IMouseTracking>& tracking, const Tools::MouseTrackingInfo& info);

// n view pixels in document units.
float ToolViewPixels(Tools::IToolDelegate& delegate, float n);

}  // namespace KyvSoftware::RorodIdev
