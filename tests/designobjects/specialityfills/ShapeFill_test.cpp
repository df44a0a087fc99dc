/*
 * Checks a fill that winds an outline from the process-wide border store around a centre, turn
 * after turn, growing as it goes. A test puts a shape into the store, hands its index to a fill
 * over a 200 square, and looks either at the raw spiral points or at the stitches written after
 * the spiral is cut to the square. The stored shape has to outlive each fill that names it,
 * because the fill holds only the index and looks the outline up when it runs. Tests of the
 * failing inputs expect empty output or a false result, not an exception.
 */
#include "designobjects/specialityfills/ShapeFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CanvasFillTestSupport.h"
#include "designobjects/databases/BorderDatabase.h"

namespace shape_fill_test {

using namespace CanvasFillTests;
using KyvSoftware::CShapeFill;
using KyvSoftware::CommonTypes::RectI;
using KyvSoftware::Databases::CBorderDatabase;
using KyvSoftware::Databases::CBorderShape;
using MotifLineParams = ShapeListObjects::MotifParameters::MotifLineParams;

namespace {

// A shape of the process-wide store for the life of the test; the store is shared, so the
// shape goes in at the end and comes out again.
class StoredShape {
 public:
  // The index is the count before adding, so counting and adding happen under one lock; otherwise
  // another user of the store could slip a shape in between. Corner flags alternate 0, 1, 0, ...
  // by position, which gives the tests a pattern to recognise. With no centre given, the fill has
  // to work one out from the outline.
  explicit StoredShape(std::vector<PointI> outline, KyvSoftware::optional<PointI> centre = {},
                       double factor = 1.0) {
    auto shape = std::make_shared<CBorderShape>();
    shape->points = std::move(outline);
    for (std::size_t i = 0; i < shape->points.size(); ++i) {
      shape->corners.push_back(static_cast<std::uint8_t>(i % 2));
    }
    shape->centre = centre;
    shape->scale = factor;
    CBorderDatabase::Lock lock;
    m_index = static_cast<int>(lock.get()->GetCount());
    lock.get()->AddShape(shape);
  }
  // Removal goes by index, so shapes added later must be gone first. Locals meet this by
  // themselves, as C++ destroys them in reverse order of construction.
  ~StoredShape() {
    CBorderDatabase::Lock lock;
    lock.get()->RemoveAt(static_cast<std::size_t>(m_index));
  }
  // A copy would remove a second shape at the same index when it is destroyed.
  StoredShape(const StoredShape&) = delete;
  StoredShape& operator=(const StoredShape&) = delete;

  int Id() const { return m_index; }

 private:
  int m_index = 0;
};

// A kite about its centre (0, 0), nearest point (10, 0), closed.
std::vector<PointI> Kite() { return {{10, 0}, {0, 20}, {-20, 0}, {0, -20}, {10, 0}}; }

// The fill over a 200 square about (100, 100), as the speciality fill drives it.
CShapeFill Fill(int shapeId, double spacing) {
  // The cleared direction flag makes the spiral run counterclockwise on screen; tests that need
  // the other direction set the flag afterwards.
  CShapeFill fill;
  Shape().Add(Square(0, 0, 200)).GiveTo(fill, 0, 2, true);
  fill.shapeId = shapeId;
  fill.spacing = spacing;
  fill.centre = {100, 100};
  fill.directionFlag = false;
  return fill;
}

// Calls the spiral step directly with the fill's own settings, so the result is not yet cut to the
// area and may reach outside it. Callers that don't need the corner flags leave the pointer null,
// and a scratch vector takes them.
std::vector<PointI> Spiral(CShapeFill& fill, std::vector<int>* flags = nullptr) {
  std::vector<PointI> points;
  std::vector<int> scratch;
  fill.MakeShapeSpiral(points, flags ? *flags : scratch, fill.centre, fill.spacing,
                       fill.directionFlag);
  return points;
}

// With n shapes stored the valid indices are 0 to n - 1, so n + 5 stays unused until six more
// shapes are added.
int UnusedId() {
  CBorderDatabase::Lock lock;
  return static_cast<int>(lock.get()->GetCount()) + 5;
}

}  // namespace

TEST(ShapeFill, GetShapePointsReadsTheStoreUnderItsLock) {
  const StoredShape withCentre(Kite(), PointI{1, 2}, 1.5);
  const StoredShape withoutCentre({{0, 0}, {30, 0}, {31, 11}, {0, 0}});
  CShapeFill fill;
  fill.shapeId = withCentre.Id();
  std::vector<PointI> outline{{7, 7}};
  std::vector<int> flags;
  double factor = 0.0;
  PointI centre{0, 0};
  ASSERT_TRUE(fill.GetShapePoints(outline, flags, factor, centre));
  // One point was there before and the kite brings five, so 1 + 5 = 6.
  EXPECT_EQ(outline.size(), 6u);  // appended
  EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(centre, P(1, 2));
  EXPECT_EQ(factor, 1.5);

  fill.shapeId = withoutCentre.Id();
  ASSERT_TRUE(fill.GetShapePoints(outline, flags, factor, centre));
  // The bounds run from 0 to 31 and from 0 to 11, and integer halves of these are 15 and 5.
  EXPECT_EQ(centre, P(15, 5));  // the middle of its bounds, divided as integers

  fill.shapeId = UnusedId();
  EXPECT_FALSE(fill.GetShapePoints(outline, flags, factor, centre));
  fill.shapeId = -1;
  EXPECT_FALSE(fill.GetShapePoints(outline, flags, factor, centre));
}

// The failed lookup must end each of the four entry points quietly: both canvas builders and both
// stitch writers.
TEST(ShapeFill, AShapeNotInTheStoreGivesNothingWithOrWithoutMotifs) {
  CShapeFill fill = Fill(UnusedId(), 8.0);
  std::vector<PointI> canvas;
  fill.MakeCanvasStitchPoints(canvas);
  EXPECT_TRUE(canvas.empty());
  MotifLineParams params;
  fill.MakeMotifCanvas(canvas, params);
  EXPECT_TRUE(canvas.empty());
  Sink plain;
  fill.MakeStitches(*plain.ctx);
  EXPECT_TRUE(plain.Written().empty());
  Sink motifs;
  fill.MakeMotifStitches(*motifs.ctx, params);
  EXPECT_TRUE(motifs.Written().empty());
}

TEST(ShapeFill, FirstTurnHasItsNearestPointFiveFromTheCentre) {
  const StoredShape kite(Kite(), PointI{0, 0});
  CShapeFill fill = Fill(kite.Id(), 8.0);
  std::vector<int> flags;
  const std::vector<PointI> points = Spiral(fill, &flags);
  // The slices below take five elements, so a shorter spiral has to stop the test here.
  ASSERT_GE(points.size(), 5u);
  // Counterclockwise on screen from the nearest point, the radius growing by a quarter of
  // the spacing each quarter turn; the next turn's nearest point 8 further out.
  const std::vector<PointI> first{{105, 100}, {100, 88}, {86, 100}, {100, 116}, {113, 100}};
  // Halving the kite brings its nearest point from 10 to 5 and its other corners from 20 to 10.
  // Each quarter turn then adds 8 / 4 = 2, so the corners lie 10 + 2 = 12, 14 and 16 from the
  // centre, and the turn ends at 5 + 8 = 13.
  EXPECT_EQ(std::vector<PointI>(points.begin(), points.begin() + 5), first);
  EXPECT_EQ(std::vector<int>(flags.begin(), flags.begin() + 5), (std::vector<int>{0, 1, 0, 1, 0}));
  EXPECT_EQ(flags.size(), points.size());
  EXPECT_GE(Distance(points[0], fill.centre), 5.0);
  for (std::size_t i = 1; i < points.size(); ++i) {
    EXPECT_GE(Distance(points[i - 1], points[i]), 5.0) << i;
  }
  // The last turn lies wholly outside the area.
  const PointI last = points.back();
  EXPECT_TRUE(last.x < 0 || last.x >= 200 || last.y < 0 || last.y >= 200);
  EXPECT_GT(Distance(last, fill.centre), 100.0);
}

// The direction must come from the flag alone, not from the order in which the outline is stored.
// The kite is closed, so its reversed copy also begins at (10, 0) and differs only in the way
// round.
TEST(ShapeFill, ClockwiseAndCounterclockwiseShapesGiveTheSameSpiral) {
  std::vector<PointI> reversed = Kite();
  std::reverse(reversed.begin(), reversed.end());
  const StoredShape forward(Kite(), PointI{0, 0});
  const StoredShape backward(reversed, PointI{0, 0});
  for (const bool clockwise : {true, false}) {
    CShapeFill a = Fill(forward.Id(), 8.0);
    CShapeFill b = Fill(backward.Id(), 8.0);
    a.directionFlag = b.directionFlag = clockwise;
    const std::vector<PointI> spiral = Spiral(a);
    // Two empty spirals would compare equal and prove nothing.
    EXPECT_FALSE(spiral.empty());
    EXPECT_EQ(spiral, Spiral(b)) << clockwise;
  }
}

TEST(ShapeFill, AFirstPointInTheMiddleOfAnEdgeIsDropped) {
  // Without the edge's middle every spiral point lies on a diagonal through the centre;
  // a middle point anywhere else stays and puts points on the axes.
  const StoredShape middleFirst(
      {{0, -20}, {20, -20}, {20, 20}, {-20, 20}, {-20, -20}, {0, -20}}, PointI{0, 0});
  // The same square, but its list starts at a corner, so the middle of the top edge is an inner
  // point of the list.
  const StoredShape middleLater(
      {{20, -20}, {20, 20}, {-20, 20}, {-20, -20}, {0, -20}, {20, -20}}, PointI{0, 0});
  CShapeFill fill = Fill(middleFirst.Id(), 10.0);
  const std::vector<PointI> dropped = Spiral(fill);
  ASSERT_FALSE(dropped.empty());
  // A corner such as (20, -20) has offsets of equal size in x and y, and scaling keeps them equal.
  // The tolerance of 1 allows for rounding to integers.
  for (const PointI& p : dropped) EXPECT_LE(std::abs(std::abs(p.x - 100) - std::abs(p.y - 100)), 1);

  fill.shapeId = middleLater.Id();
  const std::vector<PointI> kept = Spiral(fill);
  EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](PointI p) { return p.x == 100; }));
}

// Each case lacks something the scaling needs: a positive spacing, a factor other than 0, or an
// outline that stays clear of the centre. A point at distance 0 can't be scaled to lie 5 out. The
// two-point shape has no centre of its own, and the middle of its bounds, (10, 0), lies on its
// line.
TEST(ShapeFill, NothingForASpacingOfZeroOrAShapeThroughItsCentre) {
  const StoredShape kite(Kite(), PointI{0, 0});
  const StoredShape throughCentre({{0, 0}, {20, 0}, {20, 20}, {0, 0}}, PointI{0, 0});
  const StoredShape twoPoints({{0, 0}, {20, 0}});
  const StoredShape noFactor(Kite(), PointI{0, 0}, 0.0);
  struct Case {
    int id;
    double spacing;
  };
  const Case cases[] = {{kite.Id(), 0.0}, {kite.Id(), -8.0}, {noFactor.Id(), 8.0},
                        {throughCentre.Id(), 8.0}, {twoPoints.Id(), 8.0}};
  for (const Case& c : cases) {
    CShapeFill fill = Fill(c.id, c.spacing);
    EXPECT_TRUE(Spiral(fill).empty()) << c.id << " " << c.spacing;
  }
}

TEST(ShapeFill, LineInRectTakesTheRectangleHalfOpen) {
  const RectI r{0, 0, 100, 50};
  struct Case {
    PointI a, b;
    bool touches;
  };
  // Inside means x from 0 to 99 and y from 0 to 49. For the two corner cases, the first line
  // follows x + y = 20 and passes through (0, 20) and (20, 0), while the second follows x + y =
  // -10 and misses the rectangle.
  const Case cases[] = {
      {{10, 10}, {500, 500}, true},    // one end inside
      {{0, 0}, {-9, -9}, true},        // the top left corner is inside
      {{100, 10}, {150, 10}, false},   // the right edge is not
      {{10, 50}, {10, 90}, false},     // nor the bottom edge
      {{-10, 25}, {200, 25}, true},    // across
      {{-10, -5}, {10, -5}, false},    // both above
      {{-10, 30}, {30, -10}, true},    // across a corner
      {{-30, 20}, {20, -30}, false},   // past the corner
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CShapeFill::LineInRect(c.a, c.b, r), c.touches)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
  }
}

TEST(ShapeFill, DesignAndStitchesRepeatTheSame) {
  CShapeFill fill;
  std::vector<PointI> canvas{{0, 0}, {10, 0}, {210, 0}};
  const auto design = fill.CreateDesignFromStitchPoints(canvas);
  ASSERT_NE(design, nullptr);
  const std::vector<PointI> stitches = PositionsOf(*design);
  EXPECT_EQ(stitches[0], P(0, 0));
  EXPECT_EQ(stitches[1], P(10, 0));  // reached like any other point
  // A second call on the same fill must give equal stitches, so no state may carry over from the
  // first.
  EXPECT_EQ(stitches, PositionsOf(*fill.CreateDesignFromStitchPoints(canvas)));
  std::vector<PointI> empty;
  EXPECT_EQ(fill.CreateDesignFromStitchPoints(empty), nullptr);

  const StoredShape kite(Kite(), PointI{0, 0});
  // Each call builds a new fill and sink, so equal results mean the output depends on the settings
  // and the stored shape alone.
  const auto stitch = [&kite] {
    CShapeFill f = Fill(kite.Id(), 12.0);
    Sink sink;
    f.MakeStitches(*sink.ctx);
    return PositionsOf(sink.Written());
  };
  const std::vector<PointI> written = stitch();
  ASSERT_GT(written.size(), 50u);
  EXPECT_EQ(written, stitch());
  // The raw spiral runs past the square, so this holds only if the stitches were cut to it; one
  // unit of slack is left on each side.
  for (const PointI& p : written) EXPECT_TRUE(p.x >= -1 && p.x <= 201 && p.y >= -1 && p.y <= 201);
}

// Default parameters lay no motif here, yet the spiral's first point, 5 to the right of the
// centre, remains. A shape not in the store leaves the canvas empty instead.
TEST(ShapeFill, MotifCanvasKeepsTheFirstPointWhenNoMotifIsLaid) {
  const StoredShape kite(Kite(), PointI{0, 0});
  CShapeFill fill = Fill(kite.Id(), 8.0);
  std::vector<PointI> canvas;
  MotifLineParams params;
  fill.MakeMotifCanvas(canvas, params);
  EXPECT_EQ(canvas, (std::vector<PointI>{{105, 100}}));
}

}  // namespace shape_fill_test
