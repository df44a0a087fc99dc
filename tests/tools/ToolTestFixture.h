#pragma once
// The view side of tool tests: a tool delegate with a zoom, DPI scale 1, a select mode,
// a drawing document, recorded cursors and invalidations, that is also a scripted event
// source for the tracking loop; a scene of one tool over a document, driven by scripted
// presses and drags, with the shapes it paints recorded; and a Cairo bitmap made the
// current target, for drawing through MakeDrawContext.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "document/canvas/Tools.h"
#include "draw/render/GraphicsContextCairo.h"
#include "fundamentals/Optional.h"
#include "tools/MouseTracking.h"
#include "tools/ToolDelegatePD.h"

namespace ToolTest {

using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::Tools::KeyFlag;
using KyvSoftware::Tools::KeysState;
using KyvSoftware::Tools::ModifierFlags;
using KyvSoftware::Tools::MouseTrackingEvent;

// Document point = view point / zoom.
class PlainToolDelegate : public KyvSoftware::RorodIdev::IToolDelegatePD {
 public:
  explicit PlainToolDelegate(KyvSoftware::RorodIdev::IDocument* document = nullptr) : document(document) {}

  optional<ModifierFlags> GetModifierFlags() override { return currentFlags; }
  optional<ModifierFlags> GetModifierFlagsFromNSEvent(void*) override { return currentFlags; }
  optional<KeysState> GetKeysState() override { return KeysState{}; }
  PointF ConvertDocToView(PointF p) override { return {p.x * zoom, p.y * zoom}; }
  PointF ConvertViewToDoc(PointF p) override { return {p.x / zoom, p.y / zoom}; }
  float GetZoomScale() override { return zoom; }
  float GetDpiScale() override { return 1.0f; }
  void InvalidateView(optional<RectF> rect) override { invalidations.push_back(rect); }
  optional<RestoreCursorFn> SetCursorTemporary(const std::string& name) override {
    cursorLog.push_back("push " + name);
    return RestoreCursorFn([this, name] { cursorLog.push_back("pop " + name); });
  }
  void SetCursorPermanent(const std::string& name) override { permanentCursor = name; }
  void* GetNSView() override { return nullptr; }
  optional<float> GestureRotationValue() override { return {}; }
  bool GetKeyDown(KeyFlag) override { return false; }
  void PopActionTool() override {
    if (tools) tools->PopActionTool();
  }
  void PopActionToolIfEqualTo(std::string name) override {
    if (!tools) return;
    const optional<std::string> current = tools->CurrentActionToolName(true);
    if (current && *current == name) tools->PopActionTool();
  }
  KyvSoftware::RorodIdev::IDocument* GetDocument() override { return document; }
  int GetSelectMethod() const override { return selectMode; }
  void ZoomToRect(optional<RectF>) override {}
  void PanToPoint(PointF, PointF) override {}
  optional<std::uint32_t> GetColourUnderMousePoint(float, float) override { return {}; }
  void DrawToolTipBox(KyvSoftware::Tools::IDrawContext&, std::string, std::string, PointF) override {}
  bool SelectionToolIsInStack() override { return false; }

  KyvSoftware::RorodIdev::IDocument* document;
  KyvSoftware::Tools::ITools* tools = nullptr;
  float zoom = 1.0f;
  int selectMode = 0;
  optional<ModifierFlags> currentFlags;
  std::vector<optional<RectF>> invalidations;
  std::vector<std::string> cursorLog;  // "push name" and "pop name" in order
  optional<std::string> permanentCursor;
};

// Plays its script to the tracking loop; an exhausted script is a lost grab.
class FakeToolDelegate : public PlainToolDelegate, public KyvSoftware::Tools::IMouseTrackingEventSource {
 public:
  using PlainToolDelegate::PlainToolDelegate;

  MouseTrackingEvent PressEvent() override { return press; }
  optional<MouseTrackingEvent> NextMouseTrackingEvent(bool left, bool withKeyUps) override {
    requests.emplace_back(left, withKeyUps);
    if (script.empty()) {
      currentFlags.reset();
      return {};
    }
    MouseTrackingEvent event = std::move(script.front());
    script.pop_front();
    currentFlags = event.flags;
    return event;
  }
  void Alert() override { ++alerts; }

  static MouseTrackingEvent Event(MouseTrackingEvent::Type type, PointF viewPoint, ModifierFlags flags = {}) {
    MouseTrackingEvent event;
    event.type = type;
    event.viewPoint = viewPoint;
    event.flags = std::move(flags);
    return event;
  }
  void Press(PointF viewPoint, ModifierFlags flags = {}) { press = Event(MouseTrackingEvent::Type::Drag, viewPoint, std::move(flags)); }
  void Drag(PointF viewPoint, ModifierFlags flags = {}) { script.push_back(Event(MouseTrackingEvent::Type::Drag, viewPoint, std::move(flags))); }
  void Release(PointF viewPoint, ModifierFlags flags = {}) { script.push_back(Event(MouseTrackingEvent::Type::Release, viewPoint, std::move(flags))); }
  void KeyDown() { script.push_back(Event(MouseTrackingEvent::Type::KeyDown, {})); }
  void KeyUp() { script.push_back(Event(MouseTrackingEvent::Type::KeyUp, {})); }

  MouseTrackingEvent press;
  std::deque<MouseTrackingEvent> script;
  std::vector<std::pair<bool, bool>> requests;  // (left, withKeyUps) per wait
  int alerts = 0;
};

inline void ExpectRect(const RectF& a, const RectF& b, float tolerance = 1e-2f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.width, b.width, tolerance);
  EXPECT_NEAR(a.height, b.height, tolerance);
}

inline ModifierFlags Flag(const std::string& name) {
  ModifierFlags flags;
  flags[name] = true;
  return flags;
}

// Every shape a tool renders, with its properties.
struct RecordingContext : KyvSoftware::Tools::IDrawContext {
  void RenderShape(const KyvSoftware::Tools::Shape& shape,
                   const KyvSoftware::Tools::RenderProperties& properties) override {
    shapes.push_back({shape, properties});
  }
  std::vector<std::pair<KyvSoftware::Tools::Shape, KyvSoftware::Tools::RenderProperties>> shapes;
};

// GetKeyDown reports Escape while escape is set; duringLoop runs each time the tracking
// loop waits for the next event, to look at the tool in the middle of a drag.
struct SceneDelegate : FakeToolDelegate {
  using FakeToolDelegate::FakeToolDelegate;
  bool GetKeyDown(KeyFlag key) override { return escape && key == KeyFlag::Escape; }
  optional<MouseTrackingEvent> NextMouseTrackingEvent(bool left, bool withKeyUps) override {
    if (duringLoop) duringLoop();
    return FakeToolDelegate::NextMouseTrackingEvent(left, withKeyUps);
  }
  bool escape = false;
  std::function<void()> duringLoop;
};

// One tool over a document (or none), its delegate scripted by the test. The scene that
// derives from it makes the tool and hands it the delegate.
struct ToolScene {
  explicit ToolScene(std::unique_ptr<KyvSoftware::RorodIdev::IDocument> made)
      : document(std::move(made)), delegate(document.get()) {}

  KyvSoftware::Tools::IMouseTool& Mouse() { return *tool->GetMouseTool(); }
  KyvSoftware::Tools::IKeyboardTool& Keys() { return *tool->GetKeyboardTool(); }

  // A press at p with flags, the script already queued, delivered as the canvas does;
  // what no tracking loop took is dropped, as the canvas would deliver it elsewhere.
  bool Press(PointF p, ModifierFlags flags = {}) {
    delegate.Press(p, flags);
    delegate.currentFlags = flags;
    const bool answer = Mouse().OnLButtonDown(flags, p);
    delegate.script.clear();
    return answer;
  }
  bool Click(PointF p, ModifierFlags flags = {}) {
    delegate.Release(p, flags);
    return Press(p, flags);
  }
  // Press at from, steps drags evenly to to, release at to.
  bool DragFromTo(PointF from, PointF to, int steps = 1, ModifierFlags flags = {}) {
    for (int i = 1; i <= steps; ++i)
      delegate.Drag({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}, flags);
    delegate.Release(to, flags);
    return Press(from, flags);
  }
  std::string Cursor(PointF p, ModifierFlags flags = {}) {
    delegate.permanentCursor.reset();
    Mouse().OnSetCursor(flags, p);
    return delegate.permanentCursor.value_or("");
  }
  // Paints one layer.
  RecordingContext Draw(KyvSoftware::Tools::EDrawLayer layer) {
    RecordingContext context;
    KyvSoftware::Tools::DrawParams params;
    params.layer = layer;
    tool->GetDrawTool()->OnDraw(context, params);
    return context;
  }

  std::unique_ptr<KyvSoftware::RorodIdev::IDocument> document;
  SceneDelegate delegate;
  std::unique_ptr<KyvSoftware::Tools::ITool> tool;
};

// A transparent bitmap made the current Cairo target for the life of the object, one
// pixel per document unit.
class BitmapTarget {
 public:
  BitmapTarget(int width, int height) {
    KyvSoftware::RorodIdev::CairoGraphicsContextSaveState();
    m_context = KyvSoftware::RorodIdev::MakeCairoGraphicsContextOnBitmap({width, height}, {});
  }
  BitmapTarget(const BitmapTarget&) = delete;
  BitmapTarget& operator=(const BitmapTarget&) = delete;
  ~BitmapTarget() { KyvSoftware::RorodIdev::CairoGraphicsContextRestoreState(); }

  bool ok() const { return m_context != nullptr; }

  // Premultiplied channels of pixel (x, y): alpha, red, green, blue.
  std::uint8_t Channel(int x, int y, int channel) const {
    cairo_surface_t* surface = cairo_get_target(KyvSoftware::RorodIdev::CairoGraphicsContextCurrentTarget());
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto word = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    return static_cast<std::uint8_t>(word >> (24 - 8 * channel));
  }
  std::uint8_t Alpha(int x, int y) const { return Channel(x, y, 0); }

 private:
  std::unique_ptr<KyvSoftware::RorodIdev::IGraphicsContext> m_context;
};

}  // namespace ToolTest
