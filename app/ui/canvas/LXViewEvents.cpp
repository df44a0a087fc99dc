// The bridge from the canvas's mouse and key events to the current action tool: each
// event becomes the tool framework's modifier flags, a document point and, for keys, the
// seven keys the tools know. Drags are followed inside the tools (CanvasTracking.h).
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include "document/canvas/Tools.h"
#include "fundamentals/ScopeGuard.h"
#include "ui/canvas/CanvasKeys.h"
#include "ui/canvas/LXView.h"
#include "ui/canvas/ToolDelegate.h"

namespace {

using KyvSoftware::Tools::KeysState;
using KyvSoftware::Tools::ModifierFlags;
using KyvSoftware::Tools::PointF;

KyvSoftware::Tools::IMouseTool* MouseFacet(KyvSoftware::Tools::ITools* tools) {
  if (tools == nullptr) return nullptr;
  KyvSoftware::Tools::ITool* tool = tools->GetActionTool().second;
  return tool != nullptr ? tool->GetMouseTool() : nullptr;
}

KyvSoftware::Tools::IKeyboardTool* KeyboardFacet(KyvSoftware::Tools::ITools* tools) {
  if (tools == nullptr) return nullptr;
  KyvSoftware::Tools::ITool* tool = tools->GetActionTool().second;
  return tool != nullptr ? tool->GetKeyboardTool() : nullptr;
}

bool IsKeyEvent(const QEvent& event) {
  return event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
}

}  // namespace

std::optional<std::pair<ModifierFlags, PointF>> LXView::getFlagsAndDocPointWithEvent(const QInputEvent& event) {
  const ToolDelegate::optional<ModifierFlags> flags =
      m_toolDelegate->GetModifierFlagsFromNSEvent(const_cast<QInputEvent*>(&event));
  // Key events carry no position: where the mouse is now.
  QPointF widget;
  if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonRelease ||
      event.type() == QEvent::MouseButtonDblClick || event.type() == QEvent::MouseMove) {
    widget = static_cast<const QMouseEvent&>(event).position();
  } else {
    widget = mapFromGlobal(QCursor::pos()).toPointF();
  }
  const ViewPoint view = widgetToView(widget);
  const PointF point = m_toolDelegate->ConvertViewToDoc({static_cast<float>(view.x), static_cast<float>(view.y)});
  return std::pair{flags ? flags.value() : ModifierFlags(), point};
}

KeysState LXView::makeKeysStateFromKeyEvent(const QEvent& event) const {
  KeysState keys;
  if (IsKeyEvent(event)) {
    SetKeyInKeysState(keys, static_cast<const QKeyEvent&>(event).key());
    return keys;
  }
  for (const int key : m_heldKeys) SetKeyInKeysState(keys, key);
  return keys;
}

std::optional<KeysState> LXView::makeKeysState() const {
  if (m_currentEvent != nullptr && IsKeyEvent(*m_currentEvent)) return makeKeysStateFromKeyEvent(*m_currentEvent);
  KeysState keys;
  for (const int key : m_heldKeys) SetKeyInKeysState(keys, key);
  return keys;
}

void LXView::noteHeldKey(const QKeyEvent& event) {
  if (!KeysStatePosition(event.key())) return;
  if (event.type() == QEvent::KeyPress)
    m_heldKeys.insert(event.key());
  else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat())
    m_heldKeys.erase(event.key());
}

void LXView::mouseDown(const QMouseEvent& event) {
  const QStyleHints* hints = QGuiApplication::styleHints();
  const int clickCount = m_clicks.Press(event.timestamp(), event.position().x(), event.position().y(),
                                        static_cast<int>(event.button()),
                                        static_cast<std::uint64_t>(std::max(0, hints->mouseDoubleClickInterval())),
                                        hints->mouseDoubleClickDistance());
  if (!_enabled) return;
  KyvSoftware::Tools::IMouseTool* mouse = MouseFacet(m_tools.get());
  if (mouse == nullptr) return;
  const auto flagsAndPoint = getFlagsAndDocPointWithEvent(event);
  // Whatever the tool did with its drag, the input it held back goes on afterwards.
  const KyvSoftware::ScopeGuard endTracking([this] { m_toolDelegate->endMouseTracking(); });
  if (clickCount == 1)
    mouse->OnLButtonDown(flagsAndPoint->first, flagsAndPoint->second);
  else if (clickCount == 2)
    mouse->OnLButtonDblClick(flagsAndPoint->first, flagsAndPoint->second);
}

void LXView::mouseMoved(const QMouseEvent& event) {
  if (!_enabled || !isActiveWindow()) return;
  moveRulerLineOnMouseMoved(event);
  KyvSoftware::Tools::IMouseTool* mouse = MouseFacet(m_tools.get());
  if (mouse == nullptr) return;
  const auto flagsAndPoint = getFlagsAndDocPointWithEvent(event);
  mouse->OnMouseMove(flagsAndPoint->first, flagsAndPoint->second);
  mouse->OnSetCursor(flagsAndPoint->first, flagsAndPoint->second);
}

void LXView::flagsChanged(const QKeyEvent& event) {
  if (!_enabled) return;
  KyvSoftware::Tools::IMouseTool* mouse = MouseFacet(m_tools.get());
  if (mouse == nullptr) return;
  const auto flagsAndPoint = getFlagsAndDocPointWithEvent(event);
  mouse->OnSetCursor(flagsAndPoint->first, flagsAndPoint->second);
}

void LXView::keyDown(const QKeyEvent& event) {
  noteHeldKey(event);
  if (!_enabled) return;
  if (IsModifierKey(event.key())) {
    flagsChanged(event);
    return;
  }
  const KeysState keys = makeKeysStateFromKeyEvent(event);
  // Every press of space, repetitions too: the pan tool pops itself when space goes up.
  if (keys.space && m_tools) m_tools->SelectActionTool("panToPoint");
  KyvSoftware::Tools::IKeyboardTool* keyboard = KeyboardFacet(m_tools.get());
  if (keyboard == nullptr) return;
  const ToolDelegate::optional<ModifierFlags> flags = m_toolDelegate->GetModifierFlagsFromNSEvent(const_cast<QKeyEvent*>(&event));
  keyboard->OnKeyDown(makeKeysStateFromKeyEvent(event), event.isAutoRepeat() ? 2 : 1,
                      flags ? flags.value() : ModifierFlags());
}

void LXView::keyUp(const QKeyEvent& event) {
  // X11 sends a release before each repetition of a held key; the key is still down.
  if (event.isAutoRepeat()) return;
  noteHeldKey(event);
  if (!_enabled) return;
  if (IsModifierKey(event.key())) {
    flagsChanged(event);
    return;
  }
  KyvSoftware::Tools::IKeyboardTool* keyboard = KeyboardFacet(m_tools.get());
  if (keyboard == nullptr) return;
  const ToolDelegate::optional<ModifierFlags> flags = m_toolDelegate->GetModifierFlagsFromNSEvent(const_cast<QKeyEvent*>(&event));
  keyboard->OnKeyUp(makeKeysStateFromKeyEvent(event), 1, flags ? flags.value() : ModifierFlags());
}

void LXView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  mouseDown(*event);
}

// The second press of a double click came as a press already and was counted there.
void LXView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void LXView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  // With a button down it is a drag, which only a tool's loop follows.
  if (event->buttons() != Qt::NoButton) return;
  mouseMoved(*event);
}

void LXView::focusOutEvent(QFocusEvent* event) {
  // The keys go up elsewhere now.
  m_heldKeys.clear();
  QWidget::focusOutEvent(event);
}
