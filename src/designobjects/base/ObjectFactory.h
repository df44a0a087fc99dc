#pragma once
// The process-wide type factory: design objects are created by type id when records are
// read. Filled once at start-up by the enrolment of every class, read afterwards. Defined
// in shapelist/ObjectFactory.cpp, beside that enrolment.
#include <map>
#include <memory>
#include <set>

#include "fundamentals/CriticalSection.h"

namespace ShapeListObjects {

class MyObject;

namespace Factory {

// The process-wide lock of the factory, made on first use so that enrolments in static
// initialisers of any library find it constructed.
KyvSoftware::CriticalSection& factoryCS();

// Holds factoryCS for its lifetime.
class FactoryLock : private KyvSoftware::CriticalSectionLock {
 public:
  FactoryLock() : CriticalSectionLock(factoryCS()) {}
};

class FactorySingleton {
 public:
  // A new object of one class with default settings.
  using Creator = std::unique_ptr<MyObject> (*)();

  // Made at the first call, with every class enrolled, and never destroyed.
  static FactorySingleton* instance();

  // The first creator registered for an id stays; later ones are ignored. Callers hold a
  // FactoryLock around enrolment.
  void Register(unsigned id, Creator creator);
  void UnRegister(unsigned id);
  std::set<unsigned> RegisteredTypes() const;

  // Under FactoryLock: a new object of the id's class, or null for an id without one. The
  // flag has no effect.
  static std::unique_ptr<MyObject> Create(unsigned id, bool = false);

 private:
  FactorySingleton() = default;

  std::map<unsigned, Creator> m_creators;
};

}  // namespace Factory

}  // namespace ShapeListObjects
