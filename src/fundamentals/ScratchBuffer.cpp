#include "fundamentals/ScratchBuffer.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

#include "fundamentals/LargePages.h"

namespace KyvSoftware::ScratchMemory {

namespace {

// Smaller blocks come from the allocator's own free lists cheaply enough.
constexpr std::size_t kSmallestKept = 256 * 1024;
// A few blocks, so that a pass holding two or three buffers finds them all again.
constexpr std::size_t kBlocksKept = 4;
// Beyond this the largest kept blocks go, so that one huge picture does not pin its
// memory for the rest of the run.
constexpr std::size_t kBytesKept = std::size_t{512} << 20;

struct Block {
  void* data;
  std::size_t capacity;
};

// One store for the process, not one a thread: the memory kept stays the same whatever
// the number of threads that work at once. Never destroyed, so that a buffer given back
// while the process ends still finds it.
struct Cache {
  std::mutex lock;
  std::vector<Block> blocks;
};

Cache& TheCache() {
  static Cache* const cache = new Cache;
  return *cache;
}

}  // namespace

void* Take(std::size_t bytes, std::size_t& capacity) {
  {
    Cache& cache = TheCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    std::vector<Block>& blocks = cache.blocks;
    auto best = blocks.end();
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
      if (it->capacity >= bytes && (best == blocks.end() || it->capacity < best->capacity)) best = it;
    if (best != blocks.end()) {
      const Block block = *best;
      blocks.erase(best);
      capacity = block.capacity;
      return block.data;
    }
  }
  capacity = std::max<std::size_t>(bytes, 1);
  void* block = ::operator new(capacity);
  AdviseLargePages(block, capacity);
  return block;
}

void Give(void* block, std::size_t capacity) noexcept {
  if (block == nullptr) return;
  if (capacity < kSmallestKept || capacity > kBytesKept) {
    ::operator delete(block);
    return;
  }
  {
    Cache& cache = TheCache();
    const std::lock_guard<std::mutex> guard(cache.lock);
    std::vector<Block>& blocks = cache.blocks;
    try {
      blocks.push_back({block, capacity});
    } catch (...) {
      ::operator delete(block);
      return;
    }
    // Beyond the count the smallest blocks go, beyond the bytes the largest.
    auto bySize = [](const Block& a, const Block& b) { return a.capacity < b.capacity; };
    std::sort(blocks.begin(), blocks.end(), bySize);
    while (blocks.size() > kBlocksKept) {
      ::operator delete(blocks.front().data);
      blocks.erase(blocks.begin());
    }
    std::size_t total = 0;
    for (const Block& b : blocks) total += b.capacity;
    while (total > kBytesKept && !blocks.empty()) {
      total -= blocks.back().capacity;
      ::operator delete(blocks.back().data);
      blocks.pop_back();
    }
  }
}

}  // namespace KyvSoftware::ScratchMemory
