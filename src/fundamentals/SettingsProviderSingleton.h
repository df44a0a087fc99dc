#pragma once
// The process-wide settings provider. Hold a Singleton::Lock for as long as the
// provider, or any path it returned, is in use; the lock is recursive.
#include "fundamentals/CriticalSection.h"
#include "fundamentals/SettingsProvider.h"

namespace KyvSoftware::SettingsProvider {

class Singleton {
 public:
  class Lock : private CriticalSectionLock {
   public:
    Lock();

    // The current provider; a default one is installed when there is none yet.
    ISettingsProvider* get();
    // The current provider, or null; never creates one.
    ISettingsProvider* get_no_init();
    // Installs a clone of the provider. The previous provider, and every pointer it
    // handed out, is released once the clone is in place.
    void set(const ISettingsProvider& provider);
  };
};

}  // namespace KyvSoftware::SettingsProvider
