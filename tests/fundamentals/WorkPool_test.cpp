// The pool runs every piece once, on several threads, nested work included; the failure
// it throws is the lowest piece's, as a loop would; the caller's stop request reaches
// every piece; one thread runs the pieces in order on the caller.
#include "fundamentals/WorkPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fundamentals/StopRequest.h"

namespace KyvSoftware {
namespace {

// The inner ForEach runs on the same pool from inside a piece. With one thread nobody else can
// take the inner pieces, so the caller has to run them itself or the test would hang.
TEST(WorkPool, EveryPieceRunsOnceAndNestedWorkEnds) {
  for (unsigned threads : {1u, 2u, 4u, 9u}) {
    WorkPool pool(threads);
    EXPECT_EQ(pool.Threads(), threads);
    std::vector<std::atomic<int>> runs(40 * 30);
    std::mutex lock;
    std::set<std::thread::id> seen;
    pool.ForEach(40, [&](std::size_t outer) {
      pool.ForEach(30, [&](std::size_t inner) {
        // Each pair has its own counter, for example outer 2 and inner 5 use 2 * 30 + 5 = 65. The
        // counters are atomic, while the set of thread ids needs the lock.
        runs[outer * 30 + inner].fetch_add(1);
        // Long enough that every thread takes a share.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        const std::lock_guard<std::mutex> guard(lock);
        seen.insert(std::this_thread::get_id());
      });
    });
    for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "piece " << i << ", " << threads;
    if (threads == 1) {
      EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
    } else {
      EXPECT_GT(seen.size(), 1u) << threads;
    }
    pool.ForEach(0, [](std::size_t) { FAIL() << "no piece to run"; });
  }
}

TEST(WorkPool, OneThreadRunsThePiecesInOrder) {
  WorkPool pool(1);
  std::vector<std::size_t> order;
  // The push_back has no lock, which works only because a pool of one thread runs the pieces on
  // the caller.
  pool.ForEach(6, [&](std::size_t i) { order.push_back(i); });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(WorkPool, TheLowestFailedPieceIsThrownAndEveryPieceBeforeItRan) {
  for (unsigned threads : {1u, 4u}) {
    WorkPool pool(threads);
    std::vector<std::atomic<int>> runs(200);
    try {
      pool.ForEach(200, [&](std::size_t i) {
        runs[i].fetch_add(1);
        // The later failure comes first in time on several threads.
        if (i == 150) throw std::runtime_error("150");
        // The sleep gives piece 150 time to fail first on four threads. The pool must still throw
        // 90, so it cannot simply keep the first failure it sees.
        if (i == 90) {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          throw std::runtime_error("90");
        }
      });
      // FAIL records a failure and returns from the test. It throws nothing that the handler below
      // could catch.
      FAIL() << "no failure thrown";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()), "90") << threads;
    }
    // Pieces after 90 may or may not have run, so only 0 to 90 are checked.
    for (std::size_t i = 0; i <= 90; ++i) EXPECT_EQ(runs[i].load(), 1) << "piece " << i << ", " << threads;
    // A pool that threw takes more work.
    std::atomic<int> after{0};
    pool.ForEach(10, [&](std::size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 10);
  }
}

TEST(WorkPool, TheCallersStopRequestReachesEveryPieceAndStopsTheRest) {
  WorkPool pool(4);
  auto request = std::make_shared<StopRequest>();
  // The scope makes the request current on this thread. The pool has to pass it on, because its
  // other threads would not see it otherwise.
  const StopRequestScope scope(request);
  std::atomic<int> withRequest{0}, ran{0};
  pool.ForEach(16, [&](std::size_t) {
    if (StopRequestScope::Current() == request) withRequest.fetch_add(1);
  });
  EXPECT_EQ(withRequest.load(), 16);
  EXPECT_THROW(pool.ForEach(1000,
                            [&](std::size_t i) {
                              ran.fetch_add(1);
                              // Piece 3 raises the request, and pieces that reach
                              // ThrowIfStopRequested afterwards throw. Pieces already under way
                              // still count in ran, so the check below allows up to 99 instead of
                              // an exact number.
                              if (i == 3) request->Request();
                              std::this_thread::sleep_for(std::chrono::microseconds(100));
                              ThrowIfStopRequested();
                            }),
               StoppedOnRequest);
  EXPECT_LT(ran.load(), 100);
}

TEST(WorkPool, TheSharedPoolTakesTheThreadsAsked) {
  WorkPool::SetSharedThreads(3);
  EXPECT_EQ(WorkPool::Shared().Threads(), 3u);
  std::atomic<int> sum{0};
  ForEachOnCores(100, [&](std::size_t i) { sum.fetch_add(static_cast<int>(i)); });
  // 0 + 1 + ... + 99 = 4950, so a lost or repeated index would normally change the sum.
  EXPECT_EQ(sum.load(), 4950);
  // A count of 0 brings the shared pool back to the number of available cores, so the 3 set above
  // does not stay in force for later tests.
  WorkPool::SetSharedThreads(0);
  EXPECT_EQ(WorkPool::Shared().Threads(), WorkPool::CoresAvailable());
  EXPECT_GE(WorkPool::CoresAvailable(), 1u);
}


TEST(WorkPool, TheHeaviestPieceBeginsFirstAndTheLowestFailureIsThrown) {
  for (unsigned threads : {1u, 2u, 4u}) {
    const SharedThreadsScope pool(threads);
    // Every other piece waits for the heaviest, the last by index, to begin: taken in
    // index order on a few threads, the waits would run out.
    constexpr std::size_t kCount = 60, kHeaviest = kCount - 1;
    std::vector<std::atomic<int>> runs(kCount);
    std::atomic<bool> heaviestBegun{false};
    std::atomic<int> waitsRunOut{0};
    ForEachOnCoresLargestFirst(
        kCount, [](std::size_t i) { return i == kHeaviest ? std::uint64_t{1000} : std::uint64_t{i % 3}; },
        [&](std::size_t i) {
          runs[i].fetch_add(1);
          if (i == kHeaviest) {
            heaviestBegun = true;
            return;
          }
          // A single thread runs one piece at a time, so waiting for another piece to begin could
          // achieve nothing.
          if (threads == 1) return;
          // The deadline turns a wrong order into a counted failure instead of a hang.
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
          while (!heaviestBegun && std::chrono::steady_clock::now() < until) std::this_thread::yield();
          if (!heaviestBegun) waitsRunOut.fetch_add(1);
        });
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(runs[i].load(), 1) << "piece " << i << ", " << threads;
    EXPECT_EQ(waitsRunOut.load(), 0) << threads;

    // The failure of the lowest piece, though a later one is begun first and fails first.
    std::vector<std::atomic<int>> ran(200);
    try {
      ForEachOnCoresLargestFirst(
          200, [](std::size_t i) { return i == 150 ? std::uint64_t{9} : std::uint64_t{1}; },
          [&](std::size_t i) {
            ran[i].fetch_add(1);
            // Piece 150 has the largest weight and begins first, even on one thread. Its failure
            // must not stop the lower pieces, since 90 has yet to fail and is the one to be
            // thrown.
            if (i == 150) throw std::runtime_error("150");
            if (i == 90) throw std::runtime_error("90");
          });
      FAIL() << "no failure thrown";
    } catch (const std::runtime_error& failure) {
      EXPECT_EQ(std::string(failure.what()), "90") << threads;
    }
    for (std::size_t i = 0; i <= 90; ++i) EXPECT_EQ(ran[i].load(), 1) << "piece " << i << ", " << threads;
  }
}

TEST(WorkPool, StretchesCoverTheRangeOnceTheLastShorter) {
  const SharedThreadsScope pool(4);
  struct Case {
    std::size_t count, stretch;
  };
  // 10 in stretches of 3 gives 3, 3, 3 and 1, 9 divides evenly, and 1 in stretches of 5 is a
  // single short stretch. A stretch of 0 names no length, so the length check below skips that
  // case.
  for (const Case c : {Case{10, 3}, Case{9, 3}, Case{1, 5}, Case{7, 0}}) {
    std::vector<std::atomic<int>> covered(c.count);
    std::atomic<std::size_t> shorter{0};
    ForEachStretchOnCores(c.count, c.stretch, [&](std::size_t from, std::size_t to) {
      // A failed ASSERT here leaves only the lambda, and the other stretches still run.
      ASSERT_LT(from, to);
      if (c.stretch != 0 && to - from != c.stretch) {
        EXPECT_EQ(to, c.count);
        shorter.fetch_add(1);
      }
      for (std::size_t i = from; i < to; ++i) covered[i].fetch_add(1);
    });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(covered[i].load(), 1) << c.count << "/" << c.stretch;
    EXPECT_LE(shorter.load(), 1u);
  }
  ForEachStretchOnCores(0, 4, [](std::size_t, std::size_t) { FAIL() << "nothing to cover"; });
}

}  // namespace
}  // namespace KyvSoftware
