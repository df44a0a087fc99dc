#pragma once
// What the selection tools do alike with the shared select tracker: find the handle under
// the pointer, paint the handles, and drag one handle in the modal loop with at most one
// undo step.
#include <cstddef>
#include <memory>
#include <string>

#include "document/canvas/SelectionTool.h"
#include "fundamentals/Optional.h"
#include "tools/MouseTracking.h"
#include "tools/selection/SelectTracker.h"
#include "tools/selection/SelectionNudge.h"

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

using Tools::ToolViewPixels;

// What the four selection tools share: their facets, the shared tracker that their
// delegate reaches, the 45-degree command through it, the drag loop and the nudging keys.
class SelectionToolBase : public Tools::ITool,
                          public Tools::IActionTool,
                          public Tools::IDrawTool,
                          public Tools::IMouseTool,
                          public ISelectionTool,
                          public Tools::IKeyboardTool,
                          public SelectionNudge::IDelegate {
 public:
  explicit SelectionToolBase(std::shared_ptr<SelectTracker> tracker);

  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IKeyboardTool* GetKeyboardTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }
  // The drawing-document delegate goes to the tracker, which then reads the selection.
  void SetDelegate(Tools::IToolDelegate& d) override;

  IDocument* GetDocument(SelectionNudge&) override;
  SelectTrackerTransformStack& GetCurrentTransform(SelectionNudge&) override { return m_tracker->stack; }
  bool HasTracker(SelectionNudge&) override { return TrackerHasSelection(m_tracker.get()); }
  void* GetSenderContext(SelectionNudge&) override { return SelectTracker::GetSenderContext(); }

  std::int32_t Rotate45(EDryRun run) override { return m_tracker ? m_tracker->Rotate45(run) : 0; }

  bool IsTemporaryTool() const override { return false; }
  void OnSetActive() override { SelectionToolOnSetActive(DelegatePD()); }
  void OnKillActive() override { SelectionToolOnKillActive(DelegatePD()); }
  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }
  bool OnKeyDown(Tools::KeysState keys, unsigned repeat, Tools::ModifierFlags flags) override {
    return m_nudge.OnKeyDown(keys, repeat, flags);
  }
  bool OnKeyUp(Tools::KeysState keys, unsigned repeat, Tools::ModifierFlags flags) override {
    return m_nudge.OnKeyUp(keys, repeat, flags);
  }

 protected:
  IToolDelegatePD* DelegatePD() const { return dynamic_cast<IToolDelegatePD*>(delegate); }
  // The window's selection mode: 0 replace, 1 add, 2 remove.
  int SelectMode() const;
  // name + "_add_to" or "_remove_from" in those modes, else the cursor of the handle under
  // p, else name.
  void SetModeCursor(Tools::PointF p, const std::string& name);

  std::unique_ptr<Tools::IMouseTracking> m_tracking;
  std::shared_ptr<SelectTracker> m_tracker;
  SelectionNudge m_nudge;
};

}  // namespace KyvSoftware::RorodIdev
