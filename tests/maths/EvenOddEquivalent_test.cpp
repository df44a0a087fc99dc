#include "maths/EvenOddEquivalent.h"
#include "maths/RingWinding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace even_odd_equivalent_test {

using KyvSoftware::CommonTypes::PointF;
using namespace KyvSoftware::Maths;
using Kind = EvenOddEquivalent::Kind;

namespace {

using Ring = std::vector<PointF>;

Ring Square(float l, float t, float r, float b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }
Ring Reversed(Ring ring) {
  std::reverse(ring.begin(), ring.end());
  return ring;
}

using MathsTest::Winding;

bool NonZero(const std::vector<Ring>& rings, PointF p) {
  int winding = 0;
  for (const Ring& ring : rings) winding += Winding(ring, p);
  return winding != 0;
}

// A winding has the parity of the crossings of a ray.
bool EvenOdd(const std::vector<Ring>& rings, PointF p) {
  int winding = 0;
  for (const Ring& ring : rings) winding += Winding(ring, p);
  return winding % 2 != 0;
}

// The rings the answer stands for, filled even-odd.
std::vector<Ring> Answer(const std::vector<Ring>& rings, const EvenOddEquivalent& answer) {
  std::vector<Ring> kept;
  for (std::size_t i = 0; i < rings.size(); ++i)
    if (answer.keep[i]) kept.push_back(rings[i]);
  if (answer.kind == Kind::Outlines) kept.insert(kept.end(), answer.outlines.begin(), answer.outlines.end());
  return kept;
}

double Area(const std::vector<Ring>& rings) {
  double area = 0;
  for (const Ring& ring : rings)
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const PointF a = ring[i], b = ring[(i + 1) % ring.size()];
      area += (double(a.x) * b.y - double(b.x) * a.y) / 2;
    }
  return area;
}

// The area a fill rule covers, counted at the middles of squares of a twentieth.
double SampledArea(const std::vector<Ring>& rings, bool (*rule)(const std::vector<Ring>&, PointF)) {
  int filled = 0;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x) filled += rule(rings, {(x + 0.5f) / 20, (y + 0.5f) / 20}) ? 1 : 0;
  return filled / 400.0;
}

// Sample points between the whole numbers of a box, off every edge of the cases.
void ExpectSameArea(const std::vector<Ring>& rings, const EvenOddEquivalent& answer, const std::string& name) {
  const std::vector<Ring> even = Answer(rings, answer);
  int wrong = 0;
  for (float y = -0.25f; y < 40; y += 0.5f)
    for (float x = -0.25f; x < 40; x += 0.5f)
      if (NonZero(rings, {x, y}) != EvenOdd(even, {x, y})) ++wrong;
  EXPECT_EQ(wrong, 0) << name;
}

// The point at a position along a ring, as the answer's sides tell them.
PointF At(const Ring& ring, double position) {
  const double n = double(ring.size());
  position = std::fmod(std::fmod(position, n) + n, n);
  const auto i = static_cast<std::size_t>(position);
  const double t = position - double(i);
  const PointF a = ring[i], b = ring[(i + 1) % ring.size()];
  return {static_cast<float>(a.x + t * (double(b.x) - a.x)), static_cast<float>(a.y + t * (double(b.y) - a.y))};
}

// Every side of every outline runs along a ring from where it begins to where it ends, to
// within tolerance; returns the sides along none.
std::size_t ExpectSidesAlongRings(const std::vector<Ring>& rings, const EvenOddEquivalent& answer, double tolerance,
                                  const std::string& name) {
  std::size_t none = 0;
  EXPECT_EQ(answer.along.size(), answer.outlines.size()) << name;
  for (std::size_t o = 0; o < answer.outlines.size() && o < answer.along.size(); ++o) {
    const Ring& outline = answer.outlines[o];
    EXPECT_EQ(answer.along[o].size(), outline.size()) << name;
    for (std::size_t k = 0; k < outline.size() && k < answer.along[o].size(); ++k) {
      const EvenOddEquivalent::Along& side = answer.along[o][k];
      if (side.ring == EvenOddEquivalent::kNoRing) {
        ++none;
        continue;
      }
      const PointF from = At(rings[side.ring], side.from), to = At(rings[side.ring], side.to);
      const PointF a = outline[k], b = outline[(k + 1) % outline.size()];
      EXPECT_LE(std::hypot(double(from.x) - a.x, double(from.y) - a.y), tolerance) << name << " side " << k;
      EXPECT_LE(std::hypot(double(to.x) - b.x, double(to.y) - b.y), tolerance) << name << " side " << k;
      EXPECT_LE(std::fabs(side.to - side.from), 2.0) << name << " side " << k;
    }
  }
  return none;
}

}  // namespace

TEST(EvenOddEquivalent, NestedRingsKeepTheEdgesOfTheNonZeroArea) {
  const Ring outer = Square(1, 1, 15, 15), inner = Square(4, 4, 12, 12), core = Square(6, 6, 10, 10);
  const struct {
    const char* name;
    std::vector<Ring> rings;
    Kind kind;
    std::vector<bool> keep;
  } cases[] = {
      {"one square", {outer}, Kind::Same, {true}},
      {"a hole the other way round", {outer, Reversed(inner)}, Kind::Same, {true, true}},
      {"the same way round: solid", {outer, inner}, Kind::Subset, {true, false}},
      {"three the same way round", {outer, inner, core}, Kind::Subset, {true, false, false}},
      {"a hole with an island in it", {outer, Reversed(inner), core}, Kind::Same, {true, true, true}},
      {"a hole the other way round in one the same way", {outer, inner, Reversed(core)}, Kind::Subset,
       {true, false, false}},
      {"an island the same way round in a hole", {outer, Reversed(inner), Reversed(core)}, Kind::Same,
       {true, true, true}},
      {"apart", {Square(1, 1, 5, 5), Square(7, 7, 9, 9)}, Kind::Same, {true, true}},
      {"the last point repeats the first", {{{1, 1}, {15, 1}, {15, 15}, {1, 15}, {1, 1}}, inner}, Kind::Subset,
       {true, false}},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    EXPECT_EQ(answer.keep, c.keep) << c.name;
    ExpectSameArea(c.rings, answer, c.name);
  }
}

TEST(EvenOddEquivalent, ManyRingsInOne) {
  // A frame around 4900 dots the same way round: only the frame is an edge of the area.
  std::vector<Ring> rings{Square(0, 0, 1000, 1000)};
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 70; ++x) rings.push_back(Square(5 + 14.0f * x, 5 + 14.0f * y, 12 + 14.0f * x, 12 + 14.0f * y));
  const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(rings);
  ASSERT_EQ(answer.kind, Kind::Subset);
  EXPECT_TRUE(answer.keep[0]);
  EXPECT_EQ(std::count(answer.keep.begin(), answer.keep.end(), true), 1);
  // Without the frame the dots lie apart.
  rings.erase(rings.begin());
  EXPECT_EQ(EvenOddEquivalentOfNonZero(rings).kind, Kind::Same);
}

TEST(EvenOddEquivalent, CrossingRingsGiveTheOutlineOfTheirArea) {
  // A star of five points drawn in one stroke winds twice round its centre.
  Ring star;
  for (int k = 0; k < 5; ++k) {
    const double angle = k * 4 * 3.14159265358979 / 5;
    star.push_back({static_cast<float>(20 + 15 * std::sin(angle)), static_cast<float>(20 - 15 * std::cos(angle))});
  }
  const Ring across = Square(2, 8, 30, 14), down = Square(10, 2, 16, 30);
  const struct {
    const char* name;
    std::vector<Ring> rings;
    Kind kind;
    double area;  // of the outlines
  } cases[] = {
      {"star", {star}, Kind::Outlines, 0},
      {"a cross of two bars the same way round", {across, down}, Kind::Outlines, 28 * 6 + 28 * 6 - 36},
      {"the bars the other way round: the middle is empty either way", {across, Reversed(down)}, Kind::Same, 0},
      {"a figure of eight", {{{1, 1}, {9, 9}, {9, 1}, {1, 9}}}, Kind::Same, 0},
      {"one square, and the same with a point halfway along a side",
       {across, {{2, 8}, {16, 8}, {30, 8}, {30, 14}, {2, 14}}}, Kind::Outlines, 28 * 6},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    ExpectSameArea(c.rings, answer, c.name);
    if (c.area > 0) {
      EXPECT_NEAR(std::fabs(Area(answer.outlines)), c.area, 1e-3) << c.name;
    }
  }
  EXPECT_TRUE(NonZero({star}, {20, 20}));
  EXPECT_FALSE(EvenOdd({star}, {20, 20}));
}

TEST(EvenOddEquivalent, OnlyRingsThatMeetOthersAreReplaced) {
  const Ring a = Square(2, 8, 14, 12), b = Square(6, 4, 10, 16);  // a cross of two bars
  const Ring apart = Square(20, 20, 30, 30), frame = Square(1, 1, 17, 19), hole = Reversed(Square(1.5f, 2, 16, 18));
  const struct {
    const char* name;
    std::vector<Ring> rings;
    Kind kind;
    std::vector<bool> keep;
    double added;  // area of the outlines
  } cases[] = {
      {"a ring apart stays", {a, b, apart}, Kind::Outlines, {false, false, true}, 12 * 4 + 12 * 4 - 16},
      {"the rings of a frame around them stay", {frame, hole, a, b}, Kind::Outlines, {true, true, false, false},
       12 * 4 + 12 * 4 - 16},
      {"inside a fill the same way round they add nothing", {frame, a, b}, Kind::Subset, {true, false, false}, 0},
      // Inside a fill the other way round, they cut holes but for where both lie, as
      // even-odd does.
      {"inside a fill the other way round", {Reversed(frame), a, b}, Kind::Same, {true, true, true}, 0},
      {"the other way round inside a fill", {frame, Reversed(a), Reversed(b)}, Kind::Same, {true, true, true}, 0},
      {"inside two fills", {frame, Reversed(hole), a, Reversed(b)}, Kind::Subset, {true, false, false, false}, 0},
      {"one each way round", {a, Reversed(b)}, Kind::Same, {true, true}, 0},
      {"one each way round inside a fill", {frame, a, Reversed(b)}, Kind::Outlines, {true, false, false}, 12 * 4 - 16},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    EXPECT_EQ(answer.keep, c.keep) << c.name;
    EXPECT_NEAR(std::fabs(Area(answer.outlines)), c.added, 1e-3) << c.name;
    ExpectSameArea(c.rings, answer, c.name);
  }
}

TEST(EvenOddEquivalent, WhereTheRulesDifferTheAreaTells) {
  // Clipper's exclusive or of the two fills comes back as two triangles of opposite turn.
  const std::vector<Ring> rings{{{1, 0}, {0, 0}, {15, 15}, {2, 0}, {1, 0}, {15, 15}, {9, 0}, {0, 0}, {2, 7}, {15, 15}}};
  EXPECT_NEAR(SampledArea(rings, NonZero), 105, 0.5);
  EXPECT_NEAR(SampledArea(rings, EvenOdd), 90, 0.5);
  const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(rings);
  EXPECT_EQ(answer.kind, Kind::Outlines);
  EXPECT_EQ(answer.keep, std::vector<bool>{false});
  EXPECT_NEAR(std::fabs(Area(answer.outlines)), 105, 1e-3);
  ExpectSameArea(rings, answer, "the ring");
}

TEST(EvenOddEquivalent, ADifferenceLargerThanSnappingCanMakeIsConverted) {
  // Beside a far square, the grid's step is a thousandth of a unit and more: a square drawn
  // twice, and a triangle wound round twice in one ring, fill what even-odd leaves.
  const Ring far = Square(16384, 16384, 16394, 16394);
  const struct {
    const char* name;
    std::vector<Ring> rings;
    double area;
  } cases[] = {
      {"a square twice, its points apart", {Square(0, 0, 9, 9), {{0, 0}, {4.5f, 0}, {9, 0}, {9, 9}, {0, 9}}, far}, 81},
      {"a triangle twice round", {{{0, 0}, {4, 0}, {2, 3}, {0, 0}, {4, 0}, {2, 3}}, far}, 6},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    EXPECT_EQ(answer.kind, Kind::Outlines) << c.name;
    EXPECT_TRUE(answer.keep.back()) << c.name;
    EXPECT_NEAR(std::fabs(Area(answer.outlines)), c.area, 0.01) << c.name;
    ExpectSameArea(c.rings, answer, c.name);
  }
}

TEST(EvenOddEquivalent, SidesTellTheRingsTheyRunAlong) {
  Ring circle;
  for (int k = 0; k < 64; ++k)
    circle.push_back({static_cast<float>(16 + 10 * std::cos(k * 3.14159265358979 / 32)),
                      static_cast<float>(16 + 10 * std::sin(k * 3.14159265358979 / 32))});
  Ring shifted = circle;
  for (PointF& p : shifted) p.x += 7;
  const struct {
    const char* name;
    std::vector<Ring> rings;
  } cases[] = {
      {"a cross of two bars", {Square(2, 8, 14, 12), Square(6, 4, 10, 16)}},
      {"two discs", {circle, shifted}},
      {"the last point repeats the first", {{{2, 8}, {14, 8}, {14, 12}, {2, 12}, {2, 8}}, Square(6, 4, 10, 16)}},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    ASSERT_EQ(answer.kind, Kind::Outlines) << c.name;
    EXPECT_EQ(ExpectSidesAlongRings(c.rings, answer, 1e-3, c.name), 0u) << c.name;
  }
}

TEST(EvenOddEquivalent, SidesKeepToOneOfRingsThatCoincide) {
  Ring circle;
  for (int k = 0; k < 64; ++k)
    circle.push_back({static_cast<float>(16 + 10 * std::cos(k * 3.14159265358979 / 32)),
                      static_cast<float>(16 + 10 * std::sin(k * 3.14159265358979 / 32))});
  // Begun at another point, one point a little out.
  Ring later(circle.begin() + 20, circle.end());
  later.insert(later.end(), circle.begin(), circle.begin() + 20);
  later[30].x += 0.5f;
  // A point between two of its points.
  Ring between = circle;
  between.insert(between.begin() + 11, PointF{(circle[10].x + circle[11].x) / 2, (circle[10].y + circle[11].y) / 2});
  const Ring upper(circle.begin() + 32, circle.end());
  const struct {
    const char* name;
    std::vector<Ring> rings;
  } cases[] = {
      {"begun at another point, one point out", {circle, later}},
      {"with a point between two of its points", {between, circle, between}},
      {"and its upper half", {circle, upper}},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    ASSERT_EQ(answer.kind, Kind::Outlines) << c.name;
    ASSERT_EQ(answer.outlines.size(), 1u) << c.name;
    EXPECT_EQ(ExpectSidesAlongRings(c.rings, answer, 1e-3, c.name), 0u) << c.name;
    // One ring all round, each side going on from where the one before ends.
    const std::vector<EvenOddEquivalent::Along>& along = answer.along[0];
    for (std::size_t k = 0; k < along.size(); ++k) {
      const EvenOddEquivalent::Along& side = along[k], &next = along[(k + 1) % along.size()];
      EXPECT_EQ(side.ring, along[0].ring) << c.name << " side " << k;
      const double n = double(c.rings[side.ring].size());
      EXPECT_NEAR(std::remainder(next.from - side.to, n), 0, 1e-9) << c.name << " side " << k;
    }
    ExpectSameArea(c.rings, answer, c.name);
  }
}

TEST(EvenOddEquivalent, RingsThatCoincideThroughoutFillAsOne) {
  // Rings of the same points in turn, from any of them, either way round.
  const Ring square = Square(2, 2, 12, 12);
  Ring turned(square.begin() + 2, square.end());
  turned.insert(turned.end(), square.begin(), square.begin() + 2);
  const Ring closed{{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
  const Ring bar = Square(0, 6, 20, 8);
  const struct {
    const char* name;
    std::vector<Ring> rings;
    Kind kind;
    std::vector<bool> keep;
  } cases[] = {
      {"sixteen times", std::vector<Ring>(16, square), Kind::Subset, [] {
         std::vector<bool> keep(16, false);
         keep[0] = true;
         return keep;
       }()},
      {"begun at another corner, and closed", {square, turned, closed}, Kind::Subset, {true, false, false}},
      {"twice the other way round: they cancel", {square, Reversed(square)}, Kind::Subset, {false, false}},
      {"three times, once the other way", {square, Reversed(turned), square}, Kind::Subset, {true, false, false}},
      // Wound twice, less a ring inside the other way round, fills it still.
      {"twice round a ring the other way", {square, square, Reversed(Square(4, 4, 8, 8))}, Kind::Subset,
       {true, false, false}},
      // Twice inside a ring the other way round that shares two of its sides: it fills still,
      // which the square kept once would undo.
      {"twice inside a ring the other way that it touches", {square, Ring{{2, 2}, {2, 12}, {32, 12}, {12, 2}}, square},
       Kind::Outlines, {false, false, false}},
      {"sixty-four times with a bar across", [&] {
         std::vector<Ring> rings(64, square);
         rings.push_back(bar);
         return rings;
       }(),
       Kind::Outlines, std::vector<bool>(65, false)},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    EXPECT_EQ(answer.keep, c.keep) << c.name;
    ExpectSameArea(c.rings, answer, c.name);
  }
  // The bar's ends beside the square: one outline of twelve sides.
  std::vector<Ring> rings(64, square);
  rings.push_back(bar);
  const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(rings);
  ASSERT_EQ(answer.outlines.size(), 1u);
  EXPECT_EQ(answer.outlines[0].size(), 12u);
  EXPECT_NEAR(std::fabs(Area(answer.outlines)), 100 + 2 * 20 - 2 * 10, 1e-3);
}

TEST(EvenOddEquivalent, RingsThatShareSidesAreSweptAsOne) {
  // Tiles that touch along their sides fill alike under both rules; bars from one corner,
  // each wider and lower than the last, share their sides along two lines.
  std::vector<Ring> tiles;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) tiles.push_back(Square(float(x), float(y), x + 1.0f, y + 1.0f));
  std::vector<Ring> stacked;
  for (int i = 0; i < 50; ++i) stacked.push_back(Square(0, 0, 0.5f * (i + 1), 38 - 0.5f * i));
  double left = double(std::size_t{1} << 27);
  const EvenOddEquivalent same = EvenOddEquivalentOfNonZero(tiles, nullptr, &left);
  EXPECT_EQ(same.kind, Kind::Same);
  const EvenOddEquivalent steps = EvenOddEquivalentOfNonZero(stacked, nullptr, &left);
  ASSERT_EQ(steps.kind, Kind::Outlines);
  ASSERT_EQ(steps.outlines.size(), 1u);
  // Up and along at each bar's corner, and the two sides along the lines they share.
  EXPECT_EQ(steps.outlines[0].size(), 2u * 50 + 2);
  ExpectSameArea(stacked, steps, "stacked");
}

TEST(EvenOddEquivalent, AStarOfManyCrossingsIsOutlinedWhole) {
  // A star polygon of 405 points, each joined to the 202nd on: 81,405 crossings, of which
  // only those beside its points lie on the outline.
  Ring star;
  for (int i = 0; i < 405; ++i) {
    const double angle = 2 * 3.14159265358979 * (i * 202 % 405) / 405;
    star.push_back({static_cast<float>(20 + 19 * std::cos(angle)), static_cast<float>(20 + 19 * std::sin(angle))});
  }
  double left = double(std::size_t{1} << 27);
  const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero({star}, nullptr, &left);
  ASSERT_EQ(answer.kind, Kind::Outlines);
  ASSERT_EQ(answer.outlines.size(), 1u);
  EXPECT_EQ(answer.outlines[0].size(), 810u);
  EXPECT_EQ(ExpectSidesAlongRings({star}, answer, 1e-3, "star"), 0u);
  ExpectSameArea({star}, answer, "star");
  // Its middle winds 202 times: filled, where even-odd leaves it.
  EXPECT_TRUE(EvenOdd(answer.outlines, {20, 20}));
  EXPECT_FALSE(EvenOdd({star}, {20, 20}));
}

TEST(EvenOddEquivalent, RingsAboutOneCentreKeepTheOutermost) {
  // 2,000 rings about one centre, the same way round, each half a unit outside the last.
  std::vector<Ring> rings;
  for (int i = 0; i < 2000; ++i) {
    Ring ring;
    const double r = 1 + 0.5 * i;
    for (int k = 0; k < 32; ++k)
      ring.push_back({static_cast<float>(1002 + r * std::cos(k * 3.14159265358979 / 16)),
                      static_cast<float>(1002 + r * std::sin(k * 3.14159265358979 / 16))});
    rings.push_back(std::move(ring));
  }
  double left = double(std::size_t{1} << 27);
  const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(rings, nullptr, &left);
  ASSERT_EQ(answer.kind, Kind::Subset);
  std::vector<bool> keep(2000, false);
  keep.back() = true;
  EXPECT_EQ(answer.keep, keep);
}

TEST(EvenOddEquivalent, ALargeGroupIsSweptInBandsAndJoinedWhole) {
  // A tall bar crossed by 3000 short ones: one outline of all of them, no side cut. Turned
  // the other way, the short bars are all alive at once across the long one in bands of
  // y: it is swept in bands of x, and comes out the same, turned.
  const int n = 3000;
  for (const bool turned : {false, true}) {
    const auto place = [&](PointF p) { return turned ? PointF{p.y, p.x} : p; };
    const auto bar = [&](float l, float t, float r, float b) {
      Ring ring = Square(l, t, r, b);
      for (PointF& p : ring) p = place(p);
      return ring;
    };
    std::vector<Ring> rings{bar(0, 0, 2, 3 * n)};
    for (int i = 0; i < n; ++i) rings.push_back(bar(-1, 3 * i + 1, 3, 3 * i + 2));
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(rings);
    const char* name = turned ? "turned" : "bars";
    ASSERT_EQ(answer.kind, Kind::Outlines) << name;
    ASSERT_EQ(answer.outlines.size(), 1u) << name;
    EXPECT_EQ(answer.outlines[0].size(), std::size_t(8 * n + 4)) << name;
    EXPECT_NEAR(std::fabs(Area(answer.outlines)), 2.0 * 3 * n + 2.0 * n, 0.5) << name;
    EXPECT_EQ(ExpectSidesAlongRings(rings, answer, 0.01, name), 0u) << name;
    int wrong = 0;
    for (int i = 0; i < n / 5; ++i) {
      const PointF p = place({-1.25f + (i % 11) * 0.5f, 0.3f + i * 15.0f});
      if (NonZero(rings, p) != EvenOdd(answer.outlines, p)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << name;
  }
}

TEST(EvenOddEquivalent, RowsOfRingsAreSweptInBandsAcrossThem) {
  // Every ring of a row crosses every cut of y, which divides nothing; cuts of x do.
  // Circles and squares on their corners, each crossing the next few, and slivers each
  // over the next, whose long sides run along many.
  const auto row = [](int n, const auto& ring) {
    std::vector<Ring> rings;
    for (int i = 0; i < n; ++i) rings.push_back(ring(float(i)));
    return rings;
  };
  const auto circle = [](float i) {
    Ring ring;
    for (int k = 0; k < 36; ++k)
      ring.push_back({static_cast<float>(8 + 3 * i + 8 * std::cos(k * 3.14159265358979 / 18)),
                      static_cast<float>(8 + 8 * std::sin(k * 3.14159265358979 / 18))});
    return ring;
  };
  const auto square = [](float i) { return Ring{{2 * i, 4}, {2 * i + 4, 0}, {2 * i + 8, 4}, {2 * i + 4, 8}}; };
  const auto sliver = [](float i) { return Square(i, 0, i + 1.5f, 1000); };
  const struct {
    const char* name;
    std::vector<Ring> rings;
    std::size_t sides;  // of the outline, where the case tells
    double area;
    std::size_t alongNone;
  } cases[] = {
      {"circles", row(1000, circle), 0, 0, 0},
      {"squares", row(2000, square), 4 * 2000, 1999 * 14 + 2 * 16, 0},
      {"slivers", row(2048, sliver), 4, 2048.5 * 1000, 2},
  };
  for (const auto& c : cases) {
    const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero(c.rings);
    ASSERT_EQ(answer.kind, Kind::Outlines) << c.name;
    ASSERT_EQ(answer.outlines.size(), 1u) << c.name;
    if (c.sides != 0) {
      EXPECT_EQ(answer.outlines[0].size(), c.sides) << c.name;
      EXPECT_NEAR(std::fabs(Area(answer.outlines)), c.area, 0.5) << c.name;
    }
    EXPECT_EQ(ExpectSidesAlongRings(c.rings, answer, 0.01, c.name), c.alongNone) << c.name;
    int wrong = 0;
    for (int i = 0; i < 1500; ++i) {
      const PointF p{-0.7f + i * 2.7377f, 0.2f + (i % 13) * 1.2262f};
      if (NonZero(c.rings, p) != EvenOdd(answer.outlines, p)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

TEST(EvenOddEquivalent, OutlinesAreMadeOfTheFinerRings) {
  const Ring a = Square(2, 8, 14, 12), b = Square(6, 4, 10, 16);
  std::vector<std::size_t> asked;
  std::vector<double> sizes;
  FinerRings finer;
  finer.tolerance = [&](double size) {
    sizes.push_back(size);
    return size / 100;
  };
  finer.ring = [&](std::size_t i, double tolerance, Ring& ring) {
    asked.push_back(i);
    EXPECT_NEAR(tolerance, 0.12, 1e-6);
    ring = i == 0 ? Square(2, 8, 14, 11) : Square(6, 4, 10, 15);
    return true;
  };
  const EvenOddEquivalent answer = EvenOddEquivalentOfNonZero({a, b, Square(20, 20, 30, 30)}, &finer);
  EXPECT_EQ(answer.kind, Kind::Outlines);
  EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1}));
  // The size of the group that meets, not of all the rings.
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_NEAR(sizes[0], 12, 1e-6);
  EXPECT_NEAR(std::fabs(Area(answer.outlines)), 12 * 3 + 11 * 4 - 12, 1e-3);
  // Finer rings may reach beyond the rings given, as a curve beyond its chords.
  FinerRings beyond;
  beyond.tolerance = [](double) { return 0.0; };
  beyond.ring = [](std::size_t i, double, Ring& ring) {
    ring = i == 0 ? Square(2, 8, 14, 12) : Square(6, -4, 10, 24);
    return true;
  };
  const EvenOddEquivalent wider = EvenOddEquivalentOfNonZero({a, b}, &beyond);
  EXPECT_EQ(wider.kind, Kind::Outlines);
  EXPECT_NEAR(std::fabs(Area(wider.outlines)), 12 * 4 + 4 * 28 - 16, 1e-3);
  FinerRings none;
  none.tolerance = [](double) { return 0.0; };
  none.ring = [](std::size_t, double, Ring&) { return false; };
  const EvenOddEquivalent refused = EvenOddEquivalentOfNonZero({a, b}, &none);
  EXPECT_EQ(refused.kind, Kind::TooComplex);
  EXPECT_EQ(refused.keep, (std::vector<bool>{true, true}));
}

TEST(EvenOddEquivalent, WhatCoversNothingAndWhatIsTooMuch) {
  EXPECT_EQ(EvenOddEquivalentOfNonZero({}).kind, Kind::Same);
  const EvenOddEquivalent flat = EvenOddEquivalentOfNonZero({{{0, 0}, {5, 5}}, {{3, 3}, {3, 3}, {3, 3}}, {}});
  EXPECT_EQ(flat.kind, Kind::Same);
  EXPECT_EQ(flat.keep, (std::vector<bool>{true, true, true}));
  // A line that turns back on itself covers nothing under either rule.
  EXPECT_EQ(EvenOddEquivalentOfNonZero({{{0, 0}, {10, 0}, {5, 0}}}).kind, Kind::Same);

  // A ring of long edges that cross one another many thousand times.
  Ring zigzag;
  for (int k = 0; k < 1200; ++k) zigzag.push_back({static_cast<float>((k * 7919) % 1201), static_cast<float>(k % 2 * 1000)});
  zigzag.push_back({0, 500});
  const EvenOddEquivalent tangle = EvenOddEquivalentOfNonZero({zigzag});
  EXPECT_EQ(tangle.kind, Kind::TooComplex);
  EXPECT_EQ(tangle.keep, std::vector<bool>{true});

  // Slivers each over the next, leaning so far that many are alive at once in Clipper's
  // sweep across any cut of y or of x, and one apart.
  std::vector<Ring> slivers{Square(-10, -10, -5, -5)};
  for (int i = 0; i < 2048; ++i) slivers.push_back({{float(i), 0}, {i + 1.5f, 0}, {i + 2049.5f, 1000}, {i + 2048.0f, 1000}});
  const EvenOddEquivalent many = EvenOddEquivalentOfNonZero(slivers);
  EXPECT_EQ(many.kind, Kind::TooComplex);
  EXPECT_EQ(std::count(many.keep.begin(), many.keep.end(), true), 2049);
  // Fewer are converted.
  slivers.resize(65);
  EXPECT_EQ(EvenOddEquivalentOfNonZero(slivers).kind, Kind::Outlines);
}

TEST(EvenOddEquivalent, AnswersShareABoundOfWork) {
  const std::vector<Ring> cross{Square(2, 8, 14, 12), Square(6, 4, 10, 16)};
  double left = 1e6;
  EXPECT_EQ(EvenOddEquivalentOfNonZero(cross, {}, &left).kind, Kind::Outlines);
  const double taken = 1e6 - left;
  EXPECT_GT(taken, 0);
  EXPECT_EQ(EvenOddEquivalentOfNonZero(cross, {}, &left).kind, Kind::Outlines);
  EXPECT_DOUBLE_EQ(1e6 - left, 2 * taken);
  // Not enough left: nothing is known.
  left = taken / 2;
  const EvenOddEquivalent stopped = EvenOddEquivalentOfNonZero(cross, {}, &left);
  EXPECT_EQ(stopped.kind, Kind::TooComplex);
  EXPECT_EQ(stopped.keep, (std::vector<bool>{true, true}));
  EXPECT_TRUE(stopped.outlines.empty());
}

}  // namespace even_odd_equivalent_test
