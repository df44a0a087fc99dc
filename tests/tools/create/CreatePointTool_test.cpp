// The point creation tool driven as the canvas drives it: corner and curve points placed
// where the button is released, dragged, inserted and deleted, the line closed on its
// first point, and the corner/curve path each way of finishing adds.
#include <gtest/gtest.h>

#include "CreateToolScene.h"
#include "document/IProperties.h"
#include "draw/KyvCurvePath.h"
#include "tools/create/CreateTools.h"

namespace create_point_tool_test {

using namespace CreateToolTest;
using State = StatesCornerNonCorner;

namespace {

Scene PointScene(bool withDocument = true) { return Scene(MakeCreatePointTool, withDocument); }

const CCurve<StatesCornerNonCorner>& OnlyCurve(Scene& scene) {
  const std::vector<CKyvCurvePath*> paths = scene.Paths<CKyvCurvePath>();
  EXPECT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths.at(0)->GetCurves().size(), 1u);
  return paths.at(0)->GetCurves().at(0);
}

// Copying by iterators gives a plain vector, which can be compared with a literal list in one
// check.
std::vector<PointF> Points(const CCurve<StatesCornerNonCorner>& curve) {
  return {curve.m_points.begin(), curve.m_points.end()};
}
std::vector<State> States(const CCurve<StatesCornerNonCorner>& curve) {
  return {curve.m_states.begin(), curve.m_states.end()};
}

// The point markers as drawn: centre and whether it is a corner (square).
std::vector<std::pair<PointF, bool>> Markers(Scene& scene) {
  // Shapes on the layer that are neither a centred rectangle nor an ellipse, such as line pieces,
  // are skipped. The markers keep the order in which they are drawn, and the tests read that as
  // the order of the points along the line.
  std::vector<std::pair<PointF, bool>> markers;
  for (const auto& [shape, properties] : scene.Draw(60).shapes) {
    if (shape.rectCtr) markers.push_back({shape.rectCtr->centre, true});
    if (shape.ellipse) markers.push_back({shape.ellipse->centre, false});
  }
  return markers;
}

void Clicks(Scene& scene, const std::vector<PointF>& points, ModifierFlags flags = {}) {
  for (const PointF& p : points) scene.Click(p, flags);
}

}  // namespace

TEST(CreatePointTool, FacetsAndLayers) {
  Scene scene = PointScene();
  EXPECT_FALSE(scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_FALSE(scene.tool->ToolName());
  const auto [layers, count] = scene.tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(layers[0], 50);
  EXPECT_EQ(layers[1], 60);
  EXPECT_FALSE(scene.Mouse().OnLButtonDblClick({}, {0, 0}));
  EXPECT_TRUE(scene.MenuKeys().empty());
  EXPECT_EQ(scene.Cursor({0, 0}), "select_point");
}

TEST(CreatePointTool, AClickPlacesAPointWhereTheButtonIsReleased) {
  Scene scene = PointScene();
  // The drag and the release are queued before Press, which plays them back. The point ends up at
  // the release (40, 10), and nothing stays at the press (10, 10).
  scene.delegate.Drag({30, 30});
  scene.delegate.Release({40, 10});
  EXPECT_TRUE(scene.Press({10, 10}));
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{{{40, 10}, false}}));
  scene.Click({100, 10}, Flag("create_point_should_be_corner"));
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{{{40, 10}, false}, {{100, 10}, true}}));
  EXPECT_EQ(scene.PathCount(), 0u);
}

TEST(CreatePointTool, ClickOnTheFirstOfThreePointsClosesTheLine) {
  Scene scene = PointScene();
  Clicks(scene, {{0, 0}, {100, 0}});
  scene.Click({100, 100}, Flag("create_point_should_be_corner"));
  // The first marker turns orange with the third point.
  const auto shapes = scene.Draw(60).shapes;
  // Only the marker centred on exactly (0, 0) is looked at; a fill without blue is taken as
  // orange.
  bool orange = false;
  for (const auto& [shape, properties] : shapes)
    if (shape.ellipse && shape.ellipse->centre == PointF{0, 0}) orange = properties.fill->blue == 0;
  EXPECT_TRUE(orange);
  // The cursor tells what a press would do: (2, 2) is within reach of the first point and closes,
  // (100, 98) is 2 away from the third point and moves it, and (50, 50) is near no point, so a new
  // one would be placed there.
  EXPECT_EQ(scene.Cursor({2, 2}), "close");
  EXPECT_EQ(scene.Cursor({100, 98}), "move_point");
  EXPECT_EQ(scene.Cursor({50, 50}), "handle_curve");
  EXPECT_EQ(scene.Cursor({50, 50}, Flag("create_point_toggle_handle")), "handle_corner");

  scene.Click({2, 2});
  const CCurve<StatesCornerNonCorner>& curve = OnlyCurve(scene);
  // Closing repeats the first point, so three placed points give four stored ones. The click
  // position (2, 2) itself is not stored.
  EXPECT_EQ(Points(curve), (std::vector<PointF>{{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
  // Stored states: 1 curve, 0 corner; the closing point takes the first one's.
  EXPECT_EQ(States(curve), (std::vector<State>{State::NonCorner, State::NonCorner, State::Corner, State::NonCorner}));
  ASSERT_EQ(scene.undo.size(), 1u);
  EXPECT_EQ(scene.undo[0], (Localization::LocalizableString{"undo.add_point_line", "Point Draw"}));
  scene.ExpectNewObject(*scene.Paths<CKyvCurvePath>()[0]);
  EXPECT_TRUE(Markers(scene).empty());
  EXPECT_TRUE(scene.document->UndoRedo()->ApplyUndo());
  EXPECT_EQ(scene.PathCount(), 0u);
}

TEST(CreatePointTool, OfTwoPointsTheFirstIsDraggedInstead) {
  Scene scene = PointScene();
  Clicks(scene, {{0, 0}, {100, 0}});
  // Two points are too few to close, so a press on the first one grabs it. The point goes to the
  // mouse position itself: grabbed at (2, 2) and released at (-20, 10), it lands on (-20, 10),
  // without keeping the offset of 2.
  scene.DragFromTo({2, 2}, {-20, 10});
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{{{-20, 10}, false}, {{100, 0}, false}}));
  // The toggle modifier turns the dragged point into a corner.
  scene.DragFromTo({100, 0}, {100, 20}, 1, Flag("create_point_toggle_handle"));
  EXPECT_EQ(Markers(scene).back(), (std::pair<PointF, bool>{{100, 20}, true}));
  EXPECT_EQ(scene.PathCount(), 0u);
}

TEST(CreatePointTool, DraggingTheLastPointOntoTheFirstCloses) {
  Scene scene = PointScene();
  Clicks(scene, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
  scene.DragFromTo({0, 100}, {1, 2}, 2);
  // The drop at (1, 2) is within reach of (0, 0), so the dragged point becomes the closing point.
  // It is not followed by an extra one: four points are stored, not five.
  EXPECT_EQ(Points(OnlyCurve(scene)), (std::vector<PointF>{{0, 0}, {100, 0}, {100, 100}, {0, 0}}));
}

TEST(CreatePointTool, InsertAndDeleteWithTheModifier) {
  Scene scene = PointScene();
  const ModifierFlags edit = Flag("create_point_insert_delete");
  scene.Click({0, 0});
  // A line of one point has no segment to insert into, and its only point is not deleted, so both
  // edit clicks change nothing. The count of 1 would also fit an insertion followed by a deletion;
  // the final markers, which still start with (0, 0), rule that out.
  scene.Click({50, 50}, edit);
  scene.Click({0, 0}, edit);
  EXPECT_EQ(Markers(scene).size(), 1u);
  scene.Click({100, 0});
  EXPECT_EQ(scene.Cursor({50, 300}, edit), "insert_point");
  EXPECT_EQ(scene.Cursor({99, 1}, edit), "delete_point");
  // A far click still goes into the nearest segment; corner with the corner modifier.
  ModifierFlags corner = edit;
  corner["create_point_should_be_corner"] = true;
  // The click is 300 away from the segment between (0, 0) and (100, 0), yet the point goes between
  // these two. Deleting (100, 0) next, from 3 units away, leaves it as the last point.
  scene.Click({50, 300}, corner);
  scene.Click({103, 0}, edit);  // the point within reach is deleted
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{{{0, 0}, false}, {{50, 300}, true}}));
  EXPECT_EQ(scene.PathCount(), 0u);
}

TEST(CreatePointTool, FinishingByReturnDoubleClickMenuOrLeaving) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> finish;
  };
  const Case cases[] = {
      {"return", [](Scene& s) { s.Keys().OnKeyUp(Return(), 1, {}); }},
      {"double-click", [](Scene& s) { s.Mouse().OnLButtonDblClick({}, {0, 0}); }},
      {"menu", [](Scene& s) { s.Menu("context-menu.finish_point_line"); }},
      {"leaving", [](Scene& s) { s.tool->GetActionTool()->OnKillActive(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene = PointScene();
    scene.Click({0, 0});
    c.finish(scene);
    // A single point makes no line, so finishing here adds no path. The same scene is then used
    // again, which shows that the tool still accepts a new line afterwards.
    EXPECT_EQ(scene.PathCount(), 0u);
    Clicks(scene, {{0, 0}, {50, 0}, {50, 50}});
    c.finish(scene);
    EXPECT_EQ(Points(OnlyCurve(scene)), (std::vector<PointF>{{0, 0}, {50, 0}, {50, 50}}));
    EXPECT_EQ(scene.undo.size(), 1u);
    EXPECT_TRUE(Markers(scene).empty());
  }
}

TEST(CreatePointTool, FinishAndCloseFromTheMenu) {
  Scene scene = PointScene();
  Clicks(scene, {{0, 0}, {50, 0}});
  EXPECT_EQ(scene.MenuKeys(), (std::vector<std::string>{"context-menu.finish_point_line"}));
  scene.Click({50, 50}, Flag("create_point_should_be_corner"));
  // The closing entry appears with the third point, the same count from which a click on the first
  // point closes the line.
  EXPECT_EQ(scene.MenuKeys(), (std::vector<std::string>{"context-menu.finish_point_line",
                                                        "context-menu.finish_close_point_line"}));
  scene.Menu("context-menu.finish_close_point_line");
  const CCurve<StatesCornerNonCorner>& curve = OnlyCurve(scene);
  EXPECT_EQ(Points(curve), (std::vector<PointF>{{0, 0}, {50, 0}, {50, 50}, {0, 0}}));
  EXPECT_EQ(States(curve), (std::vector<State>{State::NonCorner, State::NonCorner, State::Corner, State::NonCorner}));
}

TEST(CreatePointTool, NewPointsFollowTheGrid) {
  Scene scene = PointScene();
  IProperties& properties = *scene.document->Properties();
  properties.SetSnapToGrid(true);
  properties.SetGridSize(100);
  properties.SetGridDivisions(IProperties::GridDivisions4);
  Clicks(scene, {{23, 2}, {52, 48}});
  // A grid size of 100 in 4 divisions gives steps of 25, so (23, 2) goes to (25, 0) and (52, 48)
  // to (50, 50).
  EXPECT_EQ(Markers(scene), (std::vector<std::pair<PointF, bool>>{{{25, 0}, false}, {{50, 50}, false}}));
}

TEST(CreatePointTool, ActivationDeselectsAndEmptiesTheLine) {
  Scene scene = PointScene();
  Clicks(scene, {{0, 0}, {50, 0}});
  scene.Keys().OnKeyUp(Return(), 1, {});
  CKyvCurvePath& path = *scene.Paths<CKyvCurvePath>()[0];
  ASSERT_NE(path.GetFlags() & kNodeSelected, 0u);
  // This starts a second line while the finished path is still selected, so one activation has
  // both a selection and a pending point to clear.
  scene.Click({10, 10});
  scene.tool->GetActionTool()->OnSetActive();
  EXPECT_EQ(path.GetFlags() & kNodeSelected, 0u);
  EXPECT_TRUE(Markers(scene).empty());
}

TEST(CreatePointTool, WithoutADocumentFinishingOnlyEmpties) {
  // With no document there is no tree to search for paths, so the emptied markers are the only
  // sign that Return finished the line.
  Scene scene = PointScene(false);
  scene.tool->GetActionTool()->OnSetActive();
  Clicks(scene, {{0, 0}, {50, 0}});
  EXPECT_EQ(Markers(scene).size(), 2u);
  scene.Keys().OnKeyUp(Return(), 1, {});
  EXPECT_TRUE(Markers(scene).empty());
}

}  // namespace create_point_tool_test
