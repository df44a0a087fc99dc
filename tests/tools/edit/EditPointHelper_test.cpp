// The point-editing helper on its own: loading sub-paths into curve managers, the edit
// path by owner kind, and the prepared insertions.
#include "tools/edit/EditPointHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "draw/BezierCurveManager.h"
#include "tools/edit/PointToolScene.h"

namespace edit_point_helper_test {

namespace {

using namespace PointToolTest;
using KyvSoftware::Tools::CBezierCurveManager;

// Stands in for the tool that owns the helper. Both getters hand out the same delegate, which is
// not owned, has to outlive this object and may be null; kinds is the fixed answer to
// EditObjectType.
struct Owner : IEditPointHelperDelegate {
  explicit Owner(IToolDelegatePD* delegate, int kinds = 0) : delegate(delegate), kinds(kinds) {}
  int EditObjectType(CEditPointHelper*) const override { return kinds; }
  Tools::IToolDelegate* GetToolDelegate(CEditPointHelper*) override { return delegate; }
  IToolDelegatePD* GetToolDelegatePD(CEditPointHelper*) override { return delegate; }
  IToolDelegatePD* delegate;
  int kinds;
};

TEST(EditPointHelper, LoadsTriplesWithTheirKindsAndIgnoresLeftoverPoints) {
  // The corner given here only makes sure that sub-path 0 exists; its points and states are
  // replaced below.
  auto path = BezierPath({{Corner({0, 0})}});
  auto& curve = path->GetCurves()[0];
  const struct {
    std::uint8_t state;
    std::int32_t kind;
  } cases[] = {{3, 0}, {4, 1}, {5, 3}, {2, 2}, {7, 2}};
  std::vector<PointF> points;
  std::vector<StatesBezierPoint> states;
  // Each case becomes a handle, an anchor and a handle, with y of 1, 2 and 3 to tell them apart.
  // The kind is taken from the state of the middle one. States 2 and 7 both load as kind 2.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const float x = 10.0f * static_cast<float>(i);
    points.insert(points.end(), {{x, 1}, {x, 2}, {x, 3}});
    states.insert(states.end(), {StatesBezierPoint::Handle, static_cast<StatesBezierPoint>(cases[i].state),
                                 StatesBezierPoint::Handle});
  }
  // Five triples and two leftovers make 17 points. The second leftover has a Corner state where an
  // anchor would stand, so it would show up as a sixth triple if it were counted.
  points.insert(points.end(), {{99, 99}, {98, 98}});  // no third point: ignored
  states.insert(states.end(), {StatesBezierPoint::Handle, StatesBezierPoint::Corner});
  curve.m_points = points;
  curve.m_states = states;
  path->SetMatrix(CMatrix3x3::MakeTranslation(100, 0));

  CBezierCurveManager own(CBezierCurveManager::EMode::Edit), placed(CBezierCurveManager::EMode::Edit);
  CEditPointHelper::AssignBezierCurveManager(own, *path, 0, false);
  // The last argument chooses the coordinates: false keeps the path's own, true applies its
  // matrix, so the first anchor is (0, 2) in own and (100, 2) in placed.
  CEditPointHelper::AssignBezierCurveManager(placed, *path, 0, true);
  ASSERT_EQ(own.GetTriples().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(static_cast<int>(cases[i].state));
    EXPECT_EQ(own.GetTriples()[i].kind, cases[i].kind);
    EXPECT_EQ(own.GetTriples()[i].anchor, (PointF{10.0f * static_cast<float>(i), 2}));
    EXPECT_EQ(placed.GetTriples()[i].anchor, (PointF{100 + 10.0f * static_cast<float>(i), 2}));
  }
  EXPECT_THROW(CEditPointHelper::AssignBezierCurveManager(own, *path, 1, true), std::out_of_range);
}

TEST(EditPointHelper, EditPathFollowsTheOwnersKindsAndTheSelection) {
  Scene scene;
  auto curve = scene.Add(CurvePath({{{{0, 0}, 1}, {{100, 0}, 1}}}));
  auto bezier = scene.Add(BezierPath({{Corner({0, 50}), Corner({100, 50})}}));
  for (const auto& [kinds, expected] : std::vector<std::pair<int, CPathBase*>>{
           {0, bezier.get()}, {1, bezier.get()}, {2, nullptr}}) {
    Owner owner(&scene.delegate, kinds);
    CEditPointHelper helper(owner);
    const auto edit = helper.GetEditPath();
    EXPECT_EQ(edit ? edit->node : nullptr, expected) << kinds;
  }
  // The kinds are 0 again, as in the first case above, which gave the Bezier path. Selecting the
  // corner/curve path is what changes the answer.
  curve->AddFlags(kNodeSelected);
  Owner owner(&scene.delegate);
  CEditPointHelper helper(owner);
  ASSERT_TRUE(helper.GetEditPath());
  EXPECT_EQ(helper.GetEditPath()->cornerCurve, curve.get());
  // A null delegate gives no edit path instead of a crash.
  Owner without(nullptr);
  CEditPointHelper nothing(without);
  EXPECT_FALSE(nothing.GetEditPath());
}

TEST(EditPointHelper, InsertionIntoTwoSubPathsAtEqualDistanceUsesTheFirst) {
  Scene scene;
  auto path = scene.Add(BezierPath({{Corner({0, -10}), Corner({100, -10})}, {Corner({0, 10}), Corner({100, 10})}}));
  Owner owner(&scene.delegate);
  CEditPointHelper helper(owner);
  // The click is 10 units from both lines, at y -10 and y 10. The edit comes back as an optional
  // action, so it has to be checked before it is called.
  const auto insert = helper.FunctionToInsertPoint(Flag("insert_tool_corner"), {50, 0});
  ASSERT_TRUE(insert);
  (*insert)();
  EXPECT_EQ(path->GetCurves()[0].m_points.size(), 9u);
  EXPECT_EQ(path->GetCurves()[1].m_points.size(), 6u);
  // The new triple takes indexes 3 to 5, which puts its anchor at 4. It lies where the click was,
  // not on the line at y -10.
  EXPECT_EQ(path->GetCurves()[0].m_points[4], (PointF{50, 0}));
}

TEST(EditPointHelper, ClickBeyondTheLastAnchorInsertsBetweenTheLastTwo) {
  Scene scene;
  auto path = scene.Add(BezierPath({{Corner({0, 0}), Corner({100, 0}), Corner({200, 0})}}));
  path->SetMatrix(CMatrix3x3::MakeTranslation(10, 0));
  Owner owner(&scene.delegate);
  CEditPointHelper helper(owner);
  const std::int32_t before = path->GetChangeID();
  // With the translation the anchors lie at 10, 110 and 210, so a click at 400 is past the end.
  // The new triple still goes before the last one, at indexes 6 to 8, with its anchor at 400 - 10
  // = 390, and the old last anchor moves from index 7 to 10.
  const auto insert = helper.ActionAtMouseDown_Bezier(*path, {400, 0}, false);
  ASSERT_TRUE(insert);
  (*insert)();
  const auto& points = path->GetCurves()[0].m_points;
  ASSERT_EQ(points.size(), 12u);
  // Stored in the node's own coordinates, after the anchor where the section begins.
  EXPECT_EQ(points[7], (PointF{390, 0}));
  EXPECT_EQ(path->GetCurves()[0].m_states[7], StatesBezierPoint::Smooth);
  EXPECT_EQ(points[10], (PointF{200, 0}));
  EXPECT_GT(path->GetChangeID(), before);
}

TEST(EditPointHelper, SingleAnchorSubPathsOfferNoInsertion) {
  Scene scene;
  // Two sub-paths of one anchor each have no section between anchors, and the gap from one
  // sub-path to the other does not count as one.
  auto bezier = scene.Add(BezierPath({{Corner({0, 0})}, {Corner({50, 50})}}));
  auto curve = CurvePath({{{{0, 0}, 1}}});
  Owner owner(&scene.delegate);
  CEditPointHelper helper(owner);
  EXPECT_FALSE(helper.ActionAtMouseDown_Bezier(*bezier, {10, 10}, true));
  EXPECT_FALSE(helper.ActionAtMouseDown_KyvCurve(*curve, {10, 10}, true));
}

TEST(EditPointHelper, DeleteSearchTakesTheLaterOfOverlappingPoints) {
  Scene scene;
  auto path = scene.Add(CurvePath({{{{0, 0}, 1}, {{50, 0}, 1}, {{100, 0}, 1}}, {{{0, 50}, 1}, {{2, 0}, 1}, {{100, 50}, 1}}}));
  Owner owner(&scene.delegate);
  CEditPointHelper helper(owner);
  // (0, 0) of the first sub-path and (2, 0) of the second are both within reach.
  const auto remove = helper.FunctionToDeletePoint({1, 0});
  ASSERT_TRUE(remove);
  (*remove)();
  EXPECT_EQ(path->GetCurves()[0].m_points.size(), 3u);
  EXPECT_EQ(path->GetCurves()[1].m_points.size(), 2u);
  EXPECT_EQ(scene.UndoKeys(), std::vector<std::string>{"undo.delete_point / Delete Point"});
}

}  // namespace

}  // namespace edit_point_helper_test
