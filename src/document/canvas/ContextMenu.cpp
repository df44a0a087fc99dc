#include "document/canvas/ContextMenu.h"

#include <map>
#include <utility>

#include "document/canvas/Tool.h"
#include "document/canvas/Tools.h"

namespace KyvSoftware::RorodIdev {

namespace ContextMenuValues {
CMValue FinishActiveTool() { return {"Finish Active Tool xyz", "context-menu.finish_active_tool"}; }
CMValue Undo() { return {"Undo", "context-menu.undo"}; }
CMValue Redo() { return {"Redo", "context-menu.redo"}; }
CMValue Cut() { return {"Cut", "context-menu.cut"}; }
CMValue Copy() { return {"Copy", "context-menu.copy"}; }
CMValue Paste() { return {"Paste", "context-menu.paste"}; }
CMValue Duplicate() { return {"Duplicate Selected", "context-menu.duplicate"}; }
CMValue Delete() { return {"Delete", "context-menu.delete"}; }
CMValue ZoomSubmenu() { return {"Zoom", "context-menu.zoom-submenu"}; }
CMValue ZoomToFit() { return {"Zoom to Canvas", "context-menu.zoom-to-fit"}; }
CMValue ZoomDesigns() { return {"Zoom to Designs", "context-menu.zoom-designs"}; }
CMValue Zoom100() { return {"100%", "context-menu.zoom-100-percent"}; }
CMValue Zoom200() { return {"200%", "context-menu.zoom-200-percent"}; }
CMValue Zoom400() { return {"400%", "context-menu.zoom-400-percent"}; }
CMValue Zoom800() { return {"800%", "context-menu.zoom-800-percent"}; }
CMValue Zoom75() { return {"75%", "context-menu.zoom-75-percent"}; }
CMValue Zoom50() { return {"50%", "context-menu.zoom-50-percent"}; }
CMValue Zoom25() { return {"25%", "context-menu.zoom-25-percent"}; }
CMValue BackgroundSubmenu() { return {"Background Visibility", "context-menu.background-submenu"}; }
CMValue BackgroundOff() { return {"Background Off", "context-menu.background-off"}; }
CMValue BackgroundFade25() { return {"Fade Background to 25%", "context-menu.background-fade-to-25-percent"}; }
CMValue BackgroundFade50() { return {"Fade Background to 50%", "context-menu.background-fade-to-50-percent"}; }
CMValue BackgroundFade75() { return {"Fade Background to 75%", "context-menu.background-fade-to-75-percent"}; }
CMValue BackgroundOn() { return {"Background On", "context-menu.background-on"}; }
}  // namespace ContextMenuValues

namespace {

namespace V = ContextMenuValues;
using Item = std::shared_ptr<ContextMenuItem>;

class MenuBuilder {
 public:
  explicit MenuBuilder(unsigned firstId) : m_nextId(static_cast<std::int32_t>(firstId)) {}

  void Command(const CMValue& value, std::function<void()> action = {}, std::string extra = {}) {
    Item item = Add(EContextMenuItemKind::Command, value);
    item->extra = std::move(extra);
    item->action = std::move(action);
  }

  void Separator() { Add(EContextMenuItemKind::Separator, {}); }

  // Entries added by fill belong to the submenu.
  void Submenu(const CMValue& value, const std::function<void()>& fill) {
    m_parents.push_back(Add(EContextMenuItemKind::Submenu, value).get());
    fill();
    m_parents.pop_back();
  }

  std::vector<Item>& Items() { return m_items; }

 private:
  Item Add(EContextMenuItemKind kind, const CMValue& value) {
    auto item = std::make_shared<ContextMenuItem>();
    item->parent = m_parents.back();
    item->kind = kind;
    if (kind != EContextMenuItemKind::Separator) item->id = m_nextId++;
    item->text = value.text;
    item->key = value.key;
    m_items.push_back(item);
    return item;
  }

  std::int32_t m_nextId;
  std::vector<const ContextMenuItem*> m_parents{nullptr};
  std::vector<Item> m_items;
};

// Leaves out every separator that opens its menu or follows another separator, pass after
// pass until none goes.
void CleanSeparators(std::vector<Item>& items) {
  for (bool removed = true; removed;) {
    removed = false;
    std::map<const ContextMenuItem*, unsigned> countPerParent;
    std::vector<Item> kept;
    kept.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      const unsigned index = countPerParent[item->parent]++;
      const bool isSeparator = item->kind == EContextMenuItemKind::Separator;
      const bool followsSeparator = i > 0 && items[i - 1]->kind == EContextMenuItemKind::Separator;
      if (isSeparator && (index == 0 || followsSeparator)) {
        removed = true;
        continue;
      }
      kept.push_back(item);
    }
    items = std::move(kept);
  }
}

}  // namespace

std::vector<std::shared_ptr<const ContextMenuItem>> MakeContextMenu_LXFF(unsigned firstId, IDocument& /*document*/,
                                                                        Tools::ITools& tools) {
  MenuBuilder menu(firstId);

  if (Tools::ITool* tool = tools.GetActionTool().second)
    if (Tools::IContextMenuTool* entries = tool->GetContextMenuTool())
      for (Tools::IContextMenuTool::Item& entry : entries->GetContextMenuItems())
        menu.Command({entry.text, entry.key}, std::move(entry.action));

  const optional<std::string> current = tools.CurrentActionToolName(true);
  const optional<std::string> defaultName = tools.GetDefaultActionToolName();
  if (current && (!defaultName || *defaultName != *current))
    menu.Command(V::FinishActiveTool(), [&tools] { tools.PopActionTool(); }, *current);

  menu.Separator();
  menu.Command(V::Undo());
  menu.Command(V::Redo());
  menu.Separator();
  menu.Command(V::Cut());
  menu.Command(V::Copy());
  menu.Command(V::Paste());
  menu.Command(V::Duplicate());
  menu.Command(V::Delete());
  menu.Separator();
  menu.Submenu(V::ZoomSubmenu(), [&] {
    for (const CMValue& v : {V::ZoomToFit(), V::ZoomDesigns(), V::Zoom100(), V::Zoom200(), V::Zoom400(), V::Zoom800(),
                             V::Zoom75(), V::Zoom50(), V::Zoom25()})
      menu.Command(v);
  });
  menu.Submenu(V::BackgroundSubmenu(), [&] {
    for (const CMValue& v : {V::BackgroundOff(), V::BackgroundFade25(), V::BackgroundFade50(), V::BackgroundFade75(),
                             V::BackgroundOn()})
      menu.Command(v);
  });

  std::vector<Item>& items = menu.Items();
  CleanSeparators(items);
  return {items.begin(), items.end()};
}

}  // namespace KyvSoftware::RorodIdev
