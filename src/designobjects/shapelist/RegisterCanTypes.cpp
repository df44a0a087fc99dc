#include "designobjects/shapelist/RegisterCanTypes.h"

#include <utility>
#include <vector>

#include "designobjects/MyObject.h"
#include "designobjects/ObjectFactory.h"

namespace ShapeListObjects {

void RegisterCanTypes(Factory::FactorySingleton& factory) {
  // One entry {id, creator} per class; a class joins once it can be made.
  const std::vector<std::pair<unsigned, Factory::FactorySingleton::Creator>> creators = {};
  Factory::FactoryLock lock;
  for (const auto& [id, creator] : creators) factory.Register(id, creator);
}

}  // namespace ShapeListObjects
