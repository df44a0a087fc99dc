#pragma once
// The contract between the canvas and its tools. A tool offers optional facets, each
// answered by its getter as the tool itself seen as that facet, or null when it lacks it;
// a facet pointer is turned back into its tool by a run-time cross-cast.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "document/canvas/DrawContext.h"
#include "document/canvas/ModifierFlags.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Tools {

class IDrawTool;
class IKeyboardTool;
class IMouseTool;
class IGestureTool;
class IActionTool;
class IContextMenuTool;
class IToolDelegate;

class ITool {
 public:
  virtual ~ITool() = default;
  virtual IDrawTool* GetDrawTool() = 0;
  virtual IKeyboardTool* GetKeyboardTool() { return nullptr; }
  virtual IMouseTool* GetMouseTool() { return nullptr; }
  virtual IGestureTool* GetGestureTool() { return nullptr; }
  virtual IActionTool* GetActionTool() { return nullptr; }
  virtual IContextMenuTool* GetContextMenuTool() { return nullptr; }
  // Overrides store the delegate here too before taking what else they need.
  virtual void SetDelegate(IToolDelegate& d) { delegate = &d; }
  // Registered name; only the selection tools answer one.
  virtual optional<std::string> ToolName() const { return {}; }

  IToolDelegate* delegate = nullptr;  // the canvas services; null until SetDelegate
};

// A tool that can be the active one.
class IActionTool {
 public:
  virtual ~IActionTool() = default;
  virtual void OnSetActive() {}
  virtual void OnKillActive() {}
  // A temporary tool is pushed over the current one without ending it.
  virtual bool IsTemporaryTool() const { return false; }
};

// Paints feedback on the layers it lists, once per layer and pass.
class IDrawTool {
 public:
  virtual ~IDrawTool() = default;
  virtual void OnDraw(IDrawContext& context, const DrawParams& params) = 0;
  // A static array of the tool's layers.
  virtual std::pair<const EDrawLayer*, std::size_t> GetDrawLayers() const = 0;
  virtual std::string DrawToolName() const { return typeid(*this).name(); }
};

struct Defs {};

// Mouse calls take the flags of the event and the document point and answer whether
// they handled it (the canvas ignores the answer). Drags run inside OnLButtonDown, by
// the tracking loop, so no release is ever delivered.
class IMouseTool : public Defs {
 public:
  class NotImplemented {};

  virtual ~IMouseTool() = default;
  virtual bool OnLButtonDown(const ModifierFlags& flags, PointF point) = 0;
  virtual void OnCaptureChanged() = 0;
  virtual bool OnMouseMove(const ModifierFlags&, PointF) { return false; }
  virtual bool OnLButtonUp(const ModifierFlags&, PointF) { throw NotImplemented(); }
  virtual bool OnLButtonDblClick(const ModifierFlags&, PointF) { return false; }
  virtual bool OnRButtonDown(const ModifierFlags&, PointF) { return false; }
  virtual bool OnRButtonUp(const ModifierFlags&, PointF) { return false; }
  virtual bool OnSetCursor(const ModifierFlags& flags, PointF point) = 0;
};

// The keys tools react to; for a key event only that event's key is set.
struct KeysState {
  bool space = false;
  bool enter = false;  // return or keypad enter
  bool erase = false;  // delete or forward delete
  bool left = false;
  bool right = false;
  bool up = false;
  bool down = false;
  friend bool operator==(const KeysState&, const KeysState&) = default;
};

// repeat is 1 for a first press, 2 for an automatic repeat.
class IKeyboardTool {
 public:
  virtual ~IKeyboardTool() = default;
  virtual bool OnKeyDown(KeysState keys, unsigned repeat, ModifierFlags flags) = 0;
  virtual bool OnKeyUp(KeysState keys, unsigned repeat, ModifierFlags flags) = 0;
};

// No tool offers it; it has no operations.
class IGestureTool {
 public:
  virtual ~IGestureTool() = default;
};

// A key asked for by GetKeyDown, by virtual-key code.
enum class KeyFlag : std::uint32_t {
  Escape = 27,
  T = 84,
};

// What a tool may ask of the view it works in. Points are document units (tenths of a
// millimetre) unless named view points.
class IToolDelegate {
 public:
  using RestoreCursorFn = std::function<void()>;

  virtual ~IToolDelegate() = default;
  // The flags of the event being handled.
  virtual optional<ModifierFlags> GetModifierFlags() = 0;
  virtual optional<ModifierFlags> GetModifierFlagsFromOnMouse(unsigned, int, int) { return {}; }
  virtual optional<ModifierFlags> GetModifierFlagsFromMSG(void*) { return {}; }
  virtual optional<ModifierFlags> GetModifierFlagsFromNSEvent(void* event) = 0;
  virtual optional<KeysState> GetKeysState() = 0;
  virtual optional<PointF> ConvertMSGPtToDoc(int, int) { return {}; }
  virtual PointF ConvertDocToView(PointF point) = 0;
  virtual PointF ConvertViewToDoc(PointF point) = 0;
  // View points per document unit.
  virtual float GetZoomScale() = 0;
  // Multiplier of feedback sizes given in view pixels.
  virtual float GetDpiScale() = 0;
  // None redraws the whole view; a negative extent is first made positive.
  virtual void InvalidateView(optional<RectF> rect) = 0;
  // Pushes the named cursor; the answer pops it (and does nothing for an unknown name).
  virtual optional<RestoreCursorFn> SetCursorTemporary(const std::string& name) = 0;
  virtual void SetCursorPermanent(const std::string& name) = 0;
  virtual bool SetCapture() { return false; }
  virtual bool ReleaseCapture() { return false; }
  virtual void* GetHWnd() { return nullptr; }
  virtual void* GetNSView() = 0;
  // Radians.
  virtual optional<float> GestureRotationValue() = 0;
  // True only while the event being handled is a press or release of that key.
  virtual bool GetKeyDown(KeyFlag key) = 0;
  virtual void PopActionTool() = 0;
  virtual void PopActionToolIfEqualTo(std::string name) = 0;

  // A function that sets the temporary cursor by name during a drag: the same name again
  // does nothing, another name pops the previous cursor before pushing its own, and the
  // last cursor is popped when the function and all its copies are gone.
  static std::function<void(std::string)> MakeReplaceTemporaryCursorFn(IToolDelegate* delegate);
};

// n view pixels in document units: feedback sizes are given in view pixels.
inline float ToolViewPixels(IToolDelegate& delegate, float n) {
  return n / delegate.GetZoomScale() * delegate.GetDpiScale();
}

// Entries the canvas appends to its context menu while the tool is current.
class IContextMenuTool {
 public:
  struct Item {
    std::string key;   // localization key
    std::string text;  // English text
    std::function<void()> action;
  };

  virtual ~IContextMenuTool() = default;
  // In menu order.
  virtual std::vector<Item> GetContextMenuItems() = 0;
};

}  // namespace KyvSoftware::Tools
