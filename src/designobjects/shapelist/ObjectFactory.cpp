/*
 * Maps type ids to creator functions and makes objects from them, filling the map through
 * RegisterCanTypes on first use.
 */
#include "designobjects/base/ObjectFactory.h"

#include "designobjects/base/MyObject.h"
#include "designobjects/shapelist/RegisterCanTypes.h"

namespace ShapeListObjects::Factory {

KyvSoftware::CriticalSection& factoryCS() {
  static KyvSoftware::CriticalSection section;
  return section;
}

FactorySingleton* FactorySingleton::instance() {
  // Objects may still be read while statics are destroyed, so the factory outlives them.
  static FactorySingleton* const singleton = [] {
    auto* factory = new FactorySingleton;
    RegisterCanTypes(*factory);
    return factory;
  }();
  return singleton;
}

void FactorySingleton::Register(unsigned id, Creator creator) {
  // A second creator for a known id is ignored; UnRegister must come first to replace one.
  if (creator != nullptr) m_creators.emplace(id, creator);
}

void FactorySingleton::UnRegister(unsigned id) { m_creators.erase(id); }

std::set<unsigned> FactorySingleton::RegisteredTypes() const {
  std::set<unsigned> ids;
  for (const auto& entry : m_creators) ids.insert(entry.first);
  return ids;
}

std::unique_ptr<MyObject> FactorySingleton::Create(unsigned id, bool) {
  // Held while instance() may run RegisterCanTypes, which takes a FactoryLock on the same thread,
  // so the lock has to allow nesting.
  FactoryLock lock;
  const FactorySingleton* factory = instance();
  const auto found = factory->m_creators.find(id);
  if (found == factory->m_creators.end()) return nullptr;
  return found->second();
}

}  // namespace ShapeListObjects::Factory
