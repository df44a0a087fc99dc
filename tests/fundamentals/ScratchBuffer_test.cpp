#include "fundamentals/ScratchBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace scratch_buffer_test {

using KyvSoftware::ScratchBuffer;

TEST(ScratchBuffer, LargeBuffersAreHandedOutAgainOnAnyThread) {
  const std::size_t big = std::size_t{4} << 20;
  std::uint32_t* first = nullptr;
  std::uint32_t* second = nullptr;
  {
    ScratchBuffer<std::uint32_t> buffer(big);
    ASSERT_EQ(buffer.size(), big);
    first = buffer.data();
    buffer[big - 1] = 7;
  }
  {
    // The kept block, with what its last user left in it.
    ScratchBuffer<std::uint32_t> again(big);
    EXPECT_EQ(again.data(), first);
    EXPECT_EQ(again[big - 1], 7u);
    // Two at once: the second cannot be the first's block.
    ScratchBuffer<std::uint32_t> other(big);
    EXPECT_NE(other.data(), first);
    second = other.data();
  }
  // Another thread finds the same kept block: the process keeps one store, so that what
  // it keeps does not grow with the threads that work at once.
  std::uint32_t* elsewhere = nullptr;
  std::thread([&] {
    ScratchBuffer<std::uint32_t> buffer(big);
    elsewhere = buffer.data();
  }).join();
  EXPECT_TRUE(elsewhere == first || elsewhere == second);
}

TEST(ScratchBuffer, GrowsMovesAndStaysEmptyWithoutSize) {
  ScratchBuffer<std::uint8_t> empty;
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(empty.data(), nullptr);
  ScratchBuffer<std::uint8_t> buffer(10);
  buffer[9] = 3;
  buffer.Resize(5);
  EXPECT_EQ(buffer.size(), 5u);
  buffer.Resize(1 << 20);
  EXPECT_EQ(buffer.size(), std::size_t{1} << 20);
  buffer[(1 << 20) - 1] = 1;
  ScratchBuffer<std::uint8_t> moved(std::move(buffer));
  EXPECT_EQ(moved.size(), std::size_t{1} << 20);
  EXPECT_EQ(buffer.size(), 0u);
  EXPECT_EQ(buffer.data(), nullptr);
  buffer = std::move(moved);
  EXPECT_EQ(buffer[(1 << 20) - 1], 1);
}

}  // namespace scratch_buffer_test
