#include "document/canvas/Tools.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

#include "fundamentals/ScopeGuard.h"

namespace KyvSoftware::Tools {

CNotificationCentre<void(ITools*)> g_actnToolDidChange;

namespace {

bool Contains(const IDrawTool& tool, EDrawLayer layer) {
  const auto [layers, count] = tool.GetDrawLayers();
  return layers != nullptr && std::find(layers, layers + count, layer) != layers + count;
}

class Tools final : public ITools {
 public:
  void RegisterActionTool(std::string name, std::shared_ptr<ITool> tool) override {
    m_namesByTool[tool.get()] = name;
    m_toolsByName[std::move(name)] = std::move(tool);
    m_layerCache.clear();
  }

  void SelectActionTool(std::string name) override {
    const optional<std::string> before = CurrentActionToolName(true);
    // Also when a tool's notification throws.
    ScopeGuard notify([&] { NotifyIfChanged(before); });

    if (m_defaultToolName && name == *m_defaultToolName) {
      const std::shared_ptr<ITool> tool = Lookup(name);
      IActionTool* action = tool ? tool->GetActionTool() : nullptr;
      while (!m_stack.empty()) {
        if (action != nullptr && m_stack.back()->GetActionTool() == action) {
          Activate(*m_stack.back());
          return;
        }
        DeactivateAndPop();
      }
      if (action != nullptr) Push(tool);
      return;
    }

    const std::shared_ptr<ITool> tool = Lookup(name);
    if (!tool || tool->GetActionTool() == nullptr) return;
    if (tool->GetActionTool()->IsTemporaryTool()) {
      if (std::find(m_stack.begin(), m_stack.end(), tool) == m_stack.end()) Push(tool);
      return;
    }
    while (m_stack.size() > 1) DeactivateAndPop();
    if (m_stack.size() == 1) {
      const auto it = m_namesByTool.find(m_stack.back().get());
      if (it != m_namesByTool.end() && it->second == name) {
        Activate(*m_stack.back());
        return;
      }
      DeactivateAndPop();
    }
    Push(tool);
  }

  optional<std::string> GetDefaultActionToolName() const override { return m_defaultToolName; }
  void SetDefaultActionToolName(std::string name) override { m_defaultToolName = std::move(name); }

  void PopActionTool() override {
    if (m_stack.empty()) return;
    ITool& top = *m_stack.back();
    if (IActionTool* action = top.GetActionTool()) action->OnKillActive();
    InvalidateViewOf(top);
    m_stack.pop_back();
    if (m_stack.empty() && m_defaultToolName) {
      SelectActionTool(*m_defaultToolName);
      return;
    }
    g_actnToolDidChange.Notify(static_cast<ITools*>(this));
  }

  bool CanPopActionTool() const override { return !m_stack.empty(); }

  std::pair<IActionTool*, ITool*> GetActionTool() override {
    if (m_stack.empty()) return {nullptr, nullptr};
    return {m_stack.back()->GetActionTool(), m_stack.back().get()};
  }

  void AddDrawTool(std::shared_ptr<ITool> tool) override {
    m_drawTools.push_back(std::move(tool));
    m_layerCache.clear();
  }

  void OnDraw(IDrawContext& context, const DrawParams& params) override {
    OnDrawLayers(context, params, std::numeric_limits<EDrawLayer>::min(), std::numeric_limits<EDrawLayer>::max());
  }

  void OnDrawLayers(IDrawContext& context, const DrawParams& params, EDrawLayer first, EDrawLayer last) override {
    if (m_layerCache.empty()) RebuildLayerCache();

    std::vector<IDrawTool*> drawList;
    for (const auto& tool : m_drawTools)
      if (IDrawTool* draw = tool->GetDrawTool()) drawList.push_back(draw);
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
      IActionTool* action = (*it)->GetActionTool();
      IDrawTool* draw = (*it)->GetDrawTool();
      if (action != nullptr && !action->IsTemporaryTool() && draw != nullptr) {
        drawList.push_back(draw);
        break;
      }
    }
    for (const auto& tool : m_stack) {
      IActionTool* action = tool->GetActionTool();
      IDrawTool* draw = tool->GetDrawTool();
      if (action != nullptr && action->IsTemporaryTool() && draw != nullptr) drawList.push_back(draw);
    }

    // A copy: a tool that registers another while drawing empties the cache.
    const std::vector<EDrawLayer> layers = m_layerCache;
    for (EDrawLayer layer : layers) {
      if (layer < first || layer > last) continue;
      DrawParams p = params;
      p.layer = layer;
      for (IDrawTool* draw : drawList)
        if (Contains(*draw, layer)) draw->OnDraw(context, p);
    }
  }

  optional<std::string> CurrentActionToolName(bool includeDefault) const override {
    if (m_stack.empty()) return {};
    const auto it = m_namesByTool.find(m_stack.back().get());
    if (it == m_namesByTool.end()) return {};
    if (!includeDefault && m_defaultToolName && it->second == *m_defaultToolName) return {};
    return it->second;
  }

  ToolCount GetToolCount() const override {
    return {m_drawTools.size() + m_stack.size(), m_drawTools.size(), m_stack.size()};
  }

  void EnumerateToolsInStack(const std::function<void(ITool*)>& function) override {
    for (const auto& tool : m_stack) function(tool.get());
  }

 private:
  std::shared_ptr<ITool> Lookup(const std::string& name) const {
    const auto it = m_toolsByName.find(name);
    return it == m_toolsByName.end() ? nullptr : it->second;
  }

  static void InvalidateViewOf(ITool& tool) {
    if (tool.delegate != nullptr) tool.delegate->InvalidateView({});
  }

  // The facet is turned back into its tool, as the facet is all a caller may hold.
  static void Activate(ITool& tool) {
    IActionTool* action = tool.GetActionTool();
    action->OnSetActive();
    if (auto* owner = dynamic_cast<ITool*>(action)) InvalidateViewOf(*owner);
  }

  void Push(const std::shared_ptr<ITool>& tool) {
    m_stack.push_back(tool);
    Activate(*tool);
  }

  void DeactivateAndPop() {
    // Kept alive through OnKillActive even if the tool is unregistered meanwhile.
    const std::shared_ptr<ITool> top = m_stack.back();
    if (IActionTool* action = top->GetActionTool()) action->OnKillActive();
    m_stack.pop_back();
  }

  void NotifyIfChanged(const optional<std::string>& before) {
    const optional<std::string> after = CurrentActionToolName(true);
    const bool same = before.has_value() == after.has_value() && (!before || *before == *after);
    if (!same) g_actnToolDidChange.Notify(static_cast<ITools*>(this));
  }

  void RebuildLayerCache() {
    std::vector<EDrawLayer> layers;
    auto gather = [&](ITool& tool) {
      if (IDrawTool* draw = tool.GetDrawTool()) {
        const auto [first, count] = draw->GetDrawLayers();
        if (first != nullptr) layers.insert(layers.end(), first, first + count);
      }
    };
    for (const auto& tool : m_drawTools) gather(*tool);
    for (const auto& [name, tool] : m_toolsByName)
      if (tool) gather(*tool);
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    m_layerCache = std::move(layers);
  }

  optional<std::string> m_defaultToolName;
  std::vector<EDrawLayer> m_layerCache;
  std::vector<std::shared_ptr<ITool>> m_stack;
  std::vector<std::shared_ptr<ITool>> m_drawTools;
  std::unordered_map<std::string, std::shared_ptr<ITool>> m_toolsByName;
  std::unordered_map<const ITool*, std::string> m_namesByTool;
};

}  // namespace

std::unique_ptr<ITools> MakeTools() { return std::make_unique<Tools>(); }

}  // namespace KyvSoftware::Tools
