/*
 * A lookup tries the mock getter first and otherwise asks the stores under their lock, and
 * ExtractPoints unpacks the result. Since get() answers null, a lookup without a mock finds
 * nothing.
 */
#include "designobjects/motifs/GetMotifByID.h"

namespace MotifRun {

KyvSoftware::optional<MotifGetterFunction>& GetTheMockMotifGetter() {
  static KyvSoftware::optional<MotifGetterFunction> getter;
  return getter;
}

KyvSoftware::CriticalSection& CMultiMotifDbLock::Section() {
  static KyvSoftware::CriticalSection section("MultiMotifDbCS");
  return section;
}

bool CMotifHelper::ExtractPoints(const CBaseMotif* motif, std::vector<KyvSoftware::CommonTypes::PointI>& points,
                                 std::vector<int>& types) {
  points.clear();
  types.clear();
  if (motif == nullptr) return false;
  points = motif->points;
  types.assign(points.size(), 1);
  // Five points with three kinds keep those three and end in 1, 1; surplus kinds are dropped.
  for (std::size_t i = 0; i < types.size() && i < motif->kinds.size(); ++i) types[i] = motif->kinds[i];
  return true;
}

IGetMotifByID* CMultiMotifDbLock::get() { return nullptr; }

std::unique_ptr<CBaseMotif> CSimpleGetMotif::GetMotifByID(const MotifIdentifier& id,
                                                           bool useDefault) {
  const auto& mock = GetTheMockMotifGetter();
  // The optional may hold an empty function, and calling that would throw, hence both tests.
  if (mock.has_value() && *mock) return (*mock)(id, useDefault);
  CMultiMotifDbLock lock;
  IGetMotifByID* stores = lock.get();
  return stores != nullptr ? stores->GetMotifByID(id, useDefault) : nullptr;
}

}  // namespace MotifRun
