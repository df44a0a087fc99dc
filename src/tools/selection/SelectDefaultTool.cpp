/*
 * Selects the object under a click, or drags a tracker handle when the press lands on a usable
 * one. GetSelectMethod merges the window's mode with the modifier flags into one method, and both
 * the cursor and the press start from it, so the two have to treat handles alike. A press ends
 * either in Drag or in SelectByPoint, which takes its arguments for the document from the kMethods
 * table.
 */
#include <string>
#include <utility>

#include "document/selection/ISelection.h"
#include "tools/selection/SelectionNudge.h"
#include "tools/selection/SelectionToolSupport.h"
#include "tools/selection/SelectionTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;

// How a press treats the object under the pointer.
enum SelectMethod : int {
  // The values double as indexes into kMethods, so they must run from 0 without gaps, in the order
  // of its rows.
  kReplace = 0,
  kAdd = 1,
  kSubtract = 2,
  kToggle = 3,
  kBeneath = 4,
  kBeneathAdd = 5,
  kBeneathSubtract = 6,
};

struct MethodRow {
  const char* cursor;
  // How the hit object changes the selection; together with beneath it is handed to the document's
  // SelectByPoint.
  ESelectMethodEx byPoint;
  bool beneath;
};

// Row 5, for instance, serves kBeneathAdd: its own cursor, Add, and beneath set. A new method
// needs its row at the matching position.
const MethodRow kMethods[] = {
    {"default_one", ESelectMethodEx::Replace, false},
    {"select_default_add", ESelectMethodEx::Add, false},
    {"select_default_subtract", ESelectMethodEx::Subtract, false},
    {"select_default_toggle", ESelectMethodEx::Toggle, false},
    {"select_default_beneath", ESelectMethodEx::Replace, true},
    {"select_default_beneath_add", ESelectMethodEx::Add, true},
    {"select_default_beneath_subtract", ESelectMethodEx::Subtract, true},
};

class SelectDefaultTool final : public SelectionToolBase {
 public:
  explicit SelectDefaultTool(std::shared_ptr<SelectTracker> tracker) : SelectionToolBase(std::move(tracker)) {}

  optional<std::string> ToolName() const override { return std::string("selectDefault"); }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer == 50) DrawTrackerParts(m_tracker.get(), context);
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50};
    return {layers, 1};
  }

  bool OnSetCursor(const ModifierFlags& flags, Tools::PointF p) override {
    if (delegate == nullptr) return false;
    const int m = GetSelectMethod(flags);
    // With the beneath method only the size corners still act as handles; over other parts the
    // beneath cursor is shown, and a press selects.
    if (m == kBeneath) {
      if (const optional<std::size_t> size = HitSizeHandle(p)) {
        delegate->SetCursorPermanent(m_tracker->parts[*size]->Cursor());
        return true;
      }
    }
    const optional<std::size_t> hit = HitTrackerPart(m_tracker.get(), p);
    switch (m) {
      case kReplace:
        delegate->SetCursorPermanent(hit ? m_tracker->parts[*hit]->Cursor() : kMethods[kReplace].cursor);
        return true;
      case kToggle:
        // The move part does not count as a handle here, so a click on it toggles the selection
        // instead of starting a move.
        if (hit && m_tracker->parts[*hit]->GetTrackerType() != SelectTrackerMove)
          delegate->SetCursorPermanent(m_tracker->parts[*hit]->Cursor());
        else
          delegate->SetCursorPermanent(kMethods[kToggle].cursor);
        return true;
      case kAdd:
      case kSubtract:
      case kBeneath:
      case kBeneathAdd:
      case kBeneathSubtract:
        delegate->SetCursorPermanent(kMethods[m].cursor);
        return true;
      default:
        return false;
    }
  }

  bool OnLButtonDown(const ModifierFlags& flags, Tools::PointF p) override {
    int m = GetSelectMethod(flags);
    if (m == kBeneath) {
      if (const optional<std::size_t> size = HitSizeHandle(p)) {
        Drag(*size, p);
        return true;
      }
    }
    // Replace and toggle are the methods in which the full set of parts is tested. The add and
    // subtract methods go straight to selecting, even over a handle.
    if (m == kReplace || m == kToggle) {
      const optional<std::size_t> hit = HitTrackerPart(m_tracker.get(), p);
      if (hit && (m == kReplace || m_tracker->parts[*hit]->GetTrackerType() != SelectTrackerMove)) {
        Drag(*hit, p);
        return true;
      }
    }
    // Keeps m within the table that SelectByPoint indexes without a check.
    if (m < kReplace || m > kBeneathSubtract) m = kReplace;
    SelectByPoint(m, p);
    return true;
  }

 private:

  // From the window's selection mode and the modifier flags; in the add and subtract
  // modes the toggle flag has no effect.
  int GetSelectMethod(const ModifierFlags& flags) const {
    // Window mode 2 with the beneath flag gives kBeneathSubtract, whether or not toggle is set.
    // Outside modes 1 and 2 toggle wins over beneath: both flags together give kToggle.
    const bool beneath = flags.IsSet("select_default_beneath");
    if (const IToolDelegatePD* pd = DelegatePD()) {
      const int mode = pd->GetSelectMethod();
      if (mode == 1) return beneath ? kBeneathAdd : kAdd;
      if (mode == 2) return beneath ? kBeneathSubtract : kSubtract;
    }
    if (flags.IsSet("select_default_toggle")) return kToggle;
    return beneath ? kBeneath : kReplace;
  }

  // The handle under the pointer when it is a size corner.
  optional<std::size_t> HitSizeHandle(Tools::PointF p) const {
    const optional<std::size_t> hit = HitTrackerPart(m_tracker.get(), p);
    if (!hit) return {};
    const ESelectTrackerType type = m_tracker->parts[*hit]->GetTrackerType();
    // The range test relies on the corner types having consecutive values in ESelectTrackerType; a
    // type placed between them would count as a size corner too.
    if (type < SelectTrackerCorner0 || type > SelectTrackerCorner2) return {};
    return hit;
  }

  // The index must come from a hit test on the current tracker, since m_tracker is dereferenced
  // here without a test.
  void Drag(std::size_t index, Tools::PointF p) {
    TrackerDragStyle style;
    style.stopWhenClickHandled = true;
    style.countOnlyUndoableSteps = true;
    style.temporaryCursor = true;
    RunTrackerDrag(*m_tracker, delegate, m_tracking, index, p, style);
  }

  void SelectByPoint(int m, Tools::PointF p) {
    IToolDelegatePD* pd = DelegatePD();
    IDocument* document = pd != nullptr ? pd->GetDocument() : nullptr;
    if (document == nullptr) return;
    const MethodRow& row = kMethods[m];
    // The view is invalidated only when the call returns true, so a click that has no effect costs
    // no redraw. The reach passed along is 2 view pixels.
    if (document->Selection()->SelectByPoint(p, row.byPoint, ToolViewPixels(*pd, 2), row.beneath))
      pd->InvalidateView({});
  }

};

}  // namespace

std::unique_ptr<Tools::ITool> MakeSelectDefaultTool(std::shared_ptr<SelectTracker> tracker) {
  return std::make_unique<SelectDefaultTool>(std::move(tracker));
}

}  // namespace KyvSoftware::RorodIdev
