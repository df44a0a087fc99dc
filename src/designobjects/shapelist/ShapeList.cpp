#include "designobjects/shapelist/ShapeList.h"

#include "designobjects/MyObject.h"

namespace ShapeListObjects {

KyvSoftware::optional<int> DefaultFeltingNeedleLength() { return 4; }

std::shared_ptr<MyObjectWrapper> MyObjectWrapper::Clone() const {
  std::shared_ptr<MyObject> copy;
  if (object != nullptr) copy = object->Clone();
  return std::make_shared<MyObjectWrapper>(std::move(copy), name);
}

CShapeList::~CShapeList() = default;

void CShapeList::push_back(MyObject* object) { push_back(std::shared_ptr<MyObject>(object)); }

void CShapeList::push_back(std::shared_ptr<MyObject> object) {
  m_entries.push_back(std::make_shared<MyObjectWrapper>(std::move(object)));
}

std::shared_ptr<MyObject> CShapeList::back() const {
  return m_entries.empty() || m_entries.back() == nullptr ? nullptr : m_entries.back()->object;
}

void CShapeList::CreateStitchesFinal(const CreateStitchesParams& params,
                                     KyvSoftware::Zr4::IEmbSubDesign& design) const {
  std::vector<const MyObject*> objects;
  objects.reserve(m_entries.size());
  for (const Entry& entry : m_entries) {
    if (entry != nullptr && entry->object != nullptr) objects.push_back(entry->object.get());
  }
  ShapeListObjects::CreateStitchesFinal(objects, params, design);
}

}  // namespace ShapeListObjects
