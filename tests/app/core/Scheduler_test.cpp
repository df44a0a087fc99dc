/*
 * Checks ManualScheduler, whose clock moves only through Advance(), and DelayedCall, which keeps
 * at most one call pending on a scheduler.
 */
#include "core/Scheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace Runtime {
namespace scheduler_test {
namespace {

TEST(ManualSchedulerTest, RunsDueCallsInTimeThenCreationOrder) {
  ManualScheduler scheduler;
  std::string order;
  scheduler.CallAfter(0.5, [&] { order += 'b'; });
  scheduler.CallAfter(0.2, [&] { order += 'a'; });
  scheduler.CallAfter(0.5, [&] { order += 'c'; });
  // Due at 0.3, this call lies inside the first Advance, so it would show in the order if the
  // cancel failed.
  const auto cancelled = scheduler.CallAfter(0.3, [&] { order += 'x'; });
  scheduler.Cancel(cancelled);
  scheduler.Advance(0.4);
  EXPECT_EQ(order, "a");
  scheduler.Advance(0.1);
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(scheduler.Pending(), 0u);
}

TEST(ManualSchedulerTest, CallMadeByACallRunsInTheSameAdvanceWhenDue) {
  ManualScheduler scheduler;
  int runs = 0;
  scheduler.CallAfter(0.1, [&] {
    ++runs;
    scheduler.CallAfter(0.1, [&] { ++runs; });
    scheduler.CallAfter(5.0, [&] { ++runs; });
  });
  // The clock steps to each call's due time before running it: the inner call, made at 0.1, is due
  // at 0.2 and still runs, while the one due at 5.1 stays pending.
  scheduler.Advance(1.0);
  EXPECT_EQ(runs, 2);
  EXPECT_DOUBLE_EQ(scheduler.Now(), 1.0);
  EXPECT_EQ(scheduler.Pending(), 1u);
}

TEST(DelayedCallTest, SchedulingAgainCancelsThePreviousCall) {
  ManualScheduler scheduler;
  DelayedCall call(scheduler);
  std::vector<int> seen;
  for (int value : {150, 160, 170}) {
    call.Schedule(0.2, [&seen, value] { seen.push_back(value); });
    scheduler.Advance(0.1);
  }
  // Now is 0.3. The first call was due at 0.2 and the second at 0.3, so an empty list proves that
  // both were cancelled; the third is due at 0.4.
  EXPECT_TRUE(seen.empty());
  scheduler.Advance(0.1);
  EXPECT_EQ(seen, std::vector<int>{170});
  EXPECT_FALSE(call.IsPending());
}

TEST(DelayedCallTest, DestroyingCancels) {
  ManualScheduler scheduler;
  bool ran = false;
  {
    DelayedCall call(scheduler);
    call.Schedule(0.5, [&] { ran = true; });
  }
  scheduler.Advance(1.0);
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace scheduler_test
}  // namespace Runtime
