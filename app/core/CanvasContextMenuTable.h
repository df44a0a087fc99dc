#pragma once
// What the canvas's context menu binds by key, without the platform: the well-known
// entries of the menu model and the actions the window's main menu sends for them, and
// the titles of the tools for the entry that finishes the current one.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/canvas/ContextMenu.h"

namespace CanvasContextMenu {

// The twenty-one well-known entries in table order: the action, and the entry's name.
const std::vector<std::pair<std::string, KyvSoftware::RorodIdev::CMValue>>& WellKnownEntries();
// The action of the first well-known entry with the key; none for any other key.
std::optional<std::string> ActionForKey(const std::string& key);

// The key of the entry that finishes the current tool.
std::string FinishToolKey();
// The tool's title in menus; empty for a name the table does not know.
std::string ToolDisplayName(const std::string& toolName);

}  // namespace CanvasContextMenu
