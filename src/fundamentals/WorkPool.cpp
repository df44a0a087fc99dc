#include "fundamentals/WorkPool.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "fundamentals/StopRequest.h"

#if defined(FYX_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif

namespace KyvSoftware {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

struct Job {
  const std::function<void(std::size_t)>* piece = nullptr;
  std::size_t count = 0;
  std::shared_ptr<const StopRequest> stop;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> ended{0};
  // Pieces past the lowest failed one need not run.
  std::atomic<std::size_t> failedAt{kNone};
  std::mutex lock;
  std::condition_variable allEnded;
  std::exception_ptr failure;

  // Claims and runs pieces until none are left; false when there was none to claim.
  bool Work() {
    bool worked = false;
    for (;;) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count) return worked;
      worked = true;
      Run(i);
    }
  }

  void Run(std::size_t i) {
    if (i < failedAt.load(std::memory_order_acquire)) {
      try {
        ThrowIfStopRequested();
        (*piece)(i);
      } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        if (i < failedAt.load(std::memory_order_relaxed)) {
          failedAt.store(i, std::memory_order_release);
          failure = std::current_exception();
        }
      }
    }
    if (ended.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
      std::lock_guard<std::mutex> guard(lock);
      allEnded.notify_all();
    }
  }
};

}  // namespace

struct WorkPool::State {
  unsigned threads = 1;
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Job>> jobs;
  bool stopping = false;
  std::vector<std::thread> workers;

  void Worker() {
    // Below the window's thread, as the run that gives the work is.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait(guard, [&] { return stopping || !jobs.empty(); });
        if (stopping) return;
        // The newest first: it is most often work given from inside a piece, which its
        // giver waits for.
        job = jobs.back();
        if (job->next.load(std::memory_order_relaxed) >= job->count) {
          jobs.pop_back();
          continue;
        }
      }
      StopRequestScope scope(job->stop);
      job->Work();
    }
  }

  void Remove(const std::shared_ptr<Job>& job) {
    std::lock_guard<std::mutex> guard(lock);
    for (auto it = jobs.begin(); it != jobs.end(); ++it)
      if (*it == job) {
        jobs.erase(it);
        return;
      }
  }
};

WorkPool::WorkPool(unsigned threads) : m_state(std::make_unique<State>()) {
  m_state->threads = threads == 0 ? 1 : threads;
  for (unsigned i = 1; i < m_state->threads; ++i) m_state->workers.emplace_back([state = m_state.get()] { state->Worker(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->stopping = true;
  }
  m_state->wake.notify_all();
  for (std::thread& worker : m_state->workers) worker.join();
}

unsigned WorkPool::Threads() const { return m_state->threads; }

void WorkPool::ForEach(std::size_t count, const std::function<void(std::size_t)>& piece) {
  if (count == 0) return;
  auto job = std::make_shared<Job>();
  job->piece = &piece;
  job->count = count;
  job->stop = StopRequestScope::Current();
  if (m_state->threads > 1 && count > 1) {
    {
      std::lock_guard<std::mutex> guard(m_state->lock);
      m_state->jobs.push_back(job);
    }
    if (count - 1 >= m_state->workers.size())
      m_state->wake.notify_all();
    else
      for (std::size_t i = 1; i < count; ++i) m_state->wake.notify_one();
  }
  job->Work();
  {
    std::unique_lock<std::mutex> guard(job->lock);
    job->allEnded.wait(guard, [&] { return job->ended.load(std::memory_order_acquire) == count; });
  }
  if (m_state->threads > 1 && count > 1) m_state->Remove(job);
  if (job->failure) std::rethrow_exception(job->failure);
}

unsigned WorkPool::CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : hardware;
}

namespace {

std::mutex g_sharedLock;
std::unique_ptr<WorkPool> g_shared;

// With several cores, free pages go back to the system on the allocator's own threads:
// otherwise any thread that frees, the window's among them, now and then stops for the
// kernel's work on a whole arena. On one core they would only take the same core at
// another moment. A MALLOC_CONF of the user's that names them holds.
void PurgeOnTheAllocatorsThreads(unsigned cores) noexcept {
#if defined(FYX_JEMALLOC)
  if (cores < 2) return;
  const char* conf = std::getenv("MALLOC_CONF");
  if (conf != nullptr && std::strstr(conf, "background_thread") != nullptr) return;
  bool on = true;
  (void)mallctl("background_thread", nullptr, nullptr, &on, sizeof(on));
#else
  (void)cores;
#endif
}

}  // namespace

WorkPool& WorkPool::Shared() {
  std::lock_guard<std::mutex> guard(g_sharedLock);
  if (!g_shared) {
    const unsigned cores = CoresAvailable();
    PurgeOnTheAllocatorsThreads(cores);
    g_shared = std::make_unique<WorkPool>(cores);
  }
  return *g_shared;
}

void WorkPool::SetSharedThreads(unsigned threads) {
  std::lock_guard<std::mutex> guard(g_sharedLock);
  const unsigned cores = CoresAvailable();
  if (!g_shared) PurgeOnTheAllocatorsThreads(cores);
  g_shared = std::make_unique<WorkPool>(threads == 0 ? cores : threads);
}

void ForEachOnCores(std::size_t count, const std::function<void(std::size_t)>& piece) {
  WorkPool::Shared().ForEach(count, piece);
}

void ForEachOnCoresLargestFirst(std::size_t count, const std::function<std::uint64_t(std::size_t)>& weight,
                                const std::function<void(std::size_t)>& piece) {
  if (count == 0) return;
  if (WorkPool::Shared().Threads() < 2) {
    for (std::size_t i = 0; i < count; ++i) {
      ThrowIfStopRequested();
      piece(i);
    }
    return;
  }
  std::vector<std::pair<std::uint64_t, std::size_t>> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = {weight(i), i};
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Begun out of order, the pieces keep their failures by index; a piece past a failed
  // one is left out once the failure is known.
  std::vector<std::exception_ptr> failures(count);
  std::atomic<std::size_t> failedAt{kNone};
  ForEachOnCores(count, [&](std::size_t k) {
    const std::size_t i = order[k].second;
    if (i > failedAt.load(std::memory_order_acquire)) return;
    try {
      ThrowIfStopRequested();
      piece(i);
    } catch (...) {
      failures[i] = std::current_exception();
      std::size_t seen = failedAt.load(std::memory_order_relaxed);
      while (i < seen && !failedAt.compare_exchange_weak(seen, i, std::memory_order_acq_rel)) {
      }
    }
  });
  const std::size_t failed = failedAt.load(std::memory_order_acquire);
  if (failed != kNone) std::rethrow_exception(failures[failed]);
}

void ForEachStretchOnCores(std::size_t count, std::size_t stretch,
                           const std::function<void(std::size_t, std::size_t)>& piece) {
  if (count == 0) return;
  if (stretch == 0) stretch = count;
  ForEachOnCores((count + stretch - 1) / stretch, [&](std::size_t i) {
    const std::size_t from = i * stretch;
    piece(from, from + std::min(count - from, stretch));
  });
}

}  // namespace KyvSoftware
