/*
 * Runs a whole drag inside one blocking ButtonDown call: events are pulled from the view one by
 * one, their points converted to document coordinates, and passed to the tool's functions until a
 * release or lost grab.
 */
#include "tools/MouseTracking.h"

namespace KyvSoftware::Tools {

namespace {

class MouseTracking final : public IMouseTracking {
 public:
  // The functions are copied, but the delegate stays a borrowed pointer that must outlive this
  // object.
  explicit MouseTracking(const MouseTrackingInfo& info) : m_info(info) {}

  void ButtonDown(bool left) override {
    // A null delegate also casts to null, so it is never dereferenced; onUp is not called on this
    // return.
    auto* source = dynamic_cast<IMouseTrackingEventSource*>(m_info.delegate);
    if (source == nullptr) return;
    IToolDelegate& delegate = *m_info.delegate;
    // If the grab is lost before any drag, onUp gets the press point.
    MouseTrackingEvent last = source->PressEvent();
    for (;;) {
      optional<MouseTrackingEvent> next = source->NextMouseTrackingEvent(left, m_info.handleKeys);
      if (!next) {
        // A grab can end without a release; the tool still gets its one release, or it
        // would wait for a button that never comes up.
        m_info.onUp(last.flags, delegate.ConvertViewToDoc(last.viewPoint));
        return;
      }
      const MouseTrackingEvent& event = *next;
      switch (event.type) {
        case MouseTrackingEvent::Type::Release:
          m_info.onUp(event.flags, delegate.ConvertViewToDoc(event.viewPoint));
          return;
        case MouseTrackingEvent::Type::Drag:
          // Only drags update this, so after a drag to (5, 5) and a key press, a lost grab still
          // ends at (5, 5).
          last = event;
          m_info.onDrag(event.flags, delegate.ConvertViewToDoc(event.viewPoint));
          break;
        case MouseTrackingEvent::Type::KeyDown:
          if (!m_info.handleKeys)
            source->Alert();
          else if (m_info.onKeyDown)
            m_info.onKeyDown();
          break;
        case MouseTrackingEvent::Type::KeyUp:
          if (m_info.handleKeys && m_info.onKeyUp) m_info.onKeyUp();
          break;
      }
    }
  }

  void OnCaptureChanged() override {}

 private:
  MouseTrackingInfo m_info;
};

}  // namespace

std::unique_ptr<IMouseTracking> MakeMouseTracking(const MouseTrackingInfo& info) {
  return std::make_unique<MouseTracking>(info);
}

}  // namespace KyvSoftware::Tools
