#include "fundamentals/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace free_memory_test {

using namespace KyvSoftware;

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

}  // namespace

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
