#include "fundamentals/SettingsProviderSingleton.h"

#include <memory>
#include <utility>

#include "fundamentals/DefaultSettingsProvider.h"

namespace KyvSoftware::SettingsProvider {

namespace {

// Members are destroyed in reverse: the provider is released before its lock goes.
struct SingletonState {
  CriticalSection section{"SettingsProviderCS"};
  std::shared_ptr<ISettingsProvider> provider;
};

SingletonState& State() {
  static SingletonState state;
  return state;
}

}  // namespace

Singleton::Lock::Lock() : CriticalSectionLock(State().section) {}

ISettingsProvider* Singleton::Lock::get() {
  if (!State().provider) {
    DefaultSettingsProvider initial(true);
    set(initial);
  }
  return State().provider.get();
}

ISettingsProvider* Singleton::Lock::get_no_init() { return State().provider.get(); }

void Singleton::Lock::set(const ISettingsProvider& provider) {
  // Should the shared owner fail to come into being, the clone is still released.
  std::shared_ptr<ISettingsProvider> installed(provider.Clone());
  std::shared_ptr<ISettingsProvider> previous =
      std::exchange(State().provider, std::move(installed));
}

}  // namespace KyvSoftware::SettingsProvider
