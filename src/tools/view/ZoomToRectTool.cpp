#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "tools/MouseTracking.h"
#include "tools/ToolDelegatePD.h"
#include "tools/view/ViewTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointF;
using Tools::RectF;

class ZoomToRectTool final : public Tools::ITool,
                             public Tools::IActionTool,
                             public Tools::IDrawTool,
                             public Tools::IMouseTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    static const Tools::EDrawLayer layers[] = {90};
    return {layers, 1};
  }
  bool IsTemporaryTool() const override { return true; }

  void OnKillActive() override {
    if (!m_hasRect) return;
    m_hasRect = false;
    if (delegate != nullptr) delegate->InvalidateView({});
  }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (delegate == nullptr || params.layer != 90 || !m_hasRect) return;
    const RectF rect = NormalRect();
    Tools::Shape shape;
    shape.rectTL = Tools::DCRectTL{{rect.x, rect.y}, {rect.width, rect.height}, {}};
    shape.closed = true;
    context.RenderShape(shape, Tools::RenderProperties::Stroke({192.0f / 255, 0, 0, 0}, Tools::ToolViewPixels(*delegate, 2)));
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    m_hasRect = false;
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    const auto follow = [this](const ModifierFlags&, PointF q) {
      if (m_hasRect) {
        m_end = q;
      } else {
        m_start = m_end = q;
        m_hasRect = true;
      }
      if (delegate != nullptr) delegate->InvalidateView({});
    };
    info.onDrag = follow;
    info.onUp = follow;
    if (!m_tracking) {
      m_tracking = Tools::MakeMouseTracking(info);
      m_start = m_end = p;
      m_hasRect = true;
      m_tracking->ButtonDown(true);
      m_tracking.reset();
    }
    if (delegate != nullptr) {
      const RectF rect = NormalRect();
      m_hasRect = false;
      delegate->InvalidateView({});
      // Only the canvas zooms; with another delegate the gesture still ends the tool.
      if (auto* pd = dynamic_cast<IToolDelegatePD*>(delegate)) pd->ZoomToRect(rect);
      delegate->PopActionTool();
    }
    return true;
  }

  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }
  bool OnSetCursor(const ModifierFlags&, PointF) override {
    if (delegate != nullptr) delegate->SetCursorPermanent("zoom_in");
    return true;
  }

 private:
  RectF NormalRect() const {
    return {std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y), std::fabs(m_end.x - m_start.x),
            std::fabs(m_end.y - m_start.y)};
  }

  bool m_hasRect = false;
  PointF m_start{};
  PointF m_end{};
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeZoomToRectTool() { return std::make_unique<ZoomToRectTool>(); }

}  // namespace KyvSoftware::RorodIdev
