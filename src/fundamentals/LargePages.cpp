#include "fundamentals/LargePages.h"

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "fundamentals/FreeMemory.h"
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
  if (bytes < kLargePagesFrom) return;
  // Pieces of whole large pages, a few for each core.
  FaultInOnCores(data, bytes, std::size_t{4} << 20);
}

void FaultInOnCores(void* data, std::size_t bytes, std::size_t piece) noexcept {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (data == nullptr || bytes == 0) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = begin + bytes;
  const std::uintptr_t pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = begin & ~(pageSize - 1);
  const std::uintptr_t step = std::max<std::uintptr_t>(pageSize, (piece + pageSize - 1) & ~(pageSize - 1));
  const std::size_t pieces = static_cast<std::size_t>((end - first + step - 1) / step);
  try {
    ForEachOnCores(pieces, [first, end, step](std::size_t i) {
      const std::uintptr_t from = first + i * step;
      const std::uintptr_t to = std::min(end, from + step);
      // A refusal (an older kernel) leaves the pages to the writing.
      (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
  } catch (...) {
    // Nothing is lost: the writing faults in what was not.
  }
#else
  (void)data;
  (void)bytes;
  (void)piece;
#endif
}

void* TakeClearedBlock(std::size_t bytes) {
#if defined(__linux__)
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return block;
#else
  void* block = ::operator new(bytes);
  std::memset(block, 0, bytes);
  return block;
#endif
}

void ReturnClearedBlock(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
#if defined(__linux__)
  (void)munmap(block, bytes);
#else
  (void)bytes;
  ::operator delete(block);
#endif
}

namespace KeptMemory {

namespace {

using Clock = std::chrono::steady_clock;

struct Kept {
  PixelStore pixels;                  // a pixel store, or
  std::vector<std::uint32_t> plain;   // a plain one, or
  void* block = nullptr;              // a raw block of block bytes
  std::size_t bytes = 0;
  Clock::time_point given;
};

void Free(Kept& kept) noexcept {
  // A slice at a time: the window's thread may be mapping memory meanwhile.
  ReturnPagesInSlices(kept.block, kept.block != nullptr ? kept.bytes : 0);
  ReturnPagesInSlices(kept.pixels.data(), kept.pixels.capacity() * sizeof(std::uint32_t));
  ReturnPagesInSlices(kept.plain.data(), kept.plain.capacity() * sizeof(std::uint32_t));
  if (kept.block != nullptr) ::operator delete(kept.block);
  kept.block = nullptr;
  PixelStore().swap(kept.pixels);
  std::vector<std::uint32_t>().swap(kept.plain);
}

// One store for the process, so that what is kept does not grow with the threads at work.
// Never destroyed: its thread may still wait on it while the process ends.
class Store {
 public:
  static Store& Instance() {
    static Store* const store = new Store;
    return *store;
  }

  // The best-fitting kept entry that match accepts, taken out.
  template <class Match>
  bool Take(Match match, Kept& taken) {
    const std::lock_guard<std::mutex> guard(m_lock);
    auto best = m_kept.end();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
      if (match(*it) && (best == m_kept.end() || it->bytes < best->bytes)) best = it;
    if (best == m_kept.end()) return false;
    taken = std::move(*best);
    m_bytes -= taken.bytes;
    m_kept.erase(best);
    return true;
  }

  // Keeps kept, or hands it back untouched (false).
  bool Give(Kept& kept, std::size_t smallest) noexcept {
    if (kept.bytes < smallest || kept.bytes > kMostBytesKept) return false;
    std::vector<Kept> older;
    bool waitsForever = false;
    {
      const std::lock_guard<std::mutex> guard(m_lock);
      if (!StartThread()) return false;
      try {
        m_kept.reserve(m_kept.size() + 1);
      } catch (...) {
        return false;
      }
      waitsForever = m_waitsForever;
      kept.given = Clock::now();
      m_bytes += kept.bytes;
      m_kept.push_back(std::move(kept));
      // Beyond the bytes the longest kept go first.
      while (m_bytes > kMostBytesKept) {
        m_bytes -= m_kept.front().bytes;
        try {
          older.push_back(std::move(m_kept.front()));
        } catch (...) {
          Free(m_kept.front());
        }
        m_kept.erase(m_kept.begin());
      }
    }
    // Only the thread's wait on an empty store lasts until woken: a block given now is due
    // after every block kept, so a wait for the first due stays right. Woken on every give,
    // the thread took the store's lock from the threads giving and taking on the cores.
    if (waitsForever) m_wake.notify_all();
    for (Kept& k : older) Free(k);
    return true;
  }

  void SetIdleTime(std::chrono::milliseconds idle) noexcept {
    {
      const std::lock_guard<std::mutex> guard(m_lock);
      m_idle = idle;
    }
    m_wake.notify_all();
  }

  std::size_t Bytes() noexcept {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_bytes;
  }

  void ReleaseAll() noexcept {
    std::vector<Kept> all;
    {
      const std::lock_guard<std::mutex> guard(m_lock);
      all.swap(m_kept);
      m_bytes = 0;
    }
    for (Kept& k : all) Free(k);
  }

 private:
  Store() = default;

  // Under m_lock.
  bool StartThread() noexcept {
    if (m_started) return true;
    try {
      std::thread([this] { ReleaseWhenIdle(); }).detach();
      m_started = true;
    } catch (...) {
      // Without the thread nothing could ever go: nothing is kept.
    }
    return m_started;
  }

  [[noreturn]] void ReleaseWhenIdle() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      if (m_kept.empty()) {
        m_waitsForever = true;
        m_wake.wait(lock);
        m_waitsForever = false;
        continue;
      }
      Clock::time_point due = Clock::time_point::max();
      for (const Kept& k : m_kept) due = std::min(due, k.given + m_idle);
      if (Clock::now() < due) {
        m_wake.wait_until(lock, due);
        continue;
      }
      std::vector<Kept> expired;
      const Clock::time_point now = Clock::now();
      for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (it->given + m_idle <= now) {
          m_bytes -= it->bytes;
          try {
            expired.push_back(std::move(*it));
          } catch (...) {
            Free(*it);
          }
          it = m_kept.erase(it);
        } else {
          ++it;
        }
      }
      // Freeing hundreds of megabytes takes a while: not under the lock.
      lock.unlock();
      for (Kept& k : expired) Free(k);
      expired.clear();
      lock.lock();
    }
  }

  std::mutex m_lock;
  std::condition_variable m_wake;
  std::vector<Kept> m_kept;
  std::size_t m_bytes = 0;
  std::chrono::milliseconds m_idle = kDefaultIdleTime;
  bool m_started = false;
  bool m_waitsForever = false;
};

// Sets [data, data + count) to value, on the cores for a large store.
void FillOnCores(std::uint32_t* data, std::size_t count, std::uint32_t value) {
  constexpr std::size_t kStretch = std::size_t{4} << 20;  // values
  if (count <= kStretch) {
    std::fill(data, data + count, value);
    return;
  }
  ForEachStretchOnCores(count, kStretch, [data, value](std::size_t from, std::size_t to) {
    std::fill(data + from, data + to, value);
  });
}

// The kept entry's store of the same type as pixels.
PixelStore& KeptStore(Kept& kept, const PixelStore&) { return kept.pixels; }
std::vector<std::uint32_t>& KeptStore(Kept& kept, const std::vector<std::uint32_t>&) { return kept.plain; }

template <class Vector>
void GiveStore(Vector& pixels) noexcept {
  Kept kept;
  kept.bytes = pixels.capacity() * sizeof(std::uint32_t);
  KeptStore(kept, pixels).swap(pixels);
  if (!Store::Instance().Give(kept, kLargePagesFrom)) Free(kept);
}

}  // namespace

namespace {

// fillKept false: a kept store keeps what its last user left in it.
void TakeStore(PixelStore& pixels, std::size_t count, std::uint32_t value, bool fillKept) {
  GivePixels(pixels);
  const std::size_t most = count + count / 4;
  Kept taken;
  if (Store::Instance().Take(
          [count, most](const Kept& k) {
            return k.block == nullptr && k.plain.capacity() == 0 && k.pixels.capacity() >= count &&
                   k.pixels.capacity() <= most;
          },
          taken)) {
    pixels.swap(taken.pixels);
    // Sizing sets no value: every value is laid on the cores.
    pixels.resize(count);
    if (fillKept) FillOnCores(pixels.data(), count, value);
    return;
  }
  // pixels holds nothing now: the block is new, and a large one comes cleared.
  pixels.reserve(count);
  AdviseLargePages(pixels.data(), pixels.capacity() * sizeof(std::uint32_t));
  FaultInOnCores(pixels.data(), count * sizeof(std::uint32_t));
  pixels.resize(count);
  if (value != 0 || pixels.capacity() * sizeof(std::uint32_t) < kClearedBlocksFrom)
    FillOnCores(pixels.data(), count, value);
}

void TakePlain(std::vector<std::uint32_t>& pixels, std::size_t count, std::uint32_t value) {
  GivePixels(pixels);
  const std::size_t most = count + count / 4;
  Kept taken;
  if (Store::Instance().Take(
          [count, most](const Kept& k) {
            return k.block == nullptr && k.plain.capacity() >= count && k.plain.capacity() <= most;
          },
          taken)) {
    pixels.swap(taken.plain);
    // The values the store holds are rewritten anyway: only its size changes here.
    const std::size_t held = pixels.size();
    if (count <= held)
      pixels.resize(count);
    else
      pixels.resize(count, value);
    FillOnCores(pixels.data(), std::min(count, held), value);
    return;
  }
  pixels.reserve(count);
  AdviseLargePages(pixels.data(), pixels.capacity() * sizeof(std::uint32_t));
  FaultInOnCores(pixels.data(), count * sizeof(std::uint32_t));
  // Sized by clearing, which is one memset on one thread; any other value is then laid
  // on the cores rather than value by value on this one.
  pixels.resize(count);
  if (value != 0) FillOnCores(pixels.data(), count, value);
}

}  // namespace

void TakePixels(PixelStore& pixels, std::size_t count, std::uint32_t value) { TakeStore(pixels, count, value, true); }

void TakeUnsetPixels(PixelStore& pixels, std::size_t count) { TakeStore(pixels, count, 0u, false); }

void TakePixels(std::vector<std::uint32_t>& pixels, std::size_t count, std::uint32_t value) {
  TakePlain(pixels, count, value);
}

void GivePixels(PixelStore& pixels) noexcept { GiveStore(pixels); }
void GivePixels(std::vector<std::uint32_t>& pixels) noexcept { GiveStore(pixels); }

void* TakeBlock(std::size_t bytes, std::size_t& capacity) noexcept {
  Kept taken;
  if (!Store::Instance().Take([bytes](const Kept& k) { return k.block != nullptr && k.bytes >= bytes; }, taken))
    return nullptr;
  capacity = taken.bytes;
  return taken.block;
}

bool GiveBlock(void* block, std::size_t capacity) noexcept {
  if (block == nullptr) return false;
  Kept kept;
  kept.block = block;
  kept.bytes = capacity;
  return Store::Instance().Give(kept, kSmallestBlockKept);
}

void SetIdleTime(std::chrono::milliseconds idle) noexcept { Store::Instance().SetIdleTime(idle); }

std::size_t BytesKept() noexcept { return Store::Instance().Bytes(); }

void ReleaseAll() noexcept { Store::Instance().ReleaseAll(); }

}  // namespace KeptMemory

}  // namespace KyvSoftware
