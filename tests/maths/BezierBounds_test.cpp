#include "maths/BezierBounds.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace bezier_bounds_test {

using namespace KyvSoftware::Maths;

TEST(BezierBounds, CubicExtremaWidenTheBounds) {
  struct Case {
    float xs[4], ys[4];
    float minX, minY, maxX, maxY;
  } cases[] = {
      {{0, 10, 10, 0}, {0, 0, 10, 10}, 0, 0, 7.5f, 10},      // x peaks at t = 0.5
      {{0, 1, 2, 3}, {5, 5, 5, 5}, 0, 5, 3, 5},              // straight: the ends alone
      {{0, -8, 8, 0}, {0, 0, 0, 0}, -2.309401f, 0, 2.309401f, 0},
      // Ends a hair apart leave a square term of rounding: the peak still counts.
      {{-2.57e-39f, 10, 10, 0}, {0, 0, 10, 10}, -2.57e-39f, 0, 7.5f, 10},
      {{1e-7f, -40, -40, 0}, {0, 0, 0, 0}, -30, 0, 1e-7f, 0},
  };
  for (const Case& c : cases) {
    float minX = c.xs[0], minY = c.ys[0], maxX = c.xs[0], maxY = c.ys[0];
    UpdateBoundsWithCubicBezier(c.xs, c.ys, minX, minY, maxX, maxY);
    EXPECT_NEAR(minX, c.minX, 1e-5) << c.xs[1];
    EXPECT_NEAR(minY, c.minY, 1e-5) << c.xs[1];
    EXPECT_NEAR(maxX, c.maxX, 1e-5) << c.xs[1];
    EXPECT_NEAR(maxY, c.maxY, 1e-5) << c.xs[1];
  }
  // Bounds are only ever widened.
  const float xs[4] = {0, 10, 10, 0}, ys[4] = {0, 0, 10, 10};
  float minX = -50, minY = -50, maxX = 50, maxY = 50;
  UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
  EXPECT_EQ(minX, -50);
  EXPECT_EQ(maxY, 50);
}

// A control value that is not finite leaves the curve unbounded on its axis, where its
// finite values alone gave a box that missed the curve.
TEST(BezierBounds, AValueThatIsNotFiniteUnboundsItsAxis) {
  const float inf = HUGE_VALF, nan = std::nanf("");
  const struct {
    float xs[4];
  } cases[] = {{{0, inf, 10, 0}}, {{0, 10, -inf, 0}}, {{nan, 0, 0, 10}}, {{0, 0, 0, nan}}};
  for (const auto& c : cases) {
    const float ys[4] = {0, 5, 5, 0};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    UpdateBoundsWithCubicBezier(c.xs, ys, minX, minY, maxX, maxY);
    EXPECT_EQ(minX, -inf) << c.xs[1];
    EXPECT_EQ(maxX, inf) << c.xs[1];
    EXPECT_EQ(minY, 0);
    EXPECT_NEAR(maxY, 3.75f, 1e-5);
  }
}

struct Axes {
  float xs[4], ys[4];
  float minX, minY, maxX, maxY;
};

// Ordinary curves: arches, loops, S-curves, straight and still ones, at sizes from a
// hundredth of a unit to the edge of the drawing range. Each extreme is the float nearest
// the curve's own; the old single-precision form gave the same but where noted.
const Axes kOrdinary[] = {
      {{0, 0, 100, 100}, {0, 100, 100, 0}, 0, 0, 100, 75},
      {{0, 10, 10, 0}, {0, 0, 10, 10}, 0, 0, 7.5f, 10},
      {{0, 100, -50, 50}, {0, 200, -100, 50}, 0, 0, 50, 71.3505554f},  // was maxY 71.350563
      {{0, 200, -100, 100}, {0, 100, 100, 0}, 0, 0, 100, 75},
      {{0.1f, 33.3f, -7.77f, 21.5f}, {0.7f, -12.9f, 48.2f, 3.3f}, 0.100000001f, -1.32260108f, 21.5f, 20.0526867f},
      {{12345.6f, 13000.2f, 11800.9f, 12500.4f}, {-9876.5f, -9000.1f, -9500, -10100.3f},
       12272.9824f, -10100.2998f, 12548.7188f, -9403.4248f},
      {{150000, 151234.5f, 148000, 149999}, {250000, 260000.25f, 255555.5f, 249000},
       149329.391f, 249000, 150289.812f, 255869.984f},
      // was maxX 16226831
      {{16000000, 16700000, 15500000, 16100000}, {-16000000, -15000000, -16700000, -15900000},
       15925836, -16121633, 16226830, -15674669},
      // was minX 0.000296253304
      {{0.001f, 0.0035f, -0.002f, 0.0015f}, {0.002f, -0.001f, 0.004f, 0.0005f},
       0.000296253274f, 0.000500000024f, 0.00167606515f, 0.00200000009f},
      {{0, -8, 8, 0}, {3, 3, 3, 3}, -2.30940104f, 3, 2.30940104f, 3},  // was minX -2.30940127
      {{0, 10, 20, 30}, {0, 5, 10, 15}, 0, 0, 30, 15},
      {{7, 7, 7, 7}, {-3, -3, -3, -3}, 7, -3, 7, -3},
      {{-120.25f, -40.5f, 60.75f, 140}, {80, -60.125f, 90.5f, -30}, -120.25f, -30, 140, 80},
      // was minY -2157.4165
      {{512, 830.4f, 1002.6f, 700}, {-2048, -1900.8f, -2300.2f, -2100},
       512, -2157.41626f, 857.560303f, -2014.62256f},
      // was minY -1.30940092, maxY 3.30940127
      {{1, 2.6666667f, 4.3333333f, 6}, {1, 9, -7, 1},
       1, -1.30940104f, 6, 3.30940104f},
      {{-3333.3f, 4444.4f, -5555.5f, 6666.6f}, {1234.5f, -2345.6f, 3456.7f, -4567.8f},
       -3333.30005f, -4567.7998f, 6666.6001f, 1234.5f},
      // was minX 247.521637, maxY 1007.54993
      {{250.5f, 260.25f, 239.75f, 251}, {999.9f, 1010.1f, 1010.1f, 999.9f},
       247.521622f, 999.900024f, 253.216721f, 1007.54999f},
      {{100, 155.2f, 180, 180}, {0, 0, 44.8f, 100}, 100, 0, 180, 100},
      {{-0.5f, 0.25f, 1.75f, 0.5f}, {2.5f, -1.25f, 3.125f, 0.0625f}, -0.5f, 0.0625f, 0.980134845f, 2.5f},
      {{30000, 32000, 29000, 31000}, {-40000, -39000, -42000, -41000}, 30000, -41207.1055f, 31000, -39792.8945f},
};

float Start(const float* p) { return p[0]; }

TEST(BezierBounds, OrdinaryCurvesGiveTheNearestFloat) {
  for (const Axes& c : kOrdinary) {
    float minX = Start(c.xs), minY = Start(c.ys), maxX = Start(c.xs), maxY = Start(c.ys);
    UpdateBoundsWithCubicBezier(c.xs, c.ys, minX, minY, maxX, maxY);
    EXPECT_EQ(minX, c.minX) << c.xs[1];
    EXPECT_EQ(minY, c.minY) << c.xs[1];
    EXPECT_EQ(maxX, c.maxX) << c.xs[1];
    EXPECT_EQ(maxY, c.maxY) << c.xs[1];
  }
}

// A power of two scales every step of the arithmetic exactly, so it scales the bounds
// exactly: squares that cancel in single precision lost whole arches once the values grew.
TEST(BezierBounds, PowerOfTwoScalesScaleTheBoundsExactly) {
  for (const float scale : {-1024.0f, 0x1p-12f, 0x1p40f}) {
    for (const Axes& c : kOrdinary) {
      float xs[4], ys[4];
      for (int i = 0; i < 4; ++i) {
        xs[i] = c.xs[i] * scale;
        ys[i] = c.ys[i] * scale;
      }
      float minX = xs[0], minY = ys[0], maxX = xs[0], maxY = ys[0];
      UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
      EXPECT_EQ(scale > 0 ? minX : maxX, c.minX * scale) << scale << " " << c.xs[1];
      EXPECT_EQ(scale > 0 ? maxX : minX, c.maxX * scale) << scale << " " << c.xs[1];
      EXPECT_EQ(scale > 0 ? minY : maxY, c.minY * scale) << scale << " " << c.xs[1];
      EXPECT_EQ(scale > 0 ? maxY : minY, c.maxY * scale) << scale << " " << c.xs[1];
    }
  }
}

// Whatever the size of the square term: none, one left only by rounding (ends a hair
// apart, or a denormal end), and values near the float limit, where the derivative's
// terms overflow single precision.
TEST(BezierBounds, ExtremesWhateverTheSquareTerm) {
  struct Case {
    float p[4];
    float min, max;
  } cases[] = {
      {{0, -131072, -131072, 9.2e-44f}, -98304, 9.2e-44f},
      {{1e-7f, -40, -40, 0}, -30, 1e-7f},
      {{0, 3e38f, 3e38f, 0}, 0, 2.25e38f},
      {{-3e38f, 3e38f, 3e38f, -3e38f}, -3e38f, 1.5e38f},
      {{3.4e38f, -3.4e38f, 3.4e38f, -3.4e38f}, -3.4e38f, 3.4e38f},
  };
  for (const Case& c : cases) {
    const float ys[4] = {0, 0, 0, 0};
    float minX = c.p[0], minY = 0, maxX = c.p[0], maxY = 0;
    UpdateBoundsWithCubicBezier(c.p, ys, minX, minY, maxX, maxY);
    EXPECT_EQ(minX, c.min) << c.p[0] << " " << c.p[1];
    EXPECT_EQ(maxX, c.max) << c.p[0] << " " << c.p[1];
  }
}

TEST(BezierBounds, IntegerFormGrowsToWholeUnits) {
  const PointI c[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  RectI r{0, 0, 0, 0};
  UpdateBoundsWithCubicBezier(c, r);
  EXPECT_EQ(r, (RectI{0, 0, 8, 10}));
  const PointI d[4] = {{0, 0}, {-10, 0}, {-10, -10}, {0, -10}};
  RectI s{0, 0, 1, 1};
  UpdateBoundsWithCubicBezier(d, s);
  EXPECT_EQ(s, (RectI{-8, -10, 1, 1}));
}

TEST(BezierBounds, PolyBezierBounds) {
  EXPECT_EQ(BoundsOfPolyCubicBezier(nullptr, 0), (RectF{0, 0, 0, 0}));
  const PointF pts[] = {{3, 4}, {100, 100}, {-50, 7}, {0, 10}, {0, 20}, {10, 20}, {10, 10}};
  EXPECT_EQ(BoundsOfPolyCubicBezier(pts, 3), (RectF{3, 4, 0, 0}));
  const PointF arc[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {-10, 10}, {-10, 20}, {0, 20}};
  EXPECT_EQ(BoundsOfPolyCubicBezier(arc, 7), (RectF{-7.5f, 0, 15, 20}));
  EXPECT_EQ(BoundsOfPolyCubicBezier(arc, 6), (RectF{0, 0, 7.5f, 10}));  // partial segment ignored
}

namespace {

// A plain xorshift: the cases are the same on every machine.
struct XorShift {
  std::uint64_t state;
  std::uint64_t operator()() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};

// Every zero of the derivative inside (0, 1) evaluated and taken in, whatever the control
// values: what the bounds must equal bit for bit.
void WidenAxisEveryRoot(const float* p, float& lo, float& hi) {
  const auto at = [p](double t) {
    const double mt = 1.0 - t;
    return mt * mt * mt * p[0] + 3.0 * mt * mt * t * p[1] + 3.0 * mt * t * t * p[2] + t * t * t * p[3];
  };
  const auto widen = [&](float v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  };
  widen(p[0]);
  widen(p[3]);
  const double d0 = static_cast<double>(p[1]) - p[0];
  const double d1 = static_cast<double>(p[2]) - p[1];
  const double d2 = static_cast<double>(p[3]) - p[2];
  const double a = d0 - 2.0 * d1 + d2, b = d1 - d0, c = d0;
  const double disc = d1 * d1 - d0 * d2;
  if (!(disc >= 0.0)) return;
  const double q = -(b + std::copysign(std::sqrt(disc), b));
  for (const double t : {q / a, c / q})
    if (t > 0.0 && t < 1.0) widen(static_cast<float>(at(t)));
}

}  // namespace

// Control values between the ends, or within bounds already taken, leave the bounds as
// they are; the answer is the same bits as evaluating every extreme, over values of every
// size, near zero and of both signs.
TEST(BezierBounds, ControlValuesWithinTheBoundsGiveWhatEveryExtremeGives) {
  XorShift next{0x9e3779b97f4a7c15ull};
  const float scales[] = {1e-40f, 1e-7f, 1, 3, 1000, 1e6f, 1e30f};
  int shortcut = 0;
  for (int round = 0; round < 200000; ++round) {
    float xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
      const float scale = scales[next() % std::size(scales)];
      const float unit = static_cast<float>(next() % 2001) / 1000.0f - 1.0f;
      xs[k] = next() % 8 == 0 ? 0.0f : unit * scale;
      ys[k] = next() % 8 == 0 ? xs[k] : -unit * scale;
    }
    float bounds[4], expected[4];
    const float start = next() % 2 == 0 ? 0.0f : static_cast<float>(next() % 2001) / 1000.0f - 1.0f;
    bounds[0] = bounds[2] = expected[0] = expected[2] = start * xs[0];
    bounds[1] = bounds[3] = expected[1] = expected[3] = start * ys[0];
    UpdateBoundsWithCubicBezier(xs, ys, bounds[0], bounds[1], bounds[2], bounds[3]);
    WidenAxisEveryRoot(xs, expected[0], expected[2]);
    WidenAxisEveryRoot(ys, expected[1], expected[3]);
    if (xs[1] >= std::fmin(xs[0], xs[3]) && xs[1] <= std::fmax(xs[0], xs[3])) ++shortcut;
    for (int k = 0; k < 4; ++k)
      ASSERT_EQ(std::bit_cast<std::uint32_t>(bounds[k]), std::bit_cast<std::uint32_t>(expected[k]))
          << round << " " << k << " " << xs[0] << " " << xs[1] << " " << xs[2] << " " << xs[3];
  }
  EXPECT_GT(shortcut, 10000);
}

namespace {

// The poly Bezier's bounds as its segments are widened one after the other.
RectF SegmentBySegment(const PointF* points, unsigned count) {
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (unsigned s = 0; s + 3 < count; s += 3) {
    const float xs[4] = {points[s].x, points[s + 1].x, points[s + 2].x, points[s + 3].x};
    const float ys[4] = {points[s].y, points[s + 1].y, points[s + 2].y, points[s + 3].y};
    UpdateBoundsWithCubicBezier(xs, ys, minX, minY, maxX, maxY);
  }
  return RectF{minX, minY, maxX - minX, maxY - minY};
}

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

}  // namespace

// The ends of all segments are taken first, and only the segments reaching out of their box
// are solved: the bits of each edge must still be those of widening segment by segment, for
// closed outlines, wild control points, zeros of both signs on the edges, edges that only a
// curve's peak reaches, and values that are not finite.
TEST(BezierBounds, PolyBezierBoundsAreThoseOfWideningSegmentBySegment) {
  XorShift next{0x2545f4914f6cdd1dull};
  const auto unit = [&next] { return static_cast<float>(next() % 20001) / 10000.0f - 1.0f; };
  const float scales[] = {1e-38f, 1e-3f, 1, 37.5f, 1e4f, 3e7f, 1e36f};
  const float specials[] = {0.0f, -0.0f, HUGE_VALF, -HUGE_VALF, std::nanf("")};
  std::vector<PointF> points;
  int solvedAlike = 0, zeroEdges = 0;
  for (int round = 0; round < 60000; ++round) {
    const unsigned segments = 1 + static_cast<unsigned>(next() % 24);
    const float scale = scales[next() % std::size(scales)];
    const float cx = next() % 4 == 0 ? 0.0f : unit() * scale, cy = next() % 4 == 0 ? 0.0f : unit() * scale;
    points.clear();
    const int kind = static_cast<int>(next() % 4);
    for (unsigned i = 0; i <= 3 * segments; ++i) {
      PointF p;
      if (kind == 0) {
        // A closed outline around the centre, its control points a little outside it.
        const double angle = 6.283185307179586 * i / (3.0 * segments);
        const double r = (i % 3 == 0 ? 1.0 : 1.0 + 0.3 * unit()) * scale;
        p = {static_cast<float>(cx + r * std::cos(angle)), static_cast<float>(cy + r * std::sin(angle))};
      } else if (kind == 1) {
        p = {unit() * scale, unit() * scale};
      } else if (kind == 2) {
        // Small steps from a corner at zero, as shapes laid from the origin.
        p = {std::fabs(unit()) * scale, -std::fabs(unit()) * scale};
      } else {
        p = {cx + unit() * scale * 0.01f, cy + unit() * scale};
      }
      if (next() % 16 == 0) p.x = next() % 8 == 0 ? specials[next() % std::size(specials)] : (next() % 2 ? 0.0f : -0.0f);
      if (next() % 16 == 0) p.y = next() % 8 == 0 ? specials[next() % std::size(specials)] : (next() % 2 ? 0.0f : -0.0f);
      points.push_back(p);
    }
    // Now and then a partial segment at the end, which neither form reads.
    const unsigned count = static_cast<unsigned>(points.size());
    const unsigned used = next() % 5 == 0 ? count - static_cast<unsigned>(next() % 3) : count;
    const RectF got = BoundsOfPolyCubicBezier(points.data(), used);
    const RectF want = SegmentBySegment(points.data(), used);
    if (want.x == 0 || want.y == 0 || want.x + want.width == 0 || want.y + want.height == 0) ++zeroEdges;
    ASSERT_EQ(Bits(got.x), Bits(want.x)) << round;
    ASSERT_EQ(Bits(got.y), Bits(want.y)) << round;
    ASSERT_EQ(Bits(got.width), Bits(want.width)) << round;
    ASSERT_EQ(Bits(got.height), Bits(want.height)) << round;
    if (std::isfinite(want.width) && std::isfinite(want.height)) ++solvedAlike;
  }
  EXPECT_GT(solvedAlike, 30000);
  EXPECT_GT(zeroEdges, 1000);
  // The first segment's low point is +0, found before the end at -0: widening segment by
  // segment keeps the +0, taking the ends first would find the -0.
  const PointF zeros[] = {{3, 1}, {-1, 1}, {-1, 1}, {3, 1}, {2, 1}, {1, 1}, {-0.0f, 1}};
  EXPECT_EQ(Bits(SegmentBySegment(zeros, 7).x), Bits(0.0f));
  EXPECT_EQ(Bits(BoundsOfPolyCubicBezier(zeros, 7).x), Bits(0.0f));
}

// Under a positive scale and an offset of each axis, the unmapped curve's reach gives the
// mapped curve's bounds bit for bit from a few points: over outlines, wild points, points on
// the axes, scales from tiny to near overflow and offsets that cancel to zero.
TEST(BezierBounds, MappedBoundsFromTheReachAreThoseOfTheMappedPoints) {
  XorShift next{0x6a09e667f3bcc909ull};
  const auto unit = [&next] { return static_cast<float>(next() % 20001) / 10000.0f - 1.0f; };
  const float sizes[] = {1e-30f, 0.01f, 1, 250, 3e5f, 1e20f};
  const float scales[] = {1e-20f, 0.4f, 1, 2.5f, 7.3f, 1e10f, 3e30f};
  std::vector<PointF> points, mapped;
  int told = 0;
  for (int round = 0; round < 40000; ++round) {
    const unsigned segments = 1 + static_cast<unsigned>(next() % 30);
    const float size = sizes[next() % std::size(sizes)];
    const float cx = unit() * size * 4, cy = unit() * size * 4;
    const int kind = static_cast<int>(next() % 3);
    points.clear();
    for (unsigned i = 0; i <= 3 * segments - static_cast<unsigned>(next() % 2); ++i) {
      PointF p;
      if (kind == 0) {
        const double angle = 6.283185307179586 * i / (3.0 * segments);
        const double r = (i % 3 == 0 ? 1.0 : 1.0 + 0.4 * unit()) * size;
        p = {static_cast<float>(cx + r * std::cos(angle)), static_cast<float>(cy + r * std::sin(angle))};
      } else if (kind == 1) {
        p = {cx + unit() * size, cy + unit() * size};
      } else {
        p = {next() % 6 == 0 ? 0.0f : std::fabs(unit()) * size, next() % 6 == 0 ? -0.0f : unit() * size};
      }
      if (next() % 400 == 0) p.x = next() % 2 ? HUGE_VALF : std::nanf("");
      points.push_back(p);
    }
    const auto count = static_cast<unsigned>(points.size());
    const PolyBezierReach reach = ReachOfPolyCubicBezier(points.data(), count);
    float m[6] = {scales[next() % std::size(scales)], next() % 2 ? 0.0f : -0.0f, unit() * size * 8,
                  next() % 2 ? 0.0f : -0.0f, scales[next() % std::size(scales)], unit() * size * 8};
    // An offset that brings a point onto zero.
    if (next() % 8 == 0) m[2] = -(m[0] * points[next() % count].x);
    mapped.clear();
    for (const PointF& p : points) mapped.push_back({m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]});
    const KyvSoftware::optional<RectF> got = BoundsOfMappedPolyCubicBezier(points.data(), reach, m);
    if (!got) continue;
    ++told;
    const RectF want = BoundsOfPolyCubicBezier(mapped.data(), count);
    ASSERT_EQ(Bits(got->x), Bits(want.x)) << round;
    ASSERT_EQ(Bits(got->y), Bits(want.y)) << round;
    ASSERT_EQ(Bits(got->width), Bits(want.width)) << round;
    ASSERT_EQ(Bits(got->height), Bits(want.height)) << round;
  }
  EXPECT_GT(told, 30000);
  // Turned, sheared, mirrored or not finite: not told this way.
  const PointF arc[] = {{1, 1}, {11, 1}, {11, 11}, {1, 11}};
  const PolyBezierReach arcReach = ReachOfPolyCubicBezier(arc, 4);
  EXPECT_EQ(arcReach.reaching, (std::vector<unsigned>{0}));
  for (const auto& m : {std::array<float, 6>{0.8f, 0.6f, 0, -0.6f, 0.8f, 0}, std::array<float, 6>{1, 0.5f, 0, 0, 1, 0},
                        std::array<float, 6>{-1, 0, 0, 0, 1, 0}, std::array<float, 6>{1, 0, HUGE_VALF, 0, 1, 0}})
    EXPECT_FALSE(BoundsOfMappedPolyCubicBezier(arc, arcReach, m.data())) << m[1];
  // A control point beyond the floats once mapped, with the ends well within them.
  const PointF far[] = {{1, 1}, {3e29f, 1}, {2, 2}, {3, 1}};
  const std::array<float, 6> large{1e10f, 0, 0, 0, 1, 0};
  EXPECT_FALSE(BoundsOfMappedPolyCubicBezier(far, ReachOfPolyCubicBezier(far, 4), large.data()));
  const std::array<float, 6> plain{2, 0, 3, 0, 2, 5};
  EXPECT_EQ(*BoundsOfMappedPolyCubicBezier(arc, arcReach, plain.data()), (RectF{5, 7, 15, 20}));
}

}  // namespace bezier_bounds_test
