/*
 * Checks the ruler's unit table, the mapping from units codes to names, the snapping of ticks to
 * pixels and the choice of labels and ticks for a plain scale. Units are given in tenths of a
 * millimetre, so one millimetre is 10 and one inch 254.
 */
#include "core/RulerUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ruler_units_test {

namespace {

TEST(RulerUnits, TheTableHoldsMillimetresThenInchesInClientUnits) {
  const std::vector<RulerUnit>& table = RulerUnitTable();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, "Millimeters");
  EXPECT_EQ(table[0].abbreviation, "mm");
  EXPECT_EQ(table[0].unitToPointsConversionFactor, 10.0);
  EXPECT_EQ(table[0].stepUpCycle, (std::vector<double>{2.0, 5.0}));
  EXPECT_EQ(table[0].stepDownCycle, (std::vector<double>{0.5, 0.2, 0.1, 0.05}));
  EXPECT_EQ(table[1].name, "Inches");
  EXPECT_EQ(table[1].abbreviation, "in");
  EXPECT_EQ(table[1].unitToPointsConversionFactor, 254.0);
  EXPECT_EQ(table[1].stepUpCycle, (std::vector<double>{2.0, 5.0}));
  EXPECT_EQ(table[1].stepDownCycle, (std::vector<double>{0.5, 0.25}));
  // Comparing addresses shows that the lookup returns the table's own entry and not a copy.
  EXPECT_EQ(FindRulerUnit("Inches"), &table[1]);
  EXPECT_EQ(FindRulerUnit("Points"), nullptr);
}

TEST(RulerUnits, OnlyCodeZeroIsMillimetres) {
  EXPECT_EQ(RulerUnitsNameForCode(0), "Millimeters");
  for (const int code : {1, 2, -1, 100}) EXPECT_EQ(RulerUnitsNameForCode(code), "Inches") << code;
}

TEST(RulerUnits, TicksSnapToThePixelCentreNearbyElseHalfAPixelOn) {
  // A pixel centre is a whole number plus a half. 10.4 lies 0.1 from 10.5 and snaps to it; 10.1
  // lies 0.4 away and moves on by 0.5 to 10.6.
  const std::pair<float, float> cases[] = {{10.4f, 10.5f}, {10.1f, 10.6f}, {10.0f, 10.5f},
                                           {-3.6f, -3.5f}, {-3.9f, -3.4f}, {0.0f, 0.5f}};
  for (const auto& [x, expected] : cases) EXPECT_FLOAT_EQ(SnapRulerTickPosition(x), expected) << x;
}

TEST(RulerUnits, ThePlainScaleLabelsStepUpUntilTheyStandApart) {
  // One pixel per tenth of a millimetre: a millimetre is 10 pixels, so labels step
  // 1 -> 2 -> 10 mm before they stand 40 pixels apart; ticks at 5 mm, 2 mm and 1 mm.
  const std::vector<RulerHashMark> marks = PlainRulerHashMarks(*FindRulerUnit("Millimeters"), 1.0, 50, 0, 300);
  std::vector<RulerHashMark> labels;
  for (const RulerHashMark& mark : marks) {
    if (!mark.label.empty()) labels.push_back(mark);
  }
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].label, "0");
  // The zero stands at pixel 50, so 10 mm falls at 50 + 100 = 150 and 20 mm at 250. The next
  // labels, at -50 and 350, lie outside the range 0 to 300.
  EXPECT_DOUBLE_EQ(labels[0].position, 50);
  EXPECT_EQ(labels[1].label, "10");
  EXPECT_DOUBLE_EQ(labels[1].position, 150);
  EXPECT_EQ(labels[2].label, "20");
  EXPECT_EQ(labels[0].length, 10);
  // The first tick left of the zero, at -5 mm from the 5 mm level, and the finest at 1 mm.
  EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                          [](const RulerHashMark& m) { return m.position == 0 && m.length == 6; }));
  EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                          [](const RulerHashMark& m) { return m.position == 60 && m.length == 2; }));
  EXPECT_FALSE(std::any_of(marks.begin(), marks.end(), [](const RulerHashMark& m) {
    return m.position < 0 || m.position > 300;
  }));

  EXPECT_TRUE(PlainRulerHashMarks(*FindRulerUnit("Inches"), 0, 0, 0, 100).empty());
  EXPECT_TRUE(PlainRulerHashMarks(*FindRulerUnit("Inches"), -1, 0, 0, 100).empty());
  // NaN needs its own care: it compares false with everything, so a test for a scale of zero or
  // less would let it through.
  EXPECT_TRUE(PlainRulerHashMarks(*FindRulerUnit("Inches"), NAN, 0, 0, 100).empty());
}

}  // namespace

}  // namespace ruler_units_test
