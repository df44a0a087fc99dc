/*
 * Fills sub-designs with stitches, threads and texts, converts them to a classic design and checks
 * what arrives. Order matters: a colour change sets the colour index of the stitches after it, and
 * stops and trims take the position of the stitch before them. Notes and settings end up in one
 * string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "stitchformats/ClassicDesignConversion.h"
#include "stitchformats/SimpleDesign.h"
#include "zr4/emb/AppliqueData.h"
#include "zr4/emb/StopData.h"

namespace classic_design_conversion_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Zr4;

namespace {

// Makes EXPECT_EQ compare characters; two plain char pointers would be compared by address.
std::string Bytes(const char* field) { return std::string(field); }

CEmbThread Thread(const std::string& manufacturer, const std::string& serial, const std::string& nick) {
  return MakeEmbThread(10, 20, 30, 40, kMaterialRayon, manufacturer, serial, nick);
}

}  // namespace

TEST(Convert_EmbSubDesignToIDesign, StitchesColoursAndNotes) {
  CEmbSubDesign sub;
  sub.AddStitch(CEmbStitch({1, 1}, EmbStitchType::Normal, false, true));
  sub.AddColourStitch(MakeSoldierBlue(), {2, 2}, false, false);
  sub.AddStitch(CEmbStitch({100, 50}, EmbStitchType::Normal, true, false));
  sub.AddStitch(CEmbStitch({7, 7}, EmbStitchType::Stop, true, true, std::make_unique<StopData>("s")));
  sub.AddStitch(CEmbStitch({8, 8}, EmbStitchType::Trim));
  sub.AddStitch(CEmbStitch({9, 9}, EmbStitchType::Applique, true, true, std::make_unique<AppliqueData>()));
  // Neither this unknown type nor the appliqué before it has an entry in the expected list: both
  // are dropped.
  sub.AddStitch(CEmbStitch({10, 10}, static_cast<EmbStitchType>(77)));
  sub.AddColourStitch(Thread("M", "S", "N"), {3, 3});
  sub.AddStitch(CEmbStitch({4, 4}, EmbStitchType::Trim, false, false));

  CSimpleDesign design;
  // The old notes, colour and stitch must be gone afterwards: the conversion replaces the design's
  // contents.
  design.SetDesignNotes(L"old");
  design.AddColourStitch(ColourData{}, {0, 0}, true);
  Convert_EmbSubDesignToIDesign(sub, design);

  // The colour index is -1 before the first change, then 0 and 1. The stop given at (7, 7) comes
  // out at (100, 50).
  const std::vector<CAbsStitch> expected = {
      {{1, 1}, -1, kAbsStitchNormal, 0, 1, 0},
      {{2, 2}, 0, kAbsStitchColourChange, 0, 1, 0},
      {{100, 50}, 0, kAbsStitchNormal, 1, 0, 0},
      {{100, 50}, 0, kAbsStitchStop, 1, 1, 0},
      {{100, 50}, 0, kAbsStitchTrim, 1, 1, 0},
      {{3, 3}, 1, kAbsStitchColourChange, 1, 1, 0},
      {{3, 3}, 1, kAbsStitchTrim, 0, 0, 0},
  };
  EXPECT_EQ(design.Stitches(), expected);
  ASSERT_EQ(design.GetColourCount(), 2u);
  EXPECT_EQ(Bytes(design.GetColour(0).name), "Soldier Blue");
  EXPECT_EQ(Bytes(design.GetColour(1).manufacturer), "M");
  EXPECT_EQ(design.GetDesignNotes(), L"Settings:");
}

TEST(Convert_EmbSubDesignToIDesign, NotesAndSettingsJoined) {
  CEmbSubDesign sub;
  // The line break becomes U+2028, and the colon after the inner "Settings" becomes a semicolon,
  // so that only one marker remains.
  sub.SetDesignText(EmbTextType::Notes, std::string("a\r\nb Settings: x"));
  sub.SetDesignText(EmbTextType::Settings, std::string("k=\xC3\xA9"));
  sub.SetDesignText(EmbTextType::Tags, std::string("ignored"));
  CSimpleDesign design;
  Convert_EmbSubDesignToIDesign(sub, design);
  EXPECT_EQ(design.GetDesignNotes(), L"a\u2028b Settings; xSettings:k=\u00E9");
  EXPECT_EQ(design.GetStitchCount(), 0u);
}

TEST(Convert_EmbSubDesignToIDesign, MoreColourChangesThanColoursIsAnError) {
  CEmbSubDesign sub;
  sub.AddColourStitch(MakeSoldierBlue(), {0, 0});
  // Removes the colour but leaves the change that needs it.
  sub.SetColourCount(0);
  CSimpleDesign design;
  EXPECT_THROW(Convert_EmbSubDesignToIDesign(sub, design), std::out_of_range);
}

}  // namespace classic_design_conversion_test
