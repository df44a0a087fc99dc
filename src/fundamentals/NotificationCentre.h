#pragma once
// Typed, synchronous observer lists, and the holder that unsubscribes an owner's
// observers when the owner goes away. Centres carry no lock: add, remove and notify on
// one thread (the main thread).
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace KyvSoftware {

template <class Signature>
class CNotificationCentre;

template <class R, class... Args>
class CNotificationCentre<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  CNotificationCentre() = default;
  CNotificationCentre(const CNotificationCentre&) = delete;
  CNotificationCentre& operator=(const CNotificationCentre&) = delete;

  // Ids count up from 1 and are never reused.
  std::uint32_t AddObserver(Function function) {
    m_observers.push_back({++m_lastId, std::move(function), false});
    return m_lastId;
  }

  // Unknown or already removed ids are ignored. During a notification the entry is only
  // marked: the function may be running and the walk still stands on it.
  void RemoveObserver(std::uint32_t id) noexcept {
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
      if (it->removed || it->id != id) continue;
      if (m_nesting > 0) {
        it->removed = true;
        m_hasRemoved = true;
      } else {
        m_observers.erase(it);
      }
      return;
    }
  }

  // Calls the observers in the order they were added, up to the current end of the list,
  // so one added meanwhile is reached too. An exception of an observer propagates and
  // the rest are not called. The arguments go to each observer as lvalues: a moved one
  // would arrive empty at the next observer.
  template <class... A>
  void Notify(A&&... args) {
    struct Nesting {
      CNotificationCentre& centre;
      explicit Nesting(CNotificationCentre& c) : centre(c) { ++centre.m_nesting; }
      ~Nesting() {
        if (--centre.m_nesting == 0 && centre.m_hasRemoved) centre.EraseRemoved();
      }
    } nesting(*this);
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
      if (!it->removed) it->function(args...);
    }
  }

 private:
  struct Observer {
    std::uint32_t id;
    Function function;
    bool removed;
  };

  void EraseRemoved() noexcept {
    m_observers.remove_if([](const Observer& o) { return o.removed; });
    m_hasRemoved = false;
  }

  // A list keeps the running observer in place while others are appended.
  std::list<Observer> m_observers;
  std::uint32_t m_lastId = 0;
  std::uint32_t m_nesting = 0;
  bool m_hasRemoved = false;
};

// The observers one object registered; destroying the bucket removes them from their
// centres, newest first. Each centre must outlive the tokens made for it.
class CNotifierBucket {
 public:
  CNotifierBucket() = default;
  CNotifierBucket(CNotifierBucket&&) = default;
  CNotifierBucket(const CNotifierBucket&) = delete;
  CNotifierBucket& operator=(const CNotifierBucket&) = delete;
  ~CNotifierBucket() {
    while (!m_tokens.empty()) m_tokens.pop_back();
  }

  template <class Function, class Centre>
  void AddObserver(Function&& function, Centre& centre) {
    const auto id = centre.AddObserver(std::forward<Function>(function));
    try {
      // The token holds no value; releasing its last copy unsubscribes.
      m_tokens.emplace_back(nullptr, [c = &centre, id](void*) { c->RemoveObserver(id); });
    } catch (...) {
      centre.RemoveObserver(id);
      throw;
    }
  }

 private:
  std::vector<std::shared_ptr<void>> m_tokens;
};

}  // namespace KyvSoftware
