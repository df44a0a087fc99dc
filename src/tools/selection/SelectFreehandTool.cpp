/*
 * Selects objects with a freehand loop, or drags a tracker handle when the press hits one. Lasso
 * runs the gesture: it starts the point list with the press, Extend appends a point for each drag
 * callback and for the release, and the finished list goes to the document as a polygon. OnDraw
 * reads the same list while the drag runs, so the list has to be empty again when the gesture is
 * over.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/selection/ISelection.h"
#include "fundamentals/ScopeGuard.h"
#include "tools/selection/SelectionNudge.h"
#include "tools/selection/SelectionToolSupport.h"
#include "tools/selection/SelectionTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;

class SelectFreehandTool final : public SelectionToolBase {
 public:
  explicit SelectFreehandTool(std::shared_ptr<SelectTracker> tracker) : SelectionToolBase(std::move(tracker)) {}

  optional<std::string> ToolName() const override { return std::string("selectFreehand"); }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer == 50) {
      DrawTrackerParts(m_tracker.get(), context);
    } else if (params.layer == 60 && m_tracking && delegate != nullptr && !m_lasso.empty()) {
      // Open: the closing edge is implied, not drawn.
      const Tools::Shape lasso = Tools::Shape::FromPolyline(m_lasso, false);
      // Drawn first and wider, so that (2 - 1) / 2 = 0.5 view pixel of it shows on each side of
      // the stroke that follows.
      context.RenderShape(lasso, Tools::RenderProperties::Stroke({1, 1, 1, 1}, ToolViewPixels(*delegate, 2)));
      context.RenderShape(lasso, Tools::RenderProperties::Stroke({1, 0, 0, 0}, ToolViewPixels(*delegate, 1)));
    }
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50, 60};
    return {layers, 2};
  }

  bool OnSetCursor(const ModifierFlags&, Tools::PointF p) override {
    SetModeCursor(p, "select_freehand");
    return true;
  }

  // The handles are tried in every select method, unlike the box tool.
  bool OnLButtonDown(const ModifierFlags& flags, Tools::PointF p) override {
    if (const optional<std::size_t> hit = HitTrackerPart(m_tracker.get(), p))
      OnLButtonDownTracker(*hit, flags, p);
    else
      Lasso(p);
    return true;
  }

 private:

  void OnLButtonDownTracker(std::size_t index, const ModifierFlags&, Tools::PointF p) {
    TrackerDragStyle style;
    style.temporaryCursor = false;
    RunTrackerDrag(*m_tracker, delegate, m_tracking, index, p, style);
  }

  // The lasso's bounding box with 2 view pixels to spare.
  void InvalidateLasso() {
    if (delegate == nullptr || m_lasso.empty()) return;
    // Starting from the first point makes the bounds right for a single point too: (10, 10) with a
    // margin of 2 gives the rectangle (8, 8, 4, 4).
    float left = m_lasso[0].x, top = m_lasso[0].y, right = left, bottom = top;
    for (const Tools::PointF& q : m_lasso) {
      left = std::min(left, q.x);
      top = std::min(top, q.y);
      right = std::max(right, q.x);
      bottom = std::max(bottom, q.y);
    }
    const float margin = ToolViewPixels(*delegate, 2);
    delegate->InvalidateView(RectF{left - margin, top - margin, right - left + 2 * margin, bottom - top + 2 * margin});
  }

  // Points are appended without thinning, and each call walks the list twice, so the cost of a
  // callback grows with the length of the loop.
  void Extend(Tools::PointF q) {
    InvalidateLasso();
    m_lasso.push_back(q);
    InvalidateLasso();
  }

  void Lasso(Tools::PointF p) {
    if (m_tracking) return;
    // Replaces whatever the list held with the press point alone.
    m_lasso.assign(1, p);
    optional<Tools::IToolDelegate::RestoreCursorFn> restore;
    if (delegate != nullptr) restore = delegate->SetCursorTemporary("default_one");
    // The guard refers to restore, which is declared before it and therefore outlives it.
    ScopeGuard restoreCursor([&] {
      if (restore && *restore) (*restore)();
    });
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [this](const ModifierFlags&, Tools::PointF q) { Extend(q); };
    info.onUp = [this](const ModifierFlags&, Tools::PointF q) {
      // The release point becomes the last vertex. No minimum is applied: a click without movement
      // passes two points, the press and the release.
      Extend(q);
      IToolDelegatePD* pd = DelegatePD();
      if (IDocument* document = pd != nullptr ? pd->GetDocument() : nullptr)
        document->Selection()->SelectByPolygon(m_lasso.data(), m_lasso.size(),
                                               static_cast<ESelectMethod>(pd->GetSelectMethod()));
      // Only after SelectByPolygon, which reads the vector's own storage.
      m_lasso.clear();
    };
    // A loop that ends by an exception still leaves no lasso behind.
    ScopeGuard clearLasso([this] { m_lasso.clear(); });
    RunToolDrag(m_tracking, info);
  }

  // In the order drawn; filled only while Lasso runs.
  std::vector<Tools::PointF> m_lasso;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeSelectFreehandTool(std::shared_ptr<SelectTracker> tracker) {
  return std::make_unique<SelectFreehandTool>(std::move(tracker));
}

}  // namespace KyvSoftware::RorodIdev
