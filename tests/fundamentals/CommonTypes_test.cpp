/*
 * Pins down the small value types that other code builds on: memory layout and ordering of points,
 * union of rectangles, the optional, UUID order, progress reporting and the n-way tree. The tests
 * are independent, apart from a global list in which the tree's values record their destruction
 * and which is cleared before use.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fundamentals/CommonTypes.h"
#include "fundamentals/NTree.h"
#include "fundamentals/Optional.h"
#include "fundamentals/Progress.h"
#include "fundamentals/Uuid.h"

namespace common_types_test {

using namespace KyvSoftware;
using namespace KyvSoftware::CommonTypes;

TEST(CommonTypes, PointsAreContiguousCoordinateRuns) {
  PointF pts[2] = {{1.5f, 2.5f}, {3.5f, 4.5f}};
  // Coordinates follow each other without padding, so run[3] is the y of the second point.
  const float* run = &pts[0].x;
  EXPECT_EQ(run[1], 2.5f);
  EXPECT_EQ(run[3], 4.5f);
  RectI r{1, 2, 3, 4};
  EXPECT_EQ((&r.left)[3], 4);
}

TEST(CommonTypes, OrderingsOfPoints) {
  // The two points sort differently by each rule: x decides first in LessXY (1 < 2), y in LessYX
  // (0 < 5). Equal points are less in neither direction, as std::set requires of its comparison.
  const PointI a{1, 5}, b{2, 0};
  EXPECT_TRUE(LessXY(a, b));
  EXPECT_FALSE(LessXY(b, a));
  EXPECT_FALSE(LessYX(a, b));
  EXPECT_TRUE(LessYX(b, a));
  EXPECT_FALSE(LessXY(a, a));
  EXPECT_FALSE(LessYX(a, a));

  std::set<PointI, SLessXY> sorted{{2, 0}, {1, 5}, {1, -3}, {-4, 9}};
  std::vector<PointI> expect{{-4, 9}, {1, -3}, {1, 5}, {2, 0}};
  EXPECT_EQ(std::vector<PointI>(sorted.begin(), sorted.end()), expect);
}

TEST(CommonTypes, ScalingRoundsTowardZeroAndWraps) {
  EXPECT_EQ((PointI{-7, 7} / 2), (PointI{-3, 3}));
  EXPECT_EQ((PointI{3, -4} * 5), (PointI{15, -20}));
  // 2^30 times 4 is 2^32, of which the low 32 bits are 0.
  EXPECT_EQ((PointI{0x40000000, 1} * 4), (PointI{0, 4}));
}

TEST(CommonTypes, RectIUnionReplacesEmptyAccumulator) {
  // An all-zero rectangle counts as empty. Were it merged as a real one, the first union would
  // give {0, 0, 6, 7}.
  RectI acc{0, 0, 0, 0};
  acc.Union({5, 5, 6, 7});
  EXPECT_EQ(acc, (RectI{5, 5, 6, 7}));
  acc.Union({-1, 6, 2, 9});
  EXPECT_EQ(acc, (RectI{-1, 5, 6, 9}));
}

TEST(Optional, ComparisonSemantics) {
  // Having no value is not the same as having a default one: an empty optional differs even from
  // the empty string.
  optional<std::string> empty;
  EXPECT_FALSE(empty == std::string());
  EXPECT_FALSE(empty == std::string("a"));
  EXPECT_TRUE(empty != std::string());

  optional<std::string> other("left over");
  other.reset();
  EXPECT_TRUE(empty == other);  // leftover values do not count

  optional<std::string> full("abc");
  EXPECT_TRUE(full == std::string("abc"));
  EXPECT_TRUE(std::string("abc") == full);
  EXPECT_FALSE(full == empty);
  EXPECT_TRUE(full == optional<std::string>("abc"));
  EXPECT_FALSE(full == optional<std::string>("abd"));
}

TEST(Optional, EmptyStillOwnsAValue) {
  optional<std::vector<int>> list;
  EXPECT_FALSE(list.has_value());
  // The arrow reaches a default-constructed value even when none was set, while value() throws.
  EXPECT_TRUE(list->empty());
  EXPECT_THROW(list.value(), std::logic_error);
  list = std::vector<int>{1, 2};
  ASSERT_TRUE(list);
  EXPECT_EQ(list.value().size(), 2u);
}

TEST(Uuid, OrderedByUnsignedBytes) {
  UUID a, b;
  // Taken as a signed byte, 0xFF would be -1 and sort before 0.
  b.bytes[0] = 0xFF;
  EXPECT_LT(a, b);
  UUID c, d;
  c.bytes[15] = 1;
  d.bytes[15] = 2;
  EXPECT_LT(c, d);
  EXPECT_NE(c, d);
  d.bytes[15] = 1;
  EXPECT_EQ(c, d);
}

namespace {
struct RecordingSink : ISubThreadProgress {
  std::vector<int> seen;
  void ReportPercent(std::int32_t p) override { seen.push_back(p); }
};
}  // namespace

TEST(Progress, MapsFractionsAndRoundsHalfAwayFromZero) {
  // The percent is 100 * (start + f * span), rounded: 0.5 + 0.5 * 0.5 gives 75, and 12.5 becomes
  // 13 as -12.5 becomes -13. With a span of 0 the fraction has no effect and the start of 0.2
  // gives 20.
  struct Case {
    ProgressBlock block;
    double f;
    int percent;
  } cases[] = {
      {{0.0, 1.0}, 0.5, 50},    {{0.5, 0.5}, 0.5, 75},  {{0.0, 1.0}, 0.125, 13},
      {{0.0, 1.0}, -0.125, -13}, {{0.0, 1.0}, 1.004, 100}, {{0.2, 0.0}, 0.9, 20},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PercentOfProgress(c.block, c.f), c.percent) << c.block.start << " " << c.block.span << " " << c.f;
}

TEST(Progress, ReportsEachPercentOnceAndMarksCompletion) {
  RecordingSink sink;
  ProgressReporter reporter(&sink);
  ProgressBlock whole{0.0, 1.0};
  reporter.ReportFraction(&whole, 0.3);
  reporter.ReportFraction(&whole, 0.3);
  EXPECT_EQ(sink.seen, (std::vector<int>{30}));
  EXPECT_EQ(sink.status, 0);
  reporter.ReportFraction(&whole, 1.004);  // 100.4
  EXPECT_EQ(sink.seen.back(), 100);
  EXPECT_EQ(sink.status, 2);
  reporter.ReportPercent(250);  // capped: same as last
  EXPECT_EQ(sink.seen.size(), 2u);
  // A null block is ignored, so the sink sees nothing new.
  reporter.ReportFraction(nullptr, 0.5);
  EXPECT_EQ(sink.seen.size(), 2u);

  ProgressReporter silent;  // no sink: nothing happens, nothing breaks
  silent.ReportFraction(&whole, 0.5);
  // Without a sink the percent is not remembered either; -1 means none yet.
  EXPECT_EQ(silent.LastPercent(), -1);
}

namespace {
std::vector<int> g_destroyed;
struct Tracked {
  int id;
  ~Tracked() { g_destroyed.push_back(id); }
};
struct Node : CNTree<Tracked, 4> {
  // Built in place, because a temporary Tracked would add its id to the list when destroyed.
  explicit Node(int id) { m_value.reset(new Tracked{id}); }
};
}  // namespace

TEST(NTree, DestroysChildrenLastToFirstThenValue) {
  g_destroyed.clear();
  {
    Node root(0);
    root.m_children[0] = std::make_unique<Node>(1);
    root.m_children[3] = std::make_unique<Node>(3);
    root.m_children[3]->m_children[1] = std::make_unique<Node>(31);
  }
  // Slot 3 goes before slot 0, and within it the child 31 before the node's own value; the root's
  // value is last.
  EXPECT_EQ(g_destroyed, (std::vector<int>{31, 3, 1, 0}));
}

}  // namespace common_types_test
