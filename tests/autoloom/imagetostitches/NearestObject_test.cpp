// The nearest-object search, the start, end and link points and the outline helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "AreaListFixture.h"
#include "autoloom/imagetostitches/OrderStitchObjects.h"
#include "fundamentals/WorkPool.h"

namespace nearest_object_test {

using namespace AreaListFixture;
using KyvSoftware::COrderStitchObjects;
using KyvSoftware::CommonTypes::RectI;
using IndexList = COrderStitchObjects::IndexList;
using C = CImageToCanConverter;

namespace {

const std::vector<KyvSoftware::ColourData> kNoColours;

IndexList Indexes(std::vector<int> values) {
  IndexList list;
  list.vec = std::move(values);
  return list;
}

// The ordering object over the areas with its map and adjacency built.
struct Ordering {
  ImageAreaList areas;
  COrderStitchObjects order;
  std::vector<std::uint8_t> matrix;
  explicit Ordering(ImageAreaList list) : areas(std::move(list)), order(areas, kNoColours) {
    order.SetupWholeAreaBitmap();
    matrix.assign(areas.size() * areas.size(), 0);
    order.CheckAreaConnections(matrix.data());
  }
  bool OnOutline(int index, const PointI& picturePoint) const {
    std::vector<PointI> outline;
    COrderStitchObjects::GetOutlinePoints(areas[static_cast<std::size_t>(index)].get(), outline);
    const PointI local = picturePoint - areas[static_cast<std::size_t>(index)]->position;
    return std::find(outline.begin(), outline.end(), local) != outline.end();
  }
};

}  // namespace

TEST(NearestObject, EmptyWaitingListThrows) {
  Ordering o({Block({0, 0}, 3, 3)});
  IndexList waiting;
  IndexList layers = Indexes({0});
  try {
    o.order.FindNearestObject(PointI{1, 1}, waiting, o.matrix.data());
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unrecoverable error in AutoloomLib > COrderStitchObjects::FindNearestObject(..).");
  }
  EXPECT_THROW(o.order.FindNearestObject(0, waiting, layers, o.matrix.data()), std::runtime_error);
}

TEST(NearestObject, PointInsideTwoAreasPicksTheEarlier) {
  for (const auto& [first, second] : {std::pair{0, 1}, std::pair{1, 0}}) {
    Ordering o({Block({0, 0}, 10, 10), Block({5, 5}, 10, 10)});
    IndexList waiting = Indexes({first, second});
    EXPECT_EQ(o.order.FindNearestObject(PointI{7, 7}, waiting, o.matrix.data()), first);
    EXPECT_EQ(waiting.vec, (std::vector<int>{second}));
    // The start moves to the nearest outline point, the first of equal ones in tracing
    // order (clockwise from the top-left).
    const CImageArea& chosen = *o.areas[static_cast<std::size_t>(first)];
    EXPECT_EQ(chosen.position + chosen.startPoint, first == 0 ? (PointI{9, 7}) : (PointI{7, 5}));
  }
}

TEST(NearestObject, PointFormTakesTheNearestTarget) {
  // A far adjustable area first, a fixed one whose start is at (14, 4), an adjustable
  // one at x 20, and one of another colour right at the point.
  Ordering o({Block({50, 0}, 5, 5), Block({10, 0}, 5, 5, C::Fill, false), Block({20, 0}, 5, 5),
              Block({0, 0}, 2, 2, C::Fill, true, 1)});
  o.areas[1]->startPoint = {4, 4};
  IndexList waiting = Indexes({0, 1, 2, 3});
  EXPECT_EQ(o.order.FindNearestObject(PointI{0, 0}, waiting, o.matrix.data()), 1);
  EXPECT_EQ(o.areas[1]->startPoint, (PointI{4, 4}));
  // The other areas of the colour moved to the front in reverse order.
  EXPECT_EQ(waiting.vec, (std::vector<int>{2, 0, 3}));

  IndexList rest = Indexes({0, 2});
  EXPECT_EQ(o.order.FindNearestObject(PointI{0, 0}, rest, o.matrix.data()), 2);
  EXPECT_EQ(o.areas[2]->startPoint, (PointI{0, 0}));
}

TEST(NearestObject, NothingStitchableTakesTheLastOfTheRun) {
  // Two thin-band satins lying on each other block each other.
  Ordering o({Block({0, 0}, 4, 4, C::Satin), Block({4, 0}, 4, 4, C::Satin), Block({30, 0}, 4, 4, C::Fill, true, 1)});
  o.areas[0]->SetFlag(CImageArea::ThinBand, true);
  o.areas[1]->SetFlag(CImageArea::ThinBand, true);
  IndexList waiting = Indexes({0, 1, 2});
  EXPECT_EQ(o.order.FindNearestObject(PointI{0, 0}, waiting, o.matrix.data()), 1);
  EXPECT_EQ(o.areas[1]->startPoint, (PointI{0, 0}));
  // With 1 gone, 0 lies on nothing waiting and leads again.
  EXPECT_EQ(waiting.vec, (std::vector<int>{0, 2}));
}

TEST(NearestObject, TouchingNextStartsOnItsSideOfThePrevious) {
  Ordering o({Block({0, 0}, 10, 10), Block({10, 0}, 10, 10), Block({40, 0}, 3, 3)});
  IndexList waiting = Indexes({1, 2});
  IndexList layers = Indexes({0, 0, 0});
  EXPECT_EQ(o.order.FindNearestObject(0, waiting, layers, o.matrix.data()), 1);
  const PointI start = o.areas[1]->position + o.areas[1]->startPoint;
  const PointI end = o.areas[0]->position + o.areas[0]->endPoint;
  EXPECT_EQ(start, (PointI{10, 0}));
  EXPECT_EQ(end, (PointI{9, 0}));
  EXPECT_EQ(waiting.vec, (std::vector<int>{2}));
}

TEST(NearestObject, TouchingAreaInsideThePreviousIsPlacedByOutlineDistance) {
  // A ring 20 x 20 with its 10 x 10 hole filled by a second area.
  Ordering o({MakeArea({0, 0}, 20, 20, {{0, 0, 20, 20}}, C::Fill, true, 0, {{5, 5, 15, 15}}), Block({5, 5}, 10, 10)});
  ASSERT_NE(o.matrix[1], 0);
  IndexList waiting = Indexes({1});
  IndexList layers = Indexes({0, 0});
  EXPECT_EQ(o.order.FindNearestObject(0, waiting, layers, o.matrix.data()), 1);
  // Every 25th traced point of the ring's outer outline against the inner area's: the
  // nearest pair is the ring's 50th point and the inner area's 25th.
  EXPECT_EQ(o.areas[0]->position + o.areas[0]->endPoint, (PointI{7, 19}));
  EXPECT_EQ(o.areas[1]->position + o.areas[1]->startPoint, (PointI{7, 14}));
}

TEST(NearestObject, RunOfAnotherColourEndsAtTheLayerChange) {
  // Previous at the origin; of the next colour a far area in layer 0 and a near one in layer 1.
  for (const unsigned previousColour : {0u, 1u}) {
    SCOPED_TRACE(previousColour);
    Ordering o({Block({0, 0}, 3, 3, C::Fill, true, previousColour), Block({60, 0}, 3, 3, C::Fill, true, 1),
                Block({6, 0}, 3, 3, C::Fill, true, 1)});
    IndexList waiting = Indexes({1, 2});
    IndexList layers = Indexes({0, 0, 1});
    const int expected = previousColour == 1 ? 2 : 1;
    EXPECT_EQ(o.order.FindNearestObject(0, waiting, layers, o.matrix.data()), expected);
  }
}

TEST(NearestObject, PreviousFormMeasuresTheWholeRunWhenNothingIsStitchable) {
  Ordering o({Block({0, 0}, 3, 3, C::Fill, true, 1), Block({30, 0}, 4, 4, C::Satin), Block({34, 0}, 4, 4, C::Satin),
              Block({10, 0}, 4, 4, C::Satin)});
  for (int i : {1, 2, 3}) o.areas[static_cast<std::size_t>(i)]->SetFlag(CImageArea::ThinBand, true);
  // 3 touches nothing but is blocked by nothing: make it lie on 1 through the matrix.
  o.matrix[3 * 4 + 1] = o.matrix[1 * 4 + 3] = 1;
  IndexList waiting = Indexes({1, 2, 3});
  IndexList layers = Indexes({0, 1, 1, 1});
  EXPECT_EQ(o.order.FindNearestObject(0, waiting, layers, o.matrix.data()), 3);
  EXPECT_EQ(o.areas[3]->position + o.areas[3]->startPoint, (PointI{10, 0}));
  EXPECT_EQ(o.areas[0]->position + o.areas[0]->endPoint, (PointI{0, 0}));
}

TEST(NearestObject, LinkTypes) {
  struct Case {
    const char* name;
    std::vector<int> order;
    std::size_t link;  // the link from order[link] to order[link + 1] is checked
    PointI from, to;   // its end and start in picture coordinates
    int expected;
  };
  // In one band of rows 0..9: 0 at x 0..9, 1 at 10..29, 2 at 30..39, 4 at 40..44, 5 at
  // 45..59, 3 at 60..69; 6 at x 0..9, rows 25..34.
  const Case cases[] = {
      {"a crossing of an area sewn later stays sewn", {0, 2, 1}, 0, {0, 9}, {30, 5}, 2},
      {"a long crossing of an area sewn before is a jump", {1, 0, 2}, 1, {0, 5}, {30, 5}, 1},
      {"a short crossing of an area sewn before stays sewn", {4, 2, 3}, 1, {30, 5}, {60, 5}, 2},
      {"leaving every area is a jump", {6, 3}, 0, {9, 30}, {60, 5}, 1},
      {"straight into the next area is sewn", {0, 1}, 0, {0, 5}, {29, 5}, 2},
      {"a short link is sewn even across a gap", {0, 6}, 0, {0, 9}, {0, 25}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ordering o({Block({0, 0}, 10, 10), Block({10, 0}, 20, 10), Block({30, 0}, 10, 10), Block({60, 0}, 10, 10),
                Block({40, 0}, 5, 10), Block({45, 0}, 15, 10), Block({0, 25}, 10, 10)});
    CImageArea& a = *o.areas[static_cast<std::size_t>(c.order[c.link])];
    CImageArea& b = *o.areas[static_cast<std::size_t>(c.order[c.link + 1])];
    a.endPoint = c.from - a.position;
    b.startPoint = c.to - b.position;
    o.order.DecideLinkStitchType(Indexes(c.order));
    EXPECT_EQ(a.linkType, c.expected);
    EXPECT_EQ(a.linkPoints, (std::vector<PointI>{c.from, c.to}));
    // The last area keeps its link fields.
    const CImageArea& last = *o.areas[static_cast<std::size_t>(c.order.back())];
    EXPECT_EQ(last.linkType, CImageArea::LinkUndecided);
    EXPECT_TRUE(last.linkPoints.empty());
  }
}

TEST(NearestObject, DistancePointToRectangle) {
  const RectI r{0, 0, 10, 10};
  struct Case {
    PointI p;
    int expected;
  };
  const Case cases[] = {
      {{13, 14}, 5}, {{5, 14}, 4},  {{5, 5}, 0},    {{0, 0}, 0},
      {{5, 10}, 0},  {{-3, 5}, 3},  {{-3, -4}, 5},  {{2000000000, 5}, 1999999990},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(COrderStitchObjects::DistancePointToRectangle(c.p, r), c.expected);
  }
}

TEST(NearestObject, LeftSideOfAClockwiseSquareIsTheRingOutside) {
  const std::vector<PointI> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<PointI> expected{{-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {2, 0},
                                     {2, 1},  {2, 2},  {1, 2},   {0, 2},  {-1, 2}, {-1, 1}};
  std::vector<PointI> side{{99, 99}};
  COrderStitchObjects::GetLeftSidePoints(square, side);
  EXPECT_EQ(side, expected);

  std::vector<PointI> closed = square;
  closed.push_back(square.front());
  COrderStitchObjects::GetLeftSidePoints(closed, side);
  EXPECT_EQ(side, expected);

  // A traced outline ends on its first point; the result is the same without it.
  std::vector<PointI> traced;
  COrderStitchObjects::GetOutlinePoints(MakeArea({0, 0}, 6, 5, {{0, 0, 6, 5}}, C::Fill, true, 0, {{2, 2, 3, 3}}).get(),
                                        traced);
  ASSERT_EQ(traced.front(), traced.back());
  std::vector<PointI> open(traced.begin(), traced.end() - 1), a, b;
  COrderStitchObjects::GetLeftSidePoints(traced, a);
  COrderStitchObjects::GetLeftSidePoints(open, b);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.empty());

  COrderStitchObjects::GetLeftSidePoints({}, side);
  EXPECT_TRUE(side.empty());
}

TEST(NearestObject, OutlineHelpers) {
  auto area = MakeArea({10, 20}, 4, 3, {{0, 0, 4, 3}});
  std::vector<PointI> outline;
  COrderStitchObjects::GetOutlinePoints(area.get(), outline);
  const std::vector<PointI> expected{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2},
                                     {1, 2}, {0, 2}, {0, 1}, {0, 0}};
  EXPECT_EQ(outline, expected);
  EXPECT_EQ(COrderStitchObjects::GetClosestShapePoint(area.get(), PointI{100, 21}), (PointI{13, 21}));

  const int count = static_cast<int>(outline.size());
  EXPECT_EQ(COrderStitchObjects::GetClosestPointOnOutline(outline.data(), count, PointI{12, 25}, PointI{10, 20}),
            (PointI{2, 2}));
  EXPECT_EQ(COrderStitchObjects::GetClosestPointOnOutline(outline.data(), 0, PointI{12, 25}, PointI{10, 20}),
            (PointI{0, 0}));

  std::vector<PointI> points = expected;
  COrderStitchObjects::ResampleOutline(points, 1);
  EXPECT_EQ(points, expected);
  COrderStitchObjects::ResampleOutline(points, 5);
  EXPECT_EQ(points, (std::vector<PointI>{{0, 0}, {3, 2}, {0, 0}}));

  // An empty mask traces nothing.
  auto empty = MakeArea({7, 8}, 3, 3, {});
  COrderStitchObjects::GetOutlinePoints(empty.get(), outline);
  EXPECT_TRUE(outline.empty());
  EXPECT_EQ(COrderStitchObjects::GetClosestShapePoint(empty.get(), PointI{0, 0}), (PointI{7, 8}));
}

TEST(NearestObject, TouchingPositionOfAnAreaWithoutOutline) {
  Ordering o({MakeArea({7, 8}, 3, 3, {}), Block({10, 8}, 3, 3)});
  PointI end{-1, -1}, start{-1, -1};
  o.order.FindTouchingPosition(0, 1, end, start);
  EXPECT_EQ(end, (PointI{7, 8}));
  EXPECT_EQ(start, (PointI{7, 8}));
}

TEST(NearestObject, ClosestDistanceThresholdStaysFinite) {
  ImageAreaList none;
  COrderStitchObjects order(none, kNoColours);
  const std::vector<PointI> a{{0, 0}};
  const std::vector<PointI> b{{100, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
  struct Case {
    double scale;
    double expected;  // the first pair is near enough under a huge threshold
  };
  const Case cases[] = {{1.0, 5.0}, {0.5, 5.0}, {0.125, 5.0}, {0.001, 100.0}, {1e-9, 100.0}, {0.0, 100.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    order.scaleX = c.scale;
    PointI pa, pb;
    EXPECT_EQ(order.GetClosestDistanceBetweenTwoPologons(a, {0, 0}, b, {0, 0}, pa, pb), c.expected);
    EXPECT_EQ(pa, (PointI{0, 0}));
    EXPECT_EQ(pb, c.expected == 5.0 ? (PointI{5, 0}) : (PointI{100, 0}));
  }
  // Squares of picture-far points do not overflow.
  order.scaleX = 1.0;
  PointI pa, pb;
  EXPECT_EQ(order.GetClosestDistanceBetweenTwoPologons(a, {0, 0}, a, {60000, 0}, pa, pb), 60000.0);
  EXPECT_EQ(pb, (PointI{60000, 0}));
}

// Masks of every kind: blobs with holes, diagonal and single pixels, lines one pixel wide,
// several regions, widths off whole bytes with bits set past the width, empty rows on top.
TEST(NearestObject, TheOutlineWalkedAloneIsTheOneTracedAmongEveryBorder) {
  std::uint32_t seed = 2024u;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  int traced = 0;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(round);
    const int w = 1 + static_cast<int>(next(round < 300 ? 12 : 80));
    const int h = 1 + static_cast<int>(next(round < 300 ? 12 : 60));
    std::vector<int> grid(static_cast<std::size_t>(w * h), 0);
    const int kind = round % 4;
    if (kind == 0) {
      // Speckle of any density.
      const std::uint32_t density = 1 + next(9);
      for (int& g : grid) g = next(10) < density ? 1 : 0;
    } else {
      // Boxes, then holes and lines cut into them.
      for (int b = 0, boxes = 1 + static_cast<int>(next(4)); b < boxes; ++b) {
        const int x0 = static_cast<int>(next(static_cast<std::uint32_t>(w))), y0 = static_cast<int>(next(static_cast<std::uint32_t>(h)));
        const int x1 = std::min(w, x0 + 1 + static_cast<int>(next(static_cast<std::uint32_t>(w))));
        const int y1 = std::min(h, y0 + 1 + static_cast<int>(next(static_cast<std::uint32_t>(h))));
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) grid[static_cast<std::size_t>(y * w + x)] = 1;
      }
      for (int c = 0, cuts = static_cast<int>(next(12)); c < cuts; ++c) {
        const int x = static_cast<int>(next(static_cast<std::uint32_t>(w))), y = static_cast<int>(next(static_cast<std::uint32_t>(h)));
        grid[static_cast<std::size_t>(y * w + x)] = kind == 3 ? 1 - grid[static_cast<std::size_t>(y * w + x)] : 0;
      }
      if (kind == 2)
        for (int x = 0, y = static_cast<int>(next(static_cast<std::uint32_t>(h))); x < w; ++x, y = (y + 1) % h)
          grid[static_cast<std::size_t>(y * w + x)] = 1;
    }
    if (next(5) == 0)
      for (int y = 0, rows = static_cast<int>(next(static_cast<std::uint32_t>(h))); y < rows; ++y)
        for (int x = 0; x < w; ++x) grid[static_cast<std::size_t>(y * w + x)] = 0;
    const auto area = AreaFromGrid({3, -2}, w, h, grid);
    // Bits past the width are no pixels to either.
    if (w % 8 != 0 && next(2) == 0)
      for (std::uint32_t y = 0; y < area->mask->height; ++y)
        area->mask->bits[y * area->mask->bytesPerRow + area->mask->bytesPerRow - 1] |= static_cast<std::uint8_t>(0xFFu >> (w % 8));
    std::vector<PointI> alone, among;
    COrderStitchObjects::GetOutlinePoints(area.get(), alone);
    COrderStitchObjects::TraceEveryBorderForOutline(area.get(), among);
    ASSERT_EQ(alone, among);
    if (alone.size() > 4) ++traced;
  }
  EXPECT_GT(traced, 300);

  // A map whose rows do not hold its width is left to the tracer.
  const auto area = Block({0, 0}, 9, 3);
  area->mask->bytesPerRow = 1;
  std::vector<PointI> out{{1, 1}};
  EXPECT_FALSE(COrderStitchObjects::TraceOuterOutline(*area->mask, out));
  EXPECT_TRUE(out.empty());
  area->mask->bytesPerRow = 2;
  area->mask->bits.resize(5);
  EXPECT_FALSE(COrderStitchObjects::TraceOuterOutline(*area->mask, out));
  // Nothing set, or no map, is no outline.
  const auto empty = MakeArea({0, 0}, 5, 4, {});
  COrderStitchObjects::GetOutlinePoints(empty.get(), out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(COrderStitchObjects::TraceOuterOutline(*empty->mask, out));
  empty->mask.reset();
  COrderStitchObjects::GetOutlinePoints(empty.get(), out);
  EXPECT_TRUE(out.empty());
}

}  // namespace nearest_object_test

namespace nearest_object_test {

// The hand-over walked along the left side and stopped at the first pixel of the next
// area is the one read off the whole list of left-side pixels.
TEST(NearestObject, TheHandOverStoppedAtTheFirstPixelOfTheNextIsThatOfTheWholeSideList) {
  std::uint32_t seed = 99u;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % below;
  };
  int found = 0, notFound = 0;
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    ImageAreaList list;
    const int count = 2 + static_cast<int>(next(5));
    for (int k = 0; k < count; ++k) {
      const int w = 1 + static_cast<int>(next(14)), h = 1 + static_cast<int>(next(14));
      const PointI at{static_cast<int>(next(20)), static_cast<int>(next(20))};
      std::vector<int> grid(static_cast<std::size_t>(w * h), 0);
      for (int& cell : grid) cell = next(5) != 0 ? 1 : 0;
      list.push_back(AreaFromGrid(at, w, h, grid, C::Fill, true, 0));
    }
    Ordering o(std::move(list));
    const int previous = static_cast<int>(next(static_cast<std::uint32_t>(count)));
    int other = static_cast<int>(next(static_cast<std::uint32_t>(count - 1)));
    if (other >= previous) ++other;
    PointI end{0, 0}, start{0, 0};
    o.order.FindTouchingPosition(previous, other, end, start);

    const CImageArea& before = *o.areas[static_cast<std::size_t>(previous)];
    std::vector<PointI> outline, side;
    COrderStitchObjects::GetOutlinePoints(&before, outline);
    if (outline.empty()) {
      EXPECT_EQ(start, before.position);
      EXPECT_EQ(end, before.position);
      continue;
    }
    COrderStitchObjects::GetLeftSidePoints(outline, side);
    const RectI& r = o.order.areaRect;
    auto owner = [&](const PointI& p) {
      if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return -1;
      return o.order.areaMap.At(std::int64_t{p.x} - r.left, std::int64_t{p.y} - r.top);
    };
    PointI expected = side.empty() ? outline.front() + before.position : side.back() + before.position;
    bool hit = false;
    for (const PointI& p : side)
      if (owner(p + before.position) == other) {
        expected = p + before.position;
        hit = true;
        break;
      }
    (hit ? found : notFound) += 1;
    EXPECT_EQ(start, expected);
    const PointI local = expected - before.position;
    std::size_t nearest = 0;
    auto distance = [&](const PointI& p) {
      const std::int64_t dx = p.x - local.x, dy = p.y - local.y;
      return dx * dx + dy * dy;
    };
    for (std::size_t i = 1; i < outline.size(); ++i)
      if (distance(outline[i]) < distance(outline[nearest])) nearest = i;
    EXPECT_EQ(end, outline[nearest] + before.position);
  }
  EXPECT_GT(found, 50);
  EXPECT_GT(notFound, 50);
}

}  // namespace nearest_object_test

namespace nearest_object_test {

// Outlines of very different lengths traced one after another, on the caller alone and on
// four cores in any order, each as the tracer of every border gives it: nothing of one
// outline's walk stays for the next, nor a walk longer than a thread keeps.
TEST(NearestObject, OutlinesTracedOneAfterAnotherOnAnyCoreAreEachTheTracersOwn) {
  std::uint32_t seed = 77u;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  ImageAreaList areas;
  // A bar whose outline holds more points than a thread keeps, then small and large ones.
  areas.push_back(MakeArea({0, 0}, 40000, 3, {{0, 0, 40000, 3}}));
  for (int k = 0; k < 160; ++k) {
    const int w = 1 + static_cast<int>(next(k % 3 == 0 ? 300 : 9)), h = 1 + static_cast<int>(next(k % 3 == 0 ? 200 : 9));
    std::vector<int> grid(static_cast<std::size_t>(w * h), 0);
    for (int& g : grid) g = next(4) != 0 ? 1 : 0;
    areas.push_back(AreaFromGrid({static_cast<int>(next(50)), 7}, w, h, grid));
    if (k == 80) areas.push_back(MakeArea({0, 0}, 3, 30000, {{0, 0, 3, 30000}}));
  }
  areas.push_back(MakeArea({0, 0}, 4, 4, {}));
  std::vector<std::vector<PointI>> expected(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) COrderStitchObjects::TraceEveryBorderForOutline(areas[i].get(), expected[i]);
  EXPECT_GT(expected[0].size(), std::size_t{65536});
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const KyvSoftware::SharedThreadsScope pool(threads);
    std::vector<std::vector<PointI>> traced(areas.size());
    std::vector<std::size_t> order(areas.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[next(static_cast<std::uint32_t>(i))]);
    KyvSoftware::ForEachOnCores(areas.size(), [&](std::size_t i) {
      COrderStitchObjects::GetOutlinePoints(areas[order[i]].get(), traced[order[i]]);
    });
    for (std::size_t i = 0; i < areas.size(); ++i) ASSERT_EQ(traced[i], expected[i]) << "area " << i;
    for (std::size_t i = areas.size(); i-- > 0;) {
      std::vector<PointI> again{{5, 5}};
      COrderStitchObjects::GetOutlinePoints(areas[i].get(), again);
      ASSERT_EQ(again, expected[i]) << "area " << i << " in turn";
    }
  }
}

}  // namespace nearest_object_test
