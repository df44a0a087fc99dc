#include "fundamentals/WarmMemory.h"

#include <string>
#include <utility>

#include <sys/types.h>

#if defined(FYX_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif

namespace KyvSoftware {

int MemoryPoolOfThisThread() noexcept {
#if defined(FYX_JEMALLOC)
  unsigned arena = 0;
  std::size_t size = sizeof(arena);
  if (mallctl("thread.arena", &arena, &size, nullptr, 0) == 0 && size == sizeof(arena) && arena < 4096)
    return static_cast<int>(arena);
#endif
  return -1;
}

WarmedMemory::WarmedMemory(int pool, std::size_t bytes) noexcept {
#if defined(FYX_JEMALLOC)
  if (pool < 0 || bytes == 0) return;
  m_pool = pool;
  // The allocator carves a block only from a free piece at most 64 times its size: half
  // the bytes in pieces of 64 KiB, the rest in larger ones for the large arrays, below the
  // size it takes from a pool of its own.
  constexpr std::size_t kKiB = 1024;
  constexpr std::size_t kPage = 4 * kKiB;
  const std::size_t tiers[][2] = {{64 * kKiB, bytes / 2}, {kKiB * kKiB, bytes / 4}, {7 * kKiB * kKiB, bytes / 4}};
  const int flags = MALLOCX_ARENA(static_cast<unsigned>(pool)) | MALLOCX_TCACHE_NONE;
  try {
    m_pieces.reserve(bytes / (64 * kKiB) + 3);
    for (const auto& [piece, share] : tiers) {
      for (std::size_t made = 0; made + piece <= share || (made == 0 && share >= piece / 2); made += piece) {
        void* block = mallocx(piece, flags);
        if (block == nullptr) return;
        for (std::size_t at = 0; at < piece; at += kPage) static_cast<volatile char*>(block)[at] = 0;
        m_pieces.push_back({block, piece});
      }
    }
  } catch (...) {
    // No room to list more pieces: those held serve.
  }
#else
  (void)pool;
  (void)bytes;
#endif
}

namespace {

#if defined(FYX_JEMALLOC)
std::string DecayName(int pool) { return "arena." + std::to_string(pool) + ".dirty_decay_ms"; }
#endif

}  // namespace

void WarmedMemory::LetGo() noexcept {
#if defined(FYX_JEMALLOC)
  if (m_pieces.empty()) return;
  try {
    const std::string name = DecayName(m_pool);
    ssize_t held = -1;
    ssize_t was = 0;
    std::size_t size = sizeof(was);
    if (m_decay < -1 && mallctl(name.c_str(), &was, &size, &held, sizeof(held)) == 0 && size == sizeof(was))
      m_decay = static_cast<long>(was);
  } catch (...) {
    // Without the name the pages may go back before they serve: only time is lost.
  }
  // Past the letting thread's cache, straight into the pool they came from.
  for (const Piece& piece : m_pieces) sdallocx(piece.block, piece.size, MALLOCX_TCACHE_NONE);
#endif
  m_pieces.clear();
}

void WarmedMemory::Settle() noexcept {
  LetGo();
#if defined(FYX_JEMALLOC)
  if (m_decay < -1) return;
  try {
    ssize_t was = m_decay;
    (void)mallctl(DecayName(m_pool).c_str(), nullptr, nullptr, &was, sizeof(was));
  } catch (...) {
    // As above.
  }
#endif
  m_decay = -2;
}

std::size_t WarmedMemory::Bytes() const noexcept {
  std::size_t bytes = 0;
  for (const Piece& piece : m_pieces) bytes += piece.size;
  return bytes;
}

}  // namespace KyvSoftware
