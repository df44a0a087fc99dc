#pragma once
// The contract between the canvas and its tools. A tool offers optional facets, each
// answered by its getter as the tool itself seen as that facet, or null when it lacks it;
// a facet pointer is turned back into its tool by a run-time cross-cast.
#include <functional>
#include <string>
#include <vector>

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
