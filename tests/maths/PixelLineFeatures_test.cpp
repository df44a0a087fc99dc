#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <numbers>
#include <stdexcept>
#include <thread>
#include <vector>

#include "maths/PixelLineFeatures.h"

namespace pixel_line_features_test {

using KyvSoftware::CArray_MFC;
using KyvSoftware::CommonTypes::PointI;
namespace Features = KyvSoftware::Maths::PixelLineFeatures;

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<double> Angles(const std::vector<PointI>& points) {
  CArray_MFC<double> angles;
  angles.SetSize(points.size());
  const int n = static_cast<int>(points.size());
  EXPECT_TRUE(Features::GetCurveTangentAngles(points.data(), n, angles));
  return angles.vec;
}

std::vector<PointI> Line(PointI from, PointI step, int count) {
  std::vector<PointI> points;
  for (int i = 0; i < count; ++i) points.push_back({from.x + i * step.x, from.y + i * step.y});
  return points;
}

// The plain definition of a point's angle: atan2 of each difference, each sample brought
// within half a turn of the one before, truncated, sorted, and the mean of the middle pair
// (places count / 2 and the one after).
double PlainAngle(const std::vector<PointI>& points, int i) {
  const int n = static_cast<int>(points.size());
  std::vector<int> samples;
  double previous = 0;
  const auto collect = [&](double sample) {
    if (!samples.empty()) {
      while (sample - previous > kPi) sample -= 2 * kPi;
      while (previous - sample > kPi) sample += 2 * kPi;
    }
    previous = sample;
    samples.push_back(static_cast<int>(sample * 10000.0));
  };
  for (int j = std::max(0, i - 10); j < i; ++j)
    collect(std::atan2(double(points[i].y - points[j].y), double(points[i].x - points[j].x)));
  for (int k = i + 1; k <= i + 10 && k < n; ++k)
    collect(std::atan2(double(points[k].y - points[i].y), double(points[k].x - points[i].x)));
  std::sort(samples.begin(), samples.end());
  const std::size_t c = samples.size();
  const double expected = c == 1   ? samples[0]
                          : c == 2 ? (samples[0] + samples[1]) * 0.5
                                   : (samples[c / 2] + samples[c / 2 + 1]) * 0.5;
  return expected / 10000.0;
}

}  // namespace

TEST(PixelLineFeatures, StraightLinesHaveOneAngleEverywhere) {
  struct Case {
    PointI step;
    int count;
    double angle;  // sample * 10000 truncated, then / 10000
  };
  const Case cases[] = {{{1, 0}, 30, 0.0},     {{1, 1}, 30, 0.7853}, {{0, 1}, 25, 1.5707},
                        {{-1, 0}, 25, 3.1415}, {{1, -1}, 3, -0.7853}, {{1, 1}, 2, 0.7853}};
  for (const Case& c : cases) {
    for (double a : Angles(Line({4, 4}, c.step, c.count)))
      EXPECT_DOUBLE_EQ(a, c.angle) << c.step.x << "," << c.step.y << " x" << c.count;
  }
}

TEST(PixelLineFeatures, ThreePointsAverageTheirTwoSamples) {
  // Directions: 0 -> 1 is 0, 1 -> 2 is atan2(1, 1), 0 -> 2 is atan2(1, 2).
  const std::vector<double> a = Angles({{0, 0}, {1, 0}, {2, 1}});
  ASSERT_EQ(a.size(), 3u);
  EXPECT_DOUBLE_EQ(a[0], (0 + 4636) * 0.5 / 10000);
  EXPECT_DOUBLE_EQ(a[1], (0 + 7853) * 0.5 / 10000);
  EXPECT_DOUBLE_EQ(a[2], (4636 + 7853) * 0.5 / 10000);
}

TEST(PixelLineFeatures, InteriorAngleIsMeanOfEleventhAndTwelfthSample) {
  // Point 10 has ten samples of 0 behind and ten of atan2(1, 1) ahead: the 11th and 12th
  // smallest are both 7853, not the midpoint of the two halves.
  std::vector<PointI> points = Line({0, 0}, {1, 0}, 11);
  for (int i = 1; i <= 10; ++i) points.push_back({10 + i, i});
  const std::vector<double> a = Angles(points);
  EXPECT_DOUBLE_EQ(a[10], 0.7853);
}

TEST(PixelLineFeatures, SamplesAroundHalfTurnAreUnwrapped) {
  // Westward with y wobbling: raw directions fall on both sides of +-pi.
  const std::vector<PointI> points = {{20, 0}, {19, -1}, {18, 0}, {17, 1}, {16, 0}, {15, -1},
                                      {14, 0}, {13, 1},  {12, 0}, {11, -1}, {10, 0}, {9, 1},
                                      {8, 0},  {7, -1},  {6, 0},  {5, 1},  {4, 0}};
  for (double a : Angles(points)) EXPECT_LT(std::cos(a), -0.9) << a;
}

TEST(PixelLineFeatures, FarApartPointsDoNotOverflow) {
  // The x difference exceeds the int range: east, not wrapped round to west.
  const std::vector<double> a = Angles({{-2147483647 - 1, 0}, {2147483647, 0}});
  EXPECT_EQ(a, (std::vector<double>{0.0, 0.0}));
}

TEST(PixelLineFeatures, TangentAnglesArguments) {
  CArray_MFC<double> angles;
  angles.SetSize(4);
  angles[0] = 9.0;
  const PointI one[] = {{3, 3}};
  EXPECT_TRUE(Features::GetCurveTangentAngles(one, 0, angles));
  EXPECT_FALSE(Features::GetCurveTangentAngles(one, 1, angles));
  EXPECT_EQ(angles[0], 9.0);

  const std::vector<PointI> line = Line({0, 0}, {1, 0}, 3);
  angles[3] = 9.0;
  EXPECT_TRUE(Features::GetCurveTangentAngles(line.data(), 3, angles));
  EXPECT_EQ(angles.size(), 4u);  // never resized
  EXPECT_EQ(angles[3], 9.0);

  angles.SetSize(2);
  EXPECT_THROW(Features::GetCurveTangentAngles(line.data(), 3, angles), std::out_of_range);
}

TEST(PixelLineFeatures, MakeAngleContinuous) {
  std::vector<double> four = {0.0, 4.0, -4.0, 4.0};
  Features::MakeAngleContinuous(four.data(), 4);
  EXPECT_EQ(four, (std::vector<double>{0.0, 4.0, -4.0, 4.0}));

  std::vector<double> v = {0.0, 3.0, -3.0, 3.0, -3.0};
  Features::MakeAngleContinuous(v.data(), 5);
  EXPECT_EQ(v, (std::vector<double>{0.0, 3.0, -3.0 + 2 * kPi, 3.0, -3.0 + 2 * kPi}));

  std::vector<double> w = {4.0, -3.0, 3.0, 10.0, -2.9, 30.0};
  const std::vector<double> original = w;
  Features::MakeAngleContinuous(w.data(), 6);
  EXPECT_DOUBLE_EQ(w[0], 4.0 - 2 * kPi);
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double turns = (w[i] - original[i]) / (2 * kPi);
    EXPECT_NEAR(turns, std::round(turns), 1e-12) << i;
    if (i > 0) {
      EXPECT_LE(std::fabs(w[i] - w[i - 1]), kPi) << i;
    }
  }
}

TEST(PixelLineFeatures, MakeAngleContinuousTurnsEachValueAsThePlainRuleDoes) {
  // Steps of every size about pi, exactly pi and just either side of it among them, and
  // turns of many laps: each value whole turns from where the one before left it.
  const double kTwoPi = 2 * kPi;
  std::mt19937 random(17);
  for (int line = 0; line < 200; ++line) {
    const int n = 5 + static_cast<int>(random() % 60);
    std::vector<double> values{(static_cast<double>(random() % 2001) - 1000.0) / 100.0};
    for (int i = 1; i < n; ++i) {
      double step = 0;
      switch (random() % 6) {
        case 0: step = kPi; break;
        case 1: step = -kPi; break;
        case 2: step = std::nextafter(kPi, 10.0) * (random() % 2 == 0 ? 1 : -1); break;
        case 3: step = std::nextafter(kPi, 0.0) * (random() % 2 == 0 ? 1 : -1); break;
        case 4: step = (static_cast<double>(random() % 20001) - 10000.0) / 100.0; break;
        default: step = (static_cast<double>(random() % 2001) - 1000.0) / 1000.0; break;
      }
      values.push_back(values.back() + step);
    }
    std::vector<double> plain = values;
    while (plain[0] > kPi) plain[0] -= kTwoPi;
    while (plain[0] < -kPi) plain[0] += kTwoPi;
    for (int i = 1; i < n; ++i) {
      while (plain[i] - plain[i - 1] > kPi) plain[i] -= kTwoPi;
      while (plain[i - 1] - plain[i] > kPi) plain[i] += kTwoPi;
    }
    Features::MakeAngleContinuous(values.data(), n);
    ASSERT_EQ(values, plain) << "line " << line;
  }
}

TEST(PixelLineFeatures, MakeAngleContinuousEndsOnWildValues) {
  std::vector<double> v = {1e300, -1e300, NAN, 2.0, INFINITY, 1e18};
  Features::MakeAngleContinuous(v.data(), static_cast<int>(v.size()));
  EXPECT_LE(std::fabs(v[0]), kPi);
  EXPECT_TRUE(std::isnan(v[2]));
}

TEST(PixelLineFeatures, ApplyFilter) {
  struct Case {
    std::vector<double> in;
    int passes;
    std::vector<double> out;
  };
  const Case cases[] = {
      {{1, 2, 4, 8, 16}, 1, {1, 2.5, 6.75, 10, 16}},
      {{1, 2, 4, 8, 16}, 2, {1, 3.875, 7.375, 11.375, 16}},
      {{1, 5, 3}, 1, {1, 2, 3}},
      {{1, 2, 4, 8}, 1, {1, 2.5, 5, 8}},
      {{1, 2, 4, 8, 16, 32}, 1, {1, 2.5, 6.75, 13.5, 20, 32}},
      {{1, 9}, 3, {1, 9}},
      {{1, 2, 4, 8, 16}, 0, {1, 2, 4, 8, 16}},
      {{1, 2, 4, 8, 16}, -1, {1, 2, 4, 8, 16}},
  };
  for (const Case& c : cases) {
    std::vector<double> v = c.in;
    Features::ApplyFilter(v.data(), static_cast<int>(v.size()), c.passes);
    EXPECT_EQ(v, c.out) << "size " << c.in.size() << ", passes " << c.passes;
  }
}

TEST(PixelLineFeatures, FilterPassesGiveTheValuesOfTheFilterCopyingEachPassFirst) {
  // Every length from 3 to 40 (odd and even, both ends of the two-at-a-time step), odd and
  // even numbers of passes, values of every scale.
  std::mt19937 random(180);
  for (int n = 3; n <= 40; ++n) {
    for (const int passes : {1, 2, 3, 20, 21}) {
      std::vector<double> values(static_cast<std::size_t>(n));
      for (double& v : values)
        v = std::ldexp(static_cast<double>(random()) - 2147483648.0, static_cast<int>(random() % 40) - 40);
      std::vector<double> plain = values;
      for (int pass = 0; pass < passes; ++pass) {
        const std::vector<double> c = plain;
        plain[1] = (c[0] + c[2]) / 2;
        plain[n - 2] = (c[n - 1] + c[n - 3]) / 2;
        for (int i = 2; i <= n - 3; ++i) plain[i] = (c[i - 2] + c[i - 1] + c[i + 1] + c[i + 2]) / 4;
      }
      Features::ApplyFilter(values.data(), n, passes);
      ASSERT_EQ(values, plain) << "length " << n << ", passes " << passes;
    }
  }
}

TEST(PixelLineFeatures, ConvertAnglesToCurvature) {
  std::vector<double> v = {0.1, 0.4, 0.2};
  Features::ConvertAnglesToCurvature(v.data(), 3);
  EXPECT_NEAR(v[0], 0.3, 1e-15);
  EXPECT_NEAR(v[1], 0.3, 1e-15);
  EXPECT_NEAR(v[2], 0.2, 1e-15);

  std::vector<double> two = {1.0, -2.0};
  Features::ConvertAnglesToCurvature(two.data(), 2);
  EXPECT_EQ(two, (std::vector<double>{3.0, 3.0}));
  double one = 5.0;
  Features::ConvertAnglesToCurvature(&one, 1);
  EXPECT_EQ(one, 0.0);
  Features::ConvertAnglesToCurvature(&one, 0);
  EXPECT_EQ(one, 0.0);
}

}  // namespace pixel_line_features_test

namespace pixel_line_features_test {

TEST(PixelLineFeatures, EveryAngleIsTheMedianOfItsSortedAtan2Samples) {
  // Walks of short and long steps (beyond any table of near directions), ragged and
  // turning many times, against the plain definition.
  // The last 40 walks are pixel lines, of steps of one or two, whose every difference
  // within reach is a near direction.
  std::mt19937 random(5);
  for (int walk = 0; walk < 80; ++walk) {
    std::vector<PointI> points{{0, 0}};
    const int n = 2 + static_cast<int>(random() % 60);
    for (int i = 1; i < n; ++i) {
      const int reach = walk >= 40 ? 1 + static_cast<int>(random() % 2) : random() % 9 == 0 ? 40 : 3;
      const int dx = static_cast<int>(random() % (2 * reach + 1)) - reach;
      const int dy = static_cast<int>(random() % (2 * reach + 1)) - reach;
      points.push_back({points.back().x + dx, points.back().y + dy});
    }
    const std::vector<double> got = Angles(points);
    for (int i = 0; i < n; ++i)
      ASSERT_EQ(got[static_cast<std::size_t>(i)], PlainAngle(points, i)) << walk << " point " << i;
  }
}

TEST(PixelLineFeatures, LinesRepeatingTheirRunsOfStepsTakeThePlainAngleAtEveryPoint) {
  // Long pixel lines whose runs of steps come back again and again, within a line and from
  // line to line (periodic slopes, the sides of squares, rasterised rings), among random
  // walks, zero steps, longer steps and lines along the half turn where directions jump
  // from pi to -pi, and copies of one run with a step changed, each point against the
  // plain definition. The lines are measured twice
  // and then on a thread of their own, so that angles remembered from any line are checked
  // against fresh ones.
  std::mt19937 random(11);
  std::vector<std::vector<PointI>> lines;
  for (int line = 0; line < 120; ++line) {
    std::vector<PointI> points{{static_cast<int>(random() % 50), static_cast<int>(random() % 50)}};
    const int n = 21 + static_cast<int>(random() % 300);
    const int kind = line % 6;
    const int p = 1 + static_cast<int>(random() % 4), q = p + 1 + static_cast<int>(random() % 5);
    const double radius = 20.0 + static_cast<double>(random() % 60);
    for (int i = 1; i < n; ++i) {
      int dx = 0, dy = 0;
      if (kind == 0) {
        // Leftwards along the half turn, by turns above and below it.
        dx = -1;
        dy = (i * p) % q < p ? ((i / q) % 2 == 0 ? 1 : -1) : 0;
      } else if (kind == 1) {
        dx = (i % q) < p ? 1 : 0;
        dy = 1;
      } else if (kind == 2) {
        const int side = q * 10, at = (i / side) % 4;
        dx = at == 0 ? 1 : at == 2 ? -1 : 0;
        dy = at == 1 ? 1 : at == 3 ? -1 : 0;
      } else if (kind == 3) {
        const double t = 2 * kPi * i / n, u = 2 * kPi * (i - 1) / n;
        dx = std::clamp(static_cast<int>(std::lround(radius * std::cos(t)) - std::lround(radius * std::cos(u))), -1, 1);
        dy = std::clamp(static_cast<int>(std::lround(radius * std::sin(t)) - std::lround(radius * std::sin(u))), -1, 1);
      } else if (kind == 4) {
        dx = static_cast<int>(random() % 3) - 1;
        dy = static_cast<int>(random() % 3) - 1;
      } else {
        dx = random() % 40 == 0 ? 2 : random() % 30 == 0 ? 0 : 1;
        dy = random() % 30 == 0 ? 0 : (i / 25) % 2 == 0 ? 1 : -1;
      }
      points.push_back({points.back().x + dx, points.back().y + dy});
    }
    lines.push_back(std::move(points));
  }
  // One run of 60 steps, and copies of it with any one step changed to each other kind:
  // runs that differ in a single step must never share an angle.
  std::vector<PointI> steps;
  for (int i = 0; i < 60; ++i) {
    const int dx = static_cast<int>(random() % 3) - 1;
    steps.push_back({dx, static_cast<int>(random() % 3) - 1});
  }
  for (int changed = -1; changed < 60; ++changed)
    for (int kind = 0; kind < 9; ++kind) {
      const PointI other{kind % 3 - 1, kind / 3 - 1};
      if (changed >= 0 && other == steps[static_cast<std::size_t>(changed)]) continue;
      if (changed < 0 && kind > 0) break;
      std::vector<PointI> points{{0, 0}};
      for (int i = 0; i < 60; ++i) {
        const PointI step = i == changed ? other : steps[static_cast<std::size_t>(i)];
        points.push_back({points.back().x + step.x, points.back().y + step.y});
      }
      lines.push_back(std::move(points));
    }
  const auto check = [&lines](const char* when) {
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const std::vector<double> got = Angles(lines[line]);
      for (int i = 0; i < static_cast<int>(got.size()); ++i)
        ASSERT_EQ(got[static_cast<std::size_t>(i)], PlainAngle(lines[line], i))
            << when << " line " << line << " point " << i;
    }
  };
  check("first");
  check("again");
  std::thread fresh([&] { check("on a fresh thread"); });
  fresh.join();
}

}  // namespace pixel_line_features_test
