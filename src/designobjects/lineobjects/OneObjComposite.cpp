/*
 * Wraps one inner object and passes most calls on to it, with a neutral answer when there is none.
 * The two share their dirty state and stitch buffer. Stitching adds work of its own: the inner
 * object sews first, then each emboss line reworks the stitches added since the start.
 */
#include "designobjects/lineobjects/OneObjComposite.h"

#include <vector>

#include "designobjects/base/CreateStitchesContext.h"
#include "designobjects/base/PointContainers.h"
#include "designobjects/engines/StitchManager.h"

namespace ShapeListObjects {

// Either flag is enough, so a change made directly on the inner object also shows here.
bool SOneObjComposite::IsDirty() const {
  return (inner != nullptr && inner->IsDirty()) || MyObject::IsDirty();
}

void SOneObjComposite::SetDirty(bool dirty) const {
  MyObject::SetDirty(dirty);
  if (inner != nullptr) inner->SetDirty(dirty);
}

// Clearing the buffer through this method clears the inner object's cache; the composite's own
// buffer serves only while inner is null.
LockedStitchBuffer SOneObjComposite::GetStitchBuffer() const {
  return inner != nullptr ? inner->GetStitchBuffer() : MyObject::GetStitchBuffer();
}

void SOneObjComposite::CreateStitches(ICreateStitchesContext& context) const {
  // Cleared before the stitching, so a flag set while it runs is kept.
  SetDirty(false);
  GetStitchBuffer()->Clear();
  context.PushCurrentObject(this);
  // Taken before the inner object sews, as these counts mark where the emboss window begins.
  const std::size_t stitchesBefore = context.GetStitchesCount();
  const std::size_t coloursBefore = context.GetColoursCount();
  if (inner != nullptr) inner->CreateStitches(context);
  if (const Private::MyObjMultiLines* emboss = GetSelfEmboss()) {
    for (const MyObjPtsWithCorners& line : emboss->lines) {
      // Emboss takes the stitches back out of the window and adds them again split, so
      // the unsplit copies must leave the cache first.
      GetStitchBuffer()->Clear();
      // A kind list shorter than the points counts as none.
      std::vector<int> kinds;
      // Copied into ints because Emboss takes an int array: 5 points with 4 kinds pass null, with
      // 5 kinds the copy.
      if (line.kinds.size() >= line.points.size()) kinds.assign(line.kinds.begin(), line.kinds.end());
      CStitchManager::Emboss(context, line.points.data(), kinds.empty() ? nullptr : kinds.data(),
                             static_cast<int>(line.points.size()),
                             static_cast<int>(context.GetStitchesCount() - stitchesBefore),
                             static_cast<int>(context.GetColoursCount() - coloursBefore));
    }
  }
  // Balances the push above, so an early return added between them would have to pop too.
  context.PopCurrentObject();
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

const Private::MyObjMultiLines* SOneObjComposite::GetSelfEmboss() const {
  // The pointer does not pass on the constness of this method; as_const selects the const
  // overload.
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
  // Marks the inner object as well, through SetDirty.
  if (result == eExposeChanged) SetDirty(true);
  return result;
}

unsigned SOneObjComposite::GetInternalThreadCount() const {
  // A dynamic_cast of null gives null, so one test covers both a missing inner object and one
  // without internal threads.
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
  // False when nothing could take the thread; marks nothing dirty itself.
  return threads != nullptr && threads->SetInternalThreadAt(index, thread);
}

void SOneObjComposite::Accept(MyObjectVisitorBase& visitor) { AcceptIfVisitorOf(*this, visitor); }

void SOneObjComposite::AcceptConst(MyObjectVisitorBase& visitor) const {
  AcceptIfVisitorOf(*this, visitor);
}

}  // namespace ShapeListObjects
