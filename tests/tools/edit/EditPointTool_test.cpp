// The edit point tool and its drag helpers, driven as the canvas drives them: presses with
// a scripted tracking loop, cursors, and the feedback drawn between drag steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "document/IProperties.h"
#include "draw/Multiply.h"
#include "tools/edit/EditPointToolHelper.h"
#include "tools/edit/PointToolScene.h"

namespace edit_point_tool_test {

namespace {

using namespace PointToolTest;

// Matches a whole entry, such as "push close", anywhere in the log. The log is only emptied by
// hand, so a test that asks about its second drag has to clear it first or it will find the first
// drag's cursors.
bool Logged(const Scene& scene, const std::string& entry) {
  const auto& log = scene.delegate.cursorLog;
  return std::find(log.begin(), log.end(), entry) != log.end();
}

// An open line whose first anchor has its outgoing handle pulled out to (80, 20).
std::shared_ptr<CKyvBezierPath> HandleLine() {
  // The handle lies 30 units from its anchor on each axis, well out of reach of it, so a press
  // near (80, 20) can only take hold of the handle. In the flat point list it is index 2, after
  // the incoming handle and the anchor.
  return BezierPath({{{{50, 50}, {50, 50}, {80, 20}, StatesBezierPoint::Corner}, Corner({150, 50}), Corner({250, 50})}});
}

TEST(EditPointTool, HandleDragKeepsItsGrabOffsetUnlessSnappingIsOn) {
  for (const bool snapping : {false, true}) {
    SCOPED_TRACE(snapping ? "snapping to the grid" : "no snapping");
    Scene scene;
    auto path = scene.Add(HandleLine());
    scene.Use("editPoint");
    IProperties& properties = *scene.document->Properties();
    properties.SetSnapToGrid(snapping);
    // 3 view pixels right of the handle, dragged by (10, 0).
    EXPECT_EQ(scene.Cursor({83, 20}), "create_edit_bezier_move_node");
    scene.Drag({83, 20}, {93, 20});
    // Without snapping the handle moves by the pointer's travel: 80 + (93 - 83) = 90, and the 3
    // pixels between press and handle remain. With snapping the pointer position (93, 20) itself
    // goes to the grid, so the offset is dropped. Asking the document's own adjustor for the
    // result keeps the test independent of the default grid size.
    PointF expected{90, 20};
    if (snapping) expected = (*properties.MakeSnapToGridAdjustor())({93, 20})->first;
    EXPECT_EQ(path->GetCurves()[0].m_points[2], expected);
    // The anchor has to stay put, since dragging a handle must not carry its node along.
    EXPECT_EQ(path->GetCurves()[0].m_points[1], (PointF{50, 50}));
    EXPECT_EQ(scene.UndoKeys(), std::vector<std::string>{"undo.edit_point / Edit Point"});
  }
}

TEST(EditPointTool, PressAndReleaseWithoutMotionStoresOneStepAndRewritesTheStates) {
  Scene scene;
  // Each anchor enters with a different state. The second is given the raw value 7 and handles of
  // equal length, 10 units either side of (100, 0), while the last has unequal ones, 10 and 20.
  auto path = scene.Add(BezierPath({{{{0, 0}, {0, 0}, {0, 0}, StatesBezierPoint::Corner},
                                     {{90, 0}, {100, 0}, {110, 0}, static_cast<StatesBezierPoint>(7)},
                                     {{190, 0}, {200, 0}, {210, 0}, StatesBezierPoint::Symmetric},
                                     {{290, 0}, {300, 0}, {320, 0}, StatesBezierPoint::Smooth}}}),
                        true);
  // Taken before the click, because even a press that moves nothing counts as a change of the path
  // and must raise the id.
  const std::int32_t before = path->GetChangeID();
  scene.Use("editPoint");
  scene.Click({0, 0});
  EXPECT_EQ(scene.UndoKeys(), std::vector<std::string>{"undo.edit_point / Edit Point"});
  const auto& curve = path->GetCurves()[0];
  // Anchors sit in the middle of their triples, at index 3 * i + 1, hence 1, 4, 7 and 10.
  const std::vector<StatesBezierPoint> anchors{curve.m_states[1], curve.m_states[4], curve.m_states[7],
                                               curve.m_states[10]};
  // The value 7 comes back as Smooth although its handles are equally long, so the rewrite doesn't
  // infer Symmetric from the geometry. The other three states survive unchanged.
  EXPECT_EQ(anchors, (std::vector<StatesBezierPoint>{StatesBezierPoint::Corner, StatesBezierPoint::Smooth,
                                                     StatesBezierPoint::Symmetric, StatesBezierPoint::Smooth}));
  // The first anchor and the last outgoing handle are compared to show that only states were
  // rewritten, not positions.
  EXPECT_EQ(curve.m_points[1], (PointF{0, 0}));
  EXPECT_EQ(curve.m_points[11], (PointF{320, 0}));
  EXPECT_GT(path->GetChangeID(), before);
}

// Reach is measured in view pixels, so it shrinks in document units as the zoom grows. The limit
// is exclusive for a curve path, where exactly 2 units away misses and 1.9 hits, and inclusive for
// a Bezier path, where exactly 2.75 hits and 2.76 misses.
TEST(EditPointTool, HitReachByPathKind) {
  struct Case {
    bool bezier;
    PointF at;
    const char* cursor;
  };
  // Zoom 2: 4 view pixels are 2 document units, 5.5 are 2.75.
  const Case cases[] = {
      {false, {100, 102}, "default_one"},
      {false, {100, 101.9f}, "move_point"},
      {true, {100, 102.75f}, "create_edit_bezier_move_node"},
      {true, {100, 102.76f}, "default_one"},
  };
  for (const Case& c : cases) {
    Scene scene;
    // Set before the tool is selected and asked for a cursor, so that the hit test already works
    // at this scale.
    scene.delegate.zoom = 2;
    if (c.bezier)
      scene.Add(BezierPath({{Corner({100, 100}), Corner({200, 100})}}));
    else
      scene.Add(CurvePath({{{{100, 100}, 1}, {{200, 100}, 1}}}));
    scene.Use("editPoint");
    EXPECT_EQ(scene.Cursor(c.at), c.cursor) << c.at.y;
  }
}

// The release at (3, 1) is near the first anchor but not on it, so an exact (0, 0) at the end
// proves that the last anchor was pulled onto the first.
TEST(EditPointTool, DraggingTheLastAnchorOntoTheFirstClosesTheLine) {
  Scene scene;
  auto path = scene.Add(
      BezierPath({{{{-20, 10}, {0, 0}, {0, 0}, StatesBezierPoint::Smooth}, Corner({100, 0}),
                   {{100, 100}, {100, 100}, {100, 100}, StatesBezierPoint::Smooth}}}));
  scene.Use("editPoint");
  scene.Drag({100, 100}, {3, 1});
  EXPECT_TRUE(Logged(scene, "push close"));
  const auto& curve = path->GetCurves()[0];
  // Still three triples of three points: closing by drag makes the end anchors coincide and
  // doesn't merge them into one.
  ASSERT_EQ(curve.m_points.size(), 9u);
  EXPECT_EQ(curve.m_points[7], (PointF{0, 0}));
  // Both ends began as Smooth and become Corner where they meet.
  EXPECT_EQ(curve.m_states[1], StatesBezierPoint::Corner);
  EXPECT_EQ(curve.m_states[7], StatesBezierPoint::Corner);
  // The incoming handles of the first and last triples must agree as well, since the two triples
  // now describe one node. The first one's original handle was at (-20, 10), away from its anchor.
  EXPECT_EQ(curve.m_points[0], curve.m_points[6]);
  EXPECT_EQ(scene.undo.size(), 1u);
}

// The dragged point starts as a corner. The drag step carries no modifier and only the release
// does, so a changed state shows that the flags are read when the button goes up. The same outcome
// is required of both path kinds.
TEST(EditPointTool, ToggleHeldAtTheReleaseStoresTheOppositeKind) {
  for (const bool cardinal : {false, true}) {
    for (const bool toggle : {false, true}) {
      SCOPED_TRACE(std::string(cardinal ? "Cardinal" : "KyvCurve") + (toggle ? " toggled" : ""));
      Scene scene;
      const std::vector<std::vector<std::pair<PointF, int>>> entries{{{{0, 0}, 0}, {{100, 0}, 1}, {{200, 0}, 0}}};
      std::shared_ptr<CornerCurvePath> path;
      if (cardinal)
        path = scene.Add(CardinalPath(entries));
      else
        path = scene.Add(CurvePath(entries));
      scene.Use("editPoint");
      scene.Drag({100, 0}, {100, 30}, {}, toggle ? Flag("edit_points_toggle_handle") : ModifierFlags{});
      const auto& curve = path->GetCurves()[0];
      EXPECT_EQ(curve.m_points[1], (PointF{100, 30}));
      EXPECT_EQ(curve.m_states[1], toggle ? StatesCornerNonCorner::NonCorner : StatesCornerNonCorner::Corner);
      // The neighbour keeps its kind, as the toggle applies to the dragged point alone.
      EXPECT_EQ(curve.m_states[0], StatesCornerNonCorner::NonCorner);
    }
  }
}

// The first drag ends about 2.2 units from the other path's point and lands exactly on it. The
// second ends about 3.6 units from (200, 100), a point of the edited path itself, and stays where
// the pointer left it.
TEST(EditPointTool, SnapsOntoAnotherPathButNeverOntoItsOwnPoints) {
  Scene scene;
  auto edited = scene.Add(CurvePath({{{{100, 100}, 1}, {{200, 100}, 1}, {{200, 200}, 1}}}), true);
  scene.Add(CurvePath({{{{300, 300}, 1}, {{400, 300}, 1}}}));
  scene.document->Properties()->SetSnapToLine(true);
  scene.Use("editPoint");
  scene.Drag({100, 100}, {302, 301});
  EXPECT_EQ(edited->GetCurves()[0].m_points[0], (PointF{300, 300}));
  EXPECT_TRUE(Logged(scene, "push snap_line"));

  // Without this the "push snap_line" entry of the first drag would fail the check after the
  // second.
  scene.delegate.cursorLog.clear();
  scene.Drag({200, 200}, {198, 103});
  EXPECT_EQ(edited->GetCurves()[0].m_points[2], (PointF{198, 103}));
  EXPECT_FALSE(Logged(scene, "push snap_line"));
  EXPECT_TRUE(Logged(scene, "push move_point"));
  EXPECT_EQ(scene.undo.size(), 2u);
}

TEST(EditPointTool, DuringADragTheDocumentLeavesTheEditPathOutAndTheToolDrawsItAsItWillBe) {
  Scene scene;
  scene.Add(BezierPath({{Corner({0, 0}), Corner({100, 0}), Corner({100, 100})}}));
  scene.Use("editPoint");
  Recorder idle;
  // Layer -10 is where a drag sets the shared mode. With no drag running it must leave the mode
  // empty, so that the document goes on painting the path; layer 50 then adds only marker shapes,
  // with no fill or stroke of the path.
  scene.Draw(idle, -10);
  EXPECT_FALSE(scene.parameters->mode);
  scene.Draw(idle, 50);
  EXPECT_EQ(idle.fills + idle.strokes, 0);
  EXPECT_FALSE(idle.shapes.empty());

  // The document as layer 40 draws it, through the shared parameters.
  std::unique_ptr<Tools::ITool> documentTool = MakeDrawGraphicsTool(scene.parameters, 40);
  documentTool->SetDelegate(scene.delegate);
  const auto documentStrokes = [&] {
    Recorder recorder;
    Tools::DrawParams params;
    params.layer = 40;
    documentTool->GetDrawTool()->OnDraw(recorder, params);
    return recorder.fills + recorder.strokes;
  };
  // A baseline: the zero expected during the drag means something only if the document does paint
  // the path at rest.
  EXPECT_GT(documentStrokes(), 0);

  std::vector<optional<std::int32_t>> modes;
  std::vector<int> painted;
  // The layers run in painting order. Layer -10 sets the mode, which makes the document layer skip
  // the edit path; layer 50 paints the path in its dragged form, and layer 1000000 clears the mode
  // again. Reading the mode or painting the document before -10 or after 1000000 would show the
  // resting state.
  scene.delegate.hook = [&] {
    Recorder recorder;
    scene.Draw(recorder, -10);
    modes.push_back(scene.parameters->mode);
    EXPECT_EQ(documentStrokes(), 0);
    scene.Draw(recorder, 50);
    painted.push_back(recorder.fills + recorder.strokes);
    scene.Draw(recorder, 1000000);
    EXPECT_FALSE(scene.parameters->mode);
  };
  scene.Drag({100, 0}, {120, 10});
  // The hook refers to vectors that are destroyed before the scene, so it must not outlive the
  // drag.
  scene.delegate.hook = nullptr;
  // If the hook had never run, both loops below would pass without checking anything.
  ASSERT_FALSE(modes.empty());
  for (const auto& mode : modes) EXPECT_EQ(mode, optional<std::int32_t>(1));
  for (int count : painted) EXPECT_GT(count, 0);
}

TEST(EditPointTool, RepeatedCopiesFollowTheDrag) {
  int painted[2] = {0, 0};
  std::size_t repeats = 0;
  for (const bool repeated : {false, true}) {
    Scene scene;
    auto path = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}}}));
    if (repeated) {
      auto multiply = std::make_shared<Multiply>();
      repeats = multiply->GetMatrices().size();
      path->SetMultiply(multiply);
    }
    scene.Use("editPoint");
    scene.delegate.hook = [&] {
      Recorder recorder;
      scene.Draw(recorder, 50);
      // The bool serves as index, 0 for the plain path and 1 for the repeated one. Each repaint
      // overwrites the count, so the last one during the drag is compared.
      painted[repeated] = recorder.fills + recorder.strokes;
    };
    scene.Drag({100, 0}, {100, 50});
  }
  ASSERT_GT(repeats, 0u);
  // The path itself is painted once more besides its copies: with 2 matrices, for example, the
  // count would be 3 times the plain one.
  EXPECT_EQ(painted[1], static_cast<int>(repeats + 1) * painted[0]);
}

TEST(EditPointTool, WriteBackKeepsOtherSubPathsAndUndoRestoresThePath) {
  Scene scene;
  auto path = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 0}}, {{{0, 50}, 1}, {{100, 50}, 1}}}));
  // The shift puts the path's point (100, 50) at (110, 50) in the view. The drag works in view
  // coordinates, so its end (110, 80) has to be stored as (100, 80), with the shift taken out
  // again.
  path->SetMatrix(CMatrix3x3::MakeTranslation(10, 0));
  scene.Use("editPoint");
  scene.Drag({110, 50}, {110, 80});
  EXPECT_EQ(path->GetCurves()[1].m_points[1], (PointF{100, 80}));
  EXPECT_EQ(path->GetCurves()[0].m_points[1], (PointF{100, 0}));
  EXPECT_EQ(path->GetCurves()[0].m_states[1], StatesCornerNonCorner::NonCorner);
  ASSERT_TRUE(scene.document->UndoRedo()->ApplyUndo());
  int restored = 0;
  // Looks the path up in the tree rather than through the old pointer, so the check holds even if
  // undo puts a different object in its place. The count makes sure there is exactly one.
  for (CNode& node : NodeRange(scene.Root())) {
    if (auto* curve = dynamic_cast<CKyvCurvePath*>(&node)) {
      EXPECT_EQ(curve->GetCurves()[1].m_points[1], (PointF{100, 50}));
      ++restored;
    }
  }
  EXPECT_EQ(restored, 1);
}

TEST(EditPointTool, APathWithoutAnInverseTransformIsNotWrittenBack) {
  Scene scene;
  auto curve = scene.Add(CurvePath({{{{50, 0}, 1}, {{50, 100}, 1}}}));
  // This matrix flattens x to 0 and keeps y, so (50, 0) appears at (0, 0). Points can still be
  // shown and hit, but a dragged position can't be mapped back, because the original x is lost.
  curve->SetMatrix(CMatrix3x3({0, 0, 0, 0, 1, 0, 0, 0, 1}));
  scene.Use("editPoint");
  EXPECT_EQ(scene.Cursor({0, 0}), "move_point");
  const std::int32_t before = curve->GetChangeID();
  scene.Drag({0, 0}, {0, 20});
  EXPECT_EQ(curve->GetCurves()[0].m_points[0], (PointF{50, 0}));
  EXPECT_EQ(curve->GetChangeID(), before);
  EXPECT_TRUE(scene.undo.empty());
  for (const float value : {curve->GetCurves()[0].m_points[0].x, curve->GetCurves()[0].m_points[1].y})
    EXPECT_TRUE(std::isfinite(value));

  // Selected so that the tool edits this path and not the first one. It repeats the case for
  // Bezier nodes, at y 300 and beyond to stay clear of the other path's points.
  auto bezier = scene.Add(BezierPath({{Corner({50, 300}), Corner({50, 400})}}), true);
  bezier->SetMatrix(CMatrix3x3({0, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(scene.Cursor({0, 300}), "create_edit_bezier_move_node");
  scene.Drag({0, 300}, {0, 320});
  EXPECT_EQ(bezier->GetCurves()[0].m_points[1], (PointF{50, 300}));
  EXPECT_TRUE(scene.undo.empty());
}

TEST(EditPointTool, InsertDeleteModifierDeletesOrInserts) {
  const ModifierFlags modifier = Flag("edit_points_insert_delete");
  ModifierFlags corner = modifier;
  corner["insert_tool_corner"] = true;
  Scene scene;
  auto path = scene.Add(BezierPath({{Corner({0, 0}),
                                     {{100, 0}, {100, 0}, {120, -20}, StatesBezierPoint::Corner}, Corner({200, 0})}}));
  scene.Use("editPoint");
  // The same modifier deletes when the pointer is near a point or handle and inserts elsewhere.
  // Here it is about 1.4 units from the handle at (120, -20).
  EXPECT_EQ(scene.Cursor({121, -21}, modifier), "delete_point");
  EXPECT_EQ(scene.Cursor({150, 300}, modifier), "insert_point");
  EXPECT_EQ(scene.Cursor({150, 300}), "default_one");
  scene.Click({121, -21}, modifier);
  // Hitting just the handle removes its whole triple, so 9 points become 6.
  EXPECT_EQ(path->GetCurves()[0].m_points.size(), 6u);
  scene.Click({100, 300}, corner);
  const auto& curve = path->GetCurves()[0];
  ASSERT_EQ(curve.m_points.size(), 9u);
  // Index 4 is the middle triple's anchor: the new node goes between the two that are left instead
  // of being appended, even though the click is 300 units from the line.
  EXPECT_EQ(curve.m_points[4], (PointF{100, 300}));
  EXPECT_EQ(curve.m_states[4], StatesBezierPoint::Corner);
  EXPECT_EQ(scene.UndoKeys(),
            (std::vector<std::string>{"undo.delete_point / Delete Point", "undo.insert_point / Insert Point"}));
}

TEST(EditPointTool, PressBesideThePointsSelectsThePathUnderIt) {
  Scene scene;
  auto edited = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}}}), true);
  auto other = scene.Add(CurvePath({{{{0, 100}, 1}, {{200, 100}, 1}}}));
  scene.Use("editPoint");
  // A press over nothing leaves the selection as it was.
  scene.Click({500, 500});
  EXPECT_NE(edited->GetFlags() & kNodeSelected, 0u);
  scene.Click({50, 101});
  EXPECT_NE(other->GetFlags() & kNodeSelected, 0u);
  EXPECT_EQ(edited->GetFlags() & kNodeSelected, 0u);
  // The next press drags the new edit path's points.
  scene.Drag({200, 100}, {200, 150});
  EXPECT_EQ(other->GetCurves()[0].m_points[1], (PointF{200, 150}));
  // Only the drag stores an undo step; the two clicks, one of which changed the selection, store
  // none.
  EXPECT_EQ(scene.undo.size(), 1u);
}

TEST(EditPointTool, DragHelperWithoutAHitOrADocumentChangesNothing) {
  Scene scene;
  auto path = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}}}));
  // This delegate has no document. The press is right on the path's first point, so the missing
  // document is the only reason for the drag to have no effect.
  ToolTest::FakeToolDelegate empty(nullptr);
  auto helper = MakeEditPointHelperOnCardinalPath(*path, empty);
  helper->OnMouseDown({}, {0, 0});
  helper->OnMouseDrag({}, {0, 40});
  helper->OnMouseUp({}, {0, 40});
  EXPECT_EQ(path->GetCurves()[0].m_points[0], (PointF{0, 0}));
  auto missed = MakeEditPointHelperOnCardinalPath(*path, scene.delegate);
  // Here the document is present but the position is far from both points. A release after such a
  // miss, with no press before it, must not store a step.
  EXPECT_FALSE(missed->HitTest({}, {50, 50}));
  missed->OnMouseUp({}, {50, 50});
  EXPECT_TRUE(scene.undo.empty());
}

}  // namespace

}  // namespace edit_point_tool_test
