/*
 * Checks how a fill with changing density or colour is turned into a plan: one integer per row,
 * where 0 leaves the row empty and another value marks it as stitched. In colour plans that value
 * is the thread's place in the thread list, counted from 1. The tests start at FillLines, which
 * walks one segment and hands an accumulator on to the next. They go on to the free functions that
 * build whole plans from markers, and end with the preview, whose drawing calls a recorder
 * collects. Most expected rows are exact, so a change in rounding or in the starting offset shows
 * up here.
 */
#include "designobjects/engines/GradientDistribution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace gradient_distribution_test {

using namespace KyvSoftware::CanFileManager::Private;
using ShapeListObjects::IFillStitchDraw;
using ShapeListObjects::Properties::FillDensityData2;
using ShapeListObjects::Properties::FillDensityMarker;
using KyvSoftware::Zr4::CEmbThread;
using Plan = std::vector<std::int32_t>;

namespace {

// Only the red channel and the code vary, so two threads made with the same arguments have equal
// fields, which the tests on merged threads rely on. The code fills the last two arguments alike.
CEmbThread Thread(const std::string& code, std::uint8_t red) {
  return KyvSoftware::Zr4::MakeEmbThread(red, 0, 0, 40, KyvSoftware::Zr4::kMaterialRayon, "Maker",
                                         code, code);
}

// The default thread serves the density plans, where the tests look at rows and not at colours.
FillDensityMarker Marker(float position, float density, const CEmbThread& thread = {}) {
  FillDensityMarker m;
  FillDensityData2::Initialize(m, position, density, 0, thread);
  return m;
}

FillDensityData2 Data(std::uint32_t type, int base, std::vector<FillDensityMarker> markers) {
  FillDensityData2 data;
  data.type = type;
  data.baseDensity = base;
  data.markers = std::move(markers);
  return data;
}

// Drops the values and keeps the row indexes, so a test that cares which thread a row got has to
// compare the plan itself.
std::vector<int> StitchedRows(const Plan& plan) {
  std::vector<int> rows;
  for (std::size_t i = 0; i < plan.size(); ++i)
    if (plan[i] != 0) rows.push_back(static_cast<int>(i));
  return rows;
}

}  // namespace

TEST(GradientDistribution, SegmentWalkPicksOneRowPerBaseDensityOfSteps) {
  Plan plan(10, 0);
  // The second argument is the accumulator left by the segment before, the fourth and fifth are
  // the first row and the row after the last. With density 1 and base 2 every second step picks a
  // row, and the ten steps come out even, so 0 is handed on.
  const double acc = CGradientDistribution::FillLines(plan, 0, 0, 0, 10, 1, 1, 2, 1, 0);
  EXPECT_EQ(StitchedRows(plan), (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_DOUBLE_EQ(acc, 0.0);
  // An empty or reversed segment changes nothing.
  EXPECT_DOUBLE_EQ(CGradientDistribution::FillLines(plan, 0.25, 0, 5, 5, 1, 1, 2, 1, 0), 0.25);
  EXPECT_DOUBLE_EQ(CGradientDistribution::FillLines(plan, 0.25, 0, 7, 3, 1, 1, 2, 1, 0), 0.25);
}

TEST(GradientDistribution, PickMovesToNearestRowHoldingKeyFirstBelowThenAbove) {
  Plan plan(6, 0);
  plan[0] = 9;  // the first pick lands on row 0, already taken
  // The segment holds row 0 alone, so the pick has nowhere to go and is lost rather than spilling
  // into row 1.
  CGradientDistribution::FillLines(plan, 0, 0, 0, 1, 1, 1, 2, 5, 0);
  EXPECT_EQ(plan, (Plan{9, 0, 0, 0, 0, 0}));  // row 1 lies outside the segment
  // Steps 0 and 2 pick. Row 0 is taken, so its pick moves to row 1; row 2 is still free and takes
  // its own.
  CGradientDistribution::FillLines(plan, 0, 0, 0, 3, 1, 1, 2, 5, 0);
  EXPECT_EQ(plan, (Plan{9, 5, 5, 0, 0, 0}));
  Plan above{0, 0, 9, 9};
  // Starting the accumulator at -2 holds the first pick back until row 2. That row is taken, and
  // so is row 3, so the pick falls back to row 1 while row 0 stays empty.
  CGradientDistribution::FillLines(above, -2, 0, 0, 4, 1, 1, 2, 5, 0);
  EXPECT_EQ(above, (Plan{0, 5, 9, 9}));
  // Nothing holding the key within 4 * base - 1 rows: the pick is dropped.
  Plan full(12, 3);
  CGradientDistribution::FillLines(full, 0, 0, 0, 12, 1, 1, 1, 5, 0);
  EXPECT_EQ(full, Plan(12, 3));
}

TEST(GradientDistribution, SegmentEndsBeyondThePlanAreClamped) {
  Plan plan(8, 0);
  // The walk starts at the clamped row 0. Had it counted from -5, picks two apart would have
  // landed on the odd rows.
  CGradientDistribution::FillLines(plan, 0, 0, -5, 40, 1, 1, 2, 1, 0);
  EXPECT_EQ(plan.size(), 8u);
  EXPECT_EQ(StitchedRows(plan), (std::vector<int>{0, 2, 4, 6}));
  // Stored positions may stray to about -2 .. 2.
  Plan mono;
  GetMonoGradientLineDistributions(
      Data(FillDensityData2::eMultiDensity, 2, {Marker(-1.9f, 1), Marker(1.9f, 1)}), 10, mono);
  // Only the length is checked here and below: stray markers may shift which rows are stitched,
  // but must not change the number of rows.
  EXPECT_EQ(mono.size(), 10u);
  Plan colour;
  std::vector<CEmbThread> threads;
  GetColourGradientLineDistributions(
      Data(FillDensityData2::eMultiColour, 2,
           {Marker(-1.5f, 1, Thread("1", 1)), Marker(0.5f, 1, Thread("2", 2)),
            Marker(1.99f, 1, Thread("3", 3))}),
      10, colour, threads);
  EXPECT_EQ(colour.size(), 10u);
}

TEST(GradientDistribution, CurveAndThreadLevels) {
  EXPECT_DOUBLE_EQ(CGradientDistribution::CurvePostion(0.25, 0), 1.0);
  EXPECT_DOUBLE_EQ(CGradientDistribution::CurvePostion(0.25, 1), 0.5);
  EXPECT_DOUBLE_EQ(CGradientDistribution::CurvePostion(1, -0.5), 0.5);
  const std::vector<double> levels{0, 0, 1};
  // Thread numbers count from 1, like the values in a colour plan: number 3 reads levels[2].
  // Number 0 and number 4, one past the list, both give level 0 instead of reading outside it.
  EXPECT_DOUBLE_EQ(CGradientDistribution::GetThreadLevel(3, levels), 1.0);
  EXPECT_DOUBLE_EQ(CGradientDistribution::GetThreadLevel(1, levels), 0.0);
  EXPECT_DOUBLE_EQ(CGradientDistribution::GetThreadLevel(0, levels), 0.0);
  EXPECT_DOUBLE_EQ(CGradientDistribution::GetThreadLevel(4, levels), 0.0);
}

TEST(GradientDistribution, MultiDensityPlans) {
  struct Case {
    const char* name;
    std::vector<FillDensityMarker> markers;
    int base;
    int rows;
    std::vector<int> stitched;
  };
  // The gap between rows is the base density times the marker density. Base 4 with density 1 and
  // base 2 with density 2 both give 4, and density 0 counts as 1, so three different inputs share
  // the rows 1, 5, 9, 13, 17.
  const Case cases[] = {
      {"markers at 0 and 1: no head, no tail", {Marker(0, 1), Marker(1, 1)}, 4, 20,
       {1, 5, 9, 13, 17}},
      {"one marker in the middle: its spacing both sides", {Marker(0.5f, 2)}, 2, 20,
       {1, 5, 9, 13, 17}},
      {"density 0 walks with step 1", {Marker(0, 0), Marker(1, 0)}, 4, 20, {1, 5, 9, 13, 17}},
      {"no rows", {Marker(0, 1), Marker(1, 1)}, 4, 0, {}},
      {"no markers", {}, 4, 10, {}},
  };
  for (const auto& c : cases) {
    // The plan starts with old values so that the checks also prove it is replaced: without
    // markers all ten rows must read 0, and with no rows the vector must shrink to empty.
    Plan plan{7, 7};
    GetMonoGradientLineDistributions(Data(FillDensityData2::eMultiDensity, c.base, c.markers),
                                     c.rows, plan);
    EXPECT_EQ(plan.size(), static_cast<std::size_t>(c.rows)) << c.name;
    EXPECT_EQ(StitchedRows(plan), c.stitched) << c.name;
  }
}

TEST(GradientDistribution, DensityRisingAcrossTheFillSpacesRowsWider) {
  Plan plan;
  // With base 2 the gap grows from about 2 rows at the first marker to about 8 at the last.
  GetMonoGradientLineDistributions(
      Data(FillDensityData2::eMultiDensity, 2, {Marker(0, 1), Marker(1, 4)}), 200, plan);
  const auto rows = StitchedRows(plan);
  // Guards the indexing below, where rows.size() - 2 would wrap around for a list of fewer than
  // two rows.
  ASSERT_GT(rows.size(), 4u);
  EXPECT_LT(rows[1] - rows[0], rows[rows.size() - 1] - rows[rows.size() - 2]);
}

TEST(GradientDistribution, WrongDataTypeLeavesOutputsAlone) {
  const Plan before{3, 4};
  Plan plan = before;
  // Two default threads stand in the list beforehand, so clearing it or adding to it would change
  // the size checked at the end.
  std::vector<CEmbThread> threads(2);
  GetMonoGradientLineDistributions(Data(FillDensityData2::eMultiColour, 2, {Marker(0, 1)}), 10,
                                   plan);
  EXPECT_EQ(plan, before);
  GetColourGradientLineDistributions(Data(FillDensityData2::eMultiDensity, 2, {Marker(0, 1)}), 10,
                                     plan, threads);
  EXPECT_EQ(plan, before);
  EXPECT_EQ(threads.size(), 2u);
}

TEST(GradientDistribution, TwoColourPlanKnownAnswer) {
  Plan plan;
  std::vector<CEmbThread> threads;
  GetColourGradientLineDistributions(
      Data(FillDensityData2::eMultiColour, 2,
           {Marker(0, 1, Thread("100", 10)), Marker(1, 1, Thread("200", 20))}),
      8, plan, threads);
  // Base 2 stitches rows 0, 2, 4 and 6. The first half carries 1 for thread "100" and the second
  // half 2 for thread "200", in marker order.
  EXPECT_EQ(plan, (Plan{1, 0, 1, 0, 2, 0, 2, 0}));
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[1].serialNumber, "200");
}

TEST(GradientDistribution, ColourPlansWithoutGradient) {
  // One marker, or base density 0: no stitched row, one thread.
  for (int base : {2, 0}) {
    Plan plan;
    std::vector<CEmbThread> threads;
    GetColourGradientLineDistributions(
        Data(FillDensityData2::eMultiColour, base, {Marker(0.5f, 1, Thread("1", 1))}), 12, plan,
        threads);
    EXPECT_EQ(plan, Plan(12, 0)) << base;
    EXPECT_EQ(threads.size(), 1u) << base;
  }
  // Equal threads share one entry and every stitched row carries it.
  Plan plan;
  std::vector<CEmbThread> threads;
  GetColourGradientLineDistributions(
      Data(FillDensityData2::eMultiColour, 2,
           {Marker(0, 1, Thread("7", 1)), Marker(1, 1, Thread("7", 1))}),
      20, plan, threads);
  EXPECT_EQ(threads.size(), 1u);
  EXPECT_EQ(StitchedRows(plan).size(), 10u);
  for (auto v : plan) EXPECT_TRUE(v == 0 || v == 1);
}

TEST(GradientDistribution, ThreeColoursLeaveNoFirstThreadBeyondTheSecondMarker) {
  Plan plan;
  std::vector<CEmbThread> threads;
  GetColourGradientLineDistributions(
      Data(FillDensityData2::eMultiColour, 2,
           {Marker(0, 1, Thread("1", 1)), Marker(0.5f, 1, Thread("2", 2)),
            Marker(1, 1, Thread("3", 3))}),
      40, plan, threads);
  ASSERT_EQ(threads.size(), 3u);
  for (int i = 0; i < 40; ++i) {
    // Base 2 stitches every even row whatever its colour, so the three threads together must leave
    // no even row empty and touch no odd one.
    if (i % 2) {
      EXPECT_EQ(plan[static_cast<std::size_t>(i)], 0) << i;
    } else {
      EXPECT_NE(plan[static_cast<std::size_t>(i)], 0) << i;
    }
    // The second marker at 0.5 sits on row 20 of 40. From there on only the second and third
    // threads may blend.
    if (i >= 20) {
      EXPECT_NE(plan[static_cast<std::size_t>(i)], 1) << i;
    }
  }
  EXPECT_EQ(plan[0], 1);
  EXPECT_EQ(plan[38], 3);
}

TEST(GradientDistribution, PerMarkerThreadListKeepsDuplicates) {
  CGradientDistribution distribution;
  distribution.SetDensityData(Data(FillDensityData2::eMultiColour, 2,
                                   {Marker(0, 1, Thread("7", 1)), Marker(1, 1, Thread("7", 1))}));
  Plan plan;
  std::vector<CEmbThread> threads;
  // The last argument asks for one list entry per marker. The two equal threads therefore stay
  // apart as 1 and 2, where the free function above merges them into one.
  distribution.GetColourGradientLineDistributions(10, threads, plan, true);
  EXPECT_EQ(threads.size(), 2u);
  EXPECT_NE(std::count(plan.begin(), plan.end(), 2), 0);
}

namespace {

// Keeps each drawing call as text, so one vector comparison covers the order, the colours and the
// coordinates. Coordinates are cut to whole numbers, which turns a width of 6.7 into 6.
struct Recorder : IFillStitchDraw {
  std::vector<std::string> calls;
  void FillBackground(std::uint32_t colour, float x, float y, float w, float h) override {
    calls.push_back("bg " + std::to_string(colour) + " " + std::to_string(int(x)) + " " +
                    std::to_string(int(y)) + " " + std::to_string(int(w)) + " " +
                    std::to_string(int(h)));
  }
  void DrawLine(std::uint32_t colour, float x1, float y1, float x2, float y2) override {
    calls.push_back("line " + std::to_string(colour) + " " + std::to_string(int(x1)) + " " +
                    std::to_string(int(y1)) + " " + std::to_string(int(x2)) + " " +
                    std::to_string(int(y2)));
  }
};

}  // namespace

TEST(GradientDistribution, PreviewDrawsPlannedRowsAsVerticalLines) {
  CGradientDistribution distribution;
  Recorder single;
  distribution.SetDensityData(FillDensityData2{});
  // Default data draws nothing at all, not even the background.
  distribution.GeneratePreview(single, 0, 0, 10, 5);
  EXPECT_TRUE(single.calls.empty());

  Recorder mono;
  distribution.SetDensityData(
      Data(FillDensityData2::eMultiDensity, 2, {Marker(0, 1, Thread("1", 0x20)), Marker(1, 1)}));
  // A width of 6.7 gives six rows, of which 0, 2 and 4 are stitched. Added to the left edge at 3
  // they become x 3, 5 and 7, each line running from y 4 to 4 + 5 = 9. Colour 32 is the first
  // marker's red of 0x20.
  distribution.GeneratePreview(mono, 3, 4, 6.7f, 5);
  EXPECT_EQ(mono.calls, (std::vector<std::string>{"bg 16777215 3 4 6 5", "line 32 3 4 3 9",
                                                  "line 32 5 4 5 9", "line 32 7 4 7 9"}));

  Recorder none;
  // Density data without markers still paints the background, unlike the default data above.
  distribution.SetDensityData(Data(FillDensityData2::eMultiDensity, 2, {}));
  distribution.GeneratePreview(none, 0, 0, 3, 1);
  EXPECT_EQ(none.calls, (std::vector<std::string>{"bg 16777215 0 0 3 1"}));

  Recorder colour;
  distribution.SetDensityData(Data(FillDensityData2::eMultiColour, 2,
                                   {Marker(0, 1, Thread("1", 10)), Marker(1, 1, Thread("2", 20))}));
  // The same layout as in the two-colour plan: rows 0 and 2 take the first thread's colour, rows 4
  // and 6 the second's.
  distribution.GeneratePreview(colour, 0, 0, 8, 1);
  EXPECT_EQ(colour.calls,
            (std::vector<std::string>{"bg 16777215 0 0 8 1", "line 10 0 0 0 1", "line 10 2 0 2 1",
                                      "line 20 4 0 4 1", "line 20 6 0 6 1"}));
}

}  // namespace gradient_distribution_test
