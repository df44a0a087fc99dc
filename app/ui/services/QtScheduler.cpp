/*
 * Holds one single-shot timer per pending call, keyed by a rising id, until it fires or is
 * cancelled.
 */
#include "ui/services/QtScheduler.h"

#include <cmath>

#include <QTimer>

QtScheduler::~QtScheduler() {
  for (auto& [id, timer] : m_timers) delete timer;
}

Runtime::IScheduler::TimerId QtScheduler::CallAfter(double seconds, std::function<void()> function) {
  const TimerId id = ++m_lastId;
  auto* timer = new QTimer();
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // Rounded up, so 0.0101 s waits 11 ms, not 10; zero, negative and NaN delays give 0.
  const double milliseconds = seconds > 0.0 ? std::ceil(seconds * 1000.0) : 0.0;
  timer->setInterval(static_cast<int>(std::min(milliseconds, 2.0e9)));
  QObject::connect(timer, &QTimer::timeout, timer, [this, id, function = std::move(function)] {
    const auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    // The entry goes before the call, so the function may cancel its own id; the timer is still
    // emitting, hence deleteLater.
    it->second->deleteLater();
    m_timers.erase(it);
    function();
  });
  m_timers.emplace(id, timer);
  timer->start();
  return id;
}

void QtScheduler::Cancel(TimerId id) {
  const auto it = m_timers.find(id);
  if (it == m_timers.end()) return;
  it->second->stop();
  it->second->deleteLater();
  m_timers.erase(it);
}
