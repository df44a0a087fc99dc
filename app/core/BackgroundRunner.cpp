#include "core/BackgroundRunner.h"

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
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->stop = true;
    m_shared->pending = nullptr;
  }
  m_shared->wake.notify_all();
  if (m_thread.joinable()) m_thread.detach();
}

void BackgroundRunner::Submit(Job job) {
  {
    const std::lock_guard<std::mutex> guard(m_shared->lock);
    m_shared->pending = std::move(job);
  }
  m_shared->wake.notify_all();
  if (m_thread.joinable()) return;
  Threads& threads = LiveThreads();
  {
    const std::lock_guard<std::mutex> guard(threads.lock);
    ++threads.running;
  }
  m_thread = std::thread([shared = m_shared] { Run(shared); });
}

void BackgroundRunner::Run(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> guard(shared->lock);
      shared->wake.wait(guard, [&] { return shared->stop || shared->pending; });
      if (shared->stop) break;
      job = std::exchange(shared->pending, nullptr);
    }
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
