/*
 * Checks how typed point lists become chains of cubic Bezier segments, in which n segments take 3n
 * + 1 points because neighbours share an end. SplitUpCurve cuts a list into runs, and the two
 * conversion functions are compared with CardinalSplineToCubicBezier applied to the same runs. The
 * Curve fixture supplies points and corner flags through callbacks, the form in which both
 * functions take their input. Later tests cover closed curves, degenerate input and whether a
 * result depends on curves converted earlier on the same thread.
 */
#include "maths/KyvCurveToPolyCubicBezier.h"

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "maths/CardinalSpline.h"

namespace kyv_curve_to_poly_cubic_bezier_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Maths;
using Behaviour = EKyvCurveToPolyCubicBezierBehaviour;

namespace {

struct Curve {
  std::vector<PointF> points;
  std::vector<int> types;  // 1 corner, 0 curve
  // The callback holds a pointer to this Curve, so the object must outlive it. at() throws if a
  // conversion asks for an index beyond the points.
  std::function<PointF(unsigned)> Point() const {
    return [this](unsigned i) { return points.at(i); };
  }
  std::function<bool(unsigned)> Corner() const {
    return [this](unsigned i) { return types.at(i) == 1; };
  }
  unsigned Count() const { return static_cast<unsigned>(points.size()); }
  // Passing an empty optional has the same effect as leaving the argument out: both end up as 0.6.
  std::vector<PointF> First(optional<float> tension = 0.6f) const {
    return KyvCurveToPolyCubicBezier(Point(), Corner(), Count(), tension.value_or(0.6f));
  }
  // An empty tension is handed on as it is, so that the default inside KyvCurveToPolyCubicBezier2
  // is what gets tested.
  std::vector<PointF> Second(Behaviour b, optional<float> tension = {}) const {
    return KyvCurveToPolyCubicBezier2(Point(), Corner(), Count(), b, tension);
  }
};

// The expected chain for one run, open and with tension 0.6, which the conversions also use by
// default in these tests.
std::vector<PointF> Spline(std::vector<PointF> pts) {
  return CardinalSplineToCubicBezier(pts.data(), static_cast<int>(pts.size()), false, 0.6f);
}

std::vector<unsigned> Runs(std::vector<unsigned char> flags, bool shortRunsCurve) {
  std::vector<unsigned> out;
  SplitUpCurve(flags.begin(), flags.end(), std::back_inserter(out), shortRunsCurve);
  return out;
}

}  // namespace

// The output is a flat list of pairs, start index and point count. Neighbouring runs share a
// point, so start + count - 1 is the next start: {0, 1, 0, 1, 0} with short runs allowed gives (0,
// 2), (1, 3), (3, 2). With the flag off, a run of three points is cut into two pairs, and a single
// point gives no run at all.
TEST(KyvCurveToPolyCubicBezier, SplitUpCurveRuns) {
  struct Case {
    std::vector<unsigned char> flags;
    bool shortRunsCurve;
    std::vector<unsigned> expect;
  } cases[] = {
      {{1, 0, 0, 0, 1}, false, {0, 5}},
      {{0, 1, 0, 1, 0}, false, {0, 2, 1, 2, 2, 2, 3, 2}},
      {{0, 1, 0, 1, 0}, true, {0, 2, 1, 3, 3, 2}},
      {{0, 0, 0}, false, {0, 2, 1, 2}},
      {{0, 0, 0}, true, {0, 3}},
      {{1, 1}, false, {0, 2}},
      {{1}, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Runs(c.flags, c.shortRunsCurve), c.expect) << c.flags.size();
}

TEST(KyvCurveToPolyCubicBezier, TwoPoints) {
  const Curve c{{{0, 0}, {10, 20}}, {0, 0}};
  const std::vector<PointF> first = c.First();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0], (PointF{0, 0}));
  // The first function puts its controls at 0.33 and 0.66 of the way: 10 * 0.33 = 3.3 and 20 *
  // 0.33 = 6.6.
  EXPECT_EQ(first[1], (PointF{3.3f, 6.6f}));
  EXPECT_EQ(first[2], (PointF{6.6f, 13.2f}));
  EXPECT_EQ(first[3], (PointF{10, 20}));
  // The second function puts the controls on the end points instead, and with two points closing
  // the curve makes no difference.
  for (Behaviour b : {Behaviour::Open, Behaviour::Cyclic, Behaviour::CyclicIfEndsMeet})
    EXPECT_EQ(c.Second(b), (std::vector<PointF>{{0, 0}, {0, 0}, {10, 20}, {10, 20}}));
}

TEST(KyvCurveToPolyCubicBezier, ShortRunsAreStraightLongOnesSplines) {
  const Curve three{{{0, 0}, {10, 5}, {20, 0}}, {0, 0, 0}};
  // Two segments take 2 * 3 + 1 = 7 points.
  EXPECT_EQ(three.First().size(), 7u);
  EXPECT_EQ(three.Second(Behaviour::Open),
            (std::vector<PointF>{{0, 0}, {0, 0}, {10, 5}, {10, 5}, {10, 5}, {20, 0}, {20, 0}}));

  const Curve four{{{0, 0}, {10, 5}, {20, 0}, {30, 8}}, {0, 0, 0, 0}};
  EXPECT_EQ(four.First(), Spline(four.points));
  EXPECT_EQ(four.Second(Behaviour::Open), Spline(four.points));

  const Curve cornerCurveCorner{{{0, 0}, {10, 5}, {20, 0}}, {1, 0, 1}};
  // Corner flags on the outer points change nothing, since a run of three is straight either way.
  EXPECT_EQ(cornerCurveCorner.Second(Behaviour::Open), three.Second(Behaviour::Open));
  const Curve bounded{{{0, 0}, {10, 5}, {20, 0}, {30, 8}}, {1, 0, 0, 1}};
  EXPECT_EQ(bounded.Second(Behaviour::Open), Spline(bounded.points));
  EXPECT_EQ(bounded.First(), Spline(bounded.points));
}

TEST(KyvCurveToPolyCubicBezier, CornerPairInTheMiddle) {
  // Points 0 to 3 form one run, the corners 3 and 4 a straight piece, and points 4 to 8 another
  // run. That makes 3 + 1 + 4 = 8 segments and 8 * 3 + 1 = 25 points.
  const Curve c{{{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}, {50, 10}, {60, 0}, {70, 10}, {80, 0}},
                {0, 0, 0, 1, 1, 0, 0, 0, 0}};
  const std::vector<PointF> left = Spline({c.points.begin(), c.points.begin() + 4});
  const std::vector<PointF> right = Spline({c.points.begin() + 4, c.points.end()});

  const std::vector<PointF> first = c.First();
  ASSERT_EQ(first.size(), 25u);
  EXPECT_EQ(std::vector<PointF>(first.begin(), first.begin() + 10), left);
  // Index 9 is the shared corner (30, 10), so 10 and 11 are the controls of the straight piece: 30
  // + 0.33 * 10 = 33.3 and 10 - 0.33 * 10 = 6.7.
  EXPECT_EQ(first[10], (PointF{33.3f, 6.7f}));
  // Index 12 is point 4, both the end of the straight piece and the start of the right run.
  EXPECT_EQ(std::vector<PointF>(first.begin() + 12, first.end()), right);

  const std::vector<PointF> second = c.Second(Behaviour::Open);
  ASSERT_EQ(second.size(), 25u);
  EXPECT_EQ(std::vector<PointF>(second.begin(), second.begin() + 10), left);
  // The second function again sets the controls of a straight piece on its ends.
  EXPECT_EQ(second[10], c.points[3]);
  EXPECT_EQ(second[11], c.points[4]);
  // The right run's first and last segments match its own spline; the inner ones
  // come from four-point windows.
  EXPECT_EQ(std::vector<PointF>(second.begin() + 12, second.begin() + 16),
            std::vector<PointF>(right.begin(), right.begin() + 4));
  EXPECT_EQ(std::vector<PointF>(second.end() - 4, second.end()), std::vector<PointF>(right.end() - 4, right.end()));
}

TEST(KyvCurveToPolyCubicBezier, CyclicIfEndsMeetClosesBelowOneHundredth) {
  Curve c{{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0.009f, 0}}, {0, 0, 0, 0, 0}};
  const std::vector<PointF> closed = c.Second(Behaviour::CyclicIfEndsMeet);
  // Five points give four segments and so 13 points. The last point stands for the first one, so
  // no extra closing segment is added.
  ASSERT_EQ(closed.size(), 13u);
  EXPECT_EQ(closed.front(), c.points.front());
  EXPECT_EQ(closed.back(), c.points.back());
  // Smooth across the seam: the same tangent leaves P0 and enters the last point.
  const PointF out{closed[1].x - closed[0].x, closed[1].y - closed[0].y};
  const PointF in{closed[12].x - closed[11].x, closed[12].y - closed[11].y};
  EXPECT_NEAR(out.x, in.x, 1e-3f);
  EXPECT_NEAR(out.y, in.y, 1e-3f);
  // The loop's predecessor of P0 is P3 = (0, 100): the tangent is (P1 - P3) * 0.2.
  EXPECT_NEAR(out.x, 20.0f, 1e-3f);
  EXPECT_NEAR(out.y, -20.0f, 1e-3f);

  // At a distance of 0.01 the ends no longer count as meeting, and the result must be that of
  // Open.
  c.points.back() = PointF{0.01f, 0};
  EXPECT_EQ(c.Second(Behaviour::CyclicIfEndsMeet), c.Second(Behaviour::Open));
  // Cyclic does not look at the distance, so the same points still get closed tangents.
  EXPECT_NE(c.Second(Behaviour::Cyclic), c.Second(Behaviour::Open));
  // An enum value outside the named ones is handled as Open.
  EXPECT_EQ(c.Second(static_cast<Behaviour>(7)), c.Second(Behaviour::Open));
}

TEST(KyvCurveToPolyCubicBezier, CyclicWithEndsApartLeavesOutTheClosingSegment) {
  const Curve c{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {0, 0, 0, 0}};
  const std::vector<PointF> cyclic = c.Second(Behaviour::Cyclic);
  // Three segments give 10 points; a segment from (0, 100) back to (0, 0) would have made it 13.
  ASSERT_EQ(cyclic.size(), 10u);
  EXPECT_EQ(cyclic.front(), c.points.front());
  EXPECT_EQ(cyclic.back(), c.points.back());
  // The start tangent follows P1 - P3 across the seam.
  EXPECT_NEAR(cyclic[1].x, 20.0f, 1e-4f);
  EXPECT_NEAR(cyclic[1].y, -20.0f, 1e-4f);
  const std::vector<PointF> open = Spline(c.points);
  // The middle segment, P1 to P2, has both neighbours in the list, so closing the curve must leave
  // it as it is in the open spline.
  EXPECT_EQ(std::vector<PointF>(cyclic.begin() + 3, cyclic.begin() + 7),
            std::vector<PointF>(open.begin() + 3, open.begin() + 7));
}

TEST(KyvCurveToPolyCubicBezier, DegenerateInputAndDefaults) {
  const Curve one{{{5, 5}}, {0}};
  const Curve none{{}, {}};
  for (Behaviour b : {Behaviour::Open, Behaviour::Cyclic, Behaviour::CyclicIfEndsMeet}) {
    // A segment needs two points, so fewer give an empty result in each mode.
    EXPECT_TRUE(one.Second(b).empty());
    EXPECT_TRUE(none.Second(b).empty());
  }
  EXPECT_TRUE(one.First().empty());
  EXPECT_TRUE(none.First().empty());

  const Curve five{{{0, 0}, {13, 7}, {25, -4}, {31, 9}, {50, 0}}, {0, 0, 0, 0, 0}};
  // Leaving the tension out must equal 0.6 exactly, and the next two checks show that the value
  // has an effect at all.
  EXPECT_EQ(five.Second(Behaviour::Open), five.Second(Behaviour::Open, 0.6f));
  EXPECT_NE(five.Second(Behaviour::Open), five.Second(Behaviour::Open, 0.2f));
  EXPECT_NE(five.First(0.6f), five.First(0.2f));

  std::function<PointF(unsigned)> empty;
  // Calling an empty std::function throws bad_function_call, and the conversion must let it reach
  // the caller.
  EXPECT_THROW(KyvCurveToPolyCubicBezier(empty, five.Corner(), 5, 0.6f), std::bad_function_call);
  EXPECT_THROW(KyvCurveToPolyCubicBezier2(empty, five.Corner(), 5, Behaviour::Cyclic, {}),
               std::bad_function_call);
}

// Curves turned one after another on a thread, of every length and mix of corners, give
// bit for bit what each gives alone on a thread of its own.
TEST(KyvCurveToPolyCubicBezier, CurvesInTurnOnAThreadAnswerAsEachAlone) {
  std::mt19937 random(180);
  std::vector<Curve> curves;
  std::vector<float> tensions;
  // Short lists follow very long ones, such as 5 and 2 points after 5000, so data left over from a
  // longer curve would show up in a shorter one.
  for (const unsigned count : {0u, 1u, 2u, 3u, 4u, 9u, 50u, 700u, 5000u, 5u, 2u, 120u}) {
    // 0 means no corners, 1 means all corners, and a larger n makes about one point in n a corner.
    for (const int cornerOdds : {0, 1, 4, 100}) {
      std::uniform_real_distribution<float> coordinate(-3000.0f, 3000.0f);
      Curve curve;
      for (unsigned i = 0; i < count; ++i) {
        curve.points.push_back({coordinate(random), coordinate(random)});
        // The test for > 1 comes before the remainder, so an odds value of 0 is not used as a
        // divisor.
        const bool corner = cornerOdds == 1 || (cornerOdds > 1 && random() % static_cast<unsigned>(cornerOdds) == 0);
        curve.types.push_back(corner ? 1 : 0);
      }
      // Places two equal points next to each other, so that some of the longer lists contain a
      // segment of zero length.
      if (count > 6 && cornerOdds == 4) curve.points[count / 2] = curve.points[count / 2 - 1];
      curves.push_back(std::move(curve));
      tensions.push_back(cornerOdds == 100 ? 0.25f : 0.6f);
    }
  }
  const auto run = [&](std::size_t i) { return curves[i].First(tensions[i]); };
  const auto same = [](const std::vector<PointF>& a, const std::vector<PointF>& b) {
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different. The
    // check for empty vectors comes first because their data() may be null, which memcmp must not
    // be given.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(PointF)) == 0);
  };
  std::vector<std::vector<PointF>> alone(curves.size());
  // join() follows at once, so one thread runs at a time and each conversion begins on a fresh
  // one. The index is captured by value, the result vector by reference.
  for (std::size_t i = 0; i < curves.size(); ++i) std::thread([&, i] { alone[i] = run(i); }).join();
  std::vector<std::size_t> order(curves.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int pass = 0; pass < 3; ++pass) {
    // These calls share the test's own thread. The first pass goes in index order and the later
    // ones in shuffled orders, so each curve can follow different predecessors and must still
    // match its result from a fresh thread.
    for (const std::size_t i : order) EXPECT_TRUE(same(run(i), alone[i])) << "curve " << i << " pass " << pass;
    std::shuffle(order.begin(), order.end(), random);
  }
}

}  // namespace kyv_curve_to_poly_cubic_bezier_test
