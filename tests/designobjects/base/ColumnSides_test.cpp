/*
 * Tests splitting a column's point list into its two sides, putting the sides back, and the
 * reversals of columns and outlines. Points alternate between the sides, singly for
 * corner-and-curve columns and in triples for Bezier ones. The reversal tests build an object with
 * named point groups, mark it clean, run the operation and then check points, kinds and the dirty
 * flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/ColumnSides.h"

namespace column_sides_test {

using namespace DesignObjectTests;

namespace {

// Corner-and-curve column: side one at y = 0, side two at y = 10, x the point's rank.
PointGroup CurveColumn(int count) {
  PointGroup group{"column", {}, {}, {}};
  for (int i = 0; i < count; ++i) {
    // Point 3, for example, is (1, 10): rank 1 on side two.
    group.points.push_back({i / 2, i % 2 == 0 ? 0 : 10});
    // Only the first point is a corner, so a test can follow where its kind goes when the order
    // changes.
    group.curveKinds.push_back(i == 0 ? eCornerPoint : eCurvePoint);
  }
  return group;
}

// Bezier column of triples: triple t has its anchor at (10 t, 0) and controls beside it.
PointGroup BezierColumn(int triples) {
  PointGroup group{"column", {}, {}, {}};
  for (int t = 0; t < triples; ++t) {
    // The controls sit one unit either side of the anchor, so triple 2 is 19, 20, 21 and an
    // exchange of its controls is visible.
    group.points.insert(group.points.end(), {{10 * t - 1, 0}, {10 * t, 0}, {10 * t + 1, 0}});
    group.curveKinds.insert(group.curveKinds.end(), {eBezierControl, eBezierSmooth, eBezierControl});
  }
  return group;
}

std::vector<PointI> SidePoints(const ColumnSide& side) {
  std::vector<PointI> points;
  for (const auto& entry : side) points.push_back(entry.first);
  return points;
}

std::unique_ptr<TestObject> ObjectWith(PointGroup group) {
  auto object = std::make_unique<TestObject>();
  object->groups.push_back(std::move(group));
  // Cleared after the setup so that a dirty flag seen later comes from the operation under test.
  object->SetDirty(false);
  return object;
}

}  // namespace

TEST(GrabSideValue, GroupsAlternateBetweenTheSides) {
  const std::vector<GrabSideValue> singles = GrabSideValue::Make(5, 1);
  std::vector<std::tuple<std::size_t, unsigned, std::size_t>> got;
  for (const auto& e : singles) got.emplace_back(e.sourceIndex, e.side, e.sideIndex);
  EXPECT_EQ(got, (std::vector<std::tuple<std::size_t, unsigned, std::size_t>>{
                     {0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 1, 1}, {4, 0, 2}}));

  got.clear();
  // With groups of three, the incomplete last group still goes to the side whose turn it is:
  // points 6 and 7 continue side 0 at places 3 and 4.
  for (const auto& e : GrabSideValue::Make(8, 3)) got.emplace_back(e.sourceIndex, e.side, e.sideIndex);
  EXPECT_EQ(got, (std::vector<std::tuple<std::size_t, unsigned, std::size_t>>{
                     {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 1, 0}, {4, 1, 1}, {5, 1, 2}, {6, 0, 3}, {7, 0, 4}}));
  // A group size of zero yields no entries.
  EXPECT_TRUE(GrabSideValue::Make(4, 0).empty());
}

TEST(ExtractColumnSides, OddCurveColumnSplitsFourAndThree) {
  const PointGroup group = CurveColumn(7);
  PointTypeView kinds;
  kinds.curveKinds = group.curveKinds.data();
  // The drop flag is set here, yet a curve column keeps all seven points; the trimming concerns
  // Bezier sides.
  const ColumnSides sides = ExtractColumnSides(group.points.data(), kinds, 7, true);
  EXPECT_EQ(SidePoints(std::get<0>(sides)), (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(SidePoints(std::get<1>(sides)), (std::vector<PointI>{{0, 10}, {1, 10}, {2, 10}}));
  EXPECT_EQ(std::get<2>(sides), eKyvCurve);
  EXPECT_EQ(std::get<0>(sides)[0].second, eCornerPoint);
}

TEST(ExtractColumnSides, DropFlagTrimsBezierSidesToTheirAnchors) {
  const PointGroup group = BezierColumn(4);
  MyObjPtsWithCorners column;
  column.points = group.points;
  column.kinds = group.curveKinds;

  const ColumnSides whole = ExtractColumnSides(column, false);
  // Four triples make two per side, so six entries each.
  EXPECT_EQ(std::get<0>(whole).size(), 6u);
  EXPECT_EQ(std::get<2>(whole), eBezierCurve);

  // Trimming removes the outermost control at each end of a side. Side one is -1, 0, 1, 19, 20, 21
  // and loses -1 and 21, so it begins and ends on an anchor.
  const ColumnSides trimmed = ExtractColumnSides(column, true);
  for (const ColumnSide* side : {&std::get<0>(trimmed), &std::get<1>(trimmed)}) {
    ASSERT_EQ(side->size(), 4u);
    EXPECT_EQ(side->front().second, eBezierSmooth);
    EXPECT_EQ(side->back().second, eBezierSmooth);
  }
  EXPECT_EQ(SidePoints(std::get<0>(trimmed)), (std::vector<PointI>{{0, 0}, {1, 0}, {19, 0}, {20, 0}}));
  EXPECT_EQ(SidePoints(std::get<1>(trimmed)), (std::vector<PointI>{{10, 0}, {11, 0}, {29, 0}, {30, 0}}));
}

// The form is chosen from the first kind. When there is none the result still says eKyvCurve, so a
// caller has to look at the empty sides to notice.
TEST(ExtractColumnSides, NoFormGivesAnEmptyResult) {
  const struct {
    const char* name;
    std::vector<ECurvePointType> kinds;
  } cases[] = {{"first kind -1", {eNoPointKind, eCurvePoint}},
               {"first kind 6", {static_cast<ECurvePointType>(6), eCurvePoint}},
               {"no kinds", {}}};
  const std::vector<PointI> points = {{1, 1}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnumData data;
    data.points = const_cast<PointI*>(points.data());
    data.curveKinds = c.kinds.empty() ? nullptr : const_cast<ECurvePointType*>(c.kinds.data());
    data.count = 2;
    const ColumnSides sides = ExtractColumnSides(data, false);
    EXPECT_TRUE(std::get<0>(sides).empty());
    EXPECT_TRUE(std::get<1>(sides).empty());
    EXPECT_EQ(std::get<2>(sides), eKyvCurve);
  }
}

TEST(UnextractColumnSides, SidesTooShortForTheGroupWriteNothing) {
  PointGroup group = CurveColumn(4);
  EnumData data;
  data.points = group.points.data();
  data.curveKinds = group.curveKinds.data();
  data.count = 4;
  ColumnSides sides = ExtractColumnSides(data, false);
  std::get<1>(sides).pop_back();
  // Changes a point on the side that is still long enough. A version that wrote before checking
  // both lengths would leave (99, 99) in the group.
  std::get<0>(sides)[0].first = {99, 99};
  EXPECT_FALSE(UnextractColumnSides(data, sides));
  EXPECT_EQ(group.points, CurveColumn(4).points);
}

TEST(ColumnReversal, EndToEndAndSideToSide) {
  // a0, b0, a1, b1, a2, b2 with a_i = (i, 0) and b_i = (i, 10).
  auto endToEnd = ObjectWith(CurveColumn(6));
  // Each side is reversed within itself and stays on its own places in the list. Kinds travel with
  // their points, so the corner moves from index 0 to index 4.
  EXPECT_TRUE(ReverseColumnEndToEnd(*endToEnd));
  EXPECT_TRUE(endToEnd->IsDirty());
  EXPECT_EQ(endToEnd->groups[0].points,
            (std::vector<PointI>{{2, 0}, {2, 10}, {1, 0}, {1, 10}, {0, 0}, {0, 10}}));
  EXPECT_EQ(endToEnd->groups[0].curveKinds,
            (std::vector<ECurvePointType>{eCurvePoint, eCurvePoint, eCurvePoint, eCurvePoint, eCornerPoint,
                                          eCurvePoint}));

  auto sideToSide = ObjectWith(CurveColumn(6));
  // Here the sides change places while each keeps its direction.
  EXPECT_TRUE(ReverseColumnSideToSide(*sideToSide));
  EXPECT_TRUE(sideToSide->IsDirty());
  EXPECT_EQ(sideToSide->groups[0].points,
            (std::vector<PointI>{{0, 10}, {0, 0}, {1, 10}, {1, 0}, {2, 10}, {2, 0}}));
}

// Seven points give sides of four and three. Reversing each side keeps those lengths, but
// exchanging them would need three points to fill four places, so that is refused and the object
// stays clean.
TEST(ColumnReversal, OddColumnReversesEndToEndButKeepsItsSides) {
  auto object = ObjectWith(CurveColumn(7));
  EXPECT_TRUE(ReverseColumnEndToEnd(*object));
  EXPECT_EQ(object->groups[0].points,
            (std::vector<PointI>{{3, 0}, {2, 10}, {2, 0}, {1, 10}, {1, 0}, {0, 10}, {0, 0}}));

  auto uneven = ObjectWith(CurveColumn(7));
  EXPECT_FALSE(ReverseColumnSideToSide(*uneven));
  EXPECT_FALSE(uneven->IsDirty());
  EXPECT_EQ(uneven->groups[0].points, CurveColumn(7).points);
}

TEST(ColumnReversal, BezierColumnReversesTriplesWithTheirControlsExchanged) {
  auto object = ObjectWith(BezierColumn(4));
  // The sides are reversed entry by entry with their outer controls included, so triple 2 comes
  // out as 21, 20, 19.
  EXPECT_TRUE(ReverseColumnEndToEnd(*object));
  // Side one held triples 0 and 2, side two 1 and 3; each side now runs backwards.
  EXPECT_EQ(object->groups[0].points,
            (std::vector<PointI>{{21, 0}, {20, 0}, {19, 0}, {31, 0}, {30, 0}, {29, 0},
                                 {1, 0}, {0, 0}, {-1, 0}, {11, 0}, {10, 0}, {9, 0}}));
}

TEST(ColumnReversal, ObjectsWithoutTheGroupAreLeftClean) {
  auto object = ObjectWith({"outline", {{0, 0}, {1, 1}}, {eCornerPoint, eCornerPoint}, {}});
  EXPECT_FALSE(ReverseColumnEndToEnd(*object));
  EXPECT_FALSE(ReverseColumnSideToSide(*object));
  EXPECT_FALSE(object->IsDirty());

  // A group with the right name but no curve kinds is refused too, because the column's form
  // cannot be told.
  auto noKinds = ObjectWith({"column", {{0, 0}, {1, 1}}, {}, {}});
  EXPECT_FALSE(ReverseColumnEndToEnd(*noKinds));
  EXPECT_FALSE(noKinds->IsDirty());
}

TEST(OutlineReversal, ReversesPointsAndKinds) {
  auto object = ObjectWith({"outline", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {}, {1, 0, 0, 1}});
  // A second group beside the outline, which the reversal has to leave alone.
  object->groups.push_back({"column", {{5, 5}}, {eCornerPoint}, {}});
  EXPECT_TRUE(ReverseOutline(*object));
  EXPECT_TRUE(object->IsDirty());
  EXPECT_EQ(object->groups[0].points, (std::vector<PointI>{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(object->groups[0].intKinds, (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(object->groups[1].points, (std::vector<PointI>{{5, 5}}));

  // The kinds above read the same in both directions, so this object uses three different ones to
  // show that they are reversed with the points.
  auto mixed = ObjectWith({"outline", {{0, 0}, {1, 0}, {2, 0}}, {eCornerPoint, eCurvePoint, eBezierSmooth}, {}});
  EXPECT_TRUE(ReverseOutline(*mixed));
  EXPECT_EQ(mixed->groups[0].curveKinds,
            (std::vector<ECurvePointType>{eBezierSmooth, eCurvePoint, eCornerPoint}));
}

}  // namespace column_sides_test
