#include "fundamentals/LetGoAside.h"

#include <system_error>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include "fundamentals/WorkPool.h"

namespace KyvSoftware {

LetGoAside::~LetGoAside() {
  {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_ending = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool LetGoAside::Aside() { return WorkPool::Shared().Threads() >= 2; }

void LetGoAside::Push(std::unique_ptr<HeldBase> held) {
  {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(std::move(held));
    ++m_given;
    if (!m_thread.joinable()) {
      try {
        m_thread = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        // No thread to be had: the value goes here after all.
        held = std::move(m_queue.back());
        m_queue.pop_back();
        --m_given;
        return;
      }
    }
  }
  m_changed.notify_all();
}

void LetGoAside::Wait() {
  std::unique_lock<std::mutex> guard(m_lock);
  const std::uint64_t given = m_given;
  m_changed.wait(guard, [&] { return m_gone >= given; });
}

void LetGoAside::Run() {
#if defined(__linux__)
  // Below every other thread: the frees take only a core no other work wants, and never
  // one from the pool's pieces amid the step that gave them.
  sched_param param{};
  param.sched_priority = 0;
  (void)pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
#endif
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    m_changed.wait(guard, [this] { return m_ending || !m_queue.empty(); });
    if (m_queue.empty()) return;
    std::unique_ptr<HeldBase> held = std::move(m_queue.front());
    m_queue.pop_front();
    guard.unlock();
    held.reset();
    guard.lock();
    ++m_gone;
    m_changed.notify_all();
  }
}

}  // namespace KyvSoftware
