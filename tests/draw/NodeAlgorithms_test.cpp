/*
 * Tests the functions that work on whole node trees: finding topmost matches, measuring bounds,
 * applying matrices, dissolving groups, selecting by index and mirroring. Small trees are built
 * from named groups, squares and single-point paths, then positions are compared in document
 * space, where the parents' matrices count. A recurring rule is that a transform which cannot be
 * inverted or represented leaves the node untouched, down to its change ID. Change IDs are
 * compared for that reason and also to show that edits are reported.
 */
#include "draw/NodeAlgorithms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"

namespace node_algorithms_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::optional;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;

namespace {

const CMatrix3x3 kIdentity;
// Given as bits because the bounds tests compare it exactly, without rounding through a decimal
// literal.
const float kStart = std::bit_cast<float>(0x7E7FFFFFu);

std::shared_ptr<CGroup> Named(const wchar_t* name) {
  auto g = std::make_shared<CGroup>();
  g->SetName(name);
  return g;
}

// A KyvCurve square of corner points from (x, y), side s, line width w.
std::shared_ptr<CKyvCurvePath> Square(float x, float y, float s, float w = 10) {
  // Corner points give straight edges, so the bounds without the line are exactly the square; the
  // line adds w / 2 on each side.
  std::shared_ptr<CKyvCurvePath> p = MakeKyvCurvePath();
  const PointF pts[4] = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
  const int kinds[4] = {1, 1, 1, 1};
  p->AddCurve(pts, kinds, 4);
  p->GetLine().m_width = w;
  return p;
}

std::shared_ptr<CCardinalPath> PointPath(PointF p, const wchar_t* name = L"p") {
  std::shared_ptr<CCardinalPath> path = MakeCardinalPath();
  const int corner = 1;
  path->AddCurve(&p, &corner, 1);
  path->SetName(name);
  return path;
}

void ExpectRect(const RectF& r, RectF e, const std::string& what) {
  EXPECT_FLOAT_EQ(r.x, e.x) << what;
  EXPECT_FLOAT_EQ(r.y, e.y) << what;
  EXPECT_FLOAT_EQ(r.width, e.width) << what;
  EXPECT_FLOAT_EQ(r.height, e.height) << what;
}

// Maps the first stored point through the node's matrix and those of all its parents, giving its
// place on the page.
PointF DocPoint(const CCardinalPath& p) { return p.GetCTM().Transform(p.GetCurves()[0].m_points[0]); }

// A template, so that it takes the results of both the const and the non-const search.
template <class N>
std::wstring Names(const std::vector<N*>& nodes) {
  std::wstring out;
  for (const CNode* n : nodes) out += n->GetName() + L",";
  return out;
}

}  // namespace

TEST(TopMostNodes, StopBelowEachNodeMeetingTheCriteria) {
  struct Case {
    std::set<std::wstring> selected;
    std::wstring expected;
  };
  // A match hides everything below it: with A and a1 selected just A is returned, and selecting
  // the root gives the root alone. Results come in tree order.
  const Case cases[] = {
      {{L"A", L"a1"}, L"A,"},
      {{L"a1", L"B"}, L"a1,B,"},
      {{L"R", L"A"}, L"R,"},
      {{}, L""},
  };
  for (const Case& c : cases) {
    CRoot root;
    root.SetName(L"R");
    auto a = Named(L"A");
    a->ChildAdd(Named(L"a1"));
    a->ChildAdd(Named(L"a2"));
    root.ChildAdd(a);
    root.ChildAdd(Named(L"B"));
    for (CNode& n : NodeRange(root))
      if (c.selected.count(n.GetName())) n.AddFlags(kNodeSelected);
    const auto selected = [](const CNode* n) { return (n->GetFlags() & kNodeSelected) != 0; };
    EXPECT_EQ(Names(TopMostByNodesMeetingCriteria(root, selected)), c.expected) << c.expected;
    EXPECT_EQ(Names(TopMostByNodesMeetingCriteria(static_cast<const CNode&>(root), selected)), c.expected)
        << c.expected;
  }
  CRoot root;
  // Even a root without children throws, because the start node itself is tested against the
  // criteria.
  EXPECT_THROW(TopMostByNodesMeetingCriteria(root, std::function<bool(CNode*)>()), std::bad_function_call);
}

TEST(TreeBounds, WithoutPathsTheStartValuesRemain) {
  CRoot root;
  root.ChildAdd(Named(L"G"));
  // The running box starts inverted, with its minimum at kStart and its maximum at -kStart, so the
  // first real path replaces both. If none is found the width stays -kStart - kStart = -2 *
  // kStart; callers must be ready for a negative size.
  const RectF r = GetBBoxRecurse(&root, true, kIdentity);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(r.x), 0x7E7FFFFFu);  // 8.507059e37
  EXPECT_EQ(r.y, kStart);
  EXPECT_EQ(r.width, -1.7014117e38f);
  EXPECT_EQ(r.height, -2 * kStart);
}

TEST(TreeBounds, UnionOfThePathsUnderANode) {
  CRoot root;
  auto g = Named(L"G");
  g->SetMatrix(CMatrix3x3::MakeTranslation(200, 0));
  g->ChildAdd(Square(0, 0, 100));
  root.ChildAdd(Square(0, 0, 100));
  root.ChildAdd(g);
  // The squares span 0 to 100 and 200 to 300. Half the line width of 10 widens the union by 5 on
  // every side, giving 310 by 110.
  ExpectRect(GetBBoxRecurse(&root, true, kIdentity), {-5, -5, 310, 110}, "with line");
  ExpectRect(GetBBoxRecurse(&root, false, kIdentity), {0, 0, 300, 100}, "without line");
  // The extra matrix acts on the points before the nodes' own transforms. The grouped square
  // becomes 200 wide but still starts at 200, so the union ends at 400 and not at 600.
  ExpectRect(GetBBoxRecurse(&root, false, CMatrix3x3::MakeScale(2, 2, 0, 0)), {0, 0, 400, 200}, "scaled");
  ExpectRect(GetBBoxRecurse(g.get(), false, kIdentity), {200, 0, 100, 100}, "group only");
  ExpectRect(GetBBoxRecurse(*g, false, kIdentity), {200, 0, 100, 100}, "group by reference");

  ASSERT_TRUE(GetBoundBox(*g->GetChild(0), false, kIdentity).has_value());
  // The single-node version does not descend: a group has no box of its own, and neither has a
  // path without curves.
  EXPECT_FALSE(GetBoundBox(*g, false, kIdentity).has_value());
  EXPECT_FALSE(GetBoundBox(*MakeKyvCurvePath(), false, kIdentity).has_value());
}

TEST(TreeBounds, SelectionBoundsTakeSelectedPathsAtAnyDepth) {
  CRoot root;
  auto g = Named(L"G");
  auto inner = Square(50, 50, 10);
  g->ChildAdd(inner);
  root.ChildAdd(Square(0, 0, 100));
  root.ChildAdd(g);
  EXPECT_FALSE(GetBBoxRecurseOfSelecteds(&root, false).has_value());

  inner->AddFlags(kNodeSelected);  // inside an unselected group
  const optional<RectF> r = GetBBoxRecurseOfSelecteds(&root, false);
  ASSERT_TRUE(r.has_value());
  ExpectRect(*r, {50, 50, 10, 10}, "inner");

  CRoot other;
  auto empty = MakeKyvCurvePath();
  empty->AddFlags(kNodeSelected);
  other.ChildAdd(std::unique_ptr<CNode>(std::move(empty)));
  // The optional says that something was selected, not that the box is usable: a selected path
  // without curves returns the start values, negative width included.
  const optional<RectF> e = GetBBoxRecurseOfSelecteds(&other, true);
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->x, kStart);
  EXPECT_EQ(e->width, -1.7014117e38f);
}

TEST(TreeBounds, DirectPathsOnlyIgnoreChildGroups) {
  CRoot root;
  auto g = Named(L"G");
  g->ChildAdd(Square(500, 500, 10));
  root.ChildAdd(g);
  EXPECT_FALSE(GetBoundBoxOfGroupDirectPathNodesOnly(root, false).has_value());
  root.ChildAdd(Square(0, 0, 100));
  // A null entry in the child list must be passed over.
  root.GetKids().push_back(nullptr);
  const optional<RectF> r = GetBoundBoxOfGroupDirectPathNodesOnly(root, false);
  ASSERT_TRUE(r.has_value());
  ExpectRect(*r, {0, 0, 100, 100}, "direct");
}

TEST(ApplyMatrix, ActsInDocumentSpace) {
  CRoot root;
  auto g = Named(L"G");
  g->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  auto p = PointPath({10, 10});
  g->ChildAdd(p);
  root.ChildAdd(g);
  const int before = p->GetChangeID();
  const int groupBefore = g->GetChangeID();
  // The move is meant in document units, so under the group's scale of 2 the path itself shifts by
  // 2.5. The change is also reported to the parent group.
  EXPECT_TRUE(ApplyMatrix(*p, CMatrix3x3::MakeTranslation(5, 0)));
  const PointF d = DocPoint(*p);
  EXPECT_FLOAT_EQ(d.x, 25);  // 20 moved by 5, not by 10
  EXPECT_FLOAT_EQ(d.y, 20);
  EXPECT_EQ(p->GetChangeID(), before + 1);
  EXPECT_EQ(g->GetChangeID(), groupBefore + 1);
}

TEST(ApplyMatrix, SingularOrNonFiniteTransformsLeaveTheNodeAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    CMatrix3x3 parent;
    CMatrix3x3 m;
  };
  // In the tiny parent case, moving by 1e10 on the page would take a local translation of 1e10 /
  // 1e-30 = 1e40, more than a float can hold.
  const Case cases[] = {
      {"parent scaled to nothing", CMatrix3x3::MakeScale(0, 1, 0, 0), CMatrix3x3::MakeTranslation(5, 0)},
      {"parent collapsed onto a line", CMatrix3x3({1, 2, 0, 2, 4, 0, 0, 0, 1}), CMatrix3x3::MakeTranslation(5, 0)},
      {"parent not finite", CMatrix3x3({nan, 0, 0, 0, 1, 0, 0, 0, 1}), CMatrix3x3()},
      {"tiny parent", CMatrix3x3::MakeScale(1e-30f, 1e-30f, 0, 0), CMatrix3x3::MakeTranslation(1e10f, 0)},
      {"matrix not finite", CMatrix3x3(), CMatrix3x3::MakeTranslation(inf, 0)},
  };
  for (const Case& c : cases) {
    CRoot root;
    auto g = Named(L"G");
    g->SetMatrix(c.parent);
    auto p = PointPath({10, 10});
    // A matrix other than the identity, so that a reset would be noticed as well as a wrong
    // result.
    p->SetMatrix(CMatrix3x3::MakeTranslation(1, 2));
    g->ChildAdd(p);
    root.ChildAdd(g);
    EXPECT_FALSE(ApplyMatrix(*p, c.m)) << c.what;
    EXPECT_EQ(p->GetMatrix(), CMatrix3x3::MakeTranslation(1, 2)) << c.what;
    EXPECT_EQ(p->GetChangeID(), 1) << c.what;
  }
}

TEST(CleanseGroups, UnwrapsSingleChildGroupsAndRemovesEmptyOnes) {
  for (const ECleanseGroups mode : {ECleanseGroups::AlsoRemoveEmptyGroups, ECleanseGroups::UnwrapSingleChildGroups}) {
    CRoot root;
    auto g1 = Named(L"G1");
    auto g2 = Named(L"G2");
    // Each group moves along a different axis, so the final position shows that both matrices were
    // carried down: (1, 1) + (0, 20) + (10, 0) = (11, 21).
    g1->SetMatrix(CMatrix3x3::MakeTranslation(10, 0));
    g2->SetMatrix(CMatrix3x3::MakeTranslation(0, 20));
    auto p = PointPath({1, 1});
    g2->ChildAdd(p);
    g1->ChildAdd(g2);
    root.ChildAdd(g1);
    root.ChildAdd(Named(L"E"));
    CleanseGroups(root, mode);
    const bool removeEmpty = mode == ECleanseGroups::AlsoRemoveEmptyGroups;
    ASSERT_EQ(root.GetKids().size(), removeEmpty ? 1u : 2u);
    // The single-child rule applies to nested groups in one call: G1 and G2 are both gone and the
    // path hangs directly under the root. The mode decides only about the empty group E.
    EXPECT_EQ(root.GetChild(0), p);
    EXPECT_EQ(p->GetParent(), &root);
    if (!removeEmpty) {
      EXPECT_EQ(root.GetChild(1)->GetName(), L"E");
    }
    const PointF d = DocPoint(*p);  // the path keeps its place on the page
    EXPECT_FLOAT_EQ(d.x, 11);
    EXPECT_FLOAT_EQ(d.y, 21);
    EXPECT_GT(root.GetChangeID(), 1);
  }
}

TEST(CleanseGroups, GroupsOfTwoStayAndAParentlessStartEnds) {
  CRoot root;
  auto g = Named(L"G");
  g->ChildAdd(PointPath({0, 0}));
  g->ChildAdd(PointPath({1, 1}));
  root.ChildAdd(g);
  CleanseGroups(root, ECleanseGroups::AlsoRemoveEmptyGroups);
  EXPECT_EQ(root.GetChild(0), g);

  CGroup lone;  // nothing to dissolve it into: bounded, unchanged
  lone.ChildAdd(PointPath({0, 0}));
  CleanseGroups(lone, ECleanseGroups::AlsoRemoveEmptyGroups);
  EXPECT_EQ(lone.GetKids().size(), 1u);
}

TEST(CleanseGroups, AGroupThatCannotBeDissolvedStaysAndTheWalkGoesOn) {
  // Combining the two matrices would give a scale of 1e20 * 1e20 = 1e40, which overflows float.
  // Dissolving S would therefore ruin the path's transform, so S must stay.
  const CMatrix3x3 huge = CMatrix3x3::MakeScale(1e20f, 1e20f, 0, 0);
  CRoot root;
  auto stuck = Named(L"S");
  stuck->SetMatrix(huge);
  auto far = PointPath({1, 1}, L"far");
  far->SetMatrix(huge);
  stuck->ChildAdd(far);
  auto later = Named(L"L");
  auto p = PointPath({2, 2}, L"near");
  later->ChildAdd(p);
  root.ChildAdd(stuck);
  root.ChildAdd(later);
  CleanseGroups(root, ECleanseGroups::AlsoRemoveEmptyGroups);
  ASSERT_EQ(root.GetKids().size(), 2u);
  EXPECT_EQ(root.GetChild(0), stuck);
  EXPECT_EQ(far->GetMatrix(), huge);
  // L comes after the group that had to stay and is still unwrapped.
  EXPECT_EQ(root.GetChild(1), p);
}

TEST(SelectNthPath, SelectsOnlyThatPath) {
  CRoot root;
  auto g = Named(L"G");
  auto p0 = PointPath({0, 0}, L"p0");
  auto p1 = PointPath({0, 0}, L"p1");
  auto p2 = PointPath({0, 0}, L"p2");
  g->ChildAdd(p0);
  g->ChildAdd(p1);
  root.ChildAdd(g);
  root.ChildAdd(p2);
  // The group starts out selected with an unrelated flag beside it, so both the deselection and
  // the survival of other bits can be seen.
  g->AddFlags(kNodeSelected | 0x10);
  p2->AddFlags(kNodeSelected);

  // Paths are counted from 0 in tree order without counting groups, so 3 is one past the last. The
  // old selection must survive such a call.
  EXPECT_EQ(SelectNthPath(root, 3), nullptr);
  EXPECT_EQ(p2->GetFlags(), kNodeSelected);

  EXPECT_EQ(SelectNthPath(root, 1), p1.get());
  EXPECT_EQ(g->GetFlags(), 0x10u);  // other bits stay
  EXPECT_EQ(p0->GetFlags(), 0u);
  EXPECT_EQ(p1->GetFlags(), kNodeSelected);
  EXPECT_EQ(p2->GetFlags(), 0u);
  // Selecting does not count as a change to the node.
  EXPECT_EQ(p1->GetChangeID(), 1);
}

TEST(FlipAboutLine, MirrorsPathPointsInDocumentSpace) {
  CRoot root;
  auto p = PointPath({3, 4});
  root.ChildAdd(p);
  EXPECT_TRUE(FlipAboutLine(root, false, {PointF{0, 0}, PointF{0, 10}}));
  EXPECT_NEAR(p->GetCurves()[0].m_points[0].x, -3, 1e-5);
  EXPECT_NEAR(p->GetCurves()[0].m_points[0].y, 4, 1e-5);
  EXPECT_EQ(p->GetChangeID(), 2);

  // The two points lie too close together to give the line a direction. The call is refused; a
  // second flip would have brought x back to 3.
  EXPECT_FALSE(FlipAboutLine(root, false, {PointF{0, 0}, PointF{0.0005f, 0}}));
  EXPECT_NEAR(p->GetCurves()[0].m_points[0].x, -3, 1e-5);
}

TEST(FlipAboutLine, PushesTheMirrorIntoThePointsBelowGroups) {
  CRoot root;
  auto g = Named(L"G");
  // The path's point (10, 5) lies at (20, 10) on the page, exactly on the mirror line used below.
  // Ignoring the group would mirror the local y of 5 to 15 and put the point at y = 30.
  g->SetMatrix(CMatrix3x3::MakeScale(2, 2, 0, 0));
  auto inGroup = PointPath({10, 5});
  auto bezier = MakeKyvBezierPath();
  const PointF triple[3] = {{0, 1}, {1, 1}, {2, 1}};
  const StatesBezierPoint states[3] = {StatesBezierPoint::Handle, StatesBezierPoint::Corner,
                                       StatesBezierPoint::Handle};
  bezier->AddCurveWithPointTriples(triple, states, 3);
  // Ownership moves into the tree below, so a plain pointer is kept for the checks.
  CKyvBezierPath* kb = bezier.get();
  g->ChildAdd(inGroup);
  root.ChildAdd(g);
  root.ChildAdd(std::unique_ptr<CNode>(std::move(bezier)));
  auto unselected = PointPath({7, 7});
  root.ChildAdd(unselected);
  inGroup->AddFlags(kNodeSelected);
  kb->AddFlags(kNodeSelected);

  // The horizontal line y = 10.
  EXPECT_TRUE(FlipAboutLine(root, true, {PointF{-5, 10}, PointF{5, 10}}));
  const PointF d = DocPoint(*inGroup);
  EXPECT_NEAR(d.x, 20, 1e-4);
  EXPECT_NEAR(d.y, 10, 1e-4);  // 10 was already on the line
  EXPECT_EQ(g->GetMatrix(), CMatrix3x3::MakeScale(2, 2, 0, 0));
  // Handles are mirrored along with the anchors: y = 1 becomes 2 * 10 - 1 = 19, while x stays as
  // it was.
  EXPECT_NEAR(kb->GetCurves()[0].m_points[0].y, 19, 1e-4);
  EXPECT_NEAR(kb->GetCurves()[0].m_points[2].x, 2, 1e-4);
  EXPECT_EQ(unselected->GetCurves()[0].m_points[0], (PointF{7, 7}));
}

TEST(FlipAboutLine, APathWithASingularTransformStays) {
  CRoot root;
  auto flat = PointPath({3, 4});
  flat->SetMatrix(CMatrix3x3::MakeScale(0, 1, 0, 0));
  root.ChildAdd(flat);
  // The new points would have to be mapped back through an inverse that does not exist. As no
  // other path was flipped, the call returns false.
  EXPECT_FALSE(FlipAboutLine(root, false, {PointF{0, 0}, PointF{0, 10}}));
  EXPECT_EQ(flat->GetCurves()[0].m_points[0], (PointF{3, 4}));
  EXPECT_EQ(flat->GetChangeID(), 1);
}

}  // namespace node_algorithms_test
