#pragma once
// When an edited document's recovery copy is written: a few seconds after the last change,
// so that a burst of edits is written once, and while changes go on without such a pause,
// no later than a minute after the first change that is not in the copy yet.
#include <functional>

#include "core/Scheduler.h"

namespace Runtime {

class RecoveryTiming {
 public:
  static constexpr double kQuietSeconds = 2.0;
  static constexpr double kLongestSeconds = 60.0;

  explicit RecoveryTiming(std::function<void()> write, IScheduler& scheduler = MainScheduler());

  // A change that the copy does not hold yet.
  void Changed();
  // Nothing is to be written any more (saved, closed): the pending write goes.
  void Cancel();
  bool IsPending() const { return m_quiet.IsPending(); }

 private:
  void Write();

  std::function<void()> m_write;
  DelayedCall m_quiet;
  DelayedCall m_longest;
};

}  // namespace Runtime
