#include "fundamentals/StopRequest.h"

#include <utility>

namespace KyvSoftware {

namespace {

// The plain pointer is what the checks read, many times a second; the owner keeps it alive.
thread_local const StopRequest* t_current = nullptr;
thread_local std::shared_ptr<const StopRequest> t_owner;

}  // namespace

StopRequestScope::StopRequestScope(std::shared_ptr<const StopRequest> request)
    : m_previous(std::exchange(t_owner, std::move(request))) {
  t_current = t_owner.get();
}

StopRequestScope::~StopRequestScope() {
  t_owner = std::move(m_previous);
  t_current = t_owner.get();
}

std::shared_ptr<const StopRequest> StopRequestScope::Current() { return t_owner; }

bool StopIsRequested() { return t_current != nullptr && t_current->Requested(); }

void ThrowIfStopRequested() {
  if (StopIsRequested()) throw StoppedOnRequest();
}

}  // namespace KyvSoftware
