#pragma once
// The modal drag loop a tool runs inside its OnLButtonDown: it takes the drag, release and
// key events of the view until the button goes up (or the view loses its grab) and hands
// them to the tool's functions.
#include <functional>
#include <memory>

#include "document/canvas/Tool.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Tools {

struct MouseTrackingInfo {
  std::function<void(const ModifierFlags&, PointF)> onDrag;  // document point; required
  std::function<void(const ModifierFlags&, PointF)> onUp;    // called once; required
  std::function<void()> onKeyDown;  // with handleKeys; may be empty
  std::function<void()> onKeyUp;    // with handleKeys; may be empty
  IToolDelegate* delegate = nullptr;
  bool handleKeys = false;
};

class IMouseTracking {
 public:
  virtual ~IMouseTracking() = default;
  // Returns once the release (or the loss of the grab) has been handled.
  virtual void ButtonDown(bool left) = 0;
  virtual void OnCaptureChanged() = 0;
};

std::unique_ptr<IMouseTracking> MakeMouseTracking(const MouseTrackingInfo& info);

// One event of the tracking loop: a drag or release of the tracked button, or a key.
struct MouseTrackingEvent {
  enum class Type { Drag, Release, KeyDown, KeyUp };
  Type type = Type::Drag;
  PointF viewPoint{};
  ModifierFlags flags;
};

// What the loop asks of the view; the view's tool delegate offers it (the loop finds it
// by a run-time cast of the delegate). Without one the loop returns at once.
class IMouseTrackingEventSource {
 public:
  virtual ~IMouseTrackingEventSource() = default;
  // The press that started the drag, as the last event before any other came.
  virtual MouseTrackingEvent PressEvent() = 0;
  // Blocks for the next drag or release of the chosen button or key press (and key
  // release when withKeyUps), leaving other input queued for after the loop; none once
  // the view has lost its grab. While the loop handles an event the delegate's
  // GetModifierFlags, GetKeyDown and GetKeysState answer for that event.
  virtual optional<MouseTrackingEvent> NextMouseTrackingEvent(bool left, bool withKeyUps) = 0;
  // The system's alert sound.
  virtual void Alert() = 0;
};

}  // namespace KyvSoftware::Tools
