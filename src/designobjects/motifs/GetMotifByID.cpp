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

IGetMotifByID* CMultiMotifDbLock::get() { return nullptr; }

std::unique_ptr<CBaseMotif> CSimpleGetMotif::GetMotifByID(const MotifIdentifier& id,
                                                           bool useDefault) {
  const auto& mock = GetTheMockMotifGetter();
  if (mock.has_value() && *mock) return (*mock)(id, useDefault);
  CMultiMotifDbLock lock;
  IGetMotifByID* stores = lock.get();
  return stores != nullptr ? stores->GetMotifByID(id, useDefault) : nullptr;
}

}  // namespace MotifRun
