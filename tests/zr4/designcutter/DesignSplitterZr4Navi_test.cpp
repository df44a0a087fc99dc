/*
 * Checks the navigator that leads the needle along a closed cut line, and the adapter through
 * which it appends to a vector. Line supplies a closed polyline with the running distance of each
 * vertex, and Output a one-stitch list with its parallel colour list. The tests pass distances
 * along the line and compare what was appended after that first stitch. Added stitches are
 * modelled on the last one in the list, so an empty list stays empty.
 */
#include "zr4/designcutter/DesignSplitterZr4Navi.h"

#include <gtest/gtest.h>

#include <vector>

#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/StopData.h"

namespace design_splitter_zr4_navi_test {

using namespace KyvSoftware::StitchAlgorithmsZr4;
using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using KyvSoftware::Zr4::StopData;

namespace {

// A line along the top with vertices 20, 20, gap and the rest apart, then round a square.
struct Line {
  explicit Line(int gap = 4) {
    points = {{0, 0}, {20, 0}, {40, 0}, {40 + gap, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    std::int32_t d = 0;
    arcs.push_back(0);
    for (std::size_t i = 1; i < points.size(); ++i) {
      // Each length is rounded before it is summed, so with gap 4 the distances are 0, 20, 40, 44,
      // 100, 200, 300 and 400. The positions in the skirt test are on this scale.
      d += static_cast<std::int32_t>(std::hypot(points[i].x - points[i - 1].x,
                                                points[i].y - points[i - 1].y) + 0.5);
      arcs.push_back(d);
    }
  }
  // The navigator gets raw pointers into this object's vectors, so the tests hold the Line in a
  // named local throughout the call.
  CDesignSplitterZr4Navi Navi(bool skirt = true) const {
    return {points.data(), static_cast<std::int32_t>(points.size()), arcs.data(), skirt};
  }
  std::vector<PointI> points;
  std::vector<std::int32_t> arcs;
};

// A list that starts with a hidden stop carrying a message, first flag clear, colour 7.
struct Output {
  Output() {
    stitches.emplace_back(PointI{1, 0}, EmbStitchType::Stop, false, false,
                          std::make_unique<StopData>("m"));
    colours.push_back(7);
  }
  std::vector<CEmbStitch> stitches;
  std::vector<std::int32_t> colours;
  CBackContainer<std::vector<CEmbStitch>> container{stitches};
};

std::vector<PointI> Positions(const std::vector<CEmbStitch>& stitches, std::size_t from) {
  std::vector<PointI> out;
  for (std::size_t i = from; i < stitches.size(); ++i) out.push_back(stitches[i].position);
  return out;
}

}  // namespace

TEST(BackContainer, WorksOnTheBackOfAVectorItDoesNotOwn) {
  std::vector<CEmbStitch> v;
  {
    // The adapter's life ends with this scope, before the vector is checked: the remaining stitch
    // and its payload must outlast it.
    CBackContainer<std::vector<CEmbStitch>> c(v);
    EXPECT_TRUE(c.empty());
    c.push_back(CEmbStitch({1, 2}, EmbStitchType::Stop, true, true, std::make_unique<StopData>("x")));
    c.push_back(CEmbStitch({3, 4}, EmbStitchType::Normal));
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c.back().position, (PointI{3, 4}));
    c.pop_back();
    EXPECT_EQ(c.back().position, (PointI{1, 2}));
  }
  ASSERT_EQ(v.size(), 1u);
  ASSERT_NE(dynamic_cast<StopData*>(v[0].payload.get()), nullptr);
}

TEST(DesignSplitterNavi, LongStitchCopiesTheLastStitchAsAPlainOne) {
  const Line line;
  Output out;
  line.Navi().AddLongStitchToNewPosition(out.container, {50, 60}, true);
  ASSERT_EQ(out.stitches.size(), 2u);
  const CEmbStitch& s = out.stitches[1];
  EXPECT_EQ(s.position, (PointI{50, 60}));
  EXPECT_EQ(s.type, EmbStitchType::Normal);
  EXPECT_TRUE(s.visible);
  EXPECT_FALSE(s.flag);
  ASSERT_NE(s.payload, nullptr);
  // A different address shows that the payload was cloned, not shared with the stop or moved out
  // of it.
  EXPECT_NE(s.payload.get(), out.stitches[0].payload.get());
  EXPECT_EQ(out.colours.size(), 1u);  // the caller keeps the colours

  std::vector<CEmbStitch> none;
  CBackContainer<std::vector<CEmbStitch>> empty(none);
  line.Navi().AddLongStitchToNewPosition(empty, {50, 60}, true);
  EXPECT_TRUE(none.empty());
}

TEST(DesignSplitterNavi, SkirtRunsAlongTheShorterWayKeepingVerticesAtLeast10Apart) {
  // On the gap 4 line, 1 to 45 passes 20, 40 and 44. The vertex at 44 is only 4 after 40 but is
  // the last before the end, so it replaces 40; with gap 5 both remain. From 1 to 250 the way
  // forwards is 249 and the way back 400 - 249 = 151, so the skirt runs back through 0 and 300.
  // The two end positions themselves get no stitch.
  const struct {
    const char* label;
    int gap;  // between the vertices at 40 and the next
    std::int32_t from, to;
    std::vector<PointI> added;
  } cases[] = {
      {"forwards, 4 before the end: the end takes the last kept vertex's place", 4, 1, 45, {{20, 0}, {44, 0}}},
      {"forwards, 5 before the end: both stay", 5, 1, 46, {{20, 0}, {40, 0}, {45, 0}}},
      {"a vertex 4 after a kept one is passed over", 4, 1, 150, {{20, 0}, {40, 0}, {100, 0}}},
      {"backwards", 4, 150, 1, {{100, 0}, {44, 0}, {20, 0}}},
      {"on past the closing point", 4, 350, 30, {{0, 0}, {20, 0}}},
      {"back past the closing point", 4, 30, 350, {{20, 0}, {0, 0}}},
      {"the shorter way is back past the closing point", 4, 1, 250, {{0, 0}, {0, 100}}},
      {"within one interval", 4, 50, 60, {}},
      {"within one interval, backwards", 4, 60, 50, {}},
      {"between two near vertices", 4, 41, 43, {}},
      {"one vertex between", 4, 42, 60, {{44, 0}}},
      {"nowhere", 4, 20, 20, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Line line(c.gap);
    Output out;
    line.Navi().Skirt(out.container, out.colours, c.from, c.to);
    EXPECT_EQ(Positions(out.stitches, 1), c.added);
    // Each added stitch brings a colour entry equal to the last one, which keeps the two lists the
    // same length.
    EXPECT_EQ(out.colours, std::vector<std::int32_t>(out.stitches.size(), 7));
    for (std::size_t i = 1; i < out.stitches.size(); ++i) {
      // Plain stitches with the flags and a payload clone of the stitch they follow.
      EXPECT_EQ(out.stitches[i].type, EmbStitchType::Normal);
      EXPECT_FALSE(out.stitches[i].flag);
      EXPECT_FALSE(out.stitches[i].visible);
      EXPECT_NE(out.stitches[i].payload, nullptr);
    }
  }
}

TEST(DesignSplitterNavi, SkirtOnAnEmptyListAddsNothing) {
  const Line line;
  std::vector<CEmbStitch> none;
  std::vector<std::int32_t> colours;
  CBackContainer<std::vector<CEmbStitch>> empty(none);
  line.Navi().Skirt(empty, colours, 1, 150);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(colours.empty());
}

TEST(DesignSplitterNavi, NavigationIsASkirtOrOneHiddenStitch) {
  const Line line;
  {
    Output out;
    line.Navi(true).AddNavigationStitches(out.container, out.colours, 1, 150, {7, 8}, false);
    EXPECT_EQ(Positions(out.stitches, 1), (std::vector<PointI>{{20, 0}, {40, 0}, {100, 0}}));
  }
  for (const bool skirt : {true, false}) {
    for (const bool jump : {true, false}) {
      // This pair gives the real skirt, checked above; the other three give one hidden stitch at
      // the target.
      if (skirt && !jump) continue;
      SCOPED_TRACE(testing::Message() << "skirt " << skirt << " jump " << jump);
      Output out;
      // Starting from a visible stitch shows that the jump hides its stitch itself and does not
      // inherit the state.
      out.stitches[0].visible = true;
      line.Navi(skirt).AddNavigationStitches(out.container, out.colours, 1, 150, {7, 8}, jump);
      ASSERT_EQ(out.stitches.size(), 2u);
      EXPECT_EQ(out.stitches[1].position, (PointI{7, 8}));
      EXPECT_EQ(out.stitches[1].type, EmbStitchType::Normal);
      EXPECT_FALSE(out.stitches[1].visible);
      EXPECT_EQ(out.colours, (std::vector<std::int32_t>{7, 7}));
    }
  }
}

}  // namespace design_splitter_zr4_navi_test
