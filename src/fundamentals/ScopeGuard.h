#pragma once
// Runs a function when the scope that holds the guard ends, also when an exception
// leaves it, unless the guard was dismissed first.
#include <functional>
#include <utility>

namespace KyvSoftware {

class ScopeGuard {
 public:
  explicit ScopeGuard(std::function<void()> function)
      : m_function(std::move(function)), m_armed(static_cast<bool>(m_function)) {}
  // The moved-from guard is disarmed, so the function still runs once.
  ScopeGuard(ScopeGuard&& other) noexcept
      : m_function(std::move(other.m_function)), m_armed(std::exchange(other.m_armed, false)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ScopeGuard& operator=(ScopeGuard&&) = delete;

  // An exception of the function leaves the destructor on a normal scope exit; during
  // unwinding it ends the program, as any exception from a destructor would.
  ~ScopeGuard() noexcept(false) {
    if (m_armed) {
      m_armed = false;
      m_function();
    }
  }

  void Dismiss() { m_armed = false; }
  bool IsArmed() const { return m_armed; }

 private:
  std::function<void()> m_function;
  bool m_armed;
};

}  // namespace KyvSoftware
