/*
 * Tests the manager that MakeTools returns: how selecting and popping change its stack, which
 * activation callbacks run, when it notifies observers and invalidates the view, and in what order
 * it draws. The fixture's tools append to one shared log, so the order of calls across different
 * tools can be compared. Registration comes first, then selection by name, and Stack() turns the
 * tool pointers back into names through byName.
 */
#include "document/canvas/Tools.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ToolTestFixture.h"

namespace tools_test {

namespace Tools = KyvSoftware::Tools;
using Tools::EDrawLayer;
using ToolTest::PlainToolDelegate;

namespace {

using Log = std::vector<std::string>;

// Logs "name+" for OnSetActive, "name-" for OnKillActive and "name@layer" for each draw.
class LoggingTool : public Tools::ITool, public Tools::IActionTool, public Tools::IDrawTool {
 public:
  LoggingTool(std::string name, bool temporary, Log& log, std::vector<EDrawLayer> layers = {})
      : m_name(std::move(name)), m_temporary(temporary), m_log(log), m_layers(std::move(layers)) {}

  // A tool built without layers offers no draw facet at all, so the standard tools take no part in
  // drawing.
  Tools::IDrawTool* GetDrawTool() override { return m_layers.empty() ? nullptr : this; }
  Tools::IActionTool* GetActionTool() override { return this; }
  void OnSetActive() override { m_log.push_back(m_name + "+"); }
  void OnKillActive() override { m_log.push_back(m_name + "-"); }
  bool IsTemporaryTool() const override { return m_temporary; }
  void OnDraw(Tools::IDrawContext&, const Tools::DrawParams& params) override {
    m_log.push_back(m_name + "@" + std::to_string(params.layer));
  }
  // The pointer refers to m_layers, which is not changed after construction, so it stays valid as
  // long as the tool lives.
  std::pair<const EDrawLayer*, std::size_t> GetDrawLayers() const override { return {m_layers.data(), m_layers.size()}; }

 private:
  std::string m_name;
  bool m_temporary;
  Log& m_log;
  std::vector<EDrawLayer> m_layers;
};

class NullContext : public Tools::IDrawContext {
 public:
  void RenderShape(const Tools::Shape&, const Tools::RenderProperties&) override {}
};

class ToolManager : public ::testing::Test {
 protected:
  void SetUp() override {
    tools = Tools::MakeTools();
    bucket.AddObserver(
        [this](Tools::ITools* changed) {
          // tools is read when the notice arrives, not when the observer is added, so a manager
          // that replaces the first one during a test is still counted.
          if (changed == tools.get()) ++notifications;
        },
        Tools::g_actnToolDidChange);
  }

  // Does not fill byName; the caller does, for each tool that Stack() should be able to name.
  std::shared_ptr<LoggingTool> Add(const std::string& name, bool temporary, std::vector<EDrawLayer> layers = {}) {
    auto tool = std::make_shared<LoggingTool>(name, temporary, log, std::move(layers));
    tool->SetDelegate(delegate);
    tools->RegisterActionTool(name, tool);
    return tool;
  }

  // Names run from the bottom of the stack to the top. A tool missing from byName is skipped
  // without an error.
  Log Stack() {
    Log names;
    tools->EnumerateToolsInStack([&](Tools::ITool* tool) {
      for (const auto& [name, registered] : byName)
        if (registered.get() == tool) names.push_back(name);
    });
    return names;
  }

  void AddStandardTools() {
    // The flag is IsTemporaryTool: P, Q and D are permanent, t and u temporary.
    for (const auto& [name, temporary] : std::map<std::string, bool>{{"P", false}, {"Q", false}, {"D", false}, {"t", true}, {"u", true}})
      byName[name] = Add(name, temporary);
    tools->SetDefaultActionToolName("D");
  }

  PlainToolDelegate delegate;
  std::unique_ptr<Tools::ITools> tools;
  KyvSoftware::CNotifierBucket bucket;
  std::map<std::string, std::shared_ptr<LoggingTool>> byName;
  Log log;
  int notifications = 0;
};

struct StackCase {
  Log before;        // selected in this order to build the stack
  std::string call;  // a name to select, or "pop"
  Log after;
  Log calls;
  bool notifies;
};

}  // namespace

TEST_F(ToolManager, SelectAndPopFollowTheStackRules) {
  // A temporary tool goes on top and leaves those below active; selecting it again while it is on
  // top does nothing. A permanent tool clears the stack from the top down: Q over P, t, u gives
  // "u-", "t-", "P-", "Q+". If it is already at the bottom it is not killed, only activated again,
  // and with nothing above it there is no notice. Popping t does not reactivate P, while popping
  // the last tool brings in the default D.
  const std::vector<StackCase> cases = {
      {{}, "P", {"P"}, {"P+"}, true},
      {{"P"}, "t", {"P", "t"}, {"t+"}, true},
      {{"P", "t"}, "u", {"P", "t", "u"}, {"u+"}, true},
      {{"P", "t"}, "t", {"P", "t"}, {}, false},
      {{"P", "t", "u"}, "Q", {"Q"}, {"u-", "t-", "P-", "Q+"}, true},
      {{"P", "t"}, "P", {"P"}, {"t-", "P+"}, true},
      {{"P"}, "P", {"P"}, {"P+"}, false},
      {{"P", "t"}, "pop", {"P"}, {"t-"}, true},
      {{"P"}, "pop", {"D"}, {"P-", "D+"}, true},
      {{"D", "t"}, "D", {"D"}, {"t-", "D+"}, true},
      {{"P", "t"}, "D", {"D"}, {"t-", "P-", "D+"}, true},
      {{"P"}, "nobody", {"P"}, {}, false},
  };
  for (const StackCase& c : cases) {
    // Each case starts with an empty stack and newly registered tools, so no state carries over
    // from the case before.
    tools = Tools::MakeTools();
    byName.clear();
    AddStandardTools();
    std::string label;
    for (const std::string& name : c.before) {
      tools->SelectActionTool(name);
      label += name;
    }
    label += " then " + c.call;
    ASSERT_EQ(Stack(), c.before) << label;
    // Drops what building the stack logged, so that only the call under test is compared.
    log.clear();
    notifications = 0;
    if (c.call == "pop")
      tools->PopActionTool();
    else
      tools->SelectActionTool(c.call);
    EXPECT_EQ(Stack(), c.after) << label;
    EXPECT_EQ(log, c.calls) << label;
    EXPECT_EQ(notifications, c.notifies ? 1 : 0) << label;
  }
}

TEST_F(ToolManager, PopWithoutDefaultEmptiesTheStackAndNotifies) {
  byName["P"] = Add("P", false);
  tools->SelectActionTool("P");
  notifications = 0;
  tools->PopActionTool();
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(tools->GetActionTool(), (std::pair<Tools::IActionTool*, Tools::ITool*>{nullptr, nullptr}));
  EXPECT_FALSE(tools->CurrentActionToolName(true).has_value());
  EXPECT_FALSE(tools->CanPopActionTool());
  tools->PopActionTool();  // an empty stack: nothing, not even a notice
  EXPECT_EQ(notifications, 1);
}

TEST_F(ToolManager, ActivationInvalidatesTheToolsView) {
  AddStandardTools();
  tools->SelectActionTool("P");
  ASSERT_EQ(delegate.invalidations.size(), 1u);
  // An empty optional means that no rectangle was given with the invalidation.
  EXPECT_FALSE(delegate.invalidations[0].has_value());
  tools->SelectActionTool("t");
  tools->PopActionTool();
  // One each for selecting P, selecting t and popping t, though the pop activates nothing.
  EXPECT_EQ(delegate.invalidations.size(), 3u);
}

TEST_F(ToolManager, NamesTheDefaultToolOnlyWhenAsked) {
  AddStandardTools();
  tools->SelectActionTool("D");
  EXPECT_FALSE(tools->CurrentActionToolName(false).has_value());
  ASSERT_TRUE(tools->CurrentActionToolName(true).has_value());
  EXPECT_EQ(*tools->CurrentActionToolName(true), "D");
  tools->SelectActionTool("t");
  EXPECT_EQ(*tools->CurrentActionToolName(false), "t");
  const Tools::ToolCount count = tools->GetToolCount();
  EXPECT_EQ(count.stacked, 2u);
  // Neither stacked tool has layers and no passive draw tool was added.
  EXPECT_EQ(count.drawTools, 0u);
  EXPECT_EQ(count.total, 2u);
}

TEST_F(ToolManager, DrawsLayersInOrderPassiveThenPermanentThenTemporary) {
  auto passive = std::make_shared<LoggingTool>("G", false, log, std::vector<EDrawLayer>{80});
  tools->AddDrawTool(passive);
  byName["P"] = Add("P", false, {80, 40, 50});
  byName["t"] = Add("t", true, {60, 50});
  byName["idle"] = Add("idle", false, {-10});  // registered, never drawn
  tools->SelectActionTool("P");
  tools->SelectActionTool("t");
  log.clear();
  NullContext context;
  tools->OnDraw(context, {});
  // The layer decides first, across all tools, so P's unsorted 80, 40, 50 come out ascending. Ties
  // follow the kind of tool: at 50 permanent P precedes temporary t, at 80 passive G precedes P.
  EXPECT_EQ(log, (Log{"P@40", "P@50", "t@50", "t@60", "G@80", "P@80"}));
  // G, P and t count; idle is registered but not on the stack.
  EXPECT_EQ(tools->GetToolCount().total, 3u);
}

}  // namespace tools_test
