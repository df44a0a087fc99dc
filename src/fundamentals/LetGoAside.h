#pragma once
// Values of much memory let go on a thread of their own, in the order given, where the
// giver's thread would free them one after another amid its own steps. The thread runs
// below every other, on a core none of them wants. Only for values whose destruction
// nothing else observes (no object outside them that points into them).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace KyvSoftware {

class LetGoAside {
 public:
  LetGoAside() = default;
  // Waits for every value given.
  ~LetGoAside();
  LetGoAside(const LetGoAside&) = delete;
  LetGoAside& operator=(const LetGoAside&) = delete;

  // Takes the value; with the process's pool of one thread it goes at once, here: on one
  // core the thread would only take the same core at another moment.
  template <class T>
  void Give(T value) {
    if (!Aside()) return;
    Push(std::make_unique<Held<T>>(std::move(value)));
  }
  // Returns once every value given before has gone.
  void Wait();

 private:
  struct HeldBase {
    virtual ~HeldBase() = default;
  };
  template <class T>
  struct Held final : HeldBase {
    explicit Held(T v) : value(std::move(v)) {}
    T value;
  };

  static bool Aside();
  void Push(std::unique_ptr<HeldBase> held);
  void Run();

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<std::unique_ptr<HeldBase>> m_queue;
  // Counts the values given and those gone, for Wait.
  std::uint64_t m_given = 0;
  std::uint64_t m_gone = 0;
  bool m_ending = false;
  std::thread m_thread;
};

}  // namespace KyvSoftware
