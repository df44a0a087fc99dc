#pragma once
// Memory that a thread is about to take, faulted in ahead by another. Each thread allocates
// from a pool of its own; pages that pool never had, or handed back, cost a fault and the
// kernel's clearing on first touch. A step known to allocate much at once on the window's
// thread has its pool given those pages beforehand, from the thread that prepares the step.
#include <cstddef>
#include <vector>

namespace KyvSoftware {

// The calling thread's pool, to be named to WarmedMemory from another; -1 where the
// allocator has no such pools.
int MemoryPoolOfThisThread() noexcept;

// About bytes of pages of the pool faulted in and held: the allocator hands free pages
// back over seconds, and would have handed some of these back before the step needs them.
// LetGo puts them in the pool, where its next allocations of any size take them before
// fresh pages, and keeps the pool's free pages from going back until Settle, after the
// step (the destructor does both). Nothing for a pool of -1. One thread at a time.
class WarmedMemory {
 public:
  WarmedMemory() = default;
  WarmedMemory(int pool, std::size_t bytes) noexcept;
  ~WarmedMemory() { Settle(); }
  WarmedMemory(const WarmedMemory&) = delete;
  WarmedMemory& operator=(const WarmedMemory&) = delete;

  void LetGo() noexcept;
  void Settle() noexcept;
  std::size_t Bytes() const noexcept;

 private:
  struct Piece {
    void* block;
    std::size_t size;
  };
  [[maybe_unused]] int m_pool = -1;  // unread without the pools
  std::vector<Piece> m_pieces;
  // The pool's time for free pages, while LetGo holds them; unset (below 0) otherwise.
  long m_decay = -2;
};

}  // namespace KyvSoftware
