#pragma once
// A request that long work stop early, made from another thread. The work looks at the
// request current on its own thread between its steps, so that the engines on the way
// down need no argument for it; what stopped work leaves is unfinished and only good to
// be thrown away.
#include <atomic>
#include <exception>
#include <memory>

namespace KyvSoftware {

class StopRequest {
 public:
  void Request() { m_requested.store(true, std::memory_order_relaxed); }
  bool Requested() const { return m_requested.load(std::memory_order_relaxed); }

 private:
  std::atomic<bool> m_requested{false};
};

// What ThrowIfStopRequested throws: the work was stopped, nothing went wrong.
class StoppedOnRequest : public std::exception {
 public:
  const char* what() const noexcept override { return "The work was stopped."; }
};

// Makes a request current on this thread while it lives; scopes nest. Work handed to
// another thread takes Current() along and opens a scope of it there.
class StopRequestScope {
 public:
  explicit StopRequestScope(std::shared_ptr<const StopRequest> request);
  ~StopRequestScope();
  StopRequestScope(const StopRequestScope&) = delete;
  StopRequestScope& operator=(const StopRequestScope&) = delete;

  // This thread's current request; null without one.
  static std::shared_ptr<const StopRequest> Current();

 private:
  std::shared_ptr<const StopRequest> m_previous;
};

// The current request of this thread was made.
bool StopIsRequested();
// Throws StoppedOnRequest when the current request of this thread was made.
void ThrowIfStopRequested();

}  // namespace KyvSoftware
