#include "designobjects/shapelist/RegisterCanTypes.h"

#include <utility>
#include <vector>

#include "designobjects/Group.h"
#include "designobjects/MyObject.h"
#include "designobjects/ObjectFactory.h"

namespace ShapeListObjects {

void RegisterCanTypes(Factory::FactorySingleton& factory) {
  // One entry {id, creator} per class; a class joins once it can be made.
  const std::vector<std::pair<unsigned, Factory::FactorySingleton::Creator>> creators = {
      {eGroup, [] { return std::unique_ptr<MyObject>(std::make_unique<_SGroup_>()); }},
  };
  Factory::FactoryLock lock;
  for (const auto& [id, creator] : creators) factory.Register(id, creator);
}

}  // namespace ShapeListObjects
