/*
 * Checks how AddPath hangs a node under a new parent without moving it in the document: the
 * child's matrix becomes the inverse of the parent's full transform times its old matrix. The
 * typed forms first build a path from points, or clone one, and then add it in the same way,
 * returning a plain pointer to a path that the parent owns. A refused add must leave the child,
 * the parent's kids and the change ids as they were, which is why many tests check all of these
 * after a failure.
 */
#include "draw/AddPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "draw/Group.h"
#include "draw/Root.h"

namespace add_path_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;

namespace {

// root -> group (translated by (100, 50)) holding one path "old".
struct Tree {
  // The members below are already built when this body runs. After it the ids of root and group
  // are still 1, the value the tests start from.
  Tree() {
    group->SetMatrix(CMatrix3x3::MakeTranslation(100, 50));
    root.ChildAdd(group);
    old->SetName(L"old");
    group->ChildAdd(old);
  }
  CRoot root;
  std::shared_ptr<CGroup> group = std::make_shared<CGroup>();
  std::shared_ptr<CCardinalPath> old = std::make_shared<CCardinalPath>();
};

// Keeps the order of the kids, which is what the position checks compare.
std::vector<std::wstring> Names(const CNode& parent) {
  std::vector<std::wstring> names;
  for (const auto& kid : parent.GetKids()) names.push_back(kid->GetName());
  return names;
}

// The tolerance is absolute and applies to each of the nine values, translations included.
void ExpectMatrixNear(const CMatrix3x3& actual, const CMatrix3x3& expected, float tolerance) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

const std::vector<PointI> kThreePoints{{0, 0}, {10, 0}, {10, 10}};
// One type per point: 1 makes a corner, 0 a point that is no corner.
const std::vector<int> kThreeTypes{1, 0, 1};

}  // namespace

TEST(AddPath, ChildIsReExpressedUnderTheParentTransform) {
  Tree t;
  auto child = std::make_shared<CCardinalPath>();
  ASSERT_TRUE(AddPath(child, *t.group));
  // The child had the identity, so its new matrix is just the inverse of the group's translation
  // by (100, 50), and the two cancel out in the CTM.
  EXPECT_EQ(child->GetMatrix(), CMatrix3x3::MakeTranslation(-100, -50));
  EXPECT_EQ(child->GetCTM(), CMatrix3x3());
  EXPECT_EQ(child->GetParent(), t.group.get());
  EXPECT_EQ(t.group->GetKids().back(), child);
}

TEST(AddPath, ChildKeepsItsDocumentPlaceUnderNestedTransforms) {
  CRoot root;
  auto outer = std::make_shared<CGroup>();
  // (x, y) goes to (-2y + 30, 2x - 7): a quarter turn, twice the size, then a shift. (1, 0) lands
  // on (30, -5).
  outer->SetMatrix(CMatrix3x3({0, -2, 30, 2, 0, -7, 0, 0, 1}));  // rotation and scale
  root.ChildAdd(outer);
  auto inner = std::make_shared<CGroup>();
  inner->SetMatrix(CMatrix3x3::MakeScale(0.5f, 4, 10, 20));
  outer->ChildAdd(inner);

  auto child = std::make_shared<CKyvCurvePath>();
  const CMatrix3x3 placed({1, 0.25f, 12, 0, 1, -3, 0, 0, 1});
  child->SetMatrix(placed);
  ASSERT_TRUE(AddPath(child, *inner));
  // Inverting two nested transforms and multiplying them back costs some rounding, so the match is
  // not exact.
  ExpectMatrixNear(child->GetCTM(), placed, 1e-4f);
}

TEST(AddPath, Positions) {
  struct Case {
    // Left empty, the child goes to the end.
    optional<unsigned> position;
    std::vector<std::wstring> expected;
  };
  // A position beyond the last kid, such as 7 among two, also means the end and is no error.
  const Case cases[] = {
      {0u, {L"new", L"a", L"b"}}, {1u, {L"a", L"new", L"b"}}, {2u, {L"a", L"b", L"new"}},
      {7u, {L"a", L"b", L"new"}}, {{}, {L"a", L"b", L"new"}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh parent, because the add changes its list.
    CGroup parent;
    for (const wchar_t* name : {L"a", L"b"}) {
      auto kid = std::make_shared<CGroup>();
      kid->SetName(name);
      parent.ChildAdd(kid);
    }
    auto child = std::make_shared<CGroup>();
    child->SetName(L"new");
    ASSERT_TRUE(AddPath(child, parent, c.position));
    // An empty position is printed as -1.
    EXPECT_EQ(Names(parent), c.expected) << "position " << (c.position ? int(*c.position) : -1);
  }
}

TEST(AddPath, RaisesChangeIdsOfTheNewSubtreeAndItsAncestorsOnly) {
  Tree t;
  auto child = std::make_shared<CGroup>();
  auto grandchild = std::make_shared<CCardinalPath>();
  child->ChildAdd(grandchild);
  ASSERT_TRUE(AddPath(child, *t.group));
  // The ids go from 1 to 2 along the whole chain: upwards through group and root, downwards into
  // the child's own kids.
  EXPECT_EQ(t.root.GetChangeID(), 2);
  EXPECT_EQ(t.group->GetChangeID(), 2);
  EXPECT_EQ(child->GetChangeID(), 2);
  EXPECT_EQ(grandchild->GetChangeID(), 2);
  // A sibling is as it was: what was made of it still holds.
  EXPECT_EQ(t.old->GetChangeID(), 1);
}

TEST(AddPath, TransformWithoutInverseAddsNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    CMatrix3x3 transform;
    bool singular;  // otherwise only the far-off child below overflows
  };
  // The second matrix has determinant 1 * 4 - 2 * 2 = 0. In the fifth, 1e-30 * 1e-30 is 1e-60, far
  // below the smallest float.
  const Case cases[] = {
      {CMatrix3x3::MakeScale(0, 1, 0, 0), true},
      {CMatrix3x3({1, 2, 0, 2, 4, 0, 0, 0, 1}), true},  // rows in proportion
      {CMatrix3x3({1, 0, nan, 0, 1, 0, 0, 0, 1}), true},
      {CMatrix3x3({inf, 0, 0, 0, 1, 0, 0, 0, 1}), true},
      {CMatrix3x3({1e-30f, 0, 0, 0, 1e-30f, 0, 0, 0, 1}), true},  // determinant underflows to 0
      {CMatrix3x3({1e-20f, 0, 0, 0, 1, 0, 0, 0, 1}), false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    Tree t;
    t.group->SetMatrix(c.transform);
    auto child = std::make_shared<CCardinalPath>();
    // Only the last case needs this far-off place: its inverse scales by 1e20, and 1e20 * 1e25 =
    // 1e45 is beyond the largest float, about 3.4e38. The inverse exists, but the child's new
    // matrix would not be finite.
    const CMatrix3x3 childMatrix = CMatrix3x3::MakeTranslation(1e25f, 0);
    child->SetMatrix(childMatrix);
    EXPECT_FALSE(AddPath(child, *t.group));
    // The matrix must not be half changed: the new value may be stored only once it is known to be
    // usable.
    EXPECT_EQ(child->GetMatrix(), childMatrix);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(t.group->GetKids().size(), 1u);
    EXPECT_EQ(t.group->GetChangeID(), 1);
    EXPECT_EQ(t.root.GetChangeID(), 1);
    if (!c.singular) {
      // A new path starts from the identity, so its matrix stays finite here and the add succeeds
      // under the same parent.
      EXPECT_NE(AddCardinalPath(kThreePoints, kThreeTypes, *t.group, L"p"), nullptr);
      continue;
    }

    // The forms that build or copy a path answer null and add nothing either.
    EXPECT_EQ(AddCardinalPath(kThreePoints, kThreeTypes, *t.group, L"p"), nullptr);
    EXPECT_EQ(AddKyvCurvePath(kThreePoints, kThreeTypes, *t.group, L"p"), nullptr);
    // Three points and three states make one complete triple, so the null comes from the transform
    // and not from the list check.
    EXPECT_EQ(AddKyvBezierPath(std::vector<PointF>(3), std::vector<StatesBezierPoint>(3), *t.group, L"p"), nullptr);
    EXPECT_EQ(AddCardinalPath(t.old, *t.group, L"copy"), nullptr);
    EXPECT_EQ(t.group->GetKids().size(), 1u);
    // The copying form must put the new name on the clone, not on its source, even when the add
    // fails.
    EXPECT_EQ(t.old->GetName(), L"old");
  }
}

TEST(AddPath, RefusesEmptyChildAndCycles) {
  Tree t;
  EXPECT_FALSE(AddPath(nullptr, *t.group));
  // A node cannot be its own parent.
  EXPECT_FALSE(AddPath(t.group, *t.group));
  auto inner = std::make_shared<CGroup>();
  ASSERT_TRUE(AddPath(inner, *t.group));
  // Kids are held by shared pointers, so a cycle would keep its nodes alive for good and a walk up
  // the parents would never end.
  EXPECT_FALSE(AddPath(t.group, *inner));  // the group is the new parent's ancestor
  EXPECT_EQ(inner->GetKids().size(), 0u);
}

TEST(AddPath, PointListFormsCheckTheirLists) {
  Tree t;
  // Points and types must be equal in number, and an empty list is refused too.
  EXPECT_EQ(AddCardinalPath(kThreePoints, {1, 1}, *t.group, L"p"), nullptr);
  EXPECT_EQ(AddCardinalPath({}, {}, *t.group, L"p"), nullptr);
  EXPECT_EQ(AddKyvCurvePath(kThreePoints, {1, 1, 1, 1}, *t.group, L"p"), nullptr);
  // The counts agree, but 4 is not a multiple of 3 and Bezier points come in triples.
  EXPECT_EQ(AddKyvBezierPath(std::vector<PointF>(4), std::vector<StatesBezierPoint>(4), *t.group, L"p"), nullptr);
  // Six points are two whole triples, but one state is missing.
  EXPECT_EQ(AddKyvBezierPath(std::vector<PointF>(6), std::vector<StatesBezierPoint>(5), *t.group, L"p"), nullptr);
  EXPECT_EQ(AddKyvBezierPath({}, {}, *t.group, L"p"), nullptr);
  EXPECT_EQ(t.group->GetKids().size(), 1u);
  EXPECT_EQ(t.group->GetChangeID(), 1);
}

TEST(AddPath, PathsFromPointsCarryDefaultsAndTheirCurve) {
  Tree t;
  // Position 0 puts it before the path that is already there.
  CCardinalPath* cardinal = AddCardinalPath(kThreePoints, kThreeTypes, *t.group, L"cardinal", 0u);
  ASSERT_NE(cardinal, nullptr);
  EXPECT_EQ(t.group->GetKids().front().get(), cardinal);
  EXPECT_EQ(cardinal->GetName(), L"cardinal");
  EXPECT_EQ(cardinal->GetMatrix(), CMatrix3x3::MakeTranslation(-100, -50));
  ASSERT_EQ(cardinal->GetCurveCount(), 1u);
  const auto& curve = cardinal->GetCurves()[0];
  EXPECT_EQ(curve.m_points.items(), (std::vector<PointF>{{0, 0}, {10, 0}, {10, 10}}));
  // The types 1, 0, 1 arrive as states in the same order as the points.
  EXPECT_EQ(curve.m_states.items(), (std::vector<StatesCornerNonCorner>{StatesCornerNonCorner::Corner,
                                                                         StatesCornerNonCorner::NonCorner,
                                                                         StatesCornerNonCorner::Corner}));
  const FillProperties defaultFill;
  const LineProperties defaultLine;
  EXPECT_EQ(cardinal->GetFill().m_colour, defaultFill.m_colour);
  EXPECT_EQ(cardinal->GetFill().m_type, defaultFill.m_type);
  EXPECT_EQ(cardinal->GetLine().m_width, defaultLine.m_width);
  EXPECT_EQ(cardinal->GetLine().m_colour, defaultLine.m_colour);

  // Any nonzero type counts as a corner, as the 7 shows.
  CKyvCurvePath* curvePath = AddKyvCurvePath(kThreePoints, {0, 7, 1}, *t.group, L"curve");
  ASSERT_NE(curvePath, nullptr);
  EXPECT_EQ(t.group->GetKids().back().get(), curvePath);
  EXPECT_EQ(curvePath->GetCurves()[0].m_states.items(),
            (std::vector<StatesCornerNonCorner>{StatesCornerNonCorner::NonCorner, StatesCornerNonCorner::Corner,
                                                StatesCornerNonCorner::Corner}));

  const std::vector<PointF> triple{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
  // In each triple the middle state describes the anchor, and the ones on either side are handles.
  const std::vector<StatesBezierPoint> states{StatesBezierPoint::Handle, StatesBezierPoint::Corner,
                                              StatesBezierPoint::Handle, StatesBezierPoint::Handle,
                                              StatesBezierPoint::Smooth, StatesBezierPoint::Handle};
  CKyvBezierPath* bezier = AddKyvBezierPath(triple, states, *t.group, L"bezier", 1u);
  ASSERT_NE(bezier, nullptr);
  // "cardinal" went to position 0 and "curve" to the end; "bezier" at position 1 then pushed "old"
  // and "curve" back by one.
  EXPECT_EQ(Names(*t.group), (std::vector<std::wstring>{L"cardinal", L"bezier", L"old", L"curve"}));
  EXPECT_EQ(bezier->GetCurves()[0].m_points.items(), triple);
  EXPECT_EQ(bezier->GetCurves()[0].m_states.items(), states);
}

TEST(AddPath, CopyingFormsAddAClone) {
  Tree t;
  // Set before the copy is made, so that the clone has fill, line and a curve to take over.
  t.old->GetFill().m_colour = 0xFF112233;
  t.old->GetLine().m_width = 17;
  t.old->AddCurve(kThreePoints.data(), kThreeTypes.data(), kThreePoints.size());
  CGroup other;
  CCardinalPath* copy = AddCardinalPath(t.old, other, L"copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, t.old.get());
  EXPECT_EQ(copy->GetName(), L"copy");
  EXPECT_EQ(copy->GetFill().m_colour, 0xFF112233u);
  EXPECT_EQ(copy->GetLine().m_width, 17);
  EXPECT_EQ(copy->GetCurves()[0].m_points.items(), t.old->GetCurves()[0].m_points.items());
  EXPECT_EQ(copy->GetParent(), &other);
  // The source stays where and what it was.
  EXPECT_EQ(t.old->GetName(), L"old");
  EXPECT_EQ(t.old->GetParent(), t.group.get());
  EXPECT_EQ(t.group->GetKids().size(), 1u);

  auto curve = std::make_shared<CKyvCurvePath>();
  // A second setting to follow through the clone, this time for another path type.
  curve->GetLine().m_visible = false;
  CKyvCurvePath* curveCopy = AddKyvCurvePath(curve, other, L"c2");
  ASSERT_NE(curveCopy, nullptr);
  EXPECT_FALSE(curveCopy->GetLine().m_visible);
  EXPECT_NE(AddKyvBezierPath(std::make_shared<CKyvBezierPath>(), other, L"b2"), nullptr);
  EXPECT_EQ(Names(other), (std::vector<std::wstring>{L"copy", L"c2", L"b2"}));

  // Without a source there is nothing to clone: each typed form answers null and the parent keeps
  // its three kids.
  EXPECT_EQ(AddCardinalPath(std::shared_ptr<CCardinalPath>(), other, L"x"), nullptr);
  EXPECT_EQ(AddKyvCurvePath(std::shared_ptr<CKyvCurvePath>(), other, L"x"), nullptr);
  EXPECT_EQ(AddKyvBezierPath(std::shared_ptr<CKyvBezierPath>(), other, L"x"), nullptr);
  EXPECT_EQ(other.GetKids().size(), 3u);
}

TEST(AddPath, CardinalPathFromPixelLine) {
  CGroup parent;
  std::vector<PointI> pixels;
  for (int x = 0; x <= 40; ++x) pixels.push_back({x, 0});
  // Starts at 1 because (40, 0) is already in the list. The pixels run 40 along x and then 40
  // along y, 81 in all with one bend.
  for (int y = 1; y <= 40; ++y) pixels.push_back({40, y});
  CCardinalPath* path = AddCardinalPathFromPixelPoints(pixels, parent, L"traced");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetName(), L"traced");
  ASSERT_EQ(path->GetCurveCount(), 1u);
  const auto& points = path->GetCurves()[0].m_points;
  // The two ends and the bend are the least that can describe this line.
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), (PointF{0, 0}));
  EXPECT_EQ(points.back(), (PointF{40, 40}));
  // The fitted corner may lie slightly off the pixel, so a corner point within 1.5 of (40, 0) is
  // accepted.
  bool cornerAtBend = false;
  for (std::size_t i = 0; i < points.size(); ++i)
    cornerAtBend |= std::hypot(points[i].x - 40, points[i].y) <= 1.5f &&
                    path->GetCurves()[0].m_states[i] == StatesCornerNonCorner::Corner;
  EXPECT_TRUE(cornerAtBend);

  // Without pixels there is no path, and the parent keeps only the traced one.
  EXPECT_EQ(AddCardinalPathFromPixelPoints({}, parent, L"none"), nullptr);
  EXPECT_EQ(parent.GetKids().size(), 1u);
}

}  // namespace add_path_test
