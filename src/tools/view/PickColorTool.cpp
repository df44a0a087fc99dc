/*
 * Picks the colour under the mouse and sets it as the document's line or fill colour, at the press
 * and again as the mouse moves with the button down. One local function does the picking for
 * press, drag and release; it reads the canvas in view coordinates, skips repeats and converts the
 * byte order before writing to the document.
 */
#include <cstdint>
#include <memory>
#include <utility>

#include "document/IFillLineProperties.h"
#include "tools/MouseTracking.h"
#include "tools/ToolDelegatePD.h"
#include "tools/view/ViewTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::ModifierFlags;
using Tools::PointF;

// The canvas answers red in the lowest byte, then green, blue and alpha; the document
// takes 0xAARRGGBB.
Color DocumentColour(std::uint32_t canvas) {
  const std::uint32_t red = canvas & 0xFF, green = (canvas >> 8) & 0xFF, blue = (canvas >> 16) & 0xFF,
                      alpha = canvas >> 24;
  // Example: canvas 0xFF3366CC has red CC, green 66 and blue 33, and becomes 0xFFCC6633.
  return alpha << 24 | red << 16 | green << 8 | blue;
}

class PickColorTool final : public Tools::ITool,
                            public Tools::IActionTool,
                            public Tools::IDrawTool,
                            public Tools::IMouseTool {
 public:
  explicit PickColorTool(bool line) : m_line(line) {}

  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override { return {nullptr, 0}; }
  void OnDraw(Tools::IDrawContext&, const Tools::DrawParams&) override {}

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
    if (pd == nullptr) return false;
    // Only a change of colour is applied again while the button is down.
    optional<std::uint32_t> lastPicked;
    // Where the canvas gives no colour, the last one picked stays in force. It works on locals of
    // this handler, so it is usable only until the handler returns.
    const auto pick = [this, pd, &lastPicked](PointF q) {
      const PointF v = pd->ConvertDocToView(q);
      const optional<std::uint32_t> colour = pd->GetColourUnderMousePoint(v.x, v.y);
      if (!colour) return;
      if (lastPicked && *lastPicked == *colour) return;
      lastPicked = colour;
      IDocument* document = pd->GetDocument();
      if (document == nullptr) return;
      if (m_line)
        document->FillLineProperties()->SetLineColor(DocumentColour(*colour));
      else
        document->FillLineProperties()->SetFillColor(DocumentColour(*colour));
    };
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    info.onDrag = [&pick](const ModifierFlags&, PointF q) { pick(q); };
    info.onUp = info.onDrag;
    if (!m_tracking) {
      m_tracking = Tools::MakeMouseTracking(info);
      // Picked before tracking starts, so a click without movement takes effect; the release at
      // the same spot then finds the same colour and does nothing.
      pick(p);
      m_tracking->ButtonDown(true);
      // Dropped before the locals its callbacks refer to go out of scope.
      m_tracking.reset();
    }
    return true;
  }
  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }
  bool OnSetCursor(const ModifierFlags&, PointF) override {
    if (delegate != nullptr) delegate->SetCursorPermanent(m_line ? "pick_color_line" : "pick_color_fill");
    return true;
  }

 private:
  // True sets the line colour, false the fill colour; fixed for the life of the tool.
  bool m_line;
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakePickColorTool(bool line) { return std::make_unique<PickColorTool>(line); }

}  // namespace KyvSoftware::RorodIdev
