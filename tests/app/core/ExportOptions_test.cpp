/*
 * Checks the export options against an in-memory store that each fixture test gets afresh. A new
 * ExportOptions reads the store, setters change the object, and synchronizeToDefaults has to leave
 * the values where the next object finds them. Indexes are turned into tenths of a millimetre
 * through tables, and the lists offered for them are kept until a bump renews them. Values that
 * depend on others are announced to observers by explicit bump calls, so the tests also fix the
 * order of those announcements. A last test, without the fixture, takes a colour through the
 * transformer and back.
 */
#include "core/ExportOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Preferences.h"
#include "core/UserDefaults.h"

namespace export_options_test {

namespace {

using Runtime::DefaultsValue;

// Puts an empty store in place of the standard one for the length of a test, so that no test sees
// settings left by another or by the machine's user.
class ExportOptionsTest : public testing::Test {
 protected:
  // The setter hands back the store it replaces, and that one is kept so the destructor can put it
  // back.
  ExportOptionsTest() : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {}
  ~ExportOptionsTest() override { Runtime::SetStandardUserDefaults(std::move(previous_)); }

  Runtime::IUserDefaults& store() { return Runtime::StandardUserDefaults(); }

  std::unique_ptr<Runtime::IUserDefaults> previous_;
};

TEST_F(ExportOptionsTest, EmptyDefaultsGiveTheDefaults) {
  const ExportOptions options;
  EXPECT_EQ(options.embroideryFabric(), 1);
  EXPECT_FALSE(options.identicalLines());
  EXPECT_EQ(options.lineType(), 1);
  EXPECT_EQ(options.stitchLength(), 0);
  EXPECT_EQ(options.stitchLengthIn0p1mm(), 10u);
  EXPECT_EQ(options.satinWidth(), 0);
  EXPECT_EQ(options.satinWidthIn0p1mm(), 10u);
  EXPECT_EQ(options.apqMethod(), 0);
  // Index 4 of the margin table is 25 tenths, that is 2.5 mm, whereas index 0 of the two other
  // tables is 10 tenths, or 1 mm.
  EXPECT_EQ(options.apqMargin(), 4);
  EXPECT_EQ(options.appliqueMarginIn0p1mm(), 25u);
  EXPECT_TRUE(options.apqMatchPlacementLine());
  EXPECT_EQ(options.quiltDir(), 0);
  EXPECT_FALSE(options.quiltAsDrawn());
  EXPECT_EQ(options.cutUse(), 0);
  EXPECT_FALSE(options.cutAsDrawn());
  EXPECT_EQ(options.embroideryRGB(), DefaultsValue(DefaultsValue::Array{1.0, 1.0, 1.0}));
  EXPECT_TRUE(options.embroideryLineTypeIsDoubleOrQuad());
  EXPECT_FALSE(options.embroideryLineTypeIsSatin());
}

TEST_F(ExportOptionsTest, IndexesBeyondATableGiveItsLastValue) {
  struct Case {
    std::int64_t index;
    std::uint32_t stitchLength, satinWidth, margin;
  };
  // The stitch and satin tables end at index 8 and the margin table at index 7. So 8 still finds
  // its own entry, 60, in the first two but falls back to the last one, 50, for the margin. A
  // negative index gives the last value too, not the first.
  const Case cases[] = {{0, 10, 10, 5},  {3, 25, 25, 20}, {6, 40, 40, 40}, {7, 50, 50, 50},
                        {8, 60, 60, 50}, {9, 60, 60, 50}, {-1, 60, 60, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ExportOptions options;
    options.setStitchLength(c.index);
    options.setSatinWidth(c.index);
    options.setApqMargin(c.index);
    EXPECT_EQ(options.stitchLengthIn0p1mm(), c.stitchLength);
    EXPECT_EQ(options.satinWidthIn0p1mm(), c.satinWidth);
    EXPECT_EQ(options.appliqueMarginIn0p1mm(), c.margin);
    // The free functions take the enum types, and a number outside the enum must end at the same
    // last value as through the options.
    EXPECT_EQ(To0p1mm(static_cast<EOStitchLength>(c.index)), c.stitchLength);
    EXPECT_EQ(To0p1mm(static_cast<EOAppliqueMargin>(c.index)), c.margin);
  }
}

TEST_F(ExportOptionsTest, WrittenOptionsAreReadBackUnderTheirKeys) {
  {
    // Every value set here differs from its default, so a key that was lost or mixed up on the way
    // shows as a wrong value below. The object is gone before the reading starts, which leaves the
    // store as the one source.
    ExportOptions options;
    options.setEmbroideryFabric(3);
    options.setIdenticalLines(true);
    options.setEmbroideryRGB(DefaultsValue(DefaultsValue::Array{1.0, 0.5, 0.0}));
    options.setLineType(2);
    options.setStitchLength(5);
    options.setSatinWidth(7);
    options.setApqMethod(1);
    options.setApqMargin(2);
    options.setApqMatchPlacementLine(false);
    options.setQuiltDir(2);
    options.setQuiltAsDrawn(true);
    options.setCutUse(1);
    options.setCutAsDrawn(true);
    options.synchronizeToDefaults();
  }
  // An integer option is stored as a double, while a flag stays a boolean.
  EXPECT_EQ(store().Get("eo_lineType"), DefaultsValue(2.0));
  EXPECT_EQ(store().Get("eo_apqMatchPlacementLine"), DefaultsValue(false));
  EXPECT_EQ(store().Get("eo_embroideryRGB"), DefaultsValue(DefaultsValue::Array{1.0, 0.5, 0.0}));
  std::vector<std::string> keys = store().Keys();
  // The store began empty, so the count must match the list of stored keys; an option added to the
  // writing has to be added there as well.
  EXPECT_EQ(keys.size(), std::size(ExportOptions::kStoredKeys));

  const ExportOptions read;
  EXPECT_EQ(read.embroideryFabric(), 3);
  EXPECT_TRUE(read.identicalLines());
  EXPECT_EQ(RGBComponents(read.embroideryRGB()), (std::array<double, 3>{1.0, 0.5, 0.0}));
  EXPECT_EQ(read.lineType(), 2);
  EXPECT_EQ(read.stitchLength(), 5);
  EXPECT_EQ(read.satinWidth(), 7);
  EXPECT_EQ(read.apqMethod(), 1);
  EXPECT_EQ(read.apqMargin(), 2);
  EXPECT_FALSE(read.apqMatchPlacementLine());
  EXPECT_EQ(read.quiltDir(), 2);
  EXPECT_TRUE(read.quiltAsDrawn());
  EXPECT_EQ(read.cutUse(), 1);
  EXPECT_TRUE(read.cutAsDrawn());
}

TEST_F(ExportOptionsTest, AStoredColourThatIsNotThreeNumbersIsWhite) {
  using Array = DefaultsValue::Array;
  // In turn: not an array, no entries, too few entries, an entry that is no number, and a number
  // without an array.
  const DefaultsValue cases[] = {DefaultsValue("red"), DefaultsValue(Array{}), DefaultsValue(Array{1.0, 0.0}),
                                 DefaultsValue(Array{1.0, "x", 0.0}), DefaultsValue(0.5)};
  for (const DefaultsValue& stored : cases) {
    store().Set("eo_embroideryRGB", stored);
    const ExportOptions options;
    EXPECT_EQ(RGBComponents(options.embroideryRGB()), (std::array<double, 3>{1.0, 1.0, 1.0}));
    // Set directly, it is still read as white.
    ExportOptions set;
    set.setEmbroideryRGB(stored);
    EXPECT_EQ(RGBComponents(set.embroideryRGB()), (std::array<double, 3>{1.0, 1.0, 1.0}));
  }
  // A fourth entry is left over.
  store().Set("eo_embroideryRGB", DefaultsValue(Array{0.0, 1.0, 0.0, 7.0}));
  EXPECT_EQ(RGBComponents(ExportOptions().embroideryRGB()), (std::array<double, 3>{0.0, 1.0, 0.0}));
}

TEST_F(ExportOptionsTest, BumpingTheLineTypeAnnouncesItsTests) {
  ExportOptions options;
  std::vector<std::string> changed;
  const std::uint32_t id = options.DidChange().AddObserver([&](const std::string& key) { changed.push_back(key); });
  options.setLineType(2);
  options.bumpSynthesizedValues();
  options.DidChange().RemoveObserver(id);
  // Setting the line type announces its own key alone; the two values derived from it follow when
  // the bump asks for them, in this order.
  EXPECT_EQ(changed, (std::vector<std::string>{"lineType", "embroideryLineTypeIsDoubleOrQuad", "embroideryLineTypeIsSatin"}));
  EXPECT_TRUE(options.embroideryLineTypeIsSatin());
  EXPECT_FALSE(options.embroideryLineTypeIsDoubleOrQuad());
  // Read by key, a true flag comes out as the number 1.
  EXPECT_EQ(options.ValueForKey("embroideryLineTypeIsSatin"), Runtime::Value(1.0));
  // The controls edit the options by key.
  EXPECT_TRUE(options.SetValueForKey("lineType", Runtime::Value(0.0)));
  // Line types 0 and 1 both count as double or quad, and 2 is satin.
  EXPECT_TRUE(options.embroideryLineTypeIsDoubleOrQuad());
  // A string is refused for a numeric option, and a derived value cannot be set by key at all.
  // Both are reported by the return value.
  EXPECT_FALSE(options.SetValueForKey("lineType", Runtime::Value(std::string("two"))));
  EXPECT_FALSE(options.SetValueForKey("embroideryLineTypeIsSatin", Runtime::Value(1.0)));
}

TEST_F(ExportOptionsTest, ValueListsAreKeptUntilBumpedAndThenFollowTheUnits) {
  ExportOptions options;
  const ExportOptions::ValueList first = options.stitchLengthValues();
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first[0]->valueIn0p1mm(), 10);
  EXPECT_EQ(first[0]->description(), "1 mm");
  EXPECT_EQ(first[1]->description(), "1.5 mm");
  // The entries are compared by pointer, so equality means that the kept list was handed out
  // again.
  EXPECT_EQ(options.stitchLengthValues()[0], first[0]);
  ASSERT_EQ(options.appliqueMarginValues().size(), 8u);
  EXPECT_EQ(options.appliqueMarginValues()[7]->valueIn0p1mm(), 50);

  // This value of the setting turns the descriptions to inches; the lists already made take it up
  // through the bump.
  store().Set("units", DefaultsValue(1.0));
  std::vector<std::string> changed;
  const std::uint32_t id = options.DidChange().AddObserver([&](const std::string& key) { changed.push_back(key); });
  options.bumpValueArrays();
  options.DidChange().RemoveObserver(id);
  EXPECT_EQ(changed, (std::vector<std::string>{"stitchLengthValues", "satinWidthValues", "appliqueMarginValues"}));
  const ExportOptions::ValueList second = options.stitchLengthValues();
  ASSERT_EQ(second.size(), 9u);
  EXPECT_NE(second[0], first[0]);
  // The last entry is 60 tenths, or 6 mm; 6 / 25.4 = 0.236, shown as 0.24 inches.
  EXPECT_EQ(second[8]->description(), "0.24\"");
}

TEST(KyvColorRGBTransformerTest, PureRedGoesToSRGBRedAndBack) {
  const KyvColorRGBTransformer transformer;
  EXPECT_TRUE(KyvColorRGBTransformer::allowsReverseTransformation());
  const KyvSoftware::RorodIdev::ViewColor red =
      transformer.transformedValue(DefaultsValue(DefaultsValue::Array{1.0, 0.0, 0.0}));
  // The way out adds a fourth component of 1.0, and the way back drops it again, leaving three
  // entries.
  EXPECT_EQ(red, (KyvSoftware::RorodIdev::ViewColor{1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(transformer.reverseTransformedValue(red), DefaultsValue(DefaultsValue::Array{1.0, 0.0, 0.0}));
}

}  // namespace

}  // namespace export_options_test
