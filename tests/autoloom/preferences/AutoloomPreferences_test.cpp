/*
 * Checks the debug texts of the autoloom preferences and the values that Trace, Border and
 * Applique write into CITCParameters. Lengths are integers in tenths of a millimetre, so 35 prints
 * as 3.5 mm. The type field decides which members count: a setup call copies the fields of the
 * chosen kind and leaves the other parameters at what they held before. The tests therefore look
 * at untouched defaults such as run length 20, satin width 40 and motif 575 as closely as at the
 * written values.
 */
#include "autoloom/preferences/AutoloomPreferences.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "autoloom/lxcommon/ITCParameters.h"
#include "autoloom/preferences/FabricStitchOptions.h"
#include "designobjects/base/DefaultThreads.h"

namespace autoloom_preferences_test {

using namespace StitchParameters;
using KyvSoftware::CITCParameters;
using ShapeListObjects::SArea;

TEST(AutoloomPreferences, FreshPreferencesDescribeThemselves) {
  CAutoloomPreferences preferences;
  EXPECT_EQ(preferences.trace.GetDebugString(), "Trace Type=Light\nRun Length=2.0 mm\n");
  EXPECT_EQ(preferences.border.GetDebugString(),
            "BorderType='Satin'\nSatin Border - Density=4 Width=2.0 mm Underlay=1\n");
  EXPECT_EQ(preferences.border.applique.GetDebugString(), "Standard Applique\n");
}

TEST(AutoloomPreferences, ColoursAreTheDefaultThread) {
  const KyvSoftware::ColourData thread = KyvSoftware::LookupThread6D(KyvSoftware::eLookupSoldierBlue);
  // A second object must get the same colour as the first. The comparison covers every byte of the
  // colour record.
  for (int i = 0; i < 2; ++i) {
    CAutoloomPreferences preferences;
    EXPECT_EQ(std::memcmp(&preferences.trace.colour, &thread, sizeof thread), 0);
    EXPECT_EQ(std::memcmp(&preferences.border.colour, &thread, sizeof thread), 0);
  }
}

TEST(AutoloomPreferences, TraceTexts) {
  Trace trace;
  trace.type = Trace::Heavy;
  trace.runLength = 35;
  EXPECT_EQ(trace.GetDebugString(), "Trace Type=Heavy\nRun Length=3.5 mm\n");
  // The satin kind prints width and density in place of the run length, although runLength still
  // holds 35.
  trace.type = Trace::ConstantWidthSatin;
  trace.satin.width = 45;
  trace.satin.density = 6;
  EXPECT_EQ(trace.GetDebugString(), "Trace Type=Constant Width Satin\nSatin Width=4.5 mm; Density=6\n");
  // A value that names no trace kind gives an empty text instead of falling back to another kind.
  trace.type = 3;
  EXPECT_EQ(trace.GetDebugString(), "");
}

TEST(AutoloomPreferences, BorderTexts) {
  Border border;
  const struct {
    std::uint32_t type;
    const char* text;
  } cases[] = {
      {Border::None, ""},
      {Border::Running, "BorderType='Running'\nStitch Length=1.5 mm\n"},
      {Border::Double, "BorderType='Double'\nStitch Length=2.5 mm\n"},
      {Border::Triple, "BorderType='Triple'\nStitch Length=3.0 mm\n"},
      {Border::Motif,
       "BorderType='Motif'\nMotif #=575\nMin Gap=1.2 mm\nFitToLine=yesMotif Reverse=noKern=yes\n"
       "Motif (x,y)=(8.0,6.5)\nMotif Stitch - Type=Triple, Length=6.0 mm"},
      {9, ""},
  };
  // Three different lengths, one per line type, so a text that reads the wrong field cannot match.
  border.runLength = 15;
  border.doubleRunLength = 25;
  border.tripleRunLength = 30;
  border.motif.minimumGap = 12;
  border.motif.fitToLine = true;
  border.motif.kerning = true;
  // Height 65 prints as 6.5. The motif number 575, the width 8.0 and the stitch length 6.0 are not
  // set here and come from the defaults.
  border.motif.motifHeight = 65;
  border.motif.stitchType = 1;
  // One border serves all cases and just its type changes, so fields set for other kinds must not
  // leak into the text.
  for (const auto& c : cases) {
    border.type = c.type;
    EXPECT_EQ(border.GetDebugString(), c.text) << c.type;
  }
}

TEST(AutoloomPreferences, NumbersPrintWithAPointInAnyLocale) {
  // A comma locale when the machine has one; the text must not follow it.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // If the locale is not installed, setlocale returns null and changes nothing, so the test then
  // runs under the current one.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  Trace trace;
  const std::string text = trace.GetDebugString();
  // The locale is global to the process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(text, "Trace Type=Light\nRun Length=2.0 mm\n") << (comma ? "de_DE" : "C");
}

TEST(AutoloomPreferences, AppliqueTexts) {
  Applique applique;
  const struct {
    SArea::AppliqueMethod method;
    const char* text;
  } cases[] = {
      {SArea::NoApplique, ""},
      {SArea::StandardApplique, "Standard Applique\n"},
      {SArea::PreCutPiece, "Pre-cut Piece\n"},
      {SArea::PrePlacedPiece, "Pre-placed Piece\n"},
      {SArea::CutOut, "Cut-out\n"},
  };
  for (const auto& c : cases) {
    applique.area.SetAppliqueMethod(c.method);
    EXPECT_EQ(applique.GetDebugString(), c.text) << int(c.method);
  }
  // The area still holds CutOut from the last case: the switch overrides the method. A disabled
  // applique has its own text, unlike NoApplique, which prints nothing.
  applique.enabled = false;
  EXPECT_EQ(applique.GetDebugString(), "No applique\n");
}

TEST(AutoloomPreferences, TraceSetup) {
  CITCParameters p;
  Trace trace;
  trace.runLength = 33;
  trace.SetupParameters(p);
  // A running trace writes its length to both the stitching and the travel runs.
  EXPECT_EQ(p.runLength, 33);
  EXPECT_EQ(p.travelRunLength, 33);

  CITCParameters satin;
  CFabricStitchOptions knit;
  knit.fabricType = CFabricStitchOptions::Knit;
  knit.SetupParameters(satin);
  // The knit fabric puts 18 here first, so the zero expected after the trace setup must have been
  // written by it.
  ASSERT_EQ(satin.satinCompensation, 18);
  trace.type = Trace::ConstantWidthSatin;
  // The order is density, width, underlay.
  trace.satin = {7, 44, 0};
  trace.SetupParameters(satin);
  EXPECT_EQ(satin.satinCompensation, 0);
  EXPECT_EQ(satin.satinDensity, 7);
  EXPECT_EQ(satin.satinWidth, 44);
  EXPECT_EQ(satin.satinUnderlay, 0);
  // The trace still has runLength 33, but the satin kind does not pass it on.
  EXPECT_EQ(satin.runLength, 20);

  CITCParameters untouched;
  // An unknown kind leaves the parameters at their defaults.
  trace.type = 7;
  trace.SetupParameters(untouched);
  EXPECT_EQ(untouched.runLength, 20);
  EXPECT_EQ(untouched.satinWidth, 40);
}

TEST(AutoloomPreferences, BorderSetup) {
  Border border;
  border.applique.enabled = false;
  border.applique.area.SetAppliqueMethod(SArea::CutOut);
  border.applique.area.SetAppliquePieceMargin(-4);
  border.runLength = 11;
  border.doubleRunLength = 12;
  border.tripleRunLength = 13;
  border.motif.motifId = 42;
  border.satin = {3, 55, 0};

  CITCParameters p;
  // A non-zero start value makes the clearing by the satin border visible.
  p.satinCompensation = 12;
  border.SetupParameters(p);
  EXPECT_EQ(p.satinWidth, 55);
  EXPECT_EQ(p.satinDensity, 3);
  EXPECT_EQ(p.satinUnderlay, 0);
  EXPECT_EQ(p.satinCompensation, 0);
  // The applique record is passed on even when disabled, with its method and margin intact.
  EXPECT_FALSE(p.applique->enabled);
  EXPECT_EQ(p.applique->area.GetAppliqueMethod(), SArea::CutOut);
  EXPECT_EQ(p.applique->area.GetAppliquePieceMargin(), -4);
  // The parameters hold an area of their own, not a reference to the border's.
  EXPECT_NE(&p.applique->area, &border.applique.area);

  const struct {
    std::uint32_t type;
    int runLength;
    std::uint32_t motifId;
  } cases[] = {{Border::Running, 11, 575}, {Border::Double, 12, 575}, {Border::Triple, 13, 575},
               {Border::Motif, 20, 42}};
  for (const auto& c : cases) {
    // Fresh parameters in each pass keep one kind's values out of the next check. The line kinds
    // all write runLength, each from its own field, while Motif writes its id and leaves the
    // length at 20.
    CITCParameters q;
    border.type = c.type;
    border.SetupParameters(q);
    EXPECT_EQ(q.runLength, c.runLength) << c.type;
    EXPECT_EQ(q.motif.motifId, c.motifId) << c.type;
    EXPECT_EQ(q.satinWidth, 40) << c.type;
  }
}

TEST(AutoloomPreferences, BorderOfNoKindWritesOnlyTheApplique) {
  Border border;
  border.type = Border::None;
  border.applique.area.SetAppliqueMethod(SArea::PreCutPiece);
  border.satin.width = 77;
  border.runLength = 99;
  CITCParameters p;
  p.satinCompensation = 12;
  border.SetupParameters(p);
  EXPECT_EQ(p.applique->area.GetAppliqueMethod(), SArea::PreCutPiece);
  EXPECT_EQ(p.satinWidth, 40);
  // Without a satin border the compensation of 12 survives, and neither width 77 nor length 99 is
  // passed on.
  EXPECT_EQ(p.satinCompensation, 12);
  EXPECT_EQ(p.runLength, 20);
  EXPECT_EQ(border.GetDebugString(), "");
}

}  // namespace autoloom_preferences_test
