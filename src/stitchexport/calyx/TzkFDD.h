#pragma once
// One Calyx floppy disk in memory: sixteen menus, the disk name and the header values of
// its selection file, and how much room its designs leave. It reads and writes a disk
// folder ("MENU_SEL.PZE" and the folders "MENU_nn"); a font disk is never regenerated
// from its designs but copied file by file through the memory caches.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

  // The design files ("DES*.DZE") in the menu folders of a disk folder.
  static unsigned GetFileCount(const wchar_t* diskFolder);

  // Several sources: used design files, on a floppy that is no font disk. One source: a
  // used floppy other than this one, or what the menu concerned accepts.
  bool CanInitFrom(const std::vector<CTzkObject*>& sources) const override;
  // 0 unless CanInitFrom; else 1 when every source was taken, 0 at the first that was not.
  int InitFrom(const std::vector<CTzkObject*>& sources) override;
  int InitFrom(const CTzkObject& source) override;
  // The menu with the source's index takes it; 0 for an index past the menus.
  int InitFrom(const CTzkMenu& source);
  // Into the first free slot of menu 1.
  int InitFrom(const CTzkDZEDataFile& source);
  // A copy of the whole floppy: 1 when anything in it is used, else 0.
  int InitFrom(const CTzkFDD& source);

  // Reads the disk folder (the name, below the parent's full path): 1, 0 when no disk was
  // read, else the error of the failing menu or design. Anything but 1 leaves the floppy
  // empty.
  int ReadFrom(const wchar_t* diskFolder, int option) override;
  // Writes the selection file and menus 1 to 4 into diskFolder (null: the full path): 1
  // when a design was written, 0 when none or the selection file failed, else the error
  // of the failing menu. A folder that is the mount of a floppy volume first loses the
  // machine's own files from an earlier disk, and nothing else.
  int WriteTo(const wchar_t* diskFolder) override;

  // The selection file, and the menu and design files of the used menus and slots, into
  // the objects' memory caches: 1, 0 at the first file that cannot be read.
  int ReadFilesToMemoryForFontDisk(const wchar_t* selectionFile);
  // The caches written back as a disk folder; false at the first file that fails.
  bool WriteFilesFromMemoryForFontDisk(const wchar_t* diskFolder);

  void RWHelpGetMenuUse(bool used[kMenuCount]) const;
  // The largest design box of each group of four menus becomes the font scale of the
  // group; answers the last group's.
  double RWHelpCalculateFontScale();
  // The used menus of each group of four become the group count of the group.
  void RWHelpSetGroupCount();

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
