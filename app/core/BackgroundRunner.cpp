#include "core/BackgroundRunner.h"

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace Runtime {

namespace {

// The threads still running, also those of runners that went.
struct Threads {
  std::mutex lock;
  std::condition_variable done;
  int running = 0;
};

Threads& LiveThreads() {
  // Never destroyed: a thread that outlives main still counts itself out.
  static Threads* threads = new Threads;
  return *threads;
}

}  // namespace

BackgroundRunner::~BackgroundRunner() {
  Job dropped;
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->stop = true;
    dropped = std::exchange(m_shared->pending, nullptr);
  }
  m_shared->wake.notify_all();
  if (m_thread.joinable()) m_thread.detach();
}

void BackgroundRunner::Submit(Job job) {
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    // What the replaced job holds goes on the thread as well.
    if (m_shared->pending) m_shared->released.push_back(std::make_shared<Job>(std::move(m_shared->pending)));
    m_shared->pending = std::move(job);
  }
  m_shared->wake.notify_all();
  Start();
}

void BackgroundRunner::Release(std::shared_ptr<void> object) {
  if (!object) return;
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->released.push_back(std::move(object));
  }
  m_shared->wake.notify_all();
  Start();
}

void BackgroundRunner::Start() {
  if (m_thread.joinable()) return;
  Threads& threads = LiveThreads();
  {
    const std::lock_guard<std::mutex> guard(threads.lock);
    ++threads.running;
  }
  m_thread = std::thread([shared = m_shared] { Run(shared); });
}

void BackgroundRunner::Run(const std::shared_ptr<Shared>& shared) {
  // Below the window's thread: on one core its events come first and the job takes the rest.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
  for (;;) {
    Job job;
    std::vector<std::shared_ptr<void>> released;
    bool stop = false;
    {
      std::unique_lock<std::mutex> guard(shared->lock);
      shared->wake.wait(guard, [&] { return shared->stop || shared->pending || !shared->released.empty(); });
      released.swap(shared->released);
      stop = shared->stop;
      if (!stop) job = std::exchange(shared->pending, nullptr);
    }
    released.clear();
    if (stop) break;
    if (!job) continue;
    job();
    // What the job holds goes here, off the window's thread.
    job = nullptr;
  }
  Threads& threads = LiveThreads();
  const std::lock_guard<std::mutex> guard(threads.lock);
  --threads.running;
  threads.done.notify_all();
}

void WaitForAllRunners() {
  Threads& threads = LiveThreads();
  std::unique_lock<std::mutex> guard(threads.lock);
  threads.done.wait(guard, [&] { return threads.running == 0; });
}

}  // namespace Runtime
