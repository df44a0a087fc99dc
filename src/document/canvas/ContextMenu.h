#pragma once
// The canvas context menu as a platform-neutral list: the current tool's entries, an
// entry that ends a tool other than the default one, the edit commands and the Zoom and
// Background Visibility submenus. The view turns it into its platform menu and binds the
// fixed entries, which carry no action, to its commands by their keys.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KyvSoftware::Tools {
class ITools;
}

namespace KyvSoftware::RorodIdev {

class IDocument;

enum class EContextMenuItemKind : std::int32_t {
  Command = 0,
  Separator = 1,
  Submenu = 2,  // its entries follow it in the list
};

struct ContextMenuItem {
  const ContextMenuItem* parent = nullptr;  // the submenu holding the entry; null at the top level
  EContextMenuItemKind kind = EContextMenuItemKind::Command;
  std::int32_t id = 0;  // 0 for separators
  std::string text;     // English, UTF-8
  std::string key;      // localization key
  std::string extra;    // the tool's name on the finish-tool entry; else empty
  std::function<void()> action;  // empty for the fixed entries
};

// The name of an entry: English text, then localization key.
struct CMValue {
  std::string text;
  std::string key;
  friend bool operator==(const CMValue&, const CMValue&) = default;
};

// The fixed entries, for binding the view's commands by key.
namespace ContextMenuValues {
CMValue FinishActiveTool();  // shown as "Finish" and the tool's display name
CMValue Undo();
CMValue Redo();
CMValue Cut();
CMValue Copy();
CMValue Paste();
CMValue Duplicate();
CMValue Delete();
CMValue ZoomSubmenu();
CMValue ZoomToFit();
CMValue ZoomDesigns();
CMValue Zoom100();
CMValue Zoom200();
CMValue Zoom400();
CMValue Zoom800();
CMValue Zoom75();
CMValue Zoom50();
CMValue Zoom25();
CMValue BackgroundSubmenu();
CMValue BackgroundOff();
CMValue BackgroundFade25();
CMValue BackgroundFade50();
CMValue BackgroundFade75();
CMValue BackgroundOn();
}  // namespace ContextMenuValues

// The entries in menu order, a submenu's entries right after it. Commands and submenus
// are numbered from firstId in the order they are made; separators that would open a
// menu or follow another separator are left out, without renumbering. The finish-tool
// entry pops the tool from tools, which must outlive the entries. The document is not
// consulted.
std::vector<std::shared_ptr<const ContextMenuItem>> MakeContextMenu_LXFF(unsigned firstId, IDocument& document,
                                                                        Tools::ITools& tools);

}  // namespace KyvSoftware::RorodIdev
