/*
 * Connects the selection tools to the tracker's handles: painting and hit testing, a guarded modal
 * drag, and the base class that forwards tool events. A press runs through RunTrackerDrag, which
 * informs the part, installs its snapping, builds the drag callbacks and passes them to
 * RunToolDrag. The tracking pointer doubles as the guard against nested drags. Painting refreshes
 * each part's visibility, which HitTrackerPart later relies on.
 */
#include "tools/selection/SelectionToolSupport.h"

#include <utility>

#include "fundamentals/ScopeGuard.h"
#include "tools/selection/SnapToolHelper.h"

namespace KyvSoftware::RorodIdev {

optional<std::size_t> HitTrackerPart(const SelectTracker* tracker, PointF p) {
  if (tracker == nullptr) return {};
  // Goes backwards because later parts are painted on top. Testing before decrementing suits the
  // unsigned index: three parts are visited as 2, 1, 0, and an empty list not at all.
  for (std::size_t i = tracker->parts.size(); i-- > 0;) {
    const ISelectTrackerPart& part = *tracker->parts[i];
    if (part.IsVisible() && part.HitTest(p)) return i;
  }
  return {};
}

void DrawTrackerParts(SelectTracker* tracker, Tools::IDrawContext& context) {
  if (tracker == nullptr) return;
  for (const auto& part : tracker->parts) {
    part->BumpVisibility();
    if (part->IsVisible()) part->Draw(context);
  }
}

bool TrackerHasSelection(const SelectTracker* tracker) { return tracker != nullptr && tracker->rect.has_value(); }

void InstallTrackerAdjusters(SelectTracker& tracker, Tools::IToolDelegate* delegate, std::size_t index) {
  SnapToolHelper::PointAdjust grid = SnapToolHelper::MakePointAdjustForGridOrNothing(delegate);
  // Both slots are cleared so that adjusters from an earlier press do not stay in force once grid
  // snapping is off.
  if (!grid) {
    tracker.SetPointAdjustFunction(index, {});
    tracker.SetPointAdjustConstrainedFunction(index, {});
    return;
  }
  tracker.SetPointAdjustFunction(index, grid);
  // Stays empty for a part without a proportional line, which also clears an old constrained
  // adjuster.
  PointAdjustFunction constrained;
  if (const auto line = GetTrackerProportionalLine(tracker, index))
    constrained = SnapToolHelper::MakePointAdjustForSelectScaleConstrained(delegate, line->first.x, line->first.y,
                                                                           line->second.x, line->second.y);
  tracker.SetPointAdjustConstrainedFunction(index, constrained);
}

void RunToolDrag(std::unique_ptr<Tools::IMouseTracking>& tracking, const Tools::MouseTrackingInfo& info) {
  // A press that arrives while the modal loop runs is ignored, since replacing the pointer would
  // destroy the running tracking object.
  if (tracking) return;
  {
    tracking = Tools::MakeMouseTracking(info);
    // Empties the pointer when the block is left, by an exception too; otherwise every later drag
    // would be refused. The inner block makes this happen before the redraw below.
    ScopeGuard drop([&] { tracking.reset(); });
    tracking->ButtonDown(true);
  }
  if (info.delegate != nullptr) info.delegate->InvalidateView({});
}

void RunTrackerDrag(SelectTracker& tracker, Tools::IToolDelegate* delegate,
                    std::unique_ptr<Tools::IMouseTracking>& tracking, std::size_t index, PointF p,
                    const TrackerDragStyle& style) {
  if (tracking || index >= tracker.parts.size()) return;
  // Shared pointers, because the callbacks capture by value and onDrag and onUp must see the same
  // start point and counter.
  auto last = std::make_shared<PointF>(p);
  auto count = std::make_shared<int>(0);
  const std::int32_t pressed = tracker.parts[index]->LButtonDown(*last);
  if (style.stopWhenClickHandled && pressed == 1) return;
  InstallTrackerAdjusters(tracker, delegate, index);

  optional<Tools::IToolDelegate::RestoreCursorFn> restore;
  if (style.temporaryCursor && delegate != nullptr)
    restore = delegate->SetCursorTemporary(tracker.parts[index]->Cursor());
  // Runs on every way out of the function after this point, including an exception in the drag
  // loop.
  ScopeGuard restoreCursor([&] {
    if (restore && *restore) (*restore)();
  });

  SelectTracker* t = &tracker;
  auto invalidate = [t, delegate] {
    if (delegate != nullptr) delegate->InvalidateView(t->CalculateTrackerRenderArea());
  };
  // The parts could be rebuilt under the loop; a vanished part takes no more steps.
  auto present = [t, index] { return index < t->parts.size(); };

  Tools::MouseTrackingInfo info;
  info.delegate = delegate;
  info.onDrag = [=, countOnlyUndoable = style.countOnlyUndoableSteps](const Tools::ModifierFlags&, PointF q) {
    if (!present()) return;
    // Invalidated before and after the change, so that both the area the handles leave and the one
    // they move to are repainted.
    invalidate();
    const std::int32_t r = t->WillApplyChange(index, *last, q);
    if (r == ApplyNoChange) return;
    // The undo state is stored ahead of the first counted ApplyChange, so five counted steps give
    // one undo state. With countOnlyUndoable, results other than ApplyAfterUndo are still applied
    // but neither counted nor stored.
    if (!countOnlyUndoable || r == ApplyAfterUndo) {
      if (*count == 0) t->StorePreUndo(index);
      ++*count;
    }
    t->ApplyChange(index, *last, q);
    invalidate();
  };
  info.onUp = [=](const Tools::ModifierFlags&, PointF q) {
    // With no counted step, as in a plain click, the release changes nothing, so nothing is
    // altered without an undo state.
    if (*count == 0 || !present()) return;
    invalidate();
    if (t->WillApplyChange(index, *last, q) != ApplyNoChange) {
      t->ApplyChange(index, *last, q);
      invalidate();
    }
  };
  RunToolDrag(tracking, info);
}

SelectionToolBase::SelectionToolBase(std::shared_ptr<SelectTracker> tracker)
    : m_tracker(std::move(tracker)), m_nudge(*this) {}

void SelectionToolBase::SetDelegate(Tools::IToolDelegate& d) {
  delegate = &d;
  if (!m_tracker) return;
  // The tracker gets its delegate before UpdateSelection. A delegate of another kind leaves the
  // tracker's current one in place.
  if (auto* pd = dynamic_cast<IToolDelegatePD*>(&d)) m_tracker->delegate = pd;
  m_tracker->UpdateSelection({});
}

IDocument* SelectionToolBase::GetDocument(SelectionNudge&) {
  IToolDelegatePD* pd = DelegatePD();
  return pd != nullptr ? pd->GetDocument() : nullptr;
}

// The add and remove modes take precedence over a handle under the pointer: in mode 1 the name "x"
// gives "x_add_to" even above a handle.
void SelectionToolBase::SetModeCursor(Tools::PointF p, const std::string& name) {
  if (delegate == nullptr) return;
  const int mode = SelectMode();
  if (mode == 1) {
    delegate->SetCursorPermanent(name + "_add_to");
  } else if (mode == 2) {
    delegate->SetCursorPermanent(name + "_remove_from");
  } else if (const optional<std::size_t> hit = HitTrackerPart(m_tracker.get(), p)) {
    delegate->SetCursorPermanent(m_tracker->parts[*hit]->Cursor());
  } else {
    delegate->SetCursorPermanent(name);
  }
}

int SelectionToolBase::SelectMode() const {
  const IToolDelegatePD* pd = DelegatePD();
  return pd != nullptr ? pd->GetSelectMethod() : 0;
}

}  // namespace KyvSoftware::RorodIdev
