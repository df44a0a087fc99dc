#include "fundamentals/FreeMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#if defined(FYX_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "fundamentals/WorkPool.h"

namespace KyvSoftware {

namespace {

thread_local ReturnFreeMemoryAside* t_aside = nullptr;
thread_local int t_keeping = 0;
thread_local int t_keepingOnEveryPool = 0;

#if defined(FYX_JEMALLOC)
// An arena the allocator's own threads are purging refuses a purge asked at the same time,
// its pages left to go over seconds: they are stopped, waited for, while the pages go back.
class AllocatorThreadsStopped {
 public:
  AllocatorThreadsStopped() noexcept {
    bool on = false;
    bool off = false;
    std::size_t size = sizeof(on);
    m_stopped = mallctl("background_thread", &on, &size, &off, sizeof(off)) == 0 && on;
  }
  ~AllocatorThreadsStopped() {
    bool on = true;
    if (m_stopped) (void)mallctl("background_thread", nullptr, nullptr, &on, sizeof(on));
  }
  AllocatorThreadsStopped(const AllocatorThreadsStopped&) = delete;
  AllocatorThreadsStopped& operator=(const AllocatorThreadsStopped&) = delete;

 private:
  bool m_stopped = false;
};

// One return at a time: another's start of the allocator's threads would come amid it.
std::mutex g_returning;
#endif

void ReturnNow() noexcept {
#if defined(FYX_JEMALLOC)
  // Asked first: the pool, made here, would start the allocator's threads amid the return.
  const bool several = WorkPool::Shared().Threads() >= 2;
  const std::lock_guard<std::mutex> one(g_returning);
  const AllocatorThreadsStopped stopped;
  // Each arena's pages are its own: with several cores, the arenas go back on all of them,
  // where one thread would hand back the pages of every thread's arena in turn.
  unsigned arenas = 0;
  std::size_t size = sizeof(arenas);
  if (several && mallctl("arenas.narenas", &arenas, &size, nullptr, 0) == 0 &&
      size == sizeof(arenas) && arenas >= 2) {
    try {
      ForEachOnCores(arenas, [](std::size_t arena) {
        char name[32];
        std::snprintf(name, sizeof(name), "arena.%zu.purge", arena);
        // An arena never made has nothing to give back, and refuses.
        (void)mallctl(name, nullptr, nullptr, nullptr, 0);
      });
      return;
    } catch (...) {
      // No pool to be had: every arena from here.
    }
  }
  // Every arena's free pages at once; left alone, they would go over seconds.
  static_assert(MALLCTL_ARENAS_ALL == 4096, "the name below stands for every arena");
  (void)mallctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
#endif
}

}  // namespace

void ReturnFreeMemory() noexcept {
  if (t_keepingOnEveryPool > 0) return;
  if (t_keeping > 0 && WorkPool::Shared().Threads() < 2) return;
  if (t_aside != nullptr) {
    t_aside->Start(nullptr);
    return;
  }
  ReturnNow();
}

void ReturnFreeMemoryAfter(std::function<void()> release) noexcept {
  if (t_aside != nullptr) {
    t_aside->Start(std::move(release));
    return;
  }
  if (release) release();
  ReturnFreeMemory();
}

bool ReturnFreeMemoryGoesAside() noexcept { return t_aside != nullptr; }

ReturnFreeMemoryAside::ReturnFreeMemoryAside() : m_active(WorkPool::Shared().Threads() > 1) {
  if (!m_active) return;
  m_outer = t_aside;
  t_aside = this;
}

ReturnFreeMemoryAside::~ReturnFreeMemoryAside() {
  Wait();
  if (m_active) t_aside = m_outer;
}

void ReturnFreeMemoryAside::Wait() noexcept {
  if (m_return.joinable()) m_return.join();
}

void ReturnFreeMemoryAside::Start(std::function<void()> release) noexcept {
  Wait();
  std::shared_ptr<std::function<void()>> task;
  try {
    if (!release) {
      m_return = std::thread(ReturnNow);
      return;
    }
    task = std::make_shared<std::function<void()>>(std::move(release));
    m_return = std::thread([task] {
      (*task)();
      ReturnNow();
    });
  } catch (...) {
    // No thread to be had: the memory goes back here.
    if (task)
      (*task)();
    else if (release)
      release();
    ReturnNow();
  }
}

KeepFreeMemoryOnOneThread::KeepFreeMemoryOnOneThread() noexcept { ++t_keeping; }

KeepFreeMemoryOnOneThread::~KeepFreeMemoryOnOneThread() { --t_keeping; }

KeepFreeMemory::KeepFreeMemory() noexcept { ++t_keepingOnEveryPool; }

KeepFreeMemory::~KeepFreeMemory() { --t_keepingOnEveryPool; }

void ReturnPagesInSlices(void* data, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_DONTNEED)
  // A few milliseconds of the kernel's work each: the longest another thread waits.
  constexpr std::size_t kSlice = std::size_t{8} << 20;
  // A block of this size or more goes back to the system in one piece once freed (glibc
  // unmaps it; jemalloc purges it at the next return, or within seconds); a smaller one
  // may stay for the next block, whose pages dropped here would be faulted in again.
  constexpr std::size_t kAlwaysMapped = (std::size_t{4} << 20) * sizeof(long);
  if (data == nullptr || bytes < kAlwaysMapped) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t end = (begin + bytes) & ~(page - 1);
  for (std::uintptr_t from = (begin + page - 1) & ~(page - 1); from < end;) {
    const std::uintptr_t to = std::min<std::uintptr_t>(end, from + kSlice);
    // Refused advice leaves the pages to the free that follows.
    (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    from = to;
  }
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace KyvSoftware
