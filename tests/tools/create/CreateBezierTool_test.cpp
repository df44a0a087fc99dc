// The Bezier creation tool driven as the canvas drives it: clicks and drags that add
// anchors and pull handles, closing on the first anchor, insert and delete, Escape, and
// the path each way of finishing adds to the drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "CreateToolScene.h"
#include "document/IProperties.h"
#include "draw/KyvBezierPath.h"
#include "tools/create/CreateTools.h"

namespace create_bezier_tool_test {

using namespace CreateToolTest;
using State = StatesBezierPoint;

namespace {

Scene BezierScene(bool withDocument = true) { return Scene(MakeCreateBezierTool, withDocument); }

std::vector<CKyvBezierPath*> Paths(Scene& scene) { return scene.Paths<CKyvBezierPath>(); }

const CCurve<StatesBezierPoint>& OnlyCurve(Scene& scene) {
  const std::vector<CKyvBezierPath*> paths = Paths(scene);
  EXPECT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths.at(0)->GetCurves().size(), 1u);
  return paths.at(0)->GetCurves().at(0);
}

std::vector<PointF> Points(const CCurve<StatesBezierPoint>& curve) {
  return {curve.m_points.begin(), curve.m_points.end()};
}

// The anchor states only.
std::vector<State> Anchors(const CCurve<StatesBezierPoint>& curve) {
  std::vector<State> states;
  for (std::size_t i = 1; i < curve.m_states.size(); i += 3) states.push_back(curve.m_states[i]);
  return states;
}

// Squares drawn with a fill: the anchors, with whether each is white.
std::vector<std::pair<PointF, bool>> DrawnAnchors(Scene& scene) {
  std::vector<std::pair<PointF, bool>> anchors;
  for (const auto& [shape, properties] : scene.Draw(50).shapes)
    if (shape.rectCtr && properties.fill)
      anchors.emplace_back(shape.rectCtr->centre, properties.fill->blue == 1 && properties.fill->green == 1);
  return anchors;
}

std::size_t Outlines(Scene& scene) {
  std::size_t count = 0;
  for (const auto& [shape, properties] : scene.Draw(50).shapes) count += shape.polyBezier ? 1 : 0;
  return count;
}

}  // namespace

TEST(CreateBezierTool, FacetsAndLayers) {
  Scene scene = BezierScene();
  EXPECT_FALSE(scene.tool->GetActionTool()->IsTemporaryTool());
  EXPECT_NE(scene.tool->GetKeyboardTool(), nullptr);
  EXPECT_NE(scene.tool->GetContextMenuTool(), nullptr);
  EXPECT_FALSE(scene.tool->ToolName());
  const auto [layers, count] = scene.tool->GetDrawTool()->GetDrawLayers();
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(layers[0], 50);
  EXPECT_TRUE(scene.MenuKeys().empty());
}

TEST(CreateBezierTool, ClickAddsACornerAnchorAndDragASymmetricPoint) {
  Scene scene = BezierScene();
  EXPECT_EQ(scene.Cursor({10, 10}), "create_bezier");
  EXPECT_TRUE(scene.Click({10, 10}));
  // One white anchor and no line yet.
  EXPECT_EQ(DrawnAnchors(scene), (std::vector<std::pair<PointF, bool>>{{{10, 10}, true}}));
  EXPECT_EQ(Outlines(scene), 0u);
  EXPECT_EQ(scene.PathCount(), 0u);

  // Click and drag: the outgoing handle at the mouse, the incoming one mirrored.
  scene.DragFromTo({100, 10}, {130, 40}, 3);
  // A drag of less than 5 view pixels collapses the handles: a corner.
  scene.DragFromTo({200, 10}, {203, 13});
  scene.Keys().OnKeyUp(Return(), 1, {});
  const CCurve<StatesBezierPoint>& curve = OnlyCurve(scene);
  EXPECT_EQ(Points(curve), (std::vector<PointF>{{10, 10}, {10, 10}, {10, 10},
                                                {70, -20}, {100, 10}, {130, 40},
                                                {200, 10}, {200, 10}, {200, 10}}));
  EXPECT_EQ(Anchors(curve), (std::vector<State>{State::Corner, State::Smooth, State::Corner}));
  for (std::size_t i : {0u, 2u, 3u, 5u, 6u, 8u}) EXPECT_EQ(curve.m_states[i], State::Handle);
  ASSERT_EQ(scene.undo.size(), 1u);
  EXPECT_EQ(scene.undo[0], (Localization::LocalizableString{"undo.add_bezier_line", "Bézier Draw"}));
  scene.ExpectNewObject(*Paths(scene)[0]);
  // The tool is idle again, and undo takes the path away.
  EXPECT_TRUE(DrawnAnchors(scene).empty());
  EXPECT_TRUE(scene.document->UndoRedo()->ApplyUndo());
  EXPECT_EQ(scene.PathCount(), 0u);
}

TEST(CreateBezierTool, HandleSizesAreViewPixels) {
  // At zoom 4 a pull of 2 units is 8 view pixels: enough for handles.
  Scene scene = BezierScene();
  scene.delegate.zoom = 4;
  scene.delegate.Drag({8, 0});
  scene.delegate.Release({8, 0});
  scene.Press({0, 0});
  scene.delegate.Release({200, 0});
  scene.Press({50, 0});
  scene.Keys().OnKeyUp(Return(), 1, {});
  EXPECT_EQ(Points(OnlyCurve(scene))[0], (PointF{-2, 0}));
}

TEST(CreateBezierTool, FinishAndCloseRepeatsTheFirstTriple) {
  Scene scene = BezierScene();
  scene.Click({0, 0});
  scene.Click({100, 0});
  EXPECT_EQ(scene.MenuKeys(), (std::vector<std::string>{"context-menu.finish_bezier_line"}));
  scene.DragFromTo({100, 100}, {120, 100});
  EXPECT_EQ(scene.MenuKeys(), (std::vector<std::string>{"context-menu.finish_bezier_line",
                                                        "context-menu.finish_close_bezier_line"}));
  scene.Menu("context-menu.finish_close_bezier_line");
  const CCurve<StatesBezierPoint>& curve = OnlyCurve(scene);
  ASSERT_EQ(curve.m_points.size(), 12u);
  const std::vector<PointF> points = Points(curve);
  EXPECT_EQ(std::vector<PointF>(points.begin() + 9, points.end()), std::vector<PointF>(points.begin(), points.begin() + 3));
  EXPECT_EQ(Anchors(curve), (std::vector<State>{State::Corner, State::Corner, State::Smooth, State::Corner}));
  EXPECT_EQ(scene.undo.size(), 1u);
  EXPECT_TRUE(scene.MenuKeys().empty());
}

TEST(CreateBezierTool, ClickOnTheFirstAnchorClosesAndFinishes) {
  Scene scene = BezierScene();
  scene.DragFromTo({0, 0}, {0, -20});  // symmetric: handles (0, 20) and (0, -20)
  scene.Click({100, 0});
  scene.Click({100, 100});
  // The first anchor is drawn orange and offers to close the line.
  const auto anchors = DrawnAnchors(scene);
  ASSERT_EQ(anchors.size(), 3u);
  EXPECT_FALSE(anchors[0].second);
  EXPECT_EQ(scene.Cursor({3, 3}), "create_edit_bezier_close");
  // The rubber band runs to the first anchor along its incoming handle.
  const auto shapes = scene.Draw(50).shapes;
  ASSERT_TRUE(shapes[0].first.polyBezier);
  const Tools::PointSpan band = *shapes[0].first.polyBezier;
  EXPECT_EQ(band.points[band.count - 2], (PointF{0, 20}));
  EXPECT_EQ(band.points[band.count - 1], (PointF{0, 0}));

  scene.Click({3, 3});
  const CCurve<StatesBezierPoint>& curve = OnlyCurve(scene);
  const std::vector<PointF> points = Points(curve);
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(std::vector<PointF>(points.begin() + 9, points.end()),
            (std::vector<PointF>{{0, 20}, {0, 0}, {0, -20}}));
  EXPECT_EQ(Anchors(curve), (std::vector<State>{State::Smooth, State::Corner, State::Corner, State::Smooth}));
  EXPECT_EQ(scene.undo.size(), 1u);
}

TEST(CreateBezierTool, DragFromTheFirstAnchorShapesTheClosingPoint) {
  Scene scene = BezierScene();
  scene.DragFromTo({0, 0}, {0, -20});
  scene.Click({100, 0});
  scene.Click({100, 100});
  // Under 5 pixels from the press nothing moves; beyond, the shared point is shaped.
  scene.delegate.Drag({2, 2});
  scene.delegate.Drag({0, 30});
  scene.delegate.Release({0, 30});
  scene.Press({1, 1});
  const std::vector<PointF> points = Points(OnlyCurve(scene));
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(std::vector<PointF>(points.begin(), points.begin() + 3), (std::vector<PointF>{{0, -30}, {0, 0}, {0, 30}}));
  EXPECT_EQ(std::vector<PointF>(points.begin() + 9, points.end()), (std::vector<PointF>{{0, -30}, {0, 0}, {0, 30}}));
}

TEST(CreateBezierTool, TwoPointsCloseWhereANewPointLandsOnTheFirst) {
  Scene scene = BezierScene();
  // Of two points the first anchor is still a point to drag; with the document's
  // snapping in force it goes where the mouse goes, not keeping the grab offset.
  scene.Click({0, 0});
  scene.Click({100, 0});
  scene.DragFromTo({2, 1}, {-10, 0});
  EXPECT_EQ(DrawnAnchors(scene).front().first, (PointF{-10, 0}));
  // A new point snapped onto the first anchor closes the line and finishes it.
  IProperties& properties = *scene.document->Properties();
  properties.SetSnapToGrid(true);
  properties.SetGridSize(100);
  properties.SetGridDivisions(IProperties::GridDivisions4);
  scene.DragFromTo({-10, 0}, {0, 0});
  EXPECT_EQ(DrawnAnchors(scene).front().first, (PointF{0, 0}));
  scene.Click({7, -6});
  const std::vector<PointF> points = Points(OnlyCurve(scene));
  EXPECT_EQ(points, (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}, {0, 0}, {0, 0}, {0, 0}}));
}

TEST(CreateBezierTool, DraggingTheLastAnchorOntoTheFirstFinishesWithCorners) {
  Scene scene = BezierScene();
  scene.Click({0, 0});
  scene.Click({100, 0});
  scene.DragFromTo({100, 100}, {130, 100});  // handles (70, 100) and (130, 100)
  EXPECT_EQ(scene.Cursor({100, 100}), "create_edit_bezier_move_node");
  EXPECT_EQ(scene.Cursor({130, 100}), "create_edit_bezier_move_handle");
  scene.DragFromTo({100, 100}, {3, -2}, 2);
  const CCurve<StatesBezierPoint>& curve = OnlyCurve(scene);
  const std::vector<PointF> points = Points(curve);
  ASSERT_EQ(points.size(), 9u);
  EXPECT_EQ(points[0], (PointF{-30, 0}));  // the last point's incoming handle
  EXPECT_EQ(std::vector<PointF>(points.begin() + 6, points.end()), (std::vector<PointF>{{-30, 0}, {0, 0}, {30, 0}}));
  EXPECT_EQ(Anchors(curve), (std::vector<State>{State::Corner, State::Corner, State::Corner}));
}

TEST(CreateBezierTool, ExistingPointsMoveAndToggle) {
  Scene scene = BezierScene();
  scene.Click({0, 0});
  scene.DragFromTo({100, 0}, {120, 0});
  // The handle follows the mouse, the other one mirrored.
  scene.DragFromTo({120, 0}, {100, 30});
  // A toggled press on the first anchor pulls out a handle of a symmetric point.
  scene.DragFromTo({0, 0}, {0, 40}, 1, Flag("create_bezier_toggle"));
  scene.Keys().OnKeyUp(Return(), 1, {});
  const CCurve<StatesBezierPoint>& curve = OnlyCurve(scene);
  EXPECT_EQ(Points(curve), (std::vector<PointF>{{0, -40}, {0, 0}, {0, 40}, {100, -30}, {100, 0}, {100, 30}}));
  EXPECT_EQ(Anchors(curve), (std::vector<State>{State::Smooth, State::Smooth}));
}

TEST(CreateBezierTool, EscapeDuringTheDragOfANewPointRemovesIt) {
  Scene scene = BezierScene();
  scene.Click({0, 0});
  scene.Click({100, 0});
  scene.delegate.escape = true;
  scene.delegate.Drag({150, 50});
  scene.delegate.KeyDown();
  scene.delegate.KeyUp();
  scene.delegate.Drag({160, 60});
  scene.delegate.Release({160, 60});
  scene.Press({140, 40});
  EXPECT_EQ(scene.delegate.requests.back(), (std::pair<bool, bool>{true, true}));
  EXPECT_EQ(DrawnAnchors(scene).size(), 2u);
  // On an existing point the loop asks for no keys.
  scene.delegate.requests.clear();
  scene.Click({100, 0});
  EXPECT_EQ(scene.delegate.requests.back(), (std::pair<bool, bool>{true, false}));
  scene.tool->GetActionTool()->OnKillActive();
  EXPECT_EQ(Points(OnlyCurve(scene)).size(), 6u);
}

TEST(CreateBezierTool, InsertAndDeleteWithTheModifier) {
  Scene scene = BezierScene();
  const ModifierFlags edit = Flag("create_bezier_insert_delete");
  // With no point the click starts a line; with one it does nothing.
  scene.Click({0, 0}, edit);
  scene.Click({50, 50}, edit);
  EXPECT_EQ(DrawnAnchors(scene).size(), 1u);
  scene.Click({100, 0});
  EXPECT_EQ(scene.Cursor({50, 300}, edit), "create_edit_bezier_insert");
  EXPECT_EQ(scene.Cursor({100, 0}, edit), "create_edit_bezier_delete");
  // Far from the line a point still goes into the nearest section.
  scene.Click({50, 300}, edit);
  ModifierFlags corner = edit;
  corner["create_bezier_toggle"] = true;
  scene.Click({80, -200}, corner);
  scene.Click({100, 0}, edit);  // deleted
  scene.Keys().OnKeyUp(Return(), 1, {});
  const CCurve<StatesBezierPoint>& curve = OnlyCurve(scene);
  // The symmetric point's handles lie along the chord of its section, 20 units long;
  // the corner went into the section nearer to it.
  EXPECT_EQ(Points(curve), (std::vector<PointF>{{0, 0}, {0, 0}, {0, 0},
                                                {30, 300}, {50, 300}, {70, 300},
                                                {80, -200}, {80, -200}, {80, -200}}));
  EXPECT_EQ(Anchors(curve), (std::vector<State>{State::Corner, State::Smooth, State::Corner}));
}

TEST(CreateBezierTool, FinishingByReturnDoubleClickOrLeaving) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> finish;
  };
  const Case cases[] = {
      {"return", [](Scene& s) { s.Keys().OnKeyUp(Return(), 1, {}); }},
      {"double-click", [](Scene& s) { EXPECT_TRUE(s.Mouse().OnLButtonDblClick({}, {0, 0})); }},
      {"leaving", [](Scene& s) { s.tool->GetActionTool()->OnKillActive(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene = BezierScene();
    scene.Click({0, 0});
    c.finish(scene);
    EXPECT_EQ(scene.PathCount(), 0u);
    EXPECT_TRUE(DrawnAnchors(scene).empty());
    scene.Click({0, 0});
    scene.Click({10, 0});
    c.finish(scene);
    EXPECT_EQ(scene.PathCount(), 1u);
    EXPECT_EQ(scene.undo.size(), 1u);
  }
  // Other keys do nothing.
  Scene scene = BezierScene();
  scene.Click({0, 0});
  scene.Click({10, 0});
  EXPECT_TRUE(scene.Keys().OnKeyDown(Return(), 1, {}));
  EXPECT_TRUE(scene.Keys().OnKeyUp(KeysState{}, 1, {}));
  EXPECT_EQ(scene.PathCount(), 0u);
}

TEST(CreateBezierTool, ActivationDeselectsAndKeepsTheLine) {
  Scene scene = BezierScene();
  scene.Click({0, 0});
  scene.Click({10, 0});
  scene.Keys().OnKeyUp(Return(), 1, {});
  ASSERT_NE(Paths(scene)[0]->GetFlags() & kNodeSelected, 0u);
  scene.Click({50, 50});
  scene.tool->GetActionTool()->OnSetActive();
  EXPECT_EQ(Paths(scene)[0]->GetFlags() & kNodeSelected, 0u);
  EXPECT_EQ(DrawnAnchors(scene).size(), 1u);
}

TEST(CreateBezierTool, GridSnapsNewPoints) {
  Scene scene = BezierScene();
  IProperties& properties = *scene.document->Properties();
  properties.SetSnapToGrid(true);
  properties.SetGridSize(100);
  properties.SetGridDivisions(IProperties::GridDivisions4);
  scene.Click({23, 2});
  scene.Click({52, 48});
  scene.Keys().OnKeyUp(Return(), 1, {});
  const std::vector<PointF> points = Points(OnlyCurve(scene));
  EXPECT_EQ(points[1], (PointF{25, 0}));
  EXPECT_EQ(points[4], (PointF{50, 50}));
}

TEST(CreateBezierTool, WithoutADocumentNothingIsAdded) {
  Scene scene = BezierScene(false);
  scene.tool->GetActionTool()->OnSetActive();
  scene.Click({0, 0});
  scene.Click({10, 0});
  EXPECT_EQ(DrawnAnchors(scene).size(), 2u);
  scene.Keys().OnKeyUp(Return(), 1, {});
  EXPECT_TRUE(DrawnAnchors(scene).empty());
}

}  // namespace create_bezier_tool_test
