/*
 * Checks the context menu that MakeContextMenu_LXFF builds by comparing it, entry by entry, with a
 * hand-written expected list. Each test sets up a stub tool and a stub tool manager, builds the
 * menu through a small helper, and compares the flat result with the fixed entries plus whatever
 * the tool should put in front. The stubs hold just enough state to steer the head of the menu:
 * whether the tool offers entries, and the current and default tool names. Actions are run by hand
 * afterwards, and counters show what they did.
 */
#include "document/canvas/ContextMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "document/canvas/Tool.h"
#include "document/canvas/Tools.h"

namespace context_menu_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::Tools::IContextMenuTool;
using Items = std::vector<std::shared_ptr<const ContextMenuItem>>;

namespace {

namespace Tools = KyvSoftware::Tools;

// A tool that offers the given context-menu entries, or none at all.
class MenuTool : public Tools::ITool, public IContextMenuTool {
 public:
  explicit MenuTool(bool offersEntries) : m_offersEntries(offersEntries) {}
  Tools::IDrawTool* GetDrawTool() override { return nullptr; }
  // This is the only gate on the entries: with false the result is null even when the entries
  // vector is filled, which the table-driven test relies on.
  IContextMenuTool* GetContextMenuTool() override { return m_offersEntries ? this : nullptr; }
  std::vector<Item> GetContextMenuItems() override { return entries; }

  std::vector<Item> entries;

 private:
  bool m_offersEntries;
};

// A tool manager with one tool on its stack (or none), a current and a default name.
class Tools_ : public Tools::ITools {
 public:
  using Name = optional<std::string>;
  Tools_(Tools::ITool* top, Name current, Name defaultName)
      : m_top(top), m_current(std::move(current)), m_default(std::move(defaultName)) {}
  // Wrapping both names in std::string makes the delegation pick the constructor above instead of
  // this one again. Neither name may be null here; a test that needs an absent name passes an
  // optional or {} to the other constructor.
  Tools_(Tools::ITool* top, const char* current, const char* defaultName)
      : Tools_(top, std::string(current), std::string(defaultName)) {}

  void RegisterActionTool(std::string, std::shared_ptr<Tools::ITool>) override {}
  void SelectActionTool(std::string) override {}
  Name GetDefaultActionToolName() const override { return m_default; }
  void SetDefaultActionToolName(std::string name) override { m_default = std::move(name); }
  // Only counts the call. The tool stays on top, so a test can tell that a pop was requested
  // without the stub changing state.
  void PopActionTool() override { ++pops; }
  bool CanPopActionTool() const override { return m_top != nullptr; }
  // The action tool half is null in every case, so menu entries can come only from the ITool in
  // the second half.
  std::pair<Tools::IActionTool*, Tools::ITool*> GetActionTool() override { return {nullptr, m_top}; }
  void AddDrawTool(std::shared_ptr<Tools::ITool>) override {}
  void OnDraw(Tools::IDrawContext&, const Tools::DrawParams&) override {}
  void OnDrawLayers(Tools::IDrawContext&, const Tools::DrawParams&, Tools::EDrawLayer, Tools::EDrawLayer) override {}
  Name CurrentActionToolName(bool includeDefault) const override {
    // A current tool equal to the default is reported as absent when the caller excludes the
    // default. Current "selectDefault" over default "selectDefault" gives nothing, while "knife"
    // with no default still gives "knife".
    if (!includeDefault && m_current && m_default && *m_current == *m_default) return {};
    return m_current;
  }
  Tools::ToolCount GetToolCount() const override { return {}; }
  void EnumerateToolsInStack(const std::function<void(Tools::ITool*)>&) override {}

  int pops = 0;

 private:
  // Not owned: the tool has to outlive this object, so tests declare it first.
  Tools::ITool* m_top;
  Name m_current;
  Name m_default;
};

struct Expected {
  EContextMenuItemKind kind;
  // Separators carry 0 and use up no number from the running sequence.
  std::int32_t id;
  std::string text;
  std::string key;
  std::string parent;  // the text of the submenu holding it
};

constexpr auto kCommand = EContextMenuItemKind::Command;
constexpr auto kSeparator = EContextMenuItemKind::Separator;
constexpr auto kSubmenu = EContextMenuItemKind::Submenu;

// The fixed part of the menu with the ids running from first.
std::vector<Expected> FixedPart(std::int32_t first) {
  // Braced initialisers are evaluated left to right, so each id++ follows list order. From 100,
  // Undo is 100, Redo 101, Cut 102 after the separator, Zoom 107, its nine children 108 to 116,
  // Background Visibility 117 and its children 118 to 122: 25 entries in all.
  std::int32_t id = first;
  std::vector<Expected> e{
      {kCommand, id++, "Undo", "context-menu.undo", ""},
      {kCommand, id++, "Redo", "context-menu.redo", ""},
      {kSeparator, 0, "", "", ""},
      {kCommand, id++, "Cut", "context-menu.cut", ""},
      {kCommand, id++, "Copy", "context-menu.copy", ""},
      {kCommand, id++, "Paste", "context-menu.paste", ""},
      {kCommand, id++, "Duplicate Selected", "context-menu.duplicate", ""},
      {kCommand, id++, "Delete", "context-menu.delete", ""},
      {kSeparator, 0, "", "", ""},
      {kSubmenu, id++, "Zoom", "context-menu.zoom-submenu", ""},
  };
  const std::pair<const char*, const char*> zoom[] = {
      {"Zoom to Canvas", "context-menu.zoom-to-fit"},   {"Zoom to Designs", "context-menu.zoom-designs"},
      {"100%", "context-menu.zoom-100-percent"},         {"200%", "context-menu.zoom-200-percent"},
      {"400%", "context-menu.zoom-400-percent"},         {"800%", "context-menu.zoom-800-percent"},
      {"75%", "context-menu.zoom-75-percent"},           {"50%", "context-menu.zoom-50-percent"},
      {"25%", "context-menu.zoom-25-percent"}};
  // Children follow their submenu directly in the same flat list and continue its numbering, so
  // reordering this table shifts both ids and positions.
  for (const auto& [text, key] : zoom) e.push_back({kCommand, id++, text, key, "Zoom"});
  e.push_back({kSubmenu, id++, "Background Visibility", "context-menu.background-submenu", ""});
  const std::pair<const char*, const char*> background[] = {
      {"Background Off", "context-menu.background-off"},
      {"Fade Background to 25%", "context-menu.background-fade-to-25-percent"},
      {"Fade Background to 50%", "context-menu.background-fade-to-50-percent"},
      {"Fade Background to 75%", "context-menu.background-fade-to-75-percent"},
      {"Background On", "context-menu.background-on"}};
  for (const auto& [text, key] : background) e.push_back({kCommand, id++, text, key, "Background Visibility"});
  return e;
}

void ExpectMenu(const Items& items, const std::vector<Expected>& expected) {
  // A fatal check, because the loop indexes both lists with the same i and would run past the
  // shorter one.
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i) + " " + expected[i].text);
    EXPECT_EQ(items[i]->kind, expected[i].kind);
    EXPECT_EQ(items[i]->id, expected[i].id);
    EXPECT_EQ(items[i]->text, expected[i].text);
    EXPECT_EQ(items[i]->key, expected[i].key);
    // Top-level entries have a null parent, which is compared as an empty string.
    EXPECT_EQ(items[i]->parent == nullptr ? std::string() : items[i]->parent->text, expected[i].parent);
  }
}

Items Menu(unsigned firstId, Tools::ITools& tools) {
  // The document lives only until this helper returns, whereas tools belongs to the caller and is
  // still there when a test runs the finish action.
  const std::unique_ptr<IDocument> document = MakeDocument();
  return MakeContextMenu_LXFF(firstId, *document, tools);
}

}  // namespace

TEST(ContextMenu, TheDefaultToolWithoutEntriesGivesTheFixedPartWithoutItsLeadingSeparator) {
  MenuTool tool(false);
  Tools_ tools(&tool, "selectDefault", "selectDefault");
  const Items items = Menu(100, tools);
  ExpectMenu(items, FixedPart(100));
  for (const auto& item : items) {
    EXPECT_FALSE(item->action);
    EXPECT_TRUE(item->extra.empty());
  }
  // Submenu entries point at their submenu in the same list.
  EXPECT_EQ(items[10]->parent, items[9].get());
  // Compares addresses, where ExpectMenu compares only the parent's text. Zoom sits at index 9
  // with children at 10 to 18, and Background Visibility at 19 with children from 20.
  EXPECT_EQ(items[20]->parent, items[19].get());
}

TEST(ContextMenu, AnotherToolsEntriesComeFirstThenItsFinishEntryAndOneSeparator) {
  MenuTool tool(true);
  int firstRuns = 0;
  int secondRuns = 0;
  // The lambdas capture the counters by reference, so a test can see exactly which entry's
  // callback ran.
  tool.entries = {{"tool.first", "First", [&] { ++firstRuns; }}, {"tool.second", "Second", [&] { ++secondRuns; }}};
  Tools_ tools(&tool, "xyz", "selectDefault");
  const Items items = Menu(7, tools);

  std::vector<Expected> expected{{kCommand, 7, "First", "tool.first", ""},
                                 {kCommand, 8, "Second", "tool.second", ""},
                                 {kCommand, 9, "Finish Active Tool xyz", "context-menu.finish_active_tool", ""},
                                 {kSeparator, 0, "", "", ""}};
  // Three commands take 7, 8 and 9 and the separator takes none, so the fixed part starts at 10.
  for (const Expected& e : FixedPart(10)) expected.push_back(e);
  ExpectMenu(items, expected);

  items[1]->action();
  EXPECT_EQ(firstRuns, 0);
  EXPECT_EQ(secondRuns, 1);
  EXPECT_EQ(items[2]->extra, "xyz");
  // Building the menu must not pop the tool; only running the finish action does.
  EXPECT_EQ(tools.pops, 0);
  items[2]->action();
  EXPECT_EQ(tools.pops, 1);
}

TEST(ContextMenu, TheFinishEntryDependsOnlyOnTheCurrentAndDefaultNames) {
  struct Case {
    bool offersEntries;
    optional<std::string> current;
    optional<std::string> defaultName;
    std::vector<std::string> head;  // texts before "Undo"
  };
  const std::string finish = "Finish Active Tool xyz";
  // The finish entry appears when a current name is set and differs from the default, whether or
  // not the tool offers entries. Its label is the same for "knife" as for "xyz"; the actual name
  // travels in extra.
  const Case cases[] = {
      {false, std::string("knife"), std::string("selectDefault"), {finish, ""}},
      {false, std::string("knife"), {}, {finish, ""}},
      {false, {}, std::string("selectDefault"), {}},
      {true, std::string("selectDefault"), std::string("selectDefault"), {"One", ""}},
      {true, {}, {}, {"One", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current.value_or("(none)") + " over " + c.defaultName.value_or("(none)"));
    MenuTool tool(c.offersEntries);
    tool.entries = {{"one", "One", {}}};
    Tools_ tools(&tool, c.current, c.defaultName);
    const Items items = Menu(1, tools);
    std::vector<std::string> head;
    for (const auto& item : items) {
      // Undo is the first fixed entry, so everything before it is the head, including the
      // separator's empty text.
      if (item->text == "Undo") break;
      head.push_back(item->text);
    }
    EXPECT_EQ(head, c.head);
    // Also proves the fixed part is complete after the head: a two-text head means 27 entries.
    // Being fatal, it guards the items[0] access below.
    ASSERT_EQ(items.size(), c.head.size() + FixedPart(1).size());
    // The empty check must come first, since one row has no head. Rows that expect the finish
    // entry all set a current name, so dereferencing it is valid.
    if (!c.head.empty() && c.head[0] == finish) {
      EXPECT_EQ(items[0]->extra, *c.current);
    }
  }
}

TEST(ContextMenu, AnEmptyStackOffersNoToolEntries) {
  // With no tool and no current name the menu has no head, hence no leading separator. Starting at
  // 0 gives Undo the same id as the separators, so only the kind tells them apart.
  Tools_ tools(nullptr, {}, std::string("selectDefault"));
  ExpectMenu(Menu(0, tools), FixedPart(0));
}

TEST(ContextMenu, FixedValuesNameTheirEntries) {
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(ContextMenuValues::Duplicate(), (CMValue{"Duplicate Selected", "context-menu.duplicate"}));
  EXPECT_EQ(ContextMenuValues::BackgroundFade75(),
            (CMValue{"Fade Background to 75%", "context-menu.background-fade-to-75-percent"}));
  EXPECT_EQ(ContextMenuValues::FinishActiveTool().key, "context-menu.finish_active_tool");
}

}  // namespace context_menu_test
