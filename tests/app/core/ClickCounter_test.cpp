// Runs of clicks by time, place and button.
#include "core/ClickCounter.h"

#include <gtest/gtest.h>

namespace click_counter_test {

namespace {

// A gap equal to the interval still continues a run: 1300 to 1700 is exactly 400 and counts as 3.
constexpr std::uint64_t kInterval = 400;
constexpr double kDistance = 5;

TEST(ClickCounter, PressesCloseInTimeAndPlaceCountUp) {
  ClickCounter clicks;
  EXPECT_EQ(clicks.Press(1000, 10, 10, 1, kInterval, kDistance), 1);
  EXPECT_EQ(clicks.Press(1300, 12, 13, 1, kInterval, kDistance), 2);
  // The interval runs from the previous press, not from the first.
  EXPECT_EQ(clicks.Press(1700, 12, 13, 1, kInterval, kDistance), 3);
  EXPECT_EQ(clicks.Press(1800, 12, 13, 1, kInterval, kDistance), 4);
}

TEST(ClickCounter, ALatePressAFarOneOrAnotherButtonStartsAgain) {
  struct Case {
    const char* what;
    std::uint64_t timestamp;
    double x;
    int button;
  };
  // Each row departs in one respect from a first press at 1000, x 10, button 1: 401 later, 6 away
  // against a limit of 5, another button, or 100 earlier.
  const Case cases[] = {
      {"late", 1401, 10, 1},
      {"far", 1100, 16, 1},
      {"other button", 1100, 10, 2},
      {"earlier clock", 900, 10, 1},
  };
  for (const Case& c : cases) {
    ClickCounter clicks;
    ASSERT_EQ(clicks.Press(1000, 10, 10, 1, kInterval, kDistance), 1);
    EXPECT_EQ(clicks.Press(c.timestamp, c.x, 10, c.button, kInterval, kDistance), 1) << c.what;
  }
  // At 100 after the first press in the same place the count would be 2, so the 1 comes from
  // Reset.
  ClickCounter clicks;
  clicks.Press(1000, 10, 10, 1, kInterval, kDistance);
  clicks.Reset();
  EXPECT_EQ(clicks.Press(1100, 10, 10, 1, kInterval, kDistance), 1);
}

}  // namespace

}  // namespace click_counter_test
