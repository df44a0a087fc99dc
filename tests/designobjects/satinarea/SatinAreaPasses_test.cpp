/*
 * Stitches a 600 by 60 rectangle through CSatinArea_StitchShape and checks the point groups that
 * come back. A test builds the area with Rectangle, changes settings on it where needed, and hands
 * it to Stitch together with the direction lines. Underlay groups are added ahead of the column,
 * so the tests read an underlay at the front of the result and the column at the back. With both
 * underlays off, the single group is the column.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../DesignObjectTestSupport.h"
#include "../PointPrinter.h"
#include "SatinAreaTestShapes.h"
#include "designobjects/satinarea/SatinArea.h"

namespace satin_area_passes_test {

using namespace SatinAreaTests;
using Points = std::vector<PointI>;
using Groups = std::vector<Points>;

namespace {

// The direction line overrides do nothing because Stitch takes the lines as a separate argument;
// lines never reach the stitching code through this object.
class TestSatinArea : public DesignObjectTests::FinishedArea<SSatinArea> {
 public:
  TestSatinArea(const Points& outline, int start, int end) {
    const std::vector<int> kinds(outline.size(), 1);
    SetFillPoints(outline.data(), {kinds.data(), nullptr}, static_cast<int>(outline.size()));
    SetStartIndex(start, eAcceptAnyKind);
    SetEndIndex(end, eAcceptAnyKind);
  }
  void ClearDirectionLines() override {}
  bool AddDirectionLine(const PointI&, const PointI&) override { return false; }
  bool GenerateDirectionLines() override { return false; }
  void GenerateArbitraryDirectionLine() override {}
};

// The rectangle stitched from its bottom-right corner (index 3) to its top-left (7).
std::unique_ptr<TestSatinArea> Rectangle(bool zigZag, bool edgeWalk, int start = 3, int end = 7) {
  auto area = std::make_unique<TestSatinArea>(kRectangle, start, end);
  area->zigZagUnderlay = zigZag;
  area->edgeWalkUnderlay = edgeWalk;
  return area;
}

// Takes groups by value, so a test can seed it with earlier groups and still compare against its
// own unchanged copy. count is separate from the outline's size, which lets a test pass more
// points than are counted.
Groups Stitch(const TestSatinArea& area, const std::vector<SatinAreaDirectionLine>& lines,
              Groups groups = {}, int count = 8) {
  const MyObjPtsWithCorners* outline = area.GetShape()->outline.get();
  const std::vector<int> kinds(outline->kinds.begin(), outline->kinds.end());
  CSatinArea_StitchShape(groups, outline->points.data(), kinds.data(), count, area, lines,
                         {}, eKyvCurveToPixels);
  return groups;
}

// Bounds are inclusive. An empty list counts as inside, so callers assert a minimum size first.
bool Inside(const Points& points, int left, int top, int right, int bottom) {
  return std::all_of(points.begin(), points.end(), [&](const PointI& p) {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  });
}

// The range must not be empty, or the division is 0 / 0 and the result is not a number.
double MeanX(Points::const_iterator first, Points::const_iterator last) {
  double sum = 0;
  for (auto it = first; it != last; ++it) sum += it->x;
  return sum / static_cast<double>(last - first);
}

}  // namespace

TEST(CSatinArea_StitchShape, UnusableLinesGiveAMoveFromStartToEnd) {
  const PointI start{600, 0};
  const PointI end{0, 60};
  struct Case {
    const char* name;
    Groups before, after;
  };
  const Case cases[] = {
      {"no groups yet", {}, {{start, end}}},
      {"joined to a group ending at the start", {{{5, 5}, start}}, {{{5, 5}, start, end}}},
      {"after a group ending elsewhere", {{{5, 5}}}, {{{5, 5}}, {start, end}}},
      {"after an empty group", {{}}, {{}, {start, end}}},
  };
  // Both underlays are switched on here, yet no underlay group is expected: without usable lines
  // the move is the whole output. Its start point is left out only when the last group already
  // ends there.
  for (const Case& c : cases)
    EXPECT_EQ(Stitch(*Rectangle(true, true), {}, c.before), c.after) << c.name;

  // These lines run from (200, 0) to (400, 60) and from (400, 0) to (200, 60), so they cross in
  // the middle and are refused just like an empty list.
  EXPECT_EQ(Stitch(*Rectangle(true, true), {Line(1.0, 5.0), Line(2.0, 6.0)}),
            (Groups{{start, end}}));
}

TEST(CSatinArea_StitchShape, IndexBeyondTheCountedPointsActsAsZero) {
  // A closing copy of the first point is not counted; an end index on it is point 0.
  Points closed = kRectangle;
  // The outline now holds nine points while Stitch still passes a count of 8, so end index 8 is
  // one past the last counted point. The move therefore ends at (0, 0).
  closed.push_back(kRectangle.front());
  TestSatinArea area(closed, 3, 8);
  EXPECT_EQ(Stitch(area, {}), (Groups{{{600, 0}, {0, 0}}}));
}

TEST(CSatinArea_StitchShape, UnderlaysAddTheirGroupsBeforeTheColumn) {
  struct Case {
    bool zigZag, edgeWalk;
    std::size_t groups;
  };
  const Case cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 2}, {true, true, 3}};
  for (const Case& c : cases) {
    const Groups groups = Stitch(*Rectangle(c.zigZag, c.edgeWalk), ThreeRungs());
    ASSERT_EQ(groups.size(), c.groups) << c.zigZag << c.edgeWalk;
    // An enabled underlay has to contribute points; an empty group would still satisfy the size
    // check above.
    for (const Points& group : groups) EXPECT_FALSE(group.empty());
    EXPECT_EQ(groups.back().back(), (PointI{0, 60}));  // the column ends at the end point
  }
}

TEST(CSatinArea_StitchShape, EdgeWalkRunsJustInsideTheOutlineFromTheStart) {
  const Groups groups = Stitch(*Rectangle(false, true), ThreeRungs());
  ASSERT_EQ(groups.size(), 2u);
  const Points& ring = groups.front();
  ASSERT_GT(ring.size(), 80u);  // 1304 units around at 15
  // The ring keeps at least 3 units away from each side of the rectangle, which proves that it is
  // inset and not laid on the outline.
  EXPECT_TRUE(Inside(ring, 3, 3, 597, 57));
  // It reaches every side and starts and ends beside the start corner.
  EXPECT_TRUE(std::any_of(ring.begin(), ring.end(), [](const PointI& p) { return p.x <= 5; }));
  // Only the left side and the y = 60 side are searched for. The start corner near (596, 4),
  // checked next, already lies beside the other two.
  EXPECT_TRUE(std::any_of(ring.begin(), ring.end(), [](const PointI& p) { return p.y >= 55; }));
  EXPECT_LE(std::abs(ring.front().x - 596) + std::abs(ring.front().y - 4), 2);
  EXPECT_LE(std::abs(ring.back().x - 596) + std::abs(ring.back().y - 4), 2);
}

TEST(CSatinArea_StitchShape, ColumnCrossesTheWholeAreaAndEndsAtTheEndPoint) {
  const Groups groups = Stitch(*Rectangle(false, false), ThreeRungs());
  ASSERT_EQ(groups.size(), 1u);
  const Points& column = groups.front();
  ASSERT_GT(column.size(), 150u);  // 600 long at spacing 4
  EXPECT_TRUE(Inside(column, 0, 0, 600, 60));
  EXPECT_EQ(column.back(), (PointI{0, 60}));
  // Stitches across the middle of the column reach both long sides.
  const auto across = std::count_if(column.begin(), column.end(), [](const PointI& p) {
    // The window is 100 units long, which at spacing 4 holds about 25 rows, so asking for more
    // than 20 leaves some margin.
    return p.x > 250 && p.x < 350 && (p.y <= 1 || p.y >= 59);
  });
  EXPECT_GT(across, 20);
}

TEST(CSatinArea_StitchShape, ColumnStartsAtTheTipNearerTheStart) {
  // Start at the right end: the column runs right to left; start at the left end: left
  // to right. Either way it finishes at the end point.
  struct Case {
    int start, end;
    bool leftToRight;
  };
  const Case cases[] = {{3, 7, false}, {7, 3, true}};
  for (const Case& c : cases) {
    // Copies the first group out, because the vector returned by Stitch is gone at the end of this
    // statement; a reference to its element would dangle.
    const Points column = Stitch(*Rectangle(false, false, c.start, c.end), ThreeRungs()).front();
    ASSERT_GT(column.size(), 100u);
    const auto middle = column.begin() + static_cast<std::ptrdiff_t>(column.size() / 2);
    const double firstHalf = MeanX(column.begin(), middle);
    const double secondHalf = MeanX(middle, column.end());
    // The halves are compared by average x, so single points that step backwards do not matter. A
    // column running right to left has the larger average in its first half.
    EXPECT_EQ(firstHalf < secondHalf, c.leftToRight) << c.start;
    EXPECT_EQ(column.back(), kRectangle[static_cast<std::size_t>(c.end)]);
  }
}

TEST(CSatinArea_StitchShape, UnderlayUsesALooseColumnWithReducedCompensation) {
  struct Case {
    int compensation, underlayCompensation;
  };
  // The underlay gets the area's compensation less 5, capped at 0: 3 becomes -2, while 5 and 12
  // both become 0.
  const Case cases[] = {{0, -5}, {3, -2}, {5, 0}, {12, 0}};
  const std::vector<int> kinds(kRectangle.size(), 1);
  for (const Case& c : cases) {
    const auto area = Rectangle(true, false);
    area->compensation = c.compensation;
    area->stitchLength = 30;
    const Groups groups = Stitch(*area, ThreeRungs());
    ASSERT_EQ(groups.size(), 2u);

    // Builds the expected underlay directly with CSatinArea and compares it point by point, so a
    // change to the underlay's density, compensation or step length in the stitching code must be
    // repeated here.
    CSatinArea expected;
    ASSERT_TRUE(expected.Initialize(kRectangle.data(), IntKinds(kinds), 8, ThreeRungs()));
    expected.density = 40;
    expected.compensation = c.underlayCompensation;
    expected.travelStitchLength = 30;
    Points underlay;
    // Start and end are both the start corner (600, 0): the underlay comes back to where it began,
    // and the column can follow from there.
    expected.CreateStitches(underlay, {600, 0}, {600, 0}, {}, 20, eKyvCurveToPixels);
    EXPECT_GT(underlay.size(), 20u);
    EXPECT_EQ(groups.front(), underlay) << c.compensation;
    // Broken up into steps of about 20; travel stitches are at most 30.
    for (std::size_t i = 1; i < underlay.size(); ++i) {
      const double step = std::hypot(underlay[i].x - underlay[i - 1].x, underlay[i].y - underlay[i - 1].y);
      // The half unit above 30 leaves room for points lying on whole coordinates.
      EXPECT_LE(step, 30.5) << i;
    }
  }
}

TEST(CSatinArea_StitchShape, CompensationWidensTheColumn) {
  const auto area = Rectangle(false, false);
  area->compensation = 10;
  const Points column = Stitch(*area, ThreeRungs()).front();
  const auto [low, high] = std::minmax_element(
      column.begin(), column.end(), [](const PointI& a, const PointI& b) { return a.y < b.y; });
  // Each side moves out by 10 percent of the width: 60 * 0.1 = 6, so y runs from -6 to 66.
  EXPECT_EQ(low->y, -6);
  EXPECT_EQ(high->y, 66);
}

TEST(CSatinArea_StitchShape, SettingsOutOfRangeStillFinish) {
  // Values a record can carry that no dialog sets.
  struct Case {
    int density, stitchLength, compensation;
  };
  // Each row upsets one setting and keeps the other two ordinary: density zero or negative, then
  // stitch length zero or negative, then compensation far too small or far too large.
  const Case cases[] = {{0, 20, 0}, {-4, 20, 0}, {4, 0, 0}, {4, -3, 0}, {4, 20, -200}, {4, 20, 100000}};
  for (const Case& c : cases) {
    const auto area = Rectangle(true, true);
    area->density = c.density;
    area->stitchLength = c.stitchLength;
    area->compensation = c.compensation;
    const Groups groups = Stitch(*area, ThreeRungs());
    // Both underlays and the column must still be present, so a bad setting may not make a pass
    // drop out.
    ASSERT_EQ(groups.size(), 3u) << c.density << " " << c.stitchLength << " " << c.compensation;
    EXPECT_EQ(groups.back().back(), (PointI{0, 60}));
  }
}

}  // namespace satin_area_passes_test
