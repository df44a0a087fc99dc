#pragma once
// Input for canvas tests: a tool that records what the canvas calls, and mouse and key
// events sent to a canvas as a user's would arrive. A drag's moves and release are posted
// before its press is sent, so that the tool's drag loop finds them waiting.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "document/canvas/Tool.h"
#include "document/canvas/Tools.h"
#include "ui/canvas/LXView.h"
#include "ui/canvas/ToolDelegate.h"

namespace CanvasInput {

using KyvSoftware::Tools::KeysState;
using KyvSoftware::Tools::ModifierFlags;
using KyvSoftware::Tools::PointF;

struct ToolCall {
  std::string what;  // "down", "double", "move", "cursor", "right", "keydown", "keyup"
  ModifierFlags flags;
  PointF point{};
  KeysState keys;
  unsigned repeat = 0;
};

// Mouse and keyboard facets that record every call; either can be left out.
class RecordingTool : public KyvSoftware::Tools::ITool,
                      public KyvSoftware::Tools::IActionTool,
                      public KyvSoftware::Tools::IMouseTool,
                      public KyvSoftware::Tools::IKeyboardTool {
 public:
  explicit RecordingTool(bool mouse = true, bool keyboard = true, bool temporary = false)
      : m_mouse(mouse), m_keyboard(keyboard), m_temporary(temporary) {}

  KyvSoftware::Tools::IDrawTool* GetDrawTool() override { return nullptr; }
  KyvSoftware::Tools::IMouseTool* GetMouseTool() override { return m_mouse ? this : nullptr; }
  KyvSoftware::Tools::IKeyboardTool* GetKeyboardTool() override { return m_keyboard ? this : nullptr; }
  KyvSoftware::Tools::IActionTool* GetActionTool() override { return this; }
  bool IsTemporaryTool() const override { return m_temporary; }
  void OnSetActive() override { ++activations; }

  bool OnLButtonDown(const ModifierFlags& flags, PointF point) override {
    calls.push_back({"down", flags, point, {}, 0});
    if (onDown) onDown(flags, point);
    return true;
  }
  void OnCaptureChanged() override {}
  bool OnMouseMove(const ModifierFlags& flags, PointF point) override {
    calls.push_back({"move", flags, point, {}, 0});
    return true;
  }
  bool OnLButtonDblClick(const ModifierFlags& flags, PointF point) override {
    calls.push_back({"double", flags, point, {}, 0});
    return true;
  }
  bool OnRButtonDown(const ModifierFlags& flags, PointF point) override {
    calls.push_back({"right", flags, point, {}, 0});
    return true;
  }
  bool OnSetCursor(const ModifierFlags& flags, PointF point) override {
    calls.push_back({"cursor", flags, point, {}, 0});
    return true;
  }
  bool OnKeyDown(KeysState keys, unsigned repeat, ModifierFlags flags) override {
    calls.push_back({"keydown", flags, {}, keys, repeat});
    return true;
  }
  bool OnKeyUp(KeysState keys, unsigned repeat, ModifierFlags flags) override {
    calls.push_back({"keyup", flags, {}, keys, repeat});
    return true;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ToolCall& call : calls) names.push_back(call.what);
    return names;
  }

  std::vector<ToolCall> calls;
  int activations = 0;
  // Runs inside OnLButtonDown, where a tool would run its drag loop.
  std::function<void(const ModifierFlags&, PointF)> onDown;

 private:
  bool m_mouse;
  bool m_keyboard;
  bool m_temporary;
};

// Registers the tool under the name and makes it current.
inline std::shared_ptr<RecordingTool> EngageRecordingTool(LXView& canvas, const std::string& name,
                                                          std::shared_ptr<RecordingTool> tool) {
  canvas.tools()->RegisterActionTool(name, tool);
  canvas.tools()->SelectActionTool(name);
  return tool;
}

// Where a document point shows on the canvas, in widget pixels.
inline QPointF WidgetPointOf(LXView& canvas, PointF document) {
  const PointF view = canvas.toolDelegate()->ConvertDocToView(document);
  return canvas.viewToWidget({view.x, view.y});
}

// Mouse events for one canvas, with a clock that keeps presses a second apart unless a
// press is asked to come soon after the previous one.
class MouseScript {
 public:
  explicit MouseScript(LXView& canvas) : m_canvas(canvas) {}

  void Press(QPointF at, Qt::KeyboardModifiers modifiers = {}, bool soon = false, Qt::MouseButton button = Qt::LeftButton) {
    m_time += soon ? 100 : 1000;
    QMouseEvent event(QEvent::MouseButtonPress, at, m_canvas.mapToGlobal(at), button, button, modifiers);
    event.setTimestamp(m_time);
    QCoreApplication::sendEvent(&m_canvas, &event);
  }
  void PostMove(QPointF at, Qt::MouseButtons buttons = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    auto* event = new QMouseEvent(QEvent::MouseMove, at, m_canvas.mapToGlobal(at), Qt::NoButton, buttons, modifiers);
    event->setTimestamp(++m_time);
    QCoreApplication::postEvent(&m_canvas, event);
  }
  void PostRelease(QPointF at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton) {
    auto* event = new QMouseEvent(QEvent::MouseButtonRelease, at, m_canvas.mapToGlobal(at), button, Qt::NoButton, modifiers);
    event->setTimestamp(++m_time);
    QCoreApplication::postEvent(&m_canvas, event);
  }
  // A press and release without motion; the release is posted first.
  void Click(QPointF at, Qt::KeyboardModifiers modifiers = {}, bool soon = false) {
    PostRelease(at, modifiers);
    Press(at, modifiers, soon);
  }
  // Press at the first point, moves through the others, release at the last.
  void Drag(const std::vector<QPointF>& path, Qt::KeyboardModifiers modifiers = {}) {
    for (std::size_t i = 1; i < path.size(); ++i) PostMove(path[i], Qt::LeftButton, modifiers);
    PostRelease(path.back(), modifiers);
    Press(path.front(), modifiers);
  }

 private:
  LXView& m_canvas;
  std::uint64_t m_time = 100000;
};

inline void SendKey(QWidget& widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {},
                    bool autoRepeat = false) {
  QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
  QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace CanvasInput
