/*
 * Holds the tables that tie action selectors to what they do: selection operations, menu enabling
 * and check marks, tools, and the segments of toolbar controls. Enabling entries ask the selection
 * for a dry run, while state entries read the drawing's properties when an item is validated. The
 * segment functions turn a clicked position into a selector, which the other tables share as their
 * key. Selectors and tool names are plain strings repeated between tables, so a renamed one has to
 * be changed wherever it occurs. The fixed tables are built on first use and returned by
 * reference; the two menu entry lists are built anew for each call.
 */
#include "core/WindowActionTables.h"

#include "document/IDocument.h"
#include "document/selection/ISelection.h"
#include "document/canvas/Tools.h"

namespace WindowActions {

namespace {

using KyvSoftware::RorodIdev::EDryRun;

// Gives just On or Off, so a validator always overwrites the mark an item had before.
Runtime::ActionState StateOf(bool on) { return on ? Runtime::ActionState::On : Runtime::ActionState::Off; }

// An operation that takes only the dry-run value.
SelectionAction Plain(const char* selector, bool (ISelection::*operation)(EDryRun), bool redraw) {
  // The member pointer is captured by value, so the action holds no selection and works on
  // whichever one it is passed. The tool manager is ignored, which lets these operations share a
  // signature with those that need it.
  return {selector, [operation](ISelection& selection, EDryRun run, ITools*) { return (selection.*operation)(run); },
          redraw};
}

}  // namespace

// The answer comes from the operation itself, run with the dry-run value, so a menu item is
// enabled by the same code that later carries the action out. This relies on the operation
// changing nothing in a dry run.
DoesRespond MakeFnOnISelection1(bool (ISelection::*operation)(EDryRun)) {
  return [operation](IDocument& document) { return (document.Selection()->*operation)(EDryRun::DryRun); };
}

// The tool manager is captured as a bare pointer, not owned. It must outlive the returned function
// or be null, and null is passed on to SelectAll as it is.
DoesRespond MakeFnOnISelection1_All(ITools* tools) {
  return [tools](IDocument& document) { return document.Selection()->SelectAll(tools, EDryRun::DryRun); };
}

DoesRespond MakeFnOnISelection1_None(ITools* tools) {
  return [tools](IDocument& document) { return document.Selection()->SelectNone(tools, EDryRun::DryRun); };
}

// The getter is stored, not its result: the property is read from the document at each validation,
// so the mark follows later changes.
MenuValidator MakeMenuItemValidatorOnIProperties(bool (IProperties::*getter)() const) {
  return [getter](IDocument& document, Runtime::IValidatedItem& item) {
    const IProperties& properties = *document.Properties();
    item.SetState(StateOf((properties.*getter)()));
  };
}

// One validator is made for each division and compares for equality, so a drawing whose division
// equals none of the listed values leaves all those items Off.
MenuValidator MakeMenuItemValidatorByFn(IProperties::GridDivisions value) {
  return [value](IDocument& document, Runtime::IValidatedItem& item) {
    item.SetState(StateOf(document.Properties()->GetGridDivisions() == value));
  };
}

// For a state that does not come from the document, which is ignored. The truth is called anew at
// each validation, so whatever it captures must live as long as the validator. It must not be
// empty: calling an empty std::function throws.
MenuValidator MakeMenuItemValidatorFromTruth(std::function<bool()> truth) {
  return [truth = std::move(truth)](IDocument&, Runtime::IValidatedItem& item) { item.SetState(StateOf(truth())); };
}

// The lambda runs once, on the first call, and the list stays unchanged for the rest of the
// program, so callers may keep references into it. MenuEnablingEntries() repeats these selectors
// and adds "rotate45:"; an operation added here needs an entry there as well to have its dry run
// asked.
const std::vector<SelectionAction>& SelectionActions() {
  static const std::vector<SelectionAction> actions = [] {
    std::vector<SelectionAction> list;
    list.push_back(Plain("copy:", &ISelection::Copy, true));
    list.push_back(Plain("cut:", &ISelection::Cut, true));
    list.push_back(Plain("delete:", &ISelection::Delete, true));
    // Written out because SelectAll and SelectNone also need the tool manager, and take it before
    // the dry-run value.
    list.push_back({"selectAll:",
                    [](ISelection& selection, EDryRun run, ITools* tools) { return selection.SelectAll(tools, run); },
                    true});
    list.push_back({"deselectAll:",
                    [](ISelection& selection, EDryRun run, ITools* tools) { return selection.SelectNone(tools, run); },
                    true});
    list.push_back(Plain("combinePaths:", &ISelection::CombinePaths, true));
    list.push_back(Plain("uncombinePaths:", &ISelection::UncombinePaths, true));
    list.push_back(Plain("group:", &ISelection::Group, true));
    list.push_back(Plain("ungroup:", &ISelection::Ungroup, true));
    list.push_back(Plain("ungroupAll:", &ISelection::UngroupAll, true));
    // Duplicate and Paste take the same two arguments the other way round, the dry-run value
    // first.
    list.push_back({"duplicateSelected:",
                    [](ISelection& selection, EDryRun run, ITools* tools) { return selection.Duplicate(run, tools); },
                    true});
    list.push_back({"paste:",
                    [](ISelection& selection, EDryRun run, ITools* tools) { return selection.Paste(run, tools); },
                    true});
    // The two conversions and the four moves in the stacking order carry false for redraw; all the
    // other rows carry true.
    list.push_back(Plain("convertToPointLine:", &ISelection::ConvertToKyvCurve, false));
    list.push_back(Plain("convertToBezierLine:", &ISelection::ConvertToKyvBezier, false));
    list.push_back(Plain("filmstripMoveBack:", &ISelection::MoveToBack, false));
    list.push_back(Plain("filmstripMoveBackward:", &ISelection::MoveBackwards, false));
    list.push_back(Plain("filmstripMoveForward:", &ISelection::MoveForwards, false));
    list.push_back(Plain("filmstripMoveFront:", &ISelection::MoveToFront, false));
    list.push_back(Plain("centerInCanvas:", &ISelection::CenterInCanvas, true));
    list.push_back(Plain("alignLeft:", &ISelection::AlignLeft, true));
    list.push_back(Plain("alignCenter:", &ISelection::AlignCenter, true));
    list.push_back(Plain("alignRight:", &ISelection::AlignRight, true));
    list.push_back(Plain("distributeHorizontally:", &ISelection::DistributeHorizontally, true));
    list.push_back(Plain("alignTop:", &ISelection::AlignTop, true));
    list.push_back(Plain("alignMiddle:", &ISelection::AlignMiddle, true));
    list.push_back(Plain("alignBottom:", &ISelection::AlignBottom, true));
    list.push_back(Plain("distributeVertically:", &ISelection::DistributeVertically, true));
    return list;
  }();
  return actions;
}

// The rotation test comes from the caller because it has no counterpart among the selection
// operations used here. It is taken by value and moved into its entry, which is also why this list
// is not a shared static: each call may bring a different test.
std::vector<Entry> MenuEnablingEntries(DoesRespond rotate45) {
  // Made before any canvas exists, so the selection dry runs get no tool manager.
  std::vector<Entry> entries;
  entries.emplace_back("copy:", MakeFnOnISelection1(&ISelection::Copy));
  entries.emplace_back("cut:", MakeFnOnISelection1(&ISelection::Cut));
  entries.emplace_back("delete:", MakeFnOnISelection1(&ISelection::Delete));
  entries.emplace_back("selectAll:", MakeFnOnISelection1_All(nullptr));
  entries.emplace_back("deselectAll:", MakeFnOnISelection1_None(nullptr));
  entries.emplace_back("combinePaths:", MakeFnOnISelection1(&ISelection::CombinePaths));
  entries.emplace_back("uncombinePaths:", MakeFnOnISelection1(&ISelection::UncombinePaths));
  entries.emplace_back("group:", MakeFnOnISelection1(&ISelection::Group));
  entries.emplace_back("ungroup:", MakeFnOnISelection1(&ISelection::Ungroup));
  entries.emplace_back("ungroupAll:", MakeFnOnISelection1(&ISelection::UngroupAll));
  // Duplicate and Paste do not match the one-argument form MakeFnOnISelection1 takes, so they get
  // lambdas of their own, with null for the tool manager.
  entries.emplace_back("duplicateSelected:",
                       [](IDocument& document) { return document.Selection()->Duplicate(EDryRun::DryRun, nullptr); });
  entries.emplace_back("paste:",
                       [](IDocument& document) { return document.Selection()->Paste(EDryRun::DryRun, nullptr); });
  entries.emplace_back("convertToPointLine:", MakeFnOnISelection1(&ISelection::ConvertToKyvCurve));
  entries.emplace_back("convertToBezierLine:", MakeFnOnISelection1(&ISelection::ConvertToKyvBezier));
  entries.emplace_back("rotate45:", std::move(rotate45));
  entries.emplace_back("filmstripMoveBack:", MakeFnOnISelection1(&ISelection::MoveToBack));
  entries.emplace_back("filmstripMoveBackward:", MakeFnOnISelection1(&ISelection::MoveBackwards));
  entries.emplace_back("filmstripMoveForward:", MakeFnOnISelection1(&ISelection::MoveForwards));
  entries.emplace_back("filmstripMoveFront:", MakeFnOnISelection1(&ISelection::MoveToFront));
  entries.emplace_back("centerInCanvas:", MakeFnOnISelection1(&ISelection::CenterInCanvas));
  entries.emplace_back("alignLeft:", MakeFnOnISelection1(&ISelection::AlignLeft));
  entries.emplace_back("alignCenter:", MakeFnOnISelection1(&ISelection::AlignCenter));
  entries.emplace_back("alignRight:", MakeFnOnISelection1(&ISelection::AlignRight));
  entries.emplace_back("distributeHorizontally:", MakeFnOnISelection1(&ISelection::DistributeHorizontally));
  entries.emplace_back("alignTop:", MakeFnOnISelection1(&ISelection::AlignTop));
  entries.emplace_back("alignMiddle:", MakeFnOnISelection1(&ISelection::AlignMiddle));
  entries.emplace_back("alignBottom:", MakeFnOnISelection1(&ISelection::AlignBottom));
  entries.emplace_back("distributeVertically:", MakeFnOnISelection1(&ISelection::DistributeVertically));
  return entries;
}

// Three on/off properties, followed by one entry for each grid division.
std::vector<StateEntry> MenuStateEntries() {
  std::vector<StateEntry> entries;
  entries.emplace_back("toggleSnapToGrid:", MakeMenuItemValidatorOnIProperties(&IProperties::GetSnapToGrid));
  entries.emplace_back("toggleSnapToLine:", MakeMenuItemValidatorOnIProperties(&IProperties::GetSnapToLine));
  entries.emplace_back("toggleGrid:", MakeMenuItemValidatorOnIProperties(&IProperties::GetGridIsVisible));
  // Driven by the table, so a division added to GridDivisionActions() gets its check mark without
  // a change here.
  for (const GridDivisionAction& action : GridDivisionActions()) {
    entries.emplace_back(action.selector, MakeMenuItemValidatorByFn(action.value));
  }
  return entries;
}

// A row joins a selector, the drawing's value and the label. The divisions skip 7, 9 and 11 to 15,
// so a row's position does not give its divisor: index 6 is 1/8, not 1/7. Use the value in the
// row.
const std::vector<GridDivisionAction>& GridDivisionActions() {
  static const std::vector<GridDivisionAction> actions = {
      {"grid_1_1:", IProperties::GridDivisions1, "1/1"},    {"grid_1_2:", IProperties::GridDivisions2, "1/2"},
      {"grid_1_3:", IProperties::GridDivisions3, "1/3"},    {"grid_1_4:", IProperties::GridDivisions4, "1/4"},
      {"grid_1_5:", IProperties::GridDivisions5, "1/5"},    {"grid_1_6:", IProperties::GridDivisions6, "1/6"},
      {"grid_1_8:", IProperties::GridDivisions8, "1/8"},    {"grid_1_10:", IProperties::GridDivisions10, "1/10"},
      {"grid_1_16:", IProperties::GridDivisions16, "1/16"},
  };
  return actions;
}

// These selectors differ from the tool selectors that resemble them: "traceLine:" is listed here,
// while "toolTraceLine:" in ToolActions() selects a tool.
const std::vector<std::pair<std::string, std::string>>& NotImplementedActions() {
  static const std::vector<std::pair<std::string, std::string>> actions = {
      {"traceLine:", "-[Document(Actions) traceLine:]"},
      {"traceArea:", "-[Document(Actions) traceArea:]"},
      {"traceAreaAndHole:", "-[Document(Actions) traceAreaAndHole:]"},
      {"matchLineColour:", "-[Document(Actions) matchLineColour:]"},
      {"matchFillColour:", "-[Document(Actions) matchFillColour:]"},
  };
  return actions;
}

// The second column is the tool's name, which cannot be worked out from the selector:
// "toolPointDraw:" goes with "createPoint" and "toolRectTemp:" with "rectTempTool". The names are
// matched as exact text, so a misspelt one still compiles but finds no tool.
const std::vector<ToolAction>& ToolActions() {
  static const std::vector<ToolAction> actions = {
      {"toolPointDraw:", "createPoint"},
      {"toolFreehandDraw:", "createFreehand"},
      {"toolBezierDraw:", "createBezier"},
      {"toolEditPoints:", "editPoint"},
      {"toolJoin:", "join"},
      {"toolDeletePoint:", "deletePoint"},
      {"toolInsertPoint:", "insertPoint"},
      {"toolSelectDefault:", "selectDefault"},
      {"toolSelectBox:", "selectBox"},
      {"toolSelectFreehand:", "selectFreehand"},
      {"toolSelectPoint:", "selectPoint"},
      {"toolRectTemp:", "rectTempTool"},
      {"toolKnife:", "knife"},
      {"toolConvertPointToCorner:", "convertPointToCorner"},
      {"toolConvertPointToCurve:", "convertPointToCurve"},
      {"toolZoomRectangle:", "zoomToRect"},
      {"toolGetLength:", "getLength"},
      {"toolPickColorLine:", "pickColorLine"},
      {"toolPickColorFill:", "pickColorFill"},
      {"toolTraceArea:", "traceArea"},
      {"toolTraceAreaWithHole:", "traceAreaWithHole"},
      {"toolTraceLine:", "traceLine"},
  };
  return actions;
}

// A subset of the selectors in ToolActions(), in an order of its own.
const std::vector<std::string>& TraceToolSelectors() {
  static const std::vector<std::string> selectors = {"toolTraceLine:", "toolTraceArea:", "toolTraceAreaWithHole:"};
  return selectors;
}

// Without a tool manager the request is dropped silently, so an action may arrive before there is
// a canvas.
void EngageToolByName(ITools* tools, const std::string& name) {
  if (tools != nullptr) tools->SelectActionTool(name);
}

void PopTool(ITools* tools) {
  if (tools != nullptr) tools->PopActionTool();
}

// False both without a tool manager and when no tool is current; the optional is tested before it
// is read. The comparison is exact and case-sensitive.
bool IsToolEngagedWithName(const ITools* tools, const std::string& name) {
  if (tools == nullptr) return false;
  const KyvSoftware::optional<std::string> current = tools->CurrentActionToolName(true);
  return current && *current == name;
}

// Keyed by the enumeration and looked up with a segment number, so the values of ESelect must
// equal the positions of the control's segments. The order of the rows has no effect, since a
// std::map sorts by key.
const std::map<ESelect, std::string>& selectMap() {
  static const std::map<ESelect, std::string> map = {
      {ESelect::Default, "toolSelectDefault:"}, {ESelect::Box, "toolSelectBox:"},
      {ESelect::Freehand, "toolSelectFreehand:"}, {ESelect::Point, "toolSelectPoint:"},
      {ESelect::All, "selectAll:"},             {ESelect::None, "deselectAll:"},
  };
  return map;
}

// All and None are missing because they are one-off commands on the selection, not tools that can
// stay engaged. A lookup must therefore allow for no entry. The names must agree with those in
// ToolActions().
const std::map<ESelect, std::string>& selectItemToTool() {
  static const std::map<ESelect, std::string> map = {
      {ESelect::Default, "selectDefault"},
      {ESelect::Box, "selectBox"},
      {ESelect::Freehand, "selectFreehand"},
      {ESelect::Point, "selectPoint"},
  };
  return map;
}

// The rectangle is the one entry that selects a tool; the other four go to zoom commands with the
// "za" prefix.
const std::map<EZoom, std::string>& zoomMap() {
  static const std::map<EZoom, std::string> map = {
      {EZoom::Out, "zaZoomOut:"},           {EZoom::In, "zaZoomIn:"},
      {EZoom::Rectangle, "toolZoomRectangle:"}, {EZoom::Canvas, "zaZoomToCanvas:"},
      {EZoom::Designs, "zaZoomToDesigns:"},
  };
  return map;
}

// Holds just the rectangle, for the same reason: no other zoom segment has a tool whose engagement
// could be shown.
const std::map<EZoom, std::string>& zoomItemToTool() {
  static const std::map<EZoom, std::string> map = {{EZoom::Rectangle, "zoomToRect"}};
  return map;
}

namespace {

template <class Key>
std::optional<std::string> FromMap(const std::map<Key, std::string>& map, int segment) {
  // A negative number, such as -1, stands for no segment and is turned away before it is cast to
  // the enumeration.
  if (segment < 0) return std::nullopt;
  const auto it = map.find(static_cast<Key>(segment));
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// The position in the list is the segment number. With GroupActions(), segment 2 gives
// "ungroupAll:", while 3 is past the end and gives none. The sign is tested first because -1 cast
// to std::size_t would become a huge index.
std::optional<std::string> FromList(const std::vector<std::string>& list, int segment) {
  if (segment < 0 || static_cast<std::size_t>(segment) >= list.size()) return std::nullopt;
  return list[static_cast<std::size_t>(segment)];
}

}  // namespace

std::optional<std::string> SelectSegmentAction(int segment) { return FromMap(selectMap(), segment); }

std::optional<std::string> ZoomSegmentAction(int segment) { return FromMap(zoomMap(), segment); }

// The order is that of the control's segments, since GroupSegmentAction() indexes this list
// directly; moving a string moves the action to another segment.
const std::vector<std::string>& GroupActions() {
  static const std::vector<std::string> actions = {"group:", "ungroup:", "ungroupAll:"};
  return actions;
}

// Indexed by segment as well: 0 combines, 1 takes apart.
const std::vector<std::string>& CombineActions() {
  static const std::vector<std::string> actions = {"combinePaths:", "uncombinePaths:"};
  return actions;
}

std::optional<std::string> GroupSegmentAction(int segment) { return FromList(GroupActions(), segment); }

std::optional<std::string> CombineSegmentAction(int segment) { return FromList(CombineActions(), segment); }

std::optional<std::string> SnapSegmentAction(int segment) {
  // The same two selectors have entries in MenuStateEntries(), so segment and menu item lead to
  // the same action. Segment 0 is the grid, 1 the line.
  static const std::vector<std::string> actions = {"toggleSnapToGrid:", "toggleSnapToLine:"};
  return FromList(actions, segment);
}

std::optional<std::string> PanelSegmentAction(int segment) {
  // Segment 0 toggles the filmstrip and 1 the control panel; any other number gives none.
  static const std::vector<std::string> actions = {"toggleFilmstripPanel:", "toggleControlPanel:"};
  return FromList(actions, segment);
}

// The number is the value that goes with the selector. It happens to equal the row's position
// here, which does not hold for SmoothingActions().
const std::vector<ValueAction>& SelectModeActions() {
  static const std::vector<ValueAction> actions = {
      {"selectModeReplace:", 0}, {"selectModeAddTo:", 1}, {"selectModeRemoveFrom:", 2}};
  return actions;
}

// The values do not follow the rows: the first row carries 1 and the second 0. Take the number
// from the row, never from its index.
const std::vector<ValueAction>& SmoothingActions() {
  static const std::vector<ValueAction> actions = {
      {"smoothingSmooth:", 1}, {"smoothingVerySmooth:", 0}, {"smoothingMinimalSmooth:", 2}, {"smoothingNoSmooth:", 3}};
  return actions;
}

}  // namespace WindowActions
