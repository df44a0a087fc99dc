#pragma once
// One worker thread of its own that runs jobs one after the other, for work that would
// hold the window's thread for seconds (the Export tab's export runs). The window must
// stay live meanwhile, and on one core a shared pool would make the canvas's own
// background jobs and these wait for each other. A job submitted while another waits
// replaces it: only the newest one is worth running. The thread runs at a lower priority
// than the window's. Jobs own what they use, so that the
// runner can go while one is under way: its thread then finishes that job on its own and
// ends; WaitForAllRunners lets the program wait for such threads before it ends.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Runtime {

class BackgroundRunner {
 public:
  using Job = std::function<void()>;

  BackgroundRunner() = default;
  BackgroundRunner(const BackgroundRunner&) = delete;
  BackgroundRunner& operator=(const BackgroundRunner&) = delete;
  // Drops a job not yet started; one under way finishes without waiting for it here.
  ~BackgroundRunner();

  // The thread starts with the first job.
  void Submit(Job job);
  // The thread lets the object go, before the next job: large ones take long to free.
  void Release(std::shared_ptr<void> object);

 private:
  struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    Job pending;
    std::vector<std::shared_ptr<void>> released;
    bool stop = false;
  };
  void Start();
  static void Run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
  std::thread m_thread;
};

// Waits until the threads of runners that went have finished their jobs.
void WaitForAllRunners();

}  // namespace Runtime
