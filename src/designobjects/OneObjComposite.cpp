/*
 * Wraps a single inner object and passes the base object's questions on to it. With no inner
 * object the calls fall back to the base class or to an empty answer such as null, zero or false,
 * so callers need no check of their own. Dirty state is the exception to plain forwarding, as it
 * is kept in both the wrapper and the inner object.
 */
#include "designobjects/OneObjComposite.h"

namespace ShapeListObjects {

bool SOneObjComposite::IsDirty() const {
  return (inner != nullptr && inner->IsDirty()) || MyObject::IsDirty();
}

// Both flags get the same value, because IsDirty ORs them: clearing just one could leave the
// composite dirty.
void SOneObjComposite::SetDirty(bool dirty) const {
  MyObject::SetDirty(dirty);
  if (inner != nullptr) inner->SetDirty(dirty);
}

LockedStitchBuffer SOneObjComposite::GetStitchBuffer() const {
  return inner != nullptr ? inner->GetStitchBuffer() : MyObject::GetStitchBuffer();
}

const PointI* SOneObjComposite::GetFirstPoint(std::string* name) const {
  return inner != nullptr ? inner->GetFirstPoint(name) : nullptr;
}

const PointI* SOneObjComposite::GetLastPoint(std::string* name) const {
  return inner != nullptr ? inner->GetLastPoint(name) : nullptr;
}

std::unique_ptr<MyObject> SOneObjComposite::ConvertObject(unsigned targetType,
                                                          unsigned second) const {
  return inner != nullptr ? inner->ConvertObject(targetType, second) : nullptr;
}

// The constness of the pointer does not reach the object it points to, so as_const is what selects
// the const overload here.
const Private::MyObjMultiLines* SOneObjComposite::GetSelfEmboss() const {
  return inner != nullptr ? std::as_const(*inner).GetSelfEmboss() : nullptr;
}

Private::MyObjMultiLines* SOneObjComposite::GetSelfEmboss() {
  return inner != nullptr ? inner->GetSelfEmboss() : nullptr;
}

ExposePropertiesResult SOneObjComposite::ExposeProperties(
    const ExposePropertiesCallback& callback,
    std::vector<std::shared_ptr<const MyObject>>& keeper) {
  if (inner == nullptr) return eExposeUnchanged;
  const ExposePropertiesResult result = inner->ExposeProperties(callback, keeper);
  if (result == eExposeChanged) SetDirty(true);
  return result;
}

// The cast gives null both for no inner object and for one without internal threads, so one test
// covers both.
unsigned SOneObjComposite::GetInternalThreadCount() const {
  const auto* threads = dynamic_cast<const IInternalThreads*>(inner.get());
  return threads != nullptr ? threads->GetInternalThreadCount() : 0;
}

KyvSoftware::optional<CEmbThread> SOneObjComposite::GetInternalThreadAt(unsigned index) const {
  const auto* threads = dynamic_cast<const IInternalThreads*>(inner.get());
  if (threads == nullptr) return {};
  return threads->GetInternalThreadAt(index);
}

bool SOneObjComposite::SetInternalThreadAt(unsigned index, const CEmbThread& thread) {
  auto* threads = dynamic_cast<IInternalThreads*>(inner.get());
  return threads != nullptr && threads->SetInternalThreadAt(index, thread);
}

void SOneObjComposite::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SOneObjComposite::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

}  // namespace ShapeListObjects
