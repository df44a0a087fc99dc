/*
 * Checks the cross-hatch fill from its hatch lines to the stitches it writes. Hatch lines are
 * crossed with the contours, and each crossing becomes a record joined to one partner across the
 * inside of the shape and one along its contour. Two kinds of path are built from these records:
 * one travels along the outlines between the pieces, the other goes out along each piece and
 * returns. Partners are indices into the sorted records, so sorting, numbering and pairing must
 * happen in that order. Single stages are tested on small hand-made data, and the last tests run
 * fixed and pseudo-random shapes through the whole fill.
 */
#include "designobjects/specialityfills/CrossHatchFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "../DesignObjectTestSupport.h"
#include "../PointPrinter.h"
#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/FillShapePreparation.h"

namespace cross_hatch_fill_test {

using KyvSoftware::CArray_MFC;
using KyvSoftware::CCrossHatchFill;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::PointI;
using KyvSoftware::CommonTypes::RectI;
using ShapeListObjects::ECurvePointType;
using Info = CCrossHatchFill::IntersectionInfo;
using Records = CCrossHatchFill::Records;
using Points = std::vector<PointI>;

namespace KyvSoftware::CommonTypes {
inline void PrintTo(const PointF& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
}  // namespace KyvSoftware::CommonTypes

namespace {

constexpr ECurvePointType C = ShapeListObjects::eCornerPoint;

// Contours one after the other, as the cross-hatch object hands them over.
struct Shape {
  // Points and kinds run in parallel over all contours, and sizes tells where one contour ends.
  // The outline has to be added first, because contour 0 is taken as the outline and later ones as
  // holes.
  Points points;
  std::vector<ECurvePointType> kinds;
  std::vector<std::int32_t> sizes;

  Shape& Add(const Points& contour) {
    points.insert(points.end(), contour.begin(), contour.end());
    kinds.insert(kinds.end(), contour.size(), C);
    sizes.push_back(static_cast<std::int32_t>(contour.size()));
    return *this;
  }
};

// A closed rectangle of corners, clockwise on screen (y down) from its top left.
Points Rect(int left, int top, int right, int bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
}

// The record starts untravelled, without partners and with index 0. A test that relies on indices
// or partners must set them itself.
Info Record(int set, int line, int contour, int vertex, PointF point = {0, 0}) {
  return {set, line, contour, vertex, point, CCrossHatchFill::eUntravelled, -1, -1, 0};
}

// The pipeline up to the contour pairs, as the entry runs it.
Records PairedRecords(const CCrossHatchFill& fill, CCrossHatchFill::Families& families) {
  for (int angle : fill.angles) {
    std::vector<PointF> lines;
    // A family without lines is left out, so a record's hatchSet counts the families kept, not the
    // angles given.
    if (CCrossHatchFill::MakeHatchLines(lines, fill.outlineBounds, angle, fill.spacing) != 0)
      families.push_back(lines);
  }
  Records records;
  CCrossHatchFill::CollectIntersectInfo(records, fill.contours, families);
  std::sort(records.begin(), records.end(), CCrossHatchFill::CompareIntersectionPoint);
  // Partners are stored as positions in this list, so numbering must follow the sort and come
  // before the pairing. Sorting again later would break every link.
  for (std::size_t i = 0; i < records.size(); ++i) records[i].index = static_cast<int>(i);
  EXPECT_TRUE(CCrossHatchFill::MakeInShapePairs(records, fill.contours, families));
  // Inside pairs come first because they mark the records that end no piece, and those are passed
  // over when partners along the contour are chosen.
  CCrossHatchFill::MarkOnShapePartners(records);
  return records;
}

// The result points into records, which must therefore outlive it and stay unchanged in size. Just
// the line number is compared, not the family, and the order is by x, so it suits tests with a
// single family of horizontal lines.
std::vector<const Info*> OnLine(const Records& records, int line) {
  std::vector<const Info*> out;
  for (const Info& r : records)
    if (r.hatchLine == line) out.push_back(&r);
  std::sort(out.begin(), out.end(), [](const Info* a, const Info* b) { return a->point.x < b->point.x; });
  return out;
}

// Whether a and b follow each other somewhere in the path, in either order.
bool Consecutive(const Points& path, PointI a, PointI b) {
  // Writing i + 1 < size() keeps an empty path from wrapping the unsigned subtraction.
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    if ((path[i] == a && path[i + 1] == b) || (path[i] == b && path[i + 1] == a)) return true;
  return false;
}

PointI Rounded(const PointF& p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

}  // namespace

// ---- Lines and crossings

TEST(CrossHatchFill, HatchLinesOfAFamilyCentredOnTheBounds) {
  // The centre of the bounds is y = 25, and seven lines spaced 10 apart reach from 55 to -5, one
  // beyond each edge. In x they run from -50 to 150, twice the width of the bounds. All starts are
  // stored first and then all ends, so line i is the pair at i and 7 + i, here moved by the one
  // point already present.
  std::vector<PointF> lines{{-1, -1}};  // appended to
  ASSERT_EQ(CCrossHatchFill::MakeHatchLines(lines, {0, 0, 100, 50}, 0, 10), 7);
  ASSERT_EQ(lines.size(), 15u);
  const float ys[7] = {55, 45, 35, 25, 15, 5, -5};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[1 + i], (PointF{-50, ys[i]}));
    EXPECT_EQ(lines[1 + 7 + i], (PointF{150, ys[i]}));
  }
}

TEST(CrossHatchFill, HatchLinesAreSpacingApartAtAnAngle) {
  std::vector<PointF> lines;
  const int count = CCrossHatchFill::MakeHatchLines(lines, {0, 0, 200, 100}, 300, 20);
  ASSERT_GT(count, 3);
  for (int i = 0; i + 1 < count; ++i) {
    // Distance of the next line's start from this line, positive on the side (-s, c).
    const PointF a = lines[static_cast<std::size_t>(i)];
    const PointF b = lines[static_cast<std::size_t>(count + i)];
    const PointF p = lines[static_cast<std::size_t>(i + 1)];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // The cross product of the line with the vector to p, divided by the line's length, is the
    // perpendicular distance. It holds at any angle, where comparing x or y alone would not.
    const double distance = std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
    EXPECT_NEAR(distance, 20.0, 1e-3);
  }
}

TEST(CrossHatchFill, NoFamilyWithoutSpacing) {
  std::vector<PointF> lines;
  EXPECT_EQ(CCrossHatchFill::MakeHatchLines(lines, {0, 0, 100, 50}, 0, 0), 0);
  EXPECT_EQ(CCrossHatchFill::MakeHatchLines(lines, {0, 0, 100, 50}, 0, -10), 0);
  EXPECT_TRUE(lines.empty());
}

TEST(CrossHatchFill, ShapeIntakeTurnsTheOutlineToItsStart) {
  // 40 corners 10 apart round a square, the 41st repeating the first.
  Points outline;
  // Each loop stops before its corner and leaves it to the next one, which makes 4 * 10 points
  // without a repeat; the closing point is then number 41.
  for (int x = 0; x < 100; x += 10) outline.push_back({x, 0});
  for (int y = 0; y < 100; y += 10) outline.push_back({100, y});
  for (int x = 100; x > 0; x -= 10) outline.push_back({x, 100});
  for (int y = 100; y > 0; y -= 10) outline.push_back({0, y});
  outline.push_back({0, 0});
  ASSERT_EQ(outline.size(), 41u);
  Shape shape;
  shape.Add(outline);

  struct Case {
    int start, end;
    int storedEnd;
    PointI first;
  };
  const Case cases[] = {
      {5, 2, 37, {50, 0}},     // 2 - 5 + 40
      {5, 5, 0, {50, 0}},
      {5, 30, 25, {50, 0}},
      {40, 3, 3, {0, 0}},      // the closing point is the start
      {3, 40, 37, {30, 0}},    // and the end
      {100, 3, 3, {0, 0}},     // outside the outline: the start
      {5, -7, 35, {50, 0}},    // outside the outline: the end at the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
    CCrossHatchFill fill;
    // The outline is turned so that the start becomes point 0, and the end is counted from there,
    // modulo the 40 different points. For start 3 and end 40, the end is first taken as 0, and 0 -
    // 3 + 40 gives 37.
    ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, c.start, c.end));
    EXPECT_EQ(fill.startIndex, 0);
    EXPECT_EQ(fill.endIndex, c.storedEnd);
    ASSERT_EQ(fill.contours.size(), 1u);
    const auto& polyline = fill.contours[0];
    EXPECT_EQ(polyline.front(), (PointF{static_cast<float>(c.first.x), static_cast<float>(c.first.y)}));
    EXPECT_EQ(polyline.back(), polyline.front());
    // The perimeter is 400 and the polyline has one point per pixel, plus the first repeated. The
    // stored end still counts outline points and not these pixels: it is 37, not 370.
    EXPECT_EQ(polyline.size(), 401u);
    EXPECT_EQ(fill.outlineBounds, (RectI{0, 0, 100, 100}));
  }
}

TEST(CrossHatchFill, ShapeIntakeRefusesSizesBeyondThePoints) {
  Shape shape;
  shape.Add(Rect(0, 0, 100, 100));
  CCrossHatchFill fill;
  // The sizes add up to 6 for 5 points. The next two calls try a negative size and a list of kinds
  // shorter than the points; none of them may leave a contour behind.
  EXPECT_FALSE(fill.SetShapeInfo(shape.points, shape.kinds, {5, 1}, 0, 0));
  EXPECT_FALSE(fill.SetShapeInfo(shape.points, shape.kinds, {-1}, 0, 0));
  EXPECT_FALSE(fill.SetShapeInfo(shape.points, std::vector<ECurvePointType>{C}, shape.sizes, 0, 0));
  EXPECT_TRUE(fill.contours.empty());
  // The output lists begin with one entry each, to show that a refused fill leaves what the caller
  // already had.
  Points points{{1, 1}};
  std::vector<int> kinds{1};
  EXPECT_FALSE(fill.MakeCrosshatchFill(points, kinds, {0, 0}, {0, 0}));
  EXPECT_EQ(points, (Points{{1, 1}}));
}

TEST(CrossHatchFill, CrossingsOfASquare) {
  Shape shape;
  shape.Add(Rect(0, 0, 100, 100));
  CCrossHatchFill fill;
  ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
  std::vector<PointF> lines;
  ASSERT_EQ(CCrossHatchFill::MakeHatchLines(lines, fill.outlineBounds, 0, 10), 13);
  Records records;
  CCrossHatchFill::CollectIntersectInfo(records, fill.contours, {lines});
  // Lines 1 (y = 100) to 11 (y = 0) cross twice each; the two that run along the top and
  // the bottom edge have one record where the contour arrives and one where it leaves.
  ASSERT_EQ(records.size(), 22u);
  EXPECT_TRUE(std::is_sorted(records.begin(), records.end(), CCrossHatchFill::CompareIntersectionPoint));
  for (int line = 1; line <= 11; ++line) {
    SCOPED_TRACE(line);
    const auto on = OnLine(records, line);
    ASSERT_EQ(on.size(), 2u);
    const float y = 110.0f - 10.0f * static_cast<float>(line);
    EXPECT_EQ(on[0]->point, (PointF{0, y}));
    EXPECT_EQ(on[1]->point, (PointF{100, y}));
    // A record's vertex is an index into the pixel polyline of its contour, and the crossing is
    // exactly that pixel.
    for (const Info* r : on) EXPECT_EQ(fill.contours[0][static_cast<std::size_t>(r->vertex)], r->point);
  }
}

// Hatch lines are laid over the bounds of the outline alone, so a hole reaching beyond them meets
// places where no line exists. Its records must still carry line numbers of the family, because
// these are used as indices.
TEST(CrossHatchFill, AHoleOutsideTheOutlineStaysWithinTheFamily) {
  for (const auto& hole : {Rect(300, 300, 340, 340), Rect(-400, -400, -360, -300), Rect(60, 60, 90, 400)}) {
    Shape shape;
    shape.Add(Rect(0, 0, 100, 100)).Add(hole);
    CCrossHatchFill fill;
    ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
    CCrossHatchFill::Families families;
    for (int angle : {0, 300}) {
      std::vector<PointF> lines;
      CCrossHatchFill::MakeHatchLines(lines, fill.outlineBounds, angle, 10);
      families.push_back(lines);
    }
    Records records;
    CCrossHatchFill::CollectIntersectInfo(records, fill.contours, families);
    for (const Info& r : records) {
      EXPECT_GE(r.hatchLine, 0);
      // A family holds a start and an end for each line, so half its size is the number of lines.
      EXPECT_LT(static_cast<std::size_t>(r.hatchLine), families[static_cast<std::size_t>(r.hatchSet)].size() / 2);
    }
    fill.spacing = 10;
    fill.angles = {0, 300};
    Points points;
    std::vector<int> kinds;
    fill.MakeCrosshatchFill(points, kinds, {0, 0}, {0, 0});  // any answer, no fault
  }
}

TEST(CrossHatchFill, OrderAlongTheHatchLines) {
  struct Case {
    Info a, b;
    bool before;
  };
  // Family decides first, then line, then x and last y. A difference of at most 1 in a coordinate
  // counts as equal: x of 10 and 11.5 differ enough to decide, while 10 and 11 pass the choice on
  // to y. Points equal in both must give false either way round, as a sort requires.
  const Case cases[] = {
      {Record(0, 5, 0, 0, {50, 0}), Record(1, 0, 0, 0, {0, 0}), true},
      {Record(0, 5, 0, 0, {50, 0}), Record(0, 6, 0, 0, {0, 0}), true},
      {Record(0, 5, 0, 0, {10, 50}), Record(0, 5, 0, 0, {11.5f, 0}), true},
      {Record(0, 5, 0, 0, {11.5f, 0}), Record(0, 5, 0, 0, {10, 50}), false},
      {Record(0, 5, 0, 0, {10, 0}), Record(0, 5, 0, 0, {11, 2}), true},   // x within 1: by y
      {Record(0, 5, 0, 0, {10, 0}), Record(0, 5, 0, 0, {11, 1}), false},  // both within 1
      {Record(0, 5, 0, 0, {11, 1}), Record(0, 5, 0, 0, {10, 0}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.point.x << "," << c.a.point.y << " vs " << c.b.point.x << "," << c.b.point.y);
    EXPECT_EQ(CCrossHatchFill::CompareIntersectionPoint2(c.a, c.b), c.before);
  }
}

// ---- Inside pieces and contour pairs

TEST(CrossHatchFill, ALineThroughAHoleGivesTwoInsidePieces) {
  Shape shape;
  shape.Add(Rect(0, 0, 100, 100)).Add(Rect(40, 40, 60, 60));
  CCrossHatchFill fill;
  ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
  fill.spacing = 10;
  fill.angles = {0};
  CCrossHatchFill::Families families;
  const Records records = PairedRecords(fill, families);

  const auto through = OnLine(records, 6);  // y = 50
  // Along y = 50 the crossings are x = 0, 40, 60 and 100. The pieces are 0 to 40 and 60 to 100, so
  // each one joins an outline record to a hole record.
  ASSERT_EQ(through.size(), 4u);
  EXPECT_EQ(through[0]->contour, 0);
  EXPECT_EQ(through[1]->contour, 1);
  EXPECT_EQ(through[2]->contour, 1);
  EXPECT_EQ(through[3]->contour, 0);
  EXPECT_EQ(through[0]->inShapePartner, through[1]->index);
  EXPECT_EQ(through[1]->inShapePartner, through[0]->index);
  EXPECT_EQ(through[2]->inShapePartner, through[3]->index);
  EXPECT_EQ(through[3]->inShapePartner, through[2]->index);

  // Along the hole's top edge the line is inside from outline to outline; the two hole
  // crossings between end no piece.
  const auto along = OnLine(records, 7);  // y = 40
  ASSERT_EQ(along.size(), 4u);
  EXPECT_EQ(along[0]->inShapePartner, along[3]->index);
  EXPECT_EQ(along[1]->state, CCrossHatchFill::eNoInsidePiece);
  EXPECT_EQ(along[2]->state, CCrossHatchFill::eNoInsidePiece);

  for (const Info& r : records) {
    if (r.state == CCrossHatchFill::eNoInsidePiece) continue;
    // Partners along a contour must point at each other and stay on one contour, otherwise a walk
    // would leave it or fail to come back the same way.
    ASSERT_GE(r.onShapePartner, 0);
    EXPECT_EQ(records[static_cast<std::size_t>(r.onShapePartner)].contour, r.contour);
    EXPECT_EQ(records[static_cast<std::size_t>(r.onShapePartner)].onShapePartner, r.index);
  }
}

// The diamond meets y = 0 and y = 100 at one point each. Such a touch bounds no inside piece, so
// its record must also get no partner along the contour. The line at y = 50 goes through two
// corners as well, but has inside between them.
TEST(CrossHatchFill, ALineTouchingAVertexEndsNoPiece) {
  Shape shape;
  shape.Add({{50, 0}, {100, 50}, {50, 100}, {0, 50}, {50, 0}});
  CCrossHatchFill fill;
  ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
  fill.spacing = 10;
  fill.angles = {0};
  CCrossHatchFill::Families families;
  const Records records = PairedRecords(fill, families);
  for (int line : {1, 11}) {  // y = 100 and y = 0
    const auto touch = OnLine(records, line);
    ASSERT_EQ(touch.size(), 1u);
    EXPECT_EQ(touch[0]->state, CCrossHatchFill::eNoInsidePiece);
    EXPECT_EQ(touch[0]->onShapePartner, -1);
  }
  EXPECT_EQ(OnLine(records, 6).size(), 2u);
}

TEST(CrossHatchFill, InsideTestHonoursHoles) {
  const CCrossHatchFill::Contours contours{
      {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}},
      {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}}};
  EXPECT_TRUE(CCrossHatchFill::CheckPointInShape({20, 20}, contours));
  EXPECT_FALSE(CCrossHatchFill::CheckPointInShape({50, 50}, contours));
  EXPECT_FALSE(CCrossHatchFill::CheckPointInShape({150, 50}, contours));
  EXPECT_FALSE(CCrossHatchFill::CheckPointInShape({20, 20}, {{}}));
  // The contours here hold corners only. (60, 41) lies on the hole's edge without being a stored
  // point, so it does not count as on the shape.
  EXPECT_TRUE(CCrossHatchFill::IsPixelOnShapes({60, 40}, contours));
  EXPECT_FALSE(CCrossHatchFill::IsPixelOnShapes({60, 41}, contours));
}

TEST(CrossHatchFill, ContourPairsInVertexOrder) {
  Records records{Record(0, 1, 0, 1), Record(0, 2, 0, 2), Record(0, 3, 0, 3), Record(0, 4, 0, 4),
                  Record(0, 1, 1, 1), Record(0, 2, 1, 2), Record(0, 3, 1, 3), Record(0, 4, 1, 4),
                  Record(0, 5, 1, 5)};
  // The excluded record is stepped over and not counted, so record 0 is joined to record 2.
  records[1].state = CCrossHatchFill::eNoInsidePiece;
  CCrossHatchFill::MarkOnShapePartners(records);
  // Contour 0 keeps three: the odd one out is its own partner, and contour 1's first
  // record is passed over.
  const int expected[] = {2, -1, 0, 3, -1, 6, 5, 8, 7};
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].onShapePartner, expected[i]);
  }
}

// ---- Travel steps

namespace {

// 100 pixels round a 25 by 25 square, the last not repeating the first.
std::vector<PointF> Ring100() {
  // The index tells the side: 0 to 24 is the top, 25 to 49 the right, 50 to 74 the bottom and 75
  // to 99 the left side. Index 40 is (25, 15) and index 90 is (0, 10).
  std::vector<PointF> ring;
  for (int x = 0; x < 25; ++x) ring.push_back({static_cast<float>(x), 0});
  for (int y = 0; y < 25; ++y) ring.push_back({25, static_cast<float>(y)});
  for (int x = 25; x > 0; --x) ring.push_back({static_cast<float>(x), 25});
  for (int y = 25; y > 0; --y) ring.push_back({0, static_cast<float>(y)});
  return ring;
}

Points PixelsAt(const std::vector<PointF>& ring, std::vector<int> indices) {
  Points out;
  for (int i : indices) out.push_back(Rounded(ring[static_cast<std::size_t>(i)]));
  return out;
}

std::vector<int> Range(int from, int to) {  // inclusive, either direction
  std::vector<int> out;
  // The end is tested after it has been added, so it is included, and equal bounds give a single
  // index.
  for (int i = from;; i += from < to ? 1 : -1) {
    out.push_back(i);
    if (i == to) break;
  }
  return out;
}

}  // namespace

TEST(CrossHatchFill, ContourTravelTakesTheShorterWay) {
  const CCrossHatchFill::Contours contours{Ring100()};
  ASSERT_EQ(contours[0].size(), 100u);
  CCrossHatchFill fill;
  fill.outlineStep = 1;  // every pixel laid, to see the way taken
  struct Case {
    int from, to;
    std::vector<int> way;
  };
  // From 10 to 90 the indices differ by 80, but going down through 0 and 99 takes 20 steps. The
  // direct way is taken for a difference below half of the 100 pixels, so a difference of exactly
  // 50 goes round through the join.
  std::vector<int> backward = Range(10, 0);
  for (int i : Range(99, 90)) backward.push_back(i);
  std::vector<int> forward = Range(90, 99);
  for (int i : Range(0, 10)) forward.push_back(i);
  const Case cases[] = {
      {10, 90, backward},       // 80 is not below 50
      {10, 40, Range(10, 40)},
      {40, 10, Range(40, 10)},
      {90, 10, forward},
      {10, 60, [] { auto w = Range(10, 0); for (int i : Range(99, 60)) w.push_back(i); return w; }()},  // a tie
      {10, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    Points points;
    std::vector<int> kinds;
    fill.AddOnShapeTravelPath(points, kinds, contours, 0, c.from, c.to);
    ASSERT_EQ(kinds.size(), points.size());
    if (!kinds.empty()) {
      EXPECT_EQ(kinds.front(), 1);
      EXPECT_EQ(kinds.back(), 1);
      // The last pixel, laid as a step, is laid once more as the closing corner.
      EXPECT_EQ(points[points.size() - 2], points.back());
    }
    // The closing corner doubles the last pixel. Dropping neighbouring repeats leaves the bare way
    // for the comparison.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    EXPECT_EQ(points, PixelsAt(contours[0], c.way));
  }
}

TEST(CrossHatchFill, ARunShorterThanTheStepLaysOnlyItsEnd) {
  const CCrossHatchFill::Contours contours{Ring100()};
  CCrossHatchFill fill;
  fill.outlineStep = 40;
  Points points;
  std::vector<int> kinds;
  // With 31 pixels and a step of 40 no full step fits. The end must still be laid, or the next
  // piece would be joined from the wrong place.
  fill.AddOnShapeTravelPath(points, kinds, contours, 0, 10, 40);  // 31 pixels
  EXPECT_EQ(points, (Points{{25, 15}}));
  EXPECT_EQ(kinds, (std::vector<int>{1}));

  const PointF single{3, 4};
  // A single pixel is no line to follow, so the lists stay as they are.
  CCrossHatchFill::AddStitchPointAlongPixelLine(points, kinds, &single, 1, 20);
  EXPECT_EQ(points.size(), 1u);
}

TEST(CrossHatchFill, PointsAlongADiagonalAreOneStepApart) {
  std::vector<PointF> diagonal;
  for (int i = 0; i <= 100; ++i) diagonal.push_back({static_cast<float>(i), static_cast<float>(i)});
  Points points;
  std::vector<int> kinds;
  CCrossHatchFill::AddStitchPointAlongPixelLine(points, kinds, diagonal.data(), 101, 20);
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), (PointI{0, 0}));
  EXPECT_EQ(points.back(), (PointI{100, 100}));
  EXPECT_EQ(kinds.front(), 1);
  EXPECT_EQ(kinds.back(), 1);
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kinds[i], 0);
    // Fourteen diagonal pixels measure 19.8, which rounds to 20; thirteen or fifteen would round
    // to 18 or 21. The step to the last point is left out, as it takes up whatever remains.
    EXPECT_EQ(std::lround(std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y)), 20);
  }
}

TEST(CrossHatchFill, InsideAnglesAndCorners) {
  // Eleven pixels along x, then ten more turned by 90 or by 60 degrees.
  auto bend = [](double turn) {
    std::vector<PointF> line;
    for (int i = 0; i <= 10; ++i) line.push_back({static_cast<float>(i), 0});
    for (int t = 1; t <= 10; ++t)
      line.push_back({static_cast<float>(10 + t * std::cos(turn)), static_cast<float>(t * std::sin(turn))});
    // The bend lies at index 10 of 21 points, and the last ten points head off at the given angle.
    return line;
  };
  const double pi = std::acos(-1.0);
  const auto right = bend(pi / 2);
  const auto gentle = bend(pi / 3);
  EXPECT_NEAR(CCrossHatchFill::GetInsideAngleOnContour(10, right.data(), 21, 4), 90.0, 1e-4);
  // A turn of 60 degrees leaves 180 - 60 = 120 degrees between the two arms.
  EXPECT_NEAR(CCrossHatchFill::GetInsideAngleOnContour(10, gentle.data(), 21, 4), 120.0, 1e-4);
  EXPECT_NEAR(CCrossHatchFill::GetInsideAngleOnContour(5, right.data(), 21, 4), 180.0, 1e-9);

  CArray_MFC<int> corners;
  CCrossHatchFill::FindCorners(right.data(), 21, corners);
  // Index 0 is reported for both lines, so the bend is what tells them apart: 90 degrees makes a
  // corner, 120 does not. The list is replaced by each call, as the empty result for nine pixels
  // shows.
  EXPECT_EQ(corners.vec, (std::vector<int>{0, 10}));
  CCrossHatchFill::FindCorners(gentle.data(), 21, corners);
  EXPECT_EQ(corners.vec, (std::vector<int>{0}));
  CCrossHatchFill::FindCorners(right.data(), 9, corners);  // open and short
  EXPECT_TRUE(corners.vec.empty());
}

// Of two corners one pixel apart the later is dropped, except when it is the last in the list;
// then it stays and the earlier one goes. A distance of two, as between 17 and 19, is left alone.
TEST(CrossHatchFill, AdjacentCornersThinned) {
  const std::pair<std::vector<int>, std::vector<int>> cases[] = {
      {{3, 17, 18, 40}, {3, 17, 40}},
      {{3, 17, 18}, {3, 18}},
      {{3, 17, 19}, {3, 17, 19}},
      {{}, {}},
  };
  for (const auto& [in, out] : cases) {
    CArray_MFC<int> corners;
    corners.vec = in;
    CCrossHatchFill::RemoveAdjacentCorners(corners);
    EXPECT_EQ(corners.vec, out);
  }
}

TEST(CrossHatchFill, HatchTravelRepeatsNoPoint) {
  Points points{{5, 5}};
  std::vector<int> kinds{0};
  // The target (5.2, 4.9) rounds to (5, 5), where the path already stands, so nothing is added. A
  // repeated point would be a stitch of no length.
  CCrossHatchFill::AddInShapeTravelPath(points, kinds, Record(0, 0, 0, 0, {5, 5}), Record(0, 0, 0, 1, {5.2f, 4.9f}));
  EXPECT_EQ(points, (Points{{5, 5}}));
  CCrossHatchFill::AddInShapeTravelPath(points, kinds, Record(0, 0, 0, 0, {5, 5}), Record(0, 0, 0, 1, {50, 5}));
  EXPECT_EQ(points, (Points{{5, 5}, {50, 5}}));
  EXPECT_EQ(kinds, (std::vector<int>{0, 1}));
}

// ---- Outline-travel paths

TEST(CrossHatchFill, AConvexShapeIsOneZigzagFromStartToEnd) {
  Shape shape;
  shape.Add(Rect(0, 0, 100, 100));
  CCrossHatchFill fill;
  // The outline is turned to begin at corner 1, (100, 0). Corner 3, (0, 100), is then two sides
  // further on, at pixel 200, which is the end position passed to MakeTravelPaths.
  ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 1, 3));
  fill.spacing = 10;
  fill.angles = {0};
  CCrossHatchFill::Families families;
  Records records = PairedRecords(fill, families);
  CCrossHatchFill::PointPaths paths;
  CCrossHatchFill::IntLists pathKinds, pathRecords;
  ASSERT_TRUE(fill.MakeTravelPaths(paths, pathKinds, pathRecords, records, 200));
  EXPECT_EQ(paths.size(), 1u);

  Points points;
  std::vector<int> kinds;
  ASSERT_TRUE(fill.MakeCrosshatchFill(points, kinds, {100, 0}, {0, 100}));
  ASSERT_EQ(kinds.size(), points.size());
  EXPECT_EQ(points.front(), (PointI{100, 0}));
  EXPECT_EQ(points.back(), (PointI{0, 100}));
  // Every line from y = 0 to y = 100 once, joined by short steps along the sides.
  int pieces = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const PointI a = points[i], b = points[i + 1];
    EXPECT_TRUE(a.x >= 0 && a.x <= 100 && a.y >= 0 && a.y <= 100);
    // A full-width horizontal step is a hatch piece, and there are 11 of them for y = 0, 10 and so
    // on to 100. Any other step has to be short, since a long one would cut across the square away
    // from the hatch lines.
    if (a.y == b.y && std::abs(a.x - b.x) == 100) {
      EXPECT_EQ(a.y % 10, 0);
      ++pieces;
    } else {
      EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), 21.0) << i;
    }
  }
  EXPECT_EQ(pieces, 11);
}

TEST(CrossHatchFill, AWalkMeetingAnUnpairedRecordFails) {
  CCrossHatchFill fill;
  fill.contours = {Ring100()};
  Records records{Record(0, 1, 0, 10, {10, 0}), Record(0, 1, 0, 20, {20, 0})};
  records[0].inShapePartner = 1;
  records[1].inShapePartner = 0;
  records[0].onShapePartner = 0;  // its own partner: the walk goes on from record 1
  // Record 1 keeps the contour partner -1 that Record gives it. The walk gets there across the
  // piece and finds no way on, and must report failure instead of using -1 as an index.
  records[1].index = 1;
  CCrossHatchFill::PointPaths paths;
  CCrossHatchFill::IntLists pathKinds, pathRecords;
  EXPECT_FALSE(fill.MakeTravelPaths(paths, pathKinds, pathRecords, records, 0));
}

namespace {

// Checks a path against the pairs it had to stitch: every inside piece appears as one
// straight step between its two crossings.
void ExpectEveryPieceStitched(const Points& points, const Records& records) {
  for (const Info& r : records) {
    // Each pair is checked once, from the record with the lower index.
    if (r.state == CCrossHatchFill::eNoInsidePiece || r.inShapePartner < r.index) continue;
    const Info& p = records[static_cast<std::size_t>(r.inShapePartner)];
    // A piece whose ends round to the same pixel gives no step to look for.
    if (Rounded(r.point) == Rounded(p.point)) continue;
    EXPECT_TRUE(Consecutive(points, Rounded(r.point), Rounded(p.point)))
        << "piece " << r.index << " - " << p.index;
  }
}

}  // namespace

TEST(CrossHatchFill, HoleLoopsAreSplicedIntoTheOutlinePath) {
  // Two holes side by side leave a band of short pieces between them that no cycle from
  // the outline reaches.
  Shape shape;
  shape.Add(Rect(0, 0, 300, 200)).Add(Rect(60, 40, 140, 160)).Add(Rect(160, 40, 240, 160));
  CCrossHatchFill fill;
  ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
  fill.spacing = 10;
  fill.angles = {0};
  CCrossHatchFill::Families families;
  Records records = PairedRecords(fill, families);
  // MakeTravelPaths changes the states in records, so the pairs are copied before it runs for the
  // check at the end.
  const Records paired = records;
  CCrossHatchFill::PointPaths paths;
  CCrossHatchFill::IntLists pathKinds, pathRecords;
  ASSERT_TRUE(fill.MakeTravelPaths(paths, pathKinds, pathRecords, records, 0));
  // The pieces between x = 140 and x = 160 join hole to hole. Walks that start on the outline do
  // not reach them, so they need a path of their own.
  ASSERT_GT(paths.size(), 1u);
  for (const Info& r : records) {
    if (r.state != CCrossHatchFill::eNoInsidePiece) {
      EXPECT_EQ(r.state, CCrossHatchFill::eTravelled);
    }
  }

  Points points;
  std::vector<int> kinds;
  // Splicing needs the records as the walks left them, together with the lists of points, kinds
  // and record numbers of each path.
  fill.MakeCombinedPath(points, kinds, paths, pathKinds, pathRecords, records);
  ASSERT_EQ(kinds.size(), points.size());
  EXPECT_EQ(points.front(), (PointI{0, 0}));
  EXPECT_EQ(points.back(), (PointI{0, 0}));
  ExpectEveryPieceStitched(points, paired);

  Points viaEntry;
  std::vector<int> entryKinds;
  ASSERT_TRUE(fill.MakeCrosshatchFill(viaEntry, entryKinds, {0, 0}, {0, 0}));
  // The public entry must give the same points as the stages called one by one, which ties the
  // stage tests to what callers receive.
  EXPECT_EQ(viaEntry, points);
}

// ---- Return-stitch path

namespace {

// Ten outline records at vertices 0, 10, ... 90, each the end of a piece whose other end
// is one of ten hole records.
Records SpurRecords() {
  Records records;
  for (int i = 0; i < 10; ++i) records.push_back(Record(0, i, 0, 10 * i, {static_cast<float>(10 * i), 0}));
  for (int i = 0; i < 10; ++i) records.push_back(Record(0, i, 1, i, {static_cast<float>(10 * i), 50}));
  for (int i = 0; i < 10; ++i) {
    // Piece i joins outline record i to hole record 10 + i, and both sides name each other.
    records[static_cast<std::size_t>(i)].inShapePartner = 10 + i;
    records[static_cast<std::size_t>(10 + i)].inShapePartner = i;
  }
  for (int i = 0; i < 20; ++i) records[static_cast<std::size_t>(i)].index = i;
  return records;
}

}  // namespace

TEST(CrossHatchFill, ReturnPathGoesBackwardWhenTheEndIsNearTheStart) {
  CCrossHatchFill fill;
  // The end's outline point is given apart from its pixel, here 25. A nonzero value means that the
  // end differs from the start, which the choice of direction depends on.
  fill.endIndex = 1;  // not the start
  Records records = SpurRecords();
  std::vector<int> path, steps;
  fill.MakeInitialTravelPath(path, steps, 25, records);  // m = 3, k = 7
  std::vector<int> expectedPath{0, 10, 0};
  // Going forward, just the records at pixels 0, 10 and 20 come before pixel 25. Going backward
  // takes in seven: 0, then 9 down to 4. Every visit is a triple, the record, its far end and the
  // record again, with steps 0, 1 and 2.
  for (int i = 9; i >= 4; --i) expectedPath.insert(expectedPath.end(), {i, 10 + i, i});
  std::vector<int> expectedSteps;
  for (std::size_t i = 0; i < expectedPath.size(); i += 3) expectedSteps.insert(expectedSteps.end(), {0, 1, 2});
  EXPECT_EQ(path, expectedPath);
  EXPECT_EQ(steps, expectedSteps);
  EXPECT_EQ(records[3].state, CCrossHatchFill::eUntravelled);

  // Records 1 to 3 hang on their travelled neighbours, each after its last occurrence.
  CCrossHatchFill::JoinInIsolatedPoints(path, steps, records);
  // Record 1 is put in after the last 0 with a way back to 0, record 2 after the last 1, and
  // record 3 after the last 2. Each adds four entries, so the ways back nest and appear together
  // as 2, 1, 0 before the path goes on at 9. Those three are plain steps of kind 0.
  std::vector<int> joined{0, 10, 0, 1, 11, 1, 2, 12, 2, 3, 13, 3, 2, 1, 0};
  std::vector<int> joinedSteps{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 0, 0};
  joined.insert(joined.end(), expectedPath.begin() + 3, expectedPath.end());
  joinedSteps.insert(joinedSteps.end(), expectedSteps.begin() + 3, expectedSteps.end());
  EXPECT_EQ(path, joined);
  EXPECT_EQ(steps, joinedSteps);
  for (const Info& r : records) EXPECT_EQ(r.state, CCrossHatchFill::eTravelled);
}

TEST(CrossHatchFill, ReturnPathGoesForwardWhenTheEndIsTheStart) {
  CCrossHatchFill fill;
  Records records = SpurRecords();
  std::vector<int> path, steps;
  fill.MakeInitialTravelPath(path, steps, 0, records);
  // All ten records are visited in rising order, three entries for each, so none is left to be
  // joined in later.
  ASSERT_EQ(path.size(), 30u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(path[static_cast<std::size_t>(3 * i)], i);
    EXPECT_EQ(path[static_cast<std::size_t>(3 * i + 1)], 10 + i);
  }
}

namespace {

// One spur from r at (0, 0) out to q at (50, 0) and back.
Points Spur(int zigzagWidth) {
  CCrossHatchFill fill;
  fill.contours = {Ring100()};
  fill.innerStitchLength = 20;
  fill.zigzagWidth = zigzagWidth;
  const Records records{Record(0, 0, 0, 0, {0, 0}), Record(0, 0, 0, 0, {50, 0})};
  // The path already stands at the near end, as it does when a spur begins in the middle of a
  // longer path. The function adds to the lists and does not clear them.
  Points points{{0, 0}};
  std::vector<int> kinds{1};
  fill.MakeTravelPathZigzag({0, 1, 0}, {0, 1, 2}, 0, records, points, kinds);
  EXPECT_EQ(kinds, std::vector<int>(points.size(), 1));
  return points;
}

}  // namespace

TEST(CrossHatchFill, ZigzagReturnEndsWithABarAcrossTheLine) {
  // Running points 0, 20, 40, 50: the last step of 10 is below 13, so 40 is dropped.
  const Points points = Spur(6);
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[0], (PointI{0, 0}));
  EXPECT_EQ(points[1], (PointI{20, 0}));  // the outgoing line stops a stitch short
  // The side that comes first is left open. The bar must reach 6 to each side of the line and
  // cross it at the far end, x = 50.
  EXPECT_EQ(points[2].x, 50);
  EXPECT_EQ(points[3].x, 50);
  EXPECT_EQ(std::abs(points[2].y), 6);
  EXPECT_EQ(points[3].y, -points[2].y);
  EXPECT_EQ(points[4], (PointI{20, 0}));
  EXPECT_EQ(points[5], (PointI{0, 0}));
}

TEST(CrossHatchFill, StraightReturnHasNoBar) {
  // The way out is one step of 50 and the turning point is laid twice. The return uses the points
  // at 40, 20 and 0, which are counted from the near end, so its first step is just 10.
  EXPECT_EQ(Spur(0), (Points{{0, 0}, {50, 0}, {50, 0}, {40, 0}, {20, 0}, {0, 0}}));
}

// ---- Entry and the object's settings

TEST(CrossHatchFill, ObjectSettings) {
  struct Case {
    std::uint32_t gap;
    int first, second;
    std::uint32_t stitchType;
    std::vector<int> angles;
    bool alongOutline;
    int zigzag;
    int spacing;
  };
  // Angles are stored as 360 less the given one, so 60 becomes 300 and 0 becomes 360. A second
  // angle of -1, or equal to the first, adds no family. Types 0 and 3 travel along the outline, 1
  // and 2 return along each piece, and just type 2 takes the zigzag width. A gap too large for a
  // signed int becomes a spacing of 0, for which no lines are made.
  const Case cases[] = {
      {50, 45, 45, 0, {315}, true, 0, 50},
      {50, 60, 150, 1, {300, 210}, false, 0, 50},
      {50, 60, -1, 2, {300}, false, 7, 50},
      {50, 0, 90, 3, {360, 270}, true, 0, 50},
      {0x80000000u, 60, 150, 0, {300, 210}, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stitchType);
    CCrossHatchFill fill;
    fill.SetObjectSettings(c.gap, c.first, c.second, 20, 25, c.stitchType, 7);
    EXPECT_EQ(fill.angles, c.angles);
    EXPECT_EQ(fill.travelAlongOutline, c.alongOutline);
    EXPECT_EQ(fill.zigzagWidth, c.zigzag);
    EXPECT_EQ(fill.spacing, c.spacing);
    EXPECT_EQ(fill.outlineStep, 20);
    EXPECT_EQ(fill.innerStitchLength, 25);
  }
}

TEST(CrossHatchFill, NoPathWithoutAreaSpacingOrAngles) {
  Shape square;
  square.Add(Rect(0, 0, 100, 100));
  Shape flat;
  flat.Add({{0, 0}, {100, 0}, {0, 0}});
  struct Case {
    const Shape* shape;
    int spacing;
    std::vector<int> angles;
  };
  // A shape without height, a spacing of 0 or less and an empty list of angles each leave nothing
  // to hatch. The shape itself is accepted; the refusal comes from the fill and must leave the
  // caller's lists untouched.
  const Case cases[] = {
      {&flat, 10, {0}}, {&square, 0, {0}}, {&square, -5, {0}}, {&square, 10, {}},
  };
  for (const Case& c : cases) {
    CCrossHatchFill fill;
    ASSERT_TRUE(fill.SetShapeInfo(c.shape->points, c.shape->kinds, c.shape->sizes, 0, 0));
    fill.spacing = c.spacing;
    fill.angles = c.angles;
    Points points{{7, 7}};
    std::vector<int> kinds{0};
    EXPECT_FALSE(fill.MakeCrosshatchFill(points, kinds, {0, 0}, {0, 0}));
    EXPECT_EQ(points, (Points{{7, 7}}));
    EXPECT_EQ(kinds, (std::vector<int>{0}));
  }
}

TEST(CrossHatchFill, EveryStitchTypeStitchesAShapeWithAHole) {
  using namespace DesignObjectTests;
  // As the object hands it over: open contours of corners, scaled by the context's 2 and
  // closed by the fill objects' shape preparation.
  auto open = [](Points corners) {
    // Rect repeats its first corner and the object keeps contours open. Preparation adds the
    // closing point again, so the sizes below are 5 and not 4.
    corners.pop_back();
    const std::vector<int> kinds(corners.size(), 1);
    PointTypeView view;
    view.intKinds = kinds.data();
    return MyObjPtsWithCorners(corners.data(), view, corners.size());
  };
  MyObjShapeWithHoles area;
  area.SetOutline(open(Rect(0, 0, 100, 100)));
  area.AddHole(open(Rect(40, 40, 60, 60)));
  Points points_;
  std::vector<std::int32_t> kinds_, sizes;
  PrepareScaledShapeInfo(points_, kinds_, sizes, 2.0, 2.0, area);
  ASSERT_EQ(sizes, (std::vector<std::int32_t>{5, 5}));
  for (std::uint32_t type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    CCrossHatchFill fill;
    // End index 2 is the corner (100, 100), which the scale of 2 has moved to (200, 200). The
    // outline now spans 0 to 200 and the hole 80 to 120.
    ASSERT_TRUE(fill.SetShapeInfo(points_, kinds_, sizes, 0, 2));
    fill.SetObjectSettings(20, 60, 150, 20, 20, type, 6);
    Points points;
    std::vector<int> kinds;
    ASSERT_TRUE(fill.MakeCrosshatchFill(points, kinds, {0, 0}, {200, 200}));
    ASSERT_EQ(kinds.size(), points.size());
    // The return-stitch path begins at the start point, the outline travel at the first
    // point it lays on the way from there to the first crossing.
    if (type == 1 || type == 2) {
      EXPECT_EQ(points.front(), (PointI{0, 0}));
    }
    EXPECT_LE(std::hypot(points.front().x, points.front().y), 20.0);
    EXPECT_EQ(points.back(), (PointI{200, 200}));

    TestObject object;
    const auto ctx = ShapeListObjects::ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
    // Stitches go to the context's current object, so it must be set before StitchPath and taken
    // off again before the collected stitches are read.
    ctx->PushCurrentObject(&object);
    CCrossHatchFill::StitchPath(*ctx, points, kinds, type, 20);
    ctx->PopCurrentObject();
    const auto stitches = CachedStitches(object);
    ASSERT_GT(stitches.size(), 50u);
    EXPECT_EQ(stitches.front().position, points.front());
    EXPECT_EQ(stitches.back().position, (PointI{200, 200}));
    // The bar of type 2 reaches 6 to the side of a piece and so may cross an edge; one more allows
    // for rounding. The hole's forbidden area shrinks by the same margin, from 80 to 120 down to
    // 87 to 113.
    const int margin = type == 2 ? 7 : 0;
    for (const auto& s : stitches) {
      const PointI p = s.position;
      EXPECT_TRUE(p.x >= -margin && p.x <= 200 + margin && p.y >= -margin && p.y <= 200 + margin) << p.x << "," << p.y;
      EXPECT_FALSE(p.x > 80 + margin && p.x < 120 - margin && p.y > 80 + margin && p.y < 120 - margin)
          << p.x << "," << p.y;
    }
  }
}

TEST(CrossHatchFill, RandomShapesGiveAPathOrNoneWithoutFault) {
  std::uint32_t state = 1000;
  auto next = [&state](int n) {
    // A fixed seed and unsigned arithmetic that wraps make the same shapes on each run, so a
    // failing round can be repeated. The low eight bits are dropped because they repeat after few
    // steps in such a generator. The result lies in 0 to n - 1, so n must be above 0.
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  const double pi = std::acos(-1.0);
  // A star of n points round (cx, cy), radii between r / 3 and r, curve or corner points.
  auto star = [&](Shape& shape, int cx, int cy, int r) {
    const int n = 3 + next(12);
    Points contour;
    std::vector<ECurvePointType> kinds;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * pi * i / n;
      const double radius = r / 3.0 + next(r * 2 / 3 + 1);
      contour.push_back({cx + static_cast<int>(radius * std::cos(a)), cy + static_cast<int>(radius * std::sin(a))});
      kinds.push_back(next(3) == 0 ? ShapeListObjects::eCurvePoint : C);
    }
    contour.push_back(contour.front());
    kinds.push_back(C);
    shape.points.insert(shape.points.end(), contour.begin(), contour.end());
    shape.kinds.insert(shape.kinds.end(), kinds.begin(), kinds.end());
    shape.sizes.push_back(static_cast<std::int32_t>(contour.size()));
  };
  int made = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Shape shape;
    star(shape, 0, 0, 100 + next(300));
    // Hole centres fall anywhere from -200 to 199 in both directions, so holes may overlap each
    // other, cross the outline or lie outside it.
    for (int holes = next(3); holes > 0; --holes) star(shape, next(400) - 200, next(400) - 200, 10 + next(80));
    const std::uint32_t gap = 3 + static_cast<std::uint32_t>(next(60));
    const int first = next(360);
    const int second = next(4) == 0 ? -1 : next(360);
    for (std::uint32_t type = 0; type < 4; ++type) {
      CCrossHatchFill fill;
      // The indices range from -2 to 17 while an outline has at most 15 points, so positions
      // outside the list are tried as well.
      ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, next(20) - 2, next(20) - 2));
      fill.SetObjectSettings(gap, first, second, 20, 20, type, 6);
      Points points;
      std::vector<int> kinds;
      if (fill.MakeCrosshatchFill(points, kinds, shape.points[0], shape.points[1])) {
        ++made;
        EXPECT_EQ(kinds.size(), points.size());
      }
    }
  }
  // There are 40 rounds of 4 types, 160 attempts. More than half must give a path, or the test
  // could pass with a fill that refuses everything.
  EXPECT_GT(made, 80) << made;
}

TEST(CrossHatchFill, EveryInsidePieceOfARandomShapeIsStitched) {
  std::uint32_t state = 7;
  auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  const double pi = std::acos(-1.0);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    // A star outline reaching at least 100 from the centre, holes well inside it.
    Shape shape;
    Points outline;
    const int n = 3 + next(12);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * pi * i / n;
      const double radius = 100 + next(201);
      outline.push_back({static_cast<int>(radius * std::cos(a)), static_cast<int>(radius * std::sin(a))});
    }
    outline.push_back(outline.front());
    shape.Add(outline);
    const int holes = next(3);
    for (int h = 0; h < holes; ++h) {
      const int cx = h == 0 ? -50 : 50;
      // The first hole spans at most x = -79 to -21 and the second 21 to 79, so two holes never
      // meet.
      shape.Add(Rect(cx - 10 - next(20), -10 - next(20), cx + 10 + next(20), 10 + next(20)));
    }
    const std::uint32_t gap = 5 + static_cast<std::uint32_t>(next(40));
    const int first = next(360);
    const int second = next(2) == 0 ? -1 : next(360);
    for (std::uint32_t type = 0; type < 4; ++type) {
      SCOPED_TRACE(type);
      CCrossHatchFill fill;
      ASSERT_TRUE(fill.SetShapeInfo(shape.points, shape.kinds, shape.sizes, 0, 0));
      fill.SetObjectSettings(gap, first, second, 20, 20, type, 6);
      Points points;
      std::vector<int> kinds;
      // Start and end are both the first outline point, and here a path is required: a refusal
      // ends the test.
      ASSERT_TRUE(fill.MakeCrosshatchFill(points, kinds, outline[0], outline[0]));
      CCrossHatchFill::Families families;
      // The pairs are worked out anew from the same contours and settings, which gives a list of
      // pieces that no walk has touched.
      const Records records = PairedRecords(fill, families);
      if (type == 0 || type == 3) {
        ExpectEveryPieceStitched(points, records);
        continue;
      }
      // Return stitches: each piece's far end is reached (or, with zigzag, a bar near it).
      for (const Info& r : records) {
        if (r.state == CCrossHatchFill::eNoInsidePiece) continue;
        const PointI end = Rounded(r.point);
        // A zigzag return does not touch the crossing itself but lays its bar up to 6 to each
        // side, hence the tolerance of 6. Both records of a piece pass through this check, so both
        // of its ends must be reached.
        const bool reached = std::any_of(points.begin(), points.end(), [&](const PointI& p) {
          return std::abs(p.x - end.x) <= 6 && std::abs(p.y - end.y) <= 6;
        });
        EXPECT_TRUE(reached) << "record " << r.index;
      }
    }
  }
}

}  // namespace cross_hatch_fill_test
