/*
 * Checks how Preferences reads its record from the process-wide user defaults, and how
 * PreferencesHolder carries it to a document or back to the store. The fixture swaps in an empty
 * in-memory store for each test. Tests write raw values through Store() and build a new
 * Preferences, which reads them. Applying is observed through the document's IProperties, updating
 * through the stored keys and a second read.
 */
#include "core/Preferences.h"

#include <gtest/gtest.h>

#include <functional>

#include "document/IDocument.h"
#include "document/IProperties.h"

namespace KyvSoftware::RorodIdev {
namespace preferences_test {
namespace {

using Runtime::DefaultsValue;

// Each test starts from an empty in-memory store.
class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The setter hands back the store it replaces, and previous_ owns that store until TearDown
    // returns it, so values written by a test stay out of the next one.
    previous_ = Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>());
  }
  void TearDown() override { Runtime::SetStandardUserDefaults(std::move(previous_)); }
  Runtime::IUserDefaults& Store() { return Runtime::StandardUserDefaults(); }

 private:
  std::unique_ptr<Runtime::IUserDefaults> previous_;
};

TEST_F(PreferencesTest, EmptyDefaultsGiveTheDefaultColumn) {
  const Preferences p;
  EXPECT_EQ(p.CanvasColor(), (ColorTriple{230, 245, 255}));
  EXPECT_EQ(p.GridColor(), (ColorTriple{85, 150, 185}));
  EXPECT_EQ(p.SurroundColor(), (ColorTriple{210, 210, 210}));
  EXPECT_FLOAT_EQ(p.GridSize(), 10.0f);
  EXPECT_TRUE(p.GridIsVisible());
  EXPECT_FLOAT_EQ(p.RealSize(), 28.0f);
  EXPECT_EQ(p.GridDivisions(), 0);
  EXPECT_EQ(p.GridOrigin(), 0);
  EXPECT_TRUE(p.ShowRulers());
  EXPECT_EQ(p.ExportThreadRangeId(), "ra-rayon-40");
  EXPECT_EQ(p.Units(), 0);
  // The record holds the defaults themselves, as a writer stores them.
  EXPECT_EQ(p.canvasColorRGB, (DefaultsValue(DefaultsValue::Array{230, 245, 255})));
  EXPECT_EQ(p.exportThreadRangeId, DefaultsValue("ra-rayon-40"));

  const ViewColor canvas = Preferences::ToColor(p.CanvasColor());
  EXPECT_DOUBLE_EQ(canvas.red, 230 / 255.0);
  EXPECT_DOUBLE_EQ(canvas.green, 245 / 255.0);
  EXPECT_DOUBLE_EQ(canvas.blue, 1.0);
  EXPECT_DOUBLE_EQ(canvas.alpha, 1.0);
}

// The getters convert but do not validate: an unknown chart id and a units code of 2 come back as
// stored, and the number 0 reads as false.
TEST_F(PreferencesTest, StoredValuesAreReadAndPassedOnUnchecked) {
  Store().Set("gridSize", 2.54);
  Store().Set("units", 2);
  Store().Set("exportThreadRangeId", "no-such-chart");
  Store().Set("showRulers", 0);
  const Preferences p;
  EXPECT_FLOAT_EQ(p.GridSize(), 2.54f);
  EXPECT_EQ(p.Units(), 2);
  EXPECT_FALSE(p.UnitsAreInches());
  EXPECT_EQ(p.ExportThreadRangeId(), "no-such-chart");
  EXPECT_FALSE(p.ShowRulers());
}

TEST_F(PreferencesTest, ColourThatIsNoArrayOfThreeNumbersGivesTheKeysDefault) {
  const DefaultsValue bad[] = {
      DefaultsValue(DefaultsValue::Array{1, 2}),
      DefaultsValue(DefaultsValue::Array{}),
      DefaultsValue("10,20,30"),
      DefaultsValue(7),
      DefaultsValue(DefaultsValue::Array{1, "2", 3}),
  };
  // A bad value is replaced as a whole, so the 1 and 3 around the string element are dropped too.
  // The two keys have different defaults, which shows that each falls back to its own.
  for (const DefaultsValue& value : bad) {
    Store().Set("gridColorRGB", value);
    Store().Set("canvasColorRGB", value);
    const Preferences p;
    EXPECT_EQ(p.GridColor(), (ColorTriple{85, 150, 185}));
    EXPECT_EQ(p.CanvasColor(), (ColorTriple{230, 245, 255}));
  }
  // Elements after the third are ignored. Numbers are limited to 0..255 and lose their fraction:
  // -5 gives 0, 300 gives 255 and 12.9 gives 12.
  Store().Set("gridColorRGB", DefaultsValue::Array{1, 2, 3, 4});
  EXPECT_EQ(Preferences().GridColor(), (ColorTriple{1, 2, 3}));
  Store().Set("gridColorRGB", DefaultsValue::Array{-5, 300, 12.9});
  EXPECT_EQ(Preferences().GridColor(), (ColorTriple{0, 255, 12}));
}

TEST_F(PreferencesTest, AppliedGridSizeIsTenthsRoundedHalfUp) {
  const struct {
    double millimetres;
    float tenths;
  } cases[] = {{10.0, 100.0f}, {2.54, 25.0f}, {0.04, 0.0f}, {0.05, 1.0f}, {1.25, 13.0f}};
  std::unique_ptr<IDocument> document = MakeDocument();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.millimetres);
    Store().Set("gridSize", c.millimetres);
    PreferencesHolder::applyPreferencesToDocument(document.get(), false);
    EXPECT_EQ(document->Properties()->GetGridSize(), c.tenths);
  }
}

TEST_F(PreferencesTest, ApplyingSetsTheGridSettingsAndPacksTheColour) {
  std::unique_ptr<IDocument> document = MakeDocument();
  Store().Set("gridDivisions", 3);
  Store().Set("gridOrigin", 1);
  Store().Set("gridIsVisible", false);
  PreferencesHolder::applyPreferencesToDocument(document.get(), false);
  IProperties& properties = *document->Properties();
  EXPECT_EQ(properties.GetGridDivisions(), IProperties::GridDivisions4);
  EXPECT_EQ(properties.GetGridOrigin(), IProperties::GridOriginCorner);
  EXPECT_FALSE(properties.GetGridIsVisible());
  EXPECT_EQ(properties.GetGridColor(), (IProperties::RGB{85, 150, 185}));
}

TEST_F(PreferencesTest, ExcludeFlagChangesOnlyTheGridColour) {
  std::unique_ptr<IDocument> document = MakeDocument();
  IProperties& properties = *document->Properties();
  // Each property starts at a value that differs from the one stored below, so a setting written
  // despite the flag would show.
  properties.SetGridSize(37.0f);
  properties.SetGridDivisions(IProperties::GridDivisions8);
  properties.SetGridOrigin(IProperties::GridOriginCorner);
  properties.SetGridIsVisible(false);
  Store().Set("gridColorRGB", DefaultsValue::Array{1, 2, 3});
  Store().Set("gridSize", 20.0);
  Store().Set("gridDivisions", 0);
  Store().Set("gridOrigin", 0);
  Store().Set("gridIsVisible", true);
  PreferencesHolder::applyPreferencesToDocument(document.get(), true);
  EXPECT_EQ(properties.GetGridSize(), 37.0f);
  EXPECT_EQ(properties.GetGridDivisions(), IProperties::GridDivisions8);
  EXPECT_EQ(properties.GetGridOrigin(), IProperties::GridOriginCorner);
  EXPECT_FALSE(properties.GetGridIsVisible());
  EXPECT_EQ(properties.GetGridColor(), (IProperties::RGB{1, 2, 3}));
  PreferencesHolder::applyPreferencesToDocument(nullptr, true);  // nothing to do
}

TEST_F(PreferencesTest, UpdateWithIdentityStoresAllElevenKeys) {
  // The store is empty, so the function receives the defaults, and writing the record back turns
  // them into stored values. Keys() lists them alphabetically.
  PreferencesHolder::updatePreferences([](Preferences p) { return p; });
  const std::vector<std::string> keys = {"canvasColorRGB", "exportThreadRangeId", "gridColorRGB", "gridDivisions",
                                         "gridIsVisible",  "gridOrigin",          "gridSize",     "realSize",
                                         "showRulers",     "surroundColorRGB",    "units"};
  EXPECT_EQ(Store().Keys(), keys);
  EXPECT_EQ(*Store().Get("gridSize"), DefaultsValue(10.0));
  EXPECT_EQ(*Store().Get("surroundColorRGB"), DefaultsValue(DefaultsValue::Array{210, 210, 210}));
}

TEST_F(PreferencesTest, UpdateStoresTheChangedRecordAndAnnouncesNothing) {
  int announced = 0;
  // The observer captures a local by reference, so it has to be removed before the test returns.
  const auto token = g_prefsChangesNotify.AddObserver([&](const Preferences&) { ++announced; });
  PreferencesHolder::updatePreferences([](Preferences p) {
    p.gridSize = 5.0;
    p.units = 1;
    return p;
  });
  g_prefsChangesNotify.RemoveObserver(token);
  EXPECT_EQ(announced, 0);
  EXPECT_FLOAT_EQ(Preferences().GridSize(), 5.0f);
  EXPECT_TRUE(Preferences().UnitsAreInches());
  EXPECT_THROW(PreferencesHolder::updatePreferences({}), std::bad_function_call);
}

// Channels are multiplied by 255.99 and cut: 0.5 gives 127.995 and so 127. Those outside 0..1 end
// at 0 or 255.
TEST(ColorToRGBTest, ScalesBy25599AndTruncates) {
  EXPECT_EQ(ColorToRGB(ViewColor{1.0, 0.5, 0.0, 1.0}), (ColorTriple{255, 127, 0}));
  EXPECT_EQ(ColorToRGB(ViewColor{-0.2, 1.5, 0.999, 1.0}), (ColorTriple{0, 255, 255}));
  // ToColor divides by 255, so the way back yields i x 255.99 / 255, which is i plus at most 0.99.
  // Cutting the fraction returns i itself; 100 comes to about 100.39.
  for (int i = 0; i <= 255; ++i) {
    const ColorTriple triple{i, 255 - i, i / 2};
    EXPECT_EQ(ColorToRGB(Preferences::ToColor(triple)), triple);
  }
}

}  // namespace
}  // namespace preferences_test
}  // namespace KyvSoftware::RorodIdev
