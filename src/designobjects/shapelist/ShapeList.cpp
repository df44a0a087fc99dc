/*
 * Holds the design objects in order, each in a shared wrapper with a name, and offers searches,
 * removal and point changes over them. Entries and their objects may be null, so the walks that
 * touch objects skip both cases. Stitch creation hands the remaining objects, in list order, to
 * the free function CreateStitchesFinal.
 */
#include "designobjects/shapelist/ShapeList.h"

#include <algorithm>

#include "designobjects/base/MyObject.h"
#include "designobjects/base/PointNameProtocol.h"
#include "designobjects/lineobjects/ColourStitch.h"

namespace ShapeListObjects {

KyvSoftware::optional<int> DefaultFeltingNeedleLength() { return 4; }

// The object is cloned, not shared; a wrapper without an object gives another empty one with the
// same name.
std::shared_ptr<MyObjectWrapper> MyObjectWrapper::Clone() const {
  std::shared_ptr<MyObject> copy;
  if (object != nullptr) copy = object->Clone();
  return std::make_shared<MyObjectWrapper>(std::move(copy), name);
}

CShapeList::~CShapeList() = default;

// The list takes ownership, so the pointer must not already belong to another smart pointer.
void CShapeList::push_back(MyObject* object) { push_back(std::shared_ptr<MyObject>(object)); }

void CShapeList::push_back(std::shared_ptr<MyObject> object) {
  m_entries.push_back(std::make_shared<MyObjectWrapper>(std::move(object)));
}

// Looks at the last entry only: if that one is null the answer is null, even with objects before
// it.
std::shared_ptr<MyObject> CShapeList::back() const {
  return m_entries.empty() || m_entries.back() == nullptr ? nullptr : m_entries.back()->object;
}

CShapeList::const_iterator CShapeList::erase(const_iterator position) { return m_entries.erase(position); }

// The predicate is given null for a null entry and must handle it. The entries kept stay in order.
void CShapeList::RemoveIf(const std::function<bool(const MyObjectWrapper*)>& remove) {
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& entry) { return remove(entry.get()); }),
                  m_entries.end());
}

// Walks from the end, so with colours A and then B in the list, B is returned. A colour stitch
// inside a group is not found, and out is left alone when the result is false.
bool CShapeList::GetLastColour(KyvSoftware::ColourData& out) const {
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (*it == nullptr || (*it)->object == nullptr) continue;
    // The type is asked first: a run's list holds a few hundred objects of a colour, and
    // the cast of each of them cost far more than the walk.
    if ((*it)->object->ObjectName() != eColourStitch) continue;
    if (const auto* colour = dynamic_cast<const SColourStitch*>((*it)->object.get())) {
      colour->GetColourData(out);
      return true;
    }
  }
  return false;
}

void CShapeList::AlterPoints(const std::function<void(PointI&)>& alter, bool allGroups) {
  for (const Entry& entry : m_entries) {
    if (entry == nullptr || entry->object == nullptr) continue;
    entry->object->EnumPointData(
        [&](const char*, const EnumData& data, MyObject*) {
          // Without allGroups, only point sets flagged kShapePoints are altered; here "groups" are
          // sets of points, not group objects.
          if (!allGroups && (data.flags & EnumData::kShapePoints) == 0) return false;
          // Points are changed in place through the object's own data.
          for (std::uint32_t i = 0; i < data.count; ++i) alter(data.points[i]);
          return data.count != 0;
        },
        "", EnumPointParameters());
  }
}

void CShapeList::AlterPoints(IAlterer& alterer, bool allGroups) {
  AlterPoints([&](PointI& point) { alterer.Alter(point); }, allGroups);
}

bool Save(const CShapeList&, KyvSoftware::IArchiverStream&, const HoopInfo&,
          const std::map<std::uint32_t, std::string>&, const void*, const std::vector<std::uint8_t>&,
          int) {
  return false;
}

void CShapeList::CreateStitchesFinal(const CreateStitchesParams& params,
                                     KyvSoftware::Zr4::IEmbSubDesign& design) const {
  std::vector<const MyObject*> objects;
  objects.reserve(m_entries.size());
  for (const Entry& entry : m_entries) {
    // Raw pointers suffice, as the entries keep the objects alive during the call.
    if (entry != nullptr && entry->object != nullptr) objects.push_back(entry->object.get());
  }
  // The namespace is needed because the member of the same name would otherwise hide the free
  // function.
  ShapeListObjects::CreateStitchesFinal(objects, params, design);
}

}  // namespace ShapeListObjects
