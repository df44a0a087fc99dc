#pragma once
// One Calyx floppy disk in memory: sixteen menus, the disk name and the header values of
// its selection file, and how much room its designs leave.
#include <array>
#include <cstdint>

#include "stitchexport/calyx/TzkMenu.h"
#include "stitchexport/calyx/TzkObject.h"

namespace KyvSoftware {

class CTzkFDD : public CTzkFolder {
 public:
  static constexpr unsigned kMenuCount = 16;
  // The bytes of design data a floppy holds, and what must stay free after every menu.
  static constexpr std::uint32_t kCapacity = 0x142400;  // 1,319,936
  static constexpr std::uint32_t kReserve = 5001;
  static constexpr std::uint32_t kFull = 0xFFFFFFFFu;

  // Menus with the indices 0 to 15; status 0.
  explicit CTzkFDD(CTzkObject* parent = nullptr);

  // Status exactly StateBlank, disk type 0, not a font disk, every menu blank.
  void DeleteData() override;
  unsigned GetNumberOfObjects() const override { return kMenuCount; }
  CTzkObject* GetTzkObject(unsigned index) override { return ChildAt(m_Menus, index); }
  const CTzkObject* GetTzkObjectConst(unsigned index) const override { return ChildAt(m_Menus, index); }
  // CountChildren: the menus with any of the bits; CountDescendants: each menu's slots.
  unsigned GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const override;

  CTzkMenu& Menu(unsigned index) { return m_Menus.at(index); }
  const CTzkMenu& Menu(unsigned index) const { return m_Menus.at(index); }

  // The bytes left after the designs of all menus; kFull when a menu does not fit or
  // leaves fewer than kReserve.
  std::uint32_t GetFreeFDDSpace() const;

  std::int32_t GetDiskCode() const { return m_DiskCode; }
  std::int32_t GetDiskType() const { return m_DiskType; }
  std::int32_t GetDiskFormatByte() const { return m_DiskFormatByte; }
  bool IsFontDisk() const { return m_FontDisk; }

 protected:
  std::array<CTzkMenu, kMenuCount> m_Menus;
  std::int32_t m_DiskCode = 0;        // byte 86 of the selection file, kept
  std::int32_t m_DiskType = 0;        // its big-endian word at 88, kept
  bool m_FontDisk = false;
  std::int32_t m_DiskFormatByte = 0;  // byte 87 as read; always written as 1
};

}  // namespace KyvSoftware
