#include "fundamentals/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include "fundamentals/ResidentMemory.h"
#include "fundamentals/WorkPool.h"

namespace free_memory_test {

using namespace KyvSoftware;
using resident_memory::ResidentPages;

namespace {

// The bytes of the block that are no longer what was written, from where to where.
struct Changed {
  std::size_t first = 0, last = 0, count = 0;
};

Changed ChangedBytes(const std::vector<std::uint8_t>& block, std::uint8_t written) {
  Changed changed;
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i] == written) continue;
    if (changed.count++ == 0) changed.first = i;
    changed.last = i;
  }
  return changed;
}

// 64 MiB in blocks the allocator keeps in its heap, all but one in 64 freed again: the
// heap cannot shrink past the ones kept, so only a return hands the pages between back.
[[maybe_unused]] std::vector<std::unique_ptr<char[]>> HeapWithHoles() {
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 16384; ++i) {
    blocks.push_back(std::make_unique<char[]>(4096));
    for (int k = 0; k < 4096; k += 512) blocks.back()[k] = 1;
  }
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (i % 64 != 63) blocks[i].reset();
  return blocks;
}

#if defined(__linux__)
using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
// Found at run time: null where jemalloc is not in the program.
[[maybe_unused]] Mallctl ProgramMallctl() { return reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl")); }
#endif

}  // namespace

// Outside the sanitizers' builds every program allocates through jemalloc, whose arenas a
// return purges: the thread's count of bytes allocated there grows by a block allocated.
TEST(ProgramAllocator, AllocationsGoThroughJemalloc) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizer's allocator serves the program";
#elif defined(__linux__)
  const Mallctl mallctl = ProgramMallctl();
  ASSERT_NE(mallctl, nullptr) << "jemalloc is not in the program";
  std::uint64_t before = 0, after = 0;
  std::size_t size = sizeof(before);
  ASSERT_EQ(mallctl("thread.allocated", &before, &size, nullptr, 0), 0);
  // Called through a pointer the compiler cannot see through, so the pair stays.
  void* (*volatile allocate)(std::size_t) = std::malloc;
  void* block = allocate(std::size_t{1} << 20);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(mallctl("thread.allocated", &after, &size, nullptr, 0), 0);
  std::free(block);
  EXPECT_GE(after - before, std::uint64_t{1} << 20);
#else
  GTEST_SKIP() << "jemalloc serves the programs on Linux";
#endif
}

// With several cores, free pages go back on the allocator's own threads, not on whichever
// thread frees them; on one core, as before.
TEST(ProgramAllocator, PurgesOnThreadsOfItsOwnWithSeveralCores) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizer's allocator serves the program";
#elif defined(__linux__)
  const Mallctl mallctl = ProgramMallctl();
  ASSERT_NE(mallctl, nullptr) << "jemalloc is not in the program";
  if (std::getenv("MALLOC_CONF") != nullptr) GTEST_SKIP() << "MALLOC_CONF sets the allocator";
  (void)WorkPool::Shared();
  bool on = false;
  std::size_t size = sizeof(on);
  ASSERT_EQ(mallctl("background_thread", &on, &size, nullptr, 0), 0);
  EXPECT_EQ(on, WorkPool::CoresAvailable() >= 2);
#else
  GTEST_SKIP() << "jemalloc serves the programs on Linux";
#endif
}

// Aside, the call comes back before the memory is back; once Wait returns it is, as after
// a call in place. Nested, the inner one's calls are its own, and after both the calls
// return the memory in place again.
TEST(ReturnFreeMemoryAside, TheMemoryIsBackOnceWaitReturns) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
#elif defined(__GLIBC__) && defined(__linux__)
  const SharedThreadsScope pool(4);
  const std::size_t pagesIn64MiB = (std::size_t{64} << 20) / 4096;
  // Measured against the pages before the heap: the allocator's own threads may hand some
  // back before the return is asked.
  for (const int depth : {1, 2}) {
    const std::size_t before = ResidentPages();
    const auto kept = HeapWithHoles();
    {
      ReturnFreeMemoryAside outer;
      {
        std::unique_ptr<ReturnFreeMemoryAside> inner;
        if (depth == 2) inner = std::make_unique<ReturnFreeMemoryAside>();
        ReturnFreeMemory();
        if (inner) inner->Wait();
        else outer.Wait();
      }
      const std::size_t after = ResidentPages();
      EXPECT_LT(after, before + pagesIn64MiB / 2) << "depth " << depth;
    }
  }
  const std::size_t before = ResidentPages();
  const auto kept = HeapWithHoles();
  ReturnFreeMemory();
  EXPECT_LT(ResidentPages(), before + pagesIn64MiB / 2);
#else
  GTEST_SKIP() << "memory is returned with glibc on Linux only";
#endif
}

// Memory freed on threads of their own lies in their own pools of the allocator: a return
// on one core and on several hands back the free pages of each of them.
TEST(ReturnFreeMemory, ThePagesFreedOnEveryThreadGoBack) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
#elif defined(__GLIBC__) && defined(__linux__)
  constexpr int kThreads = 6;
  const std::size_t pagesIn64MiB = (std::size_t{64} << 20) / 4096;
  for (const unsigned cores : {1u, 2u, 4u}) {
    const SharedThreadsScope pool(cores);
    const std::size_t before = ResidentPages();
    // The threads live on beside the return, as the pool's do.
    std::atomic<int> made{0};
    std::atomic<bool> returned{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        const auto kept = HeapWithHoles();
        made.fetch_add(1);
        made.notify_all();
        returned.wait(false);
      });
    for (int now = made.load(); now < kThreads; now = made.load()) made.wait(now);
    ReturnFreeMemory();
    const std::size_t after = ResidentPages();
    returned = true;
    returned.notify_all();
    for (std::thread& thread : threads) thread.join();
    // 63 of every 64 pages of each thread's heap are free.
    EXPECT_LT(after, before + kThreads * pagesIn64MiB / 8) << cores;
  }
#else
  GTEST_SKIP() << "memory is returned with glibc on Linux only";
#endif
}

#if defined(__GLIBC__) && defined(__linux__) && !defined(FYX_TEST_SANITIZER_ALLOCATOR)
// On a pool of the given threads, whether a return while a Keeping lives leaves the free
// memory where it is; once the keeping has ended, a return hands it back as ever.
template <class Keeping>
void ExpectReturnWhileKept(unsigned threads, bool stays) {
  const std::size_t pagesIn64MiB = (std::size_t{64} << 20) / 4096;
  const SharedThreadsScope pool(threads);
  {
    const auto kept = HeapWithHoles();
    const std::size_t before = ResidentPages();
    {
      const Keeping keep;
      ReturnFreeMemory();
    }
    const std::size_t after = ResidentPages();
    if (stays)
      EXPECT_GT(after + pagesIn64MiB / 8, before) << threads;
    else
      EXPECT_LT(after + pagesIn64MiB / 2, before) << threads;
  }
  const auto kept = HeapWithHoles();
  const std::size_t before = ResidentPages();
  ReturnFreeMemory();
  EXPECT_LT(ResidentPages() + pagesIn64MiB / 2, before) << threads;
}
#endif

// Kept on a pool of one thread, the free memory stays where it is; on more threads, or
// once the keeping has ended, it goes back as ever.
TEST(KeepFreeMemoryOnOneThread, OnOneThreadTheMemoryStaysAndOnMoreItGoes) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
#elif defined(__GLIBC__) && defined(__linux__)
  for (const unsigned threads : {1u, 4u}) ExpectReturnWhileKept<KeepFreeMemoryOnOneThread>(threads, threads == 1);
#else
  GTEST_SKIP() << "memory is returned with glibc on Linux only";
#endif
}

// Kept, the free memory stays where it is on a pool of one thread and of four; once the
// keeping has ended it goes back as ever.
TEST(KeepFreeMemory, OnEveryPoolTheMemoryStaysUntilTheKeepingEnds) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own memory";
#elif defined(__GLIBC__) && defined(__linux__)
  for (const unsigned threads : {1u, 4u}) ExpectReturnWhileKept<KeepFreeMemory>(threads, true);
#else
  GTEST_SKIP() << "memory is returned with glibc on Linux only";
#endif
}

// What a return takes with it is let go on the return's thread, before the return: aside,
// on a thread other than the caller's and done once Wait returns, with the pages it freed
// back; in place, before the call comes back. Each release runs once, also when a second
// return follows the first at once.
TEST(ReturnFreeMemoryAfter, TheReleaseRunsOnceBeforeTheReturnOnTheReturnsThread) {
  for (const unsigned threads : {1u, 4u}) {
    for (const bool aside : {false, true}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, aside " << aside);
      const SharedThreadsScope pool(threads);
      std::unique_ptr<ReturnFreeMemoryAside> away;
      if (aside) away = std::make_unique<ReturnFreeMemoryAside>();
      const bool goesAside = aside && threads > 1;
      EXPECT_EQ(ReturnFreeMemoryGoesAside(), goesAside);
      std::atomic<int> runs{0};
      std::atomic<bool> onCaller{false};
      const std::thread::id caller = std::this_thread::get_id();
      const auto release = [&] {
        ++runs;
        if (std::this_thread::get_id() == caller) onCaller = true;
      };
      ReturnFreeMemoryAfter(release);
      ReturnFreeMemoryAfter(release);
      if (!goesAside) {
        EXPECT_EQ(runs.load(), 2);
      }
      if (away) away->Wait();
      EXPECT_EQ(runs.load(), 2);
      EXPECT_EQ(onCaller.load(), !goesAside);
      ReturnFreeMemoryAfter(nullptr);
      if (away) away->Wait();
      EXPECT_EQ(runs.load(), 2);
    }
  }
#if !defined(FYX_TEST_SANITIZER_ALLOCATOR) && defined(__GLIBC__) && defined(__linux__)
  // 64 MiB in blocks kept in the heap, all but one in 64 freed by the release: only a
  // return after it hands their pages back.
  const SharedThreadsScope pool(4);
  const std::size_t pagesIn64MiB = (std::size_t{64} << 20) / 4096;
  auto blocks = std::make_shared<std::vector<std::unique_ptr<char[]>>>();
  for (int i = 0; i < 16384; ++i) {
    blocks->push_back(std::make_unique<char[]>(4096));
    for (int k = 0; k < 4096; k += 512) blocks->back()[k] = 1;
  }
  ReturnFreeMemory();
  const std::size_t before = ResidentPages();
  {
    ReturnFreeMemoryAside away;
    ReturnFreeMemoryAfter([blocks] {
      for (std::size_t i = 0; i < blocks->size(); ++i)
        if (i % 64 != 63) (*blocks)[i].reset();
    });
    away.Wait();
  }
  EXPECT_LT(ResidentPages() + pagesIn64MiB / 2, before);
#endif
}

// The pages wholly inside the range go (and read back as zeros); the bytes of the pages
// it only partly covers, and a block the allocator may keep in its heap, stay as they were:
// its pages would only be faulted in again for the next block.
TEST(ReturnPagesInSlices, GivesBackOnlyThePagesWhollyInsideALargeRange) {
#if defined(__linux__)
  const std::size_t page = 4096;
  const std::uint8_t written = 0xAB;
  std::vector<std::uint8_t> block(std::size_t{40} << 20, written);
  // A start and an end off the pages' edges.
  std::uint8_t* data = block.data() + 100;
  const std::size_t bytes = block.size() - 300;
  ReturnPagesInSlices(data, bytes);
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t firstPage = (begin + page - 1) / page * page;
  const std::uintptr_t endPage = (begin + bytes) / page * page;
  const Changed changed = ChangedBytes(block, written);
  const auto at = [&](std::uintptr_t address) { return static_cast<std::size_t>(address - reinterpret_cast<std::uintptr_t>(block.data())); };
  EXPECT_EQ(changed.count, endPage - firstPage);
  EXPECT_EQ(changed.first, at(firstPage));
  EXPECT_EQ(changed.last, at(endPage) - 1);
  EXPECT_EQ(block[at(firstPage)], 0);

  for (const std::size_t size : {std::size_t{4} << 20, std::size_t{16} << 20, (std::size_t{32} << 20) - 1}) {
    std::vector<std::uint8_t> small(size, written);
    ReturnPagesInSlices(small.data(), small.size());
    EXPECT_EQ(ChangedBytes(small, written).count, 0u) << size << " bytes";
  }
  ReturnPagesInSlices(nullptr, block.size());
#else
  GTEST_SKIP() << "pages are given back on Linux only";
#endif
}

}  // namespace free_memory_test
