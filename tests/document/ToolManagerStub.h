/*
 * Lets a test see which tools the code under test switches to: each selection is appended to a
 * public list, in call order and with repeats kept. Selecting does not alter the reported current
 * name, which stays as the constructor set it. The other overrides do nothing or return empty
 * results, apart from those for the default name.
 */
#pragma once
// A tool manager that only reports a current and a default tool name and records which
// tools it was asked to select.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/canvas/Tools.h"
#include "fundamentals/Optional.h"

namespace DocumentTest {

class ToolManagerStub : public KyvSoftware::Tools::ITools {
 public:
  using Name = KyvSoftware::optional<std::string>;
  ToolManagerStub(Name current, Name defaultName) : m_current(std::move(current)), m_default(std::move(defaultName)) {}

  void RegisterActionTool(std::string, std::shared_ptr<KyvSoftware::Tools::ITool>) override {}
  void SelectActionTool(std::string name) override { selected.push_back(std::move(name)); }
  Name GetDefaultActionToolName() const override { return m_default; }
  void SetDefaultActionToolName(std::string name) override { m_default = std::move(name); }
  void PopActionTool() override {}
  bool CanPopActionTool() const override { return false; }
  // Both pointers are null, so this stub does not suit code that uses the active tool without
  // checking.
  std::pair<KyvSoftware::Tools::IActionTool*, KyvSoftware::Tools::ITool*> GetActionTool() override { return {}; }
  void AddDrawTool(std::shared_ptr<KyvSoftware::Tools::ITool>) override {}
  void OnDraw(KyvSoftware::Tools::IDrawContext&, const KyvSoftware::Tools::DrawParams&) override {}
  void OnDrawLayers(KyvSoftware::Tools::IDrawContext&, const KyvSoftware::Tools::DrawParams&, KyvSoftware::Tools::EDrawLayer,
                    KyvSoftware::Tools::EDrawLayer) override {}
  // Without includeDefault the answer is empty whatever the current name is.
  Name CurrentActionToolName(bool includeDefault) const override { return includeDefault ? m_current : Name(); }
  KyvSoftware::Tools::ToolCount GetToolCount() const override { return {}; }
  void EnumerateToolsInStack(const std::function<void(KyvSoftware::Tools::ITool*)>&) override {}

  std::vector<std::string> selected;

 private:
  Name m_current;
  Name m_default;
};

}  // namespace DocumentTest
