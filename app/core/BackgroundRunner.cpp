#include "core/BackgroundRunner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <system_error>
#include <utility>

#include "fundamentals/FreeMemory.h"

namespace Runtime {

namespace {

// The threads still running, also those of runners that went, and the work the program's
// end waits for.
struct Threads {
  std::mutex lock;
  std::condition_variable done;
  int running = 0;
  int held = 0;
};

Threads& LiveThreads() {
  // Never destroyed: a thread that outlives main still counts itself out.
  static Threads* threads = new Threads;
  return *threads;
}

void CountOut() {
  Threads& threads = LiveThreads();
  const std::lock_guard<std::mutex> guard(threads.lock);
  --threads.running;
  threads.done.notify_all();
}

// The allocator would keep what a large object held until it next allocates, which an
// idle window may not do for long: it goes back to the system at once.
void LetGo(std::vector<std::shared_ptr<void>>& released) {
  if (released.empty()) return;
  released.clear();
  KyvSoftware::ReturnFreeMemory();
}

std::thread StartSystemThread(std::function<void()> function) { return std::thread(std::move(function)); }

}  // namespace

BackgroundRunner::BackgroundRunner() : m_start(StartSystemThread) {}

BackgroundRunner::BackgroundRunner(ThreadStarter start)
    : m_start(start ? std::move(start) : ThreadStarter(StartSystemThread)) {}

BackgroundRunner::~BackgroundRunner() {
  Pending dropped;
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->stop = true;
    dropped = std::exchange(m_shared->pending, Pending{});
  }
  m_shared->wake.notify_all();
  if (m_thread.joinable()) m_thread.detach();
}

void BackgroundRunner::Submit(Job job, Failed failed) {
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    // What the replaced job holds goes on the thread as well.
    if (m_shared->pending.job) {
      m_shared->released.push_back(std::make_shared<Pending>(std::move(m_shared->pending)));
    }
    m_shared->pending = Pending{std::move(job), std::move(failed)};
  }
  m_shared->wake.notify_all();
  if (!Start()) RunHere();
}

void BackgroundRunner::Release(std::shared_ptr<void> object) {
  if (!object) return;
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->released.push_back(std::move(object));
  }
  m_shared->wake.notify_all();
  if (!Start()) RunHere();
}

bool BackgroundRunner::Start() {
  if (m_thread.joinable()) return true;
  Threads& threads = LiveThreads();
  {
    const std::lock_guard<std::mutex> guard(threads.lock);
    ++threads.running;
  }
  try {
    m_thread = m_start([shared = m_shared] {
      Run(shared);
      CountOut();
    });
  } catch (...) {
    // Out of threads: the thread that never ran counts itself out here.
    CountOut();
    return false;
  }
  if (m_thread.joinable()) return true;
  CountOut();
  return false;
}

void BackgroundRunner::RunHere() {
  Pending pending;
  std::vector<std::shared_ptr<void>> released;
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    pending = std::exchange(m_shared->pending, Pending{});
    released.swap(m_shared->released);
  }
  LetGo(released);
  RunJob(pending);
}

void BackgroundRunner::RunJob(Pending& pending) {
  if (!pending.job) return;
  std::string reason;
  try {
    pending.job();
  } catch (const std::exception& error) {
    reason = error.what();
    if (reason.empty()) reason = "an unexpected error occurred.";
  } catch (...) {
    reason = "an unexpected error occurred.";
  }
  if (!reason.empty() && pending.failed) {
    try {
      pending.failed(reason);
    } catch (...) {
      // Nobody is left to tell; the thread must live on.
    }
  }
  // What the job holds goes here, off the window's thread.
  pending = Pending{};
}

void BackgroundRunner::Run(const std::shared_ptr<Shared>& shared) {
  // Below the window's thread: on one core its events come first and the job takes the rest.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
  for (;;) {
    Pending pending;
    std::vector<std::shared_ptr<void>> released;
    bool stop = false;
    {
      std::unique_lock<std::mutex> guard(shared->lock);
      shared->wake.wait(guard, [&] { return shared->stop || shared->pending.job || !shared->released.empty(); });
      released.swap(shared->released);
      stop = shared->stop;
      if (!stop) pending = std::exchange(shared->pending, Pending{});
    }
    LetGo(released);
    if (stop) break;
    RunJob(pending);
  }
}

void WaitForAllRunners() {
  Threads& threads = LiveThreads();
  std::unique_lock<std::mutex> guard(threads.lock);
  threads.done.wait(guard, [&] { return threads.running == 0; });
}

std::shared_ptr<void> HoldProgramEnd() {
  Threads& threads = LiveThreads();
  {
    const std::lock_guard<std::mutex> guard(threads.lock);
    ++threads.held;
  }
  return std::shared_ptr<void>(nullptr, [](void*) {
    Threads& threads = LiveThreads();
    const std::lock_guard<std::mutex> guard(threads.lock);
    --threads.held;
    threads.done.notify_all();
  });
}

void WaitForHeldWork() {
  Threads& threads = LiveThreads();
  std::unique_lock<std::mutex> guard(threads.lock);
  threads.done.wait(guard, [&] { return threads.held == 0; });
}

bool AllRunnersEnded() {
  Threads& threads = LiveThreads();
  const std::lock_guard<std::mutex> guard(threads.lock);
  return threads.running == 0;
}

}  // namespace Runtime
