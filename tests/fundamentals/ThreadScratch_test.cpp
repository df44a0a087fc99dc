/*
 * Checks who gets which scratch object. A later use on the same thread gets the earlier object
 * with its contents, a nested use gets a separate one, and another thread starts with an empty
 * one. Memory above the type's kKeptBytes is released when the use ends.
 */
#include "fundamentals/ThreadScratch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

namespace thread_scratch_test {

using KyvSoftware::ThreadScratch;

namespace {

struct Kept {
  std::vector<int> values;
  static constexpr std::size_t kKeptBytes = 64 * sizeof(int);
  std::size_t HeldBytes() const { return values.capacity() * sizeof(int); }
};

}  // namespace

TEST(ThreadScratch, TheNextUseOnTheThreadGetsTheSameMemoryAndANestedUseItsOwn) {
  const int* first = nullptr;
  {
    const ThreadScratch<Kept> outer;
    outer->values.assign(10, 7);
    first = outer->values.data();
    {
      const ThreadScratch<Kept> inner;
      EXPECT_NE(&*inner, &*outer);
      EXPECT_TRUE(inner->values.empty());
      inner->values.assign(3, 1);
    }
    EXPECT_EQ(outer->values, std::vector<int>(10, 7));
  }
  {
    const ThreadScratch<Kept> again;
    EXPECT_EQ(again->values.data(), first);
    EXPECT_EQ(again->values.size(), 10u);  // left as the last user left it
  }
  std::thread([&] {
    const ThreadScratch<Kept> other;
    EXPECT_TRUE(other->values.empty());
  }).join();
}

TEST(ThreadScratch, MemoryPastTheKeptSizeGoesBack) {
  {
    const ThreadScratch<Kept> use;
    // 65 ints exceed the 64 that kKeptBytes allows, so the block is released at the closing brace
    // and the next use sees capacity 0.
    use->values.assign(65, 1);
  }
  const ThreadScratch<Kept> next;
  EXPECT_EQ(next->values.capacity(), 0u);
  next->values.assign(64, 1);
}

}  // namespace thread_scratch_test
