/*
 * Follows drawn paths through the steps that turn them into stitches: paths become connected pixel
 * lines, one part may be moved to the front, the parts are chained by their nearest ends, each
 * line is broken up into stitch points, and the result is painted as a preview. Known answers
 * cover each step. The breakup and the preview are also compared with plain, slow versions written
 * out here, over random lines from fixed seeds. The preview is drawn on one core and on four,
 * which must give the same pixels.
 */
#include "export/quilting/QuiltingAsDrawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "draw/BezierPath.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "fundamentals/WorkPool.h"
#include "graphics/ColourMap32bit.h"
#include "maths/PixelLineCorners.h"

namespace quilting_as_drawn_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using namespace KyvSoftware::RorodIdev::ExportQuilting;
using KyvSoftware::CommonTypes::PointF;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::Graphics::CColourMap32bit;

namespace {

using ExportTesting::PixelAt;

// A path of straight sub-paths, one per point list.
std::shared_ptr<CBezierPath> StraightPath(const std::vector<std::vector<PointF>>& curves, bool lineVisible = true) {
  // Each point is marked as a corner, which keeps the sections between the points straight.
  auto path = std::make_shared<CBezierPath>();
  for (const auto& points : curves)
    path->AddSplitUpCurve(points, std::vector<StatesCornerNonCorner>(points.size(), StatesCornerNonCorner::Corner));
  path->GetLine().m_visible = lineVisible;
  return path;
}

// The last pixel is at from + count - 1, so Horizontal(10, 41, 0) spans x 10 to 50.
std::vector<PointI> Horizontal(int from, int count, int y) {
  std::vector<PointI> line;
  for (int i = 0; i < count; ++i) line.push_back({from + i, y});
  return line;
}

PixelPart Part(std::vector<PointI> points) { return PixelPart(std::move(points)); }

// True if each step goes to one of the eight neighbouring pixels. A repeated pixel fails, while
// lines of no or one point pass.
bool IsPixelLine(const std::vector<PointI>& points) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    const int dx = std::abs(points[i].x - points[i - 1].x);
    const int dy = std::abs(points[i].y - points[i - 1].y);
    if (dx > 1 || dy > 1 || (dx == 0 && dy == 0)) return false;
  }
  return true;
}

}  // namespace

TEST(QuiltingBresenham, KnownLinesBothEndsIncluded) {
  const std::vector<PointI> expected{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2},
                                     {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
  EXPECT_EQ(BresenhamLine({0, 0}, {10, 3}), expected);
  EXPECT_EQ(BresenhamLine({4, 7}, {4, 7}), (std::vector<PointI>{{4, 7}}));
  // The pixels run from the first argument to the second, even when that goes backwards.
  EXPECT_EQ(BresenhamLine({2, 5}, {2, 2}), (std::vector<PointI>{{2, 5}, {2, 4}, {2, 3}, {2, 2}}));
  // Steep lines step along y and move x first when the error allows.
  EXPECT_EQ(BresenhamLine({0, 0}, {-2, 4}), (std::vector<PointI>{{0, 0}, {-1, 1}, {-1, 2}, {-2, 3}, {-2, 4}}));
}

TEST(QuiltingAsDrawnExtract, StraightPathGivesItsBresenhamPixels) {
  CRoot root;
  root.ChildAdd(StraightPath({{{0, 0}, {10, 3}}}));
  const std::vector<PixelPart> parts = ExtractPixelPartsFromRootNode(&root);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].points, BresenhamLine({0, 0}, {10, 3}));
  EXPECT_EQ(parts[0].minEnd, (PointI{0, 0}));
  EXPECT_EQ(parts[0].maxEnd, (PointI{10, 3}));
  // The bounds end on the last pixels themselves, not one beyond them.
  EXPECT_EQ(parts[0].bounds, (RectI{0, 0, 10, 3}));
}

TEST(QuiltingAsDrawnExtract, CurvesPartsVisibilityAndTransforms) {
  CRoot root;
  // Three sub-paths: three parts.
  root.ChildAdd(StraightPath({{{0, 0}, {10, 0}}, {{0, 20}, {10, 20}, {10, 30}}, {{50, 50}, {40, 60}}}));
  // A filled path with its line switched off gives nothing.
  auto hidden = StraightPath({{{0, 0}, {100, 0}, {100, 100}, {0, 0}}}, false);
  // The fill is there to show that only the line's visibility counts: a filled path without a line
  // still yields no part.
  hidden->GetFill().m_type = FillSolid;
  root.ChildAdd(hidden);
  // A moved group moves its path; halves round away from zero.
  auto group = std::make_shared<CGroup>();
  group->SetMatrix(CMatrix3x3::MakeTranslation(100.5f, -20.5f));
  root.ChildAdd(std::static_pointer_cast<CNode>(group));
  group->ChildAdd(StraightPath({{{0, 0}, {0, 2}}}));
  // A smooth curve flattens into one connected pixel line.
  auto curve = std::make_shared<CKyvCurvePath>();
  const std::vector<PointF> points{{0, 0}, {60, 40}, {120, 0}};
  const std::vector<int> kinds{1, 0, 1};
  curve->AddCurve(points.data(), kinds.data(), points.size());
  root.ChildAdd(std::static_pointer_cast<CNode>(curve));

  const std::vector<PixelPart> parts = ExtractPixelPartsFromRootNode(&root);
  // Three sub-paths, the path in the group and the curve, in the order they were added; the hidden
  // path leaves no empty part behind.
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0].points, Horizontal(0, 11, 0));
  // Two sides of 11 pixels share the corner (10, 20), which is kept once: 11 + 11 - 1 = 21.
  EXPECT_EQ(parts[1].points.size(), 21u);
  EXPECT_EQ(parts[1].points.back(), (PointI{10, 30}));
  EXPECT_EQ(parts[2].points, BresenhamLine({50, 50}, {40, 60}));
  // (0, 0) moves to (100.5, -20.5) and rounds to (101, -21); (0, 2) moves to (100.5, -18.5) and
  // rounds to (101, -19).
  EXPECT_EQ(parts[3].points, (std::vector<PointI>{{101, -21}, {101, -20}, {101, -19}}));
  const PixelPart& flat = parts[4];
  EXPECT_TRUE(IsPixelLine(flat.points));
  EXPECT_EQ(flat.points.front(), (PointI{0, 0}));
  EXPECT_EQ(flat.points.back(), (PointI{120, 0}));
  EXPECT_EQ(flat.bounds->left, 0);
  EXPECT_EQ(flat.bounds->right, 120);
  EXPECT_NEAR(flat.bounds->bottom, 40, 3);

  CRoot lineless;
  lineless.ChildAdd(hidden->Clone());
  EXPECT_TRUE(ExtractPixelPartsFromRootNode(&lineless).empty());
  EXPECT_TRUE(ExtractPixelPartsFromRootNode(nullptr).empty());
}

TEST(QuiltingAsDrawnExtract, SectionsBeyondIntegerUnitsAreLeftOut) {
  CRoot root;
  // 3.0e9 is above the largest 32-bit integer, 2147483647, and NAN has no integer value, so
  // neither can become a pixel. The three sections touching those points drop out, and only (0, 0)
  // to (5, 0) remains, with 6 pixels. The last point, (5, 5), is valid but has no valid neighbour
  // to form a section with.
  root.ChildAdd(StraightPath({{{0, 0}, {5, 0}, {3.0e9f, 0}, {NAN, 4}, {5, 5}}}));
  const std::vector<PixelPart> parts = ExtractPixelPartsFromRootNode(&root);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].points, Horizontal(0, 6, 0));
}

TEST(QuiltingAsDrawnReorder, MovesAtMostOnePartToTheFront) {
  struct Case {
    const char* what;
    std::int64_t direction;
    std::vector<int> order;  // by the parts' x positions below
  };
  // Parts spanning x 10..50, 30..80, 0..80 and one without points.
  const std::vector<Case> cases{
      {"right: first of the two reaching 80", 2, {30, 10, 0, -1}},
      {"left: least left edge", 1, {0, 30, 10, -1}},
      {"none", 0, {10, 30, 0, -1}},
      {"other", 7, {10, 30, 0, -1}},
  };
  // Each part is known by the x of its first point, and -1 stands for the part without points. For
  // direction 2 the parts ending at 30 + 51 - 1 = 80 and 0 + 81 - 1 = 80 tie, so the earlier one
  // moves up and the others keep their order: 30, 10, 0, -1.
  for (const Case& c : cases) {
    std::vector<PixelPart> parts{Part(Horizontal(10, 41, 0)), Part(Horizontal(30, 51, 5)), Part(Horizontal(0, 81, 9)),
                                 Part({})};
    parts = ReorderPixelParts(std::move(parts), static_cast<EExportQuiltingDirection>(c.direction));
    ASSERT_EQ(parts.size(), 4u) << c.what;
    for (std::size_t i = 0; i < parts.size(); ++i)
      EXPECT_EQ(parts[i].points.empty() ? -1 : parts[i].points.front().x, c.order[i]) << c.what << " at " << i;
  }
  // A part without points never wins, not even in first place.
  std::vector<PixelPart> parts{Part({}), Part(Horizontal(5, 3, 0))};
  parts = ReorderPixelParts(std::move(parts), kQuiltingDirectionLeft);
  EXPECT_FALSE(parts[0].points.empty());
}

TEST(QuiltingAsDrawnSequence, FirstLineFollowsTheDirection) {
  const std::vector<PointI> diagonal = BresenhamLine({20, 5}, {0, 0});
  struct Case {
    std::int64_t direction;
    PointI first;
  };
  // The part is stored from (20, 5) to (0, 0), so directions 0 and 1 have to reverse it. The part
  // without points adds no line and does not count as the first.
  for (const Case& c : std::vector<Case>{{0, {0, 0}}, {1, {0, 0}}, {2, {20, 5}}, {9, {20, 5}}}) {
    const StitchLines lines = StitchInSequence({Part({}), Part(diagonal)}, static_cast<EExportQuiltingDirection>(c.direction));
    ASSERT_EQ(lines.size(), 1u) << c.direction;
    EXPECT_EQ(lines[0].front(), c.first) << c.direction;
    EXPECT_EQ(lines[0].size(), diagonal.size());
  }
  EXPECT_TRUE(StitchInSequence(std::vector<PixelPart>{}, kQuiltingDirectionNone).empty());
  EXPECT_TRUE(StitchInSequence({Part({})}, kQuiltingDirectionNone).empty());
}

TEST(QuiltingAsDrawnSequence, NearestEndNextClosedLinesKeepTheirOrder) {
  // A closed square starting at (0, 0) and going right first.
  std::vector<PointI> square;
  for (const PointI corner : std::vector<PointI>{{10, 0}, {10, 10}, {0, 10}, {0, 0}}) {
    const PointI from = square.empty() ? PointI{0, 0} : square.back();
    const std::vector<PointI> side = BresenhamLine(from, corner);
    // Each side after the first leaves out its first pixel, which the side before has already
    // added. The square then has 11 + 3 * 10 = 41 pixels and begins and ends at (0, 0).
    square.insert(square.end(), square.empty() ? side.begin() : side.begin() + 1, side.end());
  }
  // Direction 2 would start the square at its larger end, which equals its start.
  const StitchLines lines = StitchInSequence(
      {Part(square), Part(Horizontal(30, 5, 0)), Part(BresenhamLine({20, 3}, {14, 0})), Part(square)},
      kQuiltingDirectionRight);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], square);
  // From (0, 0): the closed square again, entered at its start, kept as stored.
  EXPECT_EQ(lines[1], square);
  // Then the line whose end (14, 0) is nearest, entered there and reversed.
  std::vector<PointI> reversed = BresenhamLine({20, 3}, {14, 0});
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(lines[2], reversed);
  // The line before ends at (20, 3), from where (30, 0) is nearer than (34, 0), so this one keeps
  // its stored order.
  EXPECT_EQ(lines[3], Horizontal(30, 5, 0));
}

TEST(QuiltingAsDrawnSequence, EqualDistancesTakeTheEarlierPart) {
  // The first line ends at (2, 0). Both (4, 5) and (4, -5) are at squared distance 4 + 25 = 29, so
  // the earlier part is next and ends at (6, 5). From there (6, -5) is at 100 and (4, -5) at 104,
  // so the last part is sewn in reverse.
  const StitchLines lines =
      StitchInSequence({Part(Horizontal(0, 3, 0)), Part(Horizontal(4, 3, 5)), Part(Horizontal(4, 3, -5))},
                       kQuiltingDirectionNone);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].front(), (PointI{4, 5}));
  EXPECT_EQ(lines[2].front(), (PointI{6, -5}));
}

TEST(QuiltingBreakup, KnownAnswers) {
  struct Case {
    const char* what;
    std::vector<PointI> line;
    std::vector<PointI> expected;
  };
  const std::vector<PointI> hundred = Horizontal(0, 100, 7);
  const std::vector<Case> cases{
      {"straight 100", hundred, {{0, 7}, {20, 7}, {41, 7}, {62, 7}, {83, 7}, {99, 7}}},
      {"two points", {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
      {"one point", {{3, 4}}, {{3, 4}, {3, 4}}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<PointI> line = c.line;
    BreakupPixelLine(line);
    EXPECT_EQ(line, c.expected) << c.what;
  }
}

// The breakup as first written: each stitch tried against every pixel of its line.
std::vector<PointI> PlainBreakup(const std::vector<PointI>& source) {
  std::vector<PointI> line;
  const std::size_t n = source.size();
  if (n == 0) return line;
  line.push_back(source[0]);
  std::vector<int> flags(n, 0);
  Maths::FindCornersOnPixelLine(source.data(), static_cast<int>(n), flags.data());
  // Tells whether each of the count source pixels beginning at from has a pixel of the straight
  // line from anchor to target within one step in both x and y. The target itself is not among
  // them. A count of 0 is a failure, so a probe halved down to 0 can never be accepted as a stitch
  // that goes nowhere.
  const auto follows = [&source](std::size_t from, std::size_t count, PointI anchor, PointI target) {
    if (count == 0) return false;
    const std::vector<PointI> pixels = BresenhamLine(anchor, target);
    for (std::size_t j = from; j < from + count; ++j)
      if (std::none_of(pixels.begin(), pixels.end(), [&](const PointI& q) {
            // Subtracting in 64 bits matters for the test lines near the ends of the int range,
            // where an int difference could overflow.
            return std::llabs(std::int64_t{source[j].x} - q.x) <= 1 && std::llabs(std::int64_t{source[j].y} - q.y) <= 1;
          }))
        return false;
    return true;
  };
  // Here i is the first source pixel after the last stitch point, except at the start, where it is
  // that point itself.
  for (std::size_t i = 0; i < n;) {
    // One pixel is left over, so it is joined directly. With 22 straight pixels the first stitch
    // ends at 20 and i becomes 21, the last one.
    if (i + 1 == n) {
      line.push_back(source[n - 1]);
      break;
    }
    // A stitch may not run past the next corner, nor go more than 20 pixels beyond i. The search
    // starts at i + 1, so a corner at i does not hold the stitch back, and the last pixel is not
    // looked at as it ends the line anyway.
    std::size_t limit = 20;
    for (std::size_t j = i + 1; j + 1 < n; ++j)
      if (flags[j] != 0) {
        limit = std::min<std::size_t>(j - i, 20);
        break;
      }
    std::size_t next = i + 1;
    if (limit >= 2 && n - i >= 3) {
      const std::size_t probes = limit <= 10 ? 4 : 5;
      std::optional<std::size_t> passed, failed;
      // Capped so that i + probe stays a valid place in the source.
      std::size_t probe = std::min(limit, n - i - 1);
      const PointI anchor = line.back();
      // Looks for a long stitch that follows the line by halving. If the first probe passes it is
      // taken at once. Otherwise, with a limit of 20, the probes might be 20 failing, 10 passing,
      // 15 failing, 12 passing and 13, and the last to pass wins. The number of probes is part of
      // the result, as it settles how closely the search closes in.
      for (std::size_t t = 0; t < probes; ++t) {
        if (follows(i, probe, anchor, source[i + probe])) {
          passed = probe;
          if (!failed) break;
        } else {
          failed = probe;
        }
        // Once a probe has passed and the loop is still running, an earlier one has failed, so
        // failed holds a value here.
        probe = passed ? (*passed + *failed) / 2 : *failed / 2;
      }
      // If no probe passed, the stitch goes to the next pixel, so the loop always moves on.
      next = i + (passed ? *passed : 1);
    }
    line.push_back(source[next]);
    i = next + 1;
  }
  return line;
}

namespace {

// Pixel lines of every kind the breakup meets, by kind and round: smooth, wiggly, with
// jumps, repeated pixels and walks back, and lines of 0 to 5 points.
template <class Each>
void ForEachTestPixelLine(Each each) {
  // The generator is made anew on each call, so both tests that use this function see the same 7 *
  // 60 = 420 lines.
  std::mt19937 random(180);
  const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  struct Kind {
    const char* what;
    int jumps;     // in a thousand steps
    int turns;     // in a thousand steps
    int repeats;   // in a thousand steps
    int backs;     // walks back over the line so far, in a thousand steps
    PointI start;
  };
  const Kind kinds[] = {
      {"smooth", 0, 20, 0, 0, {0, 0}},
      {"wiggly", 0, 400, 0, 0, {-50, 70}},
      {"jumps", 30, 100, 0, 0, {5, 5}},
      {"long jumps", 5, 50, 0, 0, {0, 0}},
      {"repeated pixels", 0, 100, 100, 0, {0, 0}},
      {"there and back", 0, 60, 0, 8, {9, -9}},
      {"at the int range's ends", 10, 100, 20, 4, {INT_MAX - 3000, INT_MIN + 3000}},
  };
  for (const Kind& kind : kinds)
    for (int round = 0; round < 60; ++round) {
      std::vector<PointI> line;
      PointI p = kind.start;
      int dx = 1, dy = 0;
      // The first six rounds ask for 0 to 5 steps, which covers the shortest lines; the others
      // take 2 to 900.
      const int length = round < 6 ? round : pick(2, 900);
      for (int i = 0; i < length; ++i) {
        line.push_back(p);
        if (pick(0, 999) < kind.backs && line.size() > 3) {
          const std::size_t back = static_cast<std::size_t>(pick(1, static_cast<int>(line.size()) - 1));
          for (std::size_t j = line.size() - 1; j-- > line.size() - 1 - back;) line.push_back(line[j]);
          // The line goes on from where the walk back ended, not from where it turned.
          p = line.back();
        }
        // Leaves p as it is, so the next step adds the same pixel again.
        if (pick(0, 999) < kind.repeats) continue;
        if (pick(0, 999) < kind.turns) {
          dx = pick(-1, 1);
          dy = pick(-1, 1);
          if (dx == 0 && dy == 0) dx = 1;
        }
        // A usual step is one pixel along (dx, dy). A jump goes 2 to far pixels in x and 0 to far
        // in y, with far 2000 for the kind with fewer than 10 jumps in a thousand and 30 for the
        // rest.
        const int far = pick(0, 999) < kind.jumps ? (kind.jumps < 10 ? 2000 : 30) : 1;
        p = {p.x + dx * pick(far == 1 ? 1 : 2, far), p.y + dy * pick(far == 1 ? 1 : 0, far)};
      }
      each(line, kind.what, round);
    }
}

}  // namespace

TEST(QuiltingBreakup, StitchesAreThoseOfTheStitchTriedAgainstEveryPixel) {
  // The line is taken by value because the breakup overwrites it. The ASSERT ends only this call,
  // so the lines after a failing one are still tried.
  ForEachTestPixelLine([](std::vector<PointI> line, const char* what, int round) {
    const std::vector<PointI> expected = PlainBreakup(line);
    BreakupPixelLine(line);
    ASSERT_EQ(line, expected) << what << ", round " << round;
  });
}

// One line's room used for line after line, as a line maker keeps it: each breakup in it
// gives the stitches of the breakup into fresh memory, and leaves the room where it was
// whenever the stitches fit it.
TEST(QuiltingBreakup, InItsRoomAreTheStitchesOfTheBreakupIntoFreshMemory) {
  std::vector<PointI> room;
  std::size_t kept = 0;
  ForEachTestPixelLine([&](const std::vector<PointI>& line, const char* what, int round) {
    std::vector<PointI> expected = line;
    BreakupPixelLine(expected);
    room.assign(line.begin(), line.end());
    // Noted after the assign, which may itself move the room to make space for a longer line. Only
    // the breakup is held to leaving it in place.
    const PointI* const before = room.data();
    const std::size_t capacity = room.capacity();
    BreakupPixelLineInItsRoom(room);
    ASSERT_EQ(room, expected) << what << ", round " << round;
    // The stitches can outnumber the points: a line of one point gives two, which a room for one
    // cannot hold.
    if (expected.size() <= capacity) {
      EXPECT_EQ(room.data(), before) << what << ", round " << round;
      EXPECT_EQ(room.capacity(), capacity) << what << ", round " << round;
      ++kept;
    }
  });
  // At least 301 of the 420 lines must have reached the checks on the room, so these cannot be
  // skipped unnoticed.
  EXPECT_GT(kept, 300u);
}

TEST(QuiltingBreakup, StitchesStayNearTheLineAndKeepTheCorner) {
  // Right 40, then down 40: the corner at (40, 0) is a stitch point.
  std::vector<PointI> source = Horizontal(0, 41, 0);
  for (int y = 1; y <= 40; ++y) source.push_back({40, y});
  std::vector<PointI> line = source;
  BreakupPixelLine(line);
  EXPECT_EQ(line.front(), source.front());
  EXPECT_EQ(line.back(), source.back());
  EXPECT_NE(std::find(line.begin(), line.end(), PointI{40, 0}), line.end());
  // Makes sure the 81 source pixels were really joined into longer stitches; leaving the line
  // untouched would meet the other checks.
  EXPECT_LT(line.size(), 10u);
  // Every source point lies within 1.5 of some stitch.
  for (const PointI& p : source) {
    double nearest = 1e9;
    for (std::size_t j = 0; j + 1 < line.size(); ++j)
      for (const PointI& q : BresenhamLine(line[j], line[j + 1]))
        nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
    // A pixel one step away in both x and y is about 1.414 off, so 1.5 lets through what the
    // breakup itself accepts and nothing two steps away.
    EXPECT_LE(nearest, 1.5) << p.x << "," << p.y;
  }
}

TEST(QuiltingPreview, OneLineIsAThreePixelBlackStroke) {
  std::shared_ptr<CColourMap32bit> picture;
  RectF rect{0, 0, 0, 0};
  ProducePreviewFromResult({{{0, 0}, {10, 0}}}, picture, rect);
  ASSERT_NE(picture, nullptr);
  // There are 5 pixels of room on each side: 10 + 2 * 5 wide and 0 + 2 * 5 high, with the corner
  // at (-5, -5).
  EXPECT_EQ(picture->GetSize(), (CommonTypes::SizeI{20, 10}));
  EXPECT_EQ(rect, (RectF{-5, -5, 20, 10}));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      // With the corner at -5, the line's pixels 0 to 10 land on x 5 to 15 in row 5. Each is drawn
      // with its four direct neighbours, which lengthens the middle row by one at both ends but
      // not the rows beside it.
      const bool onLine = y == 5 && x >= 4 && x <= 16;
      const bool beside = (y == 4 || y == 6) && x >= 5 && x <= 15;
      EXPECT_EQ(PixelAt(*picture, x, y), onLine || beside ? 0xFF000000u : 0u) << x << "," << y;
    }
  }
  // Without points nothing changes.
  const auto before = picture;
  ProducePreviewFromResult({{}}, picture, rect);
  EXPECT_EQ(picture, before);
  EXPECT_EQ(rect, (RectF{-5, -5, 20, 10}));
}

TEST(QuiltingPreview, ConnectionsAreDotted) {
  CColourMap32bit picture(40, 20, 0);
  // Line ends at (2, 2); the next starts at (30, 2): every fourth pixel between them.
  ProducePreviewFromResultImpl(0, 0, picture, {{{2, 10}, {2, 2}}, {{30, 2}, {30, 10}}});
  // The strokes at x 2 and 30 are three pixels wide, so the check stays between them. Dots are
  // counted from the line's end at 2, which puts them at 6, 10 and so on up to 26.
  for (int x = 4; x <= 27; ++x) EXPECT_EQ(PixelAt(picture, x, 2), (x - 2) % 4 == 0 ? 0xFF000000u : 0u) << x;
  // Pixels off the picture are left out, the rest drawn.
  CColourMap32bit small(3, 3, 0);
  // The offset is added to the points: (10, 0) lands on (0, 1). The stroke pixel below (12, 0)
  // lands on (2, 2), the picture's last one.
  ProducePreviewFromResultImpl(-10, 1, small, {{{10, 0}, {20, 0}}});
  EXPECT_EQ(PixelAt(small, 0, 1), 0xFF000000u);
  EXPECT_EQ(PixelAt(small, 2, 2), 0xFF000000u);
}

TEST(QuiltingPreview, CrossingLinesDrawnOnFourCoresGiveThePixelsOfOne) {
  // Lines crossing each other and the picture's edges, some empty or of one point, so
  // that the strokes, the dots between lines and the skipped pixels all meet.
  std::mt19937 random(180);
  std::uniform_int_distribution<int> coordinate(-20, 220);
  std::uniform_int_distribution<int> points(0, 4);
  StitchLines lines(60);
  for (StitchLine& line : lines)
    for (int n = points(random); n > 0; --n) line.push_back({coordinate(random), coordinate(random)});
  const auto drawn = [&lines](unsigned cores) {
    // The scope has to be alive while the picture is drawn, as it sets how many cores the drawing
    // uses.
    const SharedThreadsScope pool(cores);
    CColourMap32bit picture(190, 170, 0);
    ProducePreviewFromResultImpl(-7, 3, picture, lines);
    const CommonTypes::SizeI size = picture.GetSize();
    return std::vector<std::uint32_t>(picture.GetData(), picture.GetData() + size.width * size.height);
  };
  const std::vector<std::uint32_t> one = drawn(1);
  // With plenty of both black and clear pixels, two equal pictures cannot merely be two blank or
  // two full ones.
  EXPECT_GT(std::count(one.begin(), one.end(), 0xFF000000u), 3000);
  EXPECT_GT(std::count(one.begin(), one.end(), 0u), 3000);
  EXPECT_EQ(drawn(4), one);
}

// The strokes as a drawing of each pixel and its four neighbours, each tested against the
// picture's edges, with the dots between lines: over lines far inside, along and across
// the edges, at several offsets and on one core and four.
TEST(QuiltingPreview, StrokesAreThoseOfEveryPixelAndItsNeighboursTestedAtTheEdges) {
  std::mt19937 random(1817);
  for (int round = 0; round < 40; ++round) {
    const int width = std::uniform_int_distribution<int>(1, 120)(random);
    const int height = std::uniform_int_distribution<int>(1, 90)(random);
    const int offsetX = std::uniform_int_distribution<int>(-30, 30)(random);
    const int offsetY = std::uniform_int_distribution<int>(-30, 30)(random);
    // Points mostly on the picture, some on its edge rows and columns, some beyond.
    std::uniform_int_distribution<int> kind(0, 5);
    const auto coordinate = [&](int side, int offset) {
      // The offset is subtracted so that, once the drawing adds it again, the point falls where
      // intended: for a side of 10, case 0 gives exactly 0 or 9. Four of the six kinds stay on the
      // picture.
      switch (kind(random)) {
        case 0:
          return -offset + (random() % 2 == 0 ? 0 : side - 1);
        case 1:
          return -offset + std::uniform_int_distribution<int>(-40, side + 40)(random);
        default:
          return -offset + std::uniform_int_distribution<int>(0, std::max(side - 1, 0))(random);
      }
    };
    StitchLines lines(std::uniform_int_distribution<int>(1, 12)(random));
    for (StitchLine& line : lines)
      for (int n = std::uniform_int_distribution<int>(0, 5)(random); n > 0; --n)
        line.push_back({coordinate(width, offsetX), coordinate(height, offsetY)});

    std::vector<std::uint32_t> plain(static_cast<std::size_t>(width * height), 0u);
    // Works in 64 bits and tests each pixel on its own. Pixels are only ever turned black, so the
    // order of strokes and dots makes no difference to the outcome.
    const auto set = [&](std::int64_t x, std::int64_t y) {
      x += offsetX;
      y += offsetY;
      if (x >= 0 && y >= 0 && x < width && y < height) plain[static_cast<std::size_t>(y * width + x)] = 0xFF000000u;
    };
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const StitchLine& line = lines[k];
      // A line of one point gives no stroke here, yet it still serves as an end for the dots
      // before and after it.
      for (std::size_t j = 0; j + 1 < line.size(); ++j)
        ForEachBresenhamPixel(line[j], line[j + 1], [&](PointI p) {
          set(p.x, p.y);
          set(std::int64_t{p.x} - 1, p.y);
          set(std::int64_t{p.x} + 1, p.y);
          set(p.x, std::int64_t{p.y} - 1);
          set(p.x, std::int64_t{p.y} + 1);
        });
      // Dots join direct neighbours only: an empty line leaves a gap on both sides instead of
      // being skipped over.
      if (k == 0 || lines[k - 1].empty() || line.empty()) continue;
      std::size_t index = 0;
      ForEachBresenhamPixel(lines[k - 1].back(), line.front(), [&](PointI p) {
        // The count goes on for pixels off the picture too, so clipping does not shift the dots
        // that can be seen.
        if (index++ % 4 == 0) set(p.x, p.y);
      });
    }
    for (const unsigned cores : {1u, 4u}) {
      const SharedThreadsScope pool(cores);
      CColourMap32bit picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0);
      ProducePreviewFromResultImpl(offsetX, offsetY, picture, lines);
      const std::vector<std::uint32_t> drawn(picture.GetData(), picture.GetData() + width * height);
      ASSERT_EQ(drawn, plain) << "round " << round << " on " << cores;
    }
  }
}

}  // namespace quilting_as_drawn_test
