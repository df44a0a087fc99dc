/*
 * Builds a selection polygon point by point over several clicks and then selects by it. The points
 * live in m_model between clicks, and whether that list is empty decides what a press means: with
 * no points the tracker handles may take it, otherwise it can insert, delete, move or add a point.
 * Return, a double click, closing the polygon, the menu item and deactivation all end in Finish,
 * which takes the points out of the model.
 */
#include <string>
#include <utility>
#include <vector>

#include "document/selection/ISelection.h"
#include "tools/PointDrawEdit.h"
#include "tools/selection/SelectionNudge.h"
#include "tools/selection/SelectionToolSupport.h"
#include "tools/selection/SelectionTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointDrawEdit;

// In view pixels: how near a point the pointer must be for the insert-delete flag to delete it.
constexpr float kHitPixels = 4;

class SelectPointTool final : public SelectionToolBase, public Tools::IContextMenuTool {
 public:
  explicit SelectPointTool(std::shared_ptr<SelectTracker> tracker)
      : SelectionToolBase(std::move(tracker)), m_model(std::make_unique<PointDrawEdit>(true)) {}

  Tools::IContextMenuTool* GetContextMenuTool() override { return this; }

  void SetDelegate(Tools::IToolDelegate& d) override {
    // The model keeps its own delegate pointer, so it has to be updated together with the base
    // class's.
    m_model->delegate = &d;
    SelectionToolBase::SetDelegate(d);
  }
  optional<std::string> ToolName() const override { return std::string("selectPoint"); }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer == 50)
      DrawTrackerParts(m_tracker.get(), context);
    else if (params.layer == 60 && delegate != nullptr)
      m_model->Draw(context);
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50, 60};
    return {layers, 2};
  }

  void OnSetActive() override {
    // Points can survive a Finish that found no document; activation starts without them.
    m_model->points.Reset();
    SelectionToolOnSetActive(DelegatePD());
  }
  void OnKillActive() override {
    // Leaving the tool completes a pending polygon, so its points are not lost by switching tools.
    Finish();
    SelectionToolOnKillActive(DelegatePD());
  }

  bool OnKeyDown(Tools::KeysState keys, unsigned repeat, ModifierFlags flags) override {
    m_nudge.OnKeyDown(keys, repeat, flags);
    return true;
  }
  // Return finishes the polygon, unless its release only ended a nudge.
  bool OnKeyUp(Tools::KeysState keys, unsigned repeat, ModifierFlags flags) override {
    const bool endedNudge = m_nudge.OnKeyUp(keys, repeat, flags);
    if (keys.enter && !endedNudge) Finish();
    return true;
  }

  bool OnSetCursor(const ModifierFlags& flags, Tools::PointF p) override {
    if (delegate == nullptr) return true;
    if (m_model->points.entries.empty()) {
      const int mode = SelectMode();
      if (mode == 1) {
        delegate->SetCursorPermanent("select_point_add_to");
      } else if (mode == 2) {
        delegate->SetCursorPermanent("select_point_remove_from");
      } else if (const optional<std::size_t> hit = HitTrackerPart(m_tracker.get(), p)) {
        delegate->SetCursorPermanent(m_tracker->parts[*hit]->Cursor());
      } else {
        delegate->SetCursorPermanent("select_point");
      }
      return true;
    }
    // Invalidated on both sides of the queries, so the render area calculated before them and the
    // one calculated after them are both covered.
    InvalidateModel();
    const bool corner = flags.IsSet("select_point_should_be_corner");
    if (flags.IsSet("select_point_insert_delete")) {
      // With no line near the pointer the cursor stays as it was. Otherwise a close point takes
      // precedence over the line, as it does in OnLButtonDown.
      if (m_model->GetNearestLine(corner, p)) {
        const bool onPoint = m_model->GetNearestPoint(p, ToolViewPixels(*delegate, kHitPixels)).has_value();
        delegate->SetCursorPermanent(onPoint ? "delete_point" : "insert_point");
      }
    } else if (m_model->HitTest(p)) {
      delegate->SetCursorPermanent(m_model->CanClose(p) ? "close" : "move_point");
    } else if (m_model->CanAddPoint(corner, p)) {
      delegate->SetCursorPermanent(corner ? "handle_corner" : "handle_curve");
    }
    InvalidateModel();
    return true;
  }

  bool OnLButtonDown(const ModifierFlags& flags, Tools::PointF p) override {
    if (m_model->points.entries.empty()) {
      const int mode = SelectMode();
      // In modes 1 and 2 a press over a handle is not a drag; it falls through and places the
      // first polygon point.
      if (mode != 1 && mode != 2) {
        if (const optional<std::size_t> hit = HitTrackerPart(m_tracker.get(), p)) {
          OnLButtonDownTracker(*hit, flags, p);
          return true;
        }
      }
    } else {
      const bool corner = flags.IsSet("select_point_should_be_corner");
      if (flags.IsSet("select_point_insert_delete")) {
        // A press near a line deletes a point 3 view pixels away, since that is within 4; with the
        // nearest point 6 away it inserts one on the segment instead.
        if (const optional<unsigned> segment = m_model->GetNearestLine(corner, p)) {
          const float tolerance = delegate != nullptr ? ToolViewPixels(*delegate, kHitPixels) : kHitPixels;
          if (const optional<unsigned> point = m_model->GetNearestPoint(p, tolerance))
            m_model->DeletePoint(*point);
          else
            m_model->InsertPoint(*segment, corner, p);
        }
        if (delegate != nullptr) delegate->InvalidateView({});
        // Returns even if nothing was near, so a press with this flag does not extend the polygon.
        return true;
      }
      if (const optional<unsigned> hit = m_model->HitTest(p)) {
        if (m_model->CanClose(p))
          m_model->AddPoint(corner, p);
        else
          DragPoint(*hit, p);
        // Tested after both branches, because dragging a point can close the polygon as well.
        // DragPoint returns when its drag is over, so the model is in its final state here.
        if (m_model->IsClosed()) Finish();
        return true;
      }
    }
    // Reached with an empty list when no handle took the press, and with a started polygon when no
    // point was hit.
    AddPolygonPoint();
    return true;
  }

  bool OnLButtonDblClick(const ModifierFlags&, Tools::PointF) override {
    if (m_model->points.entries.empty()) return false;
    Finish();
    return true;
  }

  void OnCaptureChanged() override {
    // Only a running drag has a tracking to tell; between drags the model is told instead.
    if (m_tracking)
      m_tracking->OnCaptureChanged();
    else
      m_model->OnCaptureChanged();
  }

  std::vector<Item> GetContextMenuItems() override {
    // Copy leaves the points in the model: opening the menu must not consume them. The minimum of
    // 3 matches the one in Finish, so the item is offered only when it can select.
    if (m_model->points.GetPointsCorners(PointDrawEdit::EGetPointsCornersMode::Copy).size() < 3) return {};
    return {Item{"context-menu.finish_point_select", "Finish Line", [this] { Finish(); }}};
  }

 private:

  void InvalidateModel() {
    if (delegate != nullptr) delegate->InvalidateView(m_model->CalculateRenderArea());
  }

  void OnLButtonDownTracker(std::size_t index, const ModifierFlags&, Tools::PointF p) {
    TrackerDragStyle style;
    style.temporaryCursor = false;  // the cursor stays as hovering set it
    RunTrackerDrag(*m_tracker, delegate, m_tracking, index, p, style);
  }

  void DragPoint(unsigned index, Tools::PointF p) {
    // A drag already running keeps its point; a second press must not call MouseDown on the model
    // in the middle of it.
    if (m_tracking) return;
    m_model->MouseDown(p, index);
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [this, index](const ModifierFlags& flags, Tools::PointF q) {
      InvalidateModel();
      m_model->MouseDrag(q, index, flags.IsSet("select_point_toggle_handle"));
      if (delegate != nullptr) delegate->SetCursorPermanent(m_model->CanClose(q) ? "close" : "move_point");
      InvalidateModel();
    };
    info.onUp = [this, index](const ModifierFlags& flags, Tools::PointF q) {
      InvalidateModel();
      m_model->MouseUp(q, index, flags.IsSet("select_point_toggle_handle"));
    };
    RunToolDrag(m_tracking, info);
  }

  // The point lands where the button is released, without snapping.
  void AddPolygonPoint() {
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    // Movement is ignored, but the tracking still has to run until the release that places the
    // point.
    info.onDrag = [](const ModifierFlags&, Tools::PointF) {};
    info.onUp = [this](const ModifierFlags& flags, Tools::PointF q) {
      // The corner flag is read at the release, so a key pressed or let go while the button is
      // down still counts.
      m_model->AddPoint(flags.IsSet("select_point_should_be_corner"), q);
      if (m_model->IsClosed()) Finish();
    };
    RunToolDrag(m_tracking, info);
  }

  // Selects by the polygon of 3 or more points and empties the list; fewer points are
  // dropped. Without a document the points stay.
  void Finish() {
    IToolDelegatePD* pd = DelegatePD();
    IDocument* document = pd != nullptr ? pd->GetDocument() : nullptr;
    // Must come before TakeOut, which empties the list; in the other order a missing document
    // would cost the user the points.
    if (document == nullptr) return;
    const std::vector<Tools::PointF> polygon = m_model->GetPoints(PointDrawEdit::EGetPointsCornersMode::TakeOut);
    // Makes a repeated call harmless: after one Finish the list is empty, so a second one, such as
    // that from OnKillActive, stops here and leaves the selection alone.
    if (polygon.size() < 3) return;
    document->Selection()->SelectByPolygon(polygon.data(), polygon.size(),
                                           static_cast<ESelectMethod>(pd->GetSelectMethod()));
    pd->InvalidateView({});
  }

  // Created in the constructor and kept for the tool's life, so it is used without null tests.
  std::unique_ptr<PointDrawEdit> m_model;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeSelectPointTool(std::shared_ptr<SelectTracker> tracker) {
  return std::make_unique<SelectPointTool>(std::move(tracker));
}

}  // namespace KyvSoftware::RorodIdev
