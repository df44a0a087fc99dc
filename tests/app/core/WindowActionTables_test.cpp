/*
 * Checks the tables that tie selector names to what a document window does: which menu items are
 * enabled, which are ticked, and which action a toolbar segment or tool name stands for. Enabling
 * entries are functions asked with a drawing, state entries write their answer into an item, and
 * the other tables are plain data. The tests pin names, order and values, because some readers go
 * by position. The last tests cover the zoom model that the window's controls bind to and the
 * registry of transformers by name.
 */
#include "core/WindowActionTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ValueTransformers.h"
#include "core/ZoomBindingModel.h"
#include "document/IDocument.h"
#include "document/IProperties.h"
#include "document/selection/ISelection.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"

namespace window_action_tables_test {

namespace {

using namespace WindowActions;
namespace RI = KyvSoftware::RorodIdev;

// Takes entries that unpack into a selector and a function, which fits both the enabling and the
// state table. Only the names are copied, in table order; no function is called.
std::vector<std::string> Selectors(const auto& entries) {
  std::vector<std::string> names;
  for (const auto& [selector, function] : entries) names.push_back(selector);
  return names;
}

// Adds a closed square of side 100 to the root: the fifth point repeats the first. The new path is
// not selected, so a test that needs a selection must call SelectAll afterwards.
void AddSquare(RI::IDocument& document) {
  auto path = std::make_shared<RI::CKyvCurvePath>();
  const KyvSoftware::CommonTypes::PointF points[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  const int corners[] = {1, 1, 1, 1, 1};
  path->AddCurve(points, corners, 5);
  document.RootNode()->Get()->ChildAdd(path);
}

TEST(WindowActionTablesTest, MenuEntriesComeInTheirOrder) {
  const std::vector<std::string> enabling = {
      "copy:",          "cut:",           "delete:",
      "selectAll:",     "deselectAll:",   "combinePaths:",
      "uncombinePaths:", "group:",        "ungroup:",
      "ungroupAll:",    "duplicateSelected:", "paste:",
      "convertToPointLine:", "convertToBezierLine:", "rotate45:",
      "filmstripMoveBack:", "filmstripMoveBackward:", "filmstripMoveForward:",
      "filmstripMoveFront:", "centerInCanvas:", "alignLeft:",
      "alignCenter:",   "alignRight:",    "distributeHorizontally:",
      "alignTop:",      "alignMiddle:",   "alignBottom:",
      "distributeVertically:"};
  EXPECT_EQ(Selectors(MenuEnablingEntries([](RI::IDocument&) { return false; })), enabling);
  const std::vector<std::string> state = {"toggleSnapToGrid:", "toggleSnapToLine:", "toggleGrid:", "grid_1_1:",
                                          "grid_1_2:",         "grid_1_3:",         "grid_1_4:",   "grid_1_5:",
                                          "grid_1_6:",         "grid_1_8:",         "grid_1_10:",  "grid_1_16:"};
  EXPECT_EQ(Selectors(MenuStateEntries()), state);
  // Every enabling entry but the turn is an action of the selection.
  std::vector<std::string> edits;
  // The selection actions are structs with a selector field, so their names are gathered here by
  // hand. The lists are compared in order: an action added to one table must be added at the same
  // place in the other.
  for (const SelectionAction& action : SelectionActions()) edits.push_back(action.selector);
  std::vector<std::string> withoutTurn = enabling;
  std::erase(withoutTurn, "rotate45:");
  EXPECT_EQ(edits, withoutTurn);
}

TEST(WindowActionTablesTest, EnablingIsTheDryRunOfTheDrawing) {
  const std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  std::map<std::string, DoesRespond> entries;
  // The functions are copied into a map so that they can be asked by name after the returned table
  // is gone. Looking up a name that is not in the table would insert an empty entry, so the
  // selectors below must match exactly.
  for (auto& [selector, function] : MenuEnablingEntries({})) entries[selector] = function;
  // Empty: nothing to select; nothing selected: nothing to copy.
  EXPECT_FALSE(entries["selectAll:"](*document));
  EXPECT_FALSE(entries["copy:"](*document));
  EXPECT_FALSE(entries["deselectAll:"](*document));

  AddSquare(*document);
  AddSquare(*document);
  // Two squares exist but neither is selected: selecting all is now possible, while grouping and
  // deleting still have nothing to work on.
  EXPECT_TRUE(entries["selectAll:"](*document));
  EXPECT_FALSE(entries["group:"](*document));
  EXPECT_FALSE(entries["delete:"](*document));
  // Perform makes this call change the selection. The entries themselves only ask, which the count
  // of two children at the end confirms after group and delete have been asked.
  document->Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
  EXPECT_TRUE(entries["deselectAll:"](*document));
  EXPECT_TRUE(entries["group:"](*document));
  EXPECT_TRUE(entries["delete:"](*document));
  // The dry runs changed nothing.
  EXPECT_EQ(document->RootNode()->Get()->GetKids().size(), 2u);
}

// A conversion whose handles would leave the drawing range is refused: its menu item is
// off, where it was on and its action did nothing and said nothing.
TEST(WindowActionTablesTest, AConversionThatWouldBeRefusedIsNotOffered) {
  const std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  std::map<std::string, DoesRespond> entries;
  for (auto& [selector, function] : MenuEnablingEntries({})) entries[selector] = function;
  // The local pointer keeps the path alive, so it can still be named when it is taken out of the
  // drawing further down.
  auto far = std::make_shared<RI::CKyvCurvePath>();
  const KyvSoftware::CommonTypes::PointF points[3] = {{0, 0}, {100, 100}, {0, 1.276e7f}};
  const int kinds[3] = {1, 0, 0};
  far->AddCurve(points, kinds, 3);
  document->RootNode()->Get()->ChildAdd(far);
  document->Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
  EXPECT_FALSE(entries["convertToBezierLine:"](*document));
  // A path within the range is offered and converted.
  document->RootNode()->Get()->ChildRemove(far.get());
  AddSquare(*document);
  // The square was added after the first SelectAll, so the selection has to be made again before
  // the entry is asked.
  document->Selection()->SelectAll(nullptr, RI::EDryRun::Perform);
  EXPECT_TRUE(entries["convertToBezierLine:"](*document));
  EXPECT_EQ(document->RootNode()->Get()->GetKids().front()->GetTypeName(), "KyvCurvePath");
}

// Sets each grid division in turn and asks all grid_1_ items for their state. The list of items
// that are on must equal the one expected name, so the test fails both when no item is on and when
// a second one is.
TEST(WindowActionTablesTest, ExactlyOneGridItemIsOn) {
  const std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  const std::vector<StateEntry> entries = MenuStateEntries();
  const struct {
    const char* selector;
    RI::IProperties::GridDivisions value;
  } known[] = {{"grid_1_8:", RI::IProperties::GridDivisions8},
               {"grid_1_10:", RI::IProperties::GridDivisions10},
               {"grid_1_16:", RI::IProperties::GridDivisions16}};
  // The stored value is not the number of divisions: 8, 10 and 16 are kept as 6, 7 and 8. Code
  // that took the value for the count would draw the wrong grid.
  EXPECT_EQ(known[0].value, 6);
  EXPECT_EQ(known[1].value, 7);
  EXPECT_EQ(known[2].value, 8);
  for (const GridDivisionAction& division : GridDivisionActions()) {
    document->Properties()->SetGridDivisions(division.value);
    std::vector<std::string> on;
    for (const auto& [selector, validator] : entries) {
      // rfind with position 0 tests for a prefix. It skips the snap and grid toggles, which share
      // the table but do not depend on the division.
      if (selector.rfind("grid_1_", 0) != 0) continue;
      Runtime::RecordingItem item(selector);
      validator(*document, item);
      // A validator that left the item untouched would leave state empty, and reading it below
      // would be undefined.
      ASSERT_TRUE(item.state.has_value()) << selector;
      if (*item.state == Runtime::ActionState::On) on.push_back(selector);
    }
    EXPECT_EQ(on, std::vector<std::string>{division.selector});
  }
  for (const auto& row : known) {
    // The selectors are C strings, so one side is made a std::string; comparing the pointers would
    // compare addresses. The iterators come from separate calls, which requires
    // GridDivisionActions() to return the same container each time.
    const auto it = std::find_if(GridDivisionActions().begin(), GridDivisionActions().end(),
                                 [&](const GridDivisionAction& a) { return std::string(a.selector) == row.selector; });
    ASSERT_NE(it, GridDivisionActions().end());
    EXPECT_EQ(it->value, row.value) << row.selector;
  }
}

TEST(WindowActionTablesTest, SnapAndGridItemsFollowTheProperties) {
  const std::unique_ptr<RI::IDocument> document = RI::MakeDocument();
  const std::vector<StateEntry> entries = MenuStateEntries();
  // Asks an entry by its position: 0 is toggleSnapToGrid:, 1 is toggleSnapToLine: and 2 is
  // toggleGrid:. A new entry placed before these shifts the indices used below.
  const auto state = [&](std::size_t index) {
    Runtime::RecordingItem item(entries[index].first);
    entries[index].second(*document, item);
    return item.state;
  };
  document->Properties()->SetSnapToGrid(false);
  document->Properties()->SetSnapToLine(true);
  document->Properties()->SetGridIsVisible(true);
  // The two snap properties are given opposite values above, so validators that read each other's
  // property would show here.
  EXPECT_EQ(state(0), Runtime::ActionState::Off);
  EXPECT_EQ(state(1), Runtime::ActionState::On);
  EXPECT_EQ(state(2), Runtime::ActionState::On);
}

// Each lookup turns a segment index into a selector. An index past the last segment, or -1 where
// tried, gives nullopt and not a neighbouring action, so a caller has to test the result before
// sending it.
TEST(WindowActionTablesTest, SegmentsSendTheirActions) {
  const struct {
    std::optional<std::string> (*lookup)(int);
    int segment;
    std::optional<std::string> action;
  } cases[] = {
      {SelectSegmentAction, 0, "toolSelectDefault:"},   {SelectSegmentAction, 1, "toolSelectBox:"},
      {SelectSegmentAction, 2, "toolSelectFreehand:"},  {SelectSegmentAction, 3, "toolSelectPoint:"},
      {SelectSegmentAction, 4, "selectAll:"},           {SelectSegmentAction, 5, "deselectAll:"},
      {SelectSegmentAction, 6, std::nullopt},           {SelectSegmentAction, -1, std::nullopt},
      {ZoomSegmentAction, 0, "zaZoomOut:"},             {ZoomSegmentAction, 1, "zaZoomIn:"},
      {ZoomSegmentAction, 2, "toolZoomRectangle:"},     {ZoomSegmentAction, 3, "zaZoomToCanvas:"},
      {ZoomSegmentAction, 4, "zaZoomToDesigns:"},       {ZoomSegmentAction, 5, std::nullopt},
      {GroupSegmentAction, 0, "group:"},                {GroupSegmentAction, 1, "ungroup:"},
      {GroupSegmentAction, 2, "ungroupAll:"},           {GroupSegmentAction, 3, std::nullopt},
      {CombineSegmentAction, 0, "combinePaths:"},       {CombineSegmentAction, 1, "uncombinePaths:"},
      {CombineSegmentAction, 2, std::nullopt},          {SnapSegmentAction, 0, "toggleSnapToGrid:"},
      {SnapSegmentAction, 1, "toggleSnapToLine:"},      {SnapSegmentAction, -1, std::nullopt},
      {PanelSegmentAction, 0, "toggleFilmstripPanel:"}, {PanelSegmentAction, 1, "toggleControlPanel:"},
      {PanelSegmentAction, 2, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(c.lookup(c.segment), c.action) << c.segment;

  // Only the four selection tools and the zoom rectangle show as selected.
  EXPECT_EQ(selectItemToTool().at(ESelect::Freehand), "selectFreehand");
  EXPECT_EQ(selectItemToTool().at(ESelect::Point), "selectPoint");
  EXPECT_EQ(selectItemToTool().size(), 4u);
  EXPECT_EQ(zoomItemToTool().size(), 1u);
  EXPECT_EQ(zoomItemToTool().at(EZoom::Rectangle), "zoomToRect");
}

TEST(WindowActionTablesTest, ToolActionsEngageTheirTools) {
  // The size is asserted first because the indices up to 21 below would otherwise read past the
  // end of a shorter table. The checks go by position, so an entry inserted in the middle makes
  // them fail.
  ASSERT_EQ(ToolActions().size(), 22u);
  EXPECT_STREQ(ToolActions()[0].selector, "toolPointDraw:");
  EXPECT_STREQ(ToolActions()[0].toolName, "createPoint");
  EXPECT_STREQ(ToolActions()[1].toolName, "createFreehand");
  EXPECT_STREQ(ToolActions()[15].selector, "toolZoomRectangle:");
  EXPECT_STREQ(ToolActions()[15].toolName, "zoomToRect");
  EXPECT_STREQ(ToolActions()[21].selector, "toolTraceLine:");
  EXPECT_STREQ(ToolActions()[21].toolName, "traceLine");
  // Without a tool the answer is false, so callers may ask while no tool is engaged.
  EXPECT_FALSE(IsToolEngagedWithName(nullptr, "selectDefault"));
}

// The table order is not the order of the values: smoothingSmooth: comes first with 1 and
// smoothingVerySmooth: second with 0. A value must therefore be taken from the entry, not from its
// index.
TEST(WindowActionTablesTest, SelectModeAndSmoothingValues) {
  const std::vector<std::pair<std::string, int>> modes = {
      {"selectModeReplace:", 0}, {"selectModeAddTo:", 1}, {"selectModeRemoveFrom:", 2}};
  const std::vector<std::pair<std::string, int>> smoothing = {
      {"smoothingSmooth:", 1}, {"smoothingVerySmooth:", 0}, {"smoothingMinimalSmooth:", 2}, {"smoothingNoSmooth:", 3}};
  std::vector<std::pair<std::string, int>> seen;
  for (const ValueAction& action : SelectModeActions()) seen.emplace_back(action.selector, action.value);
  EXPECT_EQ(seen, modes);
  seen.clear();
  for (const ValueAction& action : SmoothingActions()) seen.emplace_back(action.selector, action.value);
  EXPECT_EQ(seen, smoothing);
}

// A control that sets the percentage already shows it, so only the text is announced; announcing
// the percentage too would write back into the control being moved. A zoom set on the Zoom object
// itself has no such control, and both keys are announced.
TEST(ZoomBindingModelTest, TheSettingControlIsNotWrittenBack) {
  // Declared before the zoom that refers to it, so it is destroyed after it. Time passes only
  // through Advance, which lets the test reach the delayed callback without waiting.
  Runtime::ManualScheduler scheduler;
  auto zoom = std::make_shared<Zoom>(scheduler);
  std::vector<float> fired;
  zoom->setZoomDidChange([&fired](float percentage) { fired.push_back(percentage); });
  ZoomBindingModel model(zoom);
  std::vector<std::string> changed;
  KyvSoftware::CNotifierBucket bucket;
  bucket.AddObserver([&changed](const std::string& key) { changed.push_back(key); }, model.DidChange());

  EXPECT_TRUE(model.SetValueForKey("zoomPercentage", Runtime::Value(250.0)));
  EXPECT_EQ(zoom->zoomPercentage(), 250.0f);
  EXPECT_EQ(changed, std::vector<std::string>{"zoomPercentageText"});
  EXPECT_EQ(std::get<std::string>(model.ValueForKey("zoomPercentageText")), "250%");
  // The model and its text change at once, but setZoomDidChange's callback is awaited for
  // kFireDelaySeconds; advancing by just that much must deliver 250 exactly once.
  scheduler.Advance(Zoom::kFireDelaySeconds);
  EXPECT_EQ(fired, std::vector<float>{250.0f});

  // The canvas's own zoom reaches every control.
  changed.clear();
  zoom->setZoomPercentage(50.0f, false);
  EXPECT_EQ(changed, (std::vector<std::string>{"zoomPercentageText", "zoomPercentage"}));
  EXPECT_EQ(std::get<double>(model.ValueForKey("zoomPercentage")), 50.0);
  // The text is for reading only, and the percentage takes a number and not text, so both writes
  // return false.
  EXPECT_FALSE(model.SetValueForKey("zoomPercentageText", Runtime::Value(std::string("7%"))));
  EXPECT_FALSE(model.SetValueForKey("zoomPercentage", Runtime::Value(std::string("7%"))));
}

// An unknown name gives null and not a default. The name is set through the constant and read
// through the literal, so a change of the constant shows here. Setting null takes the entry out
// again, which matters because the registry is shared and would otherwise carry it into later
// tests.
TEST(ValueTransformerRegistryTest, NamesGiveTheirTransformers) {
  EXPECT_EQ(ValueTransformerForName("ZoomByAnotherName"), nullptr);
  auto transformer = std::make_shared<KYVZoomPercentageTransformer>();
  SetValueTransformerForName(kZoomPercentageTransformerName, transformer);
  EXPECT_EQ(ValueTransformerForName("KYVZPT"), transformer);
  SetValueTransformerForName(kZoomPercentageTransformerName, nullptr);
  EXPECT_EQ(ValueTransformerForName("KYVZPT"), nullptr);
}

}  // namespace

}  // namespace window_action_tables_test
