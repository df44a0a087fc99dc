#pragma once
// A first-in first-out queue shared by threads; pop waits while the queue is empty.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace KyvSoftware {

template <class T>
class concurrent_queue {
 public:
  void push(T value) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_queue.push_back(std::move(value));
    }
    m_condition.notify_one();
  }

  T pop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return !m_queue.empty(); });
    T value = std::move(m_queue.front());
    m_queue.pop_front();
    return value;
  }

 private:
  std::deque<T> m_queue;
  std::mutex m_mutex;
  std::condition_variable m_condition;
};

}  // namespace KyvSoftware
