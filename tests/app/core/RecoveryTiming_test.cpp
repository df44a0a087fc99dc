#include "core/RecoveryTiming.h"

#include <gtest/gtest.h>

#include <vector>

namespace Runtime {
namespace recovery_timing_test {
namespace {

// The times (scheduler seconds) at which the copy was written.
struct Recorder {
  ManualScheduler scheduler;
  std::vector<double> writes;
  RecoveryTiming timing{[this] { writes.push_back(scheduler.Now()); }, scheduler};
};

TEST(RecoveryTimingTest, ABurstOfChangesIsWrittenOnceTwoSecondsAfterTheLast) {
  Recorder r;
  r.timing.Changed();
  r.scheduler.Advance(1.5);
  r.timing.Changed();
  r.scheduler.Advance(1.0);
  r.timing.Changed();
  EXPECT_TRUE(r.writes.empty());
  EXPECT_TRUE(r.timing.IsPending());
  r.scheduler.Advance(1.999);
  EXPECT_TRUE(r.writes.empty());
  r.scheduler.Advance(0.001);
  EXPECT_EQ(r.writes, std::vector<double>{4.5});
  EXPECT_FALSE(r.timing.IsPending());
  // Nothing more until the next change: the minute's deadline went with the write.
  r.scheduler.Advance(120.0);
  EXPECT_EQ(r.writes.size(), 1u);
}

TEST(RecoveryTimingTest, ChangesWithoutAPauseAreWrittenAtLeastOnceAMinute) {
  Recorder r;
  // A change every second, never quiet for two seconds, from 0 to 169.
  for (int second = 0; second < 170; ++second) {
    r.timing.Changed();
    r.scheduler.Advance(1.0);
  }
  // The first unwritten change, at 0, is written at 60; the next one, at 60, at 120.
  EXPECT_EQ(r.writes, (std::vector<double>{60.0, 120.0}));
  // Once they stop, the last one is written two seconds later, before its minute is up.
  r.scheduler.Advance(1.0);
  EXPECT_EQ(r.writes, (std::vector<double>{60.0, 120.0, 171.0}));
  r.scheduler.Advance(60.0);
  EXPECT_EQ(r.writes.size(), 3u);
}

TEST(RecoveryTimingTest, CancelledChangesAreNotWritten) {
  Recorder r;
  r.timing.Changed();
  r.scheduler.Advance(1.0);
  r.timing.Cancel();
  EXPECT_FALSE(r.timing.IsPending());
  r.scheduler.Advance(100.0);
  EXPECT_TRUE(r.writes.empty());
  EXPECT_EQ(r.scheduler.Pending(), 0u);
  // A change after the cancel starts afresh.
  r.timing.Changed();
  r.scheduler.Advance(2.0);
  EXPECT_EQ(r.writes, std::vector<double>{103.0});
}

}  // namespace
}  // namespace recovery_timing_test
}  // namespace Runtime
