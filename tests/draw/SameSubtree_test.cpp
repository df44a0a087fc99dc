/*
 * Checks SameSubtree by cloning a small drawing or path, changing one side and comparing the two
 * again. The first test changes nodes throughout a nested drawing, the next two pin down the flags
 * left out and the comparison of floats and classes. The last one works on a single path of two
 * curves and also watches the stamps of its curves, with pointers taken before the clone and
 * written through after it. In both tables the clone must be made before the change, or there is
 * nothing to tell apart.
 */
#include "draw/SameSubtree.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Multiply.h"
#include "draw/ZoltRecords.h"

namespace same_subtree_test {

using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::PointF;

std::shared_ptr<CKyvCurvePath> Square(float x, float side) {
  std::shared_ptr<CKyvCurvePath> path = MakeKyvCurvePath();
  const PointF points[4] = {{x, 0}, {x + side, 0}, {x + side, side}, {x, side}};
  // Only the second point is no corner. The cases that change a state rely on this: setting a
  // state to the value it already has would be no change.
  const int corners[4] = {1, 0, 1, 1};
  path->AddCurve(points, corners, 4);
  return path;
}

std::shared_ptr<CKyvBezierPath> Triple() {
  std::shared_ptr<CKyvBezierPath> path = MakeKyvBezierPath();
  // Two triples of handle, point, handle, so the points proper are at indexes 1 and 4.
  const PointF points[6] = {{0, 0}, {1, 1}, {2, 0}, {3, 3}, {4, 4}, {5, 3}};
  const StatesBezierPoint states[6] = {StatesBezierPoint::Handle, StatesBezierPoint::Corner, StatesBezierPoint::Handle,
                                       StatesBezierPoint::Handle, StatesBezierPoint::Smooth, StatesBezierPoint::Handle};
  path->AddCurveWithPointTriples(points, states, 6);
  return path;
}

// A group of a square, a nested group with a triple path, and a second square.
std::unique_ptr<CGroup> Drawing() {
  // The cases below reach these nodes by index and cast them unchecked: 0 and 2 are the squares, 1
  // is the nested group, and the triple path is kid 0 of that group. A new order here needs new
  // indexes there.
  auto group = std::make_unique<CGroup>();
  group->SetName(L"outer");
  group->SetMatrix(CMatrix3x3::MakeScale(2, 2, 5, 5));
  group->ChildAdd(Square(0, 10));
  auto inner = std::make_shared<CGroup>();
  inner->ChildAdd(Triple());
  group->ChildAdd(inner);
  group->ChildAdd(Square(20, 5));
  return group;
}

// The index is not checked, and the reference is good only while something still holds the node.
CNode& Kid(CNode& node, std::size_t index) { return **std::next(node.GetKids().begin(), static_cast<std::ptrdiff_t>(index)); }

TEST(SameSubtree, ACopyIsTheSameAndEachChangeOfWhatACopyTakesIsNot) {
  const std::shared_ptr<const Multiply> repeats = std::make_shared<const Multiply>();
  // Each entry makes one change to the original after it was cloned. The matrix case writes -0.0f,
  // which equals 0.0f under ==, so only a comparison of the bits can see it.
  const struct {
    const char* change;
    std::function<void(CNode&)> apply;
  } cases[] = {
      {"flags", [](CNode& g) { Kid(g, 0).AddFlags(kNodeSelected); }},
      {"matrix of the group", [](CNode& g) { g.SetMatrix(CMatrix3x3::MakeTranslation(0, 1)); }},
      {"matrix of a path by a bit", [](CNode& g) { Kid(g, 2).GetMatrix().m[2] = -0.0f; }},
      {"uuid", [](CNode& g) { Kid(g, 0).SetUuid(CNode::CreateNewUuid()); }},
      {"change id", [](CNode& g) { Kid(Kid(g, 1), 0).SetChangeID(7); }},
      {"name", [](CNode& g) { Kid(g, 1).SetName(L"inner"); }},
      {"multiply", [&](CNode& g) { Kid(g, 2).SetMultiply(repeats); }},
      {"a kid removed", [](CNode& g) { static_cast<CGroup&>(Kid(g, 1)).ChildRemove(0u); }},
      {"a kid added", [](CNode& g) { static_cast<CGroup&>(g).ChildAdd(Square(40, 1)); }},
      {"kids swapped", [](CNode& g) { std::swap(g.GetKids().front(), g.GetKids().back()); }},
      {"a point", [](CNode& g) { static_cast<CKyvCurvePath&>(Kid(g, 0)).GetCurves()[0].m_points[1].x += 1; }},
      {"a state", [](CNode& g) {
         // Index 1 is the one point Square makes without a corner, so this is a real change.
         static_cast<CKyvCurvePath&>(Kid(g, 0)).GetCurves()[0].m_states[1] = StatesCornerNonCorner::Corner;
       }},
      {"a triple's state", [](CNode& g) {
         // Index 4 is the middle of the second triple, Smooth until now.
         static_cast<CKyvBezierPath&>(Kid(Kid(g, 1), 0)).GetCurves()[0].m_states[4] = StatesBezierPoint::Symmetric;
       }},
      {"a curve added", [](CNode& g) { auto& c = static_cast<CKyvCurvePath&>(Kid(g, 2)).GetCurves(); c.push_back(c[0]); }},
      {"fill colour", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 0)).GetFill().m_colour ^= 1; }},
      {"fill type", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 0)).GetFill().m_type = FillNone; }},
      {"fill rule", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 0)).GetFill().m_option = 1; }},
      {"gradient end", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 0)).GetFill().m_gradientEnd.y = 3; }},
      {"gradient stop", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 0)).GetFill().InitializeDefaultGradientColours(); }},
      {"robot fill parameter", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 0)).GetFill().m_zoltFillParams[3] = 1; }},
      {"robot fill record", [](CNode& g) {
         // The record is set on the original only. The last check of the loop then also needs a
         // clone's record to compare as the same.
         static_cast<CPathBase&>(Kid(g, 0)).GetFill().m_zoltFill = std::make_shared<GenericZoltFill>();
       }},
      {"line width", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 2)).GetLine().m_width = 6; }},
      {"line shown", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 2)).GetLine().m_visible = false; }},
      {"line join", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 2)).GetLine().m_join = 0; }},
      {"miter limit", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 2)).GetLine().m_miterLimit = 4; }},
      {"line colour", [](CNode& g) { static_cast<CPathBase&>(Kid(g, 2)).GetLine().m_colour = 0; }},
  };
  // A fresh drawing for each case keeps changes from adding up. The first check shows that the
  // pair starts out the same, so a later difference comes from the change.
  for (const auto& c : cases) {
    const std::unique_ptr<CGroup> drawing = Drawing();
    const std::unique_ptr<CNode> copy = drawing->Clone();
    EXPECT_TRUE(SameSubtree(*drawing, *copy)) << c.change;
    c.apply(*drawing);
    EXPECT_FALSE(SameSubtree(*drawing, *copy)) << c.change;
    // Asked both ways round, since a comparison led by the kids of one side could miss an extra
    // kid on the other.
    EXPECT_FALSE(SameSubtree(*copy, *drawing)) << c.change;
    // A clone taken after the change is the same again, so the change is one that Clone carries
    // over.
    EXPECT_TRUE(SameSubtree(*drawing, *drawing->Clone())) << c.change;
  }
}

// Flags left out are those of the two nodes themselves, never of a node below them.
TEST(SameSubtree, FlagsLeftOutAtTheTopAreThoseOfTheTwoNodesAlone) {
  const std::unique_ptr<CGroup> drawing = Drawing();
  const std::unique_ptr<CNode> copy = drawing->Clone();
  drawing->AddFlags(kNodeSelected);
  EXPECT_FALSE(SameSubtree(*drawing, *copy));
  // The third argument names the flags to leave out, and it works whichever of the two nodes has
  // them.
  EXPECT_TRUE(SameSubtree(*drawing, *copy, kNodeSelected));
  EXPECT_TRUE(SameSubtree(*copy, *drawing, kNodeSelected));
  // Other flags still count.
  drawing->AddFlags(0x2);
  EXPECT_FALSE(SameSubtree(*drawing, *copy, kNodeSelected));
  drawing->RemoveFlags(0x2);
  // The 0x2 flag is gone again and the top's own selection is left out, so the selected kid is the
  // only difference that remains.
  Kid(*drawing, 2).AddFlags(kNodeSelected);
  EXPECT_FALSE(SameSubtree(*drawing, *copy, kNodeSelected));
}

TEST(SameSubtree, FloatsCompareByTheirBitsAndKindsByTheirClass) {
  auto path = Square(0, 10);
  // NaN is not equal to itself under ==, so a comparison by value would call this path different
  // from its own clone.
  path->GetCurves()[0].m_points[0].y = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(SameSubtree(*path, *path->Clone()));

  // The same points and states in a path of another kind.
  const std::unique_ptr<CBezierPath> other = MakeBezierPath();
  auto square = Square(0, 10);
  // Curves, common node fields, fill and line are all carried over, to leave the class as what
  // tells the two paths apart.
  other->GetCurves() = square->GetCurves();
  other->CopyFrom(*square);
  other->SetFill(square->GetFill());
  other->SetLine(square->GetLine());
  EXPECT_FALSE(SameSubtree(*square, *other));
  EXPECT_FALSE(SameSubtree(CGroup(), *square));
}

// A path of two curves, copied, then changed in every way a change can reach its curves
// and fields, also through references, lists and curves taken before the copy: each change
// is seen, and where the curves changed no curve of the path keeps the stamp of its copy's
// curve, which would be taken for the same unread; an untouched path and its own selection
// left out are not changes.
TEST(SameSubtree, EveryChangeOfACopiedPathIsSeenAndNoChangedCurveKeepsItsCopysStamp) {
  using Curve = CKyvCurvePath::Curve;
  using Edit = std::function<void()>;
  const std::shared_ptr<const Multiply> repeats = std::make_shared<const Multiply>();
  // Each case has two stages: prepare takes its pointers and spare copies before the clone, and
  // the Edit it returns writes through them afterwards. This shows whether a write is noticed when
  // no accessor is called after the clone.
  const struct {
    const char* change;
    bool seen;
    // Runs before the mark and answers the change made after it.
    std::function<Edit(CKyvCurvePath&)> prepare;
  } cases[] = {
      {"nothing", false, [](CKyvCurvePath&) { return Edit([] {}); }},
      {"its own selection", false, [](CKyvCurvePath& p) { return Edit([&p] { p.AddFlags(kNodeSelected); }); }},
      {"the curves asked for and read", false,
       [](CKyvCurvePath& p) { return Edit([&p] { EXPECT_EQ(p.GetCurves().size(), 2u); }); }},
      {"a point", true, [](CKyvCurvePath& p) { return Edit([&p] { p.GetCurves()[0].m_points[1].x += 1; }); }},
      {"a state", true,
       [](CKyvCurvePath& p) { return Edit([&p] { p.GetCurves()[1].m_states[0] = StatesCornerNonCorner::NonCorner; }); }},
      {"a point of a curve held from before", true,
       [](CKyvCurvePath& p) {
         // The pointer stays good because nothing resizes the list between here and the edit.
         Curve* curve = &p.GetCurves()[1];
         return Edit([curve] { curve->m_points[2].y -= 1; });
       }},
      {"points assigned whole", true,
       [](CKyvCurvePath& p) {
         Curve* curve = &p.GetCurves()[0];
         std::vector<PointF> points(curve->m_points.begin(), curve->m_points.end());
         points[3].x += 1;
         return Edit([curve, points] { curve->m_points = points; });
       }},
      {"a curve added to the list held from before", true,
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         // The pointer is to the list and not to an element, so it survives the list growing from
         // 2 curves to 3.
         return Edit([list] { list->push_back((*list)[0]); });
       }},
      {"the last curve removed", true,
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         return Edit([list] { list->pop_back(); });
       }},
      {"the first curve removed", true,
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         return Edit([list] { list->erase(list->begin()); });
       }},
      {"the curves swapped", true,
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         // The count stays 2 and neither curve is altered, so only their order gives the change
         // away.
         return Edit([list] { std::swap((*list)[0], (*list)[1]); });
       }},
      {"the list replaced by one made before", true,
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         // Held by pointer because a value captured by a lambda that is not mutable is const, and
         // could be neither moved from nor swapped. Only one of the two curves in it differs from
         // the path's.
         auto made = std::make_shared<std::vector<Curve>>(*list);
         (*made)[0].m_points[0].x += 3;
         return Edit([list, made] { *list = std::move(*made); });
       }},
      {"the list swapped with one made before", true,
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         auto made = std::make_shared<std::vector<Curve>>(*list);
         (*made)[1].m_points[0].y += 3;
         return Edit([list, made] { list->swap(*made); });
       }},
      {"a curve assigned from one made before", true,
       [](CKyvCurvePath& p) {
         std::vector<Curve>* list = &p.GetCurves();
         // A copy of curve 0 goes over curve 1: the count stays the same, and the new content
         // comes from a curve that existed before the clone.
         auto made = std::make_shared<Curve>((*list)[0]);
         return Edit([list, made] { (*list)[1] = *made; });
       }},
      {"the fill through a reference held from before", true,
       [](CKyvCurvePath& p) {
         FillProperties* fill = &p.GetFill();
         return Edit([fill] { fill->m_colour ^= 1; });
       }},
      {"the line through a reference held from before", true,
       [](CKyvCurvePath& p) {
         LineProperties* line = &p.GetLine();
         return Edit([line] { line->m_width += 1; });
       }},
      {"the matrix through a reference held from before", true,
       [](CKyvCurvePath& p) {
         CMatrix3x3* matrix = &p.GetMatrix();
         return Edit([matrix] { matrix->m[5] += 1; });
       }},
      {"another flag", true, [](CKyvCurvePath& p) { return Edit([&p] { p.AddFlags(0x10); }); }},
      {"name", true, [](CKyvCurvePath& p) { return Edit([&p] { p.SetName(L"other"); }); }},
      {"change id", true, [](CKyvCurvePath& p) { return Edit([&p] { CNode::IncrementChangeIDDeep(p, false); }); }},
      {"uuid", true, [](CKyvCurvePath& p) { return Edit([&p] { p.SetUuid(CNode::CreateNewUuid()); }); }},
      {"multiply", true, [&](CKyvCurvePath& p) { return Edit([&p, &repeats] { p.SetMultiply(repeats); }); }},
      {"a child", true, [](CKyvCurvePath& p) { return Edit([&p] { p.GetKids().push_back(Square(1, 1)); }); }},
  };
  // Takes const paths, so that comparing stamps uses the reading GetCurves and does not itself
  // count as asking for the curves to write. Lists of different length are never the same, which
  // also keeps the index within both.
  const auto sameStamps = [](const CKyvCurvePath& a, const CKyvCurvePath& b) {
    if (a.GetCurves().size() != b.GetCurves().size()) return false;
    for (std::size_t i = 0; i < a.GetCurves().size(); ++i)
      if (a.GetCurves()[i].Stamp() != b.GetCurves()[i].Stamp()) return false;
    return true;
  };
  for (const auto& c : cases) {
    const std::shared_ptr<CKyvCurvePath> path = Square(0, 10);
    // The second curve lies at x = 30 with side 5, unlike the first, so swapping the two or
    // removing either changes the content.
    path->GetCurves().push_back(Square(30, 5)->GetCurves()[0]);
    // Must come before Clone: the pointers it takes have to be older than the copy.
    const Edit edit = c.prepare(*path);
    const std::unique_ptr<CNode> copy = path->Clone();
    const auto& copied = static_cast<const CKyvCurvePath&>(*copy);
    // If the stamps differed from the start, the check at the end of the loop would pass without
    // showing anything. ASSERT leaves the whole test here, so later cases do not run.
    ASSERT_TRUE(sameStamps(*path, copied)) << c.change;
    ASSERT_TRUE(SameSubtree(*path, *copy, kNodeSelected)) << c.change;
    edit();
    EXPECT_EQ(SameSubtree(*path, *copy, kNodeSelected), !c.seen) << c.change;
    // A const view, so that reading the curves below does not go through the writing accessor.
    const auto& p = *path;
    // The sizes are compared first because std::equal with three iterators would otherwise run
    // past the end of a shorter copy.
    const bool curvesAsCopied = p.GetCurves().size() == copied.GetCurves().size() &&
                                std::equal(p.GetCurves().begin(), p.GetCurves().end(), copied.GetCurves().begin(),
                                           [](const auto& x, const auto& y) {
                                             return x.m_points.items() == y.m_points.items() &&
                                                    x.m_states.items() == y.m_states.items();
                                           });
    // Equal stamps are allowed only where points and states are still equal. A case that changes
    // just the fill or the name leaves the curves as copied and skips this check.
    if (!curvesAsCopied) {
      EXPECT_FALSE(sameStamps(*path, copied)) << c.change;
    }
  }
}

}  // namespace same_subtree_test
