#include "fundamentals/ScratchBuffer.h"

#include <algorithm>
#include <new>

#include "fundamentals/LargePages.h"

namespace KyvSoftware::ScratchMemory {

void* Take(std::size_t bytes, std::size_t& capacity) {
  if (void* kept = KeptMemory::TakeBlock(bytes, capacity)) return kept;
  capacity = std::max<std::size_t>(bytes, 1);
  void* block = ::operator new(capacity);
  AdviseLargePages(block, capacity);
  return block;
}

void Give(void* block, std::size_t capacity) noexcept {
  if (block == nullptr) return;
  if (!KeptMemory::GiveBlock(block, capacity)) ::operator delete(block);
}

}  // namespace KyvSoftware::ScratchMemory
