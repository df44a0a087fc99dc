#pragma once
// The tool manager of one canvas: the named action tools, a stack of active tools (one
// permanent tool at the bottom, temporary tools above it), a default tool to fall back
// to, and the passive draw tools, painted layer by layer.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "document/canvas/DrawContext.h"
#include "document/canvas/Tool.h"
#include "fundamentals/NotificationCentre.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Tools {

struct ToolCount {
  std::size_t total;      // drawTools + stacked; registered tools off the stack are not counted
  std::size_t drawTools;  // passive draw tools
  std::size_t stacked;    // tools on the stack
};

class ITools {
 public:
  virtual ~ITools() = default;
  // Replaces any tool under the name; does not activate it.
  virtual void RegisterActionTool(std::string name, std::shared_ptr<ITool> tool) = 0;
  virtual void SelectActionTool(std::string name) = 0;
  virtual optional<std::string> GetDefaultActionToolName() const = 0;
  virtual void SetDefaultActionToolName(std::string name) = 0;
  virtual void PopActionTool() = 0;
  virtual bool CanPopActionTool() const = 0;
  // The top of the stack as its action facet and as a tool; two nulls on an empty stack.
  virtual std::pair<IActionTool*, ITool*> GetActionTool() = 0;
  virtual void AddDrawTool(std::shared_ptr<ITool> tool) = 0;
  virtual void OnDraw(IDrawContext& context, const DrawParams& params) = 0;
  // OnDraw of the layers from first to last only, both included: a view that keeps the
  // pixels of the layers below draws the rest over them.
  virtual void OnDrawLayers(IDrawContext& context, const DrawParams& params, EDrawLayer first, EDrawLayer last) = 0;
  // Nothing for an empty stack or an unnamed top, and for the default tool unless asked.
  virtual optional<std::string> CurrentActionToolName(bool includeDefault) const = 0;
  // A hook of another platform; does nothing here.
  virtual void CWnd_OnKeyDownUp(bool, unsigned, unsigned, unsigned) {}
  virtual ToolCount GetToolCount() const = 0;
  // Bottom to top.
  virtual void EnumerateToolsInStack(const std::function<void(ITool*)>& function) = 0;
};

// An empty manager: no tool, no default.
std::unique_ptr<ITools> MakeTools();

// Told, synchronously and after the new tool's OnSetActive, whenever the active tool of a
// manager changes; all windows share it, so observers compare the manager.
extern CNotificationCentre<void(ITools*)> g_actnToolDidChange;

}  // namespace KyvSoftware::Tools
