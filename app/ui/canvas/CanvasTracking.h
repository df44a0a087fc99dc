#pragma once
// The canvas's side of the tools' drag loop: while a tool follows a drag inside its press
// handler, the canvas grabs the mouse and takes the application's input in through an
// event filter. The loop is handed the drags and the release of its button and the key
// presses (and key releases when asked) of the canvas's window, one at a time, waiting in
// a nested event loop for the next; everything else is held back and posted again when the
// drag is over. Losing the grab or the focus ends the drag. Main thread only.
#include <deque>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QPointF>

#include "tools/MouseTracking.h"
#include "ui/canvas/LXView.h"

class QEvent;
class QEventLoop;
class ToolDelegate;

class CanvasTrackingSession : public QObject {
 public:
  // Grabs the mouse for the canvas and starts taking input in.
  CanvasTrackingSession(LXView& canvas, ToolDelegate& delegate);
  CanvasTrackingSession(const CanvasTrackingSession&) = delete;
  CanvasTrackingSession& operator=(const CanvasTrackingSession&) = delete;
  // Stops taking input in, then posts what was held back, in its order, to the receivers
  // that are still there.
  ~CanvasTrackingSession() override;

  // Blocks for the next event of the mask: drag or release of the button, key press, and
  // key release with withKeyUps. None once the grab or the focus is lost. The event
  // stays the canvas's current event until the next call or the end of the session.
  std::optional<KyvSoftware::Tools::MouseTrackingEvent> Next(bool left, bool withKeyUps);
  // The mouse is released and no more input is taken in; what was held back waits for
  // the session's end.
  void Finish();
  bool finished() const { return m_finished; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };

  // Whether a held event belongs to the loop's mask.
  bool Matches(const Held& held, bool left, bool withKeyUps) const;
  bool InCanvasWindow(const QObject* receiver) const;
  // The button left the press without a release being seen, or the grab went elsewhere.
  void CheckGrab();
  KyvSoftware::Tools::MouseTrackingEvent ToTrackingEvent(const Held& held);

  QPointer<LXView> m_canvas;
  ToolDelegate& m_delegate;
  std::deque<Held> m_held;
  bool m_lost = false;
  bool m_finished = false;
  // The wait in progress, and its mask.
  QEventLoop* m_loop = nullptr;
  bool m_waitLeft = true;
  bool m_waitKeyUps = false;
  // The event the loop is handling, current on the canvas while it is.
  std::unique_ptr<QEvent> m_current;
  std::optional<LXView::CurrentEventScope> m_currentScope;
};
