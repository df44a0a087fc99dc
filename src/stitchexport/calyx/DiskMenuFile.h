#pragma once
// The disk selection file of a Calyx floppy, "MENU_SEL.PZE": the disk name, the names of
// menus 1 to 4 and a 180 x 172 picture of their buttons. Its header values are kept from
// the disk that was read and written back.
#include <array>
#include <cstdint>
#include <string>

#include "stitchexport/calyx/BaseImage.h"

namespace KyvSoftware {

class CDiskMenuFile : public CBaseImage {
 public:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 172;
  static constexpr int kFileSize = 16755;
  static constexpr int kDiskNameLength = 24;
  static constexpr int kMenuNameLength = 12;
  static constexpr int kButtonCount = 4;
  // Offsets of the fields ReadFromDisk reads.
  static constexpr int kDiskCodeOffset = 86;
  static constexpr int kDiskNameOffset = 90;
  static constexpr std::array<int, kButtonCount> kMenuNameOffsets = {478, 672, 866, 1060};

  // Created at 180 x 172.
  CDiskMenuFile();

  // A disk type whose bits above the low twelve are 0x8000 marks a font disk.
  static bool IsFontDiskType(std::int32_t type) { return (type & ~0xFFF) == 0x8000; }

  void SetDiskName(const wchar_t* name, int usedMenuCount);
  void GetDiskName(std::wstring& name) const { name = m_DiskName; }
  void SetMenuName(const std::wstring names[kButtonCount]);
  void GetMenuName(std::wstring names[kButtonCount]) const;
  std::int32_t GetUsedMenuCount() const { return m_UsedMenuCount; }
  void SetDiskCode(std::int32_t code) { m_DiskCode = code; }
  std::int32_t GetDiskCode() const { return m_DiskCode; }
  void SetDiskFormatByte(std::int32_t value) { m_DiskFormatByte = value; }
  std::int32_t GetDiskFormatByte() const { return m_DiskFormatByte; }
  void SetDiskType(std::int32_t type) { m_DiskType = type; }
  std::int32_t GetDiskType() const { return m_DiskType; }

  // used holds one flag per menu of the floppy (16). Button k shows menu k + 1, or menu
  // 4k + 1 with groupsOfFour.
  void DrawImage(const bool used[], bool groupsOfFour);
  // The whole file with the picture as drawn; false when it cannot be created or written.
  bool WriteToDisk(const wchar_t* path, const bool used[], bool groupsOfFour);
  // Header values and names; false, and nothing changed, for a file that cannot be opened,
  // does not begin with the identification text or ends before the last menu name.
  bool ReadFromDisk(const wchar_t* path);

 private:
  static int ButtonMenu(int button, bool groupsOfFour) { return groupsOfFour ? 4 * button + 1 : button + 1; }

  std::int32_t m_UsedMenuCount = 0;
  std::int32_t m_DiskCode = 0;
  std::int32_t m_DiskFormatByte = 0;
  std::int32_t m_DiskType = 0;
  std::wstring m_DiskName;
  std::array<std::wstring, kButtonCount> m_MenuNames;
};

}  // namespace KyvSoftware
