#pragma once
// The skeleton of a temporary tool that follows one drag from a start point to an end
// point and paints on one layer: the facets, the drag loop inside the press, the cursor,
// and the pair of points. A tool derived from it paints the pair and decides what a press
// does before and after the drag.
#include <cstddef>
#include <memory>
#include <utility>

#include "document/canvas/Tool.h"
#include "tools/MouseTracking.h"

namespace KyvSoftware::RorodIdev {

// kCursor: the name of the cursor the canvas shows over the tool; kForgetWhenInactive: the
// pair goes when another tool takes over.
template <Tools::EDrawLayer kLayer, const char* kCursor, bool kForgetWhenInactive>
class TwoPointDragTool : public Tools::ITool,
                         public Tools::IActionTool,
                         public Tools::IDrawTool,
                         public Tools::IMouseTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    return {kLayers, 1};
  }
  bool IsTemporaryTool() const override { return true; }
  void OnKillActive() override {
    if constexpr (kForgetWhenInactive) ForgetPoints();
  }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) final {
    if (delegate == nullptr || params.layer != kLayer || !m_hasRect) return;
    DrawPoints(context);
  }

  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }
  bool OnSetCursor(const Tools::ModifierFlags&, Tools::PointF) override {
    if (delegate != nullptr) delegate->SetCursorPermanent(kCursor);
    return true;
  }

 protected:
  static constexpr Tools::EDrawLayer kLayers[] = {kLayer};

  // Paints the pair on the tool's layer; called only with a delegate and a pair.
  virtual void DrawPoints(Tools::IDrawContext& context) = 0;

  // The first point placed starts the pair; later ones move its end.
  void Place(Tools::PointF q) {
    if (m_hasRect) {
      m_end = q;
    } else {
      m_start = m_end = q;
      m_hasRect = true;
    }
  }
  // Places p, then every point the drag moves to, redrawing the view at each; with
  // redrawAround also as the drag begins and after it ends. A press while a drag runs
  // does nothing.
  void FollowDrag(Tools::PointF p, bool redrawAround) {
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    const auto follow = [this](const Tools::ModifierFlags&, Tools::PointF q) {
      Place(q);
      Redraw();
    };
    info.onDrag = follow;
    info.onUp = follow;
    if (m_tracking) return;
    m_tracking = Tools::MakeMouseTracking(info);
    Place(p);
    if (redrawAround) Redraw();
    m_tracking->ButtonDown(true);
    m_tracking.reset();
    if (redrawAround) Redraw();
  }
  // Forgets the pair, redrawing the view when there was one.
  void ForgetPoints() {
    if (!m_hasRect) return;
    m_hasRect = false;
    Redraw();
  }
  void Redraw() {
    if (delegate != nullptr) delegate->InvalidateView({});
  }

  bool m_hasRect = false;  // the pair exists
  Tools::PointF m_start{};  // document points
  Tools::PointF m_end{};    // the one the drag moves

 private:
  std::unique_ptr<Tools::IMouseTracking> m_tracking;  // null outside a drag
};

}  // namespace KyvSoftware::RorodIdev
