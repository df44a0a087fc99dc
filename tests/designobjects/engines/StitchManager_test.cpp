/*
 * Checks the basic stitch writers of CStitchManager and the geometry helpers beside them. The
 * writers add stitches to an ICreateStitchesContext, usually starting from the last stitch already
 * there, so each test first puts in the stitches that matter, runs one operation and compares what
 * was added. The fixture does this with one lasting context, through Given and Written, and
 * WrittenAfter does it with a new context per case. The comparisons cover position, type and both
 * flags, because many writers copy these from an earlier stitch while others must not. The helpers
 * at the end work on plain points and numbers without a context.
 */
#include "designobjects/engines/StitchManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/StitchDescriptions.h"
#include "maths/CardinalSpline.h"
#include "zr4/emb/StopData.h"

namespace stitch_manager_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;
using KyvSoftware::Zr4::StopData;
using V = StitchValue;

namespace {

// Stitch types as the numbers StitchValue compares. The plain 4 in the expectations below is the
// type of stitches made with EmbStitchType::Applique.
constexpr int kNormal = 0;
constexpr int kColour = 1;
constexpr int kStop = 2;
constexpr int kTrim = 3;

// A context with one object on top; the object's cache holds everything written.
class StitchManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx->PushCurrentObject(&object); }
  void TearDown() override { ctx->PopCurrentObject(); }

  // What the tests put in before the operation under test, then forgotten by Written.
  void Given(std::vector<CEmbStitch> stitches) {
    // The count is set and not added to, and Written skips that many stitches from the front of
    // the cache. Given must therefore come before any operation whose output is read through
    // Written; tests that call it later read the whole cache.
    for (const auto& s : stitches) ctx->Add(s);
    m_given = stitches.size();
  }
  std::vector<V> Written() const {
    const auto all = Values(CachedStitches(object));
    return {all.begin() + static_cast<std::ptrdiff_t>(m_given), all.end()};
  }

  // Declared before ctx, so it is destroyed after the context that was given its address.
  TestObject object;
  std::unique_ptr<ICreateStitchesContext> ctx = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});

 private:
  std::size_t m_given = 0;
};

// Its flags, true and false, are the same pair that the needle-down stitches in the expectations
// below carry.
CEmbStitch Hidden(int x, int y) { return CEmbStitch({x, y}, EmbStitchType::Normal, true, false); }

// Runs op on a fresh context whose object holds the given stitches; answers what op wrote.
std::vector<CEmbStitch> WrittenAfter(const std::vector<CEmbStitch>& given,
                                     const std::function<void(ICreateStitchesContext&)>& op) {
  TestObject target;
  const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
  context->PushCurrentObject(&target);
  for (const auto& s : given) context->Add(s);
  op(*context);
  context->PopCurrentObject();
  auto written = CachedStitches(target);
  // The given stitches are cached in this object too, one entry each at the front, so removing
  // that many leaves what op wrote.
  written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(given.size()));
  return written;
}

}  // namespace

TEST_F(StitchManagerTest, StitchOutPutSplitsAtTheMaximumAndMergesASmallRemainder) {
  struct Case {
    int length;
    std::vector<int> xs;
  };
  // With a maximum of 10, a rest of 6 gets a stitch of its own (10, 20, 26), while a rest of 5 is
  // added to the step before, so 25 becomes 10, 25 and 15 is sewn in one. A length of 0 writes
  // nothing.
  const std::vector<Case> cases = {
      {26, {10, 20, 26}}, {25, {10, 25}}, {15, {15}}, {9, {9}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const auto written = WrittenAfter({Stitch(0)}, [&](ICreateStitchesContext& context) {
      CStitchManager::StitchOutPut(context, {c.length, 0}, EmbStitchType::Applique,
                                   EmbStitchType::Trim, 10.0);
    });
    std::vector<V> expected;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      // The last stitch carries the second type, here a trim, and those before it carry the first.
      expected.push_back({c.xs[i], 0, i + 1 == c.xs.size() ? kTrim : 4});
    }
    EXPECT_EQ(Values(written), expected);
  }
}

TEST_F(StitchManagerTest, StitchOutPutWithoutAStitchPlacesOneAtTheTarget) {
  // With no stitch to start from there is no distance to split, so the target 500 away is reached
  // at once despite the maximum of 10.
  CStitchManager::StitchOutPut(*ctx, {500, 0}, EmbStitchType::Normal, EmbStitchType::Trim, 10.0);
  EXPECT_EQ(Written(), (std::vector<V>{{500, 0, kTrim}}));
}

TEST_F(StitchManagerTest, StitchOutPutFromAPointIgnoresTheNeedle) {
  Given({Stitch(1000, 1000)});
  // The start is given, so the stitch at (1000, 1000) has no influence: 20 units are split into
  // two tens from (0, 0). The second call has equal ends and writes nothing.
  CStitchManager::StitchOutPut(*ctx, {0, 0}, {0, 20}, EmbStitchType::Normal,
                               EmbStitchType::Normal, 10.0);
  CStitchManager::StitchOutPut(*ctx, {5, 5}, {5, 5}, EmbStitchType::Normal, EmbStitchType::Normal,
                               10.0);
  EXPECT_EQ(Written(), (std::vector<V>{{0, 10}, {0, 20}}));
}

TEST_F(StitchManagerTest, PointSetReachesTheFirstPointInOneStitchAfterAColourChange) {
  // The stitch leaving the colour change keeps its first flag and becomes visible.
  Given({CEmbStitch({0, 0}, EmbStitchType::ColourChange, false, false)});
  // The first point is 100 away but is not split by its maximum of 10. After it, 25 units become
  // 110 and 125, the repeated point adds nothing, and the last 30 units are split at 20.
  CStitchManager::StitchOutPutPointSet(*ctx, {{100, 0}, {125, 0}, {125, 0}, {125, 30}},
                                       {10.0, 10.0, 10.0, 20.0});
  EXPECT_EQ(Written(), (std::vector<V>{{100, 0, kNormal, false, true},
                                       {110, 0},
                                       {125, 0},
                                       {125, 20},
                                       {125, 30}}));
}

TEST_F(StitchManagerTest, PointSetSplitsEverySegmentAfterANormalStitch) {
  Given({Stitch(0)});
  // Each maximum belongs to the segment that leads to the point with the same index: 10 splits the
  // way from 0 to 25, and 4 splits the way up to (25, 10).
  CStitchManager::StitchOutPutPointSet(*ctx, {{25, 0}, {25, 10}}, {10.0, 4.0});
  EXPECT_EQ(Written(), (std::vector<V>{{10, 0}, {25, 0}, {25, 4}, {25, 10}}));
}

TEST_F(StitchManagerTest, PointSetOnAnEmptyContextStartsWithAFreshStitch) {
  // The maximum of 1 is not applied, since nothing comes before the first point. An empty set, as
  // in the second call, is accepted and adds nothing.
  CStitchManager::StitchOutPutPointSet(*ctx, {{300, 0}, {310, 0}}, {1.0, 100.0});
  EXPECT_EQ(Written(), (std::vector<V>{{300, 0}, {310, 0}}));
  CStitchManager::StitchOutPutPointSet(*ctx, {}, {});
  EXPECT_EQ(Written().size(), 2u);
}

TEST_F(StitchManagerTest, PointSetRefusesMissingMaximaBeforeWritingAnything) {
  Given({Stitch(0)});
  // The second segment could not be split without its maximum. The sizes must be compared before
  // the first stitch, or the context would be left with half a line.
  EXPECT_THROW(CStitchManager::StitchOutPutPointSet(*ctx, {{25, 0}, {50, 0}}, {10.0}),
               std::invalid_argument);
  EXPECT_TRUE(Written().empty());
}

TEST_F(StitchManagerTest, SplitPointSetsSewAsThePlainPointSetWhateverTheStitchesBefore) {
  // The split after the first point is made without a context, apart from the sewing: a
  // point set sewn from it must write what the plain point set writes, stitch for stitch,
  // after nothing, a colour change (shown or hidden, with a payload), a stitch on the first
  // point, near it or far, or a stop, for sets with repeats, zero and odd maxima, and
  // sets long enough to be handed over in several batches.
  std::mt19937 random(20);
  const auto uniform = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  enum Before { Nothing, Colour, HiddenColour, OnFirst, Near, Far, StopWithText };
  int cases = 0;
  for (int k = 0; k < 60; ++k) {
    // The first two sets pin the smallest sizes, one and two points. The next four are the long
    // ones, and the rest stay at 300 points or fewer.
    const int count = k == 0 ? 1 : k == 1 ? 2 : k < 6 ? uniform(1500, 4000) : uniform(1, 300);
    std::vector<PointI> points;
    std::vector<double> maxima;
    PointI at{uniform(-5000, 5000), uniform(-5000, 5000)};
    for (int i = 0; i < count; ++i) {
      // About one point in six repeats the one before it, which gives segments of zero length.
      if (uniform(0, 5) != 0) at = {at.x + uniform(-300, 300), at.y + uniform(-300, 300)};
      points.push_back(at);
      const int pick = uniform(0, 9);
      // One pick in ten each gives a maximum of 0, of -3 and one so large that nothing is split.
      // The others lie between 0.5 and 80.
      maxima.push_back(pick == 0 ? 0.0 : pick == 1 ? -3.0 : pick == 2 ? 1e9 : uniform(5, 800) / 10.0);
    }
    if (k % 7 == 3) maxima.push_back(12.5);  // more maxima than points
    std::vector<PointI> afterFirst;
    // The split is made once for each set and reused for all seven starting states, so it cannot
    // depend on the stitch before the set.
    CStitchManager::SplitPointSetAfterFirst(points.data(), maxima.data(), points.size(), afterFirst);
    for (const Before before : {Nothing, Colour, HiddenColour, OnFirst, Near, Far, StopWithText}) {
      std::vector<CEmbStitch> given;
      const PointI first = points.front();
      switch (before) {
        case Nothing: break;
        case Colour: given.emplace_back(PointI{first.x + 900, first.y}, EmbStitchType::ColourChange); break;
        case HiddenColour:
          given.emplace_back(PointI{first.x - 40, first.y + 7}, EmbStitchType::ColourChange, false, false,
                             std::make_unique<StopData>("kept"));
          break;
        case OnFirst: given.emplace_back(first, EmbStitchType::Normal, false, true); break;
        case Near: given.emplace_back(PointI{first.x + 3, first.y - 4}, EmbStitchType::Normal); break;
        case Far: given.emplace_back(PointI{first.x - 777, first.y + 1234}, EmbStitchType::Normal); break;
        case StopWithText:
          given.emplace_back(PointI{first.x + 60, first.y + 60}, EmbStitchType::Stop, true, true,
                             std::make_unique<StopData>("stop"));
          break;
      }
      const auto plain = WrittenAfter(given, [&](ICreateStitchesContext& context) {
        CStitchManager::StitchOutPutPointSet(context, points, maxima);
      });
      // Only the way to the first point depends on the last stitch, so the first point and its
      // maximum are passed separately and settled here.
      const auto split = WrittenAfter(given, [&](ICreateStitchesContext& context) {
        CStitchManager::StitchOutPutSplitPointSet(context, first, maxima.front(), afterFirst);
      });
      ASSERT_EQ(Values(split), Values(plain)) << "set " << k << ", before " << static_cast<int>(before);
      // The values compared above do not include the payload, so its presence is checked stitch by
      // stitch. Equal values also mean equal sizes, which keeps the index into split in range.
      for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(split[i].payload != nullptr, plain[i].payload != nullptr) << "set " << k << ", stitch " << i;
      ++cases;
    }
  }
  EXPECT_EQ(cases, 60 * 7);
}

TEST_F(StitchManagerTest, PolylineTripledSewsThereBackAndThereAgain) {
  // The repeated point must not lead to a stitch in place on any of the three passes. The function
  // returns the end of the line, from which a caller can continue.
  const std::vector<PointI> points = {{10, 0}, {10, 0}};
  const PointI end = CStitchManager::PolylineOutPut(*ctx, {0, 0}, points.data(), points.size(),
                                                    EmbStitchType::Normal, true);
  EXPECT_EQ(end, (PointI{10, 0}));
  EXPECT_EQ(Written(), (std::vector<V>{{10, 0}, {0, 0}, {10, 0}}));
}

TEST_F(StitchManagerTest, PolylineSkipsRepeatsAndNeverSplits) {
  // The first point equals the start and the third equals the second, so two stitches remain. The
  // one of 5000 units stays whole because this form takes no maximum length.
  const std::vector<PointI> points = {{0, 0}, {5000, 0}, {5000, 0}, {5000, 20}};
  const PointI end = CStitchManager::PolylineOutPut(*ctx, {0, 0}, points.data(), points.size(),
                                                    EmbStitchType::Trim, false);
  EXPECT_EQ(end, (PointI{5000, 20}));
  EXPECT_EQ(Written(), (std::vector<V>{{5000, 0, kTrim}, {5000, 20, kTrim}}));
  // With no points the pointer may be null. The start comes back as the end, and nothing is
  // written even though tripling is asked for.
  EXPECT_EQ(CStitchManager::PolylineOutPut(*ctx, {7, 7}, nullptr, 0, EmbStitchType::Normal, true),
            (PointI{7, 7}));
  EXPECT_EQ(Written().size(), 2u);
}

TEST_F(StitchManagerTest, GeneralPolylineSplitsEachPass) {
  const std::vector<PointI> points = {{26, 0}};
  CStitchManager::PolylineOutPut_(*ctx, {0, 0}, points.data(), points.size(),
                                  EmbStitchType::Applique, EmbStitchType::Normal, 10.0, true);
  // Each pass is split from its own start, so the way back has its stitches at 16 and 6 and not at
  // 20 and 10. The first type marks the stitches in between and the second type the end of each
  // pass.
  EXPECT_EQ(Written(), (std::vector<V>{{10, 0, 4}, {20, 0, 4}, {26, 0}, {16, 0, 4}, {6, 0, 4},
                                       {0, 0}, {10, 0, 4}, {20, 0, 4}, {26, 0}}));
}

TEST_F(StitchManagerTest, ColourOutPutAddsTheThreadThenTheChange) {
  // With neither a stitch nor a position there is no place for the change, and then the thread
  // must not be added either, or threads and colour changes would no longer match in number.
  CStitchManager::ColourOutPut(*ctx, NamedThread("A"));
  EXPECT_TRUE(Written().empty());
  EXPECT_TRUE(CachedThreads(object).empty());

  CStitchManager::ColourOutPut(*ctx, NamedThread("B"), {40, 50});
  Given({Hidden(60, 70)});
  // Without a position of its own, the change takes that of the last stitch, (60, 70).
  CStitchManager::ColourOutPut(*ctx, NamedThread("C"));
  // The whole cache is read because Given was called after the first colour change, so Written
  // would skip the wrong entry.
  const auto all = Values(CachedStitches(object));
  EXPECT_EQ(all, (std::vector<V>{{40, 50, kColour}, {60, 70, kNormal, true, false},
                                 {60, 70, kColour}}));
  const auto threads = CachedThreads(object);
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[0].serialNumber, "B");
  EXPECT_EQ(threads[1].serialNumber, "C");
}

TEST_F(StitchManagerTest, StopOutPutCarriesTheTextOnTheLastStitch) {
  // A stop needs a stitch to stand on. With none in the context, the text is dropped along with
  // it.
  CStitchManager::StopOutPut(*ctx, "ignored");
  EXPECT_TRUE(Written().empty());
  Given({Hidden(3, 4)});
  CStitchManager::StopOutPut(*ctx, "Change the fabric");
  const auto cached = CachedStitches(object);
  ASSERT_EQ(cached.size(), 2u);
  EXPECT_EQ(ValueOf(cached[1]), (V{3, 4, kStop, true, false}));
  // The cast gives null if the payload has another type, so the assertion below has to come before
  // the text is read.
  const auto* payload = dynamic_cast<const StopData*>(cached[1].payload.get());
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->text, "Change the fabric");
}

TEST_F(StitchManagerTest, AlignmentMarksEndWhereTheyStart) {
  struct Case {
    int type;
    std::vector<std::pair<int, int>> positions;
  };
  // The marks have arms 50 long and return to the centre after each arm. Type 0 sews all four
  // arms, types 1 to 4 two neighbouring ones, and type 5 one stitch in place. In 256 + 5 = 261 the
  // low byte is 5, and in -1 it is 255, which draws nothing.
  const std::vector<Case> cases = {
      {0,
       {{50, 100}, {100, 100}, {150, 100}, {100, 100}, {100, 50}, {100, 100}, {100, 150},
        {100, 100}}},
      {1, {{100, 150}, {100, 100}, {150, 100}, {100, 100}}},
      {2, {{50, 100}, {100, 100}, {100, 150}, {100, 100}}},
      {3, {{150, 100}, {100, 100}, {100, 50}, {100, 100}}},
      {4, {{100, 50}, {100, 100}, {50, 100}, {100, 100}}},
      {5, {{100, 100}}},
      {6, {}},
      {7, {}},
      {-1, {}},
      {256 + 5, {{100, 100}}},  // only the low byte counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto written = WrittenAfter({Hidden(100, 100)}, [&](ICreateStitchesContext& context) {
      CStitchManager::AlignmentStitch(context, c.type);
    });
    EXPECT_EQ(Positions(written), c.positions);
    // The stitch given beforehand is hidden, so the default flags here show that the marks do not
    // copy theirs from it.
    for (const auto& s : written) EXPECT_EQ(ValueOf(s), (V{s.position.x, s.position.y}));
  }
  CStitchManager::AlignmentStitch(*ctx, 0);  // no stitch in this context yet
  EXPECT_TRUE(Written().empty());
}

TEST_F(StitchManagerTest, TieShapesAroundTheLastStitch) {
  // Offsets from the last stitch, indexed by tie type. Most shapes run out by 8, back to 2, out to
  // 6 and home again, and each of them ends at 0, 0 so that sewing goes on from where it stood.
  // The two empty rows stand for types 9 and 10, which the loop skips.
  const std::vector<std::vector<std::pair<int, int>>> offsets = {
      {{0, 8}, {-4, 4}, {4, 4}, {0, 0}},     {{-8, 0}, {-2, 0}, {-6, 0}, {0, 0}},
      {{8, 0}, {2, 0}, {6, 0}, {0, 0}},      {{0, -8}, {0, -2}, {0, -6}, {0, 0}},
      {{0, 8}, {0, 2}, {0, 6}, {0, 0}},      {{-8, -8}, {-2, -2}, {-6, -6}, {0, 0}},
      {{8, -8}, {2, -2}, {6, -6}, {0, 0}},   {{-8, 8}, {-2, 2}, {-6, 6}, {0, 0}},
      {{8, 8}, {2, 2}, {6, 6}, {0, 0}},      {},
      {},
  };
  for (int type = 0; type < 12; ++type) {
    if (type == 9 || type == 10) continue;  // the automatic ties, below
    SCOPED_TRACE(type);
    const auto written = WrittenAfter(
        {CEmbStitch({100, 200}, EmbStitchType::Normal, false, true)},
        [&](ICreateStitchesContext& context) { CStitchManager::TieStitch(context, type, nullptr); });
    // The needle-down, then the tie: copies of the last stitch with its flags.
    std::vector<V> expected = {{100, 200, kNormal, true, false}};
    // Type 11 has no shape but still gets its needle-down stitch. This condition also keeps the
    // index inside the table, which ends at 10.
    if (type < 9) {
      for (const auto& [dx, dy] : offsets[static_cast<std::size_t>(type)]) {
        expected.push_back({100 + dx, 200 + dy, kNormal, false, true});
      }
    }
    EXPECT_EQ(Values(written), expected);
  }
}

TEST_F(StitchManagerTest, TieAfterAColourChangeOfAnotherObjectStartsWithANeedleDown) {
  // The window holds a colour change, the current object nothing yet.
  TestObject colour;
  // The colour change goes into the second object, so it never shows in Written, yet the context
  // still offers it as the last stitch once that object is popped. The tie takes its position but
  // not its type.
  ctx->PushCurrentObject(&colour);
  CStitchManager::ColourOutPut(*ctx, NamedThread("A"), {10, 10});
  ctx->PopCurrentObject();
  CStitchManager::TieStitch(*ctx, 2, nullptr);
  EXPECT_EQ(Written(), (std::vector<V>{{10, 10, kNormal, true, false},
                                       {18, 10},
                                       {12, 10},
                                       {16, 10},
                                       {10, 10}}));
}

TEST_F(StitchManagerTest, TieWithADirectionButNoStitchStartsAtTheOrigin) {
  const PointF direction{1, 0};
  // The direction is enough to make the tie, and its anchor is then (0, 0). The test below shows
  // that without both nothing is added.
  CStitchManager::TieStitch(*ctx, 2, &direction);
  EXPECT_EQ(Written(), (std::vector<V>{{0, 0, kNormal, true, false}, {8, 0}, {2, 0}, {6, 0}, {0, 0}}));
}

TEST_F(StitchManagerTest, TieWithoutStitchOrDirectionAddsNothing) {
  CStitchManager::TieStitch(*ctx, 0, nullptr);
  CStitchManager::TieStitch(*ctx, 9, nullptr);
  EXPECT_TRUE(Written().empty());
}

TEST_F(StitchManagerTest, AutomaticTieTypesFollowTheStitchesOrTheDirection) {
  // Type 9 works out its direction from these two stitches and runs back from 100 toward 0: 92,
  // 98, 94 and 100. Since it ends where it began, the second tie also starts at (100, 0), and it
  // follows the given direction upward in y.
  Given({Stitch(0), Stitch(100)});
  CStitchManager::TieStitch(*ctx, 9, nullptr);
  const PointF direction{0, 1};
  CStitchManager::TieStitch(*ctx, 10, &direction);
  EXPECT_EQ(Positions(CachedStitches(object)),
            (std::vector<std::pair<int, int>>{{0, 0},
                                              {100, 0},
                                              {100, 0},  // needle-down
                                              {92, 0},
                                              {98, 0},
                                              {94, 0},
                                              {100, 0},
                                              {100, 0},  // needle-down
                                              {100, 8},
                                              {100, 2},
                                              {100, 6},
                                              {100, 0}}));
}

TEST_F(StitchManagerTest, AutoTieRunsBackOverTheLastStitch) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> given;
    std::vector<std::pair<int, int>> tie;
  };
  // The tie runs toward the nearest earlier stitch that lies elsewhere, looked for among the last
  // six stitches including the last one. In the case with seven stitches the differing one is just
  // out of reach, so the tie falls back to 45 degrees. There, 8 units are 5.66 on each axis, and
  // from (5, 5) this gives -0.66, rounded to -1.
  const std::vector<Case> cases = {
      {"along x", {{0, 0}, {100, 0}}, {{92, 0}, {98, 0}, {94, 0}, {100, 0}}},
      {"two on one spot, 45 degrees", {{5, 5}, {5, 5}}, {{-1, -1}, {4, 4}, {1, 1}, {5, 5}}},
      {"reference four back",
       {{100, 30}, {100, 0}, {100, 0}, {100, 0}, {100, 0}},
       {{100, 8}, {100, 2}, {100, 6}, {100, 0}}},
      {"reference six back",
       {{0, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 0}, {100, 0}},
       {{92, 0}, {98, 0}, {94, 0}, {100, 0}}},
      {"nothing within six, 45 degrees",
       {{0, 0}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}},
       {{-6, 3}, {-1, 8}, {-4, 5}, {0, 9}}},
      {"one stitch only", {{0, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CEmbStitch> given;
    for (const auto& [x, y] : c.given) given.push_back(Stitch(x, y));
    const auto written = WrittenAfter(given, [](ICreateStitchesContext& context) {
      CStitchManager::AutoTieStitch(context, nullptr);
    });
    EXPECT_EQ(Positions(written), c.tie);
  }
}

TEST_F(StitchManagerTest, AutoTieAlongAGivenDirectionIsNotNormalised) {
  Given({CEmbStitch({50, 50}, EmbStitchType::Stop, true, false)});
  // The direction is multiplied by 8, 2 and 6 as it stands, which gives the offsets (4, -2), (1,
  // -0.5) and (3, -1.5). The halves are rounded away from zero, to -1 and -2, so y becomes 49 and
  // 48.
  const PointF direction{0.5f, -0.25f};
  CStitchManager::AutoTieStitch(*ctx, &direction);
  // Copies of the anchor made normal stitches; its flags stay.
  EXPECT_EQ(Written(), (std::vector<V>{{54, 48, kNormal, true, false},
                                       {51, 49, kNormal, true, false},
                                       {53, 48, kNormal, true, false},
                                       {50, 50, kNormal, true, false}}));
}

TEST(StitchManager, NeedleDownModes) {
  struct Case {
    const char* name;
    std::vector<CEmbStitch> before;
    bool byEarlierObject;  // the stitches before belong to another object
    int mode;
    bool adds;
  };
  // The point asked for is (30, 40). Mode 0 adds the stitch only after a normal stitch on that
  // spot; a colour change there does not count. Mode 1 also adds it when the current object has no
  // stitch yet, wherever the last one lies.
  const std::vector<Case> cases = {
      {"0 after a normal stitch at p", {Stitch(30, 40)}, false, 0, true},
      {"0 after a normal stitch elsewhere", {Stitch(31, 40)}, false, 0, false},
      {"0 after a colour change at p", {Stitch(30, 40, EmbStitchType::ColourChange)}, false, 0,
       false},
      {"0 without stitches", {}, false, 0, false},
      {"1 in a fresh object", {Stitch(0, 0)}, true, 1, true},
      {"1 after the object's own stitch elsewhere", {Stitch(0, 0)}, false, 1, false},
      {"1 after the object's own stitch at p", {Stitch(30, 40)}, false, 1, true},
      {"2 always", {Stitch(0, 0)}, false, 2, true},
      {"3 never", {Stitch(30, 40)}, false, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both objects are declared before the context and so outlive it. This matters because neither
    // is popped before the end of the round.
    TestObject earlier;
    TestObject target;
    const auto context = ICreateStitchesContext::MakeDefault(1.0, 1.0, {});
    context->PushCurrentObject(c.byEarlierObject ? &earlier : &target);
    for (const auto& s : c.before) context->Add(s);
    // The target is pushed on top of the earlier object, so it is current and still without
    // stitches, while the context already has a last stitch.
    if (c.byEarlierObject) context->PushCurrentObject(&target);
    CStitchManager::EnsureNeedleDown(*context, {30, 40}, static_cast<EIsFirstStitch>(c.mode));
    auto written = CachedStitches(target);
    // When an earlier object holds the stitches, the target's cache contains only the result, and
    // removing entries by count would go past its end.
    if (!c.byEarlierObject) {
      written.erase(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(c.before.size()));
    }
    const std::vector<V> expected =
        c.adds ? std::vector<V>{{30, 40, kNormal, true, false}} : std::vector<V>{};
    EXPECT_EQ(Values(written), expected);
  }
}

TEST_F(StitchManagerTest, NeedlePointsAreFreshStitches) {
  Given({CEmbStitch({1, 1}, EmbStitchType::Trim, false, false)});
  // The first point lies on the last stitch and is still added. Both results have default flags
  // and the normal type, taking nothing from the trim, and of the two points passed to
  // AddNeedlePoint only the second is written.
  CStitchManager::AddNeedlePoint0(*ctx, {1, 1});
  CStitchManager::AddNeedlePoint(*ctx, {99, 99}, {2, 3});
  EXPECT_EQ(Written(), (std::vector<V>{{1, 1}, {2, 3}}));
}

TEST(StitchManager, MulDivKnownAnswers) {
  struct Case {
    int a, b, c, expected;
  };
  // The product is formed in more than 32 bits: 65536 * 65536 alone is 4294967296. The quotient is
  // cut toward zero, so -21 / 2 gives -10, and a divisor of 0 counts as 1, so 5 * 5 stays 25. The
  // smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
  const std::vector<Case> cases = {
      {65536, 65536, 65536, 65536},
      {7, -3, 2, -10},
      {5, 5, 0, 25},
      {0, 123, 0, 0},
      {-7, -3, 2, 10},
      {-7, 3, -2, 10},
      {-7, -3, -2, -10},
      {2147483647, 2147483647, 2147483647, 2147483647},
      {-2147483647 - 1, 3, 6, -1073741824},
      {1, -2147483647 - 1, -2147483647 - 1, 1},
      {3, 5, 7, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CStitchManager::MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(StitchManager, MulDivAgreesWithAWideProduct) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> any(INT32_MIN, INT32_MAX);
  std::uniform_int_distribution<int> small(-70000, 70000);
  for (int i = 0; i < 20000; ++i) {
    const int c = any(random);
    const int a = small(random);
    // b chosen so that the quotient fits in 32 bits.
    const std::int64_t limit = c == 0 ? 0 : std::abs(static_cast<std::int64_t>(c)) * 30000 / 70000;
    // With a at most 70000 and b at most 3/7 of c in size, the quotient stays within 30000. For c
    // = 0 the limit is 0, so b and the expected result are 0 as well.
    const int b = static_cast<int>(std::uniform_int_distribution<std::int64_t>(-limit, limit)(random));
    const std::int64_t expected = static_cast<std::int64_t>(a) * b / (c == 0 ? 1 : c);
    ASSERT_EQ(CStitchManager::MulDiv(a, b, c), expected) << a << " " << b << " " << c;
  }
}

TEST(StitchManager, WidenStitchMovesBothEndsOutward) {
  PointI a{0, 0};
  PointI b{10, 0};
  // The return value is the shift: 50 % of (10, 0) is (5, 0), taken from the first end and added
  // to the second. Both ends are changed in place.
  EXPECT_EQ(CStitchManager::WidenStitch(a, b, 50), (PointI{5, 0}));
  EXPECT_EQ(a, (PointI{-5, 0}));
  EXPECT_EQ(b, (PointI{15, 0}));

  // Truncation toward zero; a negative percentage narrows.
  PointI c{0, 0};
  PointI d{-7, 3};
  // Half of (-7, 3) is (-3.5, 1.5), which is cut to (-3, 1). The two ends move by the same whole
  // numbers, so the stitch stays centred.
  EXPECT_EQ(CStitchManager::WidenStitch(c, d, 50), (PointI{-3, 1}));
  EXPECT_EQ(c, (PointI{3, -1}));
  EXPECT_EQ(d, (PointI{-10, 4}));
  PointI e{0, 0};
  PointI f{100, 0};
  CStitchManager::WidenStitch(e, f, -10);
  EXPECT_EQ(e, (PointI{10, 0}));
  EXPECT_EQ(f, (PointI{90, 0}));

  // Products beyond 32 bits.
  PointI g{0, 0};
  PointI h{30000000, -30000000};
  // 30000000 * 100 is 3000000000, more than an int holds, so the percentage must be taken in a
  // wider type before dividing.
  EXPECT_EQ(CStitchManager::WidenStitch(g, h, 100), (PointI{30000000, -30000000}));
  EXPECT_EQ(g, (PointI{-30000000, 30000000}));
  EXPECT_EQ(h, (PointI{60000000, -60000000}));
}

TEST(StitchManager, GenerateIndicesMatchesInOrderAndSpreadsTheRest) {
  const std::vector<PointI> line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
  struct Case {
    const char* name;
    std::vector<PointI> controls;
    std::vector<int> expected;
  };
  // Matching goes forward along the line from the last match, which it may use again. In the third
  // case (4, 0) is found at 4 but (1, 0) lies behind it, so two controls are left. They take the
  // thirds of the way from 4 to the last index 6, and 4.67 and 5.33 are cut to 4 and 5.
  const std::vector<Case> cases = {
      {"all on the line", {{0, 0}, {2, 0}, {6, 0}}, {0, 2, 6}},
      {"repeated control", {{0, 0}, {0, 0}, {3, 0}}, {0, 0, 3}},
      {"out of order is unmatched", {{4, 0}, {1, 0}, {9, 9}}, {4, 4, 5}},
      {"rest spread", {{0, 0}, {9, 9}, {9, 9}}, {0, 2, 4}},
      {"none matched", {{9, 9}, {8, 8}, {7, 7}}, {0, 2, 4}},
      {"one unmatched", {{9, 9}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with -1, which is no valid index, so an entry that was never written would show up in
    // the comparison.
    std::vector<int> indices(c.controls.size(), -1);
    CStitchManager::GenerateIndices(line.data(), static_cast<int>(line.size()), c.controls.data(),
                                    static_cast<int>(c.controls.size()), indices.data());
    EXPECT_EQ(indices, c.expected);
  }
}

TEST(StitchManager, PathWritersFillCursorsAndCounters) {
  std::vector<PointI> points(6);
  // The buffers are just large enough for both calls: a line takes two points and a curve four,
  // with one kind each. The 9 is neither of the kinds written, so a kind left unset would be
  // noticed.
  std::vector<std::uint8_t> kinds(2, 9);
  PointI* pointCursor = points.data();
  std::uint8_t* kindCursor = kinds.data();
  int pointCount = 0;
  int segmentCount = 0;
  // The cursors are moved past what was written, so the next call continues behind it, and the
  // counters are added to and not set.
  CStitchManager::AddLine({1, 1}, {2, 2}, pointCursor, kindCursor, &pointCount, &segmentCount);
  CStitchManager::AddCubicBezier({2, 2}, {3, 3}, {4, 4}, {5, 5}, pointCursor, kindCursor,
                                 &pointCount, &segmentCount);
  EXPECT_EQ(pointCursor, points.data() + 6);
  EXPECT_EQ(kindCursor, kinds.data() + 2);
  EXPECT_EQ(points, (std::vector<PointI>{{1, 1}, {2, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
  EXPECT_EQ(kinds, (std::vector<std::uint8_t>{0, 1}));
  EXPECT_EQ(pointCount, 6);
  EXPECT_EQ(segmentCount, 2);

  // A counting pass without outputs.
  PointI* noPoints = nullptr;
  std::uint8_t* noKinds = nullptr;
  // Null cursors stay null and null counters are skipped. The line therefore adds its 2 points to
  // the 6 counted before, and the curve adds only its segment, which makes 3.
  CStitchManager::AddLine({0, 0}, {1, 1}, noPoints, noKinds, &pointCount, nullptr);
  CStitchManager::AddCubicBezier({0, 0}, {0, 0}, {0, 0}, {0, 0}, noPoints, noKinds, nullptr,
                                 &segmentCount);
  EXPECT_EQ(noPoints, nullptr);
  EXPECT_EQ(pointCount, 8);
  EXPECT_EQ(segmentCount, 3);
}

TEST(StitchManager, CardinalCurveSpreadIntoFourPointSegments) {
  const std::vector<PointI> points = {{0, 0}, {100, 50}, {200, 0}, {300, 80}};
  KyvSoftware::Maths::CCardinalSpline spline;
  spline.points = points.data();
  spline.pointCount = static_cast<int>(points.size());
  // Neighbouring segments share their end points here, so 4 points give 3 * 4 - 2 = 10 entries.
  std::vector<PointI> bezier(3 * points.size() - 2);
  spline.GetCardinalSplinePoints(bezier.data());

  // In this layout each segment has four points of its own, 12 in all, so every inner point
  // appears twice: as the end of one segment and as the start of the next. That is why segment k
  // starts at 4 * k here and at 3 * k in bezier.
  std::vector<PointI> out(4 * (points.size() - 1), PointI{-1, -1});
  CStitchManager::DrawCardinalCurve(points.data(), static_cast<int>(points.size()), out.data());
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    SCOPED_TRACE(k);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(out[4 * k + i], bezier[3 * k + i]);
    EXPECT_EQ(out[4 * k], points[k]);
    EXPECT_EQ(out[4 * k + 3], points[k + 1]);
  }

  PointI untouched{-1, -1};
  // A single point has no segment, so nothing may be written to the output.
  CStitchManager::DrawCardinalCurve(points.data(), 1, &untouched);
  EXPECT_EQ(untouched, (PointI{-1, -1}));
}

}  // namespace stitch_manager_test
