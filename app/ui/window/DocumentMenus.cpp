// The drawing window's menus of its actions: the Edit menu's edits after Undo and Redo,
// then Object, Arrange, Align, Grid, Background and Tools. Each item sends its action
// through the application's router and is enabled, checked and hidden by it.
#include <QMenu>
#include <QMenuBar>

#include "core/WindowActionTables.h"
#include "ui/controls/ActionBridge.h"
#include "ui/window/Document.h"
#include "ui/window/DocumentWindow.h"

namespace {

// One row of a menu as plain data. The tables below fill it by position, so the field order
// matters: {"Ungroup A&ll", "ungroupAll:"} sets title and action and leaves the shortcut an empty
// key sequence, which means no key.
struct Item {
  const char* title;  // null: a separator
  const char* action;
  QKeySequence shortcut = QKeySequence();
};

// Appends the rows in table order below whatever the menu already holds. A row with a null title
// becomes a separator, and its action is not read.
void AddItems(QMenu* menu, const std::vector<Item>& items) {
  for (const Item& item : items) {
    if (item.title == nullptr) {
      menu->addSeparator();
      continue;
    }
    menu->addAction(MakeRoutedAction(QObject::tr(item.title), item.action, menu, item.shortcut));
  }
}

// Builds a top-level menu as a child of the window, so Qt deletes it with the window. It is not on
// the menu bar yet; AddActionMenus puts it there once its submenus are in place.
QMenu* MakeMenu(DocumentWindow& window, const QString& title, const std::vector<Item>& items) {
  auto* menu = new QMenu(title, &window);
  AddItems(menu, items);
  ValidateMenuWhenShown(menu);
  return menu;
}

// Hangs a submenu at the end of the parent, which owns it. Call it after the parent's own rows are
// in, since its place is wherever the parent ends at that moment. It does not call
// ValidateMenuWhenShown; MakeMenu does that for the top-level menu.
QMenu* Submenu(QMenu* parent, const QString& title, const std::vector<Item>& items) {
  QMenu* menu = parent->addMenu(title);
  AddItems(menu, items);
  return menu;
}

}  // namespace

// Extends the Edit menu, builds six menus, then inserts them in the bar behind the given one. With
// a null menu, or one that is not on this bar, they go to the end of the bar.
void Document::AddActionMenus(DocumentWindow& window, QMenu* after) {
  // Without an Edit menu only these edits are left out; the six menus below are still built. The
  // separator divides them from what the menu already contains.
  if (QMenu* edit = editMenu()) {
    edit->addSeparator();
    // The standard keys (Cut, Copy and so on) resolve to the platform's own bindings, while Ctrl+D
    // and Ctrl+Shift+A are spelled out here.
    AddItems(edit, {{"Cu&t", "cut:", QKeySequence::Cut},
                    {"&Copy", "copy:", QKeySequence::Copy},
                    {"&Paste", "paste:", QKeySequence::Paste},
                    {"D&uplicate", "duplicateSelected:", QKeySequence(Qt::CTRL | Qt::Key_D)},
                    {"&Delete", "delete:", QKeySequence::Delete},
                    {nullptr, nullptr},
                    {"Select &All", "selectAll:", QKeySequence::SelectAll},
                    {"Deselect All", "deselectAll:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)}});
  }

  QMenu* object = MakeMenu(window, QObject::tr("&Object"),
                           {{"&Group", "group:", QKeySequence(Qt::CTRL | Qt::Key_G)},
                            {"&Ungroup", "ungroup:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
                            {"Ungroup A&ll", "ungroupAll:"},
                            {nullptr, nullptr},
                            {"Make &Holes", "combinePaths:"},
                            {"Uncombine Paths", "uncombinePaths:"},
                            {nullptr, nullptr},
                            {"Convert to &Point Line", "convertToPointLine:"},
                            {"Convert to &B\u00E9zier Line", "convertToBezierLine:"},
                            {nullptr, nullptr},
                            {"&Rotate 45\u00B0", "rotate45:", QKeySequence(Qt::CTRL | Qt::Key_R)}});
  // The bracket keys pair up: Ctrl with a bracket moves one step, and adding Shift goes all the
  // way to the front or back.
  QMenu* arrange = MakeMenu(window, QObject::tr("&Arrange"),
                            {{"Move to &Front", "filmstripMoveFront:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight)},
                             {"Move F&orwards", "filmstripMoveForward:", QKeySequence(Qt::CTRL | Qt::Key_BracketRight)},
                             {"Move B&ackwards", "filmstripMoveBackward:", QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
                             {"Move to &Back", "filmstripMoveBack:", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft)},
                             {nullptr, nullptr},
                             {"&Center in Canvas", "centerInCanvas:"}});
  // The mnemonic is L because Arrange already uses A on the same bar.
  QMenu* align = MakeMenu(window, QObject::tr("A&lign"),
                          {{"Align &Left", "alignLeft:"},
                           {"Align &Center", "alignCenter:"},
                           {"Align &Right", "alignRight:"},
                           {"Distribute &Horizontally", "distributeHorizontally:"},
                           {nullptr, nullptr},
                           {"Align &Top", "alignTop:"},
                           {"Align &Middle", "alignMiddle:"},
                           {"Align &Bottom", "alignBottom:"},
                           {"Distribute &Vertically", "distributeVertically:"}});

  // The table ends with a separator because the Subdivisions submenu is appended right after it.
  QMenu* grid = MakeMenu(window, QObject::tr("&Grid"),
                         {{"Show &Grid", "toggleGrid:", QKeySequence(Qt::CTRL | Qt::Key_Apostrophe)},
                          {"Snap to G&rid", "toggleSnapToGrid:"},
                          {"Snap to &Line", "toggleSnapToLine:"},
                          {nullptr, nullptr}});
  // The rows come from the shared table in its own order, so a division added there appears here
  // without a change. An Item keeps bare pointers to the table's strings, which must therefore
  // stay alive until Submenu has read them.
  std::vector<Item> divisions;
  for (const WindowActions::GridDivisionAction& division : WindowActions::GridDivisionActions()) {
    divisions.push_back({division.title, division.selector});
  }
  Submenu(grid, QObject::tr("&Subdivisions"), divisions);

  QMenu* background = MakeMenu(window, QObject::tr("&Background"),
                               {{"&Load Background Picture\u2026", "loadBackground:"},
                                {"&Remove Background Picture", "removeBackground:"},
                                {nullptr, nullptr}});
  // An Item carries a selector but no argument, so the five visibility levels need a selector
  // apiece.
  Submenu(background, QObject::tr("&Visibility"),
          {{"&Hidden", "backgroundOff:"},
           {"&25%", "backgroundFade25:"},
           {"&50%", "backgroundFade50:"},
           {"&75%", "backgroundFade75:"},
           {"&Full", "backgroundOn:"}});

  // "toolPop:" is registered apart from the named tools, in SetUpToolActions. The closing
  // separator sets off the two submenus appended below.
  QMenu* tools = MakeMenu(window, QObject::tr("&Tools"),
                          {{"&Select", "toolSelectDefault:"},
                           {"&Box Select", "toolSelectBox:"},
                           {"Freehand Se&lect", "toolSelectFreehand:"},
                           {"Point Selec&t", "toolSelectPoint:"},
                           {nullptr, nullptr},
                           {"&Freehand Draw", "toolFreehandDraw:"},
                           {"B\u00E9&zier Draw", "toolBezierDraw:"},
                           {"&Point Draw", "toolPointDraw:"},
                           {nullptr, nullptr},
                           {"&Edit Points", "toolEditPoints:"},
                           {"&Insert Point", "toolInsertPoint:"},
                           {"&Delete Point", "toolDeletePoint:"},
                           {"Convert Point to &Corner", "toolConvertPointToCorner:"},
                           {"Convert Point to C&urve", "toolConvertPointToCurve:"},
                           {"&Join", "toolJoin:"},
                           {"&Knife", "toolKnife:"},
                           {nullptr, nullptr},
                           {"&Zoom to Rectangle", "toolZoomRectangle:"},
                           {"&Measure Length", "toolGetLength:"},
                           {"Pick Li&ne Colour", "toolPickColorLine:"},
                           {"Pick Fill C&olour", "toolPickColorFill:"},
                           {nullptr, nullptr},
                           {"Trace &Area", "toolTraceArea:"},
                           {"Trace Area with &Holes", "toolTraceAreaWithHole:"},
                           {"Trace Li&ne", "toolTraceLine:"},
                           {nullptr, nullptr},
                           {"Fi&nish Tool", "toolPop:"},
                           {nullptr, nullptr}});
  Submenu(tools, QObject::tr("Selection &Mode"),
          {{"&Replace Selection", "selectModeReplace:"},
           {"&Add to Selection", "selectModeAddTo:"},
           {"Re&move from Selection", "selectModeRemoveFrom:"}});
  Submenu(tools, QObject::tr("S&moothing"),
          {{"&Very Smooth", "smoothingVerySmooth:"},
           {"&Smooth", "smoothingSmooth:"},
           {"&Minimal", "smoothingMinimalSmooth:"},
           {"&None", "smoothingNoSmooth:"}});

  // In order after the given menu, before the ones that follow it.
  QMenuBar* bar = window.menuBar();
  // A copy of the bar's actions taken before anything is inserted, so the index found next stays
  // valid for it.
  const QList<QAction*> menus = bar->actions();
  const qsizetype at = after != nullptr ? menus.indexOf(after->menuAction()) : -1;
  // With File, Edit and Help on the bar and Edit given, at is 1 and before is Help. If the given
  // menu is last or was not found, before is null, and insertMenu then appends.
  QAction* before = at >= 0 && at + 1 < menus.size() ? menus[at + 1] : nullptr;
  // Inserting in front of the same fixed action keeps the list's order: Object lands before Help,
  // then Arrange between Object and Help, and so on.
  for (QMenu* menu : {object, arrange, align, grid, background, tools}) bar->insertMenu(before, menu);
}
