#pragma once
// A named recursive lock for process-wide resources. The owning thread may enter again
// and must leave as often as it entered.
#include <memory>

namespace KyvSoftware {

class CriticalSection {
 public:
  // The name is stored, not copied: the caller keeps it alive (a literal). May be null.
  explicit CriticalSection(const char* name = nullptr);
  ~CriticalSection();
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  // Both answer the status of the underlying mutex call, 0 on success.
  int enter();
  int leave();

 private:
  struct Record;
  std::unique_ptr<Record> m_lock;
};

// Enters a critical section for its own lifetime. A service's argument-less `Lock`
// class derives from it with the service's static CriticalSection and adds accessors
// that are only valid while the Lock lives.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CriticalSection& section) : m_section(section) { m_section.enter(); }
  ~CriticalSectionLock() { m_section.leave(); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CriticalSection& m_section;
};

}  // namespace KyvSoftware
