// The default selection tool driven by scripted presses, drags and keys: how modifier
// flags and the window's mode choose between selecting and dragging a handle, the undo
// steps of drags and nudges, and what it tells the transform window.
#include <gtest/gtest.h>

#include "SelectionToolScene.h"
#include "tools/selection/SelectionTools.h"

namespace select_default_tool_test {

using namespace SelectionToolTest;

namespace {

Scene DefaultScene() { return Scene(MakeSelectDefaultTool); }

}  // namespace

TEST(SelectDefaultTool, NameLayersAndFacets) {
  Scene scene = DefaultScene();
  EXPECT_EQ(scene.tool->ToolName(), KyvSoftware::optional<std::string>("selectDefault"));
  ASSERT_NE(scene.tool->GetActionTool(), nullptr);
  EXPECT_FALSE(scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_EQ(scene.tool->GetGestureTool(), nullptr);
  EXPECT_EQ(scene.tool->GetContextMenuTool(), nullptr);
  const auto [layers, count] = scene.tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(layers[0], 50);
  EXPECT_NE(dynamic_cast<ISelectionTool*>(scene.tool.get()), nullptr);
}

TEST(SelectDefaultTool, CursorsOfTheSelectMethods) {
  struct Case {
    int mode;
    const char* flag;
    PointF at;
    const char* cursor;
  };
  // a is selected: (30, 20) lies on its move area, (0, 0) on its first size corner.
  const Case cases[] = {
      {0, "", {600, 600}, "default_one"},
      {0, "select_default_toggle", {600, 600}, "select_default_toggle"},
      {0, "select_default_beneath", {600, 600}, "select_default_beneath"},
      {1, "", {600, 600}, "select_default_add"},
      {1, "select_default_toggle", {600, 600}, "select_default_add"},
      {1, "select_default_beneath", {600, 600}, "select_default_beneath_add"},
      {2, "", {600, 600}, "select_default_subtract"},
      {2, "select_default_beneath", {600, 600}, "select_default_beneath_subtract"},
      {0, "", {30, 20}, "select_box_move"},
      {0, "select_default_toggle", {30, 20}, "select_default_toggle"},
      {0, "select_default_beneath", {30, 20}, "select_default_beneath"},
      {1, "", {30, 20}, "select_default_add"},
  };
  Scene scene = DefaultScene();
  scene.Select({scene.a.get()});
  for (const Case& c : cases) {
    scene.delegate.selectMode = c.mode;
    const ModifierFlags flags = std::string(c.flag).empty() ? ModifierFlags() : Flag(c.flag);
    EXPECT_EQ(scene.Cursor(c.at, flags), c.cursor) << c.mode << " " << c.flag << " " << c.at.x;
  }
  // A size corner shows its own cursor in replace, toggle and beneath modes alike.
  scene.delegate.selectMode = 0;
  const std::string corner = scene.tracker->parts[scene.PartOfType(SelectTrackerCorner0)]->Cursor();
  EXPECT_EQ(scene.Cursor({0, 0}), corner);
  EXPECT_EQ(scene.Cursor({0, 0}, Flag("select_default_toggle")), corner);
  EXPECT_EQ(scene.Cursor({0, 0}, Flag("select_default_beneath")), corner);
}

TEST(SelectDefaultTool, ClicksSelectByPoint) {
  Scene scene = DefaultScene();
  // Replace: the object under the pointer; a path of a group selects the group.
  EXPECT_TRUE(scene.Click({30, 20}));
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(scene.delegate.invalidations.empty());
  EXPECT_FALSE(scene.delegate.invalidations.back().has_value());
  scene.Click({320, 20});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(scene.IsSelected(*scene.c));

  // Add mode: a click on empty canvas changes nothing, a click on an object adds it.
  scene.delegate.selectMode = 1;
  scene.delegate.invalidations.clear();
  scene.Click({600, 600});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(scene.delegate.invalidations.empty());
  scene.Click({30, 20});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, true, false, false}));
  // Subtract mode, also over a handle of the selection: no drag, the object goes.
  scene.delegate.selectMode = 2;
  scene.Click({30, 20});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));

  // Replace on empty canvas clears the selection and redraws the whole view.
  scene.delegate.selectMode = 0;
  scene.delegate.invalidations.clear();
  scene.Click({600, 600});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));
  ASSERT_FALSE(scene.delegate.invalidations.empty());
  EXPECT_FALSE(scene.delegate.invalidations.back().has_value());
  EXPECT_TRUE(scene.undoNames.empty());
}

TEST(SelectDefaultTool, ToggleFlagTogglesOnTheMoveAreaAndDragsHandles) {
  Scene scene = DefaultScene();
  scene.Select({scene.a.get()});
  // On the move area the object under the pointer is toggled, not moved.
  scene.DragFromTo({30, 20}, {60, 50}, 1, Flag("select_default_toggle"));
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));
  ExpectRect(scene.Bounds(*scene.a), {0, 0, 200, 100});
  EXPECT_TRUE(scene.undoNames.empty());

  // On a size handle it drags the handle.
  scene.Select({scene.a.get()});
  scene.DragFromTo({0, 0}, {-20, -10}, 3, Flag("select_default_toggle"));
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, false, false}));
  ExpectRect(scene.Bounds(*scene.a), {-20, -10, 220, 110});
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Resize Selected"}));
}

TEST(SelectDefaultTool, MoveDragIsOneUndoStep) {
  Scene scene = DefaultScene();
  scene.Select({scene.a.get()});
  scene.delegate.cursorLog.clear();
  scene.DragFromTo({30, 20}, {70, 50}, 20);
  ExpectRect(scene.Bounds(*scene.a), {40, 30, 200, 100});
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected"}));
  EXPECT_EQ(scene.undoKeys, (std::vector<std::string>{"undo.move_selected"}));
  // The part's cursor for the length of the press; the frame follows the selection.
  EXPECT_EQ(scene.delegate.cursorLog, (std::vector<std::string>{"push select_box_move", "pop select_box_move"}));
  ExpectRect(*KyvSoftware::Tools::GetBounds(
                 KyvSoftware::Tools::Shape::FromPolyline(*GetTrackerPolygonInDocCoords(*scene.tracker), true), {}),
             {40, 30, 200, 100});
  ASSERT_FALSE(scene.delegate.invalidations.empty());
  EXPECT_FALSE(scene.delegate.invalidations.back().has_value());
  // Undone in one step.
  EXPECT_EQ(scene.document->UndoRedo()->ApplyUndo(), KyvSoftware::optional<std::string>("undo.move_selected"));
  EXPECT_FALSE(scene.document->UndoRedo()->CanUndo().has_value());
}

TEST(SelectDefaultTool, ClicksOnHandlesWithoutMotionStoreNothing) {
  Scene scene = DefaultScene();
  scene.Select({scene.a.get()});
  for (PointF at : {PointF{30, 20}, PointF{0, 0}, PointF{200, 100}}) {
    scene.Click(at);
    EXPECT_TRUE(scene.undoNames.empty()) << at.x;
    EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, false, false}));
    ExpectRect(scene.Bounds(*scene.a), {0, 0, 200, 100});
  }
  EXPECT_FALSE(scene.document->UndoRedo()->CanUndo().has_value());
}

TEST(SelectDefaultTool, RotationOriginAndFlipHandles) {
  Scene scene = DefaultScene();
  scene.Select({scene.a.get()});
  // The rotation origin sits on the centre: it moves without an undo step.
  scene.DragFromTo({100, 50}, {130, 70}, 4);
  ASSERT_TRUE(scene.tracker->rotateOrigin && scene.tracker->rotateOrigin->has_value());
  EXPECT_NEAR((**scene.tracker->rotateOrigin).x, 130, 1e-3);
  EXPECT_NEAR((**scene.tracker->rotateOrigin).y, 70, 1e-3);
  EXPECT_TRUE(scene.undoNames.empty());
  ExpectRect(scene.Bounds(*scene.a), {0, 0, 200, 100});

  // A flip acts on the press; dragging after it does nothing more and runs no loop.
  scene.Select({scene.a.get()});
  ASSERT_EQ(scene.tracker->parts[3]->Cursor(), "select_box_mirror_updown");
  scene.delegate.cursorLog.clear();
  scene.delegate.requests.clear();
  scene.DragFromTo({100, -5}, {100, -40}, 2);
  EXPECT_EQ(scene.undoNames.size(), 1u);
  ExpectRect(scene.Bounds(*scene.a), {0, 0, 200, 100});
  EXPECT_TRUE(scene.delegate.requests.empty());
  EXPECT_TRUE(scene.delegate.cursorLog.empty());
}

TEST(SelectDefaultTool, BeneathModeDragsOnlySizeCorners) {
  Scene scene = DefaultScene();
  scene.Select({scene.d.get()});
  // On the move area: the object beneath the selected one (e lies under d).
  scene.Click({40, 340}, Flag("select_default_beneath"));
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, true}));
  scene.Click({40, 340}, Flag("select_default_beneath"));
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, true, false}));
  EXPECT_TRUE(scene.undoNames.empty());
  // On a size corner: a drag of that corner.
  scene.DragFromTo({100, 400}, {120, 410}, 2, Flag("select_default_beneath"));
  ExpectRect(scene.Bounds(*scene.d), {0, 300, 120, 110});
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Resize Selected"}));
}

TEST(SelectDefaultTool, NudgingMovesTheSelection) {
  Scene scene = DefaultScene();
  KyvSoftware::Tools::IKeyboardTool& keys = scene.Keys();
  // Without a selection an arrow stores no step and moves nothing.
  EXPECT_TRUE(keys.OnKeyDown(Arrows(true, false, false, false), 1, {}));
  EXPECT_TRUE(keys.OnKeyUp(Arrows(true, false, false, false), 1, {}));
  EXPECT_TRUE(scene.undoNames.empty());
  EXPECT_FALSE(scene.document->UndoRedo()->CanUndo().has_value());

  scene.Select({scene.a.get()});
  // Left wins over up.
  EXPECT_TRUE(keys.OnKeyDown(Arrows(true, true, false, false), 1, {}));
  ExpectRect(scene.Bounds(*scene.a), {-10, 0, 200, 100});
  // A burst of repeats then a release: one step.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(keys.OnKeyDown(Arrows(false, false, false, true), i == 0 ? 1 : 2, {}));
  EXPECT_TRUE(keys.OnKeyUp(Arrows(false, false, false, true), 1, {}));
  EXPECT_FALSE(keys.OnKeyUp(Arrows(false, false, false, true), 1, {}));
  ExpectRect(scene.Bounds(*scene.a), {-10, 60, 200, 100});
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected"}));
  // The frame keeps its rectangle and carries the nudges in its stack.
  ExpectRect(*scene.tracker->rect, {0, 0, 200, 100});
  EXPECT_NEAR(scene.tracker->stack.translation.x, -10, 1e-4);
  EXPECT_NEAR(scene.tracker->stack.translation.y, 60, 1e-4);

  // Modifiers do not change the distance; any key release ends the burst.
  ModifierFlags shift;
  KyvSoftware::Tools::SetModifierFlagsForMac(shift, true, false, false, false);
  EXPECT_TRUE(keys.OnKeyDown(Arrows(false, false, true, false), 1, shift));
  KeysState enter;
  enter.enter = true;
  EXPECT_FALSE(keys.OnKeyDown(enter, 1, {}));
  EXPECT_TRUE(keys.OnKeyUp(enter, 1, {}));
  EXPECT_TRUE(keys.OnKeyDown(Arrows(false, true, false, false), 1, {}));
  EXPECT_TRUE(keys.OnKeyUp(Arrows(false, true, false, false), 1, {}));
  ExpectRect(scene.Bounds(*scene.a), {0, 50, 200, 100});
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected", "Move Selected", "Move Selected"}));
  // Undo brings back the drawing before the last burst.
  scene.document->UndoRedo()->ApplyUndo();
  ExpectRect(scene.Bounds(*scene.Root().GetKids().front()), {0, 60, 200, 100});
}

TEST(SelectDefaultTool, ActivationTalksToTheTransformWindow) {
  Scene scene = DefaultScene();
  scene.Select({scene.a.get()});
  scene.reports.clear();
  scene.tool->GetActionTool()->OnSetActive();
  ASSERT_GE(scene.reports.size(), 1u);
  EXPECT_TRUE(scene.reports[0].changed.empty());
  EXPECT_EQ(scene.reports[0].value, SelectionTransformValue());
  EXPECT_EQ(scene.reports[0].document, scene.document.get());
  EXPECT_EQ(scene.reports[0].context, SelectionNotifyRequestReport);

  scene.reports.clear();
  scene.tool->GetActionTool()->OnKillActive();
  ASSERT_EQ(scene.reports.size(), 1u);
  EXPECT_EQ(scene.reports[0].changed, (std::set<ESelectionTransformType>{SelectionTransformAvailability}));
  EXPECT_TRUE(scene.reports[0].value.available.empty());
  EXPECT_EQ(scene.reports[0].context, SelectionNotifyReport);

  // Without a document nothing is sent.
  ToolTest::FakeToolDelegate bare;
  scene.tool->SetDelegate(bare);
  scene.reports.clear();
  scene.tool->GetActionTool()->OnSetActive();
  scene.tool->GetActionTool()->OnKillActive();
  EXPECT_TRUE(scene.reports.empty());
  EXPECT_TRUE(scene.Press({30, 20}));
}

TEST(SelectDefaultTool, DrawsTheHandlesOnItsLayer) {
  Scene scene = DefaultScene();
  EXPECT_TRUE(scene.Draw(50).shapes.empty());
  scene.Select({scene.a.get()});
  EXPECT_FALSE(scene.Draw(50).shapes.empty());
  EXPECT_TRUE(scene.Draw(60).shapes.empty());
  EXPECT_EQ(scene.tool->GetDrawTool() != nullptr, true);
  EXPECT_EQ(dynamic_cast<ISelectionTool*>(scene.tool.get())->Rotate45(EDryRun::DryRun), 1);
}

}  // namespace select_default_tool_test
