// The canvas's context menu: the drawing's menu model turned into a menu. Its fixed
// entries send the same actions as the main menu and are enabled as it is; the tools'
// own entries run their functions; Shift and Control with the test menu allowed ask the
// window document for the test-function menu instead.
#include <exception>
#include <map>
#include <memory>

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include "core/CanvasContextMenuTable.h"
#include "core/DocumentCore.h"
#include "core/TestFunctions.h"
#include "document/canvas/ContextMenu.h"
#include "fundamentals/ScopeGuard.h"
#include "fundamentals/Trace.h"
#include "ui/canvas/LXView.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/Document.h"

using KyvSoftware::RorodIdev::ContextMenuItem;
using KyvSoftware::RorodIdev::EContextMenuItemKind;

struct LXView::ContextMenuInfo {
  struct Shown {
    // Compared by identity; an item that has gone matches nothing, even where another
    // took its address.
    QPointer<QAction> item;
    std::shared_ptr<const ContextMenuItem> entry;
  };
  std::map<const QAction*, Shown> items;
};

namespace {

constexpr const char* kContextMenuItemAction = "actionForContextMenuItem:";

// A menu shows the text as it is: an ampersand is no mnemonic.
QString MenuTitle(const QString& text) {
  QString title = text;
  return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The item of a command entry: a fixed entry's action, the finish entry titled by its
// tool, a tool's entry through the canvas; anything else disabled.
QAction* SetupMenuItem(const ContextMenuItem& entry, QMenu* menu) {
  const QString text = MenuTitle(QString::fromStdString(entry.text));
  if (const std::optional<std::string> action = CanvasContextMenu::ActionForKey(entry.key)) {
    return MakeRoutedAction(text, *action, menu);
  }
  if (entry.key == CanvasContextMenu::FinishToolKey()) {
    const QString tool = QString::fromStdString(CanvasContextMenu::ToolDisplayName(entry.extra));
    return MakeRoutedAction(MenuTitle(QObject::tr("Finish %1").arg(tool)), kContextMenuItemAction, menu);
  }
  if (entry.action) return MakeRoutedAction(text, kContextMenuItemAction, menu);
  auto* item = new QAction(text, menu);
  item->setEnabled(false);
  return item;
}

// Shift and the control key of the tools' modifier table (Meta).
bool AsksForTestMenu(Qt::KeyboardModifiers modifiers) {
  return modifiers.testFlag(Qt::ShiftModifier) && modifiers.testFlag(Qt::MetaModifier);
}

}  // namespace

QMenu* LXView::menuForEvent(Qt::KeyboardModifiers modifiers) {
  if (KyvSoftware::RorodIdev::IsTestMenuAllowed() && AsksForTestMenu(modifiers)) {
    try {
      Runtime::IActionTarget* target = ApplicationRouter().TargetForAction("testFunctionsMenu:");
      auto* document = dynamic_cast<Document*>(target);
      return document != nullptr ? document->testFunctionsMenu(this) : nullptr;
    } catch (const std::exception& error) {
      KyvSoftware::Debugging::TraceAlways("test-function menu: %s", error.what(), 0, 0, 0);
    } catch (...) {
      KyvSoftware::Debugging::TraceAlways0("test-function menu: unknown exception");
    }
  }
  if (!_enabled || _document == nullptr || _document->pdDoc() == nullptr || !m_tools) return nullptr;

  auto info = std::make_shared<ContextMenuInfo>();
  // The items of an earlier menu do nothing from now on, however this one ends.
  const KyvSoftware::ScopeGuard install([this, &info] { m_contextMenuInfo = std::move(info); });
  const std::vector<std::shared_ptr<const ContextMenuItem>> model =
      KyvSoftware::RorodIdev::MakeContextMenu_LXFF(0, *_document->pdDoc(), *m_tools);

  auto top = std::make_unique<QMenu>(this);
  std::map<const ContextMenuItem*, QMenu*> menus{{nullptr, top.get()}};
  for (const std::shared_ptr<const ContextMenuItem>& entry : model) {
    const auto parent = menus.find(entry->parent);
    if (parent == menus.end()) continue;
    QMenu* menu = parent->second;
    switch (entry->kind) {
      case EContextMenuItemKind::Separator:
        menu->addSeparator();
        break;
      case EContextMenuItemKind::Submenu: {
        QMenu* submenu = menu->addMenu(MenuTitle(QString::fromStdString(entry->text)));
        ValidateMenuWhenShown(submenu);
        menus[entry.get()] = submenu;
        break;
      }
      case EContextMenuItemKind::Command: {
        QAction* item = SetupMenuItem(*entry, menu);
        menu->addAction(item);
        info->items[item] = {item, entry};
        break;
      }
      default:
        break;
    }
  }
  // Enabled now for whoever copies the items, and again whenever it shows.
  ValidateRoutedActions(top->actions());
  ValidateMenuWhenShown(top.get());
  return top.release();
}

void LXView::actionForContextMenuItem(QAction* item) {
  // Held while the function runs: it may build the next menu.
  const std::shared_ptr<const ContextMenuInfo> info = m_contextMenuInfo;
  if (item == nullptr || !info) return;
  const auto found = info->items.find(item);
  if (found == info->items.end() || found->second.item != item) return;
  if (found->second.entry->action) found->second.entry->action();
}

void LXView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  QMenu* menu = nullptr;
  try {
    menu = menuForEvent(event->modifiers());
  } catch (const std::exception& error) {
    // The event loop cannot carry it: no menu.
    KyvSoftware::Debugging::TraceAlways("context menu: %s", error.what(), 0, 0, 0);
  }
  if (menu == nullptr) return;
  // Gone once closed, however it closes: a chosen item is triggered before that.
  QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
  menu->popup(event->globalPos());
}
