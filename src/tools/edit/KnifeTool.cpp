/*
 * Cuts paths along a line dragged with the mouse, or at the pressed point when the line stays at
 * or below 5 view pixels. One press runs the gesture: SetLineEnd starts the line, the tracking
 * callbacks move its end, and the release callback calls Cut before the line is dropped. Drawing,
 * invalidation and cutting share m_cutLine, so it has to stay set until the cut is done.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "document/IEditing.h"
#include "tools/MouseTracking.h"
#include "tools/edit/EditTools.h"
#include "tools/selection/SnapToolHelper.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointF;

class KnifeTool final : public Tools::ITool,
                        public Tools::IActionTool,
                        public Tools::IDrawTool,
                        public Tools::IMouseTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    // IsLong reads the line and the delegate unchecked, so the tests for both must stand before
    // it.
    if (params.layer != 50 || !m_cutLine || delegate == nullptr || !IsLong()) return;
    const Tools::Shape line = Tools::Shape::FromPolyline({m_cutLine->first, m_cutLine->second}, false);
    // The wide stroke goes first; the 1 pixel stroke on top leaves (3 - 1) / 2 = 1 view pixel of
    // it showing on each side.
    context.RenderShape(line, Tools::RenderProperties::Stroke({0.5f, 1, 1, 1}, ViewPixels(3)));
    context.RenderShape(line, Tools::RenderProperties::Stroke({1, 0, 0, 0}, ViewPixels(1)));
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {50};
    return {layers, 1};
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    const SnapToolHelper::PointAdjustWithType snap = SnapToolHelper::MakePointAdjustForGrid(delegate, nullptr);
    SetLineEnd(snap(p, nullptr));
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    // The callbacks hold snap by reference, so they may run only while this method is on the
    // stack; the tracking is therefore destroyed right after ButtonDown returns.
    info.onDrag = [&](const ModifierFlags&, PointF q) { SetLineEnd(snap(q, nullptr)); };
    info.onUp = [&](const ModifierFlags&, PointF q) {
      SetLineEnd(snap(q, nullptr));
      Cut();
    };
    if (!m_tracking && delegate != nullptr) {
      m_tracking = Tools::MakeMouseTracking(info);
      m_tracking->ButtonDown(true);
      m_tracking.reset();
      delegate->InvalidateView({});
    }
    // Reached also when no tracking was started, so the line set above does not linger.
    m_cutLine.reset();
    return true;
  }
  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }
  bool OnSetCursor(const ModifierFlags&, PointF) override {
    if (delegate != nullptr) delegate->SetCursorPermanent("knife");
    return true;
  }

 private:
  float ViewPixels(float n) const { return Tools::ToolViewPixels(*delegate, n); }

  // Longer than 5 view pixels: a cut along the line, not at a point.
  bool IsLong() const {
    // With one unit per view pixel, a line from (0, 0) to (3, 4) has length 5, which is not more
    // than 5, and is cut as a point.
    const PointF a = m_cutLine->first, b = m_cutLine->second;
    return std::hypot(b.x - a.x, b.y - a.y) > ViewPixels(5);
  }

  void SetLineEnd(PointF p) {
    // The old extent is invalidated before the change and the new one after it; otherwise a
    // shrinking line would leave traces.
    InvalidateLine();
    if (m_cutLine)
      m_cutLine->second = p;
    else
      m_cutLine = std::pair{p, p};
    InvalidateLine();
  }

  void InvalidateLine() {
    if (!m_cutLine || delegate == nullptr) return;
    const PointF a = m_cutLine->first, b = m_cutLine->second;
    const float margin = ViewPixels(3);
    delegate->InvalidateView(Tools::RectF{std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
                                          std::fabs(a.x - b.x) + 2 * margin, std::fabs(a.y - b.y) + 2 * margin});
  }

  void Cut() {
    // A null delegate casts to null, so getting past the return below also proves the delegate
    // that ViewPixels needs.
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    IDocument* document = pd != nullptr ? pd->GetDocument() : nullptr;
    if (!m_cutLine || document == nullptr) return;
    if (IsLong())
      document->Editing()->CutPathsByLine(m_cutLine->first, m_cutLine->second);
    else
      document->Editing()->CutPathsByPoint(m_cutLine->first, ViewPixels(2));
  }

  optional<std::pair<PointF, PointF>> m_cutLine;
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeKnifeTool() { return std::make_unique<KnifeTool>(); }

}  // namespace KyvSoftware::RorodIdev
