#pragma once
// One worker thread of its own that runs jobs one after the other, for work that would
// hold the window's thread for seconds (the Export tab's export runs). The window must
// stay live meanwhile, and on one core a shared pool would make the canvas's own
// background jobs and these wait for each other. A job submitted while another waits
// replaces it: only the newest one is worth running. The thread runs at a lower priority
// than the window's. Jobs own what they use, so that the
// runner can go while one is under way: its thread then finishes that job on its own and
// ends; WaitForAllRunners lets a program wait for such threads before it ends, and
// HoldProgramEnd marks the jobs it must wait for.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Runtime {

class BackgroundRunner {
 public:
  using Job = std::function<void()>;
  // Told why a job ended by throwing, on the thread that ran it.
  using Failed = std::function<void(const std::string& reason)>;
  // Starts a thread running the function; throws std::system_error when it cannot.
  using ThreadStarter = std::function<std::thread(std::function<void()>)>;

  BackgroundRunner();
  // Tests stand in for the system's threads with start; the system's when empty.
  explicit BackgroundRunner(ThreadStarter start);
  BackgroundRunner(const BackgroundRunner&) = delete;
  BackgroundRunner& operator=(const BackgroundRunner&) = delete;
  // Drops a job not yet started; one under way finishes without waiting for it here.
  ~BackgroundRunner();

  // The thread starts with the first job. A job that throws is told to failed, and the
  // thread goes on. When no thread can be started, the job runs here, before Submit returns.
  void Submit(Job job, Failed failed = {});
  // The thread lets the object go, before the next job: large ones take long to free.
  void Release(std::shared_ptr<void> object);

 private:
  struct Pending {
    Job job;
    Failed failed;
  };
  struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    Pending pending;
    std::vector<std::shared_ptr<void>> released;
    bool stop = false;
  };
  // False when no thread could be started.
  bool Start();
  // Runs what is pending and lets the released objects go, on the calling thread.
  void RunHere();
  static void RunJob(Pending& pending);
  static void Run(const std::shared_ptr<Shared>& shared);

  ThreadStarter m_start;
  std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
  std::thread m_thread;
};

// Waits until the threads of runners that went have finished their jobs.
void WaitForAllRunners();

// Held by a job whose work must be done before the program ends (a save writing the
// user's files); an export run, whose result nobody takes up once its window went, holds
// nothing. The program's end waits while a handle lives.
std::shared_ptr<void> HoldProgramEnd();
void WaitForHeldWork();
// No runner's thread is still running (or starting).
bool AllRunnersEnded();

}  // namespace Runtime
