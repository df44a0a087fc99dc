#include "fundamentals/WarmMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

#include <dlfcn.h>

#include "fundamentals/FreeMemory.h"
#include "fundamentals/ResidentMemory.h"

namespace warm_memory_test {

using namespace KyvSoftware;

namespace {

[[maybe_unused]] long ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// What a step of the window allocates at once: arrays of tens and hundreds of KiB and
// one of megabytes, every page written. Answers the pages written and the faults the
// thread took for them.
struct Taken {
  std::size_t pages = 0;
  long faults = 0;
};
[[maybe_unused]] Taken TakeLikeAStep(std::vector<std::unique_ptr<char[]>>& blocks) {
  constexpr std::size_t kKiB = 1024;
  const std::size_t sizes[] = {64 * kKiB, 128 * kKiB, 96 * kKiB, 512 * kKiB, 2048 * kKiB, 5120 * kKiB};
  const int counts[] = {64, 16, 16, 4, 1, 1};
  Taken taken;
  const long before = ThreadFaults();
  for (std::size_t k = 0; k < std::size(sizes); ++k) {
    for (int i = 0; i < counts[k]; ++i) {
      blocks.push_back(std::make_unique<char[]>(sizes[k]));
      taken.pages += sizes[k] / 4096;
    }
  }
  taken.faults = ThreadFaults() - before;
  return taken;
}

}  // namespace

// Pages faulted in on another thread for this thread's pool serve its next large
// allocations, of many sizes, where the same allocations from a pool just handed back
// fault nearly every page.
TEST(WarmedMemory, PagesFaultedInElsewhereServeTheThreadsNextAllocations) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizers' allocator has no pools";
#else
  const int pool = MemoryPoolOfThisThread();
  ASSERT_GE(pool, 0);

  ReturnFreeMemory();
  std::vector<std::unique_ptr<char[]>> cold;
  const Taken fresh = TakeLikeAStep(cold);
  cold.clear();
  ASSERT_GT(fresh.faults, static_cast<long>(fresh.pages / 2)) << "the pool did not start out handed back";

  ReturnFreeMemory();
  std::unique_ptr<WarmedMemory> warmed;
  std::thread([&] { warmed = std::make_unique<WarmedMemory>(pool, std::size_t{32} << 20); }).join();
  EXPECT_GE(warmed->Bytes(), std::size_t{31} << 20);
  warmed->LetGo();
  std::vector<std::unique_ptr<char[]>> warm;
  const Taken served = TakeLikeAStep(warm);
  warmed->Settle();
  EXPECT_LT(served.faults, static_cast<long>(served.pages / 10))
      << served.faults << " faults for " << served.pages << " pages (" << fresh.faults << " without)";
#endif
}

// Held pages stay in the pool until the step settles; then the pool hands free pages back
// over time as before, whether the step let them go itself or left it to the destructor.
TEST(WarmedMemory, ThePoolsTimeForFreePagesComesBackWhenTheStepSettles) {
#if defined(FYX_TEST_SANITIZER_ALLOCATOR)
  GTEST_SKIP() << "the sanitizers' allocator has no pools";
#else
  const int pool = MemoryPoolOfThisThread();
  ASSERT_GE(pool, 0);
  using Mallctl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
  const auto mallctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
  ASSERT_NE(mallctl, nullptr);
  const std::string name = "arena." + std::to_string(pool) + ".dirty_decay_ms";
  const auto decay = [&] {
    ssize_t ms = 0;
    std::size_t size = sizeof(ms);
    EXPECT_EQ(mallctl(name.c_str(), &ms, &size, nullptr, 0), 0);
    return ms;
  };
  const ssize_t before = decay();
  ASSERT_GE(before, 0);
  for (const bool letGo : {true, false}) {
    {
      WarmedMemory warmed(pool, std::size_t{2} << 20);
      EXPECT_GE(warmed.Bytes(), std::size_t{1} << 20);
      if (letGo) {
        warmed.LetGo();
        EXPECT_EQ(decay(), -1);
        EXPECT_EQ(warmed.Bytes(), 0u);
        warmed.Settle();
        EXPECT_EQ(decay(), before);
      }
    }
    EXPECT_EQ(decay(), before) << (letGo ? "settled" : "destroyed");
  }
  // Nothing to let go: the pool is left as it was.
  WarmedMemory none(pool, 0);
  none.LetGo();
  EXPECT_EQ(decay(), before);
#endif
}

}  // namespace warm_memory_test
