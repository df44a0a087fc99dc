#include "fundamentals/CriticalSection.h"

#include <pthread.h>

#include <stdexcept>

namespace KyvSoftware {

struct CriticalSection::Record {
  pthread_mutex_t mutex;
  const char* name;
};

CriticalSection::CriticalSection(const char* name) : m_lock(std::make_unique<Record>()) {
  m_lock->name = name;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  const int status = pthread_mutex_init(&m_lock->mutex, &attr);
  pthread_mutexattr_destroy(&attr);
  // A lock that does not exist must not be handed out as if it guarded anything.
  if (status != 0) throw std::runtime_error("CriticalSection: cannot create the recursive mutex");
}

CriticalSection::~CriticalSection() { pthread_mutex_destroy(&m_lock->mutex); }

int CriticalSection::enter() { return pthread_mutex_lock(&m_lock->mutex); }

int CriticalSection::leave() { return pthread_mutex_unlock(&m_lock->mutex); }

}  // namespace KyvSoftware
