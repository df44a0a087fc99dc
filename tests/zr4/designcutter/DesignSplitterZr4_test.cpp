/*
 * Checks the splitter on two levels: first the geometry of the closed cut line, then whole designs
 * divided by it. The geometry tests go through SplitterProbe, where SetCutLine has to come first
 * because the crossings, pixels and positions are worked out from the line it stores. The later
 * tests give complete designs to SplitDesign, which returns the inside and outside parts as a
 * pair, or to CutOutDesignWithPolygon, which returns the one part asked for. Small designs are
 * compared stitch by stitch, while a larger grid of rows is judged by separate functions that tell
 * on which side of the outline a point lies.
 */
#include "zr4/designcutter/DesignSplitterZr4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/StopData.h"

namespace design_splitter_zr4_test {

using namespace KyvSoftware::StitchAlgorithmsZr4;
using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using KyvSoftware::Zr4::EmbStitchType;
using KyvSoftware::Zr4::EmbTextType;

// ---- Cut-line geometry

TEST(DesignSplitterCutLine, ArcPositionsRoundEachStepOnItsOwn) {
  // There is one position for each listed vertex, the repeated closing one included, so the last
  // entry is the length of the whole line.
  SplitterProbe splitter;
  splitter.SetCutLine(Square(0, 0, 100));
  EXPECT_EQ(splitter.ArcPositions(), (std::vector<std::int32_t>{0, 100, 200, 300, 400}));
  // Steps of 1.41, 1.41 and 2.83: rounded apart they add up to 5, not to 6.
  splitter.SetCutLine({{0, 0}, {1, 1}, {2, 2}, {0, 0}});
  EXPECT_EQ(splitter.ArcPositions(), (std::vector<std::int32_t>{0, 1, 2, 5}));
}

TEST(DesignSplitterCutLine, PixelsOfTheLineAreFoundBySearch) {
  SplitterProbe splitter;
  splitter.SetCutLine(Square(0, 0, 100));
  std::vector<PointI> pixels;
  splitter.GetSortedShapePixels(pixels);
  // The lookup takes this list as its input, so the order by y and then x is part of what the two
  // functions agree on.
  EXPECT_TRUE(std::is_sorted(pixels.begin(), pixels.end(), KyvSoftware::CommonTypes::LessYX));
  for (const PointI p : {PointI{0, 0}, PointI{50, 0}, PointI{100, 37}, PointI{0, 99}, PointI{100, 100}})
    EXPECT_TRUE(SplitterProbe::CheckPointOnCutLine(pixels, p)) << p.x << ',' << p.y;
  // Points one unit off the line count as misses: the lookup is exact and has no tolerance.
  for (const PointI p : {PointI{50, 1}, PointI{101, 50}, PointI{50, 50}, PointI{-1, 0}})
    EXPECT_FALSE(SplitterProbe::CheckPointOnCutLine(pixels, p)) << p.x << ',' << p.y;
  // A line without pixels contains no point; the lookup must cope with the empty list.
  EXPECT_FALSE(SplitterProbe::CheckPointOnCutLine({}, PointI{0, 0}));
}

TEST(DesignSplitterCutLine, CrossingsOfAStitchInStitchOrder) {
  SplitterProbe splitter;
  splitter.SetCutLine(Square(0, 0, 100));
  // The fraction is the share of the stitch already sewn at the crossing, 0 at its start and 1 at
  // its end. The segment is the index of the cut line's edge, counted from the first vertex.
  struct Expected {
    PointI position;
    std::int32_t segment;
    double fraction;
  };
  // The first stitch runs from y = -10 to 110, a length of 120, and meets y = 0 after 10 and y =
  // 100 after 110. Sewn the other way, the same two crossings swap places, since the order follows
  // the stitch and not the line. A stitch that ends on the line does cross it, with fraction 1,
  // but one that runs along an edge has no crossings.
  const struct {
    const char* label;
    PointI from, to;
    std::vector<Expected> crossings;
  } cases[] = {
      {"down through both sides", {50, -10}, {50, 110}, {{{50, 0}, 0, 10.0 / 120}, {{50, 100}, 2, 110.0 / 120}}},
      {"up through both sides", {50, 110}, {50, -10}, {{{50, 100}, 2, 10.0 / 120}, {{50, 0}, 0, 110.0 / 120}}},
      // Found by segments 0 and 1; kept once, on the segment that starts at the vertex.
      {"through a vertex", {90, -10}, {110, 10}, {{{100, 0}, 1, 0.5}}},
      // The closing vertex belongs to segment 0.
      {"through the closing vertex", {-10, -10}, {10, 10}, {{{0, 0}, 0, 0.5}}},
      {"ending on the line", {50, 50}, {100, 50}, {{{100, 50}, 1, 1.0}}},
      {"along a segment", {10, 0}, {90, 0}, {}},
      {"wholly inside", {10, 10}, {90, 90}, {}},
      {"wholly outside", {-10, 110}, {-10, -10}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CDesignSplitter::VectorOfIntersects crossings;
    splitter.FindCutPositionsOnStitch(c.from, c.to, crossings);
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(crossings.size(), c.crossings.size());
    for (std::size_t i = 0; i < crossings.size(); ++i) {
      EXPECT_EQ(crossings[i].position, c.crossings[i].position);
      EXPECT_EQ(crossings[i].segment, c.crossings[i].segment);
      EXPECT_DOUBLE_EQ(crossings[i].fraction, c.crossings[i].fraction);
    }
  }
}

// The new crossings have fractions 10/120 = 0.083 and 110/120 = 0.917, so they land between the
// 0.05 and 0.95 already there. The whole list is put in order, not just the new part, and a caller
// that wants one stitch's crossings has to pass an empty list.
TEST(DesignSplitterCutLine, CrossingsAreAppendedToWhatIsThere) {
  SplitterProbe splitter;
  splitter.SetCutLine(Square(0, 0, 100));
  CDesignSplitter::VectorOfIntersects crossings{{{7, 7}, 3, 0.05}, {{8, 8}, 3, 0.95}};
  splitter.FindCutPositionsOnStitch({50, -10}, {50, 110}, crossings);
  ASSERT_EQ(crossings.size(), 4u);
  EXPECT_EQ(crossings[0].position, (PointI{7, 7}));
  EXPECT_EQ(crossings[1].position, (PointI{50, 0}));
  EXPECT_EQ(crossings[2].position, (PointI{50, 100}));
  EXPECT_EQ(crossings[3].position, (PointI{8, 8}));
}

// A point up to 40 units away still counts as on the line. Its position is that of the start
// vertex of the chosen segment plus the straight distance from there to the point, with the
// fraction dropped: (500, 30) is 500.9 from (0, 0) and gives 500, while (500, 40) is 501.6 away
// and gives 501.
TEST(DesignSplitterCutLine, LocatingPointsNearTheLine) {
  SplitterProbe splitter;
  splitter.SetCutLine(Square(0, 0, 1000));
  const struct {
    const char* label;
    PointI point;
    std::int32_t expected;
  } cases[] = {
      {"first vertex", {0, 0}, 0},
      {"a vertex", {1000, 0}, 1000},
      {"another vertex", {0, 1000}, 3000},
      {"on a segment", {500, 0}, 500},
      {"30 off a segment, measured from its start", {500, 30}, 500},
      {"40 off a segment", {500, 40}, 501},
      {"41 off a segment", {500, 41}, -1},
      {"below the third segment", {700, 1020}, 2300},
      // 40 from its nearest vertex: no projection, and the segment that points back at it.
      {"40 before the first vertex", {-40, 0}, 4000},
      {"39.6 from a vertex rounds to 40", {1028, -28}, 1039},
      {"41 from the vertices and off both segments", {1029, -29}, -1},
      {"far away", {5000, 5000}, -1},
  };
  // For (-40, 0) the last segment is used, which starts at (0, 1000) with position 3000; the
  // distance of 1000.8 from there gives 4000. For (1028, -28) it is the segment starting at (1000,
  // 0), so 1000 + 39.
  for (const auto& c : cases)
    EXPECT_EQ(splitter.LocatePointOnCutLine(c.point), c.expected) << c.label;
}

// ---- Splitting and cutting out

namespace {

// Two different points make a line that never returns to its start, which is the open case for the
// refusal test.
std::vector<PointI> Line(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y1}}; }

}  // namespace

// The design and the square are usable, and each call spoils one thing: the closing point, the
// count, the pointer or the design. The answer to each is null, which callers must keep apart from
// an empty part.
TEST(CutOutDesignWithPolygon, RefusesWhatItCannotCut) {
  DesignBuilder b;
  b.Colour("A", {10, 10}).Stitches({{50, 10}, {90, 10}});
  const std::vector<PointI> square = Square(0, 0, 100);
  const std::vector<PointI> open = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  EXPECT_EQ(CutOutDesignWithPolygon(b.design, open.data(), 4, true, true, false, false, nullptr,
                                    nullptr),
            nullptr);
  EXPECT_EQ(CutOutDesignWithPolygon(b.design, square.data(), 1, true, true, false, false, nullptr,
                                    nullptr),
            nullptr);
  EXPECT_EQ(CutOutDesignWithPolygon(b.design, nullptr, 5, true, true, false, false, nullptr, nullptr),
            nullptr);
  const KyvSoftware::Zr4::CEmbSubDesign empty;
  EXPECT_EQ(CutOutDesignWithPolygon(empty, square.data(), 5, true, true, false, false, nullptr,
                                    nullptr),
            nullptr);
}

// Since nothing crosses the square, the inside part must equal the source, with and without
// optimizing. This fixes the order, the types and both threads, and shows that the optimizer
// leaves a design alone that it has no reason to rearrange.
TEST(CutOutDesignWithPolygon, ADesignWhollyInsideKeepsItselfInsideAndNothingOutside) {
  DesignBuilder b;
  b.Colour("A", {10, 10}).Stitches({{50, 10}, {90, 10}});
  b.Colour("B", {10, 50}).Stitches({{50, 50}, {90, 50}});
  b.design.SetDesignText(EmbTextType::Notes, std::string("two\nlines"));
  b.design.SetDesignText(EmbTextType::Settings, std::string("s"));
  b.design.SetDesignText(EmbTextType::Tags, std::string("t"));
  const std::vector<PointI> square = Square(0, 0, 100);
  for (const bool optimize : {false, true}) {
    SCOPED_TRACE(optimize ? "optimized" : "plain");
    const auto inside = CutOutDesignWithPolygon(b.design, square.data(), 5, true, optimize, true,
                                                false, nullptr, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(Stitches(*inside), Stitches(b.design));
    EXPECT_EQ(ThreadCodes(*inside), (std::vector<std::string>{"A", "B"}));
    // The line break in the notes comes out as the Unicode line separator U+2028. The settings are
    // carried over unchanged, and the tags are not carried over at all.
    EXPECT_EQ(inside->GetDesignText(EmbTextType::Notes), "two\u2028lines");
    EXPECT_EQ(inside->GetDesignText(EmbTextType::Settings), "s");
    EXPECT_FALSE(inside->HasTextType(EmbTextType::Tags));

    const auto outside = CutOutDesignWithPolygon(b.design, square.data(), 5, false, optimize, true,
                                                 false, nullptr, nullptr);
    ASSERT_NE(outside, nullptr);
    // The empty side is still a design and not null. It has no colours but does get the texts.
    EXPECT_EQ(outside->GetStitchCount(), 0u);
    EXPECT_EQ(outside->GetColourCount(), 0u);
    EXPECT_EQ(outside->GetDesignText(EmbTextType::Settings), "s");
  }
}

TEST(CutOutDesignWithPolygon, APolygonWithoutAreaHasNothingInside) {
  DesignBuilder b;
  b.Colour("A", {10, 10}).Stitches({{50, 10}, {90, 50}});
  // Five equal points pass as a closed line, because the first equals the last. The polygon is
  // therefore accepted, and the whole design ends up outside.
  const std::vector<PointI> point(5, PointI{30, 30});
  const auto inside = CutOutDesignWithPolygon(b.design, point.data(), 5, true, true, true, false,
                                              nullptr, nullptr);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->GetStitchCount(), 0u);
  const auto outside = CutOutDesignWithPolygon(b.design, point.data(), 5, false, true, true, false,
                                               nullptr, nullptr);
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(Stitches(*outside), Stitches(b.design));
}

TEST(DesignSplitter, BothPartsComeOutInsideFirst) {
  // Starts outside, so side 0 is the outside one; the result still names inside first.
  DesignBuilder b;
  b.Colour("A", {-50, 50}).Stitch({150, 50});
  const std::vector<PointI> square = Square(0, 0, 100);
  CDesignSplitter splitter;
  const auto parts = splitter.SplitDesign(b.design, square.data(), 5, ESplitDesignContains::Both);
  ASSERT_NE(parts, nullptr);
  ASSERT_NE(parts->first, nullptr);
  ASSERT_NE(parts->second, nullptr);
  EXPECT_EQ(Stitches(*parts->first), (std::vector<S>{CC(0, 50), N(100, 50)}));
  // The way between the two outside pieces runs along the square, past its closing point.
  EXPECT_EQ(Stitches(*parts->second), (std::vector<S>{CC(-50, 50), N(0, 50), N(0, 0), N(100, 0),
                                                      N(100, 50), N(150, 50)}));
  EXPECT_EQ(ThreadCodes(*parts->first), (std::vector<std::string>{"A"}));
  EXPECT_EQ(ThreadCodes(*parts->second), (std::vector<std::string>{"A"}));
}

// A part that was not asked for comes back as an empty design, so both pointers can be used in
// each case. A value outside the enumeration, the 7 here, is treated like Both. The 2 and 6 are
// the stitch counts of the parts in the test before.
TEST(DesignSplitter, OnlyTheWantedPartIsBuilt) {
  DesignBuilder b;
  b.Colour("A", {-50, 50}).Stitch({150, 50});
  const std::vector<PointI> square = Square(0, 0, 100);
  const struct {
    ESplitDesignContains contains;
    std::size_t inside, outside;
  } cases[] = {
      {ESplitDesignContains::Both, 2, 6},
      {ESplitDesignContains::InsideOnly, 2, 0},
      {ESplitDesignContains::OutsideOnly, 0, 6},
      {static_cast<ESplitDesignContains>(7), 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.contains));
    CDesignSplitter splitter;
    const auto parts = splitter.SplitDesign(b.design, square.data(), 5, c.contains);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->first->GetStitchCount(), c.inside);
    EXPECT_EQ(parts->second->GetStitchCount(), c.outside);
  }
}

TEST(DesignSplitter, RefusesLinesThatAreNotClosedOrTooShort) {
  DesignBuilder b;
  b.Colour("A", {-50, 50}).Stitch({150, 50});
  CDesignSplitter splitter;
  const std::vector<PointI> open = Line(0, 0, 100, 100);
  EXPECT_EQ(splitter.SplitDesign(b.design, open.data(), 2, ESplitDesignContains::Both), nullptr);
  // A single point equals itself and would pass a check for closedness alone, so the length has to
  // be checked too. The pointer stays valid in these calls, which leaves the count, down to 0 and
  // -3, as the reason for refusing.
  const std::vector<PointI> one = {{5, 5}};
  EXPECT_EQ(splitter.SplitDesign(b.design, one.data(), 1, ESplitDesignContains::Both), nullptr);
  EXPECT_EQ(splitter.SplitDesign(b.design, one.data(), 0, ESplitDesignContains::Both), nullptr);
  EXPECT_EQ(splitter.SplitDesign(b.design, one.data(), -3, ESplitDesignContains::Both), nullptr);
}

// ---- A fill of rows cut by a square and by a diamond

namespace {

// Ten rows 20 apart, stitches 20 apart from x = 5 to 185, sewn back and forth; rows 0 to 4
// in thread A, 5 to 9 in B, and a stop in the middle of row 4.
KyvSoftware::Zr4::CEmbSubDesign GridOfRows() {
  DesignBuilder b;
  for (int r = 0; r < 10; ++r) {
    for (int k = 0; k < 10; ++k) {
      // Odd rows count backwards: row 1 starts at x = 5 + 20 * 9 = 185, right below the end of row
      // 0. Successive rows are thus joined by one short stitch of 20.
      const int x = 5 + 20 * (r % 2 == 0 ? k : 9 - k);
      const PointI p{x, 5 + 20 * r};
      if (r == 0 && k == 0)
        b.Colour("A", p);
      else if (r == 5 && k == 0)
        b.Colour("B", p);
      else
        b.Stitch(p);
      // The stop lies at (105, 85), which is inside both the square and the diamond used below, so
      // the inside part has one stop and the outside part none.
      if (r == 4 && x == 105)
        b.Add(CEmbStitch(p, EmbStitchType::Stop, true, true,
                         std::make_unique<KyvSoftware::Zr4::StopData>("change the hoop")));
    }
  }
  // The design is a member of the local builder, so a plain return would not move it.
  return std::move(b.design);
}

// The function returns -1 for inside, 0 for the outline and 1 for outside. The signs matter,
// because the test names the unwanted side by negating the kept one.
struct Shape {
  const char* name;
  std::vector<PointI> polygon;
  // Strictly inside, on the outline (within a unit of it), or strictly outside.
  int (*where)(PointI p);
};

// The strict test comes first, so what the second one still catches is the outline itself. Grid
// coordinates are 5 plus a multiple of 20 and so never 50 or 150, which means that no source
// stitch lies on this outline.
int WhereInSquare(PointI p) {
  if (p.x > 50 && p.x < 150 && p.y > 50 && p.y < 150) return -1;
  if (p.x >= 50 && p.x <= 150 && p.y >= 50 && p.y <= 150) return 0;
  return 1;
}

// The outline is where the two distances from (100, 100) add up to 60. Cut points on the slanted
// edges are whole numbers and may miss it slightly, so 59 to 61 counts as outline. Some grid
// stitches lie exactly on it, such as (105, 45) with 5 + 55.
int WhereInDiamond(PointI p) {
  const int d = std::abs(p.x - 100) + std::abs(p.y - 100);
  return d < 59 ? -1 : d <= 61 ? 0 : 1;
}

}  // namespace

// Runs the two shapes with each combination of kept side, optimizing and reversing, 16 cuts in
// all. The stitch order differs between these, so the checks ask which points are present and
// where segments run, not in what order they come.
TEST(CutOutDesignWithPolygon, AFillOfRowsKeepsEveryStitchOfTheKeptSideAndNothingElse) {
  const KyvSoftware::Zr4::CEmbSubDesign grid = GridOfRows();
  const std::vector<S> source = Stitches(grid);
  const Shape shapes[] = {
      {"square", Square(50, 50, 100), WhereInSquare},
      {"diamond", {{100, 40}, {160, 100}, {100, 160}, {40, 100}, {100, 40}}, WhereInDiamond},
  };
  for (const Shape& shape : shapes) {
    for (const bool keepInside : {true, false}) {
      for (const bool optimize : {true, false}) {
        for (const bool allowReverse : {true, false}) {
          SCOPED_TRACE(testing::Message() << shape.name << (keepInside ? " inside" : " outside")
                                          << (optimize ? " optimized" : " plain")
                                          << (allowReverse ? " reversible" : ""));
          const int kept = keepInside ? -1 : 1;
          const auto part = CutOutDesignWithPolygon(grid, shape.polygon.data(),
                                                    static_cast<int>(shape.polygon.size()),
                                                    keepInside, optimize, allowReverse, false,
                                                    nullptr, nullptr);
          ASSERT_NE(part, nullptr);
          const std::vector<S> result = Stitches(*part);
          ASSERT_FALSE(result.empty());
          EXPECT_EQ(result.front().type, EmbStitchType::ColourChange);
          // Colour A covers the rows down to y = 85 and B those from 105 on. Both shapes reach
          // across that border, so each part needs both threads, in this order.
          EXPECT_EQ(ThreadCodes(*part), (std::vector<std::string>{"A", "B"}));
          const auto stops = std::count_if(result.begin(), result.end(), [](const S& s) {
            return s.type == EmbStitchType::Stop;
          });
          EXPECT_EQ(stops, keepInside ? 1 : 0);

          // Compares positions alone, as a stitch may change its type when it opens a piece, for
          // example from a normal stitch to a colour change.
          const auto has = [&result](PointI p) {
            return std::any_of(result.begin(), result.end(), [p](const S& s) { return s.at == p; });
          };
          const auto inSource = [&source](PointI p) {
            return std::any_of(source.begin(), source.end(), [p](const S& s) { return s.at == p; });
          };
          // Nothing of the kept side is lost.
          for (const S& s : source) {
            // Source stitches on the outline are left out, since they may go to either side.
            if (shape.where(s.at) == kept) {
              EXPECT_TRUE(has(s.at)) << s;
            }
          }
          // Every stitch is a stitch of the kept side or lies on the outline, and so does the
          // middle of every sewn segment.
          for (std::size_t i = 0; i < result.size(); ++i) {
            const S& s = result[i];
            EXPECT_NE(shape.where(s.at), -kept) << s;
            // Points on the outline may be cut points or corners passed on the way between pieces,
            // which the source does not have.
            if (shape.where(s.at) == 0) continue;
            EXPECT_TRUE(inSource(s.at)) << s;
            // The first stitch has no segment before it, and hidden moves may pass over the
            // unwanted side because they sew nothing.
            if (i == 0 || s.type != EmbStitchType::Normal || !s.visible) continue;
            const PointI a = result[i - 1].at;
            const PointI middle{(a.x + s.at.x) / 2, (a.y + s.at.y) / 2};
            // Catches a connection sewn straight across the shape when the outside is kept: both
            // its ends would be fine while its middle lies inside.
            EXPECT_NE(shape.where(middle), -kept) << result[i - 1] << " to " << s;
          }
        }
      }
    }
  }
}

// The second cut works on the result of the first, so it meets stitches that already run along the
// outer outline and a design that has been reordered once.
TEST(CutOutDesignWithPolygon, AHoleCutFromTheInsidePartLeavesARing) {
  // The trimmed shape's order: the outline keeps the inside, then each hole the outside.
  const KyvSoftware::Zr4::CEmbSubDesign grid = GridOfRows();
  const std::vector<PointI> outline = Square(30, 30, 140);
  const std::vector<PointI> hole = Square(70, 70, 60);
  const PointI start{30, 30};
  const PointI end{170, 170};
  const auto inside = CutOutDesignWithPolygon(grid, outline.data(), 5, true, true, true, true,
                                              &start, &end);
  ASSERT_NE(inside, nullptr);
  const std::vector<S> first = Stitches(*inside);
  ASSERT_FALSE(first.empty());
  // The part opens at the given start point, a corner of the outline, although no grid stitch lies
  // there.
  EXPECT_EQ(first.front(), CC(30, 30));
  const auto ring = CutOutDesignWithPolygon(*inside, hole.data(), 5, false, true, true, false,
                                            nullptr, nullptr);
  ASSERT_NE(ring, nullptr);
  const std::vector<S> result = Stitches(*ring);
  ASSERT_FALSE(result.empty());
  const auto has = [&result](PointI p) {
    return std::any_of(result.begin(), result.end(), [p](const S& s) { return s.at == p; });
  };
  for (const S& s : result) {
    EXPECT_TRUE(s.at.x >= 30 && s.at.x <= 170 && s.at.y >= 30 && s.at.y <= 170) << s;
    // The comparison is strict because stitches on the hole's own outline, at 70 and 130, belong
    // to the ring.
    EXPECT_FALSE(s.at.x > 70 && s.at.x < 130 && s.at.y > 70 && s.at.y < 130) << s;
  }
  for (const S& s : Stitches(grid)) {
    // What remains are grid stitches with x or y at 45, 65, 145 or 165. None lies on either
    // outline, so each has to survive both cuts.
    const bool inRing = s.at.x > 30 && s.at.x < 170 && s.at.y > 30 && s.at.y < 170 &&
                        !(s.at.x >= 70 && s.at.x <= 130 && s.at.y >= 70 && s.at.y <= 130);
    if (inRing) {
      EXPECT_TRUE(has(s.at)) << s;
    }
  }
  // The ring has rows above and below the colour border, so neither thread may be lost by cutting
  // twice.
  EXPECT_EQ(ThreadCodes(*ring), (std::vector<std::string>{"A", "B"}));
}

}  // namespace design_splitter_zr4_test
