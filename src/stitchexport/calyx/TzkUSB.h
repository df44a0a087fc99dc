#pragma once
// A Calyx USB embroidery stick in memory: the root of a disk tree with twelve floppies and
// the menu of the machine's memory designs. The stick device unpacks the stick's virtual
// floppies into folders of its local folder; the floppies read and write those folders
// and the device packs them back onto the stick.
#include <array>
#include <memory>
#include <string>

#include "stitchexport/calyx/EmbroideryStickDevice.h"
#include "stitchexport/calyx/TzkFDD.h"
#include "stitchexport/calyx/TzkMenu.h"
#include "stitchexport/calyx/TzkObject.h"

namespace KyvSoftware {

class CTzkUSB : public CTzkFolder {
 public:
  static constexpr unsigned kFloppyCount = 12;
  static constexpr unsigned kMemoryDesignCount = 36;
  // Selection states of a floppy.
  static constexpr int kStateEmpty = 0xFF;
  static constexpr int kStateDisk = 1;
  static constexpr int kStateFontDisk = 2;

  explicit CTzkUSB(CTzkObject* parent = nullptr);
  ~CTzkUSB() override;

  // Reads the stick at the mount path; a stick without virtual floppies is formatted
  // first. 1 read, 0 nothing read (ErrorStickRead when the stick could not be read), else
  // the error of the floppy or memory design that failed, the tree then empty.
  int ReadFrom(const wchar_t* stick, int option) override;
  // The memory designs "D_MEM01.YZE" to "D_MEM36.YZE" of the folder's "VFD.bin" into the
  // slots of the same number: 1 when one was read, 0 when none, else the first failure.
  int ReadFromYZEFiles(const wchar_t* folder, int option);
  // Writes the tree back onto the stick: 1, else 0 (ErrorStickWrite when the transfer
  // failed). A stick never read, or a floppy that fails, leaves the stick as it was.
  int WriteTo(const wchar_t* stick) override;
  // The disk selection file of the twelve floppies: 1, 0 when it cannot be written.
  int WriteSelectionFile(const wchar_t* path) const;
  // Floppies titled "Disk01" to "Disk12", the stick "USB Embroidery Stick", the memory
  // menu empty with exactly StateMemoryMenu and StateChangeable.
  void DeleteData() override;

  unsigned GetNumberOfObjects() const override { return kFloppyCount; }
  CTzkObject* GetTzkObject(unsigned index) override { return ChildAt(m_Floppies, index); }
  const CTzkObject* GetTzkObjectConst(unsigned index) const override { return ChildAt(m_Floppies, index); }
  // As for any folder over the floppies; with CountChildren the memory menu's used
  // designs count as well.
  unsigned GetNumberOfObjectsWithFlag(ObjectState flag, RecursionForFlagOpp how) const override;

  CTzkFDD& Floppy(unsigned index) { return m_Floppies.at(index); }
  const CTzkFDD& Floppy(unsigned index) const { return m_Floppies.at(index); }
  CTzkMenu& MemoryMenu() { return m_MemoryMenu; }
  const CTzkMenu& MemoryMenu() const { return m_MemoryMenu; }

  // What a floppy is in the selection file.
  static int SelectionState(const CTzkFDD& floppy);
  // The design files of the floppy folders and the memory designs of an unpacked stick.
  static unsigned GetFileCount(const wchar_t* folder);
  // Formats the stick at the mount path; force formats one that holds virtual floppies.
  static bool Format(const wchar_t* stick, bool force);

 private:
  CEmbroideryStickDevice& Device();

  std::unique_ptr<CEmbroideryStickDevice> m_pDevice;
  std::wstring m_DiskNameFormat = L"Disk%02d";
  std::wstring m_StickTitle = L"USB Embroidery Stick";
  std::wstring m_MemoryMenuTitle = L"YZE Embroideries";
  std::array<CTzkFDD, kFloppyCount> m_Floppies;
  CTzkMenu m_MemoryMenu;
};

}  // namespace KyvSoftware
