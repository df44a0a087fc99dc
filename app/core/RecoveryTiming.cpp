#include "core/RecoveryTiming.h"

namespace Runtime {

RecoveryTiming::RecoveryTiming(std::function<void()> write, IScheduler& scheduler)
    : m_write(std::move(write)), m_quiet(scheduler), m_longest(scheduler) {}

void RecoveryTiming::Changed() {
  m_quiet.Schedule(kQuietSeconds, [this] { Write(); });
  // Counted from the first change after the last write: later changes do not move it.
  if (!m_longest.IsPending()) m_longest.Schedule(kLongestSeconds, [this] { Write(); });
}

void RecoveryTiming::Cancel() {
  m_quiet.Cancel();
  m_longest.Cancel();
}

void RecoveryTiming::Write() {
  Cancel();
  if (m_write) m_write();
}

}  // namespace Runtime
