#pragma once
// Large buffers on the system's large pages where it offers them (on Linux, transparent huge
// pages on request): a picture of hundreds of megabytes is then faulted in some hundred
// times instead of tens of thousands, and touching it first costs little more than clearing
// it. Only advice: where the system declines, nothing changes; the memory is freed as ever.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "fundamentals/WorkPool.h"

namespace KyvSoftware {

// Buffers from this size on are advised.
inline constexpr std::size_t kLargePagesFrom = std::size_t{8} << 20;

// Advises the whole large pages that lie inside [data, data + bytes), for a buffer of at
// least kLargePagesFrom bytes; nothing otherwise.
void AdviseLargePages(void* data, std::size_t bytes) noexcept;

// Has the system give [data, data + bytes) its memory on the cores this process may use,
// for a buffer of at least kLargePagesFrom bytes that is about to be written whole: the
// system clears fresh memory as it gives it, and that clearing is most of the first
// writing. Only a request: where the system declines, the writing takes the memory as
// ever.
void FaultInOnCores(void* data, std::size_t bytes) noexcept;
// The same for a buffer of any size, in pieces of about piece bytes (whole pages) shared
// among the cores.
void FaultInOnCores(void* data, std::size_t bytes, std::size_t piece) noexcept;

// From this size on the C library maps every block anew anyway; below it, freed blocks are
// handed out again already faulted in.
inline constexpr std::size_t kClearedBlocksFrom = std::size_t{32} << 20;

// A block of bytes (at least kClearedBlocksFrom) straight from the system, which hands it
// out cleared; throws std::bad_alloc. It goes back with ReturnClearedBlock and the same bytes.
void* TakeClearedBlock(std::size_t bytes);
void ReturnClearedBlock(void* block, std::size_t bytes) noexcept;

// An allocator's making of values: one made without a value is left unset.
struct ConstructsUnset {
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The allocator of values written whole after they are made: values made without a value
// (resize, a count-only constructor) are left unset, so that no clearing runs on one thread
// before the writing. Blocks from kClearedBlocksFrom bytes on are cleared ones.
template <class T>
struct UnsetValueAllocator : ConstructsUnset {
  using value_type = T;

  UnsetValueAllocator() noexcept = default;
  template <class U>
  UnsetValueAllocator(const UnsetValueAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kClearedBlocksFrom) return static_cast<T*>(TakeClearedBlock(bytes));
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) >= kClearedBlocksFrom)
      ReturnClearedBlock(p, n * sizeof(T));
    else
      ::operator delete(p);
  }

  template <class U>
  bool operator==(const UnsetValueAllocator<U>&) const noexcept {
    return true;
  }
};

// A picture's pixel store: resize and the count-only constructor leave the values unset.
using PixelStore = std::vector<std::uint32_t, UnsetValueAllocator<std::uint32_t>>;

// Large buffers kept for the process a short while after their last use: a run that
// follows another soon finds its pictures' memory already faulted in, where fresh memory
// would cost the system's clearing of every page again (on a machine that hands freed
// memory back to its host, on every run). What is kept goes after the idle time, by a
// thread that sleeps until then; the store never holds more than kMostBytesKept, nor a
// buffer below kLargePagesFrom.
namespace KeptMemory {

inline constexpr std::size_t kMostBytesKept = std::size_t{512} << 20;
inline constexpr std::chrono::milliseconds kDefaultIdleTime{4000};
// Smaller blocks come from the allocator's own free lists cheaply enough.
inline constexpr std::size_t kSmallestBlockKept = 256 * 1024;

// pixels becomes count values, each value. A kept store of count to count + count / 4
// values serves when there is one; otherwise new memory, advised, faulted in on the cores.
// What pixels held before goes back to the store. A kept store serves takes of its own type.
void TakePixels(PixelStore& pixels, std::size_t count, std::uint32_t value);
void TakePixels(std::vector<std::uint32_t>& pixels, std::size_t count, std::uint32_t value);
// As TakePixels, but a kept store keeps whatever its last user left in it, for a caller that
// writes every value itself; new memory is zero.
void TakeUnsetPixels(PixelStore& pixels, std::size_t count);
// pixels' memory kept for later takes (or freed); pixels is left empty.
void GivePixels(PixelStore& pixels) noexcept;
void GivePixels(std::vector<std::uint32_t>& pixels) noexcept;

// A kept block of at least bytes (its size in capacity), with whatever its last user left
// in it; null when none is kept.
void* TakeBlock(std::size_t bytes, std::size_t& capacity) noexcept;
// Keeps a block of ::operator new (of kSmallestBlockKept bytes on) for later takes; false when it is not kept (the caller
// still owns it).
bool GiveBlock(void* block, std::size_t capacity) noexcept;

// How long a buffer is kept after it came back; for tests.
void SetIdleTime(std::chrono::milliseconds idle) noexcept;
std::size_t BytesKept() noexcept;
// Frees all that is kept now.
void ReleaseAll() noexcept;

}  // namespace KeptMemory

// The allocator of buffers written whole once made: blocks from kLargePagesFrom bytes on come
// from the kept memory (or are new, advised and faulted in on the cores) and go back to it,
// and values made without a value (resize) are left unset, not cleared on one thread.
template <class T>
struct KeptBufferAllocator : ConstructsUnset {
  using value_type = T;

  KeptBufferAllocator() noexcept = default;
  template <class U>
  KeptBufferAllocator(const KeptBufferAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes >= kLargePagesFrom) {
      std::size_t capacity = 0;
      if (void* block = KeptMemory::TakeBlock(bytes, capacity)) return static_cast<T*>(block);
      void* fresh = ::operator new(bytes);
      AdviseLargePages(fresh, bytes);
      FaultInOnCores(fresh, bytes);
      return static_cast<T*>(fresh);
    }
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) >= kLargePagesFrom && KeptMemory::GiveBlock(p, n * sizeof(T))) return;
    ::operator delete(p);
  }

  template <class U>
  bool operator==(const KeptBufferAllocator<U>&) const noexcept {
    return true;
  }
};

// v.assign(count, value); memory the vector has to take anew comes from the kept buffers or
// is advised before it is written.
template <class T, class A>
void AssignOnLargePages(std::vector<T, A>& v, std::size_t count, const T& value) {
  if constexpr (std::is_same_v<std::vector<T, A>, PixelStore> ||
                std::is_same_v<std::vector<T, A>, std::vector<std::uint32_t>>) {
    if (count > v.capacity() && count * sizeof(T) >= kLargePagesFrom) {
      KeptMemory::TakePixels(v, count, value);
      return;
    }
  }
  if (count > v.capacity()) {
    std::vector<T, A>().swap(v);
    v.reserve(count);
    AdviseLargePages(v.data(), v.capacity() * sizeof(T));
    FaultInOnCores(v.data(), count * sizeof(T));
  }
  v.assign(count, value);
}

// v.resize(count), the values kept; memory taken anew is advised before it is written.
template <class T>
void ResizeOnLargePages(std::vector<T>& v, std::size_t count) {
  if (count > v.capacity()) {
    std::vector<T> grown;
    grown.reserve(count);
    AdviseLargePages(grown.data(), grown.capacity() * sizeof(T));
    FaultInOnCores(grown.data(), count * sizeof(T));
    grown.assign(v.begin(), v.end());
    v.swap(grown);
  }
  v.resize(count);
}

// v (empty) made count zeros, its fresh memory faulted in on the cores first where it is
// large: the zeros then cost the calling thread a write alone.
template <class T>
void ZerosFaultedInOnCores(std::vector<T>& v, std::size_t count) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  if (count > v.capacity() && count * sizeof(T) >= kPiece && WorkPool::Shared().Threads() >= 2) {
    v.reserve(count);
    FaultInOnCores(v.data(), count * sizeof(T), kPiece);
  }
  v.resize(count);
}

}  // namespace KyvSoftware
