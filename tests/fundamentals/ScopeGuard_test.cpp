/*
 * Checks when a guard calls the function it was given: at a normal scope end, while an exception
 * unwinds, and not after Dismiss or a move. The counters and the event list are captured by
 * reference, so they are declared outside the guard's scope and outlive it.
 */
#include "fundamentals/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace scope_guard_test {

using namespace KyvSoftware;

TEST(ScopeGuard, RunsOnceWhenTheScopeEnds) {
  int runs = 0;
  {
    ScopeGuard guard([&runs] { ++runs; });
    EXPECT_TRUE(guard.IsArmed());
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 1);
}

TEST(ScopeGuard, RunsWhenAnExceptionLeavesTheScope) {
  std::vector<const char*> events;
  try {
    ScopeGuard guard([&events] { events.push_back("guard"); });
    throw std::runtime_error("leaving");
  } catch (const std::runtime_error&) {
    events.push_back("caught");
  }
  // Unwinding destroys the guard before the handler is entered, so its entry comes first.
  EXPECT_EQ(events, (std::vector<const char*>{"guard", "caught"}));
}

TEST(ScopeGuard, DismissedOrMovedFromGuardsDoNotRun) {
  int runs = 0;
  {
    ScopeGuard guard([&runs] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 0);

  auto make = [&runs] {
    ScopeGuard inner([&runs] { ++runs; });
    return ScopeGuard(std::move(inner));  // the inner one goes first, disarmed
  };
  {
    ScopeGuard outer = make();
    EXPECT_EQ(runs, 0);
  }
  EXPECT_EQ(runs, 1);

  { ScopeGuard empty{std::function<void()>()}; }  // nothing to call, nothing thrown
}

TEST(ScopeGuard, ExceptionOfTheFunctionLeavesANormalScopeExit) {
  EXPECT_THROW({ ScopeGuard guard([] { throw std::logic_error("in guard"); }); }, std::logic_error);
}

}  // namespace scope_guard_test
