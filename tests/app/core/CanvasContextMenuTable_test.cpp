/*
 * Checks the table that turns context-menu keys into action names and tool identifiers into
 * titles. The first test compares chosen keys with their actions, and the second builds the menu
 * from a real document and tools to see that the table covers its commands. A key or tool that the
 * table lacks gives an empty result, not an error.
 */
#include "core/CanvasContextMenuTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "document/IDocument.h"
#include "document/canvas/Tools.h"

namespace canvas_context_menu_table_test {

namespace {

using namespace CanvasContextMenu;

TEST(CanvasContextMenuTable, TheWellKnownKeysSendTheMainMenusActions) {
  ASSERT_EQ(WellKnownEntries().size(), 21u);
  const std::pair<const char*, const char*> cases[] = {
      {"context-menu.undo", "undo:"},
      {"context-menu.paste", "paste:"},
      {"context-menu.duplicate", "duplicateSelected:"},
      {"context-menu.zoom-to-fit", "zaZoomToFit:"},
      {"context-menu.zoom-designs", "zaZoomToDesigns:"},
      {"context-menu.zoom-25-percent", "zaZoom25:"},
      {"context-menu.zoom-800-percent", "zaZoom800:"},
      {"context-menu.background-fade-to-75-percent", "backgroundFade75:"},
      {"context-menu.background-on", "backgroundOn:"},
  };
  for (const auto& [key, action] : cases) EXPECT_EQ(ActionForKey(key), std::optional<std::string>(action)) << key;
  // The finish entry and the submenu are keys without an action here. The last name is itself an
  // action, which shows that the look-up goes one way only.
  for (const char* key : {"context-menu.finish_active_tool", "context-menu.zoom-submenu", "", "paste:"}) {
    EXPECT_FALSE(ActionForKey(key).has_value()) << key;
  }
}

TEST(CanvasContextMenuTable, EveryCommandOfTheModelButTheFinishEntryIsWellKnown) {
  const auto document = KyvSoftware::RorodIdev::MakeDocument();
  const auto tools = KyvSoftware::Tools::MakeTools();
  std::set<std::string> keys;
  for (const auto& entry : KyvSoftware::RorodIdev::MakeContextMenu_LXFF(0, *document, *tools)) {
    // Entries of other kinds are passed over, and the set counts a key once even if the menu
    // repeats it.
    if (entry->kind == KyvSoftware::RorodIdev::EContextMenuItemKind::Command) keys.insert(entry->key);
  }
  // The same number as the table's entries in the first test, so a command added to the menu alone
  // fails here.
  EXPECT_EQ(keys.size(), 21u);
  for (const std::string& key : keys) EXPECT_TRUE(ActionForKey(key).has_value()) << key;
}

TEST(CanvasContextMenuTable, ToolsAreTitledByTheTableAndUnknownOnesByNothing) {
  EXPECT_EQ(FinishToolKey(), "context-menu.finish_active_tool");
  EXPECT_EQ(ToolDisplayName("selectBox"), "Box Select");
  EXPECT_EQ(ToolDisplayName("createBezier"), "B\u00E9zier Draw");
  EXPECT_EQ(ToolDisplayName("traceAreaWithHole"), "Trace Area & Hole");
  EXPECT_EQ(ToolDisplayName("rectTempTool"), "(Debug) Rect Tool");
  // Differs from selectBox above only in the case of one letter, so titles are looked up by the
  // exact name.
  EXPECT_EQ(ToolDisplayName("selectbox"), "");
  EXPECT_EQ(ToolDisplayName(""), "");
}

}  // namespace

}  // namespace canvas_context_menu_table_test
