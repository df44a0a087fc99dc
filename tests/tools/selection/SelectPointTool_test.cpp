// The point selection tool: polygons clicked point by point, closed on their first point
// or finished by Return, a double-click or the context menu; points dragged, inserted and
// deleted; and the hand-over to the select tracker while no polygon is being built.
#include <gtest/gtest.h>

#include <vector>

#include "SelectionToolScene.h"
#include "document/IProperties.h"
#include "tools/selection/SelectionTools.h"

namespace select_point_tool_test {

using namespace SelectionToolTest;

namespace {

Scene PointScene() { return Scene(MakeSelectPointTool); }

void Clicks(Scene& scene, const std::vector<PointF>& points, ModifierFlags flags = {}) {
  for (const PointF& p : points) scene.Click(p, flags);
}

// The markers of the polygon points as drawn: centre and whether it is a corner (square).
std::vector<std::pair<PointF, bool>> Markers(Scene& scene) {
  std::vector<std::pair<PointF, bool>> markers;
  for (const auto& [shape, properties] : scene.Draw(60).shapes) {
    if (shape.rectCtr) markers.push_back({shape.rectCtr->centre, true});
    if (shape.ellipse) markers.push_back({shape.ellipse->centre, false});
  }
  return markers;
}

std::size_t MenuItems(Scene& scene) { return scene.tool->GetContextMenuTool()->GetContextMenuItems().size(); }

KeysState Return() {
  KeysState keys;
  keys.enter = true;
  return keys;
}

// Around d and e.
const std::vector<PointF> kAroundD = {{-10, 290}, {110, 290}, {110, 410}, {-10, 410}};

}  // namespace

TEST(SelectPointTool, NameLayersAndFacets) {
  Scene scene = PointScene();
  EXPECT_EQ(scene.tool->ToolName(), KyvSoftware::optional<std::string>("selectPoint"));
  EXPECT_FALSE(scene.tool->GetActionTool()->IsTemporaryTool());
  ASSERT_NE(scene.tool->GetContextMenuTool(), nullptr);
  const auto [layers, count] = scene.tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(layers[0], 50);
  EXPECT_EQ(layers[1], 60);
  EXPECT_FALSE(scene.Mouse().OnLButtonDblClick({}, {0, 0}));
}

TEST(SelectPointTool, ClickingTheFirstPointClosesAndSelects) {
  Scene scene = PointScene();
  Clicks(scene, {kAroundD[0], kAroundD[1], kAroundD[2]});
  EXPECT_EQ(Markers(scene).size(), 3u);
  // Hovering: the first point closes, another moves, elsewhere a point is added.
  EXPECT_EQ(scene.Cursor({-9, 291}), "close");
  EXPECT_EQ(scene.Cursor({110, 291}), "move_point");
  EXPECT_EQ(scene.Cursor({-10, 410}), "handle_curve");
  EXPECT_EQ(scene.Cursor({-10, 410}, Flag("select_point_should_be_corner")), "handle_corner");
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));
  // A fourth point, then the first again: selected at once.
  scene.Click(kAroundD[3]);
  scene.Click({-9, 291});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(Markers(scene).empty());
  EXPECT_EQ(MenuItems(scene), 0u);
  EXPECT_TRUE(scene.undoNames.empty());
  ASSERT_FALSE(scene.delegate.invalidations.empty());
  EXPECT_FALSE(scene.delegate.invalidations.back().has_value());

  // Three points are enough: a triangle around b, its group selected in place of d and e.
  Clicks(scene, {{290, -10}, {420, -10}, {290, 120}, {291, -9}});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, true, false, false}));
}

TEST(SelectPointTool, ReturnDoubleClickAndMenuFinish) {
  Scene scene = PointScene();
  // Two points finished by Return: nothing selected, the points dropped.
  Clicks(scene, {kAroundD[0], kAroundD[1]});
  EXPECT_EQ(MenuItems(scene), 0u);
  EXPECT_TRUE(scene.Keys().OnKeyUp(Return(), 1, {}));
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(Markers(scene).empty());
  // The same by a double-click.
  Clicks(scene, {kAroundD[0], kAroundD[1]});
  EXPECT_TRUE(scene.Mouse().OnLButtonDblClick({}, kAroundD[1]));
  EXPECT_TRUE(Markers(scene).empty());
  EXPECT_FALSE(scene.Mouse().OnLButtonDblClick({}, kAroundD[1]));

  // From three points the menu offers to finish.
  Clicks(scene, {kAroundD[0], kAroundD[1], kAroundD[2]});
  auto items = scene.tool->GetContextMenuTool()->GetContextMenuItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key, "context-menu.finish_point_select");
  EXPECT_EQ(items[0].text, "Finish Line");
  scene.Click(kAroundD[3]);
  items[0].action();
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(Markers(scene).empty());

  // Return with four points, in add mode.
  scene.delegate.selectMode = 1;
  Clicks(scene, {{-10, -10}, {210, -10}, {210, 110}, {-10, 110}});
  scene.Keys().OnKeyUp(Return(), 1, {});
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{true, false, true, true}));
}

TEST(SelectPointTool, ReturnEndingANudgeDoesNotFinish) {
  Scene scene = PointScene();
  scene.Select({scene.a.get()});
  Clicks(scene, {{500, 500}, {600, 500}, {600, 600}});
  EXPECT_TRUE(scene.Keys().OnKeyDown(Arrows(false, false, false, true), 1, {}));
  EXPECT_TRUE(scene.Keys().OnKeyUp(Return(), 1, {}));
  EXPECT_EQ(Markers(scene).size(), 3u);
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected"}));
  EXPECT_NEAR(scene.Bounds(*scene.a).y, 10, 1e-3);
  // The next Return finishes; nothing lies inside, so replacing empties the selection.
  EXPECT_TRUE(scene.Keys().OnKeyUp(Return(), 1, {}));
  EXPECT_TRUE(Markers(scene).empty());
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, false, false}));
  // Keys other than the arrows are taken too.
  KeysState space;
  space.space = true;
  EXPECT_TRUE(scene.Keys().OnKeyDown(space, 1, {}));
}

TEST(SelectPointTool, PolygonPointsIgnoreTheGrid) {
  Scene scene = PointScene();
  scene.document->Properties()->SetSnapToGrid(true);
  scene.document->Properties()->SetGridSize(100);
  scene.document->Properties()->SetGridDivisions(IProperties::GridDivisions1);
  scene.Click({513, 527});
  scene.Click({613, 531}, Flag("select_point_should_be_corner"));
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{{{513, 527}, false}, {{613, 531}, true}}));
}

TEST(SelectPointTool, IdlePressesGoToTheTracker) {
  Scene scene = PointScene();
  EXPECT_EQ(scene.Cursor({30, 20}), "select_point");
  scene.Select({scene.a.get()});
  EXPECT_EQ(scene.Cursor({30, 20}), "select_box_move");
  EXPECT_EQ(scene.Cursor({600, 600}), "select_point");
  scene.delegate.cursorLog.clear();
  scene.DragFromTo({30, 20}, {80, 40}, 5);
  EXPECT_NEAR(scene.Bounds(*scene.a).x, 50, 1e-3);
  EXPECT_NEAR(scene.Bounds(*scene.a).y, 20, 1e-3);
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Move Selected"}));
  EXPECT_TRUE(scene.delegate.cursorLog.empty());
  EXPECT_TRUE(Markers(scene).empty());
  // A part that accepts no change (the flip acts at the press) stores nothing in the drag.
  scene.Select({scene.a.get()});
  scene.undoNames.clear();
  scene.DragFromTo({150, 15}, {150, -60}, 3);
  EXPECT_EQ(scene.undoNames, (std::vector<std::string>{"Mirror Up Down"}));
  EXPECT_TRUE(Markers(scene).empty());

  // In add and remove mode an idle press begins a polygon, even on a handle.
  scene.delegate.selectMode = 1;
  EXPECT_EQ(scene.Cursor({80, 40}), "select_point_add_to");
  scene.delegate.selectMode = 2;
  EXPECT_EQ(scene.Cursor({80, 40}), "select_point_remove_from");
  scene.Click({80, 40});
  EXPECT_EQ(Markers(scene).size(), 1u);
  // Once building, handles are not handed over.
  scene.delegate.selectMode = 0;
  scene.Click({100, 70});
  EXPECT_EQ(Markers(scene).size(), 2u);
  EXPECT_EQ(scene.undoNames.size(), 1u);
}

TEST(SelectPointTool, InsertDeleteAndDragPoints) {
  Scene scene = PointScene();
  Clicks(scene, {{500, 500}, {700, 500}, {700, 700}});
  const ModifierFlags insertDelete = Flag("select_point_insert_delete");
  EXPECT_EQ(scene.Cursor({600, 505}, insertDelete), "insert_point");
  scene.Click({600, 505}, insertDelete);
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{
                                {{500, 500}, false}, {{600, 505}, false}, {{700, 500}, false}, {{700, 700}, false}}));
  EXPECT_EQ(scene.Cursor({601, 506}, insertDelete), "delete_point");
  scene.Click({601, 506}, insertDelete);
  EXPECT_EQ(Markers(scene).size(), 3u);

  // A drag moves a point; the toggle held at the release flips its corner flag.
  scene.delegate.Drag({740, 480});
  scene.delegate.Drag({750, 470}, Flag("select_point_toggle_handle"));
  scene.delegate.Release({760, 460}, Flag("select_point_toggle_handle"));
  scene.Press({700, 500});
  EXPECT_EQ(scene.delegate.permanentCursor, optional<std::string>("move_point"));
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{
                                {{500, 500}, false}, {{760, 460}, true}, {{700, 700}, false}}));

  // Dragging the last point onto the first closes the polygon and selects.
  Clicks(scene, {{480, 720}});
  scene.delegate.Drag({490, 510});
  scene.delegate.Release({501, 501});
  scene.Press({480, 720});
  EXPECT_TRUE(Markers(scene).empty());
}

TEST(SelectPointTool, ActivationEmptiesAndDeactivationFinishes) {
  Scene scene = PointScene();
  Clicks(scene, {kAroundD[0], kAroundD[1]});
  scene.tool->GetActionTool()->OnSetActive();
  EXPECT_TRUE(Markers(scene).empty());
  Clicks(scene, kAroundD);
  scene.reports.clear();
  scene.tool->GetActionTool()->OnKillActive();
  EXPECT_EQ(scene.Selection(), (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(Markers(scene).empty());
  ASSERT_FALSE(scene.reports.empty());
  EXPECT_EQ(scene.reports.back().changed, (std::set<ESelectionTransformType>{SelectionTransformAvailability}));

  // Without a document the points stay.
  ToolTest::FakeToolDelegate bare;
  scene.tool->SetDelegate(bare);
  for (const PointF& p : kAroundD) {
    bare.Release(p);
    bare.Press(p);
    scene.Mouse().OnLButtonDown({}, p);
  }
  scene.Keys().OnKeyUp(Return(), 1, {});
  EXPECT_EQ(Markers(scene).size(), 4u);
  EXPECT_EQ(MenuItems(scene), 1u);
}

}  // namespace select_point_tool_test
