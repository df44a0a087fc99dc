#include "fundamentals/LargePages.h"

#include <algorithm>
#include <cstdint>

#include "fundamentals/WorkPool.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace KyvSoftware {

void AdviseLargePages(void* data, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // The size of the x86-64 and common arm64 large page; where it is larger the advice
  // covers less.
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  if (data == nullptr || bytes < kLargePagesFrom) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  if (first >= last) return;
  // Refused advice (no large pages, an older kernel) leaves the memory as it was.
  (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void FaultInOnCores(void* data, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (data == nullptr || bytes < kLargePagesFrom) return;
  // Pieces of whole large pages, a few for each core.
  constexpr std::uintptr_t kPiece = std::uintptr_t{16} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = begin + bytes;
  const std::uintptr_t pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = begin & ~(pageSize - 1);
  const std::size_t pieces = static_cast<std::size_t>((end - first + kPiece - 1) / kPiece);
  try {
    ForEachOnCores(pieces, [first, end](std::size_t i) {
      const std::uintptr_t from = first + i * kPiece;
      const std::uintptr_t to = std::min(end, from + kPiece);
      // A refusal (an older kernel) leaves the pages to the writing.
      (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
  } catch (...) {
    // Nothing is lost: the writing faults in what was not.
  }
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace KyvSoftware
