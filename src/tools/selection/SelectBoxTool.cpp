/*
 * Selects objects with a rubber band, or drags a tracker handle when the press hits one.
 * OnLButtonDown chooses between the two gestures, and both use m_tracking, so one can tell that
 * another is running. The band's two ends are set by the mouse callbacks and read by OnDraw; on
 * release they become a four-cornered polygon for the document's selection. Equal ends mean that
 * there is no band.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "document/selection/ISelection.h"
#include "fundamentals/ScopeGuard.h"
#include "tools/selection/SelectionNudge.h"
#include "tools/selection/SelectionToolSupport.h"
#include "tools/selection/SelectionTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;

class SelectBoxTool final : public SelectionToolBase {
 public:
  explicit SelectBoxTool(std::shared_ptr<SelectTracker> tracker) : SelectionToolBase(std::move(tracker)) {}

  optional<std::string> ToolName() const override { return std::string("selectBox"); }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer == 50) {
      DrawTrackerParts(m_tracker.get(), context);
    } else if (params.layer == 60 && m_tracking && delegate != nullptr) {
      // Outside a rubber band start and end coincide, so a handle drag draws nothing here.
      if (std::hypot(m_bandEnd.x - m_bandStart.x, m_bandEnd.y - m_bandStart.y) < 0.001f) return;
      Tools::Shape band;
      // The size keeps its sign: a drag from (50, 20) to (10, 60) gives (-40, 40). Only BandArea
      // normalizes it.
      band.rectTL = Tools::DCRectTL{m_bandStart, {m_bandEnd.x - m_bandStart.x, m_bandEnd.y - m_bandStart.y}, {}};
      band.closed = true;
      context.RenderShape(band, Tools::RenderProperties::Stroke({1, 0, 0, 0}, ToolViewPixels(*delegate, 1)));
    }
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50, 60};
    return {layers, 2};
  }

  bool OnSetCursor(const ModifierFlags&, Tools::PointF p) override {
    SetModeCursor(p, "select_box");
    return true;
  }

  bool OnLButtonDown(const ModifierFlags& flags, Tools::PointF p) override {
    const int mode = SelectMode();
    optional<std::size_t> hit;
    // In modes 1 and 2 the handles are passed over, so a band can start on top of one.
    if (mode != 1 && mode != 2) hit = HitTrackerPart(m_tracker.get(), p);
    if (hit)
      OnLButtonDownTracker(*hit, flags, p);
    else
      RubberBand(p);
    return true;
  }

 private:

  void OnLButtonDownTracker(std::size_t index, const ModifierFlags&, Tools::PointF p) {
    TrackerDragStyle style;
    style.temporaryCursor = true;
    RunTrackerDrag(*m_tracker, delegate, m_tracking, index, p, style);
  }

  // The band made non-negative and grown by one view pixel.
  optional<RectF> BandArea() const {
    if (delegate == nullptr) return {};
    const float px = ToolViewPixels(*delegate, 1);
    // For a drag from (50, 20) to (10, 60) with px = 1, the result is left 9, top 19, width 42 and
    // height 42.
    const float left = std::min(m_bandStart.x, m_bandEnd.x), top = std::min(m_bandStart.y, m_bandEnd.y);
    const float width = std::fabs(m_bandEnd.x - m_bandStart.x), height = std::fabs(m_bandEnd.y - m_bandStart.y);
    return RectF{left - px, top - px, width + 2 * px, height + 2 * px};
  }

  void MoveBandEnd(Tools::PointF q) {
    // The area is invalidated with the old end and again with the new one, since a shrinking band
    // no longer covers what it drew before.
    if (delegate != nullptr) delegate->InvalidateView(BandArea());
    m_bandEnd = q;
    if (delegate != nullptr) delegate->InvalidateView(BandArea());
  }

  void RubberBand(Tools::PointF p) {
    // A drag in progress owns the band's ends; a second press must not move them.
    if (m_tracking) return;
    m_bandStart = m_bandEnd = p;
    optional<Tools::IToolDelegate::RestoreCursorFn> restore;
    if (delegate != nullptr) restore = delegate->SetCursorTemporary("point_drag");
    // Restores the cursor however the method is left, exceptions included. Both the optional and
    // the function in it may be empty, hence the double test.
    ScopeGuard restoreCursor([&] {
      if (restore && *restore) (*restore)();
    });
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [this](const ModifierFlags&, Tools::PointF q) { MoveBandEnd(q); };
    info.onUp = [this](const ModifierFlags&, Tools::PointF q) {
      // The release point counts as the band's end even if no drag callback reported it.
      MoveBandEnd(q);
      IToolDelegatePD* pd = DelegatePD();
      if (IDocument* document = pd != nullptr ? pd->GetDocument() : nullptr) {
        // The corners run around the rectangle; swapping two neighbours would make its edges
        // cross.
        const PointF corners[4] = {{m_bandStart.x, m_bandStart.y},
                                   {m_bandEnd.x, m_bandStart.y},
                                   {m_bandEnd.x, m_bandEnd.y},
                                   {m_bandStart.x, m_bandEnd.y}};
        document->Selection()->SelectByPolygon(corners, 4, static_cast<ESelectMethod>(pd->GetSelectMethod()));
      }
      // Collapses the band once the selection is made, so a redraw while m_tracking is still set
      // shows none.
      m_bandStart = m_bandEnd;
    };
    RunToolDrag(m_tracking, info);
  }

  Tools::PointF m_bandStart{0, 0};
  Tools::PointF m_bandEnd{0, 0};
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeSelectBoxTool(std::shared_ptr<SelectTracker> tracker) {
  return std::make_unique<SelectBoxTool>(std::move(tracker));
}

}  // namespace KyvSoftware::RorodIdev
