/*
 * Keeps delayed calls in a map ordered by due time and then by id, so the first entry is the next
 * to run. DelayedCall holds the id of its one pending call and clears it when that call starts or
 * is cancelled.
 */
#include "core/Scheduler.h"

namespace Runtime {

IScheduler::TimerId ManualScheduler::CallAfter(double seconds, std::function<void()> function) {
  const double at = m_now + (seconds > 0.0 ? seconds : 0.0);
  m_calls.emplace(std::make_pair(at, ++m_lastId), std::move(function));
  return m_lastId;
}

void ManualScheduler::Cancel(TimerId id) {
  for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
    if (it->first.second == id) {
      m_calls.erase(it);
      return;
    }
  }
}

void ManualScheduler::Advance(double seconds) {
  const double until = m_now + (seconds > 0.0 ? seconds : 0.0);
  while (!m_calls.empty() && m_calls.begin()->first.first <= until) {
    // Taken out before it runs, so the function may add or cancel calls while the map stays
    // consistent.
    auto node = m_calls.extract(m_calls.begin());
    m_now = node.key().first;
    node.mapped()();
  }
  m_now = until;
}

namespace {

IScheduler*& Installed() {
  static IScheduler* scheduler = nullptr;
  return scheduler;
}

}  // namespace

IScheduler& MainScheduler() {
  static ManualScheduler idle;
  IScheduler* scheduler = Installed();
  return scheduler != nullptr ? *scheduler : idle;
}

void SetMainScheduler(IScheduler* scheduler) { Installed() = scheduler; }

void DelayedCall::Schedule(double seconds, std::function<void()> function) {
  Cancel();
  m_id = m_scheduler->CallAfter(seconds, [this, function = std::move(function)] {
    // Cleared first, so that the function may schedule again and keep the new id.
    m_id = 0;
    function();
  });
}

void DelayedCall::Cancel() {
  if (m_id == 0) return;
  m_scheduler->Cancel(m_id);
  m_id = 0;
}

}  // namespace Runtime
