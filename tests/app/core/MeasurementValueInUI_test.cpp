/*
 * Checks an object that holds a length in tenths of a millimetre and describes it in millimetres
 * or inches. The unit follows the stored default named units, both for a newly made value and when
 * g_prefsChangesNotify announces a change. A test therefore stores the units, notifies if the
 * value already exists, and then looks at the description and the recorded events.
 */
#include "core/MeasurementValueInUI.h"

#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "core/UserDecimalPoint.h"

namespace measurement_value_in_ui_test {

namespace {

using KyvSoftware::RorodIdev::g_prefsChangesNotify;
using KyvSoftware::RorodIdev::Preferences;

// SetStandardUserDefaults hands back the store it replaces. The fixture owns that store during the
// test and returns it at the end, so units stored by one test do not reach the next.
class MeasurementValueInUITest : public testing::Test {
 protected:
  MeasurementValueInUITest()
      : previous_(Runtime::SetStandardUserDefaults(std::make_unique<Runtime::MemoryUserDefaults>())) {}
  ~MeasurementValueInUITest() override { Runtime::SetStandardUserDefaults(std::move(previous_)); }

  // This only writes the store; a value that already exists follows after a notification.
  static void StoreUnits(int units) {
    Runtime::StandardUserDefaults().Set("units", units);
  }

  std::unique_ptr<Runtime::IUserDefaults> previous_;
};

TEST_F(MeasurementValueInUITest, DescribesTenthsInMillimetresWithoutNeedlessDecimals) {
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(25)->description(), "2.5 mm");
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(100)->description(), "10 mm");
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(0)->description(), "0 mm");
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(1234)->description(), "123.4 mm");
}

TEST_F(MeasurementValueInUITest, DescribesInchesWithTwoDecimalsWhenTheStoredUnitsAreInches) {
  StoreUnits(1);
  // 254 tenths are 25.4 mm, or 1 inch. Inches keep both decimals, as in 1.00, while millimetres
  // drop a trailing zero.
  const auto inch = KyvMeasurementValueInUI::makeWithValue(254);
  EXPECT_TRUE(inch->isInches());
  EXPECT_EQ(inch->description(), "1.00\"");
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(100)->description(), "0.39\"");
  // Only 1 is inches.
  StoreUnits(2);
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(254)->description(), "25.4 mm");
}

TEST_F(MeasurementValueInUITest, FollowsAnnouncedUnitsAndTellsOnlyAFlip) {
  const auto value = KyvMeasurementValueInUI::makeWithValue(254);
  std::vector<std::string> events;
  // The delegate runs between the two announcements and already sees the new description.
  value->setBumpDelegate([&] { events.push_back("bump " + value->description()); });
  value->WillChange().AddObserver([&](const std::string& key) { events.push_back("will " + key); });
  value->DidChange().AddObserver([&](const std::string& key) {
    events.push_back("did " + key + " " + *Runtime::TextOf(value->ValueForKey(key)));
  });

  StoreUnits(1);
  g_prefsChangesNotify.Notify(Preferences());
  EXPECT_EQ(events, (std::vector<std::string>{"will description", "bump 1.00\"", "did description 1.00\""}));
  events.clear();
  // The units have not changed since the last notification, so nothing may be announced.
  g_prefsChangesNotify.Notify(Preferences());
  EXPECT_TRUE(events.empty());
  StoreUnits(0);
  g_prefsChangesNotify.Notify(Preferences());
  EXPECT_EQ(events.back(), "did description 25.4 mm");
}

TEST_F(MeasurementValueInUITest, GoneValueNoLongerObservesThePreferences) {
  int bumps = 0;
  {
    const auto value = KyvMeasurementValueInUI::makeWithValue(10);
    value->setBumpDelegate([&] { ++bumps; });
  }
  StoreUnits(1);
  // The value is destroyed by now; a connection left behind would call into a dead object.
  g_prefsChangesNotify.Notify(Preferences());
  EXPECT_EQ(bumps, 0);
}

TEST_F(MeasurementValueInUITest, ANewValueIsAnnouncedWithItsDescription) {
  const auto value = KyvMeasurementValueInUI::makeWithValue(10);
  std::vector<std::string> changed;
  value->DidChange().AddObserver([&](const std::string& key) { changed.push_back(key); });
  // The change of the description is announced inside that of the number, so it is finished first.
  EXPECT_TRUE(value->SetValueForKey("valueIn0p1mm", Runtime::Value(55.0)));
  EXPECT_EQ(value->description(), "5.5 mm");
  EXPECT_EQ(changed, (std::vector<std::string>{"description", "valueIn0p1mm"}));
  // 1e20 exceeds even a 64-bit integer, so it is refused and 55 stays.
  EXPECT_FALSE(value->SetValueForKey("valueIn0p1mm", Runtime::Value(1e20)));
  EXPECT_EQ(value->valueIn0p1mm(), 55);
}

TEST_F(MeasurementValueInUITest, WritesTheUsersDecimalPoint) {
  Runtime::SetUserDecimalPointProvider([] { return L','; });
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(25)->description(), "2,5 mm");
  StoreUnits(1);
  EXPECT_EQ(KyvMeasurementValueInUI::makeWithValue(254)->description(), "1,00\"");
  // The fixture restores only the defaults, so the provider must be cleared here or later tests
  // would write commas.
  Runtime::SetUserDecimalPointProvider({});
}

}  // namespace

}  // namespace measurement_value_in_ui_test
