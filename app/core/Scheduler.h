#pragma once
// Calls made later on the main thread. The application runs them from its event loop;
// tests use a ManualScheduler and move its clock themselves.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace Runtime {

class IScheduler {
 public:
  using TimerId = std::uint64_t;  // 0 is never a timer

  virtual ~IScheduler() = default;
  // Calls the function once, seconds from now (a negative delay counts as 0).
  virtual TimerId CallAfter(double seconds, std::function<void()> function) = 0;
  // A timer that ran or was cancelled is ignored.
  virtual void Cancel(TimerId id) = 0;
};

// A clock that moves only when told. Calls due at the same time run in the order they
// were made; a call made by a running call for a time already passed runs in the same
// Advance.
class ManualScheduler : public IScheduler {
 public:
  TimerId CallAfter(double seconds, std::function<void()> function) override;
  void Cancel(TimerId id) override;
  void Advance(double seconds);
  double Now() const { return m_now; }
  std::size_t Pending() const { return m_calls.size(); }

 private:
  double m_now = 0.0;
  TimerId m_lastId = 0;
  std::map<std::pair<double, TimerId>, std::function<void()>> m_calls;
};

// The scheduler of delayed calls, an idle ManualScheduler until the application installs
// its own. Not owned; the installed one must outlive its use.
IScheduler& MainScheduler();
void SetMainScheduler(IScheduler* scheduler);

// One pending call at a time: scheduling again cancels the previous one, so a burst of
// requests ends in one call after the last.
class DelayedCall {
 public:
  explicit DelayedCall(IScheduler& scheduler = MainScheduler()) : m_scheduler(&scheduler) {}
  DelayedCall(const DelayedCall&) = delete;
  DelayedCall& operator=(const DelayedCall&) = delete;
  ~DelayedCall() { Cancel(); }

  void Schedule(double seconds, std::function<void()> function);
  void Cancel();
  bool IsPending() const { return m_id != 0; }

 private:
  IScheduler* m_scheduler;
  IScheduler::TimerId m_id = 0;
};

}  // namespace Runtime
