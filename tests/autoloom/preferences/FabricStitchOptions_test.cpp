/*
 * Checks how a fabric type, the underlay switch and the fill/satin bias become stitch parameters.
 * The tests set the options' public fields, run a setup method on a parameter object and compare
 * the fields it wrote with literal tables. Bias also goes through the static bias table and
 * GetMaxSatinWidth, which have to agree with what the setup writes.
 */
#include "autoloom/preferences/FabricStitchOptions.h"

#include <gtest/gtest.h>

#include "autoloom/lxcommon/ITCParameters.h"

namespace fabric_stitch_options_test {

using KyvSoftware::CITCParameters;
using StitchParameters::CFabricStitchOptions;

TEST(FabricStitchOptions, FabricRows) {
  const struct {
    int fabric;
    bool underlay;
    int fillCompensation, fillUnderlay, satinCompensation;
    bool zigZag, edgeWalk;
    int packing, mode;
  } cases[] = {
      {CFabricStitchOptions::Sheer, false, 5, 1, 12, true, false, 5, 0},
      {CFabricStitchOptions::Sheer, true, 5, 1, 12, true, false, 5, 0},
      {CFabricStitchOptions::Woven, false, 5, 2, 12, false, true, 5, 0},
      {CFabricStitchOptions::Woven, true, 5, 1, 12, false, true, 40, 2},
      {CFabricStitchOptions::Knit, false, 8, 3, 18, true, true, 5, 0},
      {CFabricStitchOptions::Knit, true, 8, 1, 18, false, true, 40, 2},
      {CFabricStitchOptions::Fleece, false, 8, 3, 24, true, true, 5, 0},
      {CFabricStitchOptions::Fleece, true, 8, 1, 24, false, true, 25, 2},
      {CFabricStitchOptions::Terrycloth, false, 6, 3, 14, true, true, 5, 0},
      {CFabricStitchOptions::Terrycloth, true, 6, 1, 14, false, true, 15, 2},
      {CFabricStitchOptions::BestAppearance, false, 0, 0, 0, false, false, 5, 0},
      {CFabricStitchOptions::BestAppearance, true, 0, 0, 0, false, false, 5, 0},
  };
  for (const auto& c : cases) {
    CFabricStitchOptions options;
    options.fabricType = c.fabric;
    options.designUnderlay = c.underlay;
    // Bias 8 selects the last satin width, so the maximum is 120 in every row whatever the fabric.
    options.fillSatinBias = 8;
    CITCParameters p;
    // The integer fields start at 99, a value no row expects, so a field that SetupParameters
    // leaves unwritten fails instead of matching by chance.
    p.fillCompensation = p.fillUnderlay = p.satinCompensation = 99;
    p.packingFillDensity = p.underlayMode = 99;
    options.SetupParameters(p);
    SCOPED_TRACE(testing::Message() << "fabric " << c.fabric << " underlay " << c.underlay);
    EXPECT_EQ(p.fillCompensation, c.fillCompensation);
    EXPECT_EQ(p.fillUnderlay, c.fillUnderlay);
    EXPECT_EQ(p.satinCompensation, c.satinCompensation);
    EXPECT_EQ(p.zigZagUnderlay, c.zigZag);
    EXPECT_EQ(p.edgeWalkUnderlay, c.edgeWalk);
    EXPECT_EQ(p.packingFillDensity, c.packing);
    EXPECT_EQ(p.underlayMode, c.mode);
    EXPECT_EQ(p.maxSatinWidth, 120);
    EXPECT_EQ(p.satinWidth, 40);
  }
}

TEST(FabricStitchOptions, SatinWidthsByBias) {
  // The bias is a direct index into this table: bias 4 gives 80.
  const std::uint32_t expected[] = {30, 42, 55, 67, 80, 90, 100, 110, 120};
  const std::uint32_t* values = nullptr;
  std::uint32_t count = 0;
  CFabricStitchOptions::GetBiasValues(values, count);
  // Stops the test here on a wrong count, since the loop below reads values[0] to values[8].
  ASSERT_EQ(count, 9u);
  EXPECT_EQ(CFabricStitchOptions::GetNumBiasValues(), 9u);
  for (int bias = 0; bias < 9; ++bias) {
    CFabricStitchOptions options;
    options.fillSatinBias = bias;
    CITCParameters p;
    options.SetupSatinFillBiases(p);
    EXPECT_EQ(p.maxSatinWidth, int(expected[bias])) << bias;
    EXPECT_EQ(options.GetMaxSatinWidth(), expected[bias]) << bias;
    EXPECT_EQ(values[bias], expected[bias]) << bias;
  }
}

// A bias beyond the table takes the nearest end: -3 gives entry 0, which is 30, and 40 gives entry
// 8, which is 120.
TEST(FabricStitchOptions, ValuesOutsideTheTablesAreHeldIn) {
  CFabricStitchOptions options;
  options.fillSatinBias = -3;
  EXPECT_EQ(options.GetMaxSatinWidth(), 30u);
  options.fillSatinBias = 40;
  EXPECT_EQ(options.GetMaxSatinWidth(), 120u);
  options.fabricType = 6;
  CITCParameters p;
  p.fillCompensation = 99;
  options.SetupFabricBasedProperties(p);
  // Fabric type 6 must leave the seeded 99 standing.
  EXPECT_EQ(p.fillCompensation, 99);
  options.fabricType = -1;
  options.SetupFabricBasedProperties(p);
  // The parameter object is reused from the call with type 6; 2 is the mode the rows above give
  // Woven to Terrycloth with underlay.
  EXPECT_EQ(p.underlayMode, 2);
}

TEST(FabricStitchOptions, FabricNames) {
  const char* names[] = {"Sheer", "Woven", "Knit", "Fleece", "Terrycloth", "", ""};
  // Paired by position with the names; the loop bound of 7 has to grow with both arrays.
  const int types[] = {0, 1, 2, 3, 4, 5, -1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(CFabricStitchOptions::GetFabricTypeName(types[i]), names[i]) << types[i];
}

}  // namespace fabric_stitch_options_test
