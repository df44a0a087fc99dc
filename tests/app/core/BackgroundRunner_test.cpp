// The runner's thread outlives whatever a job throws, and a runner that gets no thread
// runs its jobs where they were asked, without leaving the program's exit waiting.
#include "core/BackgroundRunner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "fundamentals/ResidentMemory.h"

namespace background_runner_test {

namespace {

// Whether the wait returns within the time; a waiter that never returns is left.
bool WaitEndsWithin(std::chrono::milliseconds time, void (*wait)()) {
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> future = ended->get_future();
  std::thread([ended, wait] {
    wait();
    ended->set_value();
  }).detach();
  return future.wait_for(time) == std::future_status::ready;
}

bool ExitWaitEndsWithin(std::chrono::milliseconds time) { return WaitEndsWithin(time, Runtime::WaitForAllRunners); }

TEST(BackgroundRunner, AJobThatThrowsIsToldWhyAndTheThreadRunsTheNextOne) {
  struct Case {
    std::function<void()> job;
    std::string reason;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("The picture is too large."); }, "The picture is too large."},
      {[] { throw std::bad_alloc(); }, std::bad_alloc().what()},
      {[] { throw 7; }, "an unexpected error occurred."},
  };
  for (const Case& c : cases) {
    std::promise<std::string> told;
    std::future<std::string> reason = told.get_future();
    std::promise<void> next;
    std::future<void> ran = next.get_future();
    {
      Runtime::BackgroundRunner runner;
      runner.Submit(c.job, [&told](const std::string& why) { told.set_value(why); });
      ASSERT_EQ(reason.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.reason;
      EXPECT_EQ(reason.get(), c.reason);
      runner.Submit([&next] { next.set_value(); });
      ASSERT_EQ(ran.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.reason;
    }
    EXPECT_TRUE(ExitWaitEndsWithin(std::chrono::seconds(10))) << c.reason;
  }
}

TEST(BackgroundRunner, WithoutAThreadTheJobRunsWhereItWasAskedAndTheExitWaitsForNothing) {
  int starts = 0;
  Runtime::BackgroundRunner runner([&starts](std::function<void()>) -> std::thread {
    ++starts;
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  std::thread::id ranOn;
  runner.Submit([&ranOn] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // What throws is told to its failure here too.
  std::string told;
  runner.Submit([] { throw std::runtime_error("no room"); }, [&told](const std::string& reason) { told = reason; });
  EXPECT_EQ(told, "no room");
  auto object = std::make_shared<std::vector<int>>(1000, 1);
  const std::weak_ptr<std::vector<int>> released = object;
  runner.Release(std::move(object));
  EXPECT_TRUE(released.expired());
  // Each call tries again for a thread.
  EXPECT_EQ(starts, 3);
  EXPECT_TRUE(ExitWaitEndsWithin(std::chrono::seconds(5)));
}

// What a released object held goes back to the system once the thread has let it go, also
// where nothing is allocated afterwards: 64 MiB in small blocks, each touched.
TEST(BackgroundRunner, WhatAReleaseLetsGoGoesBackToTheSystem) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR) || !defined(__linux__)
  GTEST_SKIP() << "the memory is the sanitizer's allocator's";
#else
  const std::size_t pagesIn64MiB = (std::size_t{64} << 20) / 4096;
  auto blocks = std::make_shared<std::vector<std::unique_ptr<char[]>>>();
  for (int i = 0; i < 16384; ++i) {
    blocks->push_back(std::make_unique<char[]>(4096));
    for (int k = 0; k < 4096; k += 512) blocks->back()[k] = 1;
  }
  Runtime::BackgroundRunner runner;
  const std::size_t before = resident_memory::ResidentPages();
  runner.Release(std::move(blocks));
  bool back = false;
  for (int wait = 0; wait < 100 && !back; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    back = resident_memory::ResidentPages() + pagesIn64MiB / 2 < before;
  }
  EXPECT_TRUE(back) << before << " pages before, " << resident_memory::ResidentPages() << " after";
#endif
}

// The program's end waits for the work that holds it (a save writing files), not for a job
// whose runner went and whose result nobody takes up; it can tell that such a thread runs.
TEST(BackgroundRunner, TheProgramsEndWaitsOnlyForHeldWork) {
  ASSERT_TRUE(ExitWaitEndsWithin(std::chrono::seconds(10)));
  EXPECT_TRUE(Runtime::AllRunnersEnded());
  std::promise<void> openRun, openSave;
  std::shared_future<void> runGate = openRun.get_future().share(), saveGate = openSave.get_future().share();
  std::promise<void> runEntered, saveEntered;
  {
    Runtime::BackgroundRunner runner;
    runner.Submit([&runEntered, runGate] {
      runEntered.set_value();
      runGate.wait();
    });
    runEntered.get_future().wait();
  }
  {
    Runtime::BackgroundRunner runner;
    runner.Submit([&saveEntered, saveGate, hold = Runtime::HoldProgramEnd()] {
      saveEntered.set_value();
      saveGate.wait();
    });
    saveEntered.get_future().wait();
  }
  EXPECT_FALSE(Runtime::AllRunnersEnded());
  EXPECT_FALSE(WaitEndsWithin(std::chrono::milliseconds(200), Runtime::WaitForHeldWork));
  openSave.set_value();
  EXPECT_TRUE(WaitEndsWithin(std::chrono::seconds(10), Runtime::WaitForHeldWork));
  // The run is still inside its job.
  EXPECT_FALSE(Runtime::AllRunnersEnded());
  openRun.set_value();
  EXPECT_TRUE(ExitWaitEndsWithin(std::chrono::seconds(10)));
  EXPECT_TRUE(Runtime::AllRunnersEnded());
  // A hold that is dropped unrun releases the end too.
  {
    Runtime::BackgroundRunner runner([](std::function<void()>) -> std::thread { return {}; });
    runner.Release(Runtime::HoldProgramEnd());
  }
  EXPECT_TRUE(WaitEndsWithin(std::chrono::seconds(10), Runtime::WaitForHeldWork));
}

}  // namespace

}  // namespace background_runner_test
