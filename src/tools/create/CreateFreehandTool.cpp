/*
 * Turns one press, drag and release of the left button into a curve path. OnLButtonDown starts the
 * stroke and gives RunToolDrag two callbacks; both go through Extend, which appends the raw
 * position and repaints, and the release then passes the stroke to MakeKyvCurveFromMousePoints.
 * While m_tracking is set, OnDraw previews the stroke with the smoothing factor of the document's
 * setting. m_stroke itself stays raw, so the smoothed line is worked out from it afresh each time.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/selection/ISelection.h"
#include "fundamentals/ScopeGuard.h"
#include "tools/MouseTracking.h"
#include "tools/ToolDelegatePD.h"
#include "tools/create/CreateTools.h"
#include "tools/create/FreehandCurve.h"
#include "tools/selection/SelectionToolSupport.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointF;
using Tools::ToolViewPixels;

constexpr float kClosePixels = 4;

class CreateFreehandTool final : public Tools::ITool,
                                 public Tools::IActionTool,
                                 public Tools::IDrawTool,
                                 public Tools::IMouseTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    if (params.layer != 60 || !m_tracking || m_stroke.empty() || delegate == nullptr) return;
    const Tools::Shape line = Tools::Shape::FromPolyline(SmoothedPolyline(m_stroke, Smoothing().factor), false);
    // The wider stroke goes first, so that it shows as a rim on both sides of the narrower one
    // drawn over it.
    context.RenderShape(line, Tools::RenderProperties::Stroke({1, 1, 1, 1}, ToolViewPixels(*delegate, 2)));
    context.RenderShape(line, Tools::RenderProperties::Stroke({1, 0, 0, 0}, ToolViewPixels(*delegate, 1)));
  }
  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    // Static, because the caller gets a pointer to the array that must stay valid after the
    // return.
    static const Tools::EDrawLayer layers[] = {50, 60};
    return {layers, 2};
  }

  bool IsTemporaryTool() const override { return false; }
  void OnSetActive() override {
    if (IDocument* document = Document()) document->Selection()->SelectNone(nullptr, EDryRun::Perform);
  }

  bool OnSetCursor(const ModifierFlags&, PointF) override {
    if (delegate != nullptr) delegate->SetCursorPermanent("create_freehand");
    return true;
  }
  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    if (delegate == nullptr) return true;
    // The press position is the first point, and replaces whatever an earlier stroke left.
    m_stroke.assign(1, p);
    std::function<void(std::string)> cursor = Tools::IToolDelegate::MakeReplaceTemporaryCursorFn(delegate);
    cursor("create_freehand");
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [this, cursor](const ModifierFlags&, PointF q) { Extend(q, cursor); };
    info.onUp = [this, cursor](const ModifierFlags&, PointF q) {
      // The release position joins the stroke before the fit, so the path ends where the button
      // came up.
      Extend(q, cursor);
      if (IDocument* document = Document()) {
        const FreehandSmoothing smoothing = Smoothing();
        // The raw stroke goes in together with the factor, since the callee does the smoothing;
        // handing over a smoothed line would smooth it twice.
        MakeKyvCurveFromMousePoints(*document, m_stroke, smoothing.factor, smoothing.fit, smoothing.straight,
                                    EndsNearStart() ? EMakeKyvCurveCloseMe::Yes : EMakeKyvCurveCloseMe::No,
                                    {"undo.add_freehand_line", "Freehand Draw"});
      }
      m_stroke.clear();
    };
    // A loop left by an exception leaves no stroke behind either.
    ScopeGuard clear([this] {
      // While m_tracking is set the points stay, because OnDraw and the drag callbacks still read
      // them.
      if (!m_tracking) m_stroke.clear();
    });
    RunToolDrag(m_tracking, info);
    return true;
  }

 private:
  IDocument* Document() const {
    // The cast gives null for a null delegate as well as for one of another type, so callers need
    // only test the result.
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    return pd != nullptr ? pd->GetDocument() : nullptr;
  }

  // The document's setting; without a document the stroke is shown as drawn.
  FreehandSmoothing Smoothing() const {
    IDocument* document = Document();
    const ESmoothing setting = document != nullptr && document->Properties() != nullptr
                                   ? document->Properties()->GetSmoothing()
                                   : SmoothingNone;
    return FreehandSmoothingFor(setting);
  }

  bool EndsNearStart() const {
    // A press and release on one spot already gives two equal points, which would otherwise count
    // as a closed stroke.
    if (m_stroke.size() < 3) return false;
    const PointF a = m_stroke.front(), b = m_stroke.back();
    return std::hypot(a.x - b.x, a.y - b.y) <= ToolViewPixels(*delegate, kClosePixels);
  }

  // The bounds of the smoothed stroke as drawn, 1 view pixel to spare.
  void InvalidateStroke() {
    const std::vector<PointF> shown = SmoothedPolyline(m_stroke, Smoothing().factor);
    if (shown.empty()) return;
    float left = shown[0].x, top = shown[0].y, right = left, bottom = top;
    for (const PointF& q : shown) {
      left = std::min(left, q.x);
      top = std::min(top, q.y);
      right = std::max(right, q.x);
      bottom = std::max(bottom, q.y);
    }
    const float margin = ToolViewPixels(*delegate, 1);
    // The rectangle is given as position and size, hence the doubled margin: edges 10 and 30 with
    // margin 1 give left 9 and width 22.
    delegate->InvalidateView(Tools::RectF{left - margin, top - margin, right - left + 2 * margin,
                                          bottom - top + 2 * margin});
  }

  void Extend(PointF q, const std::function<void(std::string)>& cursor) {
    // The old line is invalidated too, because a new point can remove part of it. At factor 0.2, x
    // positions 0, 10 are drawn as 0, 2, 10; adding 20 gives 0, 2, 5.6, 20, and the former end at
    // 10 is gone.
    InvalidateStroke();
    m_stroke.push_back(q);
    cursor(EndsNearStart() ? "close" : "create_freehand");
    InvalidateStroke();
  }

  std::vector<PointF> m_stroke;  // raw mouse positions, document units
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeCreateFreehandTool() { return std::make_unique<CreateFreehandTool>(); }

}  // namespace KyvSoftware::RorodIdev
