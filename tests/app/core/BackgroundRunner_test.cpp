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

namespace background_runner_test {

namespace {

// Whether WaitForAllRunners returns within the time; a waiter that never returns is left.
bool ExitWaitEndsWithin(std::chrono::milliseconds time) {
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> future = ended->get_future();
  std::thread([ended] {
    Runtime::WaitForAllRunners();
    ended->set_value();
  }).detach();
  return future.wait_for(time) == std::future_status::ready;
}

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

}  // namespace

}  // namespace background_runner_test
