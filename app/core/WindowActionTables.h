#pragma once
// The tables behind a drawing window's menu, tool and toolbar actions: the drawing
// operation whose dry run enables each menu action, the tool each tool action engages,
// the actions of the toolbar's segments, and the factories of the enabling and state
// entries. No entry holds a drawing document: it is handed in on every call.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ActionRouter.h"
#include "document/DryRun.h"
#include "document/IProperties.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
class ISelection;
}  // namespace KyvSoftware::RorodIdev

namespace KyvSoftware::Tools {
class ITools;
}

namespace WindowActions {

using IDocument = KyvSoftware::RorodIdev::IDocument;
using ISelection = KyvSoftware::RorodIdev::ISelection;
using IProperties = KyvSoftware::RorodIdev::IProperties;
using EDryRun = KyvSoftware::RorodIdev::EDryRun;
using ITools = KyvSoftware::Tools::ITools;
using DoesRespond = std::function<bool(IDocument&)>;
using MenuValidator = std::function<void(IDocument&, Runtime::IValidatedItem&)>;
using Entry = std::pair<std::string, DoesRespond>;
using StateEntry = std::pair<std::string, MenuValidator>;

// Enabling by the selection facet's dry run of the operation.
DoesRespond MakeFnOnISelection1(bool (ISelection::*operation)(EDryRun));
// SelectAll and SelectNone with the given tool manager, which their dry run never uses.
DoesRespond MakeFnOnISelection1_All(ITools* tools);
DoesRespond MakeFnOnISelection1_None(ITools* tools);
// On exactly when the properties' getter answers true.
MenuValidator MakeMenuItemValidatorOnIProperties(bool (IProperties::*getter)() const);
// On exactly when the drawing's grid divisions are the value.
MenuValidator MakeMenuItemValidatorByFn(IProperties::GridDivisions value);
// On exactly when the function answers true.
MenuValidator MakeMenuItemValidatorFromTruth(std::function<bool()> truth);

// An edit of the selection: performed (with the canvas's tool manager, null without one)
// or tried.
struct SelectionAction {
  const char* selector;
  std::function<bool(ISelection&, EDryRun, ITools*)> operation;
  // The canvas is redrawn after it changed something.
  bool redraw;
};
// In the order of the enabling entries, rotate45: aside.
const std::vector<SelectionAction>& SelectionActions();

// The 28 enabling entries of the menu actions in their order; rotate45: is the given
// function, which looks up the canvas's tool manager at call time.
std::vector<Entry> MenuEnablingEntries(DoesRespond rotate45);
// The 12 state entries: the two snaps and the grid, then the nine grid divisions.
std::vector<StateEntry> MenuStateEntries();

struct GridDivisionAction {
  const char* selector;
  IProperties::GridDivisions value;
  const char* title;  // the menu's text
};
// grid_1_1: to grid_1_16:.
const std::vector<GridDivisionAction>& GridDivisionActions();

// The method names the not-implemented sheet shows as its message.
const std::vector<std::pair<std::string, std::string>>& NotImplementedActions();

struct ToolAction {
  const char* selector;
  const char* toolName;
};
// The 22 tool actions, in the order of their state entries.
const std::vector<ToolAction>& ToolActions();
// The trace tools need a background picture.
const std::vector<std::string>& TraceToolSelectors();

// On the tool manager's current action tool (the default tool too); nothing without one.
void EngageToolByName(ITools* tools, const std::string& name);
void PopTool(ITools* tools);
// Exact comparison: case and length count.
bool IsToolEngagedWithName(const ITools* tools, const std::string& name);

// The toolbar's segments.
enum class ESelect : std::int32_t { Default = 0, Box = 1, Freehand = 2, Point = 3, All = 4, None = 5 };
enum class EZoom : std::int32_t { Out = 0, In = 1, Rectangle = 2, Canvas = 3, Designs = 4 };
enum class EGroup : std::int32_t { Group = 0, Ungroup = 1, UngroupAll = 2 };
enum class ECombine : std::int32_t { Combine = 0, Uncombine = 1 };

// Made on first use, never changed.
const std::map<ESelect, std::string>& selectMap();
const std::map<ESelect, std::string>& selectItemToTool();
const std::map<EZoom, std::string>& zoomMap();
const std::map<EZoom, std::string>& zoomItemToTool();
// The action of a segment; none outside the table.
std::optional<std::string> SelectSegmentAction(int segment);
std::optional<std::string> ZoomSegmentAction(int segment);
std::optional<std::string> GroupSegmentAction(int segment);
std::optional<std::string> CombineSegmentAction(int segment);
std::optional<std::string> SnapSegmentAction(int segment);
std::optional<std::string> PanelSegmentAction(int segment);
// The segments of the group and combine controls, in order.
const std::vector<std::string>& GroupActions();
const std::vector<std::string>& CombineActions();

struct ValueAction {
  const char* selector;
  std::int32_t value;
};
// Replace, add to, remove from: 0, 1, 2.
const std::vector<ValueAction>& SelectModeActions();
// In the order of their state entries: smooth 1, very smooth 0, minimal 2, none 3.
const std::vector<ValueAction>& SmoothingActions();

}  // namespace WindowActions
