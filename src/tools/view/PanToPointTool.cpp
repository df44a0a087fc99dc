/*
 * Pans the view while the button is held, as a temporary tool that lasts as long as the space key.
 * The press handler runs the whole drag inside one call: the tracker reports moves and the release
 * to a callback, which passes the fixed press point and the current point to the delegate. Both
 * the end of a press and a space key-up can end the tool, and m_tracking decides which of them
 * does.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "tools/MouseTracking.h"
#include "tools/ToolDelegatePD.h"
#include "tools/view/ViewTools.h"

namespace KyvSoftware::RorodIdev {

namespace {

using Tools::KeysState;
using Tools::ModifierFlags;
using Tools::PointF;

class PanToPointTool final : public Tools::ITool,
                             public Tools::IActionTool,
                             public Tools::IDrawTool,
                             public Tools::IMouseTool,
                             public Tools::IKeyboardTool {
 public:
  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IKeyboardTool* GetKeyboardTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override {
    // Static because the caller receives a pointer into the array.
    static const Tools::EDrawLayer layers[] = {50};
    return {layers, 1};
  }
  bool IsTemporaryTool() const override { return true; }
  void OnSetActive() override {
    if (delegate != nullptr) delegate->InvalidateView({});
  }
  void OnDraw(Tools::IDrawContext&, const Tools::DrawParams&) override {}

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    // Popped when this function goes, at the end of the press.
    const std::function<void(std::string)> cursor = Tools::IToolDelegate::MakeReplaceTemporaryCursorFn(delegate);
    cursor("pan_hand_drag");
    Tools::MouseTrackingInfo info;
    info.delegate = delegate;
    // Captures cursor by reference, so the tracker must not outlive this call; the reset after
    // ButtonDown ensures that.
    const auto follow = [this, p, &cursor](const ModifierFlags&, PointF q) {
      cursor("pan_hand_drag");
      if (auto* pd = dynamic_cast<IToolDelegatePD*>(delegate)) pd->PanToPoint(p, q);
      if (delegate != nullptr) delegate->InvalidateView({});
    };
    info.onDrag = follow;
    info.onUp = follow;
    // A press arriving while a drag is still running starts no second tracker.
    if (!m_tracking) {
      m_tracking = Tools::MakeMouseTracking(info);
      m_tracking->ButtonDown(true);
      m_tracking.reset();
    }
    if (delegate != nullptr) {
      // Space may have been released during the drag, when OnKeyUp leaves the tool alone, so the
      // key is checked here. If the key state is unavailable the tool stays.
      const optional<KeysState> keys = delegate->GetKeysState();
      if (keys && !keys->space) delegate->PopActionToolIfEqualTo("panToPoint");
    }
    return true;
  }
  void OnCaptureChanged() override {
    if (m_tracking) m_tracking->OnCaptureChanged();
  }
  bool OnSetCursor(const ModifierFlags&, PointF) override {
    if (delegate != nullptr) delegate->SetCursorPermanent("pan_hand");
    return true;
  }

  bool OnKeyDown(KeysState, unsigned, ModifierFlags) override { return true; }
  bool OnKeyUp(KeysState keys, unsigned, ModifierFlags) override {
    // Not during a drag: popping then would take the tool away while its tracker is running.
    if (keys.space && !m_tracking && delegate != nullptr) delegate->PopActionToolIfEqualTo("panToPoint");
    return true;
  }

 private:
  std::unique_ptr<Tools::IMouseTracking> m_tracking;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakePanToPointTool() { return std::make_unique<PanToPointTool>(); }

}  // namespace KyvSoftware::RorodIdev
