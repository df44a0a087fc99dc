#pragma once
// What the tools ask of the canvas they work in: modifier keys and held keys of the event
// being handled, conversions between document and view coordinates, the zoom,
// invalidation, cursors by name, the tool stack, the drawing document and select mode,
// panning, the colour under the mouse and a tool-tip box. One per canvas, owned by it.
// Modifiers: Shift is shift, Alt option, Ctrl command and Meta control.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QCursor>

#include "fundamentals/NotificationCentre.h"
#include "tools/MouseTracking.h"
#include "tools/ToolDelegatePD.h"

class CanvasTrackingSession;
class LXView;
class ToolDelegate;

// The cursor of a name for the canvas of a tool delegate; none leaves the arrow. Without
// an installed resolver the canvas's own cursor table answers (CanvasCursors.h).
using CursorResolver = std::function<std::optional<QCursor>(const std::string& name, ToolDelegate& delegate)>;
void SetCursorResolver(CursorResolver resolver);
std::optional<QCursor> CursorFromName(const std::string& name, ToolDelegate& delegate);

class ToolDelegate : public KyvSoftware::RorodIdev::IToolDelegatePD, public KyvSoftware::Tools::IMouseTrackingEventSource {
 public:
  using ModifierFlags = KyvSoftware::Tools::ModifierFlags;
  using KeysState = KyvSoftware::Tools::KeysState;
  using PointF = KyvSoftware::Tools::PointF;
  using RectF = KyvSoftware::Tools::RectF;
  template <class T>
  using optional = KyvSoftware::optional<T>;

  // The small size of the system font, in points: the tool-tip box's text.
  static constexpr double kSmallSystemFontSize = 11.0;

  // Metric texts until the preferences say otherwise; follows every announced record.
  explicit ToolDelegate(LXView& canvas);
  ~ToolDelegate() override;

  LXView& canvas() const { return m_canvas; }
  bool metricText() const { return m_metricText; }
  const std::optional<std::string>& permanentCursorName() const { return m_permanentCursorName; }

  optional<ModifierFlags> GetModifierFlags() override;
  // The event is a QEvent or null; always filled, all four false without an input event.
  optional<ModifierFlags> GetModifierFlagsFromNSEvent(void* event) override;
  optional<KeysState> GetKeysState() override;
  PointF ConvertDocToView(PointF point) override;
  PointF ConvertViewToDoc(PointF point) override;
  float GetZoomScale() override;
  float GetDpiScale() override { return 1.0f; }
  void InvalidateView(optional<RectF> rect) override;
  optional<RestoreCursorFn> SetCursorTemporary(const std::string& name) override;
  void SetCursorPermanent(const std::string& name) override;
  void* GetNSView() override;
  optional<float> GestureRotationValue() override;
  bool GetKeyDown(KyvSoftware::Tools::KeyFlag key) override;
  void PopActionTool() override;
  void PopActionToolIfEqualTo(std::string name) override;

  KyvSoftware::RorodIdev::IDocument* GetDocument() override;
  int GetSelectMethod() const override;
  // The canvas's zoom actions answer this.
  void ZoomToRect(optional<RectF> rect) override;
  void PanToPoint(PointF from, PointF to) override;
  // A view point of the canvas, read from an image of the canvas at its device ratio;
  // none outside the image.
  optional<std::uint32_t> GetColourUnderMousePoint(float x, float y) override;
  // Into the current Cairo target, which is in document coordinates: the box keeps its
  // size on screen at every zoom.
  void DrawToolTipBox(KyvSoftware::Tools::IDrawContext& context, std::string metricText, std::string imperialText,
                      PointF at) override;
  bool SelectionToolIsInStack() override;

  // The event source of the tools' drag loop (CanvasTracking.h): the press starts taking
  // the canvas's input in, the release (or the lost grab) ends it.
  KyvSoftware::Tools::MouseTrackingEvent PressEvent() override;
  optional<KyvSoftware::Tools::MouseTrackingEvent> NextMouseTrackingEvent(bool left, bool withKeyUps) override;
  void Alert() override;
  int alertsSounded() const { return m_alerts; }
  // After the press handler: the input held back during the drag is posted again.
  void endMouseTracking();
  bool isTrackingMouse() const { return m_tracking != nullptr; }

 private:
  friend class LXView;

  KyvSoftware::CNotifierBucket m_ntfyBucket;
  LXView& m_canvas;
  bool m_metricText = true;
  std::optional<std::string> m_permanentCursorName;
  std::unique_ptr<CanvasTrackingSession> m_tracking;
  int m_alerts = 0;
};
