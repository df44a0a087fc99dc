#include "ui/canvas/CanvasTracking.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/canvas/CanvasKeys.h"
#include "ui/canvas/ToolDelegate.h"

namespace {

using KyvSoftware::Tools::MouseTrackingEvent;

constexpr int kGrabCheckMilliseconds = 50;

Qt::MouseButton Button(bool left) { return left ? Qt::LeftButton : Qt::RightButton; }

// The input the session takes in: everything a user does with mouse, keys, wheel, touch
// and tablet, and the context menu that a press may bring.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

}  // namespace

CanvasTrackingSession::CanvasTrackingSession(LXView& canvas, ToolDelegate& delegate)
    : m_canvas(&canvas), m_delegate(delegate) {
  canvas.grabMouse();
  qApp->installEventFilter(this);
}

CanvasTrackingSession::~CanvasTrackingSession() {
  Finish();
  m_currentScope.reset();
  for (Held& held : m_held) {
    if (held.receiver != nullptr) QCoreApplication::postEvent(held.receiver, held.event.release());
  }
}

void CanvasTrackingSession::Finish() {
  if (m_finished) return;
  m_finished = true;
  qApp->removeEventFilter(this);
  if (m_canvas != nullptr && QWidget::mouseGrabber() == m_canvas) m_canvas->releaseMouse();
  if (m_loop != nullptr) m_loop->quit();
}

bool CanvasTrackingSession::InCanvasWindow(const QObject* receiver) const {
  const auto* widget = qobject_cast<const QWidget*>(receiver);
  return widget != nullptr && m_canvas != nullptr && widget->window() == m_canvas->window();
}

bool CanvasTrackingSession::Matches(const Held& held, bool left, bool withKeyUps) const {
  if (held.receiver == nullptr) return false;
  const QEvent& event = *held.event;
  switch (event.type()) {
    case QEvent::MouseMove:
      return held.receiver == m_canvas;
    case QEvent::MouseButtonRelease:
      return held.receiver == m_canvas && static_cast<const QMouseEvent&>(event).button() == Button(left);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Modifier keys change flags, they are not key presses.
      if (IsModifierKey(static_cast<const QKeyEvent&>(event).key())) return false;
      if (event.type() == QEvent::KeyRelease && !withKeyUps) return false;
      return InCanvasWindow(held.receiver);
    }
    default:
      return false;
  }
}

void CanvasTrackingSession::CheckGrab() {
  if (m_canvas == nullptr || !m_canvas->isVisible() || QWidget::mouseGrabber() != m_canvas) m_lost = true;
}

MouseTrackingEvent CanvasTrackingSession::ToTrackingEvent(const Held& held) {
  MouseTrackingEvent tracking;
  switch (held.event->type()) {
    case QEvent::MouseMove: tracking.type = MouseTrackingEvent::Type::Drag; break;
    case QEvent::MouseButtonRelease: tracking.type = MouseTrackingEvent::Type::Release; break;
    case QEvent::KeyPress: tracking.type = MouseTrackingEvent::Type::KeyDown; break;
    default: tracking.type = MouseTrackingEvent::Type::KeyUp; break;
  }
  // Converted now, not when it came: earlier drags may have scrolled the view since.
  QPointF widget;
  if (held.event->type() == QEvent::MouseMove || held.event->type() == QEvent::MouseButtonRelease) {
    widget = static_cast<const QMouseEvent&>(*held.event).position();
  } else {
    widget = m_canvas->mapFromGlobal(QCursor::pos());
  }
  const ViewPoint view = m_canvas->widgetToView(widget);
  tracking.viewPoint = {static_cast<float>(view.x), static_cast<float>(view.y)};
  const ToolDelegate::optional<KyvSoftware::Tools::ModifierFlags> flags =
      m_delegate.GetModifierFlagsFromNSEvent(held.event.get());
  if (flags) tracking.flags = flags.value();
  return tracking;
}

std::optional<MouseTrackingEvent> CanvasTrackingSession::Next(bool left, bool withKeyUps) {
  for (;;) {
    if (m_canvas == nullptr) return std::nullopt;
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
      if (!Matches(*it, left, withKeyUps)) continue;
      Held taken = std::move(*it);
      m_held.erase(it);
      if (taken.event->type() == QEvent::MouseMove &&
          !static_cast<const QMouseEvent&>(*taken.event).buttons().testFlag(Button(left))) {
        // The button is up though no release came: the drag is over.
        m_lost = true;
        break;
      }
      const MouseTrackingEvent tracking = ToTrackingEvent(taken);
      m_currentScope.reset();
      m_current = std::move(taken.event);
      m_currentScope.emplace(*m_canvas, m_current.get());
      return tracking;
    }
    if (m_lost || m_finished) return std::nullopt;
    CheckGrab();
    if (m_lost) return std::nullopt;
    QEventLoop loop;
    m_loop = &loop;
    m_waitLeft = left;
    m_waitKeyUps = withKeyUps;
    // Another widget taking the grab tells the canvas nothing: it is looked for.
    QTimer grabCheck;
    QObject::connect(&grabCheck, &QTimer::timeout, &loop, [this, &loop] {
      CheckGrab();
      if (m_lost) loop.quit();
    });
    grabCheck.start(kGrabCheckMilliseconds);
    loop.exec(QEventLoop::AllEvents);
    m_loop = nullptr;
  }
}

bool CanvasTrackingSession::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (m_canvas == nullptr) return false;
  if ((type == QEvent::FocusOut && watched == m_canvas) ||
      (type == QEvent::WindowDeactivate && watched == m_canvas->window()) ||
      (type == QEvent::Hide && watched == m_canvas)) {
    m_lost = true;
    if (m_loop != nullptr) m_loop->quit();
    return false;
  }
  // Input reaches the filter twice, for the window and then for the widget: taken in as
  // the widget's, so that it goes where the user aimed it.
  if (!watched->isWidgetType()) return false;
  if (type == QEvent::ShortcutOverride) {
    // A shortcut would act in the middle of the drag; the key press comes in instead.
    event->accept();
    return true;
  }
  if (!IsUserInput(type)) return false;
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The release before each repetition of a held key is no release.
    if (type == QEvent::KeyRelease && key->isAutoRepeat()) return true;
    // A loop that takes no keys sounds the alert for a key press; a key held since before
    // the drag (space for panning) is no new press each time it repeats.
    if (type == QEvent::KeyPress && key->isAutoRepeat() && !m_waitKeyUps) return true;
    m_canvas->noteHeldKey(*key);
  }
  m_held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
  if (m_loop != nullptr && Matches(m_held.back(), m_waitLeft, m_waitKeyUps)) m_loop->quit();
  return true;
}

KyvSoftware::Tools::MouseTrackingEvent ToolDelegate::PressEvent() {
  endMouseTracking();
  MouseTrackingEvent press;
  const QEvent* event = m_canvas.currentEvent();
  const QPointF widget = event != nullptr && event->type() == QEvent::MouseButtonPress
                             ? static_cast<const QMouseEvent*>(event)->position()
                             : m_canvas.mapFromGlobal(QCursor::pos()).toPointF();
  const ViewPoint view = m_canvas.widgetToView(widget);
  press.viewPoint = {static_cast<float>(view.x), static_cast<float>(view.y)};
  const optional<KyvSoftware::Tools::ModifierFlags> flags = GetModifierFlags();
  if (flags) press.flags = flags.value();
  m_tracking = std::make_unique<CanvasTrackingSession>(m_canvas, *this);
  return press;
}

ToolDelegate::optional<MouseTrackingEvent> ToolDelegate::NextMouseTrackingEvent(bool left, bool withKeyUps) {
  if (!m_tracking) m_tracking = std::make_unique<CanvasTrackingSession>(m_canvas, *this);
  if (m_tracking->finished()) return {};
  const std::optional<MouseTrackingEvent> next = m_tracking->Next(left, withKeyUps);
  // The loop ends here: no more input is taken in, though the release stays current
  // while the tool handles it.
  if (!next || next->type == MouseTrackingEvent::Type::Release) m_tracking->Finish();
  if (!next) return {};
  return *next;
}

void ToolDelegate::Alert() {
  ++m_alerts;
  QApplication::beep();
}

void ToolDelegate::endMouseTracking() { m_tracking.reset(); }
