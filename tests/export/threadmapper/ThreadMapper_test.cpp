/*
 * Checks how a mapper made by MakeThreadMapperOnDataSet turns a red, green and blue input into a
 * thread. The tests build small charts with Row and mostly look at the serial number of the
 * returned thread, which tells the row picked. Together they fix the rules: the nearest colour as
 * CdbCompareColours measures it, the earlier row on a tie, placeholders skipped, and a black rayon
 * thread when nothing can be matched.
 */
#include "export/threadmapper/ThreadMapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designobjects/base/ThreadColourComparison.h"

namespace KyvSoftware::RorodIdev {
namespace thread_mapper_test {
namespace {

std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
         static_cast<std::uint32_t>(b) << 16;
}

S Row(const char* code, std::uint32_t colour, const char* name = "", int material = 8, int weight = 5) {
  return S{code, name, material, weight, colour, false};
}

// The thread given when there is no row to match; even the range name is left out of it. The size
// check is fatal so that colours[0] exists, but it ends this helper only, and the calling test
// goes on.
void ExpectBlackFallback(const Zr4::CEmbThread& thread) {
  ASSERT_EQ(thread.colours.size(), 1u);
  EXPECT_EQ(thread.colours[0].colour, 0u);
  EXPECT_EQ(thread.colours[0].length, 1u);
  EXPECT_EQ(thread.threadWeight, 40);
  EXPECT_EQ(thread.materialType, Zr4::kMaterialRayon);
  EXPECT_EQ(thread.manufacturerName, "");
  EXPECT_EQ(thread.serialNumber, "");
  EXPECT_EQ(thread.nickName, "");
  EXPECT_EQ(thread.blend, 0);
  EXPECT_EQ(thread.colourEffect, nullptr);
}

// The expected row stands last in both charts, so it can only win by being nearer, not by coming
// first.
TEST(ThreadMapper, DistanceOfTheWorkedExample) {
  // Black against 0, 5, 21: (0.5 * 5.079 + sqrt(466)) / 569.173.
  EXPECT_NEAR(CdbCompareColours(Rgb(0, 0, 0), Rgb(0, 5, 21)), 0.042389, 5e-7);
  // 0, 0, 23 lies just beyond it (0.04271) and 0, 0, 22 just inside (0.04086).
  const ThreadMapper beyond =
      MakeThreadMapperOnDataSet("T", {Row("far", Rgb(0, 0, 23)), Row("example", Rgb(0, 5, 21))});
  EXPECT_EQ(beyond(0, 0, 0).serialNumber, "example");
  const ThreadMapper inside = MakeThreadMapperOnDataSet(
      "T", {Row("far", Rgb(0, 0, 23)), Row("example", Rgb(0, 5, 21)), Row("near", Rgb(0, 0, 22))});
  EXPECT_EQ(inside(0, 0, 0).serialNumber, "near");
}

TEST(ThreadMapper, ThreadCarriesTheRowAndTheRangeName) {
  const ThreadMapper mapper = MakeThreadMapperOnDataSet(
      "Some Range 40", {Row("0017", Rgb(248, 255, 255), "Paper White", 7, 5), Row("9", Rgb(10, 20, 30))});
  const Zr4::CEmbThread thread = mapper(250, 250, 250);
  ASSERT_EQ(thread.colours.size(), 1u);
  EXPECT_EQ(thread.colours[0].colour, Rgb(248, 255, 255));  // the row's colour, not the input
  EXPECT_EQ(thread.colours[0].length, 1u);
  EXPECT_EQ(thread.manufacturerName, "Some Range 40");
  EXPECT_EQ(thread.serialNumber, "0017");
  EXPECT_EQ(thread.nickName, "Paper White");
  EXPECT_EQ(thread.materialType, Zr4::kMaterialPolyester);
  EXPECT_EQ(thread.threadWeight, 40);
  EXPECT_EQ(thread.blend, 0);
  EXPECT_EQ(thread.colourEffect, nullptr);
}

// The rows hold table indexes, not the values themselves: weight index 1 gives 18 and index 4
// gives 35.
TEST(ThreadMapper, MaterialAndWeightComeFromTheTables) {
  struct Case {
    int materialIndex, weightIndex;
    std::uint8_t material, weight;
  };
  const Case cases[] = {{0, 0, 0, 12}, {3, 1, 3, 18}, {7, 4, 7, 35}, {8, 5, 8, 40}, {10, 8, 10, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.materialIndex);
    const ThreadMapper mapper =
        MakeThreadMapperOnDataSet("R", {Row("1", Rgb(1, 2, 3), "", c.materialIndex, c.weightIndex)});
    const Zr4::CEmbThread thread = mapper(1, 2, 3);
    EXPECT_EQ(thread.materialType, c.material);
    EXPECT_EQ(thread.threadWeight, c.weight);
  }
}

// A row that is out of the running stands first, so the winner is not simply index 0. A later row
// has to be strictly nearer to win.
TEST(ThreadMapper, EqualDistancesGoToTheEarlierRow) {
  const ThreadMapper mapper = MakeThreadMapperOnDataSet(
      "R", {Row("a", Rgb(9, 9, 9)), Row("first", Rgb(100, 50, 25)), Row("second", Rgb(100, 50, 25))});
  EXPECT_EQ(mapper(100, 50, 25).serialNumber, "first");
  EXPECT_EQ(mapper(110, 60, 30).serialNumber, "first");
}

TEST(ThreadMapper, EmptyChartAnswersBlack) {
  const ThreadMapper mapper = MakeThreadMapperOnDataSet("Named", {});
  ExpectBlackFallback(mapper(255, 255, 255));
}

// The placeholder stores the very colour asked for, yet the row one step away wins. Placing it
// before and between real rows also checks that skipping it does not shift the row reported.
TEST(ThreadMapper, RowsWithoutKnownColourAreNeverPicked) {
  S unknown = Row("placeholder", Rgb(0, 0, 0), "Listed");
  unknown.colourUnknown = true;
  const ThreadMapper mapper =
      MakeThreadMapperOnDataSet("R", {unknown, Row("dark", Rgb(0, 0, 1)), unknown, Row("light", Rgb(250, 250, 250))});
  EXPECT_EQ(mapper(0, 0, 0).serialNumber, "dark");
  EXPECT_EQ(mapper(255, 255, 255).serialNumber, "light");
  // With nothing matchable the chart behaves as empty.
  ExpectBlackFallback(MakeThreadMapperOnDataSet("R", {unknown})(0, 0, 0));
}

// target gives null when another callable type is stored, hence the fatal checks. Equal rows at
// different addresses show that the copy has its own list.
TEST(ThreadMapper, CopiesOwnTheirRows) {
  const ThreadMapper mapper = MakeThreadMapperOnDataSet("R", {Row("1", Rgb(1, 1, 1)), Row("2", Rgb(2, 2, 2))});
  const ThreadMapper copy = mapper;  // NOLINT(performance-unnecessary-copy-initialization)
  const auto* a = mapper.target<CThreadMapperOnDataSet>();
  const auto* b = copy.target<CThreadMapperOnDataSet>();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->Rows(), b->Rows());
  EXPECT_NE(a->Rows().data(), b->Rows().data());
  EXPECT_EQ(b->RangeName(), "R");
}

}  // namespace
}  // namespace thread_mapper_test
}  // namespace KyvSoftware::RorodIdev
