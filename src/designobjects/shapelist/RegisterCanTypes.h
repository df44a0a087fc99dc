#pragma once
// The enrolment of every design-object class with the type factory, run once when the
// factory is first used (an object file of a static library that nothing references
// would be dropped by the linker, and its static enrolment with it).
namespace ShapeListObjects {

namespace Factory {
class FactorySingleton;
}

// Under the factory lock, registers a creator of a default object for each class id, and
// for ids 21 to 25 a speciality fill of style 0 to 4.
void RegisterCanTypes(Factory::FactorySingleton& factory);

}  // namespace ShapeListObjects
