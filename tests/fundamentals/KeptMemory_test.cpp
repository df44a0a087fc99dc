#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "fundamentals/LargePages.h"
#include "fundamentals/ScratchBuffer.h"

namespace kept_memory_test {

using namespace KyvSoftware;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kCount = (std::size_t{12} << 20) / sizeof(std::uint32_t);  // 12 MB

bool AllAre(const std::vector<std::uint32_t>& v, std::uint32_t value) {
  return std::all_of(v.begin(), v.end(), [value](std::uint32_t x) { return x == value; });
}

// Each test starts with nothing kept and the usual idle time, and leaves it so.
class KeptMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeptMemory::SetIdleTime(KeptMemory::kDefaultIdleTime);
    KeptMemory::ReleaseAll();
  }
  void TearDown() override {
    KeptMemory::SetIdleTime(KeptMemory::kDefaultIdleTime);
    KeptMemory::ReleaseAll();
  }
};

}  // namespace

TEST_F(KeptMemoryTest, AStoreGivenBackServesTheNextTakeOfItsSizeSetToTheValueAsked) {
  std::vector<std::uint32_t> first;
  KeptMemory::TakePixels(first, kCount, 0u);
  ASSERT_EQ(first.size(), kCount);
  EXPECT_TRUE(AllAre(first, 0u));
  const std::uint32_t* memory = first.data();
  std::fill(first.begin(), first.end(), 0xDEADBEEFu);
  KeptMemory::GivePixels(first);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(first.capacity(), 0u);
  EXPECT_EQ(KeptMemory::BytesKept(), kCount * sizeof(std::uint32_t));

  struct Case {
    std::size_t count;
    std::uint32_t value;
    bool reused;
  };
  // Up to a quarter fewer values still fit the kept store; half would waste it.
  const Case cases[] = {{kCount, 0u, true},
                        {kCount - kCount / 5, 0xFF00FF00u, true},
                        {kCount / 2, 0u, false},
                        {kCount + 1, 0u, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<std::uint32_t> taken;
    KeptMemory::TakePixels(taken, c.count, c.value);
    ASSERT_EQ(taken.size(), c.count);
    EXPECT_TRUE(AllAre(taken, c.value));
    EXPECT_EQ(taken.data() == memory, c.reused);
    // Left dirty for the next case.
    std::fill(taken.begin(), taken.end(), 0x12345678u);
    if (c.reused) {
      KeptMemory::GivePixels(taken);
    } else {
      // The kept store still waits; this one goes back to the allocator.
      EXPECT_EQ(KeptMemory::BytesKept(), kCount * sizeof(std::uint32_t));
      std::vector<std::uint32_t>().swap(taken);
    }
  }
  // A store taken over a filled vector takes the old memory back into the store.
  std::vector<std::uint32_t> grown(kCount / 4 * 3, 5u);
  const std::size_t before = KeptMemory::BytesKept();
  KeptMemory::TakePixels(grown, kCount, 9u);
  EXPECT_TRUE(AllAre(grown, 9u));
  EXPECT_EQ(grown.data(), memory);
  EXPECT_EQ(KeptMemory::BytesKept(), before - kCount * sizeof(std::uint32_t) + kCount / 4 * 3 * sizeof(std::uint32_t));
}

// Stores whose resize sets no value: whatever a kept or recycled block held must never show.
TEST_F(KeptMemoryTest, APictureStoreFreshOrKeptHoldsExactlyTheValuesAPlainAssignWould) {
  constexpr std::size_t kFrom = kLargePagesFrom / sizeof(std::uint32_t);
  constexpr std::size_t kCleared = kClearedBlocksFrom / sizeof(std::uint32_t);
  constexpr std::uint32_t kDirt = 0xDEADBEEFu;
  struct Case {
    std::size_t count;
    std::size_t keptCapacity;  // 0: nothing kept before the take
    std::size_t keptSize;
  };
  const Case cases[] = {
      {1, 0, 0},
      {1000, 0, 0},
      {kFrom - 1, 0, 0},
      {kFrom, 0, 0},
      {kCount, 0, 0},
      {kCleared - 1, 0, 0},
      {kCleared, 0, 0},
      {kFrom, kFrom, kFrom},
      {kFrom, kFrom + kFrom / 4, kFrom},
      {kCount, kCount, kCount},
      {kCount, kCount, kCount / 2},           // more values than the kept store held
      {kCount, kCount + kCount / 4, kCount},  // the most a take accepts
      {kCount - kCount / 5, kCount, kCount},  // fewer values than it held
      {kCount, kCount + kCount / 4 + 1, kCount},  // too large: fresh memory
      {kCleared, kCleared, kCleared},
  };
  for (const std::uint32_t value : {0u, 0xFF00FF00u, 0xFFFFFFFFu}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "count " << c.count << " kept " << c.keptCapacity << " value " << value);
      KeptMemory::ReleaseAll();
      if (c.keptCapacity != 0) {
        PixelStore kept;
        kept.reserve(c.keptCapacity);
        kept.assign(c.keptSize, kDirt);
        KeptMemory::GivePixels(kept);
        ASSERT_EQ(KeptMemory::BytesKept(), c.keptCapacity * sizeof(std::uint32_t));
      } else {
        // A dirty block of the same size just freed, for the allocator to hand out again.
        PixelStore dirty(c.count, kDirt);
        PixelStore().swap(dirty);
      }
      PixelStore taken;
      KeptMemory::TakePixels(taken, c.count, value);
      const std::vector<std::uint32_t> plain(c.count, value);
      ASSERT_EQ(taken.size(), plain.size());
      EXPECT_TRUE(std::equal(taken.begin(), taken.end(), plain.begin()));
      const bool served = c.keptCapacity >= c.count && c.keptCapacity <= c.count + c.count / 4;
      EXPECT_EQ(KeptMemory::BytesKept(), served ? 0u : c.keptCapacity * sizeof(std::uint32_t));
      if (value == 0 && c.keptCapacity == 0) {
        // An unset take of new memory is zero too, however dirty the block freed before it.
        PixelStore unset;
        KeptMemory::ReleaseAll();
        PixelStore dirty(c.count, kDirt);
        PixelStore().swap(dirty);
        KeptMemory::TakeUnsetPixels(unset, c.count);
        ASSERT_EQ(unset.size(), plain.size());
        EXPECT_TRUE(std::equal(unset.begin(), unset.end(), plain.begin()));
      }
      // Taken again over itself: what it held goes back and serves the next take.
      std::fill(taken.begin(), taken.end(), kDirt);
      KeptMemory::TakePixels(taken, c.count, value);
      ASSERT_EQ(taken.size(), plain.size());
      EXPECT_TRUE(std::equal(taken.begin(), taken.end(), plain.begin()));
    }
  }
}

TEST_F(KeptMemoryTest, SmallStoresAreNeverKept) {
  std::vector<std::uint32_t> small(1000, 1u);
  KeptMemory::GivePixels(small);
  EXPECT_TRUE(small.empty());
  EXPECT_EQ(KeptMemory::BytesKept(), 0u);
  void* block = ::operator new(1024);
  EXPECT_FALSE(KeptMemory::GiveBlock(block, 1024));
  ::operator delete(block);
  std::size_t capacity = 0;
  EXPECT_EQ(KeptMemory::TakeBlock(1, capacity), nullptr);
}

TEST_F(KeptMemoryTest, WhatIsKeptGoesAfterTheIdleTimeWithoutAnyFurtherCall) {
  KeptMemory::SetIdleTime(100ms);
  std::vector<std::uint32_t> pixels;
  KeptMemory::TakePixels(pixels, kCount, 0u);
  KeptMemory::GivePixels(pixels);
  {
    ScratchBuffer<std::uint8_t> scratch(std::size_t{1} << 20);
  }
  EXPECT_GE(KeptMemory::BytesKept(), kCount * sizeof(std::uint32_t) + (std::size_t{1} << 20));
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (KeptMemory::BytesKept() != 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(KeptMemory::BytesKept(), 0u);

  // A store given back later starts its own idle time: the thread keeps working.
  KeptMemory::SetIdleTime(10s);
  KeptMemory::TakePixels(pixels, kCount, 0u);
  KeptMemory::GivePixels(pixels);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(KeptMemory::BytesKept(), kCount * sizeof(std::uint32_t));
  KeptMemory::SetIdleTime(50ms);
  const auto again = std::chrono::steady_clock::now() + 5s;
  while (KeptMemory::BytesKept() != 0 && std::chrono::steady_clock::now() < again) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(KeptMemory::BytesKept(), 0u);
}

// Whatever the store held when a block came back (nothing, with the thread asleep until woken,
// or blocks due before it, or a block since taken whose due the thread still waits for),
// every block goes once its idle time has passed.
TEST_F(KeptMemoryTest, BlocksGivenAndTakenInEveryOrderAllGoAfterTheIdleTime) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  const auto allGone = [] {
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (KeptMemory::BytesKept() != 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    return KeptMemory::BytesKept() == 0;
  };
  struct Case {
    const char* name;
    int given;      // blocks given back in turn
    int takenBack;  // of them taken again at once, the newest first
    int givenAfter;  // blocks given back after the takes
  };
  static constexpr Case kCases[] = {
      {"one into an empty store", 1, 0, 0},
      {"several in turn", 4, 0, 0},
      {"one taken back, another given", 1, 1, 1},
      {"all taken back, several given", 3, 3, 2},
      {"some taken back, one given", 4, 2, 1},
  };
  KeptMemory::SetIdleTime(60ms);
  for (const Case& c : kCases) {
    for (const bool settled : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (settled ? ", the thread asleep" : ", right after the last"));
      // Asleep: everything kept before has gone, so the thread waits for a block to come.
      if (settled) {
        ASSERT_TRUE(allGone());
        std::this_thread::sleep_for(20ms);
      }
      std::vector<void*> taken;
      for (int i = 0; i < c.given; ++i) {
        ScratchMemory::Give(::operator new(kBlock), kBlock);
        std::this_thread::sleep_for(5ms);
      }
      for (int i = 0; i < c.takenBack; ++i) {
        std::size_t capacity = 0;
        void* block = KeptMemory::TakeBlock(kBlock, capacity);
        ASSERT_NE(block, nullptr);
        taken.push_back(block);
      }
      for (int i = 0; i < c.givenAfter && i < static_cast<int>(taken.size()); ++i) {
        std::this_thread::sleep_for(10ms);
        ScratchMemory::Give(taken[static_cast<std::size_t>(i)], kBlock);
      }
      for (std::size_t i = static_cast<std::size_t>(c.givenAfter); i < taken.size(); ++i) ::operator delete(taken[i]);
      EXPECT_TRUE(allGone()) << KeptMemory::BytesKept() << " bytes still kept";
    }
  }
}

TEST_F(KeptMemoryTest, NeverHoldsMoreThanItsLimitTheOldestGoingFirst) {
  // Reserved, never written: nothing of it is faulted in.
  const std::size_t quarter = KeptMemory::kMostBytesKept / 4 / sizeof(std::uint32_t);
  std::vector<const std::uint32_t*> given;
  for (int i = 0; i < 5; ++i) {
    std::vector<std::uint32_t> v;
    v.reserve(quarter - 1 - static_cast<std::size_t>(i));
    given.push_back(v.data());
    KeptMemory::GivePixels(v);
    EXPECT_LE(KeptMemory::BytesKept(), KeptMemory::kMostBytesKept);
  }
  // The first went; the second (the only one large enough) is still there.
  EXPECT_GT(KeptMemory::BytesKept(), KeptMemory::kMostBytesKept - KeptMemory::kMostBytesKept / 4);
  std::vector<std::uint32_t> taken;
  KeptMemory::TakePixels(taken, quarter - 2, 0u);
  EXPECT_EQ(taken.data(), given[1]);
  // One store alone above the limit is not kept at all.
  std::vector<std::uint32_t> huge;
  huge.reserve(KeptMemory::kMostBytesKept / sizeof(std::uint32_t) + 1);
  const std::size_t before = KeptMemory::BytesKept();
  KeptMemory::GivePixels(huge);
  EXPECT_EQ(KeptMemory::BytesKept(), before);
}

TEST_F(KeptMemoryTest, ThreadsTakingAndGivingAtOnceNeverShareAStore) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 20;
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &faults] {
      for (int round = 0; round < kRounds; ++round) {
        const auto value = static_cast<std::uint32_t>(t * 1000 + round);
        std::vector<std::uint32_t> pixels;
        // Sizes that fit each other's stores.
        KeptMemory::TakePixels(pixels, kCount - static_cast<std::size_t>(t) * 1000, value);
        if (!AllAre(pixels, value)) ++faults;
        std::this_thread::yield();
        // Nobody else wrote into it meanwhile.
        if (pixels.front() != value || pixels.back() != value || pixels[pixels.size() / 2] != value) ++faults;
        KeptMemory::GivePixels(pixels);
        ScratchBuffer<std::uint32_t> scratch(std::size_t{1} << 18);
        std::fill(scratch.begin(), scratch.end(), value);
        std::this_thread::yield();
        if (scratch[0] != value || scratch[scratch.size() - 1] != value) ++faults;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(faults.load(), 0);
  EXPECT_LE(KeptMemory::BytesKept(), KeptMemory::kMostBytesKept);
}

}  // namespace kept_memory_test
