#pragma once
// Delayed calls on the Qt event loop of the main thread.
#include <map>

#include <QObject>

#include "core/Scheduler.h"

class QTimer;

class QtScheduler : public Runtime::IScheduler {
 public:
  QtScheduler() = default;
  QtScheduler(const QtScheduler&) = delete;
  QtScheduler& operator=(const QtScheduler&) = delete;
  ~QtScheduler() override;

  TimerId CallAfter(double seconds, std::function<void()> function) override;
  void Cancel(TimerId id) override;

 private:
  TimerId m_lastId = 0;
  std::map<TimerId, QTimer*> m_timers;
};
