/*
 * Checks the flattening of chained cubic Bezier segments into polylines, into pixel lines whose
 * neighbours touch, and into points with direction vectors. Short straight curves give results
 * that can be worked out by hand. Seeded random curves are used where two routes must agree: one
 * segment against the general function, points alone against points with vectors, and a thread
 * that has already made lines against a fresh one. Output lists are often reused between calls on
 * purpose, because each call has to replace what they held.
 */
#include "maths/PolyBezierFlattening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "maths/PixelLineCheck.h"

namespace poly_bezier_flattening_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;
using MathsTest::IsPixelLine;

namespace {

// One segment takes four points: start, two controls and end. Each further segment adds three,
// since it starts on the end of the one before.
const std::vector<PointI> kStraight{{0, 0}, {1, 0}, {2, 0}, {3, 0}};

}  // namespace

TEST(PolyBezierFlattening, StraightSegmentAsPolylineAndPixelLine) {
  // The curve is split at its middle, x = 1.5, which becomes 2 in whole coordinates. The pixel
  // line then fills the gap with x = 1.
  EXPECT_EQ(PolyBezierToPolyline(kStraight, false, false), (std::vector<PointI>{{0, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(PolyBezierToPolyline(kStraight, true, false), (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  const std::vector<PointI> two{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  // Each segment brings its own start, so the joint (3, 0) appears twice in the polyline; the
  // pixel line keeps it once.
  EXPECT_EQ(PolyBezierToPolyline(two, false, false),
            (std::vector<PointI>{{0, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 2}, {3, 3}}));
  EXPECT_EQ(PolyBezierToPolyline(two, true, false),
            (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}));
  // Three points do not make a segment, and closing does not add a point to an empty result.
  EXPECT_TRUE(PolyBezierToPolyline(std::vector<PointI>{{0, 0}, {1, 1}, {2, 2}}, true, true).empty());
}

TEST(PolyBezierFlattening, ClosingAppendsTheFirstPointOnce) {
  const auto open = PolyBezierToPolyline(kStraight, false, false);
  auto closed = PolyBezierToPolyline(kStraight, false, true);
  ASSERT_EQ(closed.size(), open.size() + 1);
  EXPECT_EQ(closed.back(), (PointI{0, 0}));
  const std::vector<PointI> loop{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  // A curve that already ends on its start gets no further point when closed.
  EXPECT_EQ(PolyBezierToPolyline(loop, false, true), PolyBezierToPolyline(loop, false, false));
  const auto pixels = PolyBezierToPolyline(kStraight, true, true);
  // Closing a pixel line draws the way back pixel by pixel instead of jumping from (3, 0) to (0,
  // 0).
  EXPECT_EQ(pixels, (std::vector<PointI>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}));
}

TEST(PolyBezierFlattening, CornerTracking) {
  const std::vector<std::size_t> input{0, 3};
  // The stale 42 must disappear, which shows that the output is replaced and not appended to.
  std::vector<std::size_t> output{42};
  const optional<InputOutputCornerIndices> corners(InputOutputCornerIndices{&input, &output});
  PolyBezierToPolyline(kStraight, false, false, {}, corners);
  // Input index 3, the end of the segment, is position 2 among the three polyline points but
  // position 3 among the four pixels.
  EXPECT_EQ(output, (std::vector<std::size_t>{0, 2}));
  PolyBezierToPolyline(kStraight, true, false, {}, corners);
  EXPECT_EQ(output, (std::vector<std::size_t>{0, 3}));

  const std::vector<PointI> two{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
  const std::vector<std::size_t> joint{3, 6};
  const optional<InputOutputCornerIndices> atJoint(InputOutputCornerIndices{&joint, &output});
  auto pixels = PolyBezierToPolyline(two, true, true, {}, atJoint);
  ASSERT_EQ(output.size(), 2u);
  // The positions are checked through the pixels they point at, so the test holds however many
  // pixels come before the joint.
  EXPECT_EQ(pixels[output[0]], (PointI{3, 0}));
  EXPECT_EQ(pixels[output[1]], (PointI{3, 3}));

  // Closing adds the start again when it is a corner.
  const std::vector<std::size_t> start{0};
  const optional<InputOutputCornerIndices> atStart(InputOutputCornerIndices{&start, &output});
  auto poly = PolyBezierToPolyline(two, false, true, {}, atStart);
  EXPECT_EQ(output, (std::vector<std::size_t>{0, poly.size() - 1}));

  // Nothing to point into: no positions.
  PolyBezierToPolyline(std::vector<PointI>{{0, 0}}, false, false, {}, atStart);
  EXPECT_TRUE(output.empty());
}

TEST(PolyBezierFlattening, CurvesBecomeConnectedPixelLines) {
  const std::vector<PointF> wave{{0, 0}, {10, 40}, {30, -40}, {40, 0}, {50, 40}, {70, 40}, {80, 0}};
  const auto pixels = PolyBezierToPolyline(wave, true, true);
  EXPECT_TRUE(IsPixelLine(pixels));
  EXPECT_EQ(pixels.front(), (PointI{0, 0}));
  // The wave ends at (80, 0), so the last pixel is the start only because the line was closed.
  EXPECT_EQ(pixels.back(), (PointI{0, 0}));
  std::vector<PointI> asInt;
  // The coordinates are whole numbers, so the cast loses nothing and both overloads must give the
  // same pixels.
  for (PointF p : wave) asInt.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
  EXPECT_EQ(PolyBezierToPolyline(asInt, true, true), pixels);
  // A finer tolerance gives more polyline points.
  EXPECT_GT(PolyBezierToPolyline(asInt, false, false, 0.01).size(), PolyBezierToPolyline(asInt, false, false).size());
}

TEST(PolyBezierFlattening, PointsAndVectors) {
  const std::vector<PointF> straight{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  auto [points, directions] = PolyBezierToPolylineAndVectors(straight);
  // Float points keep the exact middle, 1.5, which the integer polyline rounds.
  EXPECT_EQ(points, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}}));
  EXPECT_EQ(directions, (std::vector<PointF>{{1, 0}, {1, 0}, {1, 0}}));

  // A joint equal to the point before it is kept once with the mean unit direction.
  const std::vector<PointF> corner{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 2}, {3, 4}, {3, 6}};
  auto [p2, d2] = PolyBezierToPolylineAndVectors(corner);
  EXPECT_EQ(p2, (std::vector<PointF>{{0, 0}, {1.5f, 0}, {3, 0}, {3, 3}, {3, 6}}));
  ASSERT_EQ(d2.size(), 5u);
  // The directions meeting at the joint are (1, 0) and (0, 2). Each is brought to length 1 before
  // averaging, so the result is (0.5, 0.5); without that step it would be (0.5, 1).
  EXPECT_EQ(d2[2], (PointF{0.5f, 0.5f}));
  EXPECT_EQ(d2[3], (PointF{0, 2}));  // raw vectors elsewhere

  auto [p0, d0] = PolyBezierToPolylineAndVectors({{0, 0}, {1, 1}});
  EXPECT_TRUE(p0.empty());
  EXPECT_TRUE(d0.empty());
}

TEST(PolyBezierFlattening, OneSegmentIntoAListIsThePixelLineOfItsFourPoints) {
  std::uint32_t seed = 2024;
  // A small generator with unsigned wrap-around gives the same cases on every run. The shift drops
  // the low bits, which repeat quickly in this kind of generator. A range of 8 gives -4 to 3.
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range)) - range / 2;
  };
  std::vector<PointI> flat{{9, 9}};  // replaced, not appended to
  for (int c = 0; c < 3000; ++c) {
    // Tiny segments bring many coinciding points, large ones long pixel lines; each size gets 1000
    // cases.
    const int range = c < 1000 ? 8 : c < 2000 ? 400 : 40000;
    const PointI segment[4] = {{next(range), next(range)}, {next(range), next(range)},
                               {next(range), next(range)}, {next(range), next(range)}};
    CubicSegmentToPixelLine(segment, flat);
    ASSERT_EQ(flat, PolyBezierToPolyline(std::vector<PointI>(segment, segment + 4), true, false)) << "case " << c;
  }
  const PointI point[4] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  CubicSegmentToPixelLine(point, flat);
  // A segment that is a single point gives one pixel and no repeats.
  EXPECT_EQ(flat, (std::vector<PointI>{{5, 5}}));
}

// The points alone are the points of the flattening with directions, whatever the joints
// (equal, apart, signed zeros, not finite), the segment count and the list they go into.
TEST(PolyBezierFlattening, PointsAloneAreThePointsWithTheirVectors) {
  std::mt19937 random(180);
  std::uniform_real_distribution<float> coordinate(-400.0f, 400.0f);
  std::uniform_int_distribution<int> kind(0, 9);
  // The indices trial % 7 and (trial / 7) % 7 run through all 49 pairs of these values in 49
  // trials.
  const float specials[] = {0.0f, -0.0f, 1e30f, -1e-30f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 0.125f};
  std::vector<PointF> into;
  for (int trial = 0; trial < 3000; ++trial) {
    // Lengths from 0 to 22 include lists too short for a segment and lists with one or two points
    // left over.
    const std::size_t count = static_cast<std::size_t>(trial % 23);
    std::vector<PointF> bezier;
    for (std::size_t i = 0; i < count; ++i) {
      PointF p{coordinate(random), coordinate(random)};
      const int k = kind(random);
      if (k == 0 && i > 0) p = bezier[i - 1];  // a joint or control on the point before
      if (k == 1) p = {specials[trial % 7], specials[(trial / 7) % 7]};
      if (k == 2) p = {std::round(p.x), std::round(p.y)};
      if (k == 3 && i >= 3) p = bezier[i - 3];  // a segment back on its start
      bezier.push_back(p);
    }
    // Some joints exactly where the segment before ends its own subdivision.
    if (trial % 5 == 0)
      for (std::size_t e = 3; e + 3 < count; e += 3) bezier[e + 1] = bezier[e];
    SCOPED_TRACE(trial);
    const std::vector<PointF> expected = PolyBezierToPolylineAndVectors(bezier).first;
    // The same list is passed in each trial, so leftovers from a longer earlier result would show
    // in the size.
    PolyBezierToPolylinePoints(bezier.data(), bezier.size(), into);
    ASSERT_EQ(into.size(), expected.size());
    for (std::size_t i = 0; i < into.size(); ++i) {
      // Comparing bytes makes equal NaNs match, which == would not, and tells -0 from 0, which ==
      // would not.
      ASSERT_EQ(std::memcmp(&into[i], &expected[i], sizeof(PointF)), 0) << i;
    }
  }
}

// Pixel lines made one after another on a thread, of every size and with or without their
// corners, are those each call makes alone on a thread of its own.
TEST(PolyBezierFlattening, PixelLinesInTurnOnAThreadAreThoseOfEachAlone) {
  struct Call {
    std::vector<PointI> bezier;
    bool closed = false;
    bool tracked = false;
    std::vector<std::size_t> corners;
  };
  struct Answer {
    std::vector<PointI> pixels;
    // The marker 99 stays when corners are not tracked, so a call that wrote there would differ
    // from the expected answer only if it was the one going wrong.
    std::vector<std::size_t> corners{99};
    bool operator==(const Answer&) const = default;
  };
  const auto run = [](const Call& call) {
    Answer answer;
    optional<InputOutputCornerIndices> corners;
    // Only pointers are passed on, so the call's corners and the answer have to outlive the
    // flattening, as they do here.
    if (call.tracked) corners = InputOutputCornerIndices{&call.corners, &answer.corners};
    answer.pixels = PolyBezierToPolyline(call.bezier, true, call.closed, {}, corners);
    return answer;
  };
  std::mt19937 random(180);
  std::vector<Call> calls;
  // Segment counts from none to past what the thread keeps, coordinates near and far.
  struct Size {
    std::size_t segments;
    int reach;
  };
  const Size sizes[] = {{0, 3},  {1, 3},   {1, 400}, {2, 100000}, {5, 3},   {40, 400}, {300, 3},
                        {20000, 3}, {3, 100000}, {1, 100000}, {60, 400}, {0, 400}, {7, 3}, {300, 400}};
  for (const Size& size : sizes) {
    const std::size_t segments = size.segments;
    const int reach = size.reach;
    std::uniform_int_distribution<int> coordinate(-reach, reach);
    Call call;
    call.bezier.push_back({coordinate(random), coordinate(random)});
    for (std::size_t i = 0; i < 3 * segments; ++i) call.bezier.push_back({coordinate(random), coordinate(random)});
    // The fifth point begins a segment that is never completed, so the list is longer than its
    // whole segments need.
    if (segments == 1 && reach == 3) call.bezier.push_back(call.bezier[0]);  // not a whole segment
    call.closed = (segments + static_cast<std::size_t>(reach)) % 2 == 0;
    call.tracked = reach != 400;
    // Corners are picked only at multiples of 3, the points where segments start or end.
    for (std::size_t e = 0; e < call.bezier.size(); e += 3)
      if (random() % 3 == 0) call.corners.push_back(e);
    // The corner indices go in unsorted, and for the small reach with one of them repeated, so
    // neither order nor uniqueness is taken for granted.
    std::shuffle(call.corners.begin(), call.corners.end(), random);
    if (!call.corners.empty() && reach == 3) call.corners.push_back(call.corners.front());
    calls.push_back(std::move(call));
  }
  std::vector<Answer> alone(calls.size());
  // Each thread is joined before the next starts. Every call therefore runs on a new thread with
  // no state left from earlier calls, and the writes to the shared list never overlap.
  for (std::size_t i = 0; i < calls.size(); ++i) std::thread([&, i] { alone[i] = run(calls[i]); }).join();
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const Answer answer = run(calls[i]);
      EXPECT_TRUE(answer == alone[i]) << "call " << i << " pass " << pass;
      if (!answer.pixels.empty()) {
        EXPECT_TRUE(IsPixelLine(answer.pixels)) << i;
      }
    }
    // The second pass takes the calls in another order, so large and small lines follow each other
    // differently. The answers are matched by position and have to be made again after the
    // shuffle.
    std::shuffle(calls.begin(), calls.end(), random);
    for (std::size_t i = 0; i < calls.size(); ++i) std::thread([&, i] { alone[i] = run(calls[i]); }).join();
  }
}

}  // namespace poly_bezier_flattening_test
