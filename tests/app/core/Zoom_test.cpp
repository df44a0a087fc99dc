/*
 * Checks that Zoom stores a percentage at once but delays its change function, so that a burst of
 * settings ends in one call. Time comes from a manual scheduler and moves only when a test
 * advances it, which makes the delays exact. The fixture records the calls and the key
 * announcements in order.
 */
#include "core/Zoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zoom_test {

namespace {

class ZoomTest : public testing::Test {
 protected:
  ZoomTest() {
    zoom_.setZoomDidChange([this](float percentage) { calls_.push_back(percentage); });
    zoom_.WillChange().AddObserver([this](const std::string& key) { announced_.push_back("will " + key); });
    zoom_.DidChange().AddObserver([this](const std::string& key) { announced_.push_back("did " + key); });
  }

  Runtime::ManualScheduler scheduler_;
  // Declared after the scheduler it is built with, so it is also destroyed before it.
  Zoom zoom_{scheduler_};
  std::vector<float> calls_;
  std::vector<std::string> announced_;
};

TEST_F(ZoomTest, StartsAtOneHundredPercent) {
  EXPECT_FLOAT_EQ(Zoom(scheduler_).zoomPercentage(), 100.0f);
  EXPECT_EQ(Zoom(scheduler_).zoomPercentageText(), "100%");
}

TEST_F(ZoomTest, BurstWithinTheDelayFiresOnceWithTheLastValue) {
  zoom_.setZoomPercentage(150.0f);
  scheduler_.Advance(0.1);
  zoom_.setZoomPercentage(160.0f);
  scheduler_.Advance(0.1);
  zoom_.setZoomPercentage(170.0f);
  // The last value was set at 0.2, so 0.39 is still within its delay of 0.2 and 0.4 is not. Each
  // setting restarts the wait.
  scheduler_.Advance(0.19);
  EXPECT_TRUE(calls_.empty());
  scheduler_.Advance(0.01);
  EXPECT_EQ(calls_, std::vector<float>{170.0f});
  scheduler_.Advance(1.0);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(ZoomTest, SettingWithoutFiringAnnouncesBothKeysAndNeverCalls) {
  zoom_.setZoomPercentage(42.0f, false);
  scheduler_.Advance(1.0);
  EXPECT_TRUE(calls_.empty());
  EXPECT_FLOAT_EQ(zoom_.zoomPercentage(), 42.0f);
  // The text is derived from the percentage, so its pair of announcements nests inside the
  // percentage's pair.
  EXPECT_EQ(announced_, (std::vector<std::string>{"will zoomPercentage", "will zoomPercentageText",
                                                  "did zoomPercentageText", "did zoomPercentage"}));
}

TEST_F(ZoomTest, WithoutAChangeFunctionNothingIsScheduled) {
  Zoom zoom(scheduler_);
  zoom.setZoomPercentage(120.0f);
  EXPECT_EQ(scheduler_.Pending(), 0u);
  EXPECT_FLOAT_EQ(zoom.zoomPercentage(), 120.0f);
}

TEST_F(ZoomTest, FiringIsVisibleToTheChangeFunctionAndEndsAfterAThrow) {
  bool sawFiring = false;
  zoom_.setZoomDidChange([&](float) {
    sawFiring = zoom_.isFiringZoomDidChange();
    throw std::runtime_error("canvas gone");
  });
  // This call runs the function directly, without advancing the scheduler. The firing flag must be
  // cleared even when the exception leaves it.
  EXPECT_THROW(zoom_.fireZoomDidChange(80.0f), std::runtime_error);
  EXPECT_TRUE(sawFiring);
  EXPECT_FALSE(zoom_.isFiringZoomDidChange());
}

TEST_F(ZoomTest, DestroyedModelNeverFires) {
  {
    Zoom zoom(scheduler_);
    zoom.setZoomDidChange([this](float percentage) { calls_.push_back(percentage); });
    zoom.setZoomPercentage(300.0f);
  }
  // The model was destroyed with its call still pending; running that call now would reach a dead
  // object.
  scheduler_.Advance(1.0);
  EXPECT_TRUE(calls_.empty());
}

TEST(ZoomTextTest, PercentagePlusHalfTruncated) {
  const struct {
    float percentage;
    const char* text;
  } cases[] = {{33.4f, "33%"}, {33.5f, "34%"}, {100.0f, "100%"}, {99.6f, "100%"}, {12.4f, "12%"},
               {0.0f, "0%"},   {-0.7f, "0%"},  {-1.6f, "-1%"},   {8.0f, "8%"}};
  // Adding 0.5 and cutting towards zero rounds negatives unevenly: -0.7 becomes -0.2 and gives 0,
  // -1.6 becomes -1.1 and gives -1.
  for (const auto& c : cases) EXPECT_EQ(Zoom::TextForPercentage(c.percentage), c.text) << c.percentage;
  EXPECT_EQ(Zoom::TextForPercentage(std::numeric_limits<float>::quiet_NaN()), "0%");
  // Converting a float beyond the range of int is undefined in C++, so large values must stop at
  // the largest int.
  EXPECT_EQ(Zoom::TextForPercentage(1e30f), "2147483647%");
}

}  // namespace

}  // namespace zoom_test
