/*
 * Checks the pass that divides long stitches into short ones by a given length. A test fills a
 * test object's cache, runs ApplyFeltingNeedleProcessing on the object and reads the same cache
 * back, so the result replaces the input in place. The cases fix where new points fall, which
 * stitches are left whole, and that commands, payloads and threads survive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "designobjects/DesignObjectTestSupport.h"
#include "designobjects/base/MyObject.h"
#include "zr4/emb/StopData.h"

namespace felting_needle_processing_test {

using namespace DesignObjectTests;
using KyvSoftware::Zr4::CEmbStitch;
using Points = std::vector<std::pair<int, int>>;

TEST(FeltingNeedleProcessing, SplitsLongPlainSegments) {
  struct Case {
    int length;
    PointI to;
    Points expected;
  };
  // The last piece takes up what is left, so it can be longer or shorter than the length. With 4,
  // a run of 10 gives 4 and then 6. The run to (-10, -5) is about 11.18 long: 4 along is (-3.58,
  // -1.79), 8 along is (-7.16, -3.58), and about 3.18 remains.
  const Case cases[] = {
      {4, {10, 0}, {{0, 0}, {4, 0}, {10, 0}}},
      {4, {7, 0}, {{0, 0}, {7, 0}}},  // up to 2a - 1 stays whole
      {4, {8, 0}, {{0, 0}, {4, 0}, {8, 0}}},
      {4, {-12, 0}, {{0, 0}, {-4, 0}, {-8, 0}, {-12, 0}}},
      {10, {30, 40}, {{0, 0}, {6, 8}, {12, 16}, {18, 24}, {24, 32}, {30, 40}}},
      {4, {-10, -5}, {{0, 0}, {-4, -2}, {-7, -4}, {-10, -5}}},  // rounded to the nearest
      {1, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a " << c.length << " to " << c.to.x << "," << c.to.y);
    TestObject object;
    FillCache(object, {Stitch(0), Stitch(c.to.x, c.to.y)});
    ApplyFeltingNeedleProcessing(object, c.length);
    const std::vector<CEmbStitch> stitches = CachedStitches(object);
    EXPECT_EQ(Positions(stitches), c.expected);
    for (const CEmbStitch& s : stitches) {
      // Inserted points must look like ordinary stitches: normal type, both flags set and no
      // payload.
      EXPECT_EQ(s.type, EmbStitchType::Normal);
      EXPECT_TRUE(s.flag && s.visible);
      EXPECT_EQ(s.payload, nullptr);
    }
  }
}

TEST(FeltingNeedleProcessing, LeavesCommandsAndThePlainStitchAfterThemAlone) {
  TestObject object;
  // A segment is split only when a plain stitch precedes it, so the runs of 100 after the trim,
  // stop, colour change and applique stay whole. Only 100 to 110 gains a point, at 104, which
  // moves each later stitch up by one index: the stop goes from 4 to 5.
  const std::vector<CEmbStitch> input = {
      Stitch(0),
      Stitch(0, 0, EmbStitchType::Trim),
      Stitch(100),  // the jump after the trim
      Stitch(110),  // split: 10 after a plain stitch
      CEmbStitch({110, 0}, EmbStitchType::Stop, true, true,
                 std::make_unique<KyvSoftware::Zr4::StopData>("cut")),
      Stitch(200),
      Stitch(200, 0, EmbStitchType::ColourChange),
      Stitch(300),
      Stitch(300, 0, EmbStitchType::Applique),
      Stitch(400),
  };
  FillCache(object, input, {NamedThread("1"), NamedThread("2")});
  ApplyFeltingNeedleProcessing(object, 4);

  const std::vector<CEmbStitch> stitches = CachedStitches(object);
  EXPECT_EQ(Positions(stitches), (Points{{0, 0}, {0, 0}, {100, 0}, {104, 0}, {110, 0}, {110, 0},
                                         {200, 0}, {200, 0}, {300, 0}, {300, 0}, {400, 0}}));
  ASSERT_EQ(stitches.size(), 11u);
  EXPECT_EQ(stitches[1].type, EmbStitchType::Trim);
  EXPECT_EQ(stitches[5].type, EmbStitchType::Stop);
  const auto* stop = dynamic_cast<const KyvSoftware::Zr4::StopData*>(stitches[5].payload.get());
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->text, "cut");
  EXPECT_EQ(stitches[7].type, EmbStitchType::ColourChange);
  EXPECT_EQ(stitches[9].type, EmbStitchType::Applique);

  const std::vector<CEmbThread> threads = CachedThreads(object);
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[0].serialNumber, "1");
  EXPECT_EQ(threads[1].serialNumber, "2");
}

TEST(FeltingNeedleProcessing, LengthBelowOneLeavesTheCacheUnchanged) {
  // A length of 1 still splits, so 0 is the first value that turns the pass off.
  for (int length : {0, -1, -100}) {
    SCOPED_TRACE(length);
    TestObject object;
    FillCache(object, {Stitch(0), Stitch(50)}, {NamedThread("t")});
    ApplyFeltingNeedleProcessing(object, length);
    EXPECT_EQ(Positions(CachedStitches(object)), (Points{{0, 0}, {50, 0}}));
    EXPECT_EQ(CachedThreads(object).size(), 1u);
  }
}

TEST(FeltingNeedleProcessing, EmptyCacheStaysEmpty) {
  TestObject object;
  ApplyFeltingNeedleProcessing(object, 4);
  EXPECT_TRUE(CachedStitches(object).empty());
}

}  // namespace felting_needle_processing_test
