#include "designobjects/base/PropertyComparer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/ObjectFactory.h"
#include "designobjects/base/ObjectRecords.h"
#include "fundamentals/BaseArchiver.h"

namespace ShapeListObjects {

namespace {

using Bytes = std::vector<std::uint8_t>;

class PropertyComparer final : public IPropertyComparer {
 public:
  explicit PropertyComparer(Factory::FactorySingleton* factory) : m_factory(factory) {}

  bool LessThan(const MyObject* a, const MyObject* b) override {
    const std::shared_ptr<const Bytes> left = BytesOf(a);
    const std::shared_ptr<const Bytes> right = BytesOf(b);
    return std::lexicographical_compare(left->begin(), left->end(), right->begin(), right->end());
  }

 private:
  std::shared_ptr<const Bytes> BytesOf(const MyObject* object) {
    static const auto kNoBytes = std::make_shared<const Bytes>();
    if (object == nullptr) return kNoBytes;
    const auto cached = m_cache.find(object);
    if (cached != m_cache.end()) return cached->second;

    std::shared_ptr<const Bytes> bytes = kNoBytes;
    if (std::unique_ptr<MyObject> fresh =
            m_factory->Create(ObjectType(*object, eObjectTypeEffective))) {
      fresh->CopyProperties(object);
      KyvSoftware::MemoryWriteArchiverT<> archiver;
      WriteObject(archiver, fresh.get(), SerializationTuple(0, 0, eWriteCurrentSchemas));
      bytes = std::make_shared<const Bytes>(archiver.TakeBytes());
    }
    m_cache.emplace(object, bytes);
    return bytes;
  }

  Factory::FactorySingleton* m_factory;
  std::map<const MyObject*, std::shared_ptr<const Bytes>> m_cache;
};

}  // namespace

std::unique_ptr<IPropertyComparer> MakePropertyComparer() {
  Factory::FactorySingleton* factory = Factory::FactorySingleton::instance();
  if (factory == nullptr)
    throw std::runtime_error(
        "Couldn't create IPropertyComparer because of problem with Factory instance.");
  return std::make_unique<PropertyComparer>(factory);
}

}  // namespace ShapeListObjects
