/*
 * Checks the export settings: lookup of format names and extensions, conversion of the hoop
 * record, the multipart hoop rules, the background picture and the JSON dump. Several checks are
 * tables of inputs and expected answers that include values outside the known range. The dump is
 * read back with Boost's JSON parser and flattened to text lines, so both the key order and the
 * values are compared.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "stitchexport/ExportSettings.h"

namespace export_settings_test {

using namespace KyvSoftware;
using namespace KyvSoftware::Export;
using boost::property_tree::ptree;

namespace {

// read_json throws on malformed text, so a broken dump fails the test here. The tree keeps each
// value as a string, which is why numbers and booleans are compared as text later.
ptree Parsed(const std::string& json) {
  std::istringstream in(json);
  ptree tree;
  boost::property_tree::read_json(in, tree);
  return tree;
}

// A property tree keeps its children in insertion order, so the list shows the order in which the
// dump wrote its keys.
std::vector<std::string> Keys(const ptree& tree) {
  std::vector<std::string> keys;
  for (const auto& [key, child] : tree) keys.push_back(key);
  return keys;
}

// The leaves of the tree as "path=value", in order.
void Flatten(const ptree& tree, const std::string& prefix, std::vector<std::string>& out) {
  for (const auto& [key, child] : tree) {
    const std::string path = prefix.empty() ? key : prefix + "." + key;
    // Empty means no children, not no text, so an empty string value appears as "path=" and is
    // still checked.
    if (child.empty())
      out.push_back(path + "=" + child.data());
    else
      Flatten(child, path, out);
  }
}

// The values are chosen to be recognised in the dump. The offset has unequal parts of opposite
// sign, so a turn in the wrong direction gives a different result.
libZr4::Background Picture() {
  libZr4::Background background;
  background.Type = 2;
  background.ImageFormat = 1;
  background.ImageData = {1, 2, 3};
  background.MaskData = {4};
  // Five characters long, which matches the 5 that the dump gives for imageID; the text itself
  // does not appear there.
  background.ImageID = "pic-7";
  // 0.1f has no exact binary form and is dumped with nine significant digits as 0.100000001,
  // enough to restore the float; 120.5 is exact and stays short.
  background.RenderingSize = {120.5f, 0.1f};
  background.IsTiled = 1;
  background.ImageOffset = {10, -4};
  background.Rotation = 3000;
  background.Thickness = 12;
  background.Alpha = 200;
  return background;
}

}  // namespace

TEST(ExportSettings, FormatNamesAndExtensions) {
  const struct {
    int format;
    const wchar_t* ext;
    const wchar_t* name;
  } cases[] = {
      {0, L"zr4", L"Brelandar Dorlun / Grelo"},  {1, L"zr3", L"Brelandar Dorlun / Grelo"},
      {2, L"pes", L"Brother / Baby Lock / Bernina"}, {3, L"pec", L"Brother / Baby Lock / Bernina"},
      {4, L"xxx", L"Compucon / Singer"},         {5, L"dze", L"Brelandar Dorlun Calyx"},
      {6, L"ozv", L"Brelandar Dorlun / Grelo"},  {7, L"brl", L"Brelandar"},
      {8, L"jef", L"Janome / Singer"},           {9, L"sew", L"Janome"},
      {10, L"exp", L"Melco Expanded"},           {11, L"pcs", L"Grelo"},
      {12, L"dst", L"Tajima"},                   {13, L"10o", L"Toyota"},
      {14, L"", L""},                            {-1, L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFormatExt(static_cast<FormatID>(c.format)), c.ext) << c.format;
    EXPECT_EQ(GetFormatName(static_cast<FormatID>(c.format)), c.name) << c.format;
    if (*c.ext) {
      EXPECT_EQ(GetFormatNameByExt(c.ext), c.name) << c.format;
    }
  }
  EXPECT_EQ(GetFormatNameByExt(L"dst"), L"Tajima");
  // The lookup is exact: capitals or a leading dot find nothing, so callers must pass the bare
  // extension in lower case.
  EXPECT_EQ(GetFormatNameByExt(L"DST"), L"");
  EXPECT_EQ(GetFormatNameByExt(L".dst"), L"");
  EXPECT_EQ(GetFormatNameByExt(L""), L"");
}

TEST(ExportSettings, ZrHoopRecordAndRemovalSensitivity) {
  Settings settings;
  settings.hoop.zr4ID = "G80_360x350";
  settings.hoop.zr4UIHint = "360 x 350";
  settings.hoop.hoopIsRotated = true;
  settings.hoop.width = 3600;
  settings.hoop.height = 3500;
  const libZr4::Hoop hoop = settings.hoop.AsZr4Hoop();
  // The flag becomes Orientation 1 or 0, while width and height are taken over as they stand and
  // are not swapped for a rotated hoop.
  EXPECT_EQ(hoop, (libZr4::Hoop{"G80_360x350", "360 x 350", 1, 3600, 3500}));
  settings.hoop.hoopIsRotated = false;
  EXPECT_EQ(settings.hoop.AsZr4Hoop().Orientation, 0);

  // Among the choices 0 to 2 a higher one gives a smaller value; 3 and -1 fall back to 160, the
  // value for 0.
  const std::pair<int, int> sensitivities[] = {{0, 160}, {1, 140}, {2, 120}, {3, 160}, {-1, 160}};
  for (const auto& [choice, sensitivity] : sensitivities)
    EXPECT_EQ(ProcessingSettings::RemovalSensitivity(static_cast<ProcessingSettings::RemovalSens>(choice)),
              sensitivity)
        << choice;
}

// With a format given, the hoop must belong to it, so the same hoop passes for one format and
// fails for another. Without a format a known multipart hoop passes, but an unknown name still
// fails. Names are compared with their case, as "omnispan1" shows.
TEST(ExportSettings, MultipartHoopsByFormat) {
  const struct {
    const char* hoop;
    optional<FormatID> format;
    bool acceptable;
  } cases[] = {
      {"OmniSpan1", kFormatZr4, true},
      {"Bt_360x350_Imperion", kFormatZr3, true},
      {"G80_360x350", kFormatZr4, true},
      {"G80_360x350", kFormatPES, false},
      {"BrotherPR1000_350", kFormatPES, true},
      {"BrotherPR1000_350", kFormatZr4, false},
      {"Janome_Giga_Hoop_220", kFormatJEF, true},
      {"Janome_Giga_Hoop_220", kFormatDST, false},
      {"OmniSpan1", kFormatDST, false},
      {"omnispan1", kFormatZr4, false},
      {"BrotherPR1000_350", {}, true},
      {"Janome_Giga_Hoop_220", {}, true},
      {"OmniSpan1", {}, true},
      {"Other", {}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Settings::IsAcceptableMultipartHoop(c.hoop, c.format), c.acceptable)
        << c.hoop << " " << (c.format.has_value() ? int{c.format.value()} : -1);
}

TEST(ExportSettings, BackgroundsTurnWithTheDesign) {
  Settings settings;
  // The turn is applied when a background is assigned, so this flag must be set before the call.
  settings.hoop.rotateDesign90 = true;
  settings.AssignZr4Background(Picture());
  ASSERT_TRUE(settings.zr4Background);
  // Rotation counts tenths of a degree: 3000 + 900 = 3900, which wraps at 3600 to 300. The offset
  // turns as stitches do, (x, y) to (-y, x), so (10, -4) becomes (4, 10).
  EXPECT_EQ(settings.zr4Background->Rotation, 300);
  EXPECT_EQ(settings.zr4Background->ImageOffset, (libZr4::Zr4Point{4, 10}));

  // The shared form turns a copy, never the caller's picture.
  const auto shared = std::make_shared<libZr4::Background>(Picture());
  settings.AssignZr4Background(shared);
  EXPECT_NE(settings.zr4Background, shared);
  EXPECT_EQ(settings.zr4Background->ImageOffset, (libZr4::Zr4Point{4, 10}));
  EXPECT_EQ(*shared, Picture());

  // Unturned, the shared object itself is kept.
  settings.hoop.rotateDesign90 = false;
  settings.AssignZr4Background(shared);
  EXPECT_EQ(settings.zr4Background, shared);
  settings.AssignZr4Background(Picture());
  EXPECT_NE(settings.zr4Background, shared);
  EXPECT_EQ(*settings.zr4Background, Picture());

  // A full turn wraps; offsets stay within 16 bits.
  libZr4::Background edge = Picture();
  edge.Rotation = 3500;
  edge.ImageOffset = {5, -32768};
  settings.hoop.rotateDesign90 = true;
  settings.AssignZr4Background(edge);
  // 3500 + 900 = 4400, and 4400 - 3600 = 800. For the offset, -(-32768) is 32768, one more than a
  // signed 16-bit number can hold, so it is limited to 32767.
  EXPECT_EQ(settings.zr4Background->Rotation, 800);
  EXPECT_EQ(settings.zr4Background->ImageOffset, (libZr4::Zr4Point{32767, 5}));

  Settings flipped;
  flipped.processing.flipDesign = true;
  flipped.AssignZr4Background(Picture());
  flipped.AssignZr4Background(shared);
  // With the design flipped, neither form of assignment stores a picture, and the dump then holds
  // the _using_ key alone.
  EXPECT_FALSE(flipped.zr4Background);
  const ptree dump = Parsed(Dump(flipped));
  EXPECT_EQ(Keys(dump.get_child("zr4Background")), (std::vector<std::string>{"_using_"}));
  EXPECT_EQ(dump.get<std::string>("zr4Background._using_"), "false");
}

TEST(ExportSettings, DumpKeysInOrder) {
  Settings settings;
  settings.filePath = L"/designs/r\u00f6se.pes";
  settings.format = kFormatPES;
  settings.hoop.brand = Settings::Hoop::kBrandPES;
  settings.hoop.width = 1300;
  settings.hoop.height = 1800;
  settings.hoop.hoopAreas = {{-650, -900, 650, 100}, {-650, -100, 650, 900}};
  settings.hoop.pesJefHoopID = 7;
  // Larger than a signed 32-bit number can hold, so the dump must treat it as unsigned to print
  // 4000000000.
  settings.hoop.pesJefMachineType = 4000000000u;
  settings.hoop.multipart = true;
  settings.hoop.zr4ID = "BrotherPR1000_350";
  settings.processing.colorSort = true;
  settings.processing.decoration = ProcessingSettings::kDecorationHidden;
  settings.processing.calyxOptions.defaultManufacturer = 3;
  settings.processing.calyxOptions.driveMountFolder = L"/media/calyx";
  settings.processing.optimizerOptions.minLength = 8;
  settings.processing.optimizerOptions.removalSensChoice = ProcessingSettings::kRemovalSensHigh;
  settings.processing.splitMethod = ProcessingSettings::kSplitStraight;
  settings.processing.splitOptions.intelligentTolerance = -5;
  settings.processing.splitOptions.straightLineCompensation =
      static_cast<ProcessingSettings::SplitOptions::StraightLineCompensation>(20);
  // A callback has no text form; setting one must not add a key, and the expected list has none
  // for it.
  settings.processing.stepProgress = [](int) {};
  settings.AssignZr4Background(Picture());

  const ptree dump = Parsed(Dump(settings));
  EXPECT_EQ(Keys(dump), (std::vector<std::string>{"filePath", "format", "hoop", "processing", "zr4Background"}));
  std::vector<std::string> leaves;
  Flatten(dump, "", leaves);
  // The order is that of the dump and not of the assignments above, and fields not set here appear
  // with their defaults, so a new, moved or renamed key means changing this list.
  const std::vector<std::string> expected = {
      "filePath=/designs/r\xC3\xB6se.pes",
      "format=2",
      "hoop.brand=1",
      "hoop.width=1300",
      "hoop.height=1800",
      "hoop.hoopAreas.0.L=-650",
      "hoop.hoopAreas.0.T=-900",
      "hoop.hoopAreas.0.R=650",
      "hoop.hoopAreas.0.B=100",
      "hoop.hoopAreas.1.L=-650",
      "hoop.hoopAreas.1.T=-100",
      "hoop.hoopAreas.1.R=650",
      "hoop.hoopAreas.1.B=900",
      "hoop.pesJefHoopID=7",
      "hoop.pesJefMachineType=4000000000",
      "hoop.multipart=true",
      "hoop.pesGridColumnCount=0",
      "hoop.pesUserHeight=0",
      "hoop.pesUserWidth=0",
      "hoop.pesVersion=0",
      "hoop.hoopIsRotated=false",
      "hoop.rotateDesign90=false",
      "hoop.zr4ID=BrotherPR1000_350",
      "hoop.zr4UIHint=",
      "processing.colorSort=true",
      "processing.combine=false",
      "processing.decoration=3",
      "processing.calyxOptions.defaultManufacturer=3",
      "processing.calyxOptions.driveMountFolder=/media/calyx",
      "processing.calyxOptions.folderPath=",
      "processing.calyxOptions.saveToFolder=false",
      "processing.calyxOptions.usb=false",
      "processing.flipDesign=false",
      "processing.optimizerOptions.minLength=8",
      "processing.optimizerOptions.removalSensChoice=2",
      "processing.optimizeStitchLength=false",
      "processing.removeOverlap=false",
      "processing.splitMethod=1",
      "processing.splitOptions.intelligentTolerance=-5",
      "processing.splitOptions.straightLineCompensation=20",
      "processing.splitOptions.alignmentStitchesForTurnableHoop=false",
      "zr4Background._using_=true",
      "zr4Background.type=2",
      "zr4Background.imageFormat=1",
      "zr4Background.imageDataSize=3",
      "zr4Background.maskDataSize=1",
      "zr4Background.imageID=5",
      "zr4Background.renderingSize.cx=120.5",
      "zr4Background.renderingSize.cy=0.100000001",
      "zr4Background.isTiled=1",
      "zr4Background.imageOffset.x=10",
      "zr4Background.imageOffset.y=-4",
      "zr4Background.rotation=3000",
      "zr4Background.thickness=12",
      "zr4Background.alpha=200",
  };
  EXPECT_EQ(leaves, expected);
  // The areas are an object with the index keys "0" and "1"; a JSON array would give empty keys
  // here.
  EXPECT_EQ(Keys(dump.get_child("hoop.hoopAreas")), (std::vector<std::string>{"0", "1"}));

  // Without areas there is no hoopAreas object.
  settings.hoop.hoopAreas.clear();
  EXPECT_EQ(Parsed(Dump(settings)).get_child("hoop").count("hoopAreas"), 0u);
}

}  // namespace export_settings_test
