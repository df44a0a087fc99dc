// The insert, delete and convert point tools driven through one tool manager that holds
// all point tools, as the canvas registers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IProperties.h"
#include "tools/edit/PointToolScene.h"

namespace point_tools_test {

namespace {

using namespace PointToolTest;

using Entries = std::vector<std::pair<PointF, int>>;

// A point exactly 5.5 view pixels from (100, 100) at zoom 2, and one just beyond.
constexpr PointF kAtReach{100, 102.75f};
// 102.75 has an exact float value, so the boundary case does not hang on rounding. At zoom 2 the
// distances are 2.75 * 2 = 5.5 and 2.76 * 2 = 5.52 view pixels.
constexpr PointF kBeyondReach{100, 102.76f};

TEST(PointTools, ReachOfFivePointFiveViewPixelsByToolAndPathKind) {
  struct Case {
    const char* tool;
    bool bezier;
    PointF at;
    const char* cursor;
  };
  // The convert tools show their cursor even where the point already has that kind: the first
  // KyvCurve point is a corner, yet convertPointToCorner offers handle_corner on it. The last row,
  // at 2.7 * 2 = 5.4 view pixels, shows that the KyvBezier refusal above it comes from the limit
  // alone.
  const Case cases[] = {
      {"deletePoint", false, kAtReach, "delete_point"},
      {"deletePoint", false, kBeyondReach, "default_one"},
      {"deletePoint", true, kAtReach, "delete_point"},
      {"convertPointToCorner", false, kAtReach, "handle_corner"},
      {"convertPointToCurve", false, kAtReach, "handle_curve"},
      {"convertPointToCurve", false, kBeyondReach, "default_one"},
      // KyvBezier anchors count only strictly within reach.
      {"convertPointToCorner", true, kAtReach, "default_one"},
      {"convertPointToCorner", true, {100, 102.7f}, "handle_corner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + (c.bezier ? " on KyvBezier" : " on KyvCurve"));
    // A new scene for each case keeps the path and tool of one row from answering the cursor query
    // of the next.
    Scene scene;
    scene.delegate.zoom = 2;
    if (c.bezier)
      scene.Add(BezierPath({{Corner({100, 100}), Corner({200, 100}), Corner({200, 200})}}));
    else
      scene.Add(CurvePath({{{{100, 100}, 1}, {{200, 100}, 0}, {{200, 200}, 1}}}));
    scene.Use(c.tool);
    EXPECT_EQ(scene.Cursor(c.at), c.cursor);
  }
}

// A Bezier handle is no target for the convert tools, so the click falls through to selection. The
// handle at (80, 20) lies about 42 units from its anchor (50, 50), which rules out a hit on the
// anchor itself, and the second path runs straight through that spot.
TEST(PointTools, ConvertOverABezierHandleSelectsThePathUnderThePointer) {
  Scene scene;
  auto bezier = scene.Add(BezierPath({{{{50, 50}, {50, 50}, {80, 20}}, Corner({150, 50}), Corner({250, 50})}}), true);
  auto crossing = scene.Add(CurvePath({{{{80, 0}, 1}, {{80, 40}, 1}}}));
  for (const char* tool : {"convertPointToCorner", "convertPointToCurve"}) {
    scene.Use(tool);
    EXPECT_EQ(scene.Cursor({80, 20}), "default_one") << tool;
  }
  scene.Use("convertPointToCorner");
  // Choosing a tool may already have asked for redraws; emptying the list makes the later check
  // speak for the click alone.
  scene.delegate.invalidations.clear();
  scene.Click({80, 20});
  EXPECT_NE(crossing->GetFlags() & kNodeSelected, 0u);
  EXPECT_EQ(bezier->GetFlags() & kNodeSelected, 0u);
  EXPECT_FALSE(scene.delegate.invalidations.empty());
  // Changing the selection must not leave an undo step.
  EXPECT_TRUE(scene.undo.empty());
}

// Unlike the convert tools, the delete tool takes a handle as a hit on its anchor. The click at
// (81, 21) is about 1.4 units from the handle and far from the anchor at (50, 50).
TEST(PointTools, DeleteOnAHandleDeletesItsWholeAnchor) {
  Scene scene;
  auto path = scene.Add(BezierPath({{{{50, 50}, {50, 50}, {80, 20}}, Corner({150, 50}), Corner({250, 50})}}));
  const std::int32_t before = path->GetChangeID();
  scene.Use("deletePoint");
  EXPECT_EQ(scene.Cursor({81, 21}), "delete_point");
  scene.delegate.invalidations.clear();
  scene.Click({81, 21});
  const auto& points = path->GetCurves()[0].m_points;
  // Each anchor takes three entries with the anchor itself in the middle, so three anchors give 9
  // and one deletion leaves 6. Index 1 is then the anchor that used to be second. ASSERT ends the
  // test here on a mismatch, before the index is used.
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[1], (PointF{150, 50}));
  EXPECT_EQ(scene.UndoKeys(), std::vector<std::string>{"undo.delete_point / Delete Point"});
  EXPECT_GT(path->GetChangeID(), before);
  EXPECT_FALSE(scene.delegate.invalidations.empty());
}

// A closed sub-path repeats its first point at the end, so the five entries are four distinct
// points. Deleting (0, 0) has to drop both copies and repeat the new first point: (100, 0), (100,
// 100), (0, 100), (100, 0), which is 4 entries.
TEST(PointTools, DeletingTheFirstPointOfAClosedSubPathKeepsItClosed) {
  Scene scene;
  auto path = scene.Add(CardinalPath({{{{0, 0}, 1}, {{100, 0}, 1}, {{100, 100}, 0}, {{0, 100}, 1}, {{0, 0}, 1}}}));
  scene.Use("deletePoint");
  scene.Click({0, 0});
  const auto& points = path->GetCurves()[0].m_points;
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points.front(), points.back());
  EXPECT_EQ(points.front(), (PointF{100, 0}));
  EXPECT_EQ(scene.undo.size(), 1u);
}

// One point cannot make a sub-path, so deleting from a pair takes the other point along. If that
// was the only sub-path, the path itself leaves the document; otherwise the path stays with its
// remaining sub-paths.
TEST(PointTools, DeletingFromAnOpenTwoPointSubPathRemovesItAndALonePath) {
  Scene scene;
  auto two = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}}, {{{0, 50}, 1}, {{50, 50}, 1}, {{100, 50}, 1}}}));
  auto lone = scene.Add(BezierPath({{Corner({0, 200}), Corner({100, 200})}}));
  // The selection makes this path the edited one for the first click, although the other path is
  // in the scene too.
  lone->AddFlags(kNodeSelected);
  scene.Use("deletePoint");
  scene.Click({100, 200});
  EXPECT_EQ(scene.PathCount(), 1u);
  // With the KyvBezier path gone the KyvCurve path is edited.
  scene.Click({0, 0});
  // The two-point sub-path is gone whole, so the three-point one moves to index 0 and its first
  // point is (0, 50).
  ASSERT_EQ(two->GetCurveCount(), 1u);
  EXPECT_EQ(two->GetCurves()[0].m_points[0], (PointF{0, 50}));
  EXPECT_EQ(scene.UndoKeys(),
            (std::vector<std::string>{"undo.delete_point / Delete Point", "undo.delete_point / Delete Point"}));
}

// The click is 2 units from the second path's line but 100 from either of its end points, so it
// hits a path and no point. It moves the selection and deletes nothing.
TEST(PointTools, DeleteClickOnNothingSelectsThePathUnderThePointer) {
  Scene scene;
  auto edited = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}}}), true);
  auto other = scene.Add(CurvePath({{{{0, 100}, 1}, {{200, 100}, 1}}}));
  scene.Use("deletePoint");
  EXPECT_EQ(scene.Cursor({100, 102}), "default_one");
  scene.Click({100, 102});
  EXPECT_NE(other->GetFlags() & kNodeSelected, 0u);
  EXPECT_EQ(edited->GetFlags() & kNodeSelected, 0u);
  EXPECT_EQ(other->GetCurves()[0].m_points.size(), 2u);
  EXPECT_TRUE(scene.undo.empty());
}

// The cursor still offers the conversion on a point that already has the wanted kind, but the
// click leaves no undo step. The single key expected at the end therefore belongs to the second,
// real conversion.
TEST(PointTools, ConvertingToTheKindAPointHasStoresNothing) {
  Scene scene;
  auto path = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 0}, {{200, 0}, 1}}}));
  scene.Use("convertPointToCurve");
  EXPECT_EQ(scene.Cursor({100, 0}), "handle_curve");
  scene.Click({100, 0});
  EXPECT_TRUE(scene.undo.empty());
  scene.Use("convertPointToCorner");
  scene.Click({100, 0});
  EXPECT_EQ(path->GetCurves()[0].m_states[1], StatesCornerNonCorner::Corner);
  EXPECT_EQ(scene.UndoKeys(), std::vector<std::string>{"undo.convert_point_to_corner / Convert Point to Corner"});
}

// Entries 0 and 3 are the same point of the closed outline. Converting just one of them would
// leave the joint with two different kinds, so both must change while entry 1 keeps its own.
TEST(PointTools, ConvertingTheFirstPointOfAClosedSubPathConvertsTheLastToo) {
  Scene scene;
  auto path = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}, {{100, 100}, 1}, {{0, 0}, 1}}}));
  // The click is on the shared end of the sub-path.
  scene.Use("convertPointToCurve");
  scene.Click({0, 0});
  const auto& states = path->GetCurves()[0].m_states;
  EXPECT_EQ(states[0], StatesCornerNonCorner::NonCorner);
  EXPECT_EQ(states[3], StatesCornerNonCorner::NonCorner);
  EXPECT_EQ(states[1], StatesCornerNonCorner::Corner);
  EXPECT_EQ(scene.UndoKeys(), std::vector<std::string>{"undo.convert_point_to_curve / Convert Point to Curve"});
}

TEST(PointTools, AConversionRedrawsWhileTheToolIsInUseOnly) {
  Scene scene;
  auto path = scene.Add(BezierPath({{Corner({0, 0}), Corner({100, 0}), Corner({200, 100})}}));
  scene.Use("convertPointToCurve");
  scene.delegate.invalidations.clear();
  scene.Click({100, 0});
  // Index 4 is the middle entry of the second anchor: 3 * 1 + 1.
  EXPECT_EQ(path->GetCurves()[0].m_states[4], StatesBezierPoint::Smooth);
  EXPECT_FALSE(scene.delegate.invalidations.empty());

  // Out of use a convert tool does not redraw.
  auto document = MakeDocument();
  ToolTest::FakeToolDelegate delegate(document.get());
  auto alone = BezierPath({{Corner({0, 0}), Corner({100, 0}), Corner({200, 100})}});
  dynamic_cast<CGroupBase&>(*document->RootNode()->GetAsNode()).ChildAdd(alone);
  // This tool gets a delegate directly and is never chosen through the scene, so it is not in use
  // when the press arrives.
  auto tool = MakeConvertPointToCurveTool(std::make_shared<DrawGraphicsParameters>());
  tool->SetDelegate(delegate);
  delegate.Release({100, 0});
  tool->GetMouseTool()->OnLButtonDown({}, {100, 0});
  // The path is converted all the same; being in use decides only about the redraw.
  EXPECT_EQ(alone->GetCurves()[0].m_states[4], StatesBezierPoint::Smooth);
  EXPECT_TRUE(delegate.invalidations.empty());
}

// Insertion has no reach limit: the click is 900 units off the line and still goes to the nearest
// section, between x = 100 and x = 200. The new point lands on the click itself, not on the line.
TEST(PointTools, InsertAtAClickFarAwayIntoTheNearestSection) {
  struct Case {
    const char* kind;
    bool corner;
  };
  for (const Case c : {Case{"KyvBezier", false}, Case{"KyvBezier", true}, Case{"KyvCurve", false},
                       Case{"KyvCurve", true}, Case{"Cardinal", false}}) {
    SCOPED_TRACE(std::string(c.kind) + (c.corner ? " corner" : " curve"));
    Scene scene;
    std::shared_ptr<CPathBase> path;
    const Entries entries{{{0, 0}, 1}, {{100, 0}, 1}, {{200, 0}, 1}};
    const std::string kind = c.kind;
    if (kind == "KyvBezier")
      path = scene.Add(BezierPath({{Corner({0, 0}), Corner({100, 0}), Corner({200, 0})}}));
    else if (kind == "KyvCurve")
      path = scene.Add(CurvePath({entries}));
    else
      path = scene.Add(CardinalPath({entries}));
    const std::int32_t before = path->GetChangeID();
    // The modifier flag alone decides between a corner and a smooth point; the cursor is the same
    // either way.
    const ModifierFlags flags = c.corner ? Flag("insert_tool_corner") : ModifierFlags{};
    scene.Use("insertPoint");
    EXPECT_EQ(scene.Cursor({150, 900}, flags), "insert_point");
    scene.delegate.invalidations.clear();
    scene.Click({150, 900}, flags);
    EXPECT_EQ(scene.UndoKeys(), std::vector<std::string>{"undo.insert_point / Insert Point"});
    EXPECT_GT(path->GetChangeID(), before);
    EXPECT_FALSE(scene.delegate.invalidations.empty());
    if (kind == "KyvBezier") {
      const auto& curve = dynamic_cast<CKyvBezierPath&>(*path).GetCurves()[0];
      // Four anchors of three entries make 12, and the new third anchor has its middle entry at 3
      // * 2 + 1 = 7.
      ASSERT_EQ(curve.m_points.size(), 12u);
      EXPECT_EQ(curve.m_points[7], (PointF{150, 900}));
      EXPECT_EQ(curve.m_states[7], c.corner ? StatesBezierPoint::Corner : StatesBezierPoint::Smooth);
    } else {
      // KyvCurve and cardinal paths are both read through this type. They keep one entry per
      // point, so the new point is simply at index 2 of 4.
      const auto& curve = dynamic_cast<CornerCurvePath&>(*path).GetCurves()[0];
      ASSERT_EQ(curve.m_points.size(), 4u);
      EXPECT_EQ(curve.m_points[2], (PointF{150, 900}));
      EXPECT_EQ(curve.m_states[2], c.corner ? StatesCornerNonCorner::Corner : StatesCornerNonCorner::NonCorner);
    }
  }
}

TEST(PointTools, InsertOffersNothingOnPathsTooShortOrWithoutAnInverse) {
  Scene scene;
  auto path = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}}}));
  // With its first three entries zero the matrix has determinant 0, so a click cannot be mapped
  // back into the path's own coordinates. The path has two points and thus a section, which leaves
  // the matrix as the reason for the refusal.
  path->SetMatrix(CMatrix3x3({0, 0, 0, 0, 1, 0, 0, 0, 1}));
  scene.Use("insertPoint");
  EXPECT_EQ(scene.Cursor({0, 50}), "default_one");
  scene.Click({0, 50});
  EXPECT_EQ(path->GetCurves()[0].m_points.size(), 2u);
  EXPECT_TRUE(scene.undo.empty());

  Scene single;
  // A single anchor has no section to insert into; its three entries must remain as they were.
  auto lone = single.Add(BezierPath({{Corner({0, 0})}}));
  single.Use("insertPoint");
  EXPECT_EQ(single.Cursor({50, 50}), "default_one");
  single.Click({50, 50});
  EXPECT_EQ(lone->GetCurves()[0].m_points.size(), 3u);
  EXPECT_TRUE(single.undo.empty());
}

TEST(PointTools, DrawTheEditPathOverTheDrawingWhichLeavesItOut) {
  Scene scene;
  scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 0}, {{200, 50}, 1}}}));
  for (const char* tool : {"insertPoint", "deletePoint", "convertPointToCorner", "convertPointToCurve"}) {
    SCOPED_TRACE(tool);
    scene.Use(tool);
    Recorder recorder;
    // The draw order matters: the call at -10 sets the mode for the drawing that follows, the one
    // at 50 paints the edit path, and the one at 1000000 clears the mode again, so the next tool
    // starts without one.
    scene.Draw(recorder, -10);
    EXPECT_EQ(scene.parameters->mode, optional<std::int32_t>(1));
    scene.Draw(recorder, 50);
    EXPECT_GT(recorder.fills + recorder.strokes, 0);
    // The recorder also went through the call at -10, so the exact count shows that nothing was
    // painted there.
    EXPECT_EQ(recorder.shapes.size(), 5u);  // line twice, three markers
    scene.Draw(recorder, 1000000);
    EXPECT_FALSE(scene.parameters->mode);
  }
}

// A notification counts only if it names the tool's own document, and even there not every change
// matters: a new trace tolerance causes no redraw.
TEST(PointTools, ObserversRedrawOnlyForTheirOwnDocument) {
  Scene scene;
  scene.Use("insertPoint");
  auto other = MakeDocument();
  scene.delegate.invalidations.clear();
  g_ntfyObjectAppearanceDidChange(other.get(), nullptr);
  EXPECT_TRUE(scene.delegate.invalidations.empty());
  g_ntfySelectionDidChange(scene.document.get(), nullptr);
  EXPECT_FALSE(scene.delegate.invalidations.empty());
  // Without this the area left by the selection change would fail the last check.
  scene.delegate.invalidations.clear();
  scene.document->Properties()->SetTraceTolerance(17, nullptr);
  EXPECT_TRUE(scene.delegate.invalidations.empty());
}

}  // namespace

}  // namespace point_tools_test
