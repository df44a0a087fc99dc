/*
 * Checks that the critical section can be entered again by its owner and keeps other threads out
 * until the last leave, alone and through scoped locks, and that Synchronized pairs a value with
 * the mutex that guards it. Counts are compared after the threads have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fundamentals/CriticalSection.h"
#include "fundamentals/Synchronized.h"

namespace critical_section_test {

using namespace KyvSoftware;

namespace {

// Gives the other thread time to enter wrongly. A slow machine can hide such an error but cannot
// make a correct lock fail.
void ShortPause() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

// A process-wide service in the usual shape: a static lock and an argument-less Lock.
class Counter {
 public:
  // The base class takes the lock before a Lock exists for its user and gives it up on
  // destruction, so get() is reached only while the lock is held. The reference must not outlive
  // the Lock.
  class Lock : private CriticalSectionLock {
   public:
    Lock() : CriticalSectionLock(Section()) {}
    int& get() { return s_value; }
  };

 private:
  static CriticalSection& Section() {
    // Made on first use, which C++ guards against threads arriving together.
    static CriticalSection section("CounterCS");
    return section;
  }
  static inline int s_value = 0;
};

}  // namespace

TEST(CriticalSection, OwnerReentersAndOtherThreadWaitsForTheLastLeave) {
  CriticalSection section("TestCS");
  ASSERT_EQ(section.enter(), 0);
  ASSERT_EQ(section.enter(), 0);  // a second enter by the owner must not deadlock

  std::atomic<bool> entered{false};
  std::thread other([&] {
    section.enter();
    entered = true;
    section.leave();
  });

  ShortPause();
  EXPECT_FALSE(entered) << "entered while the owner held the lock twice";
  // Two enters need two leaves; after this one the owner still holds the section.
  EXPECT_EQ(section.leave(), 0);
  ShortPause();
  EXPECT_FALSE(entered) << "entered while the owner still held the lock once";
  EXPECT_EQ(section.leave(), 0);
  other.join();
  EXPECT_TRUE(entered);
}

TEST(CriticalSection, UnnamedLockWorks) {
  CriticalSection section;
  EXPECT_EQ(section.enter(), 0);
  EXPECT_EQ(section.leave(), 0);
}

TEST(CriticalSection, ScopedLocksNestAndSerialiseThreads) {
  constexpr int kPerThread = 2000;
  auto work = [] {
    for (int i = 0; i < kPerThread; ++i) {
      Counter::Lock outer;
      Counter::Lock inner;  // a callee taking the same lock again
      // Adding one is a read and a write; without the lock, the two threads could lose counts and
      // end below 4000.
      ++inner.get();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  Counter::Lock lock;
  EXPECT_EQ(lock.get(), 2 * kPerThread);
}

TEST(Synchronized, ValueGuardedByItsMutex) {
  Synchronized<std::vector<int>> list;
  auto work = [&list](int base) {
    for (int i = 0; i < 1000; ++i) {
      // Nothing forces this lock: whoever touches the value must take the mutex first.
      std::lock_guard<std::mutex> lock(list.mutex);
      list.value.push_back(base + i);
    }
  };
  std::thread a(work, 0), b(work, 1000);
  a.join();
  b.join();
  std::lock_guard<std::mutex> lock(list.mutex);
  EXPECT_EQ(list.value.size(), 2000u);
}

}  // namespace critical_section_test
