#include "stitchexport/calyx/TzkFDD.h"

namespace KyvSoftware {

CTzkFDD::CTzkFDD(CTzkObject* parent) : CTzkFolder(parent) {
  m_ObjectType = kTypeFloppy;
  Adopt(m_Menus);
  for (unsigned i = 0; i < kMenuCount; ++i) m_Menus[i].SetMenuIndex(static_cast<int>(i));
}

void CTzkFDD::DeleteData() {
  m_Status = StateBlank;
  m_DiskType = 0;
  m_FontDisk = false;
  CTzkFolder::DeleteData();
}

unsigned CTzkFDD::GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const {
  return CountObjectsWithFlag(flag, how);
}

std::uint32_t CTzkFDD::GetFreeFDDSpace() const {
  std::uint64_t free = kCapacity;
  for (const CTzkMenu& menu : m_Menus) {
    const std::uint64_t size = menu.GetMenuFileSize();
    if (size > free) return kFull;
    free -= size;
    if (free < kReserve) return kFull;
  }
  return static_cast<std::uint32_t>(free);
}

}  // namespace KyvSoftware
