/*
 * Drives the static column, circle, curve and emboss routines of CStitchManager with shapes small
 * enough to work out by hand. Routines that write through a context run inside Written, which
 * gives them a fresh context with a current object and then reads the positions back from that
 * object's cache. The others change a point vector or a stitch list in place, or fill the caller's
 * arrays. Expected positions are whole numbers, so rounding is part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/PointPrinter.h"
#include "designobjects/engines/StitchManager.h"

namespace legacy_columns_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;

namespace {

// What op writes into a fresh context's object.
std::vector<PointI> Written(const std::function<void(ICreateStitchesContext&)>& op) {
  // Declared before the context, so it is destroyed after it and the raw pointer pushed below
  // stays valid for as long as the context lives.
  TestObject object;
  const auto ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  ctx->PushCurrentObject(&object);
  op(*ctx);
  ctx->PopCurrentObject();
  std::vector<PointI> out;
  for (const auto& s : CachedStitches(object)) out.push_back(s.position);
  return out;
}

// Measures from the origin, so it only fits circles centred on (0, 0).
double RadiusOf(const PointI& p) { return std::hypot(p.x, p.y); }

std::vector<PointI> PositionsOf(const std::list<CEmbStitch>& stitches) {
  std::vector<PointI> out;
  for (const auto& s : stitches) out.push_back(s.position);
  return out;
}

}  // namespace

TEST(LegacyColumns, UnderlayBreakupSplitsLongSegments) {
  struct Case {
    std::vector<PointI> in;
    std::vector<PointI> out;
  };
  // With a limit of 30, a segment of 100 becomes four pieces of 25. The limit has some slack: 35
  // stays whole, while 36 is cut into two of 18. Repeated points are dropped, and a lone point
  // comes back as it was.
  const std::vector<Case> cases = {
      {{{0, 0}, {100, 0}}, {{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}}},
      {{{0, 0}, {35, 0}}, {{0, 0}, {35, 0}}},
      {{{0, 0}, {0, -36}}, {{0, 0}, {0, -18}, {0, -36}}},
      {{{0, 0}, {0, 0}, {10, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
      {{{5, 5}}, {{5, 5}}},
  };
  for (const Case& c : cases) {
    auto points = c.in;
    CStitchManager::BreakupForZigzagSatinUnderlay(points, 30);
    EXPECT_EQ(points, c.out);
  }
  std::vector<PointI> unchanged = {{0, 0}, {100, 0}};
  // A limit of 0 means no splitting, not endless splitting.
  CStitchManager::BreakupForZigzagSatinUnderlay(unchanged, 0);
  EXPECT_EQ(unchanged, (std::vector<PointI>{{0, 0}, {100, 0}}));
}

TEST(LegacyColumns, CircleStitchOfRadiusHundredTakesSixStitchesAndCloses) {
  // The first point is the start on the circle and the second is the centre.
  const PointI points[2] = {{100, 0}, {0, 0}};
  const auto out = Written([&](ICreateStitchesContext& ctx) {
    CStitchManager::CircleStitch(ctx, points, 100);
  });
  // The angle between stitches is length / radius = 100 / 100 = 1 radian, so six whole steps fit
  // into a turn of 6.28. The start itself is not written first; it comes last as the closing
  // stitch, after a short remainder of about 0.28 radian.
  const std::vector<PointI> expected = {{54, 84},  {-42, 91}, {-99, 14}, {-65, -76},
                                        {28, -96}, {96, -28}, {100, 0}};
  EXPECT_EQ(out, expected);
}

TEST(LegacyColumns, DegenerateCirclesOnlyClose) {
  // Start and centre coincide, so the radius is 0 and there is no angle to step by; just the
  // closing stitch is left.
  const PointI zeroRadius[2] = {{7, 7}, {7, 7}};
  const PointI circle[2] = {{100, 0}, {0, 0}};
  EXPECT_EQ(Written([&](ICreateStitchesContext& ctx) { CStitchManager::CircleStitch(ctx, zeroRadius, 10); }),
            (std::vector<PointI>{{7, 7}}));
  for (const int length : {0, -5}) {
    EXPECT_EQ(Written([&](ICreateStitchesContext& ctx) { CStitchManager::CircleStitch(ctx, circle, length); }),
              (std::vector<PointI>{{100, 0}}));
  }
  // A point on the inner ring, the centre, then a point on the outer ring. With length 0 a single
  // inner and outer pair is written, and the closing stitch repeats the outer point.
  const PointI column[3] = {{50, 0}, {0, 0}, {100, 0}};
  EXPECT_EQ(Written([&](ICreateStitchesContext& ctx) { CStitchManager::CircleColumn(ctx, column, 0, 0); }),
            (std::vector<PointI>{{50, 0}, {100, 0}, {100, 0}}));
}

TEST(LegacyColumns, CircleColumnAlternatesRingsAndEndsOnTheStart) {
  const PointI points[3] = {{50, 0}, {0, 0}, {100, 0}};
  const auto out = Written([&](ICreateStitchesContext& ctx) {
    CStitchManager::CircleColumn(ctx, points, 100, 0);
  });
  // At length 100 the outer ring takes six steps. With the start that makes seven pairs of inner
  // and outer points, plus the closing stitch: 15.
  ASSERT_EQ(out.size(), 2u * (6 + 1) + 1);
  // Stops one short of the end, because the closing stitch at index 14 lies on the outer ring and
  // breaks the even and odd pattern. The tolerance of 1 allows for rounding to whole coordinates.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    EXPECT_NEAR(RadiusOf(out[i]), i % 2 == 0 ? 50 : 100, 1.0) << i;
  }
  EXPECT_EQ(out.back(), (PointI{100, 0}));
}

TEST(LegacyColumns, PatternedCircleColumnSplitsItsStitches) {
  const PointI points[3] = {{50, 0}, {0, 0}, {100, 0}};
  const auto plain = Written([&](ICreateStitchesContext& ctx) {
    CStitchManager::CircleColumn(ctx, points, 30, 0);
  });
  // Differs from the plain run in the last argument alone, so the extra stitches come from the
  // pattern.
  const auto patterned = Written([&](ICreateStitchesContext& ctx) {
    CStitchManager::CircleColumn(ctx, points, 30, 1);
  });
  EXPECT_GT(patterned.size(), plain.size());
  EXPECT_EQ(patterned.back(), (PointI{100, 0}));
  // Splitting must not leave two equal neighbours, not even at the closing point.
  for (std::size_t i = 1; i < patterned.size(); ++i) EXPECT_NE(patterned[i], patterned[i - 1]);
}

TEST(LegacyColumns, StraightColumnOfParallelSides) {
  // Here the points come side by side: the first two are one side and the last two the other. The
  // curved columns below take them interleaved instead.
  const PointI points[4] = {{0, 0}, {40, 0}, {0, 20}, {40, 20}};
  const auto out = Written([&](ICreateStitchesContext& ctx) {
    CStitchManager::ColumnStitch(ctx, points, 4, 0);
  });
  std::vector<PointI> expected;
  // A spacing of 4 over a length of 40 gives eleven pairs, both ends included.
  for (int x = 0; x <= 40; x += 4) {
    expected.push_back({x, 0});
    expected.push_back({x, 20});
  }
  EXPECT_EQ(out, expected);
}

TEST(LegacyColumns, ColumnOfASinglePointSideWritesNothing) {
  // The first side starts and ends on the same point, so it has no length along which to space
  // stitches.
  const PointI points[4] = {{0, 0}, {0, 0}, {0, 20}, {40, 20}};
  EXPECT_TRUE(Written([&](ICreateStitchesContext& ctx) {
                CStitchManager::ColumnStitch(ctx, points, 4, 0);
              }).empty());
}

TEST(LegacyColumns, CurvedColumnRunsBetweenItsSides) {
  // Side A along y = 0, side B along y = 30, interleaved.
  const PointI points[8] = {{0, 0}, {0, 30}, {20, 0}, {20, 30}, {40, 0}, {40, 30}, {60, 0}, {60, 30}};
  for (const std::uint32_t pattern : {0u, 3u}) {
    const auto out = Written([&](ICreateStitchesContext& ctx) {
      CStitchManager::CurvedColumn(ctx, points, 5, pattern);
    });
    ASSERT_FALSE(out.empty());
    // A pattern stitch leaves out its start, so only plain satin begins on side A.
    if (pattern == 0) {
      EXPECT_EQ(out.front(), (PointI{0, 0}));
    } else {
      EXPECT_EQ(out.front().x, 0);
    }
    EXPECT_EQ(out.back(), (PointI{60, 30}));
    for (const PointI& p : out) {
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, 30);
      // Plain satin lands on the two sides only; a pattern may also put needle points between
      // them.
      if (pattern == 0) {
        EXPECT_TRUE(p.y == 0 || p.y == 30) << p.x << ", " << p.y;
      }
    }
  }
}

TEST(LegacyColumns, FeatherColumnIsSeededFromZero) {
  const PointI points[8] = {{0, 0}, {0, 30}, {20, 0}, {20, 30}, {40, 0}, {40, 30}, {60, 0}, {60, 30}};
  const auto op = [&](ICreateStitchesContext& ctx) {
    CStitchManager::FeatherColumn(ctx, points, 3, 1000, 1);
  };
  const auto out = Written(op);
  ASSERT_FALSE(out.empty());
  // A second run in a fresh context must repeat the first stitch for stitch, so the random offsets
  // may not carry on from one call to the next.
  EXPECT_EQ(out, Written(op));
  EXPECT_EQ(out.front(), (PointI{0, 0}));
  EXPECT_EQ(out.back(), (PointI{60, 30}));
  // Selector 1 leaves side A where it was and pushes side B only outward or a little in.
  for (const PointI& p : out) {
    EXPECT_TRUE(p.y == 0 || p.y >= 25) << p.x << ", " << p.y;
  }
}

TEST(LegacyColumns, SplitUpCurveCountsLinesAndCubics) {
  const PointI five[5] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}};
  const int curve[5] = {1, 0, 0, 0, 1};
  int points = 0;
  int segments = 0;
  // Without output arrays the call only counts, which lets a caller size its buffers first. A flag
  // of 1 marks a corner and 0 a smooth point. The four segments here are cubics of four points
  // each, hence 16.
  CStitchManager::DrawSplitUpCurve(five, curve, 5, nullptr, nullptr, &points, &segments);
  EXPECT_EQ(points, 16);
  EXPECT_EQ(segments, 4);

  const int corners[3] = {1, 1, 1};
  points = segments = 0;
  // Between corners a segment is a straight line of two points, so two segments need 4. Points
  // shared by neighbours are stored twice.
  CStitchManager::DrawSplitUpCurve(five, corners, 3, nullptr, nullptr, &points, &segments);
  EXPECT_EQ(points, 4);
  EXPECT_EQ(segments, 2);
  PointI out[4];
  // Filled with 9 so that the zeros checked below must have been written by the call.
  std::uint8_t kinds[2] = {9, 9};
  CStitchManager::DrawSplitUpCurve(five, corners, 3, out, kinds, nullptr, nullptr);
  EXPECT_EQ(std::vector<PointI>(out, out + 4),
            (std::vector<PointI>{{0, 0}, {10, 10}, {10, 10}, {20, 0}}));
  EXPECT_EQ(kinds[0], 0);
  EXPECT_EQ(kinds[1], 0);

  PointI cubics[16];
  std::uint8_t cubicKinds[4] = {};
  CStitchManager::DrawSplitUpCurve(five, curve, 5, cubics, cubicKinds, nullptr, nullptr);
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(cubicKinds[s], 1);
    // Each cubic takes four slots: its ends are the input points at slots 0 and 3, and the two
    // control points between them are not checked.
    EXPECT_EQ(cubics[4 * s], five[s]);
    EXPECT_EQ(cubics[4 * s + 3], five[s + 1]);
  }
}

TEST(LegacyColumns, SplitUpCurveSectionsArePixelLines) {
  const PointI five[5] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}, {40, 0}};
  const int corners[5] = {1, 1, 1, 1, 1};
  std::vector<PointI> out;
  // Section 1 runs from point 1 to point 2, from (10, 10) to (20, 0). That diagonal has 11 pixels,
  // counting both ends.
  CStitchManager::GetPointsInSplitUpCurveSection(five, corners, 5, 1, out);
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out.front(), (PointI{10, 10}));
  EXPECT_EQ(out.back(), (PointI{20, 0}));

  const int curve[5] = {1, 0, 0, 0, 1};
  out.clear();
  CStitchManager::GetPointsInSplitUpCurveSection(five, curve, 5, 2, out);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out.front(), (PointI{20, 0}));
  EXPECT_EQ(out.back(), (PointI{30, 10}));
  // Neighbouring pixels may differ by at most 1 in x and in y, so the curve has no gaps.
  for (std::size_t i = 1; i < out.size(); ++i) {
    EXPECT_LE(std::abs(out[i].x - out[i - 1].x), 1);
    EXPECT_LE(std::abs(out[i].y - out[i - 1].y), 1);
  }

  // Five points have sections 0 to 3. Section 4 is the first one past the end, and it gives
  // nothing, as does a negative one.
  for (const int section : {4, 99, -1}) {
    out.clear();
    CStitchManager::GetPointsInSplitUpCurveSection(five, curve, 5, section, out);
    EXPECT_TRUE(out.empty()) << section;
  }
}

TEST(LegacyColumns, EmbossTestPutsANeedlePointOnTheLineAwayFromTheEnds) {
  struct Case {
    int x;
    std::vector<PointI> expected;
  };
  const std::vector<Case> cases = {
      {50, {{0, 0}, {50, 0}, {100, 0}}},
      {4, {{0, 0}, {100, 0}}},
      {96, {{0, 0}, {100, 0}}},
  };
  for (const Case& c : cases) {
    const PointI line[2] = {{c.x, -20}, {c.x, 20}};
    // The far stitch has another type than the near one, so an inserted stitch copied from the
    // wrong neighbour would be noticed.
    std::list<CEmbStitch> stitches = {CEmbStitch({0, 0}, EmbStitchType::Normal),
                                      CEmbStitch({100, 0}, EmbStitchType::Trim, false, true)};
    CStitchManager::EmbossTest(line, 2, stitches);
    EXPECT_EQ(PositionsOf(stitches), c.expected) << c.x;
    // Only a list that was split has a middle stitch to look at; otherwise the next one is the far
    // end.
    if (stitches.size() == 3) {
      const auto& inserted = *std::next(stitches.begin());
      EXPECT_EQ(inserted.type, EmbStitchType::Normal);
      EXPECT_FALSE(inserted.flag);  // copied from the stitch it splits
    }
  }
}

TEST(LegacyColumns, EmbossTestSplitsAtEveryCrossingNearestFirst) {
  // A zigzag line crossing the stitch at x = 50, 30 and 20.
  const PointI line[4] = {{60, 10}, {40, -10}, {20, 10}, {20, -10}};
  std::list<CEmbStitch> stitches = {CEmbStitch({0, 0}, EmbStitchType::Normal),
                                    CEmbStitch({100, 0}, EmbStitchType::Normal)};
  // Following the line, the crossings come up as 50, 30, 20, but the needle points must be ordered
  // along the stitch or the thread would run back and forth.
  CStitchManager::EmbossTest(line, 4, stitches);
  EXPECT_EQ(PositionsOf(stitches),
            (std::vector<PointI>{{0, 0}, {20, 0}, {30, 0}, {50, 0}, {100, 0}}));
}

TEST(LegacyColumns, EmbossSplitsTheWindowsStitchesAndKeepsTheirColours) {
  TestObject object;
  // The scale of 2 turns the line's x of 25 into 50 in stitch units, halfway along the stitch.
  const auto ctx = ICreateStitchesContext::MakeDefault(2.0, 2.0, {});
  ctx->PushCurrentObject(&object);
  const CEmbThread red = NamedThread("red");
  ctx->Add(red);
  ctx->Add(CEmbStitch({0, 0}, EmbStitchType::ColourChange, false, false));
  ctx->Add(CEmbStitch({100, 0}, EmbStitchType::Normal));

  // More than the window holds: nothing changes.
  const PointI line[2] = {{25, -10}, {25, 10}};  // object units; x 50 in stitch units
  const int kinds[2] = {1, 1};
  // The last two arguments say how many stitches and colours to take back. The context holds two
  // stitches and one colour, so asking for three stitches, or for two colours, is refused.
  CStitchManager::Emboss(*ctx, line, kinds, 2, 3, 1);
  CStitchManager::Emboss(*ctx, line, kinds, 2, 2, 2);
  EXPECT_EQ(ctx->GetStitchesCount(), 2u);

  CStitchManager::Emboss(*ctx, line, kinds, 2, 2, 1);
  ctx->PopCurrentObject();
  std::vector<CEmbStitch> window(3);
  ASSERT_EQ(ctx->GetRecentStitches(3, window.data()), 3u);
  EXPECT_EQ(Positions(window), (std::vector<std::pair<int, int>>{{0, 0}, {50, 0}, {100, 0}}));
  EXPECT_EQ(window[0].type, EmbStitchType::ColourChange);
  EXPECT_TRUE(window[0].flag);  // a fresh colour change
  // The context still counts one colour because the old one was taken back before being added
  // again. The cache is not rewound: it holds 2 + 3 = 5 stitches and the thread twice.
  EXPECT_EQ(ctx->GetColoursCount(), 1u);
  // The cache gets the added stitches after the originals (a caller clears it first).
  EXPECT_EQ(CachedStitches(object).size(), 5u);
  EXPECT_EQ(CachedThreads(object).size(), 2u);
}

}  // namespace legacy_columns_test
